#pragma once
#include <QString>

class Connection;

// What the item catalogue does to the item rows beyond editing one: deleting an item with everything that is
// only its own, the file names of its icons and the export of the whole list.

// Deletes the item with its components, price schedules, stock movements (with their cost links), price-level
// prices, sales locations and cart rows, in one unit of work. An item still used by order lines, purchase or
// transfer lines, another item's components or a modifier is refused (AppError 14300) and keeps every row:
// deleting it would erase sales from the reports and lines from documents, so it is taken off sale instead.
void DeleteItem(Connection &co, int ItemId);

// The icon file name of an item: the name with everything removed but ASCII letters, digits, blanks, "-" and
// "_", followed by ".bmp".
QString ItemIconFileName(const QString &ItemName);

// Writes every item, by itemid, to FileName as tab-separated UTF-8 lines ending in CR LF under the header
// "Code", "Name", "Alternative name", "Price", "Barcode", "Category", "On Hand Qty", "Note"; the on-hand
// quantity sums the item's stock over all locations. A file that cannot be written raises EFileError.
void ExportItems(Connection &co, const QString &FileName);
