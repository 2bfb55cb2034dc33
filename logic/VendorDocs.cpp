/*
 * Carries purchase documents in VOrder and VOItem from their code through lines, discount and
 * taxes to the stock journal. Adding, deleting or importing lines, closing and deleting lock the
 * document's row first, inside one unit of work, so its state cannot change between check and
 * write. The amount functions return their results without storing them: the subtotal comes from
 * the lines, discount and taxes build on it, and the total joins them. Closing takes subtotal and
 * total from the stored header, so these must be written before it. Of the kinds, receiving and
 * return vouchers are the ones that reach the journal.
 */
#include "logic/VendorDocs.h"
#include "data/Connection.h"
#include "data/Prefs.h"
#include "data/SettingsGlobals.h"
#include "data/Transaction.h"
#include "foundation/system/Errors.h"
#include "foundation/text/TextHelpers.h"
#include "foundation/text/Translator.h"
#include "logic/DataImport.h"
#include "logic/DocHeader.h"
#include "logic/InvChange.h"
#include "logic/MoneyText.h"
#include "logic/OrderTotals.h"
#include "logic/SqlValues.h"
#include "logic/Taxes.h"
#include <QDate>
#include <QFile>
#include <QSqlQuery>
#include <QStringList>
#include <cmath>
#include <map>

namespace {

// Built here and thrown by the caller, so a discount out of range gives the same error whether it
// was entered as an amount or as a percentage.
AppError InvalidDiscount()
{
    return AppError(TranslateText(644, QStringLiteral("Invalid value for discount")), 644);
}

// Midnight of the current day. CopyVOrder uses it too, so a copy carries today's date and not its
// source's.
QVariant TodayValue()
{
    return QDateTime(QDate::currentDate(), QTime(0, 0));
}

// Kind -1 is the mark of a missing row, since the default Status 0 is also that of an open
// document. Subtotal and Total are kept for spreading the discount in BookVendorDocLines.
struct VendorDocRow
{
    int Kind = -1, Status = 0; // Kind: TVendorDocKind
    Money Subtotal, Total;
    QStringList Stamp; // VOrderHeaderStamp
};

// The header columns a screen shows and writes, in the order it shows them.
const char *const VOrderHeaderColumns =
    "ordertype, status, vendorid, sdate, code, subtotal, disc_perc, discount, "
    "freight, fee, tax1, tax2, tax3, tax4, tax5, tax6, total";

// The document's row locked until the unit of work ends; Kind -1 when it no longer exists.
VendorDocRow LockVendorDoc(Connection &co, int VOrderId)
{
    VendorDocRow row;
    QSqlQuery q = co.Run(QStringLiteral("select %1 from VOrder where vorderid = ? with lock")
                             .arg(QLatin1String(VOrderHeaderColumns)),
                         {VOrderId});
    if (!co.FetchLocked(q)) return row;
    // Kind and Status are read by position, so ordertype and status must stay the first two of
    // VOrderHeaderColumns; the money columns are read by name and may move.
    row.Kind = q.value(0).toInt();
    row.Status = q.value(1).toInt();
    row.Subtotal = MoneyValue(q.value(QStringLiteral("subtotal")));
    row.Total = MoneyValue(q.value(QStringLiteral("total")));
    row.Stamp = RowValues(q);
    return row;
}

// The document's row locked as above; one closed or deleted meanwhile raises 17003, one whose header is no
// longer the ReadStamp a screen read (when given) 17011, naming what changed.
VendorDocRow lockOpenVendorDoc(Connection &co, int VOrderId, const QStringList &ReadStamp = {})
{
    const VendorDocRow doc = LockVendorDoc(co, VOrderId);
    if (doc.Kind < 0 || doc.Status != 0)
        throw AppError(TranslateText(17003, QStringLiteral("This document is no longer open: another "
                                                           "workstation closed or deleted it.")),
                       17003);
    // Comes after the status test, so a document closed meanwhile gives 17003 even if its header
    // changed as well. The callers that only touch lines or close pass no stamp and skip this.
    if (!ReadStamp.isEmpty() && doc.Stamp != ReadStamp)
        throw HeaderChangedError(
            TranslateText(17011, QStringLiteral("Another workstation changed this document "
                                                "meanwhile: %s. Your changes were not saved; "
                                                "they are shown again over the stored "
                                                "values, to be saved when you go on.")),
            17011, VOrderHeaderColumns, ReadStamp, doc.Stamp);
    return doc;
}

// Books every line of the document into the journal as Type, the quantity times Sign, at the line's cost
// spread over the document's total when SpreadDiscount is on.
void BookVendorDocLines(Connection &co, int VOrderId, const VendorDocRow &Doc, TInvChangeType Type, int Sign)
{
    // The subtotal is the divisor below; when it is zero or negative the lines keep their own
    // cost.
    const bool spread = Prefs->SpreadDiscount && Doc.Subtotal > Money();
    TInvChange journal(co);
    QSqlQuery q = co.Run(QStringLiteral("select voitemid, itemid, qty, cost, serialn, expdate from VOItem "
                                        "where vorderid = ? order by voitemid"),
                         {VOrderId});
    struct Line
    {
        int Id, ItemId;
        double Qty;
        Money Cost;
        QString SerialN;
        QDateTime ExpDate;
    };
    // All lines are held here and the query finished before booking starts, as the journal uses
    // the same connection.
    std::vector<Line> lines;
    while (q.next())
        lines.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toDouble(),
                         MoneyValue(q.value(3)), q.value(4).toString(), q.value(5).toDateTime()});
    q.finish();
    for (const Line &line : lines) {
        // The total holds freight, fee and added taxes besides the discount, so all of them reach
        // the cost: with subtotal 100 and total 90 a cost of 20 becomes 18, with total 110 it
        // becomes 22.
        const Money cost = spread ? line.Cost.MulDiv(Doc.Total.raw(), Doc.Subtotal.raw()) : line.Cost;
        journal.AddChangeWithin(line.ItemId, Type, Sign * line.Qty, line.Id, cost, line.SerialN,
                                line.ExpDate);
    }
}

// The number goes in before the message, so a "%d" inside the message is not taken for the
// placeholder. The result has code 17005 whatever the code of e; the original text is kept within
// it.
AppError ImportLineError(qsizetype LineNo, const AppError &e)
{
    return AppError(TranslateText(17005, QStringLiteral("Line %d: %s"))
                        .replace(QLatin1String("%d"), QString::number(LineNo))
                        .replace(QLatin1String("%s"), e.fullText()),
                    17005);
}

QStringList ReadImportFileLines(const QString &Path)
{
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(TranslateText(17001, QStringLiteral("Cannot open the file %s"))
                           .replace(QLatin1String("%s"), Path),
                       17001, file.errorString());
    QStringList lines;
    // Splitting at the line feed and then dropping one carriage return takes both kinds of line
    // ending. Lines of blanks alone are left out, so a file holding nothing else gives an empty
    // list.
    for (const QString &line : DecodeImportText(file.readAll()).split(QLatin1Char('\n'))) {
        QString text = line;
        if (text.endsWith(QLatin1Char('\r'))) text.chop(1);
        if (!text.trimmed().isEmpty()) lines << text;
    }
    return lines;
}

// Line is a copy because ExtractCsvField takes the field it reads off the front; the loop ends
// when nothing is left. An empty line gives no fields, and the importer pads a short result.
QStringList SplitImportLine(QString Line, QChar Separator)
{
    QStringList fields;
    while (!Line.isEmpty()) {
        QString field;
        ExtractCsvField(Line, Separator, field);
        fields << field;
    }
    return fields;
}

// The item named (or coded) by the line; 0 when there is none and none is to be made.
int ImportLineItem(Connection &co, const QString &Code, const QString &Name)
{
    // An empty code is left out of the search, or it would match an item whose own code is empty.
    // Letter case is ignored for name and code alike.
    QSqlQuery q = Code.isEmpty()
                      ? co.Run(QStringLiteral("select first 1 itemid from item where lower(name) = ?"),
                               {Name.toLower()})
                      : co.Run(QStringLiteral("select first 1 itemid from item where lower(name) = ? "
                                              "or lower(code) = ?"),
                               {Name.toLower(), Code.toLower()});
    if (q.next()) return q.value(0).toInt();
    if (!Prefs->CreateNewItemsOnImport) return 0;
    // Part of the import's unit of work: if a later line fails, the new item is taken back with
    // the rest.
    return co
        .SelectValue(QStringLiteral("insert into item (code, name) values (?, ?) returning itemid"),
                     {Code, Name})
        .toInt();
}

} // namespace

// Codes count separately for each kind: the highest stored code plus one, so 41 gives 42, and 1
// for the first document. The row lock makes a second workstation wait until the document with the
// new code is written.
int NextVOrderCode(Connection &co, TVendorDocKind Kind)
{
    // With no transaction around the call, the lock would end when this function returns, and
    // another workstation could take the same code before the document is stored.
    if (co.TransactionDepth() == 0)
        throw AppError(TranslateText(17002, QStringLiteral("A document code is taken inside the unit of work "
                                                           "that writes the document.")),
                       17002);
    return RunWork(co, [&] {
        QSqlQuery newest = co.Run(QStringLiteral("select first 1 code from VOrder where ordertype = ? "
                                                 "and code is not null order by code desc with lock"),
                                  {int(Kind)});
        if (co.FetchLocked(newest)) return newest.value(0).toInt() + 1;
        // No document of the kind yet: the version row, which every database holds, serialises the first.
        co.LockRow(QStringLiteral("select val from DbInfo where param = 'version' with lock"), {});
        return 1;
    });
}

// The outer unit of work holds the lock taken by NextVOrderCode until the row with that code is in
// place.
int NewVOrder(Connection &co, TVendorDocKind Kind)
{
    return RunWork(co, [&] {
        const int code = NextVOrderCode(co, Kind);
        return co
            .SelectValue(
                QStringLiteral("insert into VOrder (ordertype, sdate, code, status) values (?, ?, ?, 0) "
                               "returning vorderid"),
                {int(Kind), TodayValue(), code})
            .toInt();
    });
}

int AddVOrderLine(Connection &co, int VOrderId, int ItemId)
{
    return RunWork(co, [&] {
        lockOpenVendorDoc(co, VOrderId);
        // An item never bought before starts with quantity 1 and cost zero; otherwise both come
        // from its newest line on a document of whatever kind. Serial number and expiry date are
        // not carried over.
        double qty = 1;
        Money cost;
        QSqlQuery last = co.Run(
            QStringLiteral("select first 1 qty, cost from VOItem where itemid = ? order by voitemid desc"),
            {ItemId});
        if (last.next()) {
            qty = last.value(0).toDouble();
            cost = MoneyValue(last.value(1));
        }
        last.finish();
        return co
            .SelectValue(QStringLiteral("insert into VOItem (vorderid, itemid, qty, cost, serialn, expdate) "
                                        "values (?, ?, ?, ?, null, null) returning voitemid"),
                         {VOrderId, ItemId, qty, QVariant::fromValue(cost)})
            .toInt();
    });
}

void DeleteVOrderLine(Connection &co, int VOrderId, int VOItemId)
{
    RunWork(co, [&] {
        lockOpenVendorDoc(co, VOrderId);
        // The document's key in the condition keeps the delete within the document that was
        // locked.
        co.Run(QStringLiteral("delete from VOItem where voitemid = ? and vorderid = ?"),
               {VOItemId, VOrderId});
    });
}

// Rounds the product of cost and quantity line by line and adds the rounded amounts.
// VOrderTaxLines multiplies in the same way, so the two agree; change them together. Without lines
// the sum is zero.
Money VOrderSubtotal(Connection &co, int VOrderId)
{
    QSqlQuery q = co.Run(QStringLiteral("select qty, cost from VOItem where vorderid = ? order by voitemid"),
                         {VOrderId});
    Money sum;
    while (q.next())
        sum += MoneyValue(q.value(1)).MulHalfEven(q.value(0).toDouble());
    return sum;
}

double VOrderDiscPerc(Money Subtotal, Money Discount, double Current)
{
    // With a subtotal of zero only a discount of zero passes, and a negative subtotal always
    // raises the error.
    if (Discount < Money() || Discount > Subtotal) throw InvalidDiscount();
    // No percentage can be worked out from a zero subtotal, so the one already set is kept.
    if (Subtotal.isZero()) return Current;
    // Scale in the factor cancels the one in the raw subtotal, which leaves a percentage: 15 off
    // 60 gives 25.
    return Discount.MulDiv(100 * Money::Scale, Subtotal.raw(), 2).toDouble();
}

Money VOrderDiscount(Money Subtotal, double Percent)
{
    // Written as a negation so that NaN, which fails every comparison, is refused too. 100 itself
    // is out of range.
    if (!(Percent >= 0 && Percent < 100)) throw InvalidDiscount();
    // The percentage becomes a whole number with four decimals kept: 12.5 is 125000 over 1000000,
    // so 80 gives a discount of 10.
    return RoundRatioToCurrency(Subtotal, std::llround(Percent * 10000), 100 * 10000);
}

// Merges the document's lines into one entry per item, with the tax flags of the item as they are
// now. Lines of 2 at 3.00 and 1 at 4.00 for the same item give one Amount of 10.00. The result is
// in order of item key, not of the lines.
std::vector<TVOrderTaxLine> VOrderTaxLines(Connection &co, int VOrderId)
{
    QSqlQuery q = co.Run(
        QStringLiteral("select l.itemid, l.qty, l.cost, i.nontaxable, i.nondisc, i.applytax, i.applytax2, "
                       "i.applytax3, i.applytax4, i.applytax5, i.applytax6 from VOItem l "
                       "join Item i on i.itemid = l.itemid where l.vorderid = ? order by l.voitemid"),
        {VOrderId});
    std::map<int, TVOrderTaxLine> byItem;
    while (q.next()) {
        // The first line of an item creates its entry here; later ones add to it and set the same
        // flags again.
        TVOrderTaxLine &line = byItem[q.value(0).toInt()];
        line.Amount += MoneyValue(q.value(2)).MulHalfEven(q.value(1).toDouble());
        line.NonTaxable = FlagValue(q.value(3));
        line.NonDisc = FlagValue(q.value(4));
        for (int i = 0; i < 6; ++i)
            line.ApplyTax[size_t(i)] = FlagValue(q.value(5 + i));
    }
    std::vector<TVOrderTaxLine> lines;
    for (const auto &entry : byItem)
        lines.push_back(entry.second);
    return lines;
}

// Sums up for each tax what it applies to, then works out the taxes in order. DiscRate is the
// fraction from VOrderDiscRate, not a percentage. The arrays share one index, where n stands for
// tax n + 1.
std::array<Money, 6> CalcVOrderTaxes(const std::vector<TVOrderTaxLine> &Lines, double DiscRate)
{
    const std::array<bool, 6> calc{CalcTax, CalcTax2, CalcTax3, CalcTax4, CalcTax5, CalcTax6};
    const std::array<double, 6> rates{TaxRate, TaxRate2, TaxRate3, TaxRate4, TaxRate5, TaxRate6};
    // Tax 1 has no limit setting here; the zero holds its place so that the others keep their
    // index.
    const std::array<Money, 6> limits{Money(), ExemLimit2, ExemLimit3, ExemLimit4, ExemLimit5, ExemLimit6};
    const bool fiscalNet = UsesInvoiceSigningDriver();
    std::array<Money, 6> taxable, discountable, taxes;
    for (const TVOrderTaxLine &line : Lines) {
        if (line.NonTaxable) continue;
        std::array<bool, 6> charged{};
        for (size_t n = 0; n < 6; ++n)
            charged[n] = calc[n] && line.ApplyTax[n];
        // The whole set of charged taxes must be known first, as the net amount depends on all of
        // them; hence two loops over the taxes.
        const Money amount = fiscalNet ? NetOfIncludedTaxes(charged, line.Amount) : line.Amount;
        for (size_t n = 0; n < 6; ++n) {
            if (!charged[n]) continue;
            taxable[n] += amount;
            // An item without discount is still taxed but stays out of the part the discount
            // lowers: 40 normal and 10 without discount give 50 taxable and 40 discountable.
            if (!line.NonDisc) discountable[n] += amount;
        }
    }
    TOrderTaxBase order{DiscRate, Money(), Money()};
    for (size_t n = 0; n < 6; ++n) {
        Money base = taxable[n];
        taxes[n] = TaxAmount(int(n) + 1, calc[n], base, limits[n], rates[n], discountable[n], false, order);
        // Later taxes receive tax 1 through order, so it must be worked out first.
        if (n == 0) order.Tax1 = taxes[n];
    }
    return taxes;
}

// The unrounded fraction for CalcVOrderTaxes: 5 off 50 gives 0.1, where VOrderDiscPerc gives 10. A
// zero subtotal gives 0 instead of a division by zero.
double VOrderDiscRate(Money Subtotal, Money Discount)
{
    return Subtotal.isZero() ? 0 : double(Discount.raw()) / double(Subtotal.raw());
}

// Scales an amount of the source document to the copy's subtotal: 10 on a source of 200 becomes
// 2.50 on 50. A source subtotal of zero offers no ratio, so the amount is taken whole.
Money VOrderCopyShare(Money SourceAmount, Money SourceSubtotal, Money Subtotal)
{
    if (SourceSubtotal.isZero()) return SourceAmount;
    return RoundRatioToCurrency(SourceAmount, Subtotal.raw(), SourceSubtotal.raw());
}

Money VOrderTotal(Money Subtotal, Money Discount, const std::array<Money, 6> &Taxes, Money Freight, Money Fee)
{
    Money total = Subtotal - Discount;
    // Included taxes are already part of the subtotal and would count twice. Subtotal 100,
    // discount 10, taxes 8, freight 5 and fee 2 make 105, or 97 with taxes included.
    if (!TaxesAreIncluded)
        for (const Money &tax : Taxes)
            total += tax;
    return total + Freight + Fee;
}

// Read without a lock, for a screen to keep. It shares column list and order with LockVendorDoc,
// so the two lists can be compared value by value.
QStringList VOrderHeaderStamp(Connection &co, int VOrderId)
{
    QSqlQuery q = co.Run(
        QStringLiteral("select %1 from VOrder where vorderid = ?").arg(QLatin1String(VOrderHeaderColumns)),
        {VOrderId});
    return q.next() ? RowValues(q) : QStringList();
}

void LockOpenVendorDoc(Connection &co, int VOrderId, const QStringList &ReadStamp)
{
    lockOpenVendorDoc(co, VOrderId, ReadStamp);
}

void CloseVOrder(Connection &co, int VOrderId)
{
    RunWork(co, [&] {
        const VendorDocRow doc = lockOpenVendorDoc(co, VOrderId);
        // Status and bookings are one unit of work: if a line cannot be booked, the document is
        // open again.
        co.Run(QStringLiteral("update VOrder set status = 1 where vorderid = ?"), {VOrderId});
        // Goods received come in with sign 1 and goods returned go out with -1. Other kinds are
        // closed without touching stock.
        if (doc.Kind == int(TVendorDocKind::vkReceivingVoucher))
            BookVendorDocLines(co, VOrderId, doc, TInvChangeType::icReceipt, 1);
        else if (doc.Kind == int(TVendorDocKind::vkReturnVoucher))
            BookVendorDocLines(co, VOrderId, doc, TInvChangeType::icVendorReturn, -1);
    });
}

void DeleteVOrder(Connection &co, int VOrderId)
{
    RunWork(co, [&] {
        // No open check here, as closed documents can be deleted; one already gone ends the work
        // quietly.
        const VendorDocRow doc = LockVendorDoc(co, VOrderId);
        if (doc.Kind < 0) return;
        // Only a closed voucher has moved stock. The undo uses its own type with the opposite
        // sign, so a receipt of 4 is followed by -4, and it must run while the lines still exist.
        if (doc.Status == 1 && doc.Kind == int(TVendorDocKind::vkReceivingVoucher))
            BookVendorDocLines(co, VOrderId, doc, TInvChangeType::icReceiptUndo, -1);
        else if (doc.Status == 1 && doc.Kind == int(TVendorDocKind::vkReturnVoucher))
            BookVendorDocLines(co, VOrderId, doc, TInvChangeType::icReturnUndo, 1);
        co.Run(QStringLiteral("delete from VOrder where vorderid = ?"), {VOrderId});
        co.Run(QStringLiteral("delete from VOItem where vorderid = ?"), {VOrderId});
    });
}

int CopyVOrder(Connection &co, int SourceId, TVendorDocKind Kind, int WorkerId)
{
    return RunWork(co, [&] {
        const int code = NextVOrderCode(co, Kind);
        // The amounts are copied as stored, not worked out again; date, code, status and worker
        // are new. srcvorderid keeps the source's key, by which EarlierReceiptCode finds receipts
        // made from an order.
        const int copy =
            co.SelectValue(
                  QStringLiteral(
                      "insert into VOrder (ordertype, sdate, code, status, workerid, vendorid, disc_perc, "
                      "discount, fee, freight, notes, subtotal, total, tax1, tax2, tax3, tax4, tax5, tax6, "
                      "srcvorderid) "
                      "select ?, ?, ?, 0, ?, vendorid, disc_perc, discount, fee, freight, notes, subtotal, "
                      "total, tax1, tax2, tax3, tax4, tax5, tax6, vorderid from VOrder where vorderid = ? "
                      "returning vorderid"),
                  {int(Kind), TodayValue(), code, WorkerId, SourceId})
                .toInt();
        // A source that is gone selects no row, so nothing is inserted and no key comes back.
        if (copy == 0)
            throw AppError(TranslateText(17004, QStringLiteral("The document no longer exists.")), 17004);
        // Reading in key order gives the new lines the same sequence. Serial numbers and expiry
        // dates stay with the source.
        co.Run(QStringLiteral("insert into VOItem (itemid, cost, qty, vorderid) "
                              "select itemid, cost, qty, ? from VOItem where vorderid = ? order by voitemid"),
               {copy, SourceId});
        return copy;
    });
}

// The lowest key is the first receipt made from the order; 0 means there is none.
int EarlierReceiptCode(Connection &co, int PurchaseOrderId)
{
    return co
        .SelectValue(QStringLiteral("select first 1 code from VOrder where srcvorderid = ? and ordertype = ? "
                                    "order by vorderid"),
                     {PurchaseOrderId, int(TVendorDocKind::vkReceivingVoucher)})
        .toInt();
}

int ImportVOrderLines(Connection &co, int VOrderId, const QString &Path, QChar Separator)
{
    // Read before the unit of work, so the document is not locked during file access and a
    // repeated run does not read the file again.
    const QStringList lines = ReadImportFileLines(Path);
    if (lines.isEmpty()) return 0;
    // The first line decides for the whole file: four fields mean code, name, quantity and cost,
    // another count means the code is absent.
    const bool withCodes = SplitImportLine(lines.first(), Separator).size() == 4;
    int written = 0;
    RunWork(co, [&] {
        lockOpenVendorDoc(co, VOrderId);
        written = 0; // a unit of work run again counts afresh
        for (qsizetype n = 0; n < lines.size(); ++n) {
            try {
                QStringList fields = SplitImportLine(lines[n], Separator);
                // Short lines are filled with empty fields so the reads below stay in range;
                // fields beyond the expected ones are ignored.
                while (fields.size() < (withCodes ? 4 : 3))
                    fields << QString();
                const QString code = withCodes ? fields[0].trimmed() : QString();
                const int first = withCodes ? 1 : 0;
                const QString name = fields[first].trimmed();
                const double qty = ParseImportNumber(fields[first + 1]);
                const Money cost = Money::fromDouble(ParseImportNumber(fields[first + 2]));
                const int item = ImportLineItem(co, code, name);
                // An unknown item that may not be created is passed over and not counted, so the
                // result can be less than the number of lines.
                if (item == 0) continue;
                co.Run(QStringLiteral("insert into voitem (vorderid, itemid, qty, cost) values (?, ?, ?, ?)"),
                       {VOrderId, item, qty, QVariant::fromValue(cost)});
                ++written;
            } catch (const EDatabaseError &e) {
                // Passed on unwrapped, so that it can still be recognised as a conflict and the
                // work run again. This handler must stand before the one for AppError, which would
                // also catch a database error.
                if (IsUpdateConflict(e)) throw;
                throw ImportLineError(n + 1, e);
            } catch (const AppError &e) {
                // Leaves the unit of work, so one bad line takes back the lines written before it.
                throw ImportLineError(n + 1, e);
            }
        }
    });
    return written;
}

void CheckVendorUnused(Connection &co, int VendorId, const QString &VendorName)
{
    // Open and closed documents of all kinds count.
    const int documents =
        co.SelectValue(QStringLiteral("select count(*) from VOrder where vendorid = ?"), {VendorId}).toInt();
    if (documents == 0) return;
    const QString text =
        documents == 1
            ? TranslateText(17041, QStringLiteral("The vendor \"%1\" cannot be deleted: 1 purchase document "
                                                  "is from this vendor."))
                  .arg(VendorName)
            : TranslateText(17040,
                            QStringLiteral("The vendor \"%1\" cannot be deleted: %2 purchase documents "
                                           "are from this vendor."))
                  .arg(VendorName)
                  .arg(documents);
    throw AppError(text, documents == 1 ? 17041 : 17040);
}
