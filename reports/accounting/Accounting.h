#pragma once
#include "data/CodedColumns.h"
#include "foundation/text/Money.h"
#include "reports/engine/Report.h"
#include "reports/engine/ReportPeriod.h"
#include <memory>

// The accounting reports: the chart of accounts printed as a tree, each account with its splits' total in the
// home currency rolled up from the accounts below it and, for an account kept in another currency, its own
// total in that currency. Amounts follow the journal: debits positive, credits negative; credit-side types
// print with their sign turned. The home currency is read when a report is built.
class TAccounting : public TReport
{
public:
    QString RowTemplate;                        // one account: its name, foreign total and total
    QString HeaderRow;                          // the table's start and column captions
    std::unique_ptr<TTemplateEngine> RowEngine; // on RowTemplate while a body is built
    bool UsePeriod = false; // the period of the reports page, else every day up to ForDate
    Money IncomeTotal, ExpenseTotal, NetIncome;
    TReportPeriod Period; // the reports page's, taken when the report is made

    void Create() override;
    // The accounts of the type with the sums of their splits under the date condition (0 without splits),
    // rolled up and, unless NoPrint, printed depth first; gives the type's total. The equity type gets a
    // "Retained Earnings" item worth NetIncome under the first top-level equity account by name. Every
    // account counts once: one whose parent is missing, of another type or in a loop stands at the top level.
    Money ReadAccountType(TAccountType Type, bool NoPrint);
    // A row of Name with Amount as its total and no foreign total.
    void AddTotalRow(const QString &Name, Money Amount);

protected:
    // The body's table around Build, with RowEngine made for it.
    void BuildTable(const std::function<void()> &Build);
};

// "Balance Sheet": assets, liabilities and equity (with the retained earnings of income and expense) up to
// the end of ForDate's day, and "Imbalance" when they do not balance.
class TBalanceSheet : public TAccounting
{
public:
    void Create() override;
    void BuildBody() override;
};

// "Profit and Loss": income and expense within the reports page's period, and "Net Income".
class TProfitAndLoss : public TAccounting
{
public:
    void Create() override;
    void BuildBody() override;
};

// The accounts of the type :acctype with the sums of the home and account amounts of their splits whose
// transaction passes DateCondition (a "where" on trans), ordered by name.
QString AccountSumsSql(const QString &DateCondition);

// Registers both classes by name.
void RegisterAccountingReports();
