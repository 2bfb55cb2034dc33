#pragma once
#include <QString>

class QJsonObject;

// Fills the tags of a signed invoice's bill text from the signing service's answer: the seller's and the
// invoice's own values as the service gave them, "<qrcode>" (the picture file kept beside the page), "<dt>",
// the time of issue in the program's format, and "<taxitems>", one table row per tax item. Members that are
// missing or of another type give the empty text; an amount that is no amount raises EConvertError.
void FillSignedInvoiceTags(QString &BillText, const QJsonObject &Answer);
