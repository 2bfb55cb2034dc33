#pragma once
#include <QString>

class Dataset;
class TReportPeriod;

// What the reports page has chosen besides the period, as the queries take it: ids are numbers the program
// formats itself, and the order-by choice maps to fixed texts.
struct TCatalogueOptions
{
    int SalesLocId = 0; // 0: all sales locations
    int StockLocId = 0; // 0: all stock locations
    QString OrderBy;    // the menu items' order: "Total", "Name", "Code", "Orders" or "Items"; empty: "Name"
    bool Descending = false;
    bool ShowNegative = false;     // inventory: also items whose on-hand quantity or cost is not above 0
    bool ShowReorderPoint = false; // inventory: only items at or below their reorder point
    QString Categories;            // stock on hand with sales: the chosen item categories' ids, by commas
    QString Items;                 // and the chosen items' ids; empty: all
    int PeriodUnit = 0;            // the Period list's unit (codes 41 and 63): 0 day to 6 day of week
    int WorkerId = 0;              // the activity log's worker; 0: all workers
    QString Events;                // the activity log's event numbers, separated by commas; empty: all
};

// The statements behind a designed report of the catalogue: the master query, run on qryReports with the
// period's parameters, and where the layout has a detail band the detail query, whose parameter is named
// after the master field it follows. Columns are named as the layout reads them; money columns are doubles
// that the layouts take as money, rounded once.
struct TCatalogueQueries
{
    QString Master;
    QString Detail;
};

// The queries of the report Code over Period (whose PeriodField this sets). A code whose queries are not
// built raises AppError naming it, as does an order-by choice that is none of the five or an event, category
// or item list that is not whole numbers separated by commas: nothing is then run.
TCatalogueQueries CatalogueQueries(int Code, TReportPeriod &Period, const TCatalogueOptions &Options);

// Sets the parameters of a catalogue query: the period's, and the name of the row of the items without a
// category in the reports that group by category.
void SetCatalogueParams(Dataset &Query, TReportPeriod &Period);
