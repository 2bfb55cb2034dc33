/*
 * Builds the sales of one zsiteid as text and returns it; storing or sending it is left to the
 * caller. DailySalesText chooses the layout by ReportType, and both summary layouts start from
 * dailySummary, so they differ only in the leading kind and the items appended after it.
 */
#include "reports/endofday/DailySales.h"
#include "data/Connection.h"
#include "data/SettingsGlobals.h"
#include "logic/MoneyText.h"
#include "logic/SqlValues.h"
#include "logic/WorkStation.h"
#include "reports/endofday/XZOutTemplate.h"
#include <QStringList>

namespace {

// Inner double quotes are doubled before the outer pair goes round the value, so 6" Sub becomes
// "6"" Sub". A value without comma, quote or line break comes back unchanged unless Quoted asks
// for the quotes.
QString csvField(const QString &Value, bool Quoted)
{
    if (!Quoted && !Value.contains(QLatin1Char(',')) && !Value.contains(QLatin1Char('"')) &&
        !Value.contains(QLatin1Char('\r')) && !Value.contains(QLatin1Char('\n')))
        return Value;
    return QLatin1Char('"') + QString(Value).replace(QLatin1Char('"'), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

QString salesCsv(Connection &co, int ZSiteId)
{
    QStringList lines{QStringLiteral(
        "\"menuitem_number\",\"menuitem_name\",\"Price\",\"SumOfsales_qty\",\"SumOfsales_total\"")};
    // The price is part of the grouping, so an item sold at 5.00 and at 4.00 gives two rows.
    // Orders with a total of zero or less are left out, so refunds do not lower the quantities.
    QSqlQuery q =
        co.Run(QStringLiteral(
                   "SELECT Item.code, Item.name, MenuItem.price, Sum(MenuItem.qty), "
                   "Sum(MenuItem.price*MenuItem.qty) FROM SOrder JOIN MenuItem ON SOrder.orderid = "
                   "MenuItem.orderid JOIN Item ON Item.itemid = MenuItem.itemid WHERE SOrder.zsiteid = ? "
                   "AND SOrder.total > 0 GROUP BY Item.code, Item.name, MenuItem.price ORDER BY Item.code, "
                   "Item.name, MenuItem.price"),
               {ZSiteId});
    while (q.next())
        lines << QStringList{csvField(q.value(0).toString(), false), csvField(q.value(1).toString(), true),
                             csvField(FormatMoney(MoneyValue(q.value(2))), false),
                             csvField(FormatQuantity(q.value(3).toDouble()), false),
                             csvField(FormatMoney(MoneyValue(q.value(4))), false)}
                     .join(QLatin1Char(','));
    return lines.join(QLatin1String("\r\n"));
}

QString dailySummary(Connection &co, int ZSiteId, const QString &Kind)
{
    // Condition goes into the SQL as text, so pass only fixed literals as below; the site's id
    // stays a bound parameter.
    const auto sum = [&](const char *Condition) {
        return FormatMoneyWithSymbol(MoneyValue(
            co.SelectValue(QStringLiteral("select sum(total) as sum_total from SOrder where zsiteid=? and %1")
                               .arg(QLatin1String(Condition)),
                           {ZSiteId})));
    };
    return QStringList{Kind, BranchCode, WorkStationCode, sum("total>=0"), sum("total<0")}.join(
        QLatin1Char(','));
}

} // namespace

QString DailySalesText(Connection &co, int ZSiteId, int ReportType)
{
    switch (ReportType) {
    case 1: {
        QString text = dailySummary(co, ZSiteId, QStringLiteral("TDSRP"));
        // The items continue the summary's single line with three fields each, so a reader has to
        // step through them in threes after the summary.
        for (const TXZOutItem &item : ReadXZOutItems(co, TXZOutKind::xzoPropertyClose, ZSiteId))
            text += QLatin1Char(',') + item.Code + QLatin1Char(',') + FormatQuantity(item.Count) +
                    QLatin1Char(',') + FormatMoneyWithSymbol(item.RatioTotal);
        return text;
    }
    case 2:
        return dailySummary(co, ZSiteId, QStringLiteral("TDSR"));
    // Type 0 and any number without a case of its own give the CSV.
    default:
        return salesCsv(co, ZSiteId);
    }
}
