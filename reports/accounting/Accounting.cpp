/*
 * Builds the balance sheet and the profit and loss statement as HTML tables. Each report's Create
 * chooses between a period and a closing day, and its BuildBody fills the table inside BuildTable,
 * which first provides the home currency and the row engine. ReadAccountType does the main work
 * for one account type: query, roll-up, rows and total. Totals travel between the methods with
 * their journal signs and are turned only for print. NetIncome has to be set before equity is
 * read, because the retained earnings are taken from it.
 */
#include "reports/accounting/Accounting.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "foundation/text/Translator.h"
#include "logic/HtmlPage.h"
#include "logic/MoneyText.h"
#include "reports/accounting/AccItem.h"
#include <QHash>

namespace {

// No account has it: generator keys are above 0.
constexpr int RetainedEarningsId = -1;

// Level 3 gets two groups of blanks. They are non-breaking because HTML would collapse ordinary
// ones.
QString indent(int Level)
{
    return QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;").repeated(qMax(0, Level - 1));
}

} // namespace

// The date condition stands inside the subselect, so an account without a matching split still
// comes out, with null sums. In the outer "where" it would drop such accounts and break the tree.
// Any parameters in DateCondition have to be set by the caller before the query is opened.
QString AccountSumsSql(const QString &DateCondition)
{
    return QStringLiteral(
               "select a.accountid, coalesce(a.parentaccountid, 0) as parentaccountid, a.acctype, "
               "coalesce(a.currencyid, 0) as currencyid, a.name, c.currsymbol, t.trtotal, t.acctotal "
               "from account a left join currency c on c.currencyid = a.currencyid "
               "left join (select split.accountid, sum(split.tramount) as trtotal, sum(split.accamount) as "
               "acctotal from split join trans on trans.transid = split.transid ") +
           DateCondition +
           QStringLiteral(
               " group by split.accountid) t on t.accountid = a.accountid where a.acctype = :acctype "
               "order by a.acctype, a.name");
}

void TAccounting::Create()
{
    TReport::Create();
    // The placeholders have to match the names given to Assign in ReadAccountType and AddTotalRow.
    RowTemplate = QStringLiteral("<tr><td style=\"text-align: left;\">{$name}</td>"
                                 "<td style=\"text-align: right;\">{$ftotal}</td>"
                                 "<td style=\"text-align: right;\">{$total}</td></tr>");
    HeaderRow = QStringLiteral("<table><tr><th>Name</th><th>Foreign Total</th><th>Total</th></tr>");
}

Money TAccounting::ReadAccountType(TAccountType Type, bool NoPrint)
{
    // The query belongs to the data module and is only borrowed: closed before its SQL is changed,
    // and again as soon as the rows are copied.
    Dataset &q = *frmDM->qryBatch;
    q.Close();
    if (UsePeriod) {
        q.SetSQL(AccountSumsSql(DateCondition));
        Period.SetPeriodParams(q);
    } else {
        // The whole of ForDate's day counts.
        q.SetSQL(AccountSumsSql(QStringLiteral("where trans.tdate is not null and trans.tdate < :nextday")));
        q.ParamByName(QStringLiteral("nextday")).SetValue(ForDate.date().addDays(1).startOfDay());
    }
    q.ParamByName(QStringLiteral("acctype")).SetAsInteger(int(Type));
    q.Open();
    QList<TAccItem> accounts;
    for (; !q.Eof(); q.Next()) {
        TAccItem item;
        item.AccountId = q.FieldByName(QStringLiteral("accountid")).AsInteger();
        item.ParentAccountId = q.FieldByName(QStringLiteral("parentaccountid")).AsInteger();
        item.AccType = int(Type);
        item.CurrencyId = q.FieldByName(QStringLiteral("currencyid")).AsInteger();
        item.Name = q.FieldByName(QStringLiteral("name")).AsString();
        item.CurrSymbol = q.FieldByName(QStringLiteral("currsymbol")).AsString();
        item.TrTotal = q.FieldByName(QStringLiteral("trtotal")).AsMoney();
        item.AccTotal = q.FieldByName(QStringLiteral("acctotal")).AsMoney();
        accounts.append(item);
    }
    q.Close();
    if (Type == TAccountType::atEquity) {
        TAccItem retained;
        retained.AccountId = RetainedEarningsId;
        retained.AccType = int(Type);
        // In the home currency, so its foreign column stays empty.
        retained.CurrencyId = HomeCurrencyId;
        retained.Name = TranslateText(8401, QStringLiteral("Retained Earnings"));
        retained.TrTotal = retained.AccTotal = NetIncome;
        // This first TreeOrder serves only to find the top-level account. Without equity accounts
        // the parent stays 0 and the retained earnings stand at the top level themselves.
        for (const TAccItem &item : TreeOrder(accounts))
            if (item.Level == 1) {
                retained.ParentAccountId = item.AccountId;
                break;
            }
        // Added before the final ordering, so it is rolled up and printed like an account. Being
        // last in the list, it comes after its parent's other children.
        accounts.append(retained);
    }
    QList<TAccItem> tree = TreeOrder(accounts);

    // Children follow their parents: from the end, each total joins its parent's before that one is added up.
    QHash<int, int> position;
    for (int i = 0; i < tree.size(); ++i)
        position.insert(tree[i].AccountId, i);
    Money total;
    // With 100 on an account at level 3, the 100 goes to level 2, then to level 1, and from there
    // into the total; going forward, level 1 would be added up before it had received anything.
    // Only top-level accounts reach the total, so nothing counts twice. AccTotal is not rolled up,
    // since a child may be kept in another currency.
    for (qsizetype i = tree.size() - 1; i >= 0; --i) {
        if (tree[i].ParentAccountId == 0)
            total += tree[i].TrTotal;
        else
            tree[position.value(tree[i].ParentAccountId)].TrTotal += tree[i].TrTotal;
    }
    if (NoPrint) return total;

    const bool creditSide =
        Type == TAccountType::atLiability || Type == TAccountType::atEquity || Type == TAccountType::atIncome;
    // A liability of 500 is held as -500 and printed as 500. The total returned below keeps the
    // journal's sign.
    const std::int64_t sign = creditSide ? -1 : 1;
    for (const TAccItem &item : std::as_const(tree)) {
        RowEngine->Reset();
        RowEngine->Assign(QStringLiteral("name"), indent(item.Level) + HtmlEscape(item.Name));
        RowEngine->Assign(QStringLiteral("total"),
                          item.TrTotal.isZero() ? QString() : FormatMoney(item.TrTotal * sign));
        // 0 is an account without a currency and is treated like one in the home currency.
        const bool foreign = item.CurrencyId != 0 && item.CurrencyId != HomeCurrencyId;
        RowEngine->Assign(QStringLiteral("ftotal"), foreign && !item.AccTotal.isZero()
                                                        ? HtmlEscape(item.CurrSymbol) + QLatin1Char(' ') +
                                                              FormatMoney(item.AccTotal * sign)
                                                        : QString());
        AddBody(RowEngine->WorkText);
    }
    return total;
}

void TAccounting::AddTotalRow(const QString &Name, Money Amount)
{
    RowEngine->Reset();
    RowEngine->Assign(QStringLiteral("name"), Name);
    RowEngine->Assign(QStringLiteral("total"), FormatMoney(Amount));
    RowEngine->Assign(QStringLiteral("ftotal"), QString());
    AddBody(RowEngine->WorkText);
}

// The home currency and RowEngine have to be ready before Build runs, as ReadAccountType and
// AddTotalRow use them. RowEngine exists only during this call, so neither may print rows outside
// it.
void TAccounting::BuildTable(const std::function<void()> &Build)
{
    GetDefaultCurrencyId(frmDM->co);
    RowEngine = std::make_unique<TTemplateEngine>(RowTemplate);
    AddBody(HeaderRow);
    Build();
    AddBody(QStringLiteral("</table>"));
    RowEngine.reset();
}

void TBalanceSheet::Create()
{
    TAccounting::Create();
    Title = QStringLiteral("Balance Sheet");
    UsePeriod = false;
}

void TBalanceSheet::BuildBody()
{
    TReport::BuildBody();
    AddForDate();
    BuildTable([this] {
        NetIncome = Money();
        const Money assets = ReadAccountType(TAccountType::atAsset, false);
        Money liabilities = ReadAccountType(TAccountType::atLiability, false);
        // Income and expense are read without rows, only for their totals, and before equity,
        // whose retained earnings need NetIncome.
        IncomeTotal = ReadAccountType(TAccountType::atIncome, true);
        ExpenseTotal = ReadAccountType(TAccountType::atExpense, true);
        // Both carry journal signs, so the sum is the result: income -1000 and expense 600 give
        // -400, a profit that equity shows as 400.
        NetIncome = IncomeTotal + ExpenseTotal;
        liabilities += ReadAccountType(TAccountType::atEquity, false);
        AddTotalRow(TranslateText(8402, QStringLiteral("Total Liability and Equity")), -liabilities);
        // Both sides have opposite signs and cancel out when they balance: assets 900, liabilities
        // -500 and equity -400 leave 0, and no row is printed.
        if (!(assets + liabilities).isZero())
            AddTotalRow(TranslateText(8403, QStringLiteral("Imbalance")), assets + liabilities);
    });
}

void TProfitAndLoss::Create()
{
    TAccounting::Create();
    Title = QStringLiteral("Profit and Loss");
    UsePeriod = true;
    Period = ReportsPeriod();
}

void TProfitAndLoss::BuildBody()
{
    TReport::BuildBody();
    SetPeriodText(Period.GetPeriodText());
    AddPeriodText();
    Period.PeriodField = QStringLiteral("trans.tdate");
    Period.ShiftBusinessDay = false; // a transaction's date has no time to shift
    // The field and the shift setting are assigned first because the condition is built after
    // them, and the condition has to be there before ReadAccountType puts it into its SQL.
    DateCondition = Period.BuildPeriodCondition();
    BuildTable([this] {
        IncomeTotal = ReadAccountType(TAccountType::atIncome, false);
        ExpenseTotal = ReadAccountType(TAccountType::atExpense, false);
        // Turned so that a profit prints positive: income -1000 and expense 600 give 400, while
        // income -300 and expense 500 give -200, a loss.
        AddTotalRow(TranslateText(8404, QStringLiteral("Net Income")), -(IncomeTotal + ExpenseTotal));
    });
}

void RegisterAccountingReports()
{
    RegisterReportClass<TBalanceSheet>(QStringLiteral("TBalanceSheet"));
    RegisterReportClass<TProfitAndLoss>(QStringLiteral("TProfitAndLoss"));
}
