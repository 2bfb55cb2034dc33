#pragma once
#include <QDate>
#include <QString>

// The electronic journal: with the preference CreateEJournal on, every printed bill and X/Z-out report is
// appended to the day's file in the data folder, "ej" + DDMMYYYY + ".txt" ("ejfc..." for tax invoices), under
// a header of the property's data centred to the bill's width. Lines end with CR LF. Printer commands
// ("<command>" to "</command>") are left out; an unclosed "<command>" drops the rest of the text.
// A file that cannot be written raises EFileError naming it.
void WriteElectronicJournal(const QString &Text, bool TaxInvoice, bool StartNewHeader,
                            const QDate &Today = QDate::currentDate());
// The journal file of that day.
QString ElectronicJournalFileName(bool TaxInvoice, const QDate &Day);
