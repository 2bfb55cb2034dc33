/*
 * Turns a receipt into a JSON invoice, has a web service sign it and keeps the signed result.
 * BeginReceipt writes the head of the request, PrintItem collects the items apart from it, and
 * EndReceipt joins both, checks the settings, posts and reads the answer. The order's fields must
 * therefore be set before BeginReceipt, which copies most of them into the request. A non-empty
 * Journal in the answer is the sign of success; an original then has its number stored with the
 * order, while a copy gets a picture file and a filled bill text.
 */
#include "devices/fiscal/PrinterFijiSDC.h"
#include "data/DM.h"
#include "data/services/CompanionLib.h"
#include "data/services/Prompt.h"
#include "data/services/Services.h"
#include "devices/CompanionNet.h"
#include "devices/fiscal/SignedInvoiceTags.h"
#include "devices/printing/POSPrinter.h"
#include "foundation/system/AtomicFile.h"
#include "foundation/system/Errors.h"
#include "foundation/system/FileHelpers.h"
#include "foundation/system/Installation.h"
#include "foundation/text/Formats.h"
#include "foundation/text/Translator.h"
#include "logic/HtmlPage.h"
#include "logic/MoneyText.h"
#include "logic/OrderNumbers.h"
#include "logic/SharedLookups.h"
#include "logic/Templates.h"
#include <QDateTime>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace {

const QString LineEnd = QStringLiteral("\r\n");

// Value as a JSON string, quotes included: quotes, backslashes and control characters escaped.
QString JsonString(const QString &Value)
{
    // A one-element array is written and its brackets cut off, which leaves Qt to do the escaping:
    // ["a"] becomes "a" with its quotes.
    const QByteArray array = QJsonDocument(QJsonArray{Value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

QString Member(const char *Name, const QString &Json)
{
    // Json goes in as it stands, so numbers keep their written decimals (2.50 stays 2.50); plain
    // text has to come through StringMember.
    return QLatin1Char('"') + QLatin1String(Name) + QStringLiteral("\": ") + Json;
}

QString StringMember(const char *Name, const QString &Value)
{
    return Member(Name, JsonString(Value));
}

QString Text(const QJsonObject &Answer, const char *Name)
{
    // A member that is absent or not a string gives an empty text, which the callers treat as not
    // supplied.
    return Answer.value(QLatin1String(Name)).toString();
}

QString CertificateFile()
{
    return BillWorkFolder() + QStringLiteral("cert.pem");
}

} // namespace

QStringList TPrinterFijiSDC::ItemLabels(const TItemRec &Item, bool TaxFree)
{
    // The order sets the precedence: a tax-free order overrides the line's own setting, and a
    // non-taxable line overrides its six tax flags.
    if (TaxFree) return {QStringLiteral("N-TAX")};
    if (Item.NonTaxable) return {QStringLiteral("B")};
    QStringList labels;
    const bool charged[] = {Item.ApplyTax1, Item.ApplyTax2, Item.ApplyTax3,
                            Item.ApplyTax4, Item.ApplyTax5, Item.ApplyTax6};
    // Pairs with the array above by position, so both must keep the same order; a line with only
    // taxes 1 and 3 gets "A" and "E".
    const char *names[] = {"A", "P", "E", "F", "D", "G"};
    for (int tax = 0; tax < 6; ++tax)
        if (charged[tax]) labels.append(QLatin1String(names[tax]));
    return labels;
}

QString TPrinterFijiSDC::PaymentWord(int PaymentType)
{
    switch (PaymentType) {
    case 0:
        return QStringLiteral("Card");
    case 1:
        return QStringLiteral("Cash");
    case 2:
        return QStringLiteral("Check");
    default:
        return QStringLiteral("Other");
    }
}

void TPrinterFijiSDC::BeginReceipt()
{
    TPOSFiscPrinter::BeginReceipt();
    // Clears what the last receipt left, so that its items are not signed again and its journal
    // cannot pass for this one's.
    ItemsJson.clear();
    Journal.clear();
    VerificationQRCode.clear();
    QStringList members{
        StringMember("DateAndTimeOfIssue", FormatIsoDateTime(true, QDateTime::currentDateTimeUtc())),
        StringMember("IT", IsOriginal ? QStringLiteral("Normal") : QStringLiteral("Copy"))};
    // A refund or a copy points back to an earlier document; an original sale has none, and the
    // member is left out.
    if (IsRefund || !IsOriginal) members << StringMember("ReferentDocumentNumber", ReferentDocumentNumber);
    members << StringMember("TT", IsRefund ? QStringLiteral("Refund") : QStringLiteral("Sale"))
            << StringMember("PAC", AccessCode);
    if (!Cashier.isEmpty()) members << StringMember("Cashier", Cashier);
    if (!BuyerId.isEmpty()) members << StringMember("BD", BuyerId);
    members << StringMember("InvoiceNumber", InvoiceNumber);
    // The object stays open with a trailing comma, because EndReceipt appends the payment type and
    // the items and closes it.
    Request = QLatin1Char('{') + members.join(QLatin1Char(',')) + QLatin1Char(',') + LineEnd;
}

void TPrinterFijiSDC::PrintItem(const QString &Name, const TItemRec &Item, double Quantity, Money Price)
{
    // The total is worked out from the quantity and price as sent, exactly, so that the service finds
    // quantity × unit price in every line.
    const qint64 thousandths = std::llround(Quantity * 1000);
    const Money unitPrice = Price.RoundTo(2);
    // For 0.333 at 2.50 the exact product 0.8325 is sent as 0.83. The unit price is rounded before
    // multiplying, since the service sees only the rounded price.
    const Money total = unitPrice.MulDiv(thousandths, 1000, 2);
    QStringList labels;
    for (const QString &label : ItemLabels(Item, IsTaxFree))
        labels.append(JsonString(label));
    TaxLabels = labels.join(QLatin1Char(','));
    QStringList members;
    if (!Item.CField1.isEmpty()) members << StringMember("GTIN", Item.CField1);
    members << StringMember("Name", Name)
            << Member("Quantity", QString::number(double(thousandths) / 1000, 'f', 3))
            << Member("UnitPrice", unitPrice.toText(2))
            << Member("Labels", QLatin1Char('[') + TaxLabels + QLatin1Char(']'))
            << Member("TotalAmount", total.toText(2));
    // The comma goes before each item but the first, so the list is well formed after any number
    // of items.
    if (!ItemsJson.isEmpty()) ItemsJson += QLatin1Char(',');
    ItemsJson += QLatin1Char('{') + members.join(QLatin1Char(',')) + QLatin1Char('}');
}

void TPrinterFijiSDC::PrintVoidItem(const QString &Name, const TItemRec &Item, double Quantity, Money Price)
{
    PrintItem(Name, Item, Quantity, Price);
}

QString TPrinterFijiSDC::SettingsError() const
{
    QString message;
    if (AccessCode.isEmpty()) message = TranslateText(14900, QStringLiteral("Access Code (PAC) is empty"));
    if (CertPassword.isEmpty())
        message = TranslateText(
            14901, QStringLiteral("Password for certificate is empty (See Admin Password field)."));
    if (!QFileInfo::exists(CertificateFile()))
        message = TranslateText(14902, QStringLiteral("Certificate file not found in\n")) + BillWorkFolder();
    // The connection is tested only when no ServerURL is set; with one, an unreachable service
    // shows up when the invoice is posted.
    if (ServerURL.isEmpty() && !IsInternetConnected())
        message = TranslateText(
            14903, QStringLiteral("Computer is not connected to internet\nCannot communicate with V-SDC."));
    return message;
}

QString TPrinterFijiSDC::SignAddress() const
{
    // A configured ServerURL wins whatever TrainingMode says. The path added below starts with a
    // slash, so the base address should end without one.
    QString base = ServerURL;
    if (base.isEmpty())
        base = TInstallation().Value(TrainingMode ? QStringLiteral("FiscalServiceStagingUrl")
                                                  : QStringLiteral("FiscalServiceProductionUrl"));
    return base + QStringLiteral("/api/Sign/SignInvoice");
}

bool TPrinterFijiSDC::EndReceipt()
{
    Journal.clear();
    // Settings are checked before anything is sent; on an error the receipt ends here with Journal
    // already empty.
    const QString settingsError = SettingsError();
    if (!settingsError.isEmpty()) {
        ShowError(
            AppError(TranslateText(14904, QStringLiteral("Error in settings:\n")) + settingsError, 14904));
        Fail();
        return TakeResult();
    }
    // Completes the text begun in BeginReceipt: "]}" closes the item list and the invoice object.
    // PaymentType is read only now, unlike the order's other fields. A second call without a new
    // BeginReceipt would append this tail twice.
    Request += StringMember("PaymentType", PaymentWord(PaymentType)) + QLatin1Char(',') + LineEnd;
    Request += QStringLiteral("\"Items\": [") + ItemsJson + QStringLiteral("]}") + LineEnd;

    TCompanionResult result;
    try {
        // The post's thread gets copies: the windows that paint meanwhile may set the driver's fields.
        TCompanionLib &library = Services::Get<TCompanionLib>();
        const QString address = SignAddress(), certificate = CertificateFile(), password = CertPassword;
        const QByteArray body = Request.toUtf8();
        result =
            WhilePainting([&] { return library.PostWithClientCert(address, certificate, password, body); });
    } catch (const AppError &e) {
        // The error is kept as detail text instead of leaving the method, so a failed post ends in
        // the same message and failure mark as a refused one.
        result.Error = e.fullText();
    }

    QString message, detail = result.Error;
    QJsonParseError parseError;
    const QJsonDocument answer = QJsonDocument::fromJson(result.Response, &parseError);
    // An empty body counts as no answer, not as broken JSON: the object is then empty, each text
    // read from it is empty, and the general message further down applies.
    if (result.Response.trimmed().isEmpty() || answer.isObject()) {
        const QJsonObject object = answer.object();
        VerificationQRCode = Text(object, "VerificationQRCode");
        // A refused call's body only says why.
        if (result.Ok) Journal = Text(object, "Journal");
        if (Journal.isEmpty()) message = Text(object, "Message");
    } else {
        message = TranslateText(14905, QStringLiteral("The service's answer (HTTP status %1) is not JSON."))
                      .arg(result.Status);
        if (detail.isEmpty()) detail = parseError.errorString();
    }
    // The journal decides, not the status alone. An invoice that was signed but could not be
    // stored still ends in false, so the caller learns of it.
    if (!Journal.isEmpty()) {
        try {
            KeepSignedInvoice(answer.object());
        } catch (const AppError &e) {
            ShowError(e);
            Fail();
        }
        return TakeResult();
    }
    // Reached without a text when the service gave no reason, for example after a failed
    // connection; the technical cause then stands in detail.
    if (message.isEmpty())
        message =
            TranslateText(14906, QStringLiteral("No error message was provided from TaxCore.\nVerify your "
                                                "certificate password or certificate itselt."));
    ShowError(AppError(TranslateText(14907, QStringLiteral("Error during sending sign invoice request to "
                                                           "TaxCore:\n")) +
                           message,
                       14907, detail));
    Fail();
    return TakeResult();
}

void TPrinterFijiSDC::KeepSignedInvoice(const QJsonObject &Answer)
{
    const QString invoiceNo = Text(Answer, "IN");
    // An original only records its number with the order and leaves BillText alone; the picture
    // file and the text below are for copies.
    if (IsOriginal) {
        SetOrderInvoiceNo(frmDM->co, OrderId, invoiceNo, ReferentDocumentNumber);
        return;
    }
    // Comes before the text is filled, so a picture that cannot be written leaves BillText
    // untouched.
    WriteFileAtomically(GetAppDataProductFolder() + QStringLiteral("qrcode.gif"),
                        QByteArray::fromBase64(VerificationQRCode.toLatin1()));
    FillBillText(Answer);
}

void TPrinterFijiSDC::FillBillText(const QJsonObject &Answer)
{
    // The tags are replaced in BillText itself, which uses up the template: it has to be set again
    // before another copy is signed.
    FillSignedInvoiceTags(BillText, Answer);
    ReplaceTag(BillText, QStringLiteral("<paymenttype>"), PaymentWord(PaymentType));
    ReplaceTag(BillText, QStringLiteral("<refno>"), ReferentDocumentNumber);
    ReplaceTag(BillText, QStringLiteral("<cashier>"), Cashier);
    ReplaceTag(BillText, QStringLiteral("<bd>"), BuyerId);
    // A copy of a refund reads "COPY REFUND", and in training mode "TRAINING REFUND".
    ReplaceTag(BillText, QStringLiteral("<invtype>"),
               (TrainingMode ? QStringLiteral("TRAINING") : QStringLiteral("COPY")) +
                   (IsRefund ? QStringLiteral(" REFUND") : QStringLiteral(" SALE")));
}
