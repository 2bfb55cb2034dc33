#pragma once
#include "foundation/text/Money.h"
#include "reports/engine/Report.h"

// The day's sales as report pages, over the lines of the day's orders: by item, by table, by item category,
// line by line (the journal), and the web reports' start page. A line's value is its quantity times its price
// plus its modifiers; its signed count is its quantity with the sign of its price; its total share is its
// value scaled by the order's total to its subtotal. All three are shared by the order's parts, an order
// without a parts count being one part. Sums come from the database per shown row and become money once,
// rounded to the currency, so every total is the sum of its column. Every database value enters the page
// escaped.

// "Sales by Item": per item of the closed orders of ForDate its count, subtotal and total, and a grand total.
class TSalesByItem : public TReport
{
public:
    Money SubTotalSum; // the subtotals shown by the last BuildBody that found rows
    Money TotalSum;    // the totals shown by the last BuildBody that found rows

    void Create() override;
    void BuildBody() override;
};

// "Sales by Item" of the orders opened on ForDate and still open.
class TSalesByItemOpenOrders : public TSalesByItem
{
public:
    void Create() override;
    void BuildDateCondition() override;
};

// "Sales by Item by Order Status": the closed and the open orders' sales by item, then both added.
class TSalesByItemByOrderStatus : public TReport
{
public:
    void Create() override;
    void BuildBody() override;
};

// "Sales by table": per table its closed orders of ForDate, their subtotals and totals.
class TSalesByTable : public TReport
{
public:
    void Create() override;
    void BuildBody() override;
};

// "Sales by categories": per item category its lines (each counting as its share of its order's parts),
// subtotal and total.
class TSalesByCategories : public TReport
{
public:
    void Create() override;
    void BuildBody() override;
};

// "Journal: Closed Orders": a row per order, item, category and modifier total, by order.
class TJournal : public TReport
{
public:
    void Create() override;
    void BuildBody() override;
};

// "Journal: Open Orders": the journal of the orders opened on ForDate and still open.
class TJournalOpenOrders : public TJournal
{
public:
    void Create() override;
    void BuildDateCondition() override;
};

// The web reports' start page: a link to each report the report server serves.
class TIndexPage : public TReport
{
public:
    void Create() override;
    void BuildBody() override;
};

// The pieces of the order-line sums in SQL, over SOrder joined to its lines (SalesItemLinesSql: MenuItem, Item
// and MenuModTotal). Shares and parts are worked in double precision, where a scaled decimal product would
// overflow; the sums become money once, per shown row.
QString SalesPartsSql();       // the order's parts, an empty or 0 count being one
QString SalesLineValueSql();   // quantity times price plus the modifiers
QString SalesSignedCountSql(); // the quantity with the sign of the price
QString SalesTotalRatioSql();  // the order's total to its subtotal, 1 for a subtotal of 0
QString SalesItemLinesSql();

// The statements of the pages for the orders DateCondition chooses. By item: code, name, ItemsCount,
// ItemsTotal, Total. By table: code, orders, subtotal, total. By category: name, Orders, ItemsTotal, Total.
QString SalesByItemSql(const QString &DateCondition);
QString SalesByTableSql(const QString &DateCondition);
QString SalesByCategoriesSql(const QString &DateCondition);
// The journal's statement for the orders DateCondition chooses: columns TableName, orderid, OrderNo, Qty,
// ItemName, Category, Date, Subtotal2, Discount and Total, ordered by order.
QString JournalSql(const QString &DateCondition);

// Registers the eight classes by their names.
void RegisterSalesReports();
