#pragma once
#include <QDateTime>
#include <QString>
#include <QtGlobal>

// The order's tags in bills and invoices: the order header, its payments, its QR codes, and the order data
// that the invoice-signing service's fiscal driver sends with a receipt. The order is the order screen's
// current one; its totals are the program's current order totals (logic/OrderTotals.h). Values from the
// database go in as TemplateValue makes them (page text in an invoice; never a script block).

// What the order screen holds for the tags beyond the database.
struct TOrderTagScreen
{
    int OrderId = 0;         // the current order; 0 for none
    QString TableText;       // the table box
    QString PersonsText;     // the persons box
    QString AddressText;     // the delivery address
    quint8 PrintMode = 1;    // 1 bill (plain text), 2 invoice (HTML)
    int TicketStatus = 0;    // 2 while a copy of the bill is printed
    bool IsOrderOpen = true; // false once the order is closed
    int CharsCount = 38;     // characters of a plain-text line
};

// The order header tags, in any letter case. The tags from "<orderno>" on are filled only when the order's
// row exists.
void ReplaceOrderTags(QString &Text, const TOrderTagScreen &Screen);
// The payment tags of the order's payments (not tips), in payment order: the "<payment>" block of one line
// per payment with its card, change or charged room lines, a "<payments>" … "</payments>" section repeated
// per payment, "<paymentcount>", "<paymentnames>" and "<roomcode>". A bill without payments loses the line
// that holds "<payment>"; an invoice keeps nothing in its place. On a fiscal printer the payments also go to
// its driver (a bill, or any document of the invoice-signing service's driver).
void ReplacePaymentTags(QString &Text, const TOrderTagScreen &Screen);
// The first "<qrcode>" … "</qrcode>" section becomes the picture of its text as a QR code ("qrcode.jpg" in
// the data folder, level H, 10-pixel modules) in an HTML image of class "qrcode". Nothing on a fiscal
// printer. Raises AppError when the text does not fit into a QR code or the picture cannot be written.
void ReplaceQrCodeTag(QString &Text);
// Every "<qrcodeksa>" becomes the Base64 of five fields, each a tag byte (1 to 5), a length byte and the
// value in UTF-8: the property's name and VAT number, UtcNow as "yyyy-mm-ddThh:nn:ssZ", the order's total
// and its tax 1 (with "." and the currency's decimals). A value over 255 bytes is cut at a character
// boundary.
void ReplaceKsaQrCodeTag(QString &Text, const QDateTime &UtcNow = QDateTime::currentDateTimeUtc());
// Hands the order to the invoice-signing service's driver when that is the fiscal driver: a receipt
// (IsReceipt) refers to the order's "refno", an invoice to its "invno".
void SetFiscalServiceOrderData(bool IsReceipt, int OrderId);
// With UseTickets: whether the order type's code is "f" or "c"; always false without UseTickets.
bool IsTaxInvoiceOrderType(int OrderTypeId);
