/*
 * Builds the SQL text of the catalogue's reports from a numeric report code, as a master query
 * and, for some codes, a detail query; nothing is run here. CatalogueQueries first sets the
 * period's field and code and takes its condition text, then wraps that in the sales location's
 * join and test and hands the pieces to the helper or the literal of the code. The pieces have a
 * fixed order: joins, the location's join, the period condition that opens the where clause, tests
 * that start with "and", grouping and sorting. A detail query is tied to its master by a parameter
 * named like one of the master's columns, such as :clientid. Once a query has its text,
 * SetCatalogueParams fills the period's parameters and the name for items without a category.
 */
#include "reports/catalogue/CatalogueQueries.h"
#include "data/Dataset.h"
#include "foundation/system/Errors.h"
#include "reports/engine/Report.h"
#include "reports/engine/ReportPeriod.h"
#include "reports/sales/SalesReports.h"

namespace {

// The sales location: its join, placed after a query's own joins and before the period, and its test after
// the period; both empty for all sales locations.
struct TSalesLocation
{
    // Test names WORKSTATION, which Join brings in, so a query that takes Test must take Join as
    // well. Join may stand alone, as in report 68, which needs SALESLOC's name but no narrowing.
    QString Join, Test;
};

// Table is the table whose WORKSTATIONID leads to the sales location, and it must already be in
// the query: the orders by default, the worker log for report 74.
TSalesLocation SalesLocationFilter(int SalesLocId, const char *Table = "SORDER")
{
    // Zero stands for all locations and adds no join, so rows without a workstation stay in. A
    // nonzero id gives both texts; 3 gives the test " and WORKSTATION.SALESLOCID=3 ".
    if (SalesLocId == 0) return {};
    // The inner join drops rows that have no workstation, while the left join keeps workstations
    // without a sales location until Test, if used, removes them.
    return {QStringLiteral(" INNER JOIN WORKSTATION on %1.WORKSTATIONID=WORKSTATION.WORKSTATIONID LEFT JOIN "
                           "SALESLOC ON WORKSTATION.SALESLOCID = SALESLOC.SALESLOCID  ")
                .arg(QLatin1String(Table)),
            QStringLiteral(" and WORKSTATION.SALESLOCID=%1 ").arg(SalesLocId)};
}

// The test starts with "and", so it must follow a where clause over InvChange. Keep the spelling
// "InvChange.": report 61 replaces exactly that text, case-sensitively, to point the test at
// another alias.
QString StockLocationTest(const TCatalogueOptions &Options)
{
    return Options.StockLocId == 0 ? QString()
                                   : QStringLiteral(" and InvChange.stocklocid=%1 ").arg(Options.StockLocId);
}

// A person's name: the first name and a blank when it is set, then the last name.
QString PersonName(const QString &Table)
{
    // The coalesce calls are needed because joining text with a null gives null, which would lose
    // the whole name. With no first name the result is just the last name, without a leading
    // blank. Callers repeat this same text in their group by, so the selected and the grouped
    // expression stay identical.
    return QStringLiteral("(iif(coalesce(%1.fname, '') = '', '', %1.fname || ' ') || coalesce(%1.lname, ''))")
        .arg(Table);
}

// These figures count and add rows of SOrder, so the joins used beside them must bring at most one
// row per order; a join to the order's lines would add an order's total once per line.
const QString OrderSums =
    QStringLiteral("count(*) as Orders, sum(SOrder.Total) as Total, sum(SOrder.Subtotal) as Subtotal");

// The orders per name: Joins bring the named table in, Name is its name column.
QString SalesPerName(const QString &Name, const QString &Joins, const QString &Where, const QString &GroupBy,
                     const QString &OrderBy)
{
    // Where carries the location's join as well as the conditions, so it has to come right after
    // Joins. GroupBy is a bare expression, but OrderBy brings its own " order by " or is empty for
    // no sorting.
    return QStringLiteral("select ") + Name + QStringLiteral(" as Name, ") + OrderSums +
           QStringLiteral(" from SOrder") + Joins + Where + QStringLiteral(" group by ") + GroupBy + OrderBy;
}

// The menu items' order by the page's choice.
QString MenuItemsOrder(const TCatalogueOptions &Options)
{
    // The page's choice is looked up here and never copied into the SQL. "3" is a column position:
    // it means ItemsCount, the third column that report 8 selects, so moving that report's columns
    // changes what "Items" sorts by.
    static const std::pair<const char *, const char *> orders[] = {{"Total", "sum(SOrder.Total)"},
                                                                   {"Name", "Item.name"},
                                                                   {"Code", "Item.code"},
                                                                   {"Orders", "count(*)"},
                                                                   {"Items", "3"}};
    // An empty choice sorts by name. The comparison is case-sensitive, so "Total" with Descending
    // gives " order by sum(SOrder.Total) desc", while "total" ends in the error below.
    const QString choice = Options.OrderBy.isEmpty() ? QStringLiteral("Name") : Options.OrderBy;
    for (const auto &[name, expression] : orders)
        if (choice == QLatin1String(name))
            return QStringLiteral(" order by ") + QLatin1String(expression) +
                   (Options.Descending ? QStringLiteral(" desc") : QString());
    throw AppError(QStringLiteral("The menu items cannot be ordered by \"%1\".").arg(choice));
}

// The item category's name of a row grouped by category; the items without one are counted on a row of their
// own, named by the parameter "nocategory".
QString CategoryNameSql()
{
    // The cast gives the parameter a type and a length. Callers select this expression but group
    // by ItemCat.name itself, so the items without a category form a null group that is named only
    // on output. SetCatalogueParams supplies the value, so a query using this must go through it.
    return QStringLiteral("coalesce(ItemCat.name, cast(:nocategory as varchar(50)))");
}

// The period field by code: stock changes, the activity log, or the orders' end.
QString PeriodFieldOf(int Code)
{
    // The codes for room charges and for vendor orders have date fields of their own too; a code
    // not listed falls through to the end of the order. Report 20 depends on that last value and
    // its exact spelling, because it replaces "SOrder.edate" in the finished condition.
    if (QList<int>{25, 26, 27, 42, 57, 61, 71}.contains(Code)) return QStringLiteral("invchange.sdate");
    if (Code == 74) return QStringLiteral("workerlog.sdate");
    if (Code == 43 || Code == 44 || Code == 75) return QStringLiteral("roomcharge.sdate");
    if (QList<int>{58, 59, 60, 72}.contains(Code)) return QStringLiteral("VOrder.sdate");
    return QStringLiteral("SOrder.edate");
}

// The stock on hand per Group (26 inventory categories, 27 item categories, else items) of the stock items,
// positive only unless negative amounts are asked for, then at or below the reorder point when asked.
QString InventoryOnHand(int Code, const QString &Where, const TCatalogueOptions &Options)
{
    // Cost is weighted by quantity, so dividing it by the quantity gives the average cost: 10
    // pieces at 2 and 10 at 3 make a quantity of 20, a cost of 50 and an average of 2.5. Where
    // must already hold the period condition and the stock item test.
    const QString qty = QStringLiteral("sum(InvChange.qty)"),
                  cost = QStringLiteral("sum(InvChange.cost * InvChange.qty)");
    QString name = QStringLiteral("Item.name"), key = QStringLiteral("Item.itemid"), joins;
    // Inventory categories come by an inner join, so items without one drop out; item categories
    // come by a left join, so such items stay and get the "nocategory" name. Grouping by the id as
    // well as the name keeps two categories of the same name apart.
    if (Code == 26) {
        name = QStringLiteral("InvCat.name");
        key = QStringLiteral("InvCat.invcatid");
        joins = QStringLiteral(" join InvCat on InvCat.invcatid = Item.invcatid");
    } else if (Code == 27) {
        name = QStringLiteral("ItemCat.name");
        key = QStringLiteral("ItemCat.itemcatid");
        joins = QStringLiteral(" left join ItemCat on ItemCat.itemcatid = Item.itemcatid");
    }
    QString extra;
    if (Code == 71) {
        // The extra columns of 71 compare the stock at the item's price with its cost. With 20
        // pieces at a price of 4 and a cost of 50, the stock value is 80, the profit 30, the
        // profit per piece 1.5 and the rate 60 percent of cost. The iif tests avoid a division by
        // zero.
        const QString value = QStringLiteral("sum(Item.price * InvChange.qty)");
        const QString profit = QStringLiteral("(") + value + QStringLiteral(" - ") + cost + QLatin1Char(')');
        extra = QStringLiteral(", Item.price, ") + value + QStringLiteral(" as stockvalue, ") + profit +
                QStringLiteral(" as TotalProfit, iif(") + qty + QStringLiteral(" = 0, 0, ") + profit +
                QStringLiteral(" / ") + qty + QStringLiteral(") as Profit, iif(") + cost +
                QStringLiteral(" = 0, 0, ") + profit + QStringLiteral(" * 100 / ") + cost +
                QStringLiteral(") as ProfitRate");
    }
    QString having;
    // Both the quantity and the cost must be above zero for a row to stay. The reorder test starts
    // with "and", so it can only extend this clause, and it is limited to 25 and 71 because those
    // two also group by Item.ropoint.
    if (!Options.ShowNegative) {
        having =
            QStringLiteral(" having ") + qty + QStringLiteral(" > 0 and ") + cost + QStringLiteral(" > 0");
        if (Options.ShowReorderPoint && (Code == 25 || Code == 71))
            having += QStringLiteral(" and ") + qty + QStringLiteral(" <= Item.ropoint");
    }
    // Item.ropoint and Item.price join the grouping for 25 and 71, since having and the extra
    // columns use them outside a sum. Rows are sorted by the id of the item or category, not by
    // its name.
    return QStringLiteral("select ") + (Code == 27 ? CategoryNameSql() : name) +
           QStringLiteral(" as ItemName, ") + qty + QStringLiteral(" as invqty, ") + cost +
           QStringLiteral(" as invcost, iif(") + qty + QStringLiteral(" = 0, 0, ") + cost +
           QStringLiteral(" / ") + qty + QStringLiteral(") as avgcost") + extra +
           QStringLiteral(" from InvChange join Item on Item.itemid = InvChange.itemid") + joins + Where +
           QStringLiteral(" group by ") + key + QStringLiteral(", ") + name +
           (Code == 25 || Code == 71 ? QStringLiteral(", Item.ropoint, Item.price") : QString()) + having +
           QStringLiteral(" order by ") + key;
}

// The sum of the stock changes of the given types, Sign 1 or -1.
QString ChangesOf(const char *Types, int Sign)
{
    // Types is a comma-separated list set straight into "in (...)". ChangesOf("0, 7", -1) gives
    // "-sum(iif(InvChange.changetypeid in (0, 7), InvChange.qty, 0))", which turns stock that went
    // out into a positive figure.
    return QStringLiteral("%1sum(iif(InvChange.changetypeid in (%2), InvChange.qty, 0))")
        .arg(Sign < 0 ? QStringLiteral("-") : QString(), QLatin1String(Types));
}

// The collected taxes and taxable totals of the orders.
QString OrderTaxSums()
{
    // The first tax and the first taxable total have no number in their column names, so the loops
    // start at 2. The first tax comes out under the alias TaxTips, the others as Tax2 to Tax6.
    QString sums = QStringLiteral("sum(SOrder.Tax) as TaxTips");
    for (int n = 2; n <= 6; ++n)
        sums += QStringLiteral(", sum(SOrder.Tax%1) as Tax%1").arg(n);
    sums += QStringLiteral(", sum(SOrder.TaxableTotal) as TaxableTotal");
    for (int n = 2; n <= 6; ++n)
        sums += QStringLiteral(", sum(SOrder.TaxableTotal%1) as TaxableTotal%1").arg(n);
    return sums;
}

// The payments for orders and tips (paidforid 0 or 1) of the orders: the join and the test after the period.
const QString OrderPayments = QStringLiteral(
    " join OrderPmnt on OrderPmnt.orderid = SOrder.orderid join PayOption on PayOption.payoptionid "
    "= OrderPmnt.payoptionid");
// It has to follow the period condition, whereas OrderPayments has to precede it; a query that
// uses this test needs that join, since it names OrderPmnt.
const QString ForOrdersAndTips = QStringLiteral(" and OrderPmnt.paidforid in (0, 1) ");

// The modifier sums of the orders' lines per Name (of Modifier, or of ModCat joined by Joins).
QString ModifierSales(const QString &Name, const QString &Joins, const TSalesLocation &Sl, const QString &P)
{
    // The inner joins leave out order lines without modifiers. The joins must run from the order
    // to its lines to their modifiers, because each one refers to the table before it, and Joins
    // may refer to Modifier.
    return QStringLiteral("select ") + Name +
           QStringLiteral(
               " as Name, sum(MenuMod.qty * MenuMod.price) as Total, sum(MenuMod.qty) as Qty from SOrder "
               "join MenuItem on MenuItem.orderid = SOrder.orderid join MenuMod on MenuMod.menuitemid = "
               "MenuItem.menuitemid join Modifier on Modifier.modifierid = MenuMod.modifierid") +
           Joins + Sl.Join + P + Sl.Test + QStringLiteral(" group by ") + Name +
           QStringLiteral(" order by 1");
}

// The sales of the lines of each hostess: the master of 16 and 23.
QString HostessSales(const TSalesLocation &Sl, const QString &P)
{
    // MenuItem and MenuModTotal come from the line joins shared with the sales reports, and Worker
    // is joined to MenuItem after them. Lines without a hostess drop out. Grouping by workerid
    // keeps hostesses of the same name apart, and the rate is a plain average over the lines, not
    // weighted by their value.
    const QString name = PersonName(QStringLiteral("Worker"));
    return QStringLiteral("select Worker.workerid, ") + name +
           QStringLiteral(
               " as Name, count(*) as Orders, sum(MenuItem.qty * MenuItem.price + "
               "coalesce(MenuModTotal.modtotal, 0)) as Total, sum(%1) as Qty, "
               "sum(coalesce(MenuItem.comamount, 0) * MenuItem.qty) as Commission, avg(MenuItem.comrate) "
               "as CommissionRate from SOrder")
               .arg(SalesSignedCountSql()) +
           SalesItemLinesSql() + QStringLiteral("join Worker on Worker.workerid = MenuItem.hostessid") +
           Sl.Join + P + Sl.Test + QStringLiteral(" group by ") + name +
           QStringLiteral(", Worker.workerid order by 2");
}

// The clients' orders (the master of 18 and 32, the detail of 54 with Extra after the period).
QString ClientSales(const TSalesLocation &Sl, const QString &P, const QString &Extra = QString())
{
    // Orders without a client are left out by the inner join, and clients who share a name keep
    // separate rows through clientid, which the detail of 32 also needs. Extra starts with "and",
    // so it must stay behind P.
    const QString name = PersonName(QStringLiteral("Client"));
    return QStringLiteral("select ") + name + QStringLiteral(" as Name, Client.clientid, ") + OrderSums +
           QStringLiteral(" from SOrder join Client on Client.clientid = SOrder.clientid") + Sl.Join + P +
           Extra + Sl.Test + QStringLiteral(" group by Client.clientid, ") + name +
           QStringLiteral(" order by 1");
}

// The average order total (41) or the number of clients (63) per unit of the Period list.
QString SalesPerUnit(int Unit, const QString &Figure, const QString &Field, const QString &Where)
{
    // Unit 0 also selects the day number and sorts by it rather than by the label; both
    // expressions must then be in the group by. For the other units the query states no order.
    const QString g = GroupingExpression(Unit, Field);
    if (Unit != 0)
        return QStringLiteral("select ") + g + QStringLiteral(" as \"DATE\", ") + Figure +
               QStringLiteral(" as Total from SOrder") + Where + QStringLiteral(" group by ") + g;
    const QString dn = DayNumberExpression(Field);
    return QStringLiteral("select ") + g + QStringLiteral(" as \"DATE\", ") + dn +
           QStringLiteral(" as Date1, ") + Figure + QStringLiteral(" as Total from SOrder") + Where +
           QStringLiteral(" group by ") + g + QStringLiteral(", ") + dn + QStringLiteral(" order by ") + dn;
}

// The profit margin per item (28, 70), item category (29), modifier (30) or modifier category (31), over the
// sale items' lines or over the modifiers that have a cost; rates are 0 where the cost or quantity is.
QString ProfitMargin(int Code, const TSalesLocation &Sl, const QString &P)
{
    // Codes 30 and 31 take quantity, price and cost from the modifiers, the others from the order
    // lines. A missing cost counts as 0. The rate is profit as a percentage of cost, not of sales:
    // sales of 150 against a cost of 100 give a profit of 50 and a rate of 50.
    const bool modifiers = Code == 30 || Code == 31;
    const QString t = modifiers ? QStringLiteral("MenuMod") : QStringLiteral("MenuItem");
    const QString sales = QStringLiteral("sum(cast(%1.qty * %1.price as double precision))").arg(t);
    const QString cost =
        QStringLiteral("sum(cast(%1.qty * coalesce(%1.cost, 0) as double precision))").arg(t);
    const QString qty = QStringLiteral("sum(%1.qty)").arg(t);
    QString name = QStringLiteral("Item.name"),
            joins = QStringLiteral(" join Item on Item.itemid = MenuItem.itemid"),
            test = QStringLiteral(" and Item.issaleitem = '1'");
    // The left join keeps the lines of items without a category, which the select names through
    // CategoryNameSql while the grouping stays on ItemCat.name.
    if (Code == 29) {
        name = QStringLiteral("ItemCat.name");
        joins += QStringLiteral(" left join ItemCat on ItemCat.itemcatid = Item.itemcatid");
    } else if (modifiers) {
        // The joins are replaced, not extended, so Item is no longer in the query and the sale
        // item test has to go with it. The test on the modifier's cost takes its place.
        name = Code == 30 ? QStringLiteral("Modifier.name") : QStringLiteral("ModCat.name");
        joins = QStringLiteral(" join MenuMod on MenuMod.menuitemid = MenuItem.menuitemid join Modifier on "
                               "Modifier.modifierid = MenuMod.modifierid");
        if (Code == 31) joins += QStringLiteral(" join ModCat on ModCat.modcatid = Modifier.modcatid");
        test = QStringLiteral(" and MenuMod.cost > 0");
    }
    QString columns = QStringLiteral("select ") + (Code == 29 ? CategoryNameSql() : name) +
                      QStringLiteral(" as ItemName, ") + sales + QStringLiteral(" as TotalSales, ") + cost +
                      QStringLiteral(" as TotalCost, ") + sales + QStringLiteral(" - ") + cost +
                      QStringLiteral(" as TotalProfit, iif(") + cost + QStringLiteral(" = 0, 0, (") + sales +
                      QStringLiteral(" - ") + cost + QStringLiteral(") * 100 / ") + cost +
                      QStringLiteral(") as ProfitRate");
    // Report 70 adds averages per piece: with 10 sold, sales of 150 and a cost of 100, the price
    // is 15 and the average cost 10. A quantity of 0 gives 0 for both.
    if (Code == 70)
        columns += QStringLiteral(", ") + qty + QStringLiteral(" as TotalQty, iif(") + qty +
                   QStringLiteral(" = 0, 0, ") + sales + QStringLiteral(" / ") + qty +
                   QStringLiteral(") as price, iif(") + qty + QStringLiteral(" = 0, 0, ") + cost +
                   QStringLiteral(" / ") + qty + QStringLiteral(") as avgcost");
    return columns + QStringLiteral(" from SOrder join MenuItem on MenuItem.orderid = SOrder.orderid") +
           joins + Sl.Join + P + test + Sl.Test + QStringLiteral(" group by ") + name +
           QStringLiteral(" order by 1");
}

// A list of ids or event numbers chosen on the page, as whole numbers for "in (...)"; empty for all.
QString NumberList(const QString &Text, const char *What)
{
    // Each part is read as an int and written out again, so nothing but whole numbers and commas
    // reaches the SQL: " 3, 07" becomes "3,7". Blank text gives an empty result, which callers
    // take as no filter. An empty part, as in "3,,4", a word or a number too large for an int
    // raises the error, which quotes the whole text.
    QStringList numbers;
    if (Text.trimmed().isEmpty()) return {};
    for (const QString &part : Text.split(QLatin1Char(','))) {
        bool ok = false;
        const int number = part.trimmed().toInt(&ok);
        if (!ok)
            throw AppError(QStringLiteral("The %1 \"%2\" is not whole numbers separated by commas.")
                               .arg(QLatin1String(What), Text));
        numbers << QString::number(number);
    }
    return numbers.join(QLatin1Char(','));
}

// 73: every item's stock before the period with its value at the item's price, beside its sales as a sale
// item in the period.
QString OnHandWithSales(const TSalesLocation &Sl, const QString &P, const TCatalogueOptions &Options,
                        int SalesLocId)
{
    // Both lists are checked before any SQL is put together, so a malformed one raises its error
    // first. The filters act on the outer Item table and thereby on the rows shown, while Sl
    // narrows the sales subquery.
    const QString categories = NumberList(Options.Categories, "category list");
    const QString items = NumberList(Options.Items, "item list");
    QString filter;
    if (!categories.isEmpty()) filter += QStringLiteral(" and Item.itemcatid in (%1)").arg(categories);
    if (!items.isEmpty()) filter += QStringLiteral(" and Item.itemid in (%1)").arg(items);
    // An item belongs to the location when it is listed for it, or when it is listed for no
    // location at all.
    if (SalesLocId != 0)
        filter += QStringLiteral(
                      " and (Item.itemid in (select itemid from ItemSalesLoc where saleslocid=%1) or not "
                      "exists (select 1 from ItemSalesLoc L where L.itemid = Item.itemid))")
                      .arg(SalesLocId);
    const QString stock = StockLocationTest(Options);
    // Stock (S) and sales (O) are summed in separate subqueries, so that joining them does not
    // multiply rows, and left joins keep items that have neither. With 10 in stock at a cost of
    // 20, a price of 5, and 4 sold for 20 at a cost of 8: average cost 2, stock value 50, total
    // profit 12, rate 150, and profit per piece 20 / 4 - 2 = 3. Stock is taken strictly before
    // :fdate.
    return QStringLiteral(
               "select Item.name as ItemName, Item.price, coalesce(S.invqty, 0) as invqty, "
               "coalesce(S.invcost, 0) as "
               "invcost, iif(coalesce(S.invqty, 0) = 0, 0, S.invcost / S.invqty) as avgcost, "
               "coalesce(S.invqty, 0) * "
               "Item.price as stockvalue, coalesce(O.TotalQty, 0) as TotalQty, coalesce(O.TotalSales, 0) as "
               "TotalSales, coalesce(O.TotalCost, 0) as TotalCost, coalesce(O.TotalSales, 0) - "
               "coalesce(O.TotalCost, "
               "0) as TotalProfit, iif(coalesce(O.TotalCost, 0) = 0, 0, (O.TotalSales - O.TotalCost) * 100 / "
               "O.TotalCost) as ProfitRate, iif(coalesce(O.TotalQty, 0) = 0, 0, O.TotalSales / O.TotalQty) - "
               "iif(coalesce(S.invqty, 0) = 0, 0, S.invcost / S.invqty) as profit from Item left join "
               "(select "
               "InvChange.itemid, sum(InvChange.qty) as invqty, sum(InvChange.cost * InvChange.qty) as "
               "invcost from "
               "InvChange where InvChange.sdate < :fdate") +
           stock +
           QStringLiteral(
               " group by InvChange.itemid) S on S.itemid = Item.itemid left join (select MenuItem.itemid, "
               "sum(MenuItem.qty) as TotalQty, sum(cast(MenuItem.qty * MenuItem.price as double "
               "precision)) as TotalSales, sum(cast(MenuItem.qty * coalesce(MenuItem.cost, 0) as double "
               "precision)) as TotalCost from SOrder join MenuItem on MenuItem.orderid = SOrder.orderid "
               "join Item I on I.itemid = MenuItem.itemid") +
           Sl.Join + P + QStringLiteral(" and I.issaleitem = '1'") + Sl.Test +
           QStringLiteral(" group by MenuItem.itemid) O on O.itemid = Item.itemid where 1 = 1") + filter +
           QStringLiteral(" order by Item.name");
}

} // namespace

TCatalogueQueries CatalogueQueries(int Code, TReportPeriod &Period, const TCatalogueOptions &Options)
{
    // The field has to be set before the condition is built, because the condition's text names
    // it. Both assignments change the caller's Period and stay in force after the return.
    Period.PeriodField = PeriodFieldOf(Code);
    Period.ReportCode = Code;
    const QString p = Period.BuildPeriodCondition();
    const TSalesLocation sl = SalesLocationFilter(Options.SalesLocId);
    // The location's join must come before the period condition and its test after it. What
    // follows p here starts with "and" or "group by", so p has to open the where clause itself.
    // Queries that do not read SOrder use p alone, as the join starts from that table.
    const QString where = sl.Join + p + sl.Test;
    const QString parts = SalesPartsSql(), value = SalesLineValueSql(), ratio = SalesTotalRatioSql();
    // For these codes the report code is itself the unit passed to GroupingExpression. Code 0 also
    // selects a day number and sorts by it; the others state no order.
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
    // Rows are grouped by the worker's name alone, so two workers with the same name share a row.
    case 9: {
        const QString name = PersonName(QStringLiteral("Worker"));
        return {SalesPerName(name, QStringLiteral(" join Worker on Worker.workerid = SOrder.workerid"), where,
                             name, QStringLiteral(" order by 1")),
                {}};
    }
    case 18:
        return {ClientSales(sl, p), {}};
    // The left joins here and in 64 keep orders without a type or tag, which appear on a row with
    // a null name. Report 35 uses an inner join instead and leaves out orders without a client
    // type.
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
    // Any nonzero id makes SalesLocationFilter return its join, and -1 serves just for that.
    // Passing p instead of where leaves the page's chosen location out, so the report compares the
    // locations with each other.
    case 68:
        return {SalesPerName(QStringLiteral("SalesLoc.name"), SalesLocationFilter(-1).Join, p,
                             QStringLiteral("SalesLoc.name"), QString()),
                {}};
    // ItemsCount must stay the third column, since MenuItemsOrder refers to it by position. The
    // arguments are filled in by one arg call, so a percent sign inside an inserted fragment is
    // not taken for a placeholder.
    case 8:
        return {
            QStringLiteral("select Item.code as Code, Item.name as ItemName, sum(%1 / %2) as ItemsCount, "
                           "sum(%3 / %2) as ItemsTotal, sum(%3 * %4 / %2) as Total, count(*) as Orders from "
                           "SOrder")
                    .arg(SalesSignedCountSql(), parts, value, ratio) +
                SalesItemLinesSql() + where + QStringLiteral(" group by Item.code, Item.name") +
                MenuItemsOrder(Options),
            {}};
    // Each row's share is its figure divided by the parts expression: where that is 2, a row adds
    // 0.5 to Orders. Writing 1e0 makes the division a floating one; a whole 1 divided by 2 could
    // come out as 0. Item, which the category join refers to, is brought in by the shared line
    // joins.
    case 14:
        return {QStringLiteral("select %5 as Name, sum(%1 / %2) as ItemsCount, sum(%3 / %2) as "
                               "ItemsTotal, sum(1e0 / %2) as Orders, sum(%3 * %4 / %2) as Total from SOrder")
                        .arg(SalesSignedCountSql(), parts, value, ratio, CategoryNameSql()) +
                    SalesItemLinesSql() +
                    QStringLiteral("left join ItemCat on ItemCat.itemcatid = Item.itemcatid") + where +
                    QStringLiteral(" group by ItemCat.name, ItemCat.itemcatid"),
                {}};
    case 13:
        return {JournalSql(p), {}};
    // The percentage is part of the grouping, so one discount name given at two percentages
    // appears on two rows.
    case 17:
        return {
            QStringLiteral(
                "select OrderDisc.disc_name, OrderDisc.disc_perc, sum(SOrder.discount) as disc_total, ") +
                OrderSums +
                QStringLiteral(" from SOrder join OrderDisc on OrderDisc.orderdiscid = SOrder.orderdiscid") +
                where + QStringLiteral(" group by OrderDisc.disc_name, OrderDisc.disc_perc order by 1"),
            {}};
    case 28:
    case 29:
    case 30:
    case 31:
    case 70:
        return {ProfitMargin(Code, sl, p), {}};
    // Orders of type 1 count positive and those of type 2 negative, so a return with a tax of 8
    // shows as -8 and the two rows add up to the net tax. The final test on the type keeps other
    // orders from being subtracted as well.
    case 72: {
        QString sums;
        for (int n = 1; n <= 6; ++n)
            sums += QStringLiteral(", sum(iif(VOrder.ordertype = 1, 1, -1) * VOrder.Tax%1) as Tax%1").arg(n);
        return {
            QStringLiteral("select VOrder.ordertype, iif(VOrder.ordertype = 1, 'Receiving Vouchers', 'Return "
                           "Vouchers') as name") +
                sums + QStringLiteral(" from VOrder") + p +
                QStringLiteral(" and VOrder.ordertype in (1, 2) group by VOrder.ordertype order by 1"),
            {}};
    }
    case 73:
        return {OnHandWithSales(sl, p, Options, Options.SalesLocId), {}};
    case 71:
    case 25:
    case 26:
    case 27:
        return {InventoryOnHand(
                    Code, p + QStringLiteral(" and Item.isstockitem = '1'") + StockLocationTest(Options),
                    Options),
                {}};
    // The quantities are split by change type. Changes of +10 (type 3), -4 (type 1) and -1 (type
    // 0) give purch_qty 10, sold_qty 4, adj_qty 1 and oh_qty 5; calc_qty is 5 + 1 = 6, the stock
    // as it would be without the changes of types 0 and 7. The subquery for ini_qty adds up what
    // was booked before :fmdate.
    case 61: {
        const QString stock = StockLocationTest(Options);
        return {
            QStringLiteral("select Item.name as ItemName, ") + ChangesOf("3, 6, 10, 13", 1) +
                QStringLiteral(" as purch_qty, ") + ChangesOf("1, 2, 4, 5, 8, 9, 11, 12", -1) +
                QStringLiteral(" as sold_qty, ") + ChangesOf("14, 15", 1) +
                QStringLiteral(" as entry_qty, ") + ChangesOf("0, 7", -1) +
                QStringLiteral(" as adj_qty, sum(InvChange.qty) as oh_qty, ") +
                QStringLiteral("sum(InvChange.qty) + ") + ChangesOf("0, 7", -1) +
                QStringLiteral(" as calc_qty, coalesce((select sum(B.qty) from InvChange B where B.itemid = "
                               "Item.itemid and B.sdate < :fmdate") +
                QString(stock).replace(QStringLiteral("InvChange."), QStringLiteral("B.")) +
                QStringLiteral(
                    "), 0) as ini_qty from InvChange join Item on Item.itemid = InvChange.itemid") +
                p + stock + QStringLiteral(" group by Item.itemid, Item.name order by Item.name"),
            {}};
    }
    // This query has no SOrder, so it builds its own location filter from the worker log instead
    // of using sl. A WorkerId of 0 and an empty event list each mean no restriction.
    case 74: {
        const QString events = NumberList(Options.Events, "event list");
        const TSalesLocation log = SalesLocationFilter(Options.SalesLocId, "WORKERLOG");
        return {QStringLiteral("select ") + PersonName(QStringLiteral("Worker")) +
                    QStringLiteral(" as Name, WorkerLog.sdate, WorkerLog.msg from WorkerLog join Worker on "
                                   "Worker.workerid = WorkerLog.workerid") +
                    log.Join + p + log.Test +
                    (Options.WorkerId ? QStringLiteral(" and WorkerLog.workerid=%1 ").arg(Options.WorkerId)
                                      : QString()) +
                    (events.isEmpty() ? QString()
                                      : QStringLiteral(" and WorkerLog.eventtype in (%1) ").arg(events)) +
                    QStringLiteral(" order by WorkerLog.sdate"),
                {}};
    }
    case 40:
        return {QStringLiteral("select code, name, price from Item order by name"), {}};
    case 16:
        return {HostessSales(sl, p), {}};
    // The master supplies workerid for the detail's :workerid. The detail repeats the same where
    // text, so its lines cover the same period and location as the hostess's totals.
    case 23:
        return {HostessSales(sl, p),
                QStringLiteral(
                    "select Item.name as ItemName, count(*) as Orders, sum(MenuItem.qty * MenuItem.price + "
                    "coalesce(MenuModTotal.modtotal, 0)) as Total, sum(%1) as Qty, "
                    "sum(coalesce(MenuItem.comamount, 0) * MenuItem.qty) as Commission, "
                    "avg(MenuItem.comrate) as CommissionRate from SOrder")
                        .arg(SalesSignedCountSql()) +
                    SalesItemLinesSql() + where +
                    QStringLiteral(
                        " and MenuItem.hostessid = :workerid group by Item.name, MenuItem.hostessid order by "
                        "Item.name")};
    // The detail has a row for each order end and item of the client, sorted by day number and
    // then item. The arg call belongs to its own literal alone, so the other fragments are not
    // searched for placeholders.
    case 32: {
        const QString dn = DayNumberExpression(Period.PeriodField);
        return {ClientSales(sl, p),
                QStringLiteral("select SOrder.edate as \"DATE\", ") + dn +
                    QStringLiteral(" as Date1, Item.name as ItemName, count(*) as Orders, sum(MenuItem.qty * "
                                   "MenuItem.price) as Subtotal, sum(%1) as Qty from SOrder")
                        .arg(SalesSignedCountSql()) +
                    SalesItemLinesSql() + where +
                    QStringLiteral(" and SOrder.clientid=:clientid group by SOrder.edate, ") + dn +
                    QStringLiteral(", Item.name order by ") + dn + QStringLiteral(", Item.name")};
    }
    // The master lists every client type regardless of the period, so a type without orders still
    // appears, with an empty detail.
    case 54:
        return {QStringLiteral("select name as Name, clienttypeid from ClientType order by name"),
                ClientSales(sl, p, QStringLiteral(" and Client.clienttypeid=:clienttypeid "))};
    // The three codes differ only in the order type of the detail: 58 takes type 1, 59 type 2 and
    // 60 type 0. In the vendor's name each part that is set brings a blank after it, and trim
    // removes the last one. The detail's "order by 2" means the day number.
    case 58:
    case 59:
    case 60:
        return {QStringLiteral(
                    "select vendorid, trim(iif(coalesce(company, '') = '', '', company || ' ') || "
                    "iif(coalesce(fname, '') = '', '', fname || ' ') || iif(coalesce(lname, '') = '', '', "
                    "lname || ' ')) as Name from Vendor order by 2"),
                QStringLiteral("select VOrder.sdate as \"DATE\", ") +
                    DayNumberExpression(Period.PeriodField) +
                    QStringLiteral(" as Date1, VOrder.code as Code, VOrder.total as Total from VOrder") + p +
                    QStringLiteral(" and VOrder.vendorid = :vendorid and VOrder.ordertype = %1 order by 2")
                        .arg(Code == 58   ? 1
                             : Code == 59 ? 2
                                          : 0)};
    // PeriodFieldOf gives this code the orders' end, so the condition is rewritten here to the
    // start of the shift; without that it would name a table the query lacks. Shifts still open
    // have no end and are left out of the count too. Dividing by 60e0 keeps fractions: 90 minutes
    // make 1.5 hours.
    case 20: {
        const QString name = PersonName(QStringLiteral("Worker"));
        return {QStringLiteral("select ") + name +
                    QStringLiteral(
                        " as Name, Worker.login, count(*) as Shifts, sum(datediff(minute, WShift.sdate, "
                        "WShift.edate)) / 60e0 as totalhours, avg(datediff(minute, WShift.sdate, "
                        "WShift.edate)) / 60e0 as avghours from WShift join Worker on Worker.workerid = "
                        "WShift.workerid") +
                    QString(p).replace(QStringLiteral("SOrder.edate"), QStringLiteral("WShift.sdate")) +
                    QStringLiteral(" and WShift.edate is not null group by Worker.workerid, Worker.login, ") +
                    name + QStringLiteral(" order by 1"),
                {}};
    }
    case 41:
        return {
            SalesPerUnit(Options.PeriodUnit, QStringLiteral("avg(SOrder.Total)"), Period.PeriodField, where),
            {}};
    // A client with several orders in one unit counts once, and orders without a client are not
    // counted, since count(distinct) skips nulls.
    case 63:
        return {SalesPerUnit(Options.PeriodUnit, QStringLiteral("count(distinct SOrder.clientid)"),
                             Period.PeriodField, where),
                {}};
    // The period selects orders by their end, but the date shown and the sorting use their start.
    case 52:
        return {QStringLiteral(
                    "select SOrder.orderid as OrderId, SOrder.orderno as OrderNo, SOrder.sdate as \"DATE\", "
                    "SOrder.total as Total, ") +
                    PersonName(QStringLiteral("Client")) +
                    QStringLiteral(" as Name from SOrder join Client on Client.clientid = SOrder.clientid") +
                    where + QStringLiteral(" order by SOrder.sdate"),
                {}};
    case 50:
        return {QStringLiteral(
                    "select SOrder.sdate as \"DATE\", coalesce(ClientType.name, '') as Name, Item.name as "
                    "ItemName, MenuItem.qty as Qty, MenuItem.price + coalesce(MenuModTotal.modtotal, 0) as "
                    "Subtotal, MenuItem.qty * (MenuItem.price + coalesce(MenuModTotal.modtotal, 0)) as "
                    "Total, MenuItem.comrate as Commission from SOrder") +
                    SalesItemLinesSql() +
                    QStringLiteral("left join ClientType on ClientType.clienttypeid = SOrder.clienttypeid") +
                    where + QStringLiteral(" order by SOrder.sdate"),
                {}};
    // The join brings a row per payment, so Orders counts payments: an order paid in two parts by
    // the same method adds 2. "order by 5" is TotalNet, largest first.
    case 10:
        return {
            QStringLiteral("select PayOption.name as PayMethod, count(*) as Orders, sum(OrderPmnt.paid) as "
                           "TotalPaid, sum(OrderPmnt.change) as TotalChange, sum(OrderPmnt.net) as TotalNet "
                           "from SOrder") +
                OrderPayments + sl.Join + p + ForOrdersAndTips + sl.Test +
                QStringLiteral(" group by PayOption.name order by 5 desc"),
            {}};
    // One row per payment, so an order with several matching payments is listed several times. The
    // column called Orders holds the order's id here, not a count.
    case 55:
        return {QStringLiteral(
                    "select SOrder.orderid as Orders, SOrder.orderno as OrderNo, OrderPmnt.paid as "
                    "TotalPaid, OrderPmnt.change as TotalChange, OrderPmnt.net as TotalNet from SOrder") +
                    OrderPayments + sl.Join + p + ForOrdersAndTips +
                    QStringLiteral(" and PayOption.mediatype = 1 ") + sl.Test +
                    QStringLiteral(" order by SOrder.orderno"),
                {}};
    // With no group by there is one row even when no order matches; its sums are then null.
    case 11:
        return {QStringLiteral("select ") + OrderTaxSums() + QStringLiteral(" from SOrder") + where, {}};
    case 53: {
        const QString g = GroupingExpression(0, Period.PeriodField),
                      dn = DayNumberExpression(Period.PeriodField);
        return {QStringLiteral("select ") + g + QStringLiteral(" as \"DATE\", ") + dn +
                    QStringLiteral(" as Date1, ") + OrderTaxSums() + QStringLiteral(" from SOrder") + where +
                    QStringLiteral(" group by ") + g + QStringLiteral(", ") + dn +
                    QStringLiteral(" order by ") + dn,
                {}};
    }
    case 43:
        return {QStringLiteral(
                    "select Room.code as Code, sum(RoomCharge.subtotal) as Subtotal, sum(RoomCharge.total) "
                    "as Total from RoomCharge join Room on Room.roomid = RoomCharge.roomid") +
                    p + QStringLiteral(" group by Room.code order by Room.code"),
                {}};
    case 44:
        return {QStringLiteral("select RoomType.name as Name, sum(RoomCharge.subtotal) as Subtotal, "
                               "sum(RoomCharge.total) as Total from RoomCharge join Room on Room.roomid = "
                               "RoomCharge.roomid join RoomType on RoomType.roomtypeid = Room.roomtypeid") +
                    p + QStringLiteral(" group by RoomType.name order by 1"),
                {}};
    // The comma goes in front of every sum but the first, which directly follows "select". As in
    // 11, the result is a single row.
    case 75: {
        QString sums;
        for (int n = 1; n <= 6; ++n)
            sums += QStringLiteral("%1sum(RoomCharge.Tax%2) as Tax%2")
                        .arg(n == 1 ? QString() : QStringLiteral(", "))
                        .arg(n);
        return {QStringLiteral("select ") + sums + QStringLiteral(" from RoomCharge") + p, {}};
    }
    // The period plays no part, because the query reads the balance held on the client. The trim
    // removes the blank that precedes the company when no first or last name is set.
    case 51:
        return {QStringLiteral(
                    "select clientid, trim(coalesce(fname, '') || iif(coalesce(fname, '') = '', '', ' ') || "
                    "coalesce(lname, '') || iif(coalesce(company, '') = '', '', ' ' || company)) as Name, "
                    "phone, mobile, accountbalance as Total from Client order by 2"),
                {}};
    case 56:
        return {QStringLiteral(
                    "select code, cdate as \"DATE\", sdate, balance as Total from GiftCard where balance > "
                    "0 order by code"),
                {}};
    case 33:
        return {ModifierSales(QStringLiteral("Modifier.name"), QString(), sl, p), {}};
    case 36:
        return {ModifierSales(QStringLiteral("ModCat.name"),
                              QStringLiteral(" join ModCat on ModCat.modcatid = Modifier.modcatid"), sl, p),
                {}};
    case 38: {
        const QString name = PersonName(QStringLiteral("Worker"));
        return {
            QStringLiteral("select ") + name +
                QStringLiteral(" as Name, avg(datediff(minute, SOrder.sdate, SOrder.edate)) as servtime from "
                               "SOrder join Worker on Worker.workerid = SOrder.workerid") +
                where + QStringLiteral(" group by ") + name + QStringLiteral(" order by 2 desc"),
            {}};
    }
    // Of two rows with the same order item and type 16, with ids 10 and 12, the first finds no
    // earlier one and gives 0, the second gives 1. Sorting by id after the date keeps moves of the
    // same moment in the order they were numbered. The left join keeps moves without a stock
    // location.
    case 57:
        // A transfer move whose slip line was booked with its type before is the reversal of a deleted slip
        // (the line's key is the move's order-item id).
        return {QStringLiteral(
                    "select InvChange.sdate, Item.name as ItemName, InvChange.changetypeid, iif(InvChange."
                    "changetypeid in (16, 17) and InvChange.orderitemid > 0 and exists (select 1 from InvChange "
                    "b where b.orderitemid = InvChange.orderitemid and b.changetypeid = InvChange.changetypeid "
                    "and b.invchangeid < InvChange.invchangeid), 1, 0) as reversal, StockLoc.name as "
                    "StockLocName, InvChange.qty as Qty, InvChange.cost as avgcost, abs(InvChange.qty * "
                    "InvChange.cost) as invcost from InvChange join Item on Item.itemid = InvChange.itemid left "
                    "join StockLoc on StockLoc.stocklocid = InvChange.stocklocid") +
                    p + StockLocationTest(Options) +
                    QStringLiteral(" order by InvChange.sdate, InvChange.invchangeid"),
                {}};
    // Changes of -3 at a cost of 2 and -1 at a cost of 4 give a quantity of 4, a cost of 10 and an
    // average of 2.5. The average divides by the net quantity, so that is tested for zero
    // separately: +2 and -2 cancel out although their absolute sum is 4. The types are those
    // report 61 shows as sold_qty.
    case 42:
        return {
            QStringLiteral(
                "select Item.name as ItemName, abs(sum(InvChange.qty)) as invqty, sum(InvChange.cost * "
                "abs(InvChange.qty)) as invcost, iif(sum(abs(InvChange.qty)) = 0 or sum(InvChange.qty) "
                "= 0, 0, sum(InvChange.cost * abs(InvChange.qty)) / abs(sum(InvChange.qty))) as avgcost "
                "from InvChange join Item on Item.itemid = InvChange.itemid") +
                p +
                QStringLiteral(" and InvChange.changetypeid in (1, 2, 4, 5, 8, 9, 11, 12) group by Item.name "
                               "order by Item.name"),
            {}};
    // Neither period nor location applies: the sum runs over all changes with the same item name
    // and expiry date, and a row stays while the net quantity is above zero.
    case 46:
        return {
            QStringLiteral("select Item.name as ItemName, sum(InvChange.qty) as invqty, InvChange.expdate as "
                           "\"DATE\" from InvChange join Item on Item.itemid = InvChange.itemid where "
                           "InvChange.expdate is not null group by Item.name, InvChange.expdate having "
                           "sum(InvChange.qty) > 0 order by InvChange.expdate"),
            {}};
    // Name is placed between quotes in the SQL, so it must not contain a quote itself. Each part
    // is a sum without grouping and gives one row even if no client matches, so the report has
    // three rows; the iif covers the count of 0. Clients whose balance is null fall into none of
    // them.
    case 45: {
        const auto balance = [](const char *Name, const char *Test) {
            return QStringLiteral(
                       "select '%1' as Name, coalesce(sum(accountbalance), 0) as Total, count(*) as Qty, "
                       "iif(count(*) = 0, 0, coalesce(sum(accountbalance), 0) / count(*)) as AvgTotal "
                       "from Client where accountbalance %2")
                .arg(QLatin1String(Name), QLatin1String(Test));
        };
        return {balance("Positive Balance", "> 0") + QStringLiteral(" union all ") +
                    balance("Negative Balance", "< 0") + QStringLiteral(" union all ") +
                    balance("Zero Balance", "= 0"),
                {}};
    }
    // A code without a branch, such as 12, ends here as an error instead of an empty query. Period
    // has already been changed by then.
    default:
        throw AppError(QStringLiteral("The queries of report %1 are not built.").arg(Code));
    }
}

// Call it after the query has its SQL text, because it works on the parameters the query then has.
void SetCatalogueParams(Dataset &Query, TReportPeriod &Period)
{
    Period.SetPeriodParams(Query);
    // Most reports have no such parameter and pass through unchanged. The name is compared without
    // regard to case, and the loop does not stop at a match, so repeated occurrences are filled as
    // well.
    for (const Param &param : Query.Params())
        if (param.Name().compare(QLatin1String("nocategory"), Qt::CaseInsensitive) == 0)
            param.SetValue(NoCategoryText());
}
