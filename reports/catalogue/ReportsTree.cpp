/*
 * Keeps the fixed table of numbered reports, grouped and captioned, and answers which of them are
 * offered at the moment of the call. CatalogueTree and CatalogueOffers walk the same table and put
 * the same conditions to TreeShown, so the page and the check before a run follow one rule.
 * Settings, login and translations are read anew on each call, while the table itself is built
 * once. XZOutRequestOf and HtmlReportOf are separate lookups from a code to the way it is
 * produced; they do not test whether the code is offered, so that question goes to
 * CatalogueOffers.
 */
#include "reports/catalogue/ReportsTree.h"
#include "data/LoginValues.h"
#include "data/Prefs.h"
#include "foundation/text/Translator.h"

namespace {

// A caption with its text number (0: shown as written) and an optional suffix.
struct TTreeCaption
{
    int Number;
    const char *Text;
    const char *Suffix = "";

    // The suffix is added after translation and stays as written. Codes 25 and 71 share text
    // number 567, and 71 only adds " Details", so one translation serves both captions.
    QString Translated() const
    {
        const QString text = QString::fromUtf8(Text);
        return (Number ? TranslateText(Number, text) : text) + QString::fromUtf8(Suffix);
    }
};

// One report of the table. A code must stand in the table once, because CatalogueOffers stops at
// the first match and would ignore the condition of a second entry.
struct TTreeNode
{
    int Code;
    TTreeCaption Caption;
};

// The conditions are stored as values and worked out by TreeShown, so the table need not be
// rebuilt when a setting or the login changes. A new value needs its own case there, otherwise its
// reports stay hidden.
enum class TShownWhen
{
    Always,
    Tables,     // UseTables
    Inventory,  // UseInventoryModule
    NotTickets, // UseTickets off, or an administrator
};

// A report is offered when both its group's condition and its own hold. That is why the reports
// under Inventory are marked Always: the group's condition already covers them.
struct TTreeGroup
{
    TTreeCaption Caption;
    TShownWhen When;
    QList<std::pair<TTreeNode, TShownWhen>> Reports;
};

// Without Prefs the table and inventory reports are hidden, but the NotTickets ones are shown,
// since absent settings count as UseTickets being off.
bool TreeShown(TShownWhen When)
{
    switch (When) {
    case TShownWhen::Always:
        return true;
    case TShownWhen::Tables:
        return Prefs && Prefs->UseTables;
    case TShownWhen::Inventory:
        return Prefs && Prefs->UseInventoryModule;
    case TShownWhen::NotTickets:
        // With UseTickets on, only an administrator passes; with it off, everyone does.
        return !(Prefs && Prefs->UseTickets) || IsAdmin;
    }
    // Reached only by a value that has no case above; such an entry is hidden rather than shown.
    return false;
}

// The whole catalogue in display order: the order of groups and reports here is the order
// CatalogueTree gives. Each report entry nests as code, then caption (text number, text, optional
// suffix), then its condition.
const QList<TTreeGroup> &CatalogueGroups()
{
    using enum TShownWhen;
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid. It holds untranslated captions, which lets a later change of language take effect at
    // the next CatalogueTree call.
    static const QList<TTreeGroup> groups = {
        {{1501, "Hotel"},
         Always,
         {{{43, {1502, "Sales by room"}}, Always},
          {{44, {1503, "Sales by room type"}}, Always},
          {{47, {0, "Reservation list"}}, Always},
          {{62, {1546, "Stays list"}}, Always},
          {{65, {0, "Folio list"}}, Always},
          {{48, {1538, "Arrivals"}}, Always},
          {{49, {1539, "Departures"}}, Always},
          {{66, {0, "Night Audit Summary"}}, Always},
          {{69, {0, "Hotel Daily Sales"}}, Always},
          {{75, {0, "Hotel Collected Taxes"}}, Always}}},
        {{320, "Sales"},
         Always,
         {{{0, {299, "Sales by day"}}, Always},
          {{1, {300, "Sales by week"}}, Always},
          {{2, {301, "Sales by month"}}, Always},
          {{3, {302, "Sales by quarter"}}, Always},
          {{4, {303, "Sales by year"}}, Always},
          {{67, {0, "Sales by year-month"}}, Always},
          {{5, {304, "Sales by hour"}}, Always},
          {{6, {305, "Sales by day of week"}}, Always},
          {{7, {306, "Sales by table"}}, Tables},
          {{14, {313, "Sales by categories"}}, Always},
          {{8, {307, "Sales by menu item"}}, Always},
          {{9, {308, "Sales by server"}}, Always},
          {{16, {315, "Sales by hostess"}}, Always},
          {{23, {562, "Sales by hostess details"}}, Always},
          {{18, {317, "Sales by client"}}, Always},
          {{52, {898, "Sales by client with payment method"}}, Always},
          {{32, {754, "Sales of items by client"}}, Always},
          {{10, {309, "Sales by payment method"}}, Always},
          {{33, {758, "Sales by modifier"}}, Always},
          {{36, {763, "Sales of modifiers by category"}}, Always},
          {{34, {759, "Sales by order type"}}, Always},
          {{64, {936, "Sales by order tag"}}, Always},
          {{35, {760, "Sales by client type"}}, Always},
          {{54, {919, "Sales of clients by client type"}}, Always},
          {{68, {0, "Sales by sales location"}}, Always}}},
        {{321, "Taxes"},
         Always,
         {{{11, {310, "Collected sales tax"}}, Always},
          {{53, {914, "Taxes by day"}}, Always},
          {{55, {0, "Cash Report"}}, Always},
          {{72, {0, "Taxes on Purchases"}}, Always}}},
        {{566, "Inventory"},
         Inventory,
         {{{25, {567, "Inventory On Hand by Items"}}, Always},
          {{71, {567, "Inventory On Hand by Items", " Details"}}, Always},
          {{73, {567, "Inventory On Hand by Items", " with Sales"}}, Always},
          {{26, {568, "Inventory On Hand by Inventory Categories"}}, Always},
          {{27, {569, "Inventory On Hand by Menu Categories"}}, Always},
          {{61, {931, "Inventory Shrinkage"}}, Always},
          {{57, {924, "Inventory Journal"}}, Always},
          {{46, {885, "Expiring Items"}}, Always},
          {{42, {0, "Inventory Sold"}}, Always}}},
        {{573, "Profit Margin"},
         Inventory,
         {{{28, {574, "Profit Margin by Items"}}, Always},
          {{70, {574, "Profit Margin by Items", " Details"}}, Always},
          {{29, {575, "Profit Margin by Menu Categories"}}, Always},
          {{30, {578, "Profit Margin by Modifiers"}}, Always},
          {{31, {579, "Profit Margin by Modifier Categories"}}, Always}}},
        {{586, "Purchasing"},
         Inventory,
         {{{58, {0, "Receive Vouchers by Vendors"}}, Always},
          {{59, {0, "Return Vouchers by Vendors"}}, Always},
          {{60, {0, "Purchase Orders by Vendors"}}, Always}}},
        {{0, "Accounting"},
         Always,
         {{{77, {0, "Balance Sheet"}}, Always}, {{78, {0, "Profit and Loss"}}, Always}}},
        {{296, "Shifts"}, Always, {{{20, {319, "Worker hours"}}, Always}}},
        {{336, "Z-Out"},
         Always,
         {{{79, {946, "X-Out Status"}}, Always},
          {{21, {334, "Z-Out Cash Drawer"}}, Always},
          {{22, {335, "Z-Out Restaurant Close"}}, NotTickets},
          {{80, {947, "Z-Out Monthly"}}, NotTickets}}},
        {{322, "Other"},
         Always,
         {{{41, {867, "Average Sales Order"}}, Always},
          {{38, {806, "Average serving time by server"}}, Always},
          {{13, {312, "Journal"}}, Always},
          {{50, {896, "Journal with client types and commissions"}}, Always},
          {{74, {944, "Worker Activity Log"}}, Always},
          {{17, {242, "Discounts"}}, Always},
          {{40, {819, "Item Price List"}}, Always},
          {{45, {882, "Clients Accounts Totals"}}, Always},
          {{51, {897, "Clients Accounts Statements"}}, Always},
          {{63, {934, "Clients Count by Period"}}, Always},
          {{56, {0, "Gift Cards Outstanding Balance"}}, Always}}},
    };
    return groups;
}

} // namespace

// Builds a fresh copy with the captions already translated. The result is a snapshot: it does not
// follow later changes of settings or login, which is why a code taken from it is checked again
// with CatalogueOffers.
QList<TCatalogueGroup> CatalogueTree()
{
    QList<TCatalogueGroup> tree;
    for (const TTreeGroup &group : CatalogueGroups()) {
        // A failed group condition drops the heading together with its reports, whatever their own
        // conditions say.
        if (!TreeShown(group.When)) continue;
        TCatalogueGroup shown{group.Caption.Translated(), {}};
        for (const auto &[node, when] : group.Reports)
            if (TreeShown(when)) shown.Reports.append({node.Code, node.Caption.Translated()});
        // The group is added without looking at how many reports are left. Each group in the table
        // has at least one Always report, so no heading comes out empty; a group made only of
        // conditional reports could.
        tree.append(shown);
    }
    return tree;
}

// An unknown code gives false. For code 22 with UseTickets on and no administrator, the Z-Out
// group passes but the report's NotTickets does not, so the answer is false. Code 0 is a real
// entry, Sales by day, and gives true, so this call cannot tell that nothing was chosen.
bool CatalogueOffers(int Code)
{
    for (const TTreeGroup &group : CatalogueGroups())
        for (const auto &[node, when] : group.Reports)
            if (node.Code == Code) return TreeShown(group.When) && TreeShown(when);
    return false;
}

std::optional<TXZOutRequest> XZOutRequestOf(int Code)
{
    using enum TXZOutKind;
    static const std::pair<int, TXZOutKind> kinds[] = {
        {21, xzoCashDrawer}, {22, xzoPropertyClose}, {79, xzoStatus}, {80, xzoMonthly}};
    // The conditional covers the whole "and" expression, so missing Prefs give print choice 2, the
    // same as UseTickets off. The last value marks the slip as a copy.
    for (const auto &[code, kind] : kinds)
        if (code == Code) return TXZOutRequest{kind, Prefs && Prefs->UseTickets ? 1 : 2, true};
    return std::nullopt;
}

// The names are plain text that the compiler cannot check against the classes, so renaming a
// registered class means changing its entry here too. A hotel report need not be in the list: code
// 75 gives an empty string.
QString HtmlReportOf(int Code)
{
    // The report classes by their registered class names.
    static const std::pair<int, const char *> classes[] = {
        {47, "TReservationList"}, {48, "TArrivals"},     {49, "TDepartures"},
        {62, "TStaysList"},       {65, "TFolioList"},    {66, "TNightAuditSummary"},
        {69, "THotelDailySales"}, {77, "TBalanceSheet"}, {78, "TProfitAndLoss"}};
    for (const auto &[code, name] : classes)
        if (code == Code) return QLatin1String(name);
    return {};
}
