/*
 * Runs the journal's transaction, split, account and currency functions against a test database
 * and then reads the stored rows to see what was written. A test creates transactions and splits,
 * calls the function with the rows as they were read before and as they should become, and checks
 * both the error and the tables. After a refusal the tables must be unchanged, so a failed call is
 * followed by a look at the data. The last suite runs the same functions from two connections at
 * once.
 */
#include "reports/accounting/Journal.h"
#include "foundation/system/Errors.h"
#include "reports/accounting/AccItem.h"
#include "tests/reports/AccountingFixture.h"
#include <QSqlQuery>
#include <functional>
#include <set>

namespace {

class JournalTest : public AccountingFixture
{
protected:
    // The argument is pasted into the statement as it stands, which lets a caller add a condition,
    // as in "split where accountid is not null". Pass only literals.
    int Count(const char *Table)
    {
        return Value(QStringLiteral("select count(*) from %1").arg(QLatin1String(Table))).toInt();
    }
    // A null number comes back as an empty string too, so a test that must tell the two apart asks
    // Value(...).isNull() instead.
    QString Number(int TransId)
    {
        return Value("select num from trans where transid = ?", {TransId}).toString();
    }
};

TEST_P(JournalTest, NumbersFollowTheNewestTransaction)
{
    const int usd = Currency("USD");
    const int first = NewTransaction(dm->co, usd, true);
    EXPECT_EQ(Number(first), "1") << "none before";
    EXPECT_EQ(Value("select currencyid from trans where transid = ?", {first}).toInt(), usd);
    EXPECT_EQ(Value("select tdate from trans where transid = ?", {first}).toDateTime(),
              QDate::currentDate().startOfDay());
    // Changing the stored text shows where the next number comes from: 41 + 1 gives 42, while
    // counting the rows would give 2.
    Exec("update trans set num = '41' where transid = ?", {first});
    EXPECT_EQ(Number(NewTransaction(dm->co, usd, true)), "42");
    const int manual = NewTransaction(dm->co, usd, false);
    EXPECT_TRUE(Value("select num from trans where transid = ?", {manual}).isNull()) << "no number when off";
    // The newest row now holds a text that is no number, so a numbered transaction cannot be
    // derived from it.
    Exec("update trans set num = 'A7' where transid = ?", {manual});
    EXPECT_THROW(NewTransaction(dm->co, usd, true), EConvertError);
    // The three are the first, the one numbered 42 and the manual one; the call that threw added
    // no row.
    EXPECT_EQ(Count("trans"), 3) << "nothing created";
    EXPECT_EQ(Number(NewTransaction(dm->co, usd, false)), "") << "without numbers the text does not matter";
}

// SaveSplits takes the rows as last read and the rows to store. It must check the whole new list
// before the first update, and a failure during the writing must take back what was already
// written.
TEST_P(JournalTest, SaveChecksEveryRowBeforeWritingAny)
{
    const int usd = Currency("USD"), eur = Currency("EUR");
    const int cash = Account("Cash", atAsset, usd), euros = Account("Euros", atAsset, eur);
    const int trans = NewTransaction(dm->co, usd, true);
    // AddSplit stores a row at once, still without an account, and returns its id; later splits
    // get higher ids.
    const int a = AddSplit(dm->co, trans), b = AddSplit(dm->co, trans);
    EXPECT_GT(b, a);
    const Money hundred = Money::fromText(u"100"), ninety = Money::fromText(u"90.91");
    QList<TSplitValues> added(2); // as added: no account, note or amounts
    added[0].SplitId = a;
    added[1].SplitId = b;
    try {
        // The faulty row is the second on purpose: with checking and writing row by row, the cash
        // row would already be stored when the error comes.
        SaveSplits(dm->co, trans, added,
                   {{a, cash, "in", hundred, hundred}, {b, 0, "out", -hundred, -hundred}});
        FAIL() << "a row without account";
    } catch (const AppError &e) {
        EXPECT_EQ(e.message(), "Please select an account");
    }
    EXPECT_EQ(Count("split where accountid is not null"), 0) << "the row before is not saved either";

    // The third value is the note, then come the amount in the transaction's currency and the
    // amount in the account's. The euro account makes them differ, -100 against -90.91, so swapped
    // columns would show in the checks below.
    const QList<TSplitValues> saved{{a, cash, "in", hundred, hundred}, {b, euros, "out", -hundred, -ninety}};
    // The same "added" list is accepted here, which also shows that the refused save left both
    // rows as they were.
    SaveSplits(dm->co, trans, added, saved);
    EXPECT_EQ(Amount("select accamount from split where splitid = ?", {b}), -ninety);
    EXPECT_EQ(Amount("select tramount from split where splitid = ?", {b}), -hundred);
    EXPECT_EQ(Value("select note from split where splitid = ?", {a}).toString(), "in");

    // Row a still matches what was read and only b is gone, so the note of a would become
    // "changed" if the save were not undone as a whole.
    Exec("delete from split where splitid = ?", {b});
    EXPECT_THROW(SaveSplits(dm->co, trans, saved,
                            {{a, cash, "changed", hundred, hundred}, {b, euros, "", hundred, hundred}}),
                 AppError);
    EXPECT_EQ(Value("select note from split where splitid = ?", {a}).toString(), "in")
        << "a split deleted elsewhere undoes the whole save";
}

// A save or a delete finds the transaction's splits as the page read them, or writes nothing: a split another
// workstation changed, deleted or added refuses it whole.
TEST_P(JournalTest, SaveAndDeleteRefuseSplitsChangedOnAnotherWorkstation)
{
    const int usd = Currency("USD");
    const int cash = Account("Cash", atAsset, usd), sales = Account("Sales", atIncome, usd);
    const Money hundred = Money::fromText(u"100"), more = Money::fromText(u"120.5");
    struct Case
    {
        const char *Name;
        // Plays the other workstation: it runs after the rows count as read and before the
        // command, with the ids of the transaction and its two splits.
        std::function<void(int Trans, int Debit, int Credit)> Elsewhere;
        // The text number of the expected AppError: 8313 when the splits differ from those read,
        // 8302 when the transaction itself is gone.
        int Error; // 0: saved
    } cases[] = {
        {"nothing changed", [](int, int, int) {}, 0},
        {"an amount changed",
         [&](int, int Debit, int) {
             Exec("update split set tramount = 90, accamount = 90 where splitid = ?", {Debit});
         },
         8313},
        {"an account changed",
         [&](int, int, int Credit) {
             // This touches the credit split, while the delete command below removes the debit
             // one. The refusal is expected there too, so DeleteSplit has to compare all splits of
             // the transaction, not just its own.
             Exec("update split set accountid = ? where splitid = ?", {cash, Credit});
         },
         8313},
        {"a note written",
         [&](int, int Debit, int) { Exec("update split set note = 'x' where splitid = ?", {Debit}); }, 8313},
        {"a split deleted",
         [&](int, int, int Credit) { Exec("delete from split where splitid = ?", {Credit}); }, 8313},
        {"a split added", [&](int Trans, int, int) { AddSplit(dm->co, Trans); }, 8313},
        {"the transaction deleted",
         [&](int Trans, int, int) { Exec("delete from trans where transid = ?", {Trans}); }, 8302},
    };
    // The transaction's splits as "account:note:amount/amount", by id.
    const auto rows = [&](int Trans) {
        // Sorting by id gives the lists a fixed order to compare. A null account or note reads as
        // an empty text, so a freshly added split still shows as a line of its own.
        QSqlQuery q =
            dm->co.Run(QStringLiteral("select accountid, note, tramount, accamount from split where "
                                      "transid = ? order by splitid"),
                       {Trans});
        QStringList texts;
        while (q.next())
            texts << QStringLiteral("%1:%2:%3/%4")
                         .arg(q.value(0).toString(), q.value(1).toString(),
                              Money::fromDouble(q.value(2).toDouble()).toText(),
                              Money::fromDouble(q.value(3).toDouble()).toText());
        return texts;
    };
    // The seven cases run once as a save and once as a delete, each on a new transaction, so no
    // case sees the changes of an earlier one.
    for (const bool deleting : {false, true})
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(deleting ? "delete: " : "save: ") + c.Name);
            const int trans = Transaction("1", "Rent", QDate::currentDate());
            const int debit = Split(trans, cash, "100"), credit = Split(trans, sales, "-100");
            // Written out by hand to equal what Split has just stored: no note, and the same
            // figure in both amounts because accounts and transaction share one currency.
            const QList<TSplitValues> read{{debit, cash, "", hundred, hundred},
                                           {credit, sales, "", -hundred, -hundred}};
            c.Elsewhere(trans, debit, credit);
            // Taken after the outside change, so the comparison at the end proves both that this
            // change survived and that the command added nothing to it.
            const QStringList before = rows(trans);
            const QList<TSplitValues> edited{{debit, cash, "rent", more, more},
                                             {credit, sales, "due", -more, -more}};
            const auto command = [&] {
                if (deleting)
                    DeleteSplit(dm->co, trans, read, debit);
                else
                    SaveSplits(dm->co, trans, read, edited);
            };
            if (c.Error == 0) {
                // Stands outside the try block, so an unexpected error fails the test. Deleting
                // removes the debit row alone; the credit stays at -100, with no balancing entry
                // made.
                command();
                EXPECT_EQ(rows(trans),
                          deleting ? QStringList({QStringLiteral("%1::-100/-100").arg(sales)})
                                   : QStringList({QStringLiteral("%1:rent:120.5/120.5").arg(cash),
                                                  QStringLiteral("%1:due:-120.5/-120.5").arg(sales)}));
                continue;
            }
            try {
                command();
                // ADD_FAILURE lets the run go on, so the stored rows are still compared and the
                // remaining cases still tried.
                ADD_FAILURE() << "written over the other workstation's change";
            } catch (const AppError &e) {
                EXPECT_EQ(e.textNo(), c.Error) << e.message().toStdString();
            }
            EXPECT_EQ(rows(trans), before) << "nothing written";
        }
}

TEST_P(JournalTest, CopyAndReverseMakeTheNextTransactionDatedToday)
{
    const int usd = Currency("USD");
    const int a = Account("A", atAsset, usd), b = Account("B", atIncome, usd);
    // Thirty days back, so a copy that kept the old date would be noticed.
    const int old = Transaction("7", "Rent", QDate::currentDate().addDays(-30));
    Split(old, a, "100");
    Split(old, b, "-100");
    // Both passes copy the same old transaction. The reversed copy gets number 8 and A at -100;
    // the plain one gets 9 and A at 100 again, which shows that reversing left the source alone.
    for (const bool reverse : {true, false}) {
        const int copy = CopyTransaction(dm->co, old, reverse, usd, true);
        EXPECT_EQ(Value("select note from trans where transid = ?", {copy}).toString(), "Rent");
        EXPECT_EQ(Value("select tdate from trans where transid = ?", {copy}).toDateTime(),
                  QDate::currentDate().startOfDay());
        EXPECT_EQ(Number(copy), reverse ? "8" : "9");
        EXPECT_EQ(Amount("select tramount from split where transid = ? and accountid = ?", {copy, a}),
                  Money::fromText(u"100") * (reverse ? -1 : 1));
        EXPECT_EQ(Amount("select accamount from split where transid = ? and accountid = ?", {copy, b}),
                  Money::fromText(u"-100") * (reverse ? -1 : 1));
    }
}

TEST_P(JournalTest, RowsInUseAreNotDeleted)
{
    const int usd = Currency("USD"), eur = Currency("EUR"), gbp = Currency("GBP"), chf = Currency("CHF");
    const int cash = Account("Cash", atAsset, usd);
    const int petty = Account("Petty", atAsset, usd, cash);
    const int spare = Account("Spare", atExpense, usd);
    Split(Transaction("1", "", QDate::currentDate()), petty, "5");
    // One rate counts for both its currencies: the messages for USD and for GBP each report 1.
    Rate(gbp, usd, QDateTime::currentDateTime(), "1.2");
    // Moves the transaction from USD to EUR, so USD is held by accounts and the rate only, and EUR
    // by the transaction only.
    Exec("update trans set currencyid = ?", {eur});
    struct Case
    {
        const char *Name;
        // CheckAccountParent takes the account, its proposed parent and its type; 0 means an
        // account not yet stored, or no parent. Cash under Petty is refused because Petty already
        // lies under Cash and the chain would close into a loop.
        std::function<void()> Check;
        const char *Message; // empty: allowed
    } cases[] = {
        {"an account with a sub-account", [&] { CheckAccountUnused(dm->co, cash); },
         "The account \"Cash\" cannot be deleted: 0 splits and 1 sub-account use it."},
        {"an account with splits", [&] { CheckAccountUnused(dm->co, petty); },
         "The account \"Petty\" cannot be deleted: 1 split and 0 sub-accounts use it."},
        {"an unused account", [&] { CheckAccountUnused(dm->co, spare); }, ""},
        {"a currency of accounts", [&] { CheckCurrencyUnused(dm->co, usd); },
         "The currency \"USD\" cannot be deleted: 3 accounts, 0 transactions and 1 exchange rates use it."},
        {"a currency of transactions", [&] { CheckCurrencyUnused(dm->co, eur); },
         "The currency \"EUR\" cannot be deleted: 0 accounts, 1 transactions and 0 exchange rates use it."},
        {"a currency of rates", [&] { CheckCurrencyUnused(dm->co, gbp); },
         "The currency \"GBP\" cannot be deleted: 0 accounts, 0 transactions and 1 exchange rates use it."},
        {"an unused currency", [&] { CheckCurrencyUnused(dm->co, chf); }, ""},
        {"a parent of the same type", [&] { CheckAccountParent(dm->co, spare, 0, int(atExpense)); }, ""},
        {"a new account under a parent", [&] { CheckAccountParent(dm->co, 0, petty, int(atAsset)); }, ""},
        {"a parent of another type", [&] { CheckAccountParent(dm->co, spare, cash, int(atExpense)); },
         "The parent account must be of the same type."},
        {"the account itself", [&] { CheckAccountParent(dm->co, cash, cash, int(atAsset)); },
         "An account cannot be its own parent or that of an account above it."},
        {"a descendant", [&] { CheckAccountParent(dm->co, cash, petty, int(atAsset)); },
         "An account cannot be its own parent or that of an account above it."},
        {"a type unlike the sub-accounts'", [&] { CheckAccountParent(dm->co, cash, 0, int(atEquity)); },
         "The account's type must stay that of its sub-accounts."},
    };
    for (const Case &c : cases) {
        // Stays empty when the check passes, which is what the allowed cases expect.
        QString message;
        try {
            c.Check();
        } catch (const AppError &e) {
            message = e.message();
        }
        EXPECT_EQ(message, QLatin1String(c.Message)) << c.Name;
    }
}

INSTANTIATE_TEST_SUITE_P(Db, JournalTest, ::testing::Values(Where::Embedded), WhereName);

// A suite of its own, so that only its own tests run against the server; it inherits the helpers,
// while the tests above stay with JournalTest.
class JournalServerTest : public JournalTest
{
};

// Two workstations press "New" (and "Duplicate") at the same moment, over and over: every transaction gets a
// number and keys of its own.
TEST_P(JournalServerTest, TwoWorkstationsGetDistinctNumbersAndKeys)
{
    const int usd = Currency("USD");
    const int a = Account("A", atAsset, usd);
    // Number 0 makes the sixteen transactions created below run from 1 to 16.
    const int model = Transaction("0", "Model", QDate::currentDate());
    Split(model, a, "1");
    constexpr int Each = 8;
    // Each station works on the connection it is handed, not on dm->co. Errors come back as texts
    // and are checked after both have ended.
    const std::vector<std::string> errors = RunWorkstations(2, [&](Connection &co, int station) {
        for (int n = 0; n < Each; ++n) {
            // In the same round one station creates while the other copies, and they swap roles
            // each round: four of each per station, eight copies in all.
            const int trans = n % 2 == station ? NewTransaction(co, usd, true)
                                               : CopyTransaction(co, model, false, usd, true);
            AddSplit(co, trans);
        }
    });
    for (const std::string &e : errors)
        EXPECT_EQ(e, "");
    // A set drops duplicates, so 17 entries with 16 as the highest mean that 0 to 16 were each
    // given out once.
    std::set<int> numbers;
    QSqlQuery q = dm->co.Run(QStringLiteral("select num from trans"), {});
    while (q.next())
        numbers.insert(q.value(0).toInt());
    EXPECT_EQ(numbers.size(), size_t(2 * Each + 1));
    EXPECT_EQ(*numbers.rbegin(), 2 * Each);
    // 16 splits added in the loop, 8 brought along by the copies of the one-split model, and the
    // model's own: 25.
    EXPECT_EQ(Value("select count(distinct splitid) from split").toInt(), 2 * Each + Each + 1);
}

INSTANTIATE_TEST_SUITE_P(Db, JournalServerTest, ::testing::Values(Where::Server), WhereName);

} // namespace
