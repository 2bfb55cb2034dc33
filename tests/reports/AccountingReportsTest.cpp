/*
 * Checks the balance sheet and the profit and loss by comparing rows parsed from their HTML with
 * expected texts. Two tests write ledgers straight into the tables, one creates the reports by
 * name, and the last enters its ledger through the currency, account and journal pages, so it also
 * covers what those pages store. The balance sheet takes its date from the report object, while
 * the profit and loss reads the shared report period. The fixture therefore saves that period
 * before each test and restores it afterwards.
 */
#include "data/Dataset.h"
#include "data/Prefs.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroEdit.h"
#include "reports/accounting/Accounting.h"
#include "reports/accounting/Accounts.h"
#include "reports/accounting/Currencies.h"
#include "reports/accounting/TransJournal.h"
#include "reports/engine/ReportPeriod.h"
#include "tests/reports/AccountingFixture.h"
#include "tests/reports/GoldenFile.h"
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

namespace {

const QDate Day(2024, 3, 5);

// The balance sheet and the profit and loss over a small journal of 2024, each report's rows read back as
// "name|foreign total|total".
class AccountingReportsTest : public AccountingFixture
{
protected:
    void SetUp() override
    {
        AccountingFixture::SetUp();
        // A failed ASSERT in the base only leaves the base's own function, so without this check
        // the inserts below would still run.
        if (HasFatalFailure()) return;
        // A copy, because ReportsPeriod() hands out a reference and ProfitAndLoss() writes through
        // it.
        m_period = ReportsPeriod();
        usd = Currency("USD", "$");
        eur = Currency("EUR", "€");
    }
    void TearDown() override
    {
        ReportsPeriod() = m_period;
        AccountingFixture::TearDown();
    }
    // The small journal: Cash 500 with its child Petty 100 against Sales 600, on 5 March 2024.
    void SmallJournal()
    {
        cash = Account("Cash", atAsset, usd);
        petty = Account("Petty", atAsset, usd, cash);
        sales = Account("Sales", atIncome, usd);
        const int t = Transaction("1", "Day", Day);
        // The splits sum to zero, 500 + 100 - 600, so the sheet has no "Imbalance" row. Petty's
        // 100 also counts in its parent, which makes Cash 600.00.
        Split(t, cash, "500");
        Split(t, petty, "100");
        Split(t, sales, "-600");
    }
    QString BalanceSheet(const QDate &ForDate = Day)
    {
        auto report = NewReport<TBalanceSheet>();
        report->ForDate = ForDate.startOfDay();
        return report->GetHTML();
    }
    // Leaves the shared period at March 2024 for whatever runs later in the same test.
    QString ProfitAndLoss()
    {
        TReportPeriod &period = ReportsPeriod();
        period.Kind = TReportPeriod::TKind::Between;
        period.FromDate = QDate(2024, 3, 1);
        period.ToDate = QDate(2024, 3, 31);
        return NewReport<TProfitAndLoss>()->GetHTML();
    }
    // The pattern needs a tr without attributes and td cells, and "." does not match a line break,
    // so a row with a break inside a cell's text is not found. In the name each non-breaking space
    // becomes "_", which makes the indent countable: five for a child, ten for a grandchild. An
    // empty foreign total leaves two bars together, as in "Cash||600.00".
    static QStringList Rows(const QString &Html)
    {
        static const QRegularExpression row(QStringLiteral("<tr><td[^>]*>(.*?)</td><td[^>]*>(.*?)</td>"
                                                           "<td[^>]*>(.*?)</td></tr>"));
        QStringList rows;
        for (auto match = row.globalMatch(Html); match.hasNext();) {
            const auto m = match.next();
            rows << m.captured(1).replace(QStringLiteral("&nbsp;"), QStringLiteral("_")) + '|' +
                        m.captured(2) + '|' + m.captured(3);
        }
        return rows;
    }

    int usd = 0, eur = 0, cash = 0, petty = 0, sales = 0;

private:
    TReportPeriod m_period;
};

TEST_P(AccountingReportsTest, SmallJournalBalancesAndShowsItsNetIncome)
{
    SmallJournal();
    const QString sheet = BalanceSheet();
    // The credit of 600 on Sales is shown as a positive amount. It reaches the sheet as "Retained
    // Earnings", which brings the equity side to the same 600.00 as Cash.
    EXPECT_EQ(Rows(sheet), QStringList({"Cash||600.00", "_____Petty||100.00", "Retained Earnings||600.00",
                                        "Total Liability and Equity||600.00"}))
        << sheet.toStdString();
    EXPECT_EQ(Rows(ProfitAndLoss()), QStringList({"Sales||600.00", "Net Income||600.00"}));
    ExpectGoldenHtml(sheet, QStringLiteral("balance-sheet.html"), "*AccountingReportsTest.SmallJournal*");
    ExpectGoldenHtml(ProfitAndLoss(), QStringLiteral("profit-and-loss.html"),
                     "*AccountingReportsTest.SmallJournal*");
}

// The journals are lambdas that run later, in the loop, each on emptied tables. The currencies are
// not cleared, so usd and eur stay valid throughout.
TEST_P(AccountingReportsTest, CasesOfTheTree)
{
    struct Case
    {
        const char *Name;
        std::function<void()> Journal;
        QStringList Sheet, Profit;
    } cases[] = {
        {"a third level indents by ten, a foreign account shows its own total",
         [&] {
             const int bank = Account("Bank", atAsset, usd);
             const int euros = Account("Euros", atAsset, eur, bank);
             const int box = Account("Box", atAsset, eur, euros);
             const int capital = Account("Capital", atEquity, usd);
             const int t = Transaction("1", "", Day);
             // Box holds 100 in euros, worth 110 in the transaction. Euros is a euro account too
             // but has no split of its own, and its row is expected without a foreign total.
             Split(t, box, "110", "100");
             Split(t, capital, "-110");
         },
         {"Bank||110.00", "_____Euros||110.00", "__________Box|€ 100.00|110.00", "Capital||110.00",
          "_____Retained Earnings||", "Total Liability and Equity||110.00"},
         {"Net Income||0.00"}},
        {"an unbalanced journal shows the difference",
         [&] {
             const int till = Account("Till", atAsset, usd);
             // A debit with no credit: 25 of assets against 0 gives the "Imbalance" of 25.00.
             Split(Transaction("1", "", Day), till, "25");
         },
         {"Till||25.00", "Retained Earnings||", "Total Liability and Equity||0.00", "Imbalance||25.00"},
         {"Net Income||0.00"}},
        {"a real account 1000 and its child count once",
         [&] {
             // Account() lets the database choose the id, and this case needs exactly 1000. Owner
             // has no splits, so its 50.00 is Drawings 30 plus the Retained Earnings 20 shown
             // beneath it.
             Exec("insert into account (accountid, name, acctype, currencyid, parentaccountid) "
                  "values (1000, 'Owner', 2, ?, 0)",
                  {usd});
             const int drawings = Account("Drawings", atEquity, usd, 1000);
             const int cashbox = Account("Cashbox", atAsset, usd);
             const int fees = Account("Fees", atIncome, usd);
             const int t = Transaction("1", "", Day);
             Split(t, cashbox, "50");
             Split(t, drawings, "-30");
             Split(t, fees, "-20");
         },
         {"Cashbox||50.00", "Owner||50.00", "_____Drawings||30.00", "_____Retained Earnings||20.00",
          "Total Liability and Equity||50.00"},
         {"Fees||20.00", "Net Income||20.00"}},
        {"a parent of another type and a transaction at 14:00 on the day",
         [&] {
             const int income = Account("Income", atIncome, usd);
             // An asset below an income account. Odd is expected unindented on the sheet, and its
             // 40 must not be added to Income on the profit and loss.
             const int odd = Account("Odd", atAsset, usd, income);
             // Transaction() stores the start of the day, so the 14:00 is written directly.
             // BalanceSheet() passes midnight of that day as its date, and the transaction must
             // still be counted.
             const int t = Insert("insert into trans (num, tdate) values ('1', ?) returning transid",
                                  {QDateTime(Day, QTime(14, 0))});
             Split(t, odd, "40");
             Split(t, income, "-40");
             // Dated one day after the sheet, so this 1000 must stay out of Odd's 40.00.
             Split(Transaction("2", "", Day.addDays(1)), odd, "1000");
         },
         {"Odd||40.00", "Retained Earnings||40.00", "Total Liability and Equity||40.00"},
         {"Income||40.00", "Net Income||40.00"}},
    };
    for (const Case &c : cases) {
        // Splits go first, so that none is left pointing at a deleted transaction or account.
        for (const char *table : {"split", "trans", "account"})
            Exec(QStringLiteral("delete from %1").arg(QLatin1String(table)));
        c.Journal();
        EXPECT_EQ(Rows(BalanceSheet()), c.Sheet) << c.Name;
        EXPECT_EQ(Rows(ProfitAndLoss()), c.Profit) << c.Name;
    }
}

TEST_P(AccountingReportsTest, RegisteredByName)
{
    RegisterAccountingReports();
    EXPECT_EQ(CreateReport(QStringLiteral("TBalanceSheet"))->Title, "Balance Sheet");
    // The name is in lower case here, so the lookup has to ignore case.
    EXPECT_EQ(CreateReport(QStringLiteral("tprofitandloss"))->Title, "Profit and Loss");
}

// The whole road as a new user takes it: currencies, a rate, accounts and two transactions entered through
// the ledger pages, then the balance sheet for today and the profit and loss for this month.
TEST_P(AccountingReportsTest, NewUserEntersTheLedgerThroughItsPagesAndReadsTheReports)
{
    Exec("delete from currency");
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so it is sent by hand
    // for the page's handlers. A failed ASSERT leaves only this lambda, and the test goes on.
    const auto pick = [](QComboBox *Box, const QString &Text) {
        const int index = Box->findText(Text.trimmed(), Qt::MatchEndsWith);
        ASSERT_GE(index, 0) << Text.toStdString();
        Box->setCurrentIndex(index);
        Q_EMIT Box->activated(index);
    };
    const auto type = [](QLineEdit *Box, const QString &Text) {
        Box->setFocus();
        QTest::keyClicks(Box, Text);
    };
    {
        // Each page has a block of its own and is destroyed before the next one is built.
        TfrmCurrencies page;
        page.show();
        Dataset &list = *frmDM->qryCurrencies;
        for (const auto &[code, symbol] : {std::pair{"USD", "$"}, std::pair{"EUR", "€"}}) {
            page.Commands.actAdd->trigger();
            list.FieldByName("code").SetAsString(QString::fromUtf8(code));
            list.FieldByName("currsymbol").SetAsString(QString::fromUtf8(symbol));
            page.Commands.actSave->trigger();
        }
        page.hide();
        page.show(); // the home currency is read again
        // The list must stand on the euro before the rate is added, since the 1.1 is meant for
        // that currency.
        ASSERT_TRUE(list.Locate("code", "EUR"));
        QTest::mouseClick(page.btnAddRate, Qt::LeftButton);
        page.qryExRates->FieldByName("rate").SetAsFloat(1.1);
        QTest::mouseClick(page.btnSaveRate, Qt::LeftButton);
        page.hide();
    }
    {
        TfrmAccounts page;
        page.show();
        for (const auto &[name, kind, currency] :
             {std::tuple{"Cash", "Asset", "USD"}, std::tuple{"Bank", "Asset", "EUR"},
              std::tuple{"Sales", "Income", "USD"}}) {
            page.Commands.actAdd->trigger();
            QTest::keyClicks(page.edtName, QLatin1String(name));
            pick(page.cbxType, QLatin1String(kind));
            pick(page.cbxCurrency, QLatin1String(currency));
            page.Commands.actSave->trigger();
        }
        page.hide();
    }
    // Stops here if a page reported an error, because the journal below needs these accounts.
    ASSERT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join("|").toStdString();
    {
        TfrmTransJournal page;
        page.show();
        page.activateWindow();
        // Widgets get keyboard focus only in an active window, and type() moves the focus from box
        // to box.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
        page.actNew->trigger();
        pick(page.Splits[0]->cbxAccount, "Cash");
        type(page.Splits[0]->edtDebit, "110");
        pick(page.Splits[1]->cbxAccount, "Sales");
        type(page.Splits[1]->edtCredit, "110");
        page.actSave->trigger();
        page.actNew->trigger();
        pick(page.Splits[0]->cbxAccount, "Bank");
        type(page.Splits[0]->edtDebit, "55");
        // Only the 55 was typed. The page works out the euros from the rate saved above: 55 / 1.1
        // = 50.00.
        EXPECT_EQ(page.Splits[0]->edtForeignDebit->text(), "50.00");
        pick(page.Splits[1]->cbxAccount, "Cash");
        type(page.Splits[1]->edtCredit, "55");
        page.actSave->trigger();
        page.hide();
    }
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join("|").toStdString();
    EXPECT_TRUE(prompt.Messages.isEmpty()) << prompt.Messages.join("|").toStdString();
    // Cash is 110 - 55 = 55 after the second transaction. That one only moves money between two
    // assets, so the earnings stay at 110.
    EXPECT_EQ(Rows(BalanceSheet(QDate::currentDate())),
              QStringList({"Bank|€ 50.00|55.00", "Cash||55.00", "Retained Earnings||110.00",
                           "Total Liability and Equity||110.00"}));
    TReportPeriod &period = ReportsPeriod();
    period.Kind = TReportPeriod::TKind::This;
    period.ThisUnit = TReportPeriod::TUnit::Month;
    EXPECT_EQ(Rows(NewReport<TProfitAndLoss>()->GetHTML()),
              QStringList({"Sales||110.00", "Net Income||110.00"}));
    // A transaction's date has no time: the business day's shift does not move today's to yesterday.
    Prefs = std::make_unique<TPrefs>();
    // With the day starting at 01:00, a date stored as 00:00 would fall into yesterday if it were
    // shifted, and both rows would lose their 110.00.
    Prefs->MidnightMinutes = 60;
    period.ThisUnit = TReportPeriod::TUnit::Day;
    EXPECT_EQ(Rows(NewReport<TProfitAndLoss>()->GetHTML()),
              QStringList({"Sales||110.00", "Net Income||110.00"}));
    // The preferences are global and TearDown() does not clear them, so the test does.
    Prefs.reset();
}

INSTANTIATE_TEST_SUITE_P(Db, AccountingReportsTest, ::testing::Values(Where::Embedded), WhereName);

} // namespace
