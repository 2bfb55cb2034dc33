#include "reports/catalogue/CatalogueQueries.h"
#include "data/Dataset.h"
#include "data/Prefs.h"
#include "data/SettingsGlobals.h"
#include "foundation/system/AppFolder.h"
#include "foundation/system/Errors.h"
#include "logic/MoneyText.h"
#include "reports/catalogue/DMReports.h"
#include "reports/engine/Layout.h"
#include "reports/engine/LayoutExport.h"
#include "reports/engine/LayoutHelpers.h"
#include "reports/engine/LayoutRender.h"
#include "reports/engine/ReportPeriod.h"
#include "tests/hotel/HotelFixture.h"
#include "tests/reports/SalesSetUp.h"
#include "tests/reports/Workbook.h"
#include "tests/support/TestSupport.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

const int BuiltCodes[] = {0,  1,  2,  3,  4,  5,  6,  67, 7,  9,  18, 34, 64, 35, 68, 8,  14, 13, 17, 25, 26,
                          27, 61, 74, 40, 45, 10, 55, 11, 53, 43, 44, 75, 51, 56, 33, 36, 38, 57, 42, 46, 16,
                          23, 32, 54, 58, 59, 60, 20, 41, 63, 52, 50, 28, 29, 30, 31, 70, 71, 72, 73};

// Orders of two days in two sales locations: at the bar (workstation 1) on 5 March 2024 Burger 2 x 30.00 and
// Cola 1 x 35.00 (subtotal 95.00, total 104.50) by Ann at table T1 for a client; in the restaurant
// (workstation 2) on 6 March Burger 1 x 40.00 divided in two parts, and in May a Cola; one open order without
// an end date.
class CatalogueQueriesTest : public HotelFixture
{
public:
    void SetUp() override
    {
        HotelFixture::SetUp();
        if (HasFatalFailure()) return;
        m_savedAppFolder = AppFolder;
        AppFolder = ProgramDir() + QLatin1Char('/');
        Prefs = std::make_unique<TPrefs>();
        SetCurrencyPrecision(MoneyFormat);
        for (const char *table : {"MenuMod", "MenuItem", "SOrder", "Item", "ItemCat", "RTable", "WorkStation",
                                  "SalesLoc", "OrderType", "OrderTag", "ClientType"})
            Exec(QStringLiteral("delete from %1").arg(QLatin1String(table)));
        WriteSalesSetUp(dm->co);
        Exec(QStringLiteral("insert into RTable (tableid, code) values (1, 'T1')"));
        const int worker = Value(QStringLiteral("select min(workerid) from Worker")).toInt();
        client = Client(QStringLiteral("Ann"));
        const int first = Order(1, At(5, 20), "95", "104.50", 1);
        Exec(QStringLiteral("update SOrder set tableid = 1, workerid = ?, clientid = ? where orderid = ?"),
             {worker, client, first});
        Line(first, 1, 2, 30);
        Line(first, 2, 1, 35);
        Line(Order(2, At(6, 20), "40", "40", 2), 1, 1, 40);
        Line(Order(2, QDateTime(QDate(2024, 5, 10), QTime(12, 0)), "35", "35", 1), 2, 1, 35);
        Line(Order(1, QDateTime(), "35", "35", 1), 2, 1, 35);
    }
    void TearDown() override
    {
        Prefs.reset();
        AppFolder = m_savedAppFolder;
        HotelFixture::TearDown();
    }

    int Order(int Workstation, const QDateTime &End, const char *Subtotal, const char *Total, int Parts)
    {
        return Value(QStringLiteral(
                         "insert into SOrder (orderno, status, sdate, edate, subtotal, total, "
                         "partscount, workstationid) values (1, 1, ?, ?, ?, ?, ?, ?) returning orderid"),
                     {At(5, 8), End, QVariant::fromValue(M(Subtotal)), QVariant::fromValue(M(Total)), Parts,
                      Workstation})
            .toInt();
    }
    void Line(int OrderId, int ItemId, int Qty, int Price)
    {
        Exec(QStringLiteral(
                 "insert into MenuItem (orderid, itemid, qty, price, status) values (?, ?, ?, ?, 1)"),
             {OrderId, ItemId, Qty, Price});
    }
    // Burger as a stock item bought 10 on the 2nd, sold 4 on the 5th and adjusted by -1 on the 6th, at 2.00.
    void StockChanges()
    {
        Exec(QStringLiteral(
            "update Item set isstockitem = '1', issaleitem = '1', ropoint = 0 where itemid = 1"));
        for (const auto &[type, qty, day] :
             {std::tuple{3, 10, 2}, std::tuple{1, -4, 5}, std::tuple{0, -1, 6}})
            Exec(QStringLiteral(
                     "insert into InvChange (itemid, sdate, qty, cost, changetypeid, stocklocid, expdate) "
                     "values (1, ?, ?, 2, ?, 1, ?)"),
                 {At(day), qty, type, At(28)});
    }

    int client = 0;

    static Money M(const char *Text) { return Money::fromText(QString::fromLatin1(Text)); }

    // The master query of Code over the period, opened with its parameters.
    std::unique_ptr<Dataset> Master(int Code, TReportPeriod &Period, const TCatalogueOptions &Options = {})
    {
        auto data = std::make_unique<Dataset>(dm->co);
        data->SetSQL(CatalogueQueries(Code, Period, Options).Master);
        SetCatalogueParams(*data, Period);
        data->Open();
        return data;
    }
    // The master rows as "first column: the other columns" texts.
    static QStringList Rows(Dataset &Data, const QList<int> &Columns)
    {
        QStringList rows;
        for (Data.First(); !Data.Eof(); Data.Next()) {
            QStringList cells;
            for (int c : Columns)
                cells << Data.Fields(c).AsString();
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }
    static TReportPeriod March()
    {
        TReportPeriod period;
        period.Kind = TReportPeriod::TKind::Between;
        period.FromDate = QDate(2024, 3, 1);
        period.ToDate = QDate(2024, 3, 31);
        return period;
    }

private:
    QString m_savedAppFolder;
};

} // namespace

// The day number and the year-month group, as the database computes them.
TEST_P(CatalogueQueriesTest, DayNumberAndYearMonth)
{
    EXPECT_EQ(Value(QStringLiteral("select ") +
                    DayNumberExpression(QStringLiteral("cast('2024-01-01 10:00' as timestamp)")) +
                    QStringLiteral(" from rdb$database"))
                  .toInt(),
              45292);
    TReportPeriod all;
    auto months = Master(67, all);
    EXPECT_EQ(Rows(*months, {0, 1}), QStringList({"2024-03|2", "2024-05|1"}));
    EXPECT_THROW(GroupingExpression(7, QStringLiteral("SOrder.edate")), AppError);
}

// All Dates leaves out only the order without an end date; a sales location keeps its workstations' orders,
// and all sales locations join no workstation.
TEST_P(CatalogueQueriesTest, PeriodAndSalesLocation)
{
    TReportPeriod all;
    EXPECT_EQ(Rows(*Master(0, all), {0, 2, 4}),
              QStringList({"2024-03-05|1|95", "2024-03-06|1|40", "2024-05-10|1|35"}));
    TReportPeriod march = March();
    EXPECT_FALSE(CatalogueQueries(0, march, {}).Master.contains(QStringLiteral("WORKSTATION")));
    TCatalogueOptions bar;
    bar.SalesLocId = 1;
    EXPECT_EQ(Rows(*Master(0, march, bar), {0, 2}), QStringList({"2024-03-05|1"}));
    EXPECT_EQ(Rows(*Master(68, march), {0, 1}), QStringList({"Bar|1", "Restaurant|1"}));
}

// The menu items by each order choice; a choice that is none of them runs nothing.
TEST_P(CatalogueQueriesTest, MenuItemsOrder)
{
    TReportPeriod march = March();
    TCatalogueOptions options;
    options.OrderBy = QStringLiteral("Items");
    options.Descending = true;
    // Burger: 2 + 1/2 items, 60.00 + 20.00, 66.00 + 20.00; Cola: 1, 35.00, 38.50.
    EXPECT_EQ(Rows(*Master(8, march, options), {0, 2, 3, 4, 5}),
              QStringList({"B1|2.5|80|86|2", "C1|1|35|38.5|1"}));
    options.Descending = false;
    EXPECT_EQ(Rows(*Master(8, march, options), {0}), QStringList({"C1", "B1"}));
    options.OrderBy = QStringLiteral("1; drop table Item");
    EXPECT_THROW(CatalogueQueries(8, march, options), AppError);
    EXPECT_THROW(CatalogueQueries(99, march, {}), AppError);
}

// A refund at another price than its sale keeps the difference, an equal one nets to nothing; an order
// without parts, or with 0, counts as one part.
TEST_P(CatalogueQueriesTest, RefundsAndOrdersWithoutParts)
{
    Exec(QStringLiteral(
        "insert into Item (itemid, code, name, price, itemcatid) values (3, 'T1', 'Tea', 10, 2)"));
    Exec(QStringLiteral(
        "insert into Item (itemid, code, name, price, itemcatid) values (4, 'J1', 'Juice', 6, 2)"));
    for (const QVariant &parts : {QVariant(0), QVariant()}) {
        const int order = Order(2, At(6, 21), "8", "8", 1);
        Exec(QStringLiteral("update SOrder set partscount = ? where orderid = ?"), {parts, order});
        Line(order, 3, 1, 10);
        Line(order, 3, 1, -8);
        Line(order, 4, 1, 6);
        Line(order, 4, 1, -6);
    }
    TReportPeriod march = March();
    TCatalogueOptions options;
    options.OrderBy = QStringLiteral("Code");
    // Tea: two sales and two refunds, 2 x (10.00 - 8.00); Juice nets to nothing.
    EXPECT_EQ(Rows(*Master(8, march, options), {0, 2, 3}),
              QStringList({"B1|2.5|80", "C1|1|35", "J1|0|0", "T1|0|4"}));
}

// A sales location filters the detail rows as it filters their master rows: the client's items at the bar
// leave out what the client had in the restaurant.
TEST_P(CatalogueQueriesTest, SalesLocationFiltersTheDetails)
{
    Exec(QStringLiteral("update SOrder set clientid = ? where workstationid = 2"), {client});
    TReportPeriod march = March();
    TCatalogueOptions bar;
    bar.SalesLocId = 1;
    auto master = Master(32, march, bar);
    ASSERT_FALSE(master->Eof());
    Dataset detail(dm->co);
    detail.SetSQL(CatalogueQueries(32, march, bar).Detail);
    march.SetPeriodParams(detail);
    detail.SetMasterSource(master.get());
    detail.Open();
    EXPECT_EQ(Rows(detail, {2}), QStringList({"Burger", "Cola"}));
}

// Every built code's query opens, gives every field its layout reads, and the layout renders from it.
TEST_P(CatalogueQueriesTest, LayoutsReadTheQueriesColumns)
{
    static const QRegularExpression names(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*"));
    for (int code : BuiltCodes) {
        TReportPeriod march = March();
        auto master = Master(code, march);
        const QString detailSql = CatalogueQueries(code, march, {}).Detail;
        Dataset detail(dm->co);
        if (!detailSql.isEmpty()) {
            detail.SetSQL(detailSql);
            march.SetPeriodParams(detail);
            detail.SetMasterSource(master.get());
            detail.Open();
        }
        TLayout layout = PrepareCatalogueLayout(code, {QStringLiteral("Report"), QStringLiteral("All"),
                                                       QStringLiteral("All"), QStringLiteral("Day")});
        for (const TLayoutBand &band : layout.Bands) {
            if (band.Kind != TBandKind::Master && band.Kind != TBandKind::Detail) continue;
            Dataset &rows = band.Kind == TBandKind::Master ? *master : detail;
            for (const TLayoutObject &object : band.Objects) {
                QStringList read{object.Field, object.Value, object.Category};
                static const QRegularExpression expression(QStringLiteral("\\[([^\\]]*)\\]"));
                for (const QRegularExpressionMatch &m : expression.globalMatch(object.Text))
                    for (const QRegularExpressionMatch &n : names.globalMatch(m.captured(1)))
                        read << n.captured(0);
                for (const QString &name : read) {
                    // Variables the reports module works out from a row: the payments, a change type's name.
                    if (name.isEmpty() || name == QLatin1String("Pmnt") || name == QLatin1String("ChangeTypeName"))
                        continue;
                    EXPECT_GE(rows.FieldIndex(name), 0) << "code " << code << " reads " << name.toStdString();
                }
            }
        }
        TLayoutRenderer renderer(layout);
        renderer.SetDataset(QStringLiteral("frDBDataSet"), master.get());
        if (!detailSql.isEmpty()) renderer.SetDataset(QStringLiteral("Details"), &detail);
        EXPECT_NO_THROW(renderer.Render()) << "code " << code;
    }
}

// Types and tags: an unused one has no row, orders without one form one row with an empty name.
TEST_P(CatalogueQueriesTest, OrderTypesAndTags)
{
    Exec(QStringLiteral(
        "insert into OrderType (ordertypeid, name, calctax5, calctax6) values (1, 'Take away', '0', '0')"));
    Exec(QStringLiteral(
        "insert into OrderType (ordertypeid, name, calctax5, calctax6) values (2, 'Unused', '0', '0')"));
    Exec(QStringLiteral("update SOrder set ordertypeid = 1 where edate < ?"), {At(6, 0)});
    TReportPeriod march = March();
    EXPECT_EQ(Rows(*Master(34, march), {0, 1}), QStringList({"|1", "Take away|1"}));
    EXPECT_EQ(Rows(*Master(64, march), {0, 1}), QStringList({"|2"}));
}

// Stock of an item bought 10, sold 4 on the 5th and adjusted by -1 on the 6th: on hand at the end of the
// 5th, and the shrinkage of March.
TEST_P(CatalogueQueriesTest, InventoryOnHandAndShrinkage)
{
    StockChanges();
    TReportPeriod forDate;
    forDate.ForDateChoice = forDate.ForDateChosen = true;
    forDate.ForDate = QDate(2024, 3, 5);
    EXPECT_EQ(Rows(*Master(25, forDate), {0, 1, 2, 3}), QStringList({"Burger|6|12|2"}));
    TCatalogueOptions reorder;
    reorder.ShowReorderPoint = true;
    EXPECT_TRUE(Rows(*Master(25, forDate, reorder), {0}).isEmpty());
    TCatalogueOptions otherStock;
    otherStock.StockLocId = 2;
    EXPECT_TRUE(Rows(*Master(25, forDate, otherStock), {0}).isEmpty());

    TReportPeriod march = March();
    auto shrinkage = Master(61, march);
    ASSERT_FALSE(shrinkage->Eof());
    const auto value = [&shrinkage](const char *Name) {
        return shrinkage->FieldByName(QLatin1String(Name)).AsFloat();
    };
    EXPECT_EQ(value("purch_qty"), 10);
    EXPECT_EQ(value("sold_qty"), 4);
    EXPECT_EQ(value("calc_qty"), 6) << "on hand";
    EXPECT_EQ(value("oh_qty"), 5) << "physical count";
    EXPECT_EQ(value("adj_qty"), 1) << "shrinkage";
    EXPECT_EQ(value("ini_qty"), 0);
}

// An item saved without a category, sold twice at 4.00 on the 5th and bought 3 on the 2nd, has a row of its
// own in every report that groups by category: sales, profit margin and stock on hand.
TEST_P(CatalogueQueriesTest, ItemsWithoutACategoryHaveARowOfTheirOwn)
{
    Exec(QStringLiteral(
        "insert into Item (itemid, code, name, price, issaleitem, isstockitem) values (5, 'L1', "
        "'Loose', 4, '1', '1')"));
    Line(Order(1, At(5, 21), "8", "8", 1), 5, 2, 4);
    Exec(QStringLiteral(
             "insert into InvChange (itemid, sdate, qty, cost, changetypeid, stocklocid) values (5, "
             "?, 3, 1, 3, 1)"),
         {At(2)});
    TReportPeriod march = March();
    TReportPeriod forDate;
    forDate.ForDateChoice = forDate.ForDateChosen = true;
    forDate.ForDate = QDate(2024, 3, 5);
    const struct
    {
        int Code;
        TReportPeriod &Period;
        QList<int> Columns;
        const char *Row;
    } cases[] = {
        {14, march, {0, 2}, "No category|8"},
        {29, march, {0, 1}, "No category|8"},
        {27, forDate, {0, 1}, "No category|3"},
    };
    for (const auto &c : cases)
        EXPECT_TRUE(Rows(*Master(c.Code, c.Period), c.Columns).contains(QLatin1String(c.Row)))
            << c.Code << ": " << Rows(*Master(c.Code, c.Period), c.Columns).join(u' ').toStdString();
}

// The sales by categories of March exported as a workbook: the counts, the quantities and the amounts are
// numbers that add up, the names text; the title names the report and its day.
TEST_P(CatalogueQueriesTest, WorkbookHoldsCountsAndQuantitiesAsNumbers)
{
    Dataset master(dm->co), details(dm->co);
    TdmReports reports(master, details);
    reports.PrintDate = QDateTime(QDate(2026, 12, 17), QTime(9, 30));
    TReportPeriod march = March();
    const TRenderedLayout report = reports.Render(
        14, march, {}, {QStringLiteral("Sales by categories"), QString(), QString(), QString()});
    reports.Close();
    EXPECT_EQ(report.Title, QStringLiteral("Sales by categories 2026-12-17"));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("categories.xlsx"));
    ExportLayout(report, TLayoutExport::Xlsx, file);
    // Burger (Food): 2 and half of 1, on 1 and half an order's lines; Cola (Drinks): 1 on 1.
    const std::pair<const char *, QList<double>> expected[] = {
        {"Food", {1.5, 2.5, 80, 86}}, {"Drinks", {1, 1, 35, 38.5}}, {"Grand Total", {2.5, 3.5, 115, 124.5}}};
    const QJsonArray rows = WorkbookCells(file);
    for (const auto &[name, figures] : expected) {
        QJsonArray found; // the row's cells that hold something
        for (const QJsonValue &row : rows)
            if (row.toArray().at(0).toArray().at(0).toString() == QLatin1String(name))
                for (const QJsonValue &cell : row.toArray())
                    if (!cell.toArray().at(0).isNull()) found.append(cell);
        ASSERT_EQ(found.size(), 5) << name << ": " << QJsonDocument(rows).toJson().constData();
        EXPECT_EQ(found[0].toArray()[1].toString(), QLatin1String("s")) << name;
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(found[i + 1].toArray()[1].toString(), QLatin1String("n"))
                << name << " column " << i + 1;
            EXPECT_DOUBLE_EQ(found[i + 1].toArray()[0].toDouble(), figures[i]) << name << " column " << i + 1;
        }
    }
}

// The journal and the sales by client show on each order's rows the names of its payments and its tip, in
// the order they were paid; payments for anything else (paidforid 2), and those of other orders and of other
// periods' orders, stay out.
TEST_P(CatalogueQueriesTest, RowsShowTheirOrdersPayments)
{
    const auto pay = [this](const QDateTime &End, int PaidFor, const char *Option) {
        Exec(QStringLiteral("insert into OrderPmnt (orderid, paidforid, payoptionid, paid, net, change, "
                            "workerid, status) values ((select orderid from SOrder where edate = ?), ?, "
                            "(select payoptionid from PayOption where name = ?), 1, 1, 0, 0, 1)"),
             {End, PaidFor, QLatin1String(Option)});
    };
    const QDateTime clients = At(5, 20), divided = At(6, 20), may(QDate(2024, 5, 10), QTime(12, 0));
    pay(clients, 0, "Cash");
    pay(clients, 1, "Card");
    pay(clients, 2, "Card");
    pay(divided, 0, "Card");
    pay(may, 0, "Cash");
    Dataset master(dm->co), details(dm->co);
    TdmReports reports(master, details);
    const std::pair<int, QStringList> cases[] = {{13, {"Cash,Card", "Cash,Card", "Card"}},
                                                 {52, {"Cash,Card"}}};
    for (const auto &[code, expected] : cases) {
        TReportPeriod march = March();
        const TRenderedLayout report =
            reports.Render(code, march, {}, {QStringLiteral("Report"), QString(), QString(), QString()});
        reports.Close();
        QStringList shown;
        for (const TDrawnObject &o : report.Objects)
            if (o.Object->Name == QLatin1String("mmoPmnt")) shown << o.Text;
        EXPECT_EQ(shown, expected) << "code " << code;
    }
}

// The activity log's events must be whole numbers; the clients' balances are always three rows.
TEST_P(CatalogueQueriesTest, ActivityLogAndBalances)
{
    TReportPeriod march = March();
    TCatalogueOptions options;
    options.Events = QStringLiteral("1,2;drop");
    EXPECT_THROW(CatalogueQueries(74, march, options), AppError);
    TCatalogueOptions items;
    items.Items = QStringLiteral("1) or (1=1");
    EXPECT_THROW(CatalogueQueries(73, march, items), AppError);
    items.Items = QStringLiteral("1, 2");
    items.Categories = QStringLiteral("2");
    EXPECT_EQ(Rows(*Master(73, march, items), {0}), QStringList({"Cola"}));
    options.Events = QStringLiteral("1, 2");
    options.WorkerId = 3;
    EXPECT_TRUE(
        CatalogueQueries(74, march, options)
            .Master.contains(QStringLiteral(" and WorkerLog.workerid=3  and WorkerLog.eventtype in (1,2) ")));
    Exec(QStringLiteral("update Client set accountbalance = iif(clientid = ?, 10, 0)"), {client});
    Exec(QStringLiteral("insert into Client (fname, lname, accountbalance) values ('Bob', 'Lee', -4)"));
    const QString zero =
        Value(QStringLiteral("select count(*) from Client where accountbalance = 0")).toString();
    TReportPeriod all;
    EXPECT_EQ(Rows(*Master(45, all), {0, 1, 2, 3}),
              QStringList(
                  {"Positive Balance|10|1|10", "Negative Balance|-4|1|-4", "Zero Balance|0|" + zero + "|0"}));
}

// The rows of every built code's queries on the fixture with payments and a tip, a refund, six taxes, a
// hostess, a client type, stock changes of every type and vouchers of three kinds, as checked-in files: the
// master's rows, each followed by its detail rows.
TEST_P(CatalogueQueriesTest, GoldenRows)
{
    const int worker = Value(QStringLiteral("select min(workerid) from Worker")).toInt();
    Exec(QStringLiteral("update MenuItem set hostessid = ?, comamount = 1.5, comrate = 5 where itemid = 1"),
         {worker});
    Exec(QStringLiteral("update PayOption set mediatype = 1 where payoptionid = 1"));
    Exec(QStringLiteral(
        "insert into OrderPmnt (orderid, paidforid, payoptionid, paid, net, change, workerid, status) "
        "select orderid, 0, 1, total + 5, total, 5, 0, 1 from SOrder where edate is not null"));
    // A tip by card on the client's order, a refund on the 6th, and six taxes on every closed order.
    Exec(QStringLiteral(
             "insert into OrderPmnt (orderid, paidforid, payoptionid, paid, net, change, workerid, status) "
             "select orderid, 1, (select payoptionid from PayOption where name = 'Card'), 3, 3, 0, 0, 1 from "
             "SOrder where clientid = ?"),
         {client});
    Line(Order(2, At(6, 21), "-35", "-35", 1), 2, 1, -35);
    Exec(QStringLiteral(
        "update SOrder set tax = subtotal / 10, tax2 = 1, tax3 = 2, tax4 = 3, tax5 = 4, tax6 = 5, "
        "taxabletotal "
        "= subtotal, taxabletotal2 = subtotal, taxabletotal3 = subtotal, taxabletotal4 = subtotal, "
        "taxabletotal5 = subtotal, taxabletotal6 = subtotal where edate is not null"));
    Exec(QStringLiteral("insert into ClientType (clienttypeid, name, calccom) values (1, 'Regular', '0')"));
    Exec(QStringLiteral("update Client set clienttypeid = 1 where clientid = ?"), {client});
    Exec(QStringLiteral("update SOrder set clienttypeid = 1 where clientid = ?"), {client});
    StockChanges();
    // Every other stock change type once on the 6th: purchases and entries in, the rest out.
    for (int type : {2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15})
        Exec(QStringLiteral(
                 "insert into InvChange (itemid, sdate, qty, cost, changetypeid, stocklocid, expdate) "
                 "values (1, ?, ?, 2, ?, 1, ?)"),
             {At(6), QList<int>{6, 10, 13, 14, 15}.contains(type) ? 2 : -1, type, At(28)});
    Exec(QStringLiteral("update MenuItem set cost = 12 where itemid = 1"));
    Exec(QStringLiteral(
        "insert into MenuMod (menuitemid, modifierid, qty, price, cost) select min(menuitemid), "
        "(select min(modifierid) from Modifier), 1, 5, 1 from MenuItem"));
    Exec(QStringLiteral("delete from GiftCard"));
    Exec(QStringLiteral(
             "insert into GiftCard (giftcardid, code, amount, balance, cdate, sdate, status) values (1, "
             "'G1', 50, 20, ?, ?, 0)"),
         {At(1), At(3)});
    const int room = Room(QStringLiteral("101"), RoomType(1, 100));
    Exec(QStringLiteral(
             "insert into RoomCharge (roomid, sdate, fromdate, todate, subtotal, tax1, total) values (?, "
             "?, ?, ?, 100, 10, 110)"),
         {room, At(5), At(5, 0), At(6, 0)});
    Exec(QStringLiteral(
             "insert into WorkerLog (sdate, msg, eventtype, workerid, workstationid) values (?, 'Opened "
             "the drawer', 1, ?, 1)"),
         {At(5), worker});
    Exec(QStringLiteral("insert into WShift (workerid, sdate, edate, workstationid) values (?, ?, ?, 1)"),
         {worker, At(5, 8), At(5, 16)});
    Exec(QStringLiteral(
             "update SOrder set orderdiscid = (select min(orderdiscid) from OrderDisc), discount = 5 "
             "where clientid = ?"),
         {client});
    Exec(QStringLiteral("delete from VOrder"));
    Exec(QStringLiteral("update or insert into Vendor (vendorid, fname, lname, company) values (1, 'Vic', "
                        "'Stone', 'Farm') matching (vendorid)"));
    Exec(QStringLiteral(
             "insert into VOrder (vorderid, code, sdate, vendorid, ordertype, total, tax1) values (1, 7, ?, "
             "1, 1, 120, 12)"),
         {At(4)});
    // A return voucher and a purchase order beside the receiving voucher.
    Exec(QStringLiteral(
             "insert into VOrder (vorderid, code, sdate, vendorid, ordertype, total, tax1) values (2, 8, ?, "
             "1, 2, 30, 3)"),
         {At(5)});
    Exec(QStringLiteral(
             "insert into VOrder (vorderid, code, sdate, vendorid, ordertype, total, tax1) values (3, 9, ?, "
             "1, 0, 500, 50)"),
         {At(5)});
    for (int code : BuiltCodes) {
        TReportPeriod march = March();
        const TCatalogueQueries queries = CatalogueQueries(code, march, {});
        auto master = Master(code, march);
        Dataset detail(dm->co);
        detail.SetSQL(queries.Detail);
        const auto row = [](Dataset &Data) {
            QStringList cells;
            for (int c = 0; c < Data.FieldCount(); ++c)
                cells << Data.Def(c).Name + QLatin1Char('=') + Data.Fields(c).AsString();
            return cells.join(QStringLiteral(" | ")) + QLatin1Char('\n');
        };
        QString text;
        for (; !master->Eof(); master->Next()) {
            text += row(*master);
            if (queries.Detail.isEmpty()) continue;
            detail.Close();
            march.SetPeriodParams(detail);
            detail.SetMasterSource(master.get());
            detail.Open();
            for (; !detail.Eof(); detail.Next())
                text += QStringLiteral("    ") + row(detail);
        }
        const QString path = FixturePath(QStringLiteral("reports/catalogue/%1.txt").arg(code));
        if (qEnvironmentVariableIntValue("KELTRO_UPDATE_GOLDEN") == 1) {
            QDir().mkpath(QFileInfo(path).path());
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(text.toUtf8());
        }
        ASSERT_TRUE(QFile::exists(path))
            << path.toStdString()
            << " is missing; create it with: KELTRO_UPDATE_GOLDEN=1 build/tests/test_reports "
               "--gtest_filter='*CatalogueQueriesTest*GoldenRows*'";
        EXPECT_EQ(text,
                  QString::fromUtf8(ReadTestFile(path)).replace(QLatin1String("\r\n"), QLatin1String("\n")))
            << "code " << code;
    }
}

INSTANTIATE_TEST_SUITE_P(Db, CatalogueQueriesTest, ::testing::Values(Where::Embedded), WhereName);
