#include "reports/catalogue/CatalogueQueries.h"
#include "foundation/system/Errors.h"
#include "reports/engine/ReportPeriod.h"
#include "reports/sales/SalesReports.h"

namespace {

// The sales location: its join, placed after a query's own joins and before the period, and its test after
// the period; both empty for all sales locations.
struct TSalesLocation
{
    QString Join, Test;
};

TSalesLocation SalesLocationFilter(int SalesLocId)
{
    if (SalesLocId == 0) return {};
    return {
        QStringLiteral(" INNER JOIN WORKSTATION on SORDER.WORKSTATIONID=WORKSTATION.WORKSTATIONID LEFT JOIN "
                       "SALESLOC ON WORKSTATION.SALESLOCID = SALESLOC.SALESLOCID  "),
        QStringLiteral(" and WORKSTATION.SALESLOCID=%1 ").arg(SalesLocId)};
}

// A person's name: the first name and a blank when it is set, then the last name.
QString PersonName(const QString &Table)
{
    return QStringLiteral("(iif(coalesce(%1.fname, '') = '', '', %1.fname || ' ') || coalesce(%1.lname, ''))")
        .arg(Table);
}

const QString OrderSums =
    QStringLiteral("count(*) as Orders, sum(SOrder.Total) as Total, sum(SOrder.Subtotal) as Subtotal");

// The orders per name: Joins bring the named table in, Name is its name column.
QString SalesPerName(const QString &Name, const QString &Joins, const QString &Where, const QString &GroupBy,
                     const QString &OrderBy)
{
    return QStringLiteral("select ") + Name + QStringLiteral(" as Name, ") + OrderSums +
           QStringLiteral(" from SOrder") + Joins + Where + QStringLiteral(" group by ") + GroupBy + OrderBy;
}

// The menu items' order by the page's choice.
QString MenuItemsOrder(const TCatalogueOptions &Options)
{
    static const std::pair<const char *, const char *> orders[] = {{"Total", "sum(SOrder.Total)"},
                                                                   {"Name", "Item.name"},
                                                                   {"Code", "Item.code"},
                                                                   {"Orders", "count(*)"},
                                                                   {"Items", "3"}};
    const QString choice = Options.OrderBy.isEmpty() ? QStringLiteral("Name") : Options.OrderBy;
    for (const auto &[name, expression] : orders)
        if (choice == QLatin1String(name))
            return QStringLiteral(" order by ") + QLatin1String(expression) +
                   (Options.Descending ? QStringLiteral(" desc") : QString());
    throw AppError(QStringLiteral("The menu items cannot be ordered by \"%1\".").arg(choice));
}

} // namespace

TCatalogueQueries CatalogueQueries(int Code, TReportPeriod &Period, const TCatalogueOptions &Options)
{
    Period.PeriodField = QStringLiteral("SOrder.edate");
    Period.ReportCode = Code;
    const QString p = Period.BuildPeriodCondition();
    const TSalesLocation sl = SalesLocationFilter(Options.SalesLocId);
    const QString where = sl.Join + p + sl.Test;
    const QString parts = SalesPartsSql(), value = SalesLineValueSql(), ratio = SalesTotalRatioSql();
    if ((Code >= 0 && Code <= 6) || Code == 67) {
        const QString g = GroupingExpression(Code, Period.PeriodField);
        if (Code == 0) {
            const QString dn = DayNumberExpression(Period.PeriodField);
            return {QStringLiteral("select ") + g + QStringLiteral(" as \"DATE\", ") + dn +
                        QStringLiteral(" as Date1, ") + OrderSums + QStringLiteral(" from SOrder") + where +
                        QStringLiteral(" group by ") + g + QStringLiteral(", ") + dn +
                        QStringLiteral(" order by ") + dn,
                    {}};
        }
        return {QStringLiteral("select ") + g + QStringLiteral(" as \"DATE\", ") + OrderSums +
                    QStringLiteral(" from SOrder") + where + QStringLiteral(" group by ") + g,
                {}};
    }
    switch (Code) {
    case 7:
        return {QStringLiteral("select RTable.code as TableName, ") + OrderSums +
                    QStringLiteral(" from SOrder join RTable on RTable.tableid = SOrder.tableid") + where +
                    QStringLiteral(" group by RTable.code order by RTable.code"),
                {}};
    case 9: {
        const QString name = PersonName(QStringLiteral("Worker"));
        return {SalesPerName(name, QStringLiteral(" join Worker on Worker.workerid = SOrder.workerid"), where,
                             name, QStringLiteral(" order by 1")),
                {}};
    }
    case 18: {
        const QString name = PersonName(QStringLiteral("Client"));
        return {QStringLiteral("select ") + name + QStringLiteral(" as Name, Client.clientid, ") + OrderSums +
                    QStringLiteral(" from SOrder join Client on Client.clientid = SOrder.clientid") + where +
                    QStringLiteral(" group by Client.clientid, ") + name + QStringLiteral(" order by 1"),
                {}};
    }
    case 34:
        return {
            SalesPerName(QStringLiteral("OrderType.name"),
                         QStringLiteral(" left join OrderType on OrderType.ordertypeid = SOrder.ordertypeid"),
                         where, QStringLiteral("OrderType.name"), QString()),
            {}};
    case 64:
        return {SalesPerName(QStringLiteral("OrderTag.name"),
                             QStringLiteral(" left join OrderTag on OrderTag.ordertagid = SOrder.ordertagid"),
                             where, QStringLiteral("OrderTag.name"), QString()),
                {}};
    case 35:
        return {
            SalesPerName(QStringLiteral("ClientType.name"),
                         QStringLiteral(" join ClientType on ClientType.clienttypeid = SOrder.clienttypeid"),
                         where, QStringLiteral("ClientType.name"), QStringLiteral(" order by 1")),
            {}};
    case 68:
        return {SalesPerName(QStringLiteral("SalesLoc.name"), SalesLocationFilter(-1).Join, p,
                             QStringLiteral("SalesLoc.name"), QString()),
                {}};
    case 8:
        return {
            QStringLiteral("select Item.code as Code, Item.name as ItemName, sum(%1 / %2) as ItemsCount, "
                           "sum(%3 / %2) as ItemsTotal, sum(%3 * %4 / %2) as Total, count(*) as Orders from "
                           "SOrder")
                    .arg(SalesSignedCountSql(), parts, value, ratio) +
                SalesItemLinesSql() + where + QStringLiteral(" group by Item.code, Item.name") +
                MenuItemsOrder(Options),
            {}};
    case 14:
        return {QStringLiteral("select ItemCat.name as Name, sum(%1 / %2) as ItemsCount, sum(%3 / %2) as "
                               "ItemsTotal, sum(1e0 / %2) as Orders, sum(%3 * %4 / %2) as Total from SOrder")
                        .arg(SalesSignedCountSql(), parts, value, ratio) +
                    SalesItemLinesSql() +
                    QStringLiteral("join ItemCat on ItemCat.itemcatid = Item.itemcatid") + where +
                    QStringLiteral(" group by ItemCat.name, ItemCat.itemcatid"),
                {}};
    case 13:
        return {JournalSql(p), {}};
    default:
        throw AppError(QStringLiteral("The queries of report %1 are not built.").arg(Code));
    }
}
