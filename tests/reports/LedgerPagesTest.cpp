/*
 * Drives the journal, accounts and currencies pages through real widgets and checks both what they
 * show and what reaches the database. The fixture first makes currencies, a rate and accounts, and
 * a test then adds transactions or raw SQL changes, opens a page with Show, and works it by key
 * clicks, mouse clicks and actions. Results are read back with Value and Amount, while prompt
 * collects the messages a user would have seen. Data a page must display is written before Show,
 * and a later Exec stands for another workstation changing rows behind the page.
 */
#include "data/Dataset.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/controls/KeltroEdit.h"
#include "reports/accounting/AccItem.h"
#include "reports/accounting/Accounts.h"
#include "reports/accounting/Currencies.h"
#include "reports/accounting/TransJournal.h"
#include "tests/dbsupport/ListPageProbes.h"
#include "tests/reports/AccountingFixture.h"
#include "tests/support/TestSupport.h"
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

// The three ledger pages on a ledger kept in US dollars (the home currency) with a euro account whose rate
// of yesterday is 1.100000, shown as windows of their own.
class LedgerPagesTest : public AccountingFixture
{
protected:
    // Later rows use the ids returned by earlier ones: the rate needs both currencies, and the
    // euro account needs cash as its parent. That parent link is what later makes Cash
    // undeletable.
    void SetUp() override
    {
        AccountingFixture::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so without this check the
        // inserts below would run on a fixture that is not ready.
        if (HasFatalFailure()) return;
        usd = Currency("USD", "$");
        eur = Currency("EUR", "€");
        Rate(eur, usd, QDate::currentDate().addDays(-1).startOfDay(), "1.1");
        cash = Account("Cash", atAsset, usd);
        bank = Account("Bank EUR", atAsset, eur, cash);
        sales = Account("Sales", atIncome, usd);
    }
    // The pages are destroyed before the base teardown runs, so none of them outlives what the
    // base takes down. A page that was not shown is a null pointer, on which reset does nothing.
    void TearDown() override
    {
        journal.reset();
        accounts.reset();
        currencies.reset();
        AccountingFixture::TearDown();
    }
    // Builds the page and waits until its window is active, because focus and key clicks depend on
    // that. The function returns void since ASSERT_TRUE needs it. Anything the page reads on
    // opening must be in the database before this call.
    template <class T> void Show(std::unique_ptr<T> &Page)
    {
        Page = std::make_unique<T>();
        Page->resize(900, 600);
        Page->show();
        Page->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Page.get()));
    }
    // The entry with that id chosen as the user chooses it.
    void Pick(QComboBox *Box, int Id)
    {
        // The list is searched by the id kept as item data, not by the visible text; findData
        // gives -1 when no entry has that id.
        const int index = Box->findData(Id);
        ASSERT_GE(index, 0);
        Box->setCurrentIndex(index);
        // Setting the index from code does not emit activated, which Qt keeps for choices made by
        // the user, so it is sent by hand to run the handlers connected to it.
        Q_EMIT Box->activated(index);
    }
    void Choose(TSplit *Split, int AccountId) { Pick(Split->cbxAccount, AccountId); }
    // Types at the caret and clears nothing, so a second call adds to the text already there:
    // "first" and then " and second" give "first and second". Tests that replace a text clear or
    // select it beforehand.
    void Type(QLineEdit *Box, const QString &Text)
    {
        Box->setFocus();
        QTest::keyClicks(Box, Text);
    }
    // The four amounts of a row in the fixed order debit, credit, foreign debit, foreign credit,
    // so one comparison also shows that the boxes expected to be empty are empty.
    QStringList Boxes(const TSplit *S) const
    {
        return {S->edtDebit->text(), S->edtCredit->text(), S->edtForeignDebit->text(),
                S->edtForeignCredit->text()};
    }

    // Row ids filled by SetUp; account and currency ids are both plain ints, so the compiler will
    // not notice one passed for the other.
    int usd = 0, eur = 0, cash = 0, bank = 0, sales = 0;
    std::unique_ptr<TfrmTransJournal> journal;
    std::unique_ptr<TfrmAccounts> accounts;
    std::unique_ptr<TfrmCurrencies> currencies;
};

TEST_P(LedgerPagesTest, NewShowsTwoEmptyRowsThatDoNotSaveWithoutAccounts)
{
    Show(journal);
    journal->actNew->trigger();
    ASSERT_EQ(journal->Splits.size(), 2);
    for (const TSplit *split : journal->Splits) {
        EXPECT_EQ(Boxes(split), QStringList({"", "", "", ""}));
        EXPECT_EQ(split->cbxAccount->currentIndex(), -1);
        EXPECT_EQ(split->edtDebit->Alignment(), taRightJustify);
    }
    EXPECT_EQ(journal->qryTrans->FieldByName("num").AsString(), "1");
    // Only the first row gets an account, so the second one is what makes Save refuse. The queries
    // below then show that the valid first row was not written either: neither its account nor its
    // note is stored.
    Choose(journal->Splits[0], cash);
    Type(journal->Splits[0]->edtDescription, "float");
    journal->actSave->trigger();
    EXPECT_EQ(prompt.ErrorTexts(), QStringList({"Please select an account"}));
    EXPECT_EQ(Value("select count(*) from split where accountid is not null or note is not null").toInt(), 0)
        << "nothing written";
    // The two rows themselves are in the table, still blank, although the save was refused.
    EXPECT_EQ(Value("select count(*) from split").toInt(), 2);
}

TEST_P(LedgerPagesTest, AmountBoxesTakeNumbersAndOneSideOfARow)
{
    Show(journal);
    journal->actNew->trigger();
    TSplit *row = journal->Splits[0];
    // The x and the second point are dropped as they are typed, so 1, 2, point, 5 and 0 remain and
    // make 12.50.
    Type(row->edtDebit, "1x2.5.0");
    EXPECT_EQ(row->edtDebit->text(), "12.50") << "letters and a second separator refused";
    // A row carries a debit or a credit, not both: typing 7 here empties the 12.50 from the debit
    // box.
    Type(row->edtCredit, "7");
    EXPECT_EQ(Boxes(row), QStringList({"", "7", "", ""})) << "the credit typed last is kept";
    // Left puts the caret before the 7 so that Delete has a character to remove; a filter for
    // digits must let such keys through.
    QTest::keyClick(row->edtCredit, Qt::Key_Left);
    QTest::keyClick(row->edtCredit, Qt::Key_Delete);
    EXPECT_EQ(row->edtCredit->text(), "") << "keys that type nothing work as in any edit";
    Type(row->edtCredit, "7");
    QTest::keyClick(row->edtCredit, Qt::Key_Backspace);
    Type(row->edtDebit, "3");
    EXPECT_EQ(Boxes(row), QStringList({"3", "", "", ""}));
    EXPECT_EQ(journal->lblDifference->text(), "3.00");
    EXPECT_TRUE(journal->lblDifference->styleSheet().contains("red"));

    // The 1 is a wrong amount on purpose. Type leaves the focus in this box, and DifferenceClick
    // works on the focused box: the other row has a debit of 3, so the 1 is replaced by 3.00 and
    // the difference falls to zero.
    Type(journal->Splits[1]->edtCredit, "1");
    journal->DifferenceClick();
    EXPECT_EQ(journal->Splits[1]->edtCredit->text(), "3.00") << "the focused box balances the others";
    EXPECT_EQ(journal->lblDifference->text(), "0.00");
    EXPECT_TRUE(journal->lblDifference->styleSheet().contains("green"));
}

TEST_P(LedgerPagesTest, ForeignRowsConvertAtTheRateOfTheDay)
{
    // This currency gets no rate, which the last part of the test relies on.
    const int gbp = Currency("GBP");
    const int pounds = Account("Pounds", atAsset, gbp);
    Show(journal);
    journal->actNew->trigger();
    TSplit *euros = journal->Splits[0], *home = journal->Splits[1];
    // The amount is typed before the account, when no rate is known yet. Choosing the euro account
    // then fills the foreign side: 110.00 / 1.1 = 100.00.
    Type(euros->edtDebit, "110.00");
    Choose(euros, bank);
    EXPECT_TRUE(euros->Foreign);
    EXPECT_TRUE(euros->edtExRate->isVisible());
    EXPECT_EQ(euros->lblCurrency->text(), "EUR");
    EXPECT_EQ(euros->edtExRate->text(), "1.100000");
    EXPECT_EQ(euros->edtForeignDebit->text(), "100.00")
        << "the typed debit converted once an account is chosen";
    // Conversion also runs from the foreign side: 50.00 * 1.1 = 55.00 goes into the home credit,
    // and both debit boxes are emptied because the row has changed sides.
    Type(euros->edtForeignCredit, "50.00");
    EXPECT_EQ(Boxes(euros), QStringList({"", "55.00", "", "50.00"}));
    euros->edtExRate->setFocus();
    // The old rate is selected first so that the 2 replaces it instead of being added to it.
    euros->edtExRate->selectAll();
    QTest::keyClicks(euros->edtExRate, "2");
    EXPECT_EQ(Boxes(euros), QStringList({"", "55.00", "", "50.00"}))
        << "a rate change alone converts nothing";
    Choose(home, cash);
    EXPECT_FALSE(home->edtExRate->isVisible());
    // The home row's debit of 55 matches the euro row's credit of 55.00 in home currency, so the
    // save gives no warning about unequal totals.
    Type(home->edtDebit, "55");
    journal->actSave->trigger();
    EXPECT_TRUE(prompt.Messages.isEmpty()) << prompt.Messages.join("|").toStdString();
    // Credits are stored as negative amounts: accamount holds the account's own currency, here -50
    // euros, and tramount the home currency, here -55 dollars.
    EXPECT_EQ(Amount("select accamount from split where accountid = ?", {bank}), Money::fromText(u"-50"));
    EXPECT_EQ(Amount("select tramount from split where accountid = ?", {bank}), Money::fromText(u"-55"));
    EXPECT_EQ(Amount("select accamount from split where accountid = ?", {cash}), Money::fromText(u"55"));
    ASSERT_EQ(journal->Splits.size(), 2) << "shown again after the save";
    // The rate shown after the save follows from the stored amounts, 55 / 50 = 1.1; the 2 typed
    // into the rate box is gone.
    EXPECT_EQ(journal->Splits[0]->edtExRate->text(), "1.100000") << "the rate of the stored amounts";

    journal->actNew->trigger();
    TSplit *noRate = journal->Splits[0];
    Choose(noRate, pounds);
    EXPECT_TRUE(noRate->Foreign);
    EXPECT_EQ(noRate->edtExRate->text(), "");
    Type(noRate->edtDebit, "10");
    EXPECT_EQ(noRate->edtForeignDebit->text(), "") << "no rate, no conversion";
}

TEST_P(LedgerPagesTest, ReverseTurnsTheAmountsAroundTodayWithTheNextNumber)
{
    // A positive amount is a debit and a negative one a credit, so this transaction debits cash
    // and credits sales by 100.
    const int rent = Transaction("41", "Rent", QDate::currentDate().addDays(-20));
    Split(rent, cash, "100");
    Split(rent, sales, "-100");
    Show(journal);
    EXPECT_EQ(journal->qryTrans->FieldByName("total").DisplayText(), "100.00")
        << "the list's total is the debit";
    EXPECT_EQ(journal->qryTrans->FieldByName("accounts").AsString().split(',').size(), 2);
    EXPECT_EQ(journal->lblDebitTotal->text(), "100.00");
    // The copy takes 41 + 1 = 42 as its number, today as its date and the old note. Cash, debited
    // with 100 before, is now credited, and the rows keep their order. For accounts in the home
    // currency the foreign boxes carry the same amounts.
    journal->actReverse->trigger();
    EXPECT_EQ(journal->qryTrans->FieldByName("num").AsString(), "42");
    EXPECT_EQ(journal->qryTrans->FieldByName("note").AsString(), "Rent");
    EXPECT_EQ(journal->qryTrans->FieldByName("tdate").AsDateTime().date(), QDate::currentDate());
    ASSERT_EQ(journal->Splits.size(), 2);
    EXPECT_EQ(Boxes(journal->Splits[0]), QStringList({"", "100.00", "", "100.00"}));
    EXPECT_EQ(journal->Splits[0]->cbxAccount->currentData().toInt(), cash);
    EXPECT_EQ(Boxes(journal->Splits[1]), QStringList({"100.00", "", "100.00", ""}));

    journal->grdTrans->TitleClick(0); // Number, descending
    EXPECT_TRUE(journal->qryTrans->SQL().endsWith("ORDER BY NUM desc", Qt::CaseInsensitive))
        << journal->qryTrans->SQL().toStdString();
    EXPECT_EQ(journal->qryTrans->FieldByName("num").AsString(), "42") << "the current transaction stays";
    // In descending order 42 comes first and 41 last. Moving to the end and back proves the order
    // and leaves 42 current again for the delete below.
    journal->qryTrans->Last();
    EXPECT_EQ(journal->qryTrans->FieldByName("num").AsString(), "41");
    journal->qryTrans->First();

    // With the answer No both transactions stay; with Yes only the 42 goes, and two of the four
    // splits remain.
    prompt.Answer = false;
    journal->actDelete->trigger();
    EXPECT_EQ(prompt.Warnings, QStringList({"Are you sure you want to delete transaction \"42\"?"}));
    EXPECT_EQ(Value("select count(*) from trans").toInt(), 2) << "No keeps it";
    prompt.Answer = true;
    journal->actDelete->trigger();
    EXPECT_EQ(Value("select count(*) from trans").toInt(), 1);
    EXPECT_EQ(Value("select count(*) from split").toInt(), 2) << "its splits went with it";
}

// The splits' Save takes what it wrote as read, so saving again goes through; a split changed on another
// workstation meanwhile refuses the save, and the page keeps what was typed.
TEST_P(LedgerPagesTest, SaveRefusesASplitChangedOnAnotherWorkstation)
{
    const int rent = Transaction("7", "Rent", QDate::currentDate());
    const int debit = Split(rent, cash, "100");
    Split(rent, sales, "-100");
    Show(journal);
    ASSERT_EQ(journal->Splits.size(), 2);
    // Reads the note afresh from the database at each call, so the checks see what was stored
    // rather than what the page shows.
    const auto note = [&] { return Value("select note from split where splitid = ?", {debit}).toString(); };
    Type(journal->Splits[0]->edtDescription, "first");
    QTest::mouseClick(journal->btnSaveSplits, Qt::LeftButton);
    // The second save only passes if the first one refreshed the values the page compares against,
    // since the row no longer matches what was read when the page opened.
    Type(journal->Splits[0]->edtDescription, " and second");
    QTest::mouseClick(journal->btnSaveSplits, Qt::LeftButton);
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('|').toStdString();
    EXPECT_EQ(note(), "first and second");

    // Changes the row directly in the database, so the page still holds 100 as the amount it read
    // while the table says 90.
    Exec("update split set tramount = 90, accamount = 90 where splitid = ?", {debit});
    Type(journal->Splits[0]->edtDescription, "!");
    journal->actSave->trigger();
    EXPECT_EQ(prompt.ErrorTexts(),
              QStringList({"The transaction was changed on another workstation; nothing was saved."}));
    EXPECT_EQ(note(), "first and second");
    // The other workstation's 90 must survive, while the page goes on showing its own 100.00 and
    // the typed text.
    EXPECT_EQ(Amount("select tramount from split where splitid = ?", {debit}), Money::fromText(u"90"));
    EXPECT_EQ(journal->Splits[0]->edtDescription->text(), "first and second!");
    EXPECT_EQ(journal->Splits[0]->edtDebit->text(), "100.00");
}

// A journal whose debit and credit differ is saved with a warning in a warning box; a balanced one saves
// without a word.
TEST_P(LedgerPagesTest, AnUnbalancedJournalIsSavedWithAWarning)
{
    const int rent = Transaction("8", "Rent", QDate::currentDate());
    Split(rent, cash, "100");
    Split(rent, sales, "-100");
    Show(journal);
    ASSERT_EQ(journal->Splits.size(), 2);
    QTest::mouseClick(journal->btnSaveSplits, Qt::LeftButton);
    EXPECT_TRUE(prompt.WarningMessages.isEmpty());
    // Type adds at the caret, so the old 100.00 has to be cleared first. The debit of 120 then
    // stands against a credit of 100.
    journal->Splits[0]->edtDebit->clear();
    Type(journal->Splits[0]->edtDebit, "120");
    QTest::mouseClick(journal->btnSaveSplits, Qt::LeftButton);
    EXPECT_EQ(prompt.WarningMessages, QStringList({"Total debit does not match to total credit."}));
    EXPECT_TRUE(prompt.Messages.isEmpty()) << prompt.Messages.join('|').toStdString();
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('|').toStdString();
}

// Delete takes off the split the page added as it stands; after a change on another workstation it deletes
// nothing and says so.
TEST_P(LedgerPagesTest, DeleteRefusesOnceASplitChangedOnAnotherWorkstation)
{
    const int rent = Transaction("8", "Rent", QDate::currentDate());
    const int debit = Split(rent, cash, "100");
    Split(rent, sales, "-100");
    Show(journal);
    const auto splits = [&] { return Value("select count(*) from split where transid = ?", {rent}).toInt(); };
    QTest::mouseClick(journal->btnAddSplit, Qt::LeftButton);
    ASSERT_EQ(journal->Splits.size(), 3);
    QTest::mouseClick(journal->btnDeleteSplit, Qt::LeftButton);
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('|').toStdString();
    EXPECT_EQ(journal->Splits.size(), 2);
    EXPECT_EQ(splits(), 2);

    QTest::mouseClick(journal->btnAddSplit, Qt::LeftButton);
    // The change hits an older split, not the one just added. Delete still refuses, so the check
    // covers more than the row being removed, and the added split stays both on the page and in
    // the table.
    Exec("update split set tramount = 90, accamount = 90 where splitid = ?", {debit});
    QTest::mouseClick(journal->btnDeleteSplit, Qt::LeftButton);
    EXPECT_EQ(prompt.ErrorTexts(),
              QStringList({"The transaction was changed on another workstation; nothing was saved."}));
    EXPECT_EQ(journal->Splits.size(), 3);
    EXPECT_EQ(splits(), 3);
}

TEST_P(LedgerPagesTest, AccountsPageTakesTheHomeCurrencyAndRefusesWhatBreaksTheTree)
{
    Show(accounts);
    EXPECT_TRUE(accounts->grdAccounts->isColumnHidden(1));
    accounts->Commands.actAdd->trigger();
    QTest::keyClicks(accounts->edtName, "Petty cash");
    // Sales is an income account, so it is refused as parent for the new account; Cash, an asset
    // account, is accepted below without touching the type.
    Pick(accounts->cbxParent, sales);
    accounts->Commands.actSave->trigger();
    EXPECT_EQ(prompt.ErrorTexts(), QStringList({"The parent account must be of the same type."}));
    Pick(accounts->cbxParent, cash);
    accounts->Commands.actSave->trigger();
    const int petty = Value("select accountid from account where name = 'Petty cash'").toInt();
    ASSERT_GT(petty, 0);
    EXPECT_EQ(Value("select currencyid from account where accountid = ?", {petty}).toInt(), usd);
    EXPECT_GE(accounts->cbxParent->findData(petty), 0) << "the parent list holds the new account";
    // This button needs no Save: the parent is already gone from the database right after the
    // click.
    QTest::mouseClick(accounts->btnClearParent, Qt::LeftButton);
    EXPECT_EQ(Value("select coalesce(parentaccountid, 0) from account where accountid = ?", {petty}).toInt(),
              0)
        << "cleared and saved at once";

    SaveRendering("reports-accounts", accounts.get());
    // The texts of refused actions pile up in prompt, so the earlier parent error is removed
    // before the next exact comparison.
    prompt.Errors.clear();
    ASSERT_TRUE(accounts->qryAccounts->Locate("accountid", cash));
    accounts->Commands.actDelete->trigger();
    EXPECT_EQ(prompt.Warnings, QStringList({"Are you sure you want to delete account \"Cash\"?"}));
    // Petty cash lost its parent above, so Bank EUR is the one sub-account still counted. Cash,
    // Bank EUR, Sales and Petty cash make the four rows that remain.
    EXPECT_EQ(prompt.ErrorTexts(),
              QStringList({"The account \"Cash\" cannot be deleted: 0 splits and 1 sub-account use it."}));
    EXPECT_EQ(Value("select count(*) from account").toInt(), 4) << "a refused delete keeps every row";
    EXPECT_EQ(accounts->qryAccounts->RecordCount(), 4);
    ASSERT_TRUE(accounts->qryAccounts->Locate("accountid", petty));
    accounts->Commands.actDelete->trigger();
    EXPECT_EQ(Value("select count(*) from account").toInt(), 3);
}

TEST_P(LedgerPagesTest, CurrenciesPageAddsRatesIntoTheHomeCurrencyAndKeepsUsedCurrencies)
{
    Show(currencies);
    Dataset &list = *frmDM->qryCurrencies;
    ASSERT_TRUE(list.Locate("currencyid", eur));
    EXPECT_EQ(currencies->qryExRates->RecordCount(), 1);
    QTest::mouseClick(currencies->btnAddRate, Qt::LeftButton);
    // The value has one decimal more than is kept: 1.2345678 is rounded to 1.234568.
    // GetExchangeRate returns it as an integer in millionths, 1234568, and prefers today's rate to
    // yesterday's 1.1.
    currencies->qryExRates->FieldByName("rate").SetAsFloat(1.2345678);
    QTest::mouseClick(currencies->btnSaveRate, Qt::LeftButton);
    EXPECT_EQ(Value("select count(*) from exrate where fromcurrencyid = ? and tocurrencyid = ? and edate = ?",
                    {eur, usd, QDate::currentDate().startOfDay()})
                  .toInt(),
              1);
    EXPECT_EQ(GetExchangeRate(dm->co, eur, usd, QDateTime::currentDateTime()), 1234568);
    EXPECT_EQ(currencies->qryExRates->FieldByName("rate").DisplayText(), "1.234568");
    EXPECT_EQ(currencies->qryExRates->FieldByName("tocode").DisplayText(), "USD");
    SaveRendering("reports-currencies", currencies.get());

    currencies->Commands.actDelete->trigger();
    // The account is Bank EUR, and the two rates are yesterday's from SetUp and the one added
    // above.
    EXPECT_EQ(prompt.ErrorTexts(), QStringList({"The currency \"EUR\" cannot be deleted: 1 accounts, 0 "
                                                "transactions and 2 exchange rates use it."}));
    EXPECT_EQ(Value("select count(*) from currency").toInt(), 2) << "a refused delete keeps every row";
    currencies->Commands.actAdd->trigger();
    list.FieldByName("code").SetAsString("CHF");
    currencies->Commands.actSave->trigger();
    EXPECT_EQ(Value("select count(*) from currency").toInt(), 3);
    currencies->Commands.actDelete->trigger();
    EXPECT_EQ(Value("select count(*) from currency").toInt(), 2) << "an unused one goes at once";
}

// A rate typed into its cell and taken with Enter is the rate kept; a rate added takes the home currency as
// it is at that moment, not as it was when the page was shown.
TEST_P(LedgerPagesTest, CurrenciesPageKeepsATypedRateAndTargetsTheHomeCurrencyOfNow)
{
    Show(currencies);
    ASSERT_TRUE(frmDM->qryCurrencies->Locate("currencyid", eur));
    ASSERT_EQ(currencies->qryExRates->RecordCount(), 1);
    // Row 0 is the single rate made in SetUp and column 2 holds the rate.
    TypeIntoCell(currencies->grdExRates, 0, 2, "1.2");
    EXPECT_EQ(Value("select rate from exrate where fromcurrencyid = ?", {eur}).toDouble(), 1.2);
    EXPECT_TRUE(prompt.Errors.isEmpty());

    HomeCurrencyId = 0; // as read when the page was shown before any currency was made
    QTest::mouseClick(currencies->btnAddRate, Qt::LeftButton);
    EXPECT_EQ(currencies->qryExRates->FieldByName("tocurrencyid").AsInteger(), usd);
    EXPECT_EQ(currencies->qryExRates->FieldByName("tocode").DisplayText(), "USD");
    // Drops the unsaved rate, so no insert is pending when the page is destroyed.
    currencies->qryExRates->Cancel();
}

TEST_P(LedgerPagesTest, WithoutCurrenciesTheJournalAsksForTheHomeCurrency)
{
    // Rates and accounts hold currency ids, so they are removed before the currencies they point
    // to.
    Exec("delete from exrate");
    Exec("delete from account");
    Exec("delete from currency");
    Show(journal);
    EXPECT_EQ(prompt.Messages, QStringList({"Please define your home currency on Currencies window."}));
    EXPECT_EQ(HomeCurrencyId, 0);
    Show(accounts);
    accounts->Commands.actAdd->trigger();
    EXPECT_TRUE(accounts->qryAccounts->FieldByName("currencyid").IsNull()) << "a new account has no currency";
    Show(currencies);
    QTest::mouseClick(currencies->btnAddRate, Qt::LeftButton);
    EXPECT_FALSE(currencies->qryExRates->State() == DatasetState::Insert) << "no rate without a currency";
    currencies->Commands.actAdd->trigger();
    frmDM->qryCurrencies->FieldByName("code").SetAsString("CHF");
    // The new currency has not been saved by hand at this point. The rate still carries an id that
    // the query below finds under CHF, so the currency row has to be in the table before the rate
    // refers to it.
    QTest::mouseClick(currencies->btnAddRate, Qt::LeftButton);
    EXPECT_EQ(currencies->qryExRates->State(), DatasetState::Insert);
    EXPECT_TRUE(currencies->qryExRates->FieldByName("tocurrencyid").IsNull()) << "a new rate has no target";
    EXPECT_EQ(currencies->qryExRates->FieldByName("fromcurrencyid").AsInteger(),
              Value("select currencyid from currency where code = 'CHF'").toInt());
}

TEST_P(LedgerPagesTest, JournalRendering)
{
    const int rent = Transaction("7", "Rent", QDate::currentDate());
    Split(rent, cash, "100");
    // The third argument is the amount in home currency and the fourth the one in the account's
    // currency: 99 / 90 gives the rate 1.1. Against the debit of 100 a difference of 1.00 is left,
    // so the picture shows an unbalanced journal.
    Split(rent, bank, "-99", "-90");
    Show(journal);
    ASSERT_EQ(journal->Splits.size(), 2);
    EXPECT_TRUE(journal->Splits[1]->edtExRate->isVisible());
    EXPECT_EQ(journal->Splits[1]->edtExRate->text(), "1.100000");
    EXPECT_EQ(journal->lblDifference->text(), "1.00");
    SaveRendering("reports-trans-journal", journal.get());
}

// The TEST_P bodies above run only for the values listed here, and WhereName supplies the suffix
// of the test names.
INSTANTIATE_TEST_SUITE_P(Db, LedgerPagesTest, ::testing::Values(Where::Embedded), WhereName);

} // namespace
