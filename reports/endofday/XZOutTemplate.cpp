/*
 * Fills the tags of a report template with the figures of one X/Z-out report and sets the slip
 * into it. The work is spread over the building of the slip: Choose gets the text, FillSummary and
 * FillPayments put in figures the slip has just read, and Finish reads the rest itself and hands
 * the filled template back in place of the slip. They all edit the one string m_text; while it is
 * empty there is no template and the slip stays as it was. Item and category amounts are summed in
 * TXZOutFigures and rounded to currency once at the end.
 */
#include "reports/endofday/XZOutTemplate.h"
#include "data/Connection.h"
#include "data/Prefs.h"
#include "data/services/HotelServices.h"
#include "data/services/Services.h"
#include "logic/MoneyQuotient.h"
#include "logic/MoneyText.h"
#include "logic/OrderNumbers.h"
#include "logic/SqlValues.h"
#include "logic/Templates.h"
#include "reports/engine/Report.h"
#include <QHash>
#include <numeric>

namespace {

// Plain text, as the bill printer prints it.
QString XZOutValue(const QString &Value)
{
    return TemplateValue(Value, 0);
}

void ReplaceMoneyTag(QString &Text, const char *Tag, Money Value)
{
    ReplaceTag(Text, QLatin1String(Tag), FormatMoney(Value));
}

void ReplaceNumberTag(QString &Text, const char *Tag, qint64 Value)
{
    ReplaceTag(Text, QLatin1String(Tag), QString::number(Value));
}

// The section between Open and Close, when both are present, repeated for every row ReadRows gives, each
// copy filled by FillRow; otherwise Text stays as it is and nothing is read.
template <class ReadRowsFn, class FillRowFn>
void FillSection(QString &Text, const char *Open, const char *Close, ReadRowsFn ReadRows, FillRowFn FillRow)
{
    if (!Text.contains(QLatin1String(Open)) || !Text.contains(QLatin1String(Close))) return;
    const TTemplateSection section = CutTemplateSection(Text, QLatin1String(Open), QLatin1String(Close));
    QString block;
    for (const auto &row : ReadRows()) {
        QString copy = section.Row;
        FillRow(copy, row);
        block += copy;
    }
    Text = section.Head + block + section.Tail;
}

// Sums of an item's or category's lines kept exact across orders of different parts counts and total to
// subtotal ratios, so that each figure is rounded once. The quantity is a fraction over the common multiple
// of the parts counts; the amounts are kept in 10^-12 of a currency unit.
class TXZOutFigures
{
public:
    static constexpr __int128 Fine = 100000000; // ten-thousandths to 10^-12

    // SignedQty: the lines' quantities, negative for a negative price; Lines: their amounts with modifiers;
    // Ratio: the order's total over its subtotal (1 over 1 for a subtotal of 0).
    void Add(qint64 SignedQty, Money Lines, int Parts, Money RatioTotal, Money RatioSubtotal)
    {
        // A parts count of 0 counts as 1, which keeps the divisions below from dividing by zero.
        const qint64 parts = std::max(1, Parts);
        // Quantity 1 of an order in 2 parts makes 1/2; adding 1 of an order in 3 parts gives
        // common 6 and 1 * 3 + 1 * 2 = 5, so 5/6.
        const qint64 common = std::lcm(m_qtyDen, parts);
        m_qtyNum = m_qtyNum * (common / m_qtyDen) + __int128(SignedQty) * (common / parts);
        m_qtyDen = common;
        // Scaling comes before dividing: 10.00 has raw 100000, and 100000 * Fine / 3 drops only
        // what is below 10^-12.
        m_lines += __int128(Lines.raw()) * Fine / parts;
        // An order with a subtotal of 0 has no ratio to apply, so its lines count as they are.
        // Otherwise a line of 10.00 in an order of subtotal 20.00 and total 22.00 counts as 11.00.
        if (RatioSubtotal.isZero())
            m_ratioLines += __int128(Lines.raw()) * Fine / parts;
        else
            m_ratioLines +=
                __int128(Lines.raw()) * RatioTotal.raw() * Fine / (__int128(RatioSubtotal.raw()) * parts);
    }
    double Count() const { return double(m_qtyNum) / double(m_qtyDen); }
    bool CountIsZero() const { return m_qtyNum == 0; }
    Money Total() const { return RoundQuotientToCurrency(m_lines, Fine); }
    Money RatioTotal() const { return RoundQuotientToCurrency(m_ratioLines, Fine); }
    // The total over the count; 0 for a count of 0.
    Money Price() const
    {
        if (m_qtyNum == 0) return Money();
        // Moving the sign to the dividend keeps the divisor positive. 25.00 over 5/2 is worked out
        // as 25.00 * 2 / 5 = 10.00.
        const __int128 sign = m_qtyNum < 0 ? -1 : 1;
        return RoundQuotientToCurrency(sign * m_lines * m_qtyDen, sign * m_qtyNum * Fine);
    }

private:
    __int128 m_qtyNum = 0;
    // Starts as the fraction 0/1, so the first lcm is the first order's parts count and no
    // division meets a zero.
    qint64 m_qtyDen = 1;
    __int128 m_lines = 0, m_ratioLines = 0;
};

struct TXZOutGroup
{
    QString Code, Name;
    TXZOutFigures Figures;
};

// The groups of the query's rows in their order; the first two columns name a group, then follow the signed
// quantity, the amount of the lines, the parts count and the order's total and subtotal (the last two only
// with WithRatio).
QList<TXZOutGroup> ReadGroups(Connection &co, const QString &Sql, bool WithRatio,
                              const QVariantList &Values = {})
{
    QList<TXZOutGroup> groups;
    QSqlQuery q = co.Run(Sql, Values);
    while (q.next()) {
        const QString code = q.value(0).toString(), name = q.value(1).toString();
        // Only the last group is compared, so the query must bring the rows of a group together;
        // both statements order by code and name for that. Orders that differ in ratio or parts
        // count come as further rows of the same group.
        if (groups.isEmpty() || groups.last().Code != code || groups.last().Name != name)
            groups.append({code, name, {}});
        groups.last().Figures.Add(q.value(2).toLongLong(), MoneyValue(q.value(3)), q.value(4).toInt(),
                                  WithRatio ? MoneyValue(q.value(5)) : Money(),
                                  WithRatio ? MoneyValue(q.value(6)) : Money());
    }
    return groups;
}

// The lines of an order: their quantity signed by the price, and their amount with the modifiers.
const char *const LineSums =
    "sum(iif(MenuItem.price > 0, MenuItem.qty, iif(MenuItem.price < 0, -MenuItem.qty, 0))), "
    "sum(MenuItem.qty * MenuItem.price + coalesce(MenuModTotal.modtotal, 0)), SOrder.partscount";

} // namespace

// Gives the items sold in the report's orders, by code and name. LineSums signs the quantity by
// the price: 2 at -5.00 give quantity -2 and amount -10.00, hence a price of 5.00. Lines at price
// 0 add their modifiers to the amount but nothing to the quantity.
QList<TXZOutItem> ReadXZOutItems(Connection &co, TXZOutKind Kind, int N, const QDateTime &Now)
{
    // Orders of the same total, subtotal and parts count share one row: their ratio is the same.
    const QString sql =
        QStringLiteral("select Item.code, Item.name, %1, SOrder.total, SOrder.subtotal from SOrder join "
                       "MenuItem on MenuItem.orderid = SOrder.orderid join Item on Item.itemid = "
                       "MenuItem.itemid left join MenuModTotal on MenuModTotal.menuitemid = "
                       "MenuItem.menuitemid where%2group by Item.code, Item.name, SOrder.partscount, "
                       "SOrder.total, SOrder.subtotal order by Item.code, Item.name")
            .arg(QLatin1String(LineSums), ZOutCondition(Kind, N, QStringLiteral("SOrder"), Now));
    QList<TXZOutItem> items;
    for (const TXZOutGroup &group : ReadGroups(co, sql, true))
        items.append({group.Code, group.Name, group.Figures.Count(), group.Figures.Price(),
                      group.Figures.Total(), group.Figures.RatioTotal()});
    return items;
}

TXZOutTemplate::TXZOutTemplate(Connection &co, TXZOutKind Kind, int N, bool IsCopy, const QDateTime &Now)
    : m_co(co), m_kind(Kind), m_n(N), m_isCopy(IsCopy), m_now(Now)
{
}

bool TXZOutTemplate::Choose(const QString &Title)
{
    // Cleared first, so that each way out below without a choice leaves an empty text, which
    // stands for no template.
    m_text.clear();
    const THotelServices *hotel = Services::Slot<THotelServices>();
    if (!hotel || !hotel->HasChooseTemplate()) return false;
    int templateId = 0;
    QString body;
    if (!Services::Get<THotelServices>().ChooseTemplate(XZOutTemplateType(m_kind), Title, templateId, false,
                                                        body))
        return false;
    m_text = body;
    return !m_text.isEmpty();
}

QString TXZOutTemplate::Condition(const QString &Table) const
{
    return ZOutCondition(m_kind, m_n, Table, m_now);
}

void TXZOutTemplate::FillSummary(TXZOutPass Pass, const TXZOutSums &Sums)
{
    switch (Pass) {
    case TXZOutPass::Net:
        ReplaceMoneyTag(m_text, "<subtotal>", Sums.Subtotal);
        ReplaceMoneyTag(m_text, "<total>", Sums.Total);
        ReplaceMoneyTag(m_text, "<disctotal>", Sums.Discount);
        ReplaceNumberTag(m_text, "<orderscount>", Sums.OrdersCount);
        ReplaceNumberTag(m_text, "<clientscount>", Sums.ClientsCount);
        break;
    case TXZOutPass::Returns:
        ReplaceMoneyTag(m_text, "<subtotalrefunds>", Sums.Subtotal);
        ReplaceMoneyTag(m_text, "<totalrefunds>", Sums.Total);
        ReplaceNumberTag(m_text, "<orderscountrefunds>", Sums.OrdersCount);
        break;
    case TXZOutPass::Sales:
        ReplaceMoneyTag(m_text, "<subtotalsales>", Sums.Subtotal);
        ReplaceMoneyTag(m_text, "<totalsales>", Sums.Total);
        ReplaceNumberTag(m_text, "<orderscountsales>", Sums.OrdersCount);
        break;
    }
    // The tax tags do not name a pass, so the first call fills them and later calls find none
    // left. The slip runs the net pass first, and its taxes are the ones shown.
    for (int n = 0; n < 6; ++n) {
        const QString suffix = n == 0 ? QString() : QString::number(n + 1);
        ReplaceTag(m_text, QStringLiteral("<taxtotal%1>").arg(suffix), FormatMoney(Sums.Tax[n]));
        ReplaceTag(m_text, QStringLiteral("<taxabletotal%1>").arg(suffix), FormatMoney(Sums.TaxableTotal[n]));
    }
}

void TXZOutTemplate::FillPayments(const QList<TXZOutPayment> &Payments)
{
    FillSection(
        m_text, "<payments>", "</payments>", [&Payments] { return Payments; },
        [](QString &Copy, const TXZOutPayment &Payment) {
            ReplaceTag(Copy, QStringLiteral("<paymentname>"), XZOutValue(Payment.Name));
            ReplaceTag(Copy, QStringLiteral("<paymentnet>"), FormatMoney(Payment.Net));
        });
}

void TXZOutTemplate::FillItems()
{
    // The read is passed as a function, so the items query runs only for a template that has this
    // section.
    FillSection(
        m_text, "<items>", "</items>", [&] { return ReadXZOutItems(m_co, m_kind, m_n, m_now); },
        [](QString &Copy, const TXZOutItem &Item) {
            ReplaceTag(Copy, QStringLiteral("<itemcode>"), XZOutValue(Item.Code));
            ReplaceTag(Copy, QStringLiteral("<itemname>"), XZOutValue(Item.Name));
            ReplaceTag(Copy, QStringLiteral("<itemqty>"), FormatQuantity(Item.Count));
            ReplaceTag(Copy, QStringLiteral("<itemprice>"), FormatMoneyWithSymbol(Item.Price));
            // This is the sum of the lines alone, while a category shows it scaled by order total
            // over subtotal, so the two sections can add up differently.
            ReplaceTag(Copy, QStringLiteral("<itemtotal>"), FormatMoneyWithSymbol(Item.Total));
        });
}

void TXZOutTemplate::FillCategories()
{
    // Orders of the same total, subtotal and parts count share one row: their ratio is the same. The items
    // without a category have a row of their own.
    const QString sql =
        QStringLiteral(
            "select ItemCat.code, coalesce(ItemCat.name, cast(? as varchar(50))), %1, SOrder.total, "
            "SOrder.subtotal from SOrder join MenuItem on MenuItem.orderid = SOrder.orderid join Item on "
            "Item.itemid = MenuItem.itemid left join ItemCat on ItemCat.itemcatid = Item.itemcatid left join "
            "MenuModTotal on MenuModTotal.menuitemid = MenuItem.menuitemid where%2group by "
            "ItemCat.name, ItemCat.code, SOrder.partscount, SOrder.total, SOrder.subtotal order by "
            "ItemCat.name nulls last, ItemCat.code")
            .arg(QLatin1String(LineSums), Condition(QStringLiteral("SOrder")));
    // The text for items without a category goes in as a bound value; the cast in the statement
    // gives that parameter its type and length.
    FillSection(
        m_text, "<itemcats>", "</itemcats>", [&] { return ReadGroups(m_co, sql, true, {NoCategoryText()}); },
        [](QString &Copy, const TXZOutGroup &Category) {
            ReplaceTag(Copy, QStringLiteral("<itemcatname>"), XZOutValue(Category.Name));
            ReplaceTag(Copy, QStringLiteral("<itemcatcode>"), XZOutValue(Category.Code));
            ReplaceTag(Copy, QStringLiteral("<itemcatqty>"), FormatQuantity(Category.Figures.Count()));
            ReplaceTag(Copy, QStringLiteral("<itemcattotal>"),
                       FormatMoneyWithSymbol(Category.Figures.RatioTotal()));
        });
}

void TXZOutTemplate::FillOrderNumbers()
{
    if (!m_text.contains(QLatin1String("<firstorderno>"), Qt::CaseInsensitive) &&
        !m_text.contains(QLatin1String("<lastorderno>"), Qt::CaseInsensitive))
        return;
    // First and last go by orderid, not by the order number. The order by has to stay at the end,
    // since the second query is this text with desc added.
    const QString first =
        QStringLiteral("select first 1 SOrder.orderno from SOrder where%1order by SOrder.orderid")
            .arg(Condition(QStringLiteral("SOrder")));
    ReplaceNumberTag(m_text, "<firstorderno>", m_co.SelectValue(first).toLongLong());
    ReplaceNumberTag(m_text, "<lastorderno>", m_co.SelectValue(first + QLatin1String(" desc")).toLongLong());
}

bool TXZOutTemplate::FillTickets()
{
    // In other cases the tag stays in the text for the steps that follow.
    if (m_isCopy && (m_kind == TXZOutKind::xzoPropertyClose || m_kind == TXZOutKind::xzoMonthly))
        ReplaceTag(m_text, QStringLiteral("<printcopy>"), QStringLiteral("1"));
    QString series;
    const int ticket = NextTicketNo(m_co, FirstOrderTypeId(m_co), series, false, m_n);
    // No ticket number ends the report: Finish passes the false on, and Build throws the slip
    // away.
    if (ticket == 0) return false;
    ReplaceNumberTag(m_text, "<ticketno>", ticket);

    // OrderTypeSeq is asked by zsiteid in both cases: the status kind's usual condition would name
    // zdrawerid. The column stays unqualified because the same text also serves the query on
    // SOrder below.
    const QString seqCondition =
        m_kind == TXZOutKind::xzoStatus ? QStringLiteral(" zsiteid is null ") : Condition(QString());
    qint64 allTickets = 0;
    const QString open = QStringLiteral("<ordertypes>"), close = QStringLiteral("</ordertypes>");
    qsizetype from = 0;
    // A template may hold the section several times; each round looks for the next opening tag
    // from where the last result ended.
    for (qsizetype at; (at = m_text.indexOf(open, from)) >= 0;) {
        const TTemplateSection types = CutTemplateSection(m_text.mid(at), open, close);
        QString block;
        QSqlQuery type = m_co.Run(
            QStringLiteral("select ordertypeid, code, name from OrderType order by ordertypeid"), {});
        while (type.next()) {
            const int typeId = type.value(0).toInt();
            QString copy = types.Row;
            ReplaceTag(copy, QStringLiteral("<ordertypecode>"), XZOutValue(type.value(1).toString()));
            ReplaceTag(copy, QStringLiteral("<ordertypename>"), XZOutValue(type.value(2).toString()));
            const TTemplateSection runs =
                CutTemplateSection(copy, QStringLiteral("<series>"), QStringLiteral("</series>"));
            QString runBlock;
            qint64 tickets = 0;
            // Read even when the copy has no series section, because the ticket count needs the
            // runs too.
            QSqlQuery run = m_co.Run(QStringLiteral("select firstno, lastno, series from OrderTypeSeq where "
                                                    "ordertypeid = ? and%1order by ordertypeseqid")
                                         .arg(seqCondition),
                                     {typeId});
            while (run.next()) {
                const qint64 firstNo = run.value(0).toLongLong(), lastNo = run.value(1).toLongLong();
                // Both ends belong to the run: 101 to 150 are 50 tickets.
                tickets += lastNo - firstNo + 1;
                if (!copy.contains(QLatin1String("<series>"))) continue;
                QString runCopy = runs.Row;
                ReplaceNumberTag(runCopy, "<seriesfirstticketno>", firstNo);
                ReplaceNumberTag(runCopy, "<serieslastticketno>", lastNo);
                ReplaceTag(runCopy, QStringLiteral("<seriesticketseries>"),
                           XZOutValue(run.value(2).toString()));
                runBlock += runCopy;
            }
            if (copy.contains(QLatin1String("<series>"))) copy = runs.Head + runBlock + runs.Tail;
            ReplaceNumberTag(copy, "<ticketcount>", tickets);
            allTickets += tickets;
            if (copy.contains(QLatin1String("<ordertypetotal>"), Qt::CaseInsensitive)) {
                const QVariant total = m_co.SelectValue(
                    QStringLiteral("select sum(total) from SOrder where ordertypeid = ? and%1")
                        .arg(seqCondition),
                    {typeId});
                // The sum is null when the type has no orders in the report; the tag is then left
                // in place, not set to zero.
                if (!total.isNull())
                    ReplaceTag(copy, QStringLiteral("<ordertypetotal>"),
                               FormatMoneyWithSymbol(MoneyValue(total)));
            }
            block += copy;
        }
        // The cut began at the opening tag itself, so nothing stands before the section in it; the
        // text ahead is put back from left(at).
        m_text = m_text.left(at) + block + types.Tail;
        // A section that holds the opening tag again is not filled a second time.
        from = at + block.size();
    }
    ReplaceNumberTag(m_text, "<totalticketcount>", allTickets);
    return true;
}

bool TXZOutTemplate::Finish(QString &Report)
{
    // No template: the slip goes out as built, and no ticket number is asked for.
    if (m_text.isEmpty()) return true;
    FillItems();
    FillCategories();
    FillOrderNumbers();
    ReplaceNumberTag(m_text, "<reportno>", m_n);
    // The kind is tested before the call, so a drawer slip takes no ticket number, and nor does
    // one made with tickets off.
    if (Prefs && Prefs->UseTickets && m_kind != TXZOutKind::xzoCashDrawer && !FillTickets()) return false;
    NormalizeTemplateTags(m_text);
    ReplacePropertyTags(m_text);
    // The slip goes in after the property tags are replaced, so its own text is not searched for
    // them; the script that follows sees the whole, slip included.
    ReplaceTag(m_text, QStringLiteral("<report>"), XZOutValue(Report));
    RunTemplateScript(m_text);
    Report = m_text;
    return true;
}
