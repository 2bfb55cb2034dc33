#include "devices/payment/GiftCards.h"
#include "data/Dataset.h"
#include "data/LoginValues.h"
#include "data/Transaction.h"
#include "devices/payment/ChooseGiftCard.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/controls/RVComboBox.h"
#include "logic/FormHelpers.h"
#include "logic/OrderStock.h"
#include "tests/dbsupport/DMTestBase.h"
#include "tests/support/TestSupport.h"
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <cstdio>
#include <future>

namespace {

// Gift cards on a fresh database, with the worker's rights as each test sets them.
class GiftCardsTest : public DMTestBase
{
protected:
    void SetUp() override
    {
        DMTestBase::SetUp();
        if (HasFatalFailure()) return;
        dm->SetMoneyDisplayFormat(QStringLiteral("0.00"));
        WorkerRights.fill(false);
    }
    void TearDown() override
    {
        page.reset();
        WorkerRights.fill(false);
        LastAddedOrderItemID = 0;
        DMTestBase::TearDown();
    }
    // A card with that code and balance; sold unless Sold is false, ended when Ended.
    int NewCard(const QString &Code, const char *Balance, bool Sold = true, bool Ended = false)
    {
        QSqlQuery q = dm->co.Run(
            QStringLiteral(
                "insert into GiftCard (giftcardid, code, amount, balance, cdate, sdate, edate) values "
                "(gen_id(GEN_GIFTCARD_ID, 1), ?, 20, ?, current_timestamp, ?, ?) returning giftcardid"),
            {Code, QString::fromLatin1(Balance), Sold ? QVariant(QDateTime::currentDateTime()) : QVariant(),
             Ended ? QVariant(QDateTime::currentDateTime()) : QVariant()});
        q.next();
        return q.value(0).toInt();
    }
    QVariant Card(int Id, const char *Column)
    {
        return Value(
            QStringLiteral("select %1 from GiftCard where giftcardid = ?").arg(QLatin1String(Column)), {Id});
    }
    void ShowPage(bool ChooseMode)
    {
        page = std::make_unique<TfrmGiftCards>();
        page->ChooseMode = ChooseMode;
        page->resize(700, 480);
        page->show();
    }
    Dataset &Cards() { return *dm->qryGiftCards; }
    // Types Text into the box over what it holds, as a user does, and leaves it.
    static void Type(QLineEdit *Edit, const QString &Text)
    {
        Edit->selectAll();
        QTest::keyClicks(Edit, Text);
        Q_EMIT Edit->editingFinished();
    }

    std::unique_ptr<TfrmGiftCards> page;
};

} // namespace

// The chooser finds sold cards that have not ended by their code and takes the amount paid in one statement.
TEST_P(GiftCardsTest, ChooserTakesTheAmountPaidOrRefusesIt)
{
    struct Case
    {
        const char *name;
        bool sold;
        const char *toPay, *paid;
        int error; // 0: paid
        const char *balanceAfter;
        bool ended;
    };
    const Case cases[] = {
        {"paying the whole balance ends the card", true, "20", "20", 0, "0", true},
        {"paying part of it leaves the rest", true, "20", "5", 0, "15", false},
        {"more than the balance is refused", true, "30", "25", 916, "20", false},
        {"more than the amount to pay is refused", true, "10", "15", 524, "20", false},
        {"an unsold card is not found", false, "20", "5", 916, "20", false},
        {"nothing paid does nothing", true, "20", "0", 0, "20", false},
    };
    int n = 0;
    for (const Case &c : cases) {
        const QString code = QStringLiteral("GC-%1").arg(++n);
        const int id = NewCard(code, "20", c.sold);
        prompt.Errors.clear();
        TfrmChooseGiftCard chooser;
        chooser.SetAmountToPay(Money::fromText(QString::fromLatin1(c.toPay)));
        chooser.cbxSearch->setEditText(code);
        chooser.btnFindNowClick();
        EXPECT_EQ(chooser.lblCode->text(), c.sold ? code : QStringLiteral("Code")) << c.name;
        chooser.edtAmountPaid->setText(QLatin1String(c.paid));
        chooser.btnOKClick();
        const bool paid = c.error == 0 && QByteArray(c.paid) != "0";
        EXPECT_EQ(chooser.result(), paid ? QDialog::Accepted : QDialog::Rejected) << c.name;
        if (c.error) {
            ASSERT_EQ(prompt.Errors.size(), 1) << c.name;
            EXPECT_EQ(prompt.Errors.constFirst().textNo(), c.error) << c.name;
        } else {
            EXPECT_TRUE(prompt.Errors.isEmpty()) << c.name;
        }
        if (paid) {
            EXPECT_EQ(chooser.AmountPaid(), Money::fromText(QString::fromLatin1(c.paid))) << c.name;
        }
        EXPECT_EQ(Money::fromDouble(Card(id, "balance").toDouble()),
                  Money::fromText(QString::fromLatin1(c.balanceAfter)))
            << c.name;
        EXPECT_EQ(!Card(id, "edate").isNull(), c.ended) << c.name;
        if (c.ended) {
            TfrmChooseGiftCard again;
            again.cbxSearch->setEditText(code);
            again.btnFindNowClick();
            EXPECT_EQ(again.lblCode->text(), "Code") << "an ended card is found no more";
        }
    }
    TfrmChooseGiftCard chooser;
    chooser.SetAmountToPay(Money::fromText(u"12.5"));
    chooser.cbxSearch->setEditText(QStringLiteral("GC-2"));
    chooser.btnFindNowClick();
    EXPECT_EQ(chooser.edtAmountToPay->text(), "12.50");
    EXPECT_EQ(chooser.edtCurrentBalance->text(), "15.00");
    EXPECT_EQ(chooser.edtInitialBalance->text(), "20.00");
    EXPECT_EQ(chooser.lblSalesDate->text(), QDate::currentDate().toString(Qt::ISODate));
    chooser.resize(380, 330);
    chooser.show();
    SaveRendering(QStringLiteral("devices-choose-gift-card"), &chooser);
    // Only digits and one decimal separator can be typed.
    chooser.edtAmountPaid->clear();
    QTest::keyClicks(chooser.edtAmountPaid, QStringLiteral("1a2.5.0-"));
    EXPECT_EQ(chooser.edtAmountPaid->text(), "12.50");
}

// Saving an unsold card gives it its initial amount as balance; a sold card keeps its balance and amount.
TEST_P(GiftCardsTest, SaveSetsTheBalanceOnlyOfAnUnsoldCard)
{
    WorkerRights[srNewGiftCard] = true;
    const int spent = NewCard(QStringLiteral("SPENT"), "7.5");
    ShowPage(false);
    QTest::mouseClick(page->btnNew, Qt::LeftButton);
    Type(page->edtCode, QStringLiteral("NEW-1"));
    Type(page->edtAmount, QStringLiteral("25"));
    QTest::mouseClick(page->btnSave, Qt::LeftButton);
    ASSERT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
    EXPECT_EQ(Value(QStringLiteral("select balance from GiftCard where code = 'NEW-1'")).toDouble(), 25.0);
    EXPECT_FALSE(Value(QStringLiteral("select cdate from GiftCard where code = 'NEW-1'")).isNull());
    ASSERT_TRUE(Cards().Locate(QStringLiteral("giftcardid"), spent));
    EXPECT_TRUE(page->edtAmount->isReadOnly()) << "the initial amount of a sold card stays";
    EXPECT_TRUE(page->edtBalance->isReadOnly());
    QTest::mouseClick(page->btnEdit, Qt::LeftButton);
    Type(page->edtNote, QStringLiteral("half used"));
    QTest::mouseClick(page->btnSave, Qt::LeftButton);
    EXPECT_EQ(Card(spent, "note").toString(), "half used");
    EXPECT_EQ(Card(spent, "balance").toDouble(), 7.5);
    EXPECT_FALSE(page->pgcDetails->isTabVisible(1)) << "the payments tab is hidden";
    EXPECT_EQ(page->pgcDetails->tabText(0), "General");
}

// A code another card has, in any letter case, is refused with a message; the row stays for the user to mend.
TEST_P(GiftCardsTest, CodeOfAnotherCardIsRefused)
{
    WorkerRights[srNewGiftCard] = true;
    NewCard(QStringLiteral("Summer-24"), "20");
    ShowPage(false);
    QTest::mouseClick(page->btnNew, Qt::LeftButton);
    Type(page->edtCode, QStringLiteral("SUMMER-24"));
    ASSERT_EQ(prompt.Errors.size(), 1);
    EXPECT_EQ(prompt.Errors.constFirst().textNo(), 14510);
    EXPECT_EQ(prompt.Errors.constFirst().message(),
              "Another gift card has the code \"SUMMER-24\"; the code of each card must be its own.");
    EXPECT_TRUE(Cards().FieldByName(QStringLiteral("code")).IsNull());
    Type(page->edtCode, QStringLiteral("Winter-24"));
    QTest::mouseClick(page->btnSave, Qt::LeftButton);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from GiftCard")).toInt(), 2);
}

// The database keeps each code to one card whatever its letter case or blanks, so two workstations that both
// found a code free cannot both sell it; cards without a code may be many.
TEST_P(GiftCardsTest, DatabaseKeepsEachCodeToOneCard)
{
    NewCard(QStringLiteral("Gift-7"), "20");
    for (const char *code : {"Gift-7", "GIFT-7", " gift-7 "})
        EXPECT_ANY_THROW(NewCard(QLatin1String(code), "20")) << code;
    for (const QString &none : {QString(), QString(), QStringLiteral(""), QStringLiteral("")})
        EXPECT_NO_THROW(NewCard(none, "5"));
    EXPECT_EQ(Value(QStringLiteral("select count(*) from GiftCard")).toInt(), 5);
}

// New and Delete follow right 17; Choose for Order shows only in choose mode on an unsold card and sells it
// on the line just added.
TEST_P(GiftCardsTest, ButtonsFollowTheRightTheModeAndTheCard)
{
    const int sold = NewCard(QStringLiteral("SOLD"), "20");
    const int unsold = NewCard(QStringLiteral("FRESH"), "20", false);
    for (const bool right : {false, true}) {
        WorkerRights[srNewGiftCard] = right;
        ShowPage(false);
        EXPECT_EQ(page->btnNew->isVisible(), right);
        EXPECT_EQ(page->btnDelete->isVisible(), right);
        EXPECT_FALSE(page->btnChoose->isVisible()) << "not in list mode";
        if (right) SaveRendering(QStringLiteral("devices-gift-cards"), page.get());
    }
    ShowPage(true);
    ASSERT_TRUE(Cards().Locate(QStringLiteral("giftcardid"), sold));
    EXPECT_FALSE(page->btnChoose->isVisible());
    ASSERT_TRUE(Cards().Locate(QStringLiteral("giftcardid"), unsold));
    EXPECT_TRUE(page->btnChoose->isVisible());
    EXPECT_EQ(page->btnChoose->text(), "Choose for Order");
    SaveRendering(QStringLiteral("devices-gift-cards-choose"), page.get());
    LastAddedOrderItemID = 4711;
    QTest::mouseClick(page->btnChoose, Qt::LeftButton);
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
    EXPECT_EQ(Card(unsold, "soitemid").toInt(), 4711);
    EXPECT_FALSE(Card(unsold, "sdate").isNull());
    EXPECT_EQ(Card(unsold, "balance").toDouble(), 20.0);
    EXPECT_FALSE(page->btnChoose->isVisible()) << "the card is sold now";
}

// Search by code in any letter case, the text kept in the history; Clear shows all; Delete asks text 915.
TEST_P(GiftCardsTest, SearchByCodeAndDeleteAfterTheQuestion)
{
    WorkerRights[srNewGiftCard] = true;
    NewCard(QStringLiteral("Alpha"), "20");
    NewCard(QStringLiteral("Beta"), "20");
    NewCard(QStringLiteral("alpha-2"), "20");
    ShowPage(false);
    EXPECT_EQ(Cards().RecordCount(), 3);
    page->cbxSearch->setEditText(QStringLiteral("  ALPHA "));
    QTest::mouseClick(page->btnFindNow, Qt::LeftButton);
    ASSERT_EQ(Cards().RecordCount(), 1) << "the code equals the text";
    EXPECT_EQ(Cards().FieldByName(QStringLiteral("code")).AsString(), "Alpha");
    EXPECT_EQ(page->cbxSearch->itemText(0), "ALPHA");
    page->cbxSearch->setEditText(QStringLiteral("x' or '1'='1"));
    QTest::mouseClick(page->btnFindNow, Qt::LeftButton);
    EXPECT_EQ(Cards().RecordCount(), 0) << "the text is a value, never SQL";
    QTest::mouseClick(page->btnClear, Qt::LeftButton);
    EXPECT_EQ(Cards().RecordCount(), 3);
    // A click on a title orders the list by that column in the grid's direction; a second one turns it.
    for (int click = 0; click < 2; ++click) {
        page->grdGiftCards->TitleClick(0);
        EXPECT_EQ(page->grdGiftCards->SortFieldName().toLower(), "code");
        const bool ascending = page->grdGiftCards->SortFieldOrder() == sfoAsc;
        Cards().First();
        EXPECT_EQ(Cards().FieldByName(QStringLiteral("code")).AsString(), ascending ? "Alpha" : "alpha-2");
        Cards().Last();
        EXPECT_EQ(Cards().FieldByName(QStringLiteral("code")).AsString(), ascending ? "alpha-2" : "Alpha");
    }
    prompt.Answer = false;
    QTest::mouseClick(page->btnDelete, Qt::LeftButton);
    EXPECT_EQ(prompt.YesNoQuestions, QStringList{"Are you sure you want to delete this gift card?"});
    EXPECT_EQ(Value(QStringLiteral("select count(*) from GiftCard")).toInt(), 3);
    prompt.Answer = true;
    QTest::mouseClick(page->btnDelete, Qt::LeftButton);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from GiftCard")).toInt(), 2);
}

KELTRO_DB_TESTS(GiftCardsTest);

namespace {

// Two workstations on one database through the server.
class GiftCardRaceTest : public GiftCardsTest
{
};

} // namespace

// Two tills pay 15 each from one card of 20 at the same moment: one is charged, the other refused with 916.
TEST_P(GiftCardRaceTest, TwoTillsNeverTakeMoreThanTheBalance)
{
    const int id = NewCard(QStringLiteral("SHARED"), "20");
    // The first till holds its payment open while the second one pays.
    Transaction payment(dm->co);
    PayFromGiftCard(dm->co, id, Money::fromText(u"15"));
    auto second = std::async(std::launch::async, [&] {
        Connection other;
        place->Configure(other);
        other.Database = Path;
        other.Connect();
        try {
            PayFromGiftCard(other, id, Money::fromText(u"15"));
            return 0;
        } catch (const AppError &e) {
            return e.textNo();
        }
    });
    EXPECT_EQ(second.wait_for(std::chrono::milliseconds(500)), std::future_status::timeout)
        << "the second till waits for the first";
    payment.Commit();
    EXPECT_EQ(second.get(), 916);
    EXPECT_EQ(Card(id, "balance").toDouble(), 5.0);
    EXPECT_TRUE(Card(id, "edate").isNull());
}

// Two tills as two processes spend 1 from one card of 30, fifty times each, each spend with the payment's own
// write (one more on a tally card both tills share) in one unit of work: the tills that lose a race run their
// work again and are refused only with text 916, and the card pays exactly its balance.
TEST_P(GiftCardRaceTest, TwoProcessesSpendOneCardFiftyTimesEach)
{
    const int card = NewCard(QStringLiteral("SHARED"), "30");
    const int tally = NewCard(QStringLiteral("TALLY"), "0");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KELTRO_SPENDER_DB"), Path);
    env.insert(QStringLiteral("KELTRO_SPENDER_CARDS"), QStringLiteral("%1,%2").arg(card).arg(tally));
    std::vector<std::unique_ptr<QProcess>> tills;
    for (int i = 0; i < 2; ++i) {
        tills.push_back(std::make_unique<QProcess>());
        tills.back()->setProcessEnvironment(env);
        tills.back()->start(QCoreApplication::applicationFilePath(),
                            {QStringLiteral("--gtest_filter=GiftCardSpender.*")});
    }
    int spent = 0, refused = 0;
    for (auto &till : tills) {
        ASSERT_TRUE(till->waitForFinished(120000));
        const QString out = QString::fromUtf8(till->readAllStandardOutput());
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("spent (\\d+) refused (\\d+)")).match(out);
        ASSERT_TRUE(m.hasMatch()) << out.toStdString() << till->readAllStandardError().toStdString();
        EXPECT_FALSE(out.contains(QLatin1String("deadlock"))) << out.toStdString();
        spent += m.captured(1).toInt();
        refused += m.captured(2).toInt();
    }
    EXPECT_EQ(spent, 30);
    EXPECT_EQ(refused, 70);
    EXPECT_EQ(Card(card, "balance").toDouble(), 0.0);
    EXPECT_FALSE(Card(card, "edate").isNull());
    EXPECT_EQ(Card(tally, "balance").toDouble(), 30.0) << "each spend and its payment stand together";
}

INSTANTIATE_TEST_SUITE_P(Db, GiftCardRaceTest, ::testing::Values(Where::Server), WhereName);

// One till of the race above, started by it as a process of its own; prints "spent N refused M", and the
// message of any other failure.
TEST(GiftCardSpender, SpendsFromTheSharedCard)
{
    const QString database = qEnvironmentVariable("KELTRO_SPENDER_DB");
    if (database.isEmpty()) GTEST_SKIP() << "a till of GiftCardRaceTest, started by it";
    const QStringList cards = qEnvironmentVariable("KELTRO_SPENDER_CARDS").split(QLatin1Char(','));
    const int card = cards.value(0).toInt(), tally = cards.value(1).toInt();
    Connection co;
    co.Database = database;
    co.HostName = qEnvironmentVariable("KELTRO_TEST_FB_HOST");
    co.Port = qEnvironmentVariableIntValue("KELTRO_TEST_FB_PORT");
    co.User = qEnvironmentVariable("KELTRO_TEST_FB_USER", QStringLiteral("SYSDBA"));
    co.Password = qEnvironmentVariable("KELTRO_TEST_FB_PASSWORD");
    co.Connect();
    int spent = 0, refused = 0;
    for (int i = 0; i < 50; ++i) {
        try {
            PayFromGiftCard(co, card, Money::fromText(u"1"), [&] {
                co.Run(QStringLiteral("update GiftCard set balance = balance + 1 where giftcardid = ?"),
                       {tally});
                if (co.SelectValue(QStringLiteral("select balance from GiftCard where giftcardid = ?"),
                                   {card})
                        .toDouble() < 0)
                    throw AppError(QStringLiteral("the balance went below zero"));
            });
            ++spent;
        } catch (const AppError &e) {
            if (e.textNo() != 916) {
                std::printf("failed: %s\n", qPrintable(e.fullText()));
                break;
            }
            ++refused;
        }
    }
    std::printf("spent %d refused %d\n", spent, refused);
    std::fflush(stdout);
}
