#pragma once
#include "devices/fiscal/POSFiscPrinter.h"

class QJsonObject;

// "FijiSDC": no device but the tax authority's invoice-signing service. A receipt becomes one JSON invoice,
// posted over HTTPS with the client certificate "cert.pem" of the data folder; the answer is the signed
// invoice: its number, the fiscal journal to print and a verification picture. Every text goes into the
// request escaped for JSON, and the answer is read as JSON, so no name can break the invoice.
// After a failure (shown once) Journal is empty, so nothing of the receipt gets printed. The certificate
// password and the access code reach the service only; no message or trace holds them.
class TPrinterFijiSDC : public TPOSFiscPrinter
{
public:
    QString Request;            // the invoice being built, in three lines
    QString ItemsJson;          // the item objects, joined by ","
    QString Journal;            // the signed invoice's journal with CR LF line ends; empty after a failure
    QString VerificationQRCode; // Base64 of a GIF picture
    // Set by the order screen before BeginReceipt.
    bool IsRefund = false;
    bool IsTaxFree = false;
    int PaymentType = 0; // media type: 0 card, 1 cash, 2 check, other
    int OrderId = 0;
    QString ReferentDocumentNumber; // refno for a Normal invoice, invno for a copy
    QString BuyerId;
    QString Cashier;
    QString InvoiceNumber;
    bool IsOriginal = true; // "Normal" invoice, else "Copy"
    QString BillText;       // the invoice template; filled with the signed values after a copy is signed
    // From the bill configuration.
    QString CertPassword;
    QString ServerURL; // empty: the installation's address by TrainingMode
    QString AccessCode;
    QString TaxLabels; // the last item's labels, each in double quotes, joined by ","

    void BeginReceipt() override;
    // Signs the receipt; false (with the reason shown) when nothing was signed or the signed invoice could
    // not be kept.
    bool EndReceipt() override;
    void PrintItem(const QString &Name, const TItemRec &Item, double Quantity, Money Price) override;
    // The price comes positive: "TT" marks the refund.
    void PrintVoidItem(const QString &Name, const TItemRec &Item, double Quantity, Money Price) override;

    // The labels of a line: "N-TAX" on a tax-free order, "B" for a non-taxable line, else one per charged
    // tax.
    static QStringList ItemLabels(const TItemRec &Item, bool TaxFree);
    // "Card", "Cash", "Check" or "Other".
    static QString PaymentWord(int PaymentType);
    // The message of the first settings check that fails, the later replacing the earlier; empty when all
    // pass.
    QString SettingsError() const;
    // The full address of the signing call.
    QString SignAddress() const;
    // Fills the tags of BillText with the values of a signed copy's answer.
    void FillBillText(const QJsonObject &Answer);

private:
    // Stores the invoice number (Normal) or the picture and BillText (copy); raises AppError when it cannot.
    void KeepSignedInvoice(const QJsonObject &Answer);
};
