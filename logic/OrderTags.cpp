/*
 * Fills the placeholders of a bill or invoice template from database rows, the order screen's
 * values and CurrentOrderTotals. The Replace functions edit the caller's Text in place; most
 * values pass through TTagWriter, which applies TemplateValue for the print mode.
 * ReplacePaymentTags hands its rows one by one to addPayment, which gathers lines and section
 * copies in TPaymentOutput before the text is put together again. CurrentOrderTotals must already
 * hold the figures of the same order, since the refund flag, loyalty points, Base64 QR fields and
 * fiscal data read it and nothing here computes it. Queries run over frmDM's shared connection.
 */
#include "logic/OrderTags.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/LoginValues.h"
#include "data/Prefs.h"
#include "data/SettingsFile.h"
#include "data/SettingsGlobals.h"
#include "data/services/DeviceServices.h"
#include "data/services/Services.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Formats.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "foundation/text/Translator.h"
#include "logic/HtmlPage.h"
#include "logic/MoneyText.h"
#include "logic/OrderTotals.h"
#include "logic/QrCode.h"
#include "logic/SharedLookups.h"
#include "logic/Templates.h"
#include <QDir>
#include <QImage>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

const QString CRLF = QStringLiteral("\r\n");
// UsesInvoiceSigningDriver in OrderTotals.cpp tests for the same name with its own literal, so a
// change has to reach both places.
const QString FiscalServiceDriver = QStringLiteral("FijiSDC");

Connection &co()
{
    return frmDM->co;
}

bool holds(const QString &Text, const char *Tag)
{
    return Text.contains(QLatin1String(Tag), Qt::CaseInsensitive);
}

// The first row of the statement, empty when there is none.
QSqlRecord firstRow(const QString &Sql, const QVariantList &Values)
{
    QSqlQuery q = co().Run(Sql, Values);
    return q.next() ? q.record() : QSqlRecord();
}

// An empty record or an absent column yields an invalid QVariant, which counts as null. A lookup
// without a row therefore blanks its tags and needs no check by the caller; dateText relies on the
// same rule.
QString text(const QSqlRecord &Row, const char *Column)
{
    const QVariant value = Row.value(QLatin1String(Column));
    return value.isNull() ? QString() : value.toString();
}

QString dateText(const QVariant &Value, const char *Format)
{
    return Value.isNull() ? QString() : FormatDateTime(QLatin1String(Format), Value.toDateTime());
}

// Puts each value as a template takes it.
struct TTagWriter
{
    // A reference to the caller's string: the writer must not outlive it, and a later holds() on
    // that string sees the tags already replaced.
    QString &Text;
    quint8 PrintMode;
    void operator()(const char *Tag, const QString &Value) const
    {
        ReplaceTag(Text, QLatin1String(Tag), TemplateValue(Value, PrintMode));
    }
};

// Expects the SOrder row to exist; ReplaceOrderTags checks that. A key column that is null reads
// as 0 through id(), so its lookup searches for key 0 and normally blanks the tags.
void replaceRowTags(QString &Text, const TOrderTagScreen &Screen, const QSqlRecord &Order)
{
    const TTagWriter put{Text, Screen.PrintMode};
    const auto id = [&Order](const char *Column) { return Order.value(QLatin1String(Column)).toInt(); };
    put("<orderno>", FormatFloat(Prefs->OrderNoFormat, Order.value(QStringLiteral("orderno")).toDouble()));
    put("<shortno>", text(Order, "shortno"));
    put("<chitno>", text(Order, "chit"));

    const QSqlRecord waitress =
        firstRow(QStringLiteral("select workerid, fname, lname, login from Worker where workerid = ?"),
                 {id("waitressid")});
    put("<waitressno>", text(waitress, "workerid"));
    put("<waitressfirstname>", text(waitress, "fname"));
    put("<waitresslastname>", text(waitress, "lname"));
    put("<waitresslogin>", text(waitress, "login"));

    // ReplaceClientTags takes an open Dataset, not a record, so this lookup cannot go through
    // firstRow.
    Dataset client(co());
    client.SetSQL(QStringLiteral("select * from Client where clientid = :clientid"));
    client.ParamByName(QStringLiteral("clientid")).SetAsInteger(id("clientid"));
    client.Open();
    ReplaceClientTags(client, Text, Screen.PrintMode);

    put("<ordertypename>", text(firstRow(QStringLiteral("select name from OrderType where ordertypeid = ?"),
                                         {id("ordertypeid")}),
                                "name"));
    put("<ordertagname>",
        text(firstRow(QStringLiteral("select name from OrderTag where ordertagid = ?"), {id("ordertagid")}),
             "name"));
    const QSqlRecord clientType = firstRow(
        QStringLiteral("select name, code from ClientType where clienttypeid = ?"), {id("clienttypeid")});
    put("<clienttypename>", text(clientType, "name"));
    put("<clienttypecode>", text(clientType, "code"));
    // The extra join is worth running only for a template that has the tag.
    if (holds(Text, "<clientactname>")) {
        const QSqlRecord act = firstRow(
            QStringLiteral("select clientact.name from clientact  inner join client on "
                           "clientact.clientactid=client.clientactid  where client.clientid=?"),
            {id("clientid")});
        if (!act.isEmpty()) put("<clientactname>", text(act, "name"));
    }
    // The sign of the calculated total decides: -5.00 gives "1", while 0.00 gives "0".
    put("<isrefund>", CurrentOrderTotals.OrderTotal < Money() ? QStringLiteral("1") : QStringLiteral("0"));
    put("<printcopy>", Screen.TicketStatus == 2 ? QStringLiteral("1") : QStringLiteral("0"));
    put("<orderstatuscode>", text(Order, "status"));
    const QVariant started = Order.value(QStringLiteral("sdate"));
    put("<orderdate>", dateText(started, ShortDateFormat));
    put("<ordertime>", dateText(started, LongTimeFormat));
    put("<orderyear>", dateText(started, "yyyy"));
    const QVariant closed = Order.value(QStringLiteral("edate"));
    put("<orderdateclosed>", dateText(closed, ShortDateFormat));
    put("<ordertimeclosed>", dateText(closed, LongTimeFormat));
    put("<orderduedate>", dateText(Order.value(QStringLiteral("duedate")), ShortDateFormat));

    const int points = CurrentOrderTotals.OrderPoints;
    if (Prefs->UseLoyaltyPointsProgram) put("<orderloyaltypoints>", QString::number(points));
    // Both strings stay null, and so blank their tags, unless the condition below holds. The tag
    // for the total alone is enough to run the query; the tag that adds the order also needs a
    // client.
    QString total, withOrder;
    const bool hasClient = id("clientid") != 0;
    if (Prefs->UseLoyaltyPointsProgram &&
        (holds(Text, "<totalloyaltypoints>") || (holds(Text, "<totalwithorderloyaltypoints>") && hasClient))) {
        // A sum over no rows is null and toInt() makes it 0, so a client without points prints
        // "0", not a blank.
        const int sum =
            co().SelectValue(QStringLiteral("select sum(points) as total from loyaltypoint where clientid=?"),
                             {id("clientid")})
                .toInt();
        total = QString::number(sum);
        // With 120 points on record and 15 for this order, an open order prints 135 and a closed
        // one 120.
        withOrder = QString::number(Screen.IsOrderOpen ? sum + points : sum);
    }
    put("<totalloyaltypoints>", total);
    put("<totalwithorderloyaltypoints>", withOrder);
}

// The payments of the order, as the bill shows them.
struct TPaymentOutput
{
    QString Block;   // the "<payment>" lines
    QString Section; // the "<payments>" section once per payment
    QStringList Names;
    // Stays empty unless a payment of media type 3 finds a room; a later find replaces an earlier
    // one.
    QString RoomCode;
};

// "<payments>" … "</payments>" of Text (in any letter case): the part before, the section, the rest.
struct TPaymentsSection
{
    QString Before, Section, Rest;
    bool Found = false;
};

// Finds the first section only. Found is kept apart from Section because a section can be present
// and empty.
TPaymentsSection cutPaymentsSection(const QString &Text)
{
    TPaymentsSection cut;
    const QString open = QStringLiteral("<payments>"), close = QStringLiteral("</payments>");
    const qsizetype at = Text.indexOf(open, 0, Qt::CaseInsensitive);
    if (at < 0) return cut;
    cut.Found = true;
    cut.Before = Text.left(at);
    const qsizetype from = at + open.size();
    const qsizetype end = Text.indexOf(close, from, Qt::CaseInsensitive);
    // Without a closing tag the section runs to the end of the text (a length of -1 means "all
    // that is left") and Rest stays empty.
    cut.Section = Text.mid(from, end < 0 ? -1 : end - from);
    cut.Rest = end < 0 ? QString() : Text.mid(end + close.size());
    return cut;
}

// Turns the dataset's current row into output and does not move the cursor; the caller's loop
// does. Besides filling Out it may send the payment to the fiscal printer, so calling it twice for
// a row would register that payment twice.
void addPayment(Dataset &Pmnt, const TOrderTagScreen &Screen, const QString &SectionTemplate,
                TPaymentOutput &Out)
{
    const auto field = [&Pmnt](const char *Column) { return Pmnt.FieldByName(QLatin1String(Column)); };
    const QString LB = Screen.PrintMode == 2 ? QStringLiteral("<br>") : CRLF;
    // The break is added after TemplateValue has treated the line, so the "<br>" of an invoice
    // stays markup and is not handled as part of the value.
    const auto line = [&](const QString &Line) { Out.Block += TemplateValue(Line, Screen.PrintMode) + LB; };
    const int mediaType = field("mediatype").AsInteger();
    const QString name = field("pmntname").AsString();
    const Money paid = field("paid").AsMoney();

    auto *fiscal = Services::Slot<TFiscalPrinterService>();
    if (IsFiscalPrinter && fiscal &&
        (Screen.PrintMode == 1 || fiscal->FiscalDriverName() == FiscalServiceDriver))
        fiscal->PrintPayment(field("pmntfiscname").AsString(), paid, mediaType);

    const QString amount = FormatMoneyWithSymbol(paid);
    const QString label = TranslateText(767, QStringLiteral("Payment")) + QStringLiteral(": ") + name;
    // Label, one space and amount fill the line exactly: with 38 characters and an amount of 6,
    // the label is padded to 31, and 31 + 1 + 6 = 38.
    line(PadText(label, Screen.CharsCount - int(amount.size()) - 1, true, QLatin1Char(' ')) +
         QLatin1Char(' ') + amount);
    Out.Names << name;

    // A null template means that the text has no "<payments>" section. Otherwise the tags are
    // replaced in a fresh copy, so the template stays intact for the next payment.
    if (!SectionTemplate.isNull()) {
        QString copy = SectionTemplate;
        const TTagWriter put{copy, Screen.PrintMode};
        put("<paymentdate>", DateTimeToStr(field("edate").AsDateTime()));
        put("<paymentpaid>", amount);
        put("<paymentnet>", FormatMoneyWithSymbol(field("net").AsMoney()));
        put("<paymentchange>", FormatMoneyWithSymbol(field("change").AsMoney()));
        put("<paymentname>", name);
        put("<paymentmediatype>", QString::number(mediaType));
        Out.Section += copy;
    }

    const auto padded = [&Screen](const QString &Text) {
        return PadText(Text, Screen.CharsCount, true, QLatin1Char(' '));
    };
    // The media type picks the extra lines under the payment: 0 adds card details if cards are
    // processed, 1 the change, 3 no line but the room code. Other types add nothing.
    if (mediaType == 0 && Prefs->ProcessCreditCards) {
        line(padded(QStringLiteral("C ") + field("authcode").AsString()));
        line(padded(QStringLiteral("T ") + field("transid").AsString()));
        line(padded(field("medianumber").AsString()));
    } else if (mediaType == 1) {
        const QString change = FormatMoneyWithSymbol(field("change").AsMoney());
        // No separate space here: with 38 characters and a change of 6, the caption is padded to
        // 32.
        line(PadText(TranslateText(544, QStringLiteral("Change")), Screen.CharsCount - int(change.size()), true,
                     QLatin1Char(' ')) +
             change);
    } else if (mediaType == 3) {
        // The search goes by the order, not by the payment. The values are bound by position, so
        // the 0 is the movetypeid and the order number comes second.
        const QSqlRecord room = firstRow(
            QStringLiteral("select Room.code from Room, StayRoom, ClientAccount  where StayRoom.roomid=Room.roomid "
                           "and StayRoom.stayid=ClientAccount.stayid  and ClientAccount.movetypeid=? and "
                           "ClientAccount.moveorderid= ? "),
            {0, Screen.OrderId});
        if (!room.isEmpty()) Out.RoomCode = text(room, "code");
    }
}

// The field's text without its script marks: what a QR code encodes.
QString plainContent(QString Text)
{
    RestoreScriptMarks(Text);
    return Text;
}

// The value as one TLV field; a value over 255 bytes is cut at a UTF-8 character boundary.
QByteArray tlvField(char Tag, const QString &Value)
{
    QByteArray bytes = Value.toUtf8();
    if (bytes.size() > 255) {
        // If a two-byte character fills bytes 254 and 255, counted from 0, byte 255 is a
        // continuation byte; the loop steps back to 254 and truncate keeps the 254 bytes before
        // that character.
        qsizetype size = 255;
        // Continuation bytes are 10xxxxxx: step back to the first byte of the character that was cut.
        while (size > 0 && (static_cast<unsigned char>(bytes[size]) & 0xC0) == 0x80)
            --size;
        bytes.truncate(size);
    }
    // The length is taken after the cut, so it fits into one byte. An empty value still gives a
    // field: the tag and a length of 0.
    return QByteArray(1, Tag) + QByteArray(1, char(bytes.size())) + bytes;
}

// The decimals follow MoneyFormat but are held between 0 and what Money can store. No currency
// symbol is added, as the QR fields want a bare number.
QString plainAmount(Money Value)
{
    return Value.toText(std::clamp(DecimalsInFormat(MoneyFormat), 0, Money::Decimals));
}

} // namespace

// The screen's tags and "<clienttypeno>" are handled without an order too. The other header tags
// then stay in the text untouched, because replaceRowTags is not called.
void ReplaceOrderTags(QString &Text, const TOrderTagScreen &Screen)
{
    const TTagWriter put{Text, Screen.PrintMode};
    put("<tableno>", Screen.TableText);
    put("<couverts>", Screen.PersonsText);
    put("<address>", Screen.AddressText);
    // Order 0 skips the query; the empty record then takes the same path as an order that is not
    // found.
    const QSqlRecord order =
        Screen.OrderId == 0 ? QSqlRecord()
                            : firstRow(QStringLiteral("select * from SOrder where orderid = ?"), {Screen.OrderId});
    const QVariant clientTypeNo = order.value(QStringLiteral("clienttypeno"));
    put("<clienttypeno>",
        clientTypeNo.isNull() ? QString() : FormatFloat(Prefs->ClientTypeOrderNoFormat, clientTypeNo.toDouble()));
    if (!order.isEmpty()) replaceRowTags(Text, Screen, order);
}

// Reuses the shared tblOrderPmnt: its SQL is replaced, and it is left open behind the last
// payment. Code that reads this dataset afterwards has to position it first.
void ReplacePaymentTags(QString &Text, const TOrderTagScreen &Screen)
{
    Dataset &pmnt = *frmDM->tblOrderPmnt;
    pmnt.Close();
    pmnt.SetSQL(QStringLiteral("select * from OrderPmnt where orderid=:orderid and (paidforid=:paidforid ) order "
                               "by orderpmntid"));
    pmnt.ParamByName(QStringLiteral("orderid")).SetAsInteger(Screen.OrderId);
    pmnt.ParamByName(QStringLiteral("paidforid")).SetAsInteger(0);
    pmnt.Open();
    // All rows are fetched before RecordCount is read, so that the count covers the whole result.
    pmnt.FetchAll();
    ReplaceTag(Text, QStringLiteral("<paymentcount>"), QString::number(pmnt.RecordCount()));

    // The section is cut out before the loop, since it serves as the template for each payment.
    // "<paymentcount>" is already filled at this point, inside the section as well.
    const TPaymentsSection cut = cutPaymentsSection(Text);
    if (cut.Found) Text = cut.Before;
    TPaymentOutput out;
    for (pmnt.First(); !pmnt.Eof(); pmnt.Next())
        addPayment(pmnt, Screen, cut.Found ? cut.Section : QString(), out);
    // Two payments give two copies between Before and Rest; none gives no copy, and the section
    // disappears. The tags replaced below are thus also found inside the copies.
    if (cut.Found) Text += out.Section + cut.Rest;

    const TTagWriter put{Text, Screen.PrintMode};
    put("<roomcode>", out.RoomCode);
    const QString paymentTag = QStringLiteral("<payment>");
    if (!out.Block.isEmpty()) {
        ReplaceTag(Text, paymentTag, out.Block);
    } else {
        // The whole line has to go while the tag still marks it; replacing the tag first would
        // leave nothing to find.
        if (Screen.PrintMode != 2) RemoveTagLine(Text, paymentTag);
        // An invoice keeps nothing in the tag's place, nor does a bill whose tag has no line of its own.
        ReplaceTag(Text, paymentTag, QString());
    }
    put("<paymentnames>", out.Names.join(QStringLiteral(", ")));
}

// On a fiscal printer, or without an opening tag, the text is returned unchanged. A missing
// closing tag makes everything up to the end the content, and the image then ends the text.
void ReplaceQrCodeTag(QString &Text)
{
    const QString open = QStringLiteral("<qrcode>"), close = QStringLiteral("</qrcode>");
    if (IsFiscalPrinter) return;
    const qsizetype at = Text.indexOf(open, 0, Qt::CaseInsensitive);
    if (at < 0) return;
    const qsizetype from = at + open.size();
    const qsizetype end = Text.indexOf(close, from, Qt::CaseInsensitive);
    const QString content = plainContent(Text.mid(from, end < 0 ? -1 : end - from));
    const QImage image = QrCodeImage(content.toUtf8(), TQrLevel::H, true, 10);
    if (image.isNull())
        throw AppError(TranslateText(15300, QStringLiteral("The QR code cannot be made of this text.")), 15300);
    // The file name is fixed, so a new code overwrites the picture of the previous one; a page
    // that points to it must be used before the next call.
    const QString path = frmDM->DataFolder + QStringLiteral("qrcode.jpg");
    if (!image.save(path, "JPG", 100))
        throw AppError(TranslateText(15301, QStringLiteral("The QR code picture cannot be written.")), 15301,
                       QDir::toNativeSeparators(path));
    const QString element = QStringLiteral("<img src=\"%1\" class=\"qrcode\">").arg(HtmlEscape(path));
    // The positions at and end still fit because Text has only been read since they were found.
    Text = Text.left(at) + element + (end < 0 ? QString() : Text.mid(end + close.size()));
}

void ReplaceKsaQrCodeTag(QString &Text, const QDateTime &UtcNow)
{
    if (!holds(Text, "<qrcodeksa>")) return;
    const auto prop = [](const char *Key) {
        // Without MemIni the name and VAT number are empty, and their fields go out with length 0.
        return MemIni ? MemIni->ReadString(QStringLiteral("PropSettings"), QLatin1String(Key), QString())
                      : QString();
    };
    // The fields are joined in tag order with nothing between them, as the length bytes mark the
    // borders. A name of four ASCII letters takes six bytes. OrderTax[0] is tax 1.
    const QByteArray tlv = tlvField(1, prop("Name")) + tlvField(2, prop("VATID")) +
                           tlvField(3, FormatIsoDateTime(false, UtcNow)) +
                           tlvField(4, plainAmount(CurrentOrderTotals.OrderTotal)) +
                           tlvField(5, plainAmount(CurrentOrderTotals.OrderTax[0]));
    ReplaceTag(Text, QStringLiteral("<qrcodeksa>"), QString::fromLatin1(tlv.toBase64()));
}

// Does nothing unless the invoice-signing driver is in place. The totals must be calculated before
// the call, because the refund flag comes from their sign.
void SetFiscalServiceOrderData(bool IsReceipt, int OrderId)
{
    auto *fiscal = Services::Slot<TFiscalPrinterService>();
    if (!fiscal || fiscal->FiscalDriverName() != FiscalServiceDriver) return;
    // The left join keeps the order's row when it has no client; the buyer's VAT number is then
    // blank.
    const QSqlRecord order =
        firstRow(QStringLiteral("select o.istaxfree, o.refno, o.invno, o.orderno, c.vatid from SOrder o "
                                "left join Client c on c.clientid = o.clientid where o.orderid = ?"),
                 {OrderId});
    TFiscalServiceOrderData data;
    data.IsOriginal = IsReceipt;
    data.IsRefund = CurrentOrderTotals.OrderTotal < Money();
    data.IsTaxFree = text(order, "istaxfree").trimmed() == QLatin1String("1"); // CHAR(1) comes padded
    data.ReferentDocumentNumber = text(order, IsReceipt ? "refno" : "invno");
    data.OrderId = OrderId;
    data.BuyerId = text(order, "vatid");
    // The cashier is the current worker, not the waitress stored with the order.
    data.Cashier = co().SelectValue(QStringLiteral("select lname from Worker where workerid = ?"),
                                    {CurrentWorkerID})
                       .toString();
    data.InvoiceNumber = FormatFloat(Prefs->OrderNoFormat, order.value(QStringLiteral("orderno")).toDouble());
    fiscal->SetFiscalServiceOrderData(data);
}

bool IsTaxInvoiceOrderType(int OrderTypeId)
{
    if (!Prefs->UseTickets) return false;
    const QString code =
        co().SelectValue(QStringLiteral("select code from ordertype where ordertypeid=?"), {OrderTypeId})
            .toString();
    // An exact comparison, letter case included. An order type that is not found gives an empty
    // code and so false.
    return code == QLatin1String("f") || code == QLatin1String("c");
}
