#include "reports/endofday/DrawerCount.h"
#include "data/DM.h"
#include "data/SettingsGlobals.h"
#include "data/Transaction.h"
#include "data/services/Services.h"
#include "data/services/TillServices.h"
#include "foundation/controls/TouchPanel.h"
#include "reports/endofday/BeginCash.h"
#include "reports/endofday/DrawerSlip.h"
#include "reports/endofday/EndOfDay.h"
#include "reports/endofday/MediaCountCalc.h"
#include "reports/endofday/MediaTotals.h"
#include "reports/endofday/MoneyEdit.h"
#include "reports/endofday/ReconcileDrawer.h"
#include "reports/endofday/XZOutReport.h"
#include "tests/reports/DrawerTestBase.h"
#include "tests/support/TestSupport.h"
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QTableWidget>
#include <QThread>
#include <QtTest/QTest>
#include <atomic>
#include <functional>
#include <utility>

namespace {

class DrawerCountTest : public DrawerTestBase
{
protected:
    // Answers the media totals of the next counted options in turn: a count each, or Cancel for an empty one.
    void CountOptions(const QStringList &Counts)
    {
        m_counts = Counts;
        AnswerNextCount();
    }
    void AnswerNextCount()
    {
        if (m_counts.isEmpty()) return;
        OnNextModal([this](QWidget *Modal) {
            auto *form = qobject_cast<TfrmMediaTotals *>(Modal);
            if (!form) {
                ADD_FAILURE() << "not the media totals: " << Modal->metaObject()->className();
                Modal->close();
                return;
            }
            Counted << form->edtMedia->text();
            const QString count = m_counts.takeFirst();
            if (count.isEmpty()) {
                form->reject();
            } else {
                form->edtCount->setText(count);
                form->accept();
            }
            if (m_counts.isEmpty() && AfterCounts) std::exchange(AfterCounts, nullptr)();
            AnswerNextCount();
        });
    }
    // The errors shown, by number.
    QList<int> ErrorNumbers() const
    {
        QList<int> numbers;
        for (const AppError &e : prompt.Errors)
            numbers << e.textNo();
        return numbers;
    }

    QStringList Counted; // the options whose media totals were shown
    // Run once the last count of CountOptions is confirmed: what another workstation does meanwhile.
    std::function<void()> AfterCounts;
    QStringList m_counts;
};

} // namespace

// The begin cash: 706 without a cash option, 707 while the till's begin cash is not counted; per workstation
// the count starts with what the last reconciled shift of this workstation left; OK with an empty count
// stays.
TEST_P(DrawerCountTest, BeginCash)
{
    const struct
    {
        const char *name;
        bool perWorker;
        const char *setup;
        int error;           // the refusal shown, 0: the dialog opens
        const char *prefill; // the count the dialog starts with
    } cases[] = {
        {"no cash option", false, "update PayOption set mediatype = 0 where payoptionid = 1", 706, nullptr},
        {"a begin cash not yet counted", false,
         "insert into ZMediaCount (workstationid, workerid, payoptionid, zbegin) values (1, 1, 1, 5)", 707,
         nullptr},
        {"a begin cash of the shift before, reconciled without a count", false,
         "insert into ZMediaCount (workstationid, workerid, payoptionid, zbegin, zdrawerid) values (1, 1, 1, "
         "5, 9)",
         0, "0.00"},
        {"the last leave of this workstation", false,
         "insert into ZMediaCount (workstationid, workerid, payoptionid, zbegin, zcount, zleave, zdrawerid) "
         "values (1, 1, 1, 80, 300, 100, 9)",
         0, "100.00"},
        {"per worker nothing is pre-filled", true,
         "insert into ZMediaCount (workstationid, workerid, payoptionid, zbegin, zcount, zleave, zdrawerid) "
         "values (1, 1, 1, 80, 300, 100, 9)",
         0, ""},
        {"another workstation's leave", false,
         "insert into ZMediaCount (workstationid, workerid, payoptionid, zbegin, zcount, zleave, zdrawerid) "
         "values (2, 1, 1, 80, 300, 100, 9)",
         0, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Exec(QStringLiteral("delete from ZMediaCount"));
        Exec(QStringLiteral("update PayOption set mediatype = 1 where payoptionid = 1"));
        Exec(QString::fromLatin1(c.setup));
        PerWorker(c.perWorker);
        prompt.Errors.clear();
        const int rows = Count("select count(*) from ZMediaCount");
        QString shown;
        bool stayed = false;
        if (c.error == 0)
            OnNextModal([&](QWidget *Modal) {
                auto *form = qobject_cast<TfrmBeginCash *>(Modal);
                ASSERT_TRUE(form);
                shown = form->edtCount->text();
                form->edtCount->clear();
                form->accept();
                stayed = form->isVisible();
                form->edtCount->setText(QStringLiteral("120.5"));
                form->accept();
            });
        EXPECT_EQ(EnterBeginCash(), c.error == 0);
        EXPECT_EQ(ErrorNumbers(), c.error ? QList<int>{c.error} : QList<int>());
        if (c.error) {
            EXPECT_EQ(Count("select count(*) from ZMediaCount"), rows) << "nothing written";
            continue;
        }
        EXPECT_EQ(shown, QLatin1String(c.prefill));
        EXPECT_TRUE(stayed) << "an empty count does not close the dialog";
        EXPECT_EQ(Count("select count(*) from ZMediaCount where workstationid = 1 and workerid = ? and "
                        "payoptionid = 1 and zbegin = 120.5 and zcount is null and zdrawerid is null",
                        {m_worker}),
                  1)
            << "both till columns written";
    }

    // Cancel writes nothing and is no refusal.
    Exec(QStringLiteral("delete from ZMediaCount"));
    OnNextModal([](QWidget *Modal) { static_cast<QDialog *>(Modal)->reject(); });
    EXPECT_TRUE(EnterBeginCash());
    EXPECT_EQ(Count("select count(*) from ZMediaCount"), 0);
}

// The media totals compare begin plus the till's closed payments with the count, both rounded: a match
// closes at once, a difference asks 482 with the amount expected and the over or short, and No keeps the
// dialog. Per worker nothing is left in the drawer. The dialog gives the count and stores nothing.
TEST_P(DrawerCountTest, MediaTotalsCompareTheCountWithTheClosedPayments)
{
    const struct
    {
        const char *name;
        bool perWorker;
        const char *count;
        QList<bool> answers; // to 482, in turn
        bool closed;
        const char *counted;    // the count the dialog gives, "-" while it stays open
        const char *off = "";   // the question's last line: "Over" or "Short" and the amount
    } cases[] = {
        {"a matching count", false, "350", {}, true, "1:100/350/100"},
        {"half a cent off rounds to a match", false, "350.004", {}, true, "1:100/350/100"},
        {"a short count, No", false, "340", {false}, false, "-", "Short: 10"},
        {"a short count, Yes", false, "340", {true}, true, "1:100/340/100", "Short: 10"},
        {"an over count, Yes", false, "352.5", {true}, true, "1:100/352.5/100", "Over: 2.5"},
        {"per worker", true, "350", {}, true, "1:100/350/0"},
    };
    const int order = Order(1, "250", "250");
    TillPayment(order, Cash, "200", 1);
    TillPayment(order, Cash, "50", 1);
    TillPayment(order, Cash, "999", 2); // reconciled before
    TillPayment(order, Card, "999", 1);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Exec(QStringLiteral("delete from ZMediaCount"));
        Exec(QStringLiteral("insert into ZMediaCount (workstationid, workerid, payoptionid, zbegin) values "
                            "(1, ?, 1, 100)"),
             {m_worker});
        PerWorker(c.perWorker);
        prompt.Answers = c.answers;
        prompt.YesNoQuestions.clear();
        TfrmMediaTotals form(Cash);
        form.show();
        EXPECT_EQ(form.edtMedia->text(), QStringLiteral("Cash"));
        EXPECT_EQ(form.edtBegin->text(), QStringLiteral("100.00"));
        EXPECT_TRUE(form.edtBegin->isReadOnly()) << "the begin cash is kept";
        EXPECT_EQ(form.edtLeave->text(), c.perWorker ? QStringLiteral("0.00") : QStringLiteral("100.00"));
        EXPECT_EQ(form.edtLeave->isReadOnly(), c.perWorker);
        form.edtCount->setText(QString::fromLatin1(c.count));
        EXPECT_EQ(form.edtDeposit->text(), FormatMoney(M(c.count) - M(c.perWorker ? "0" : "100")));
        form.accept();
        EXPECT_EQ(form.isVisible(), !c.closed);
        EXPECT_EQ(prompt.YesNoQuestions.size(), c.answers.size());
        if (!c.answers.isEmpty()) {
            const QString off = QString::fromLatin1(c.off);
            EXPECT_TRUE(prompt.YesNoQuestions.last().endsWith(
                QStringLiteral("\n\nExpected: %1\n%2%3")
                    .arg(FormatMoneyWithSymbol(M("350")), off.section(u' ', 0, 0) + u' ',
                         FormatMoneyWithSymbol(M(off.section(u' ', 1).toLatin1().constData())))))
                << prompt.YesNoQuestions.last().toStdString();
        }
        const TMediaCount &counted = form.Counted();
        EXPECT_EQ(c.closed ? QStringLiteral("%1:%2/%3/%4")
                                 .arg(QString::number(counted.PayOptionId), counted.Begin.toText(),
                                      counted.Count.toText(), counted.Leave.toText())
                           : QStringLiteral("-"),
                  QLatin1String(c.counted));
        EXPECT_EQ(RunningCounts(), QStringList{QStringLiteral("1:100/-/-")}) << "nothing stored";
    }
    // Text that is not an amount shows the conversion error and the dialog stays.
    PerWorker(false);
    prompt.Errors.clear();
    TfrmMediaTotals form(Card);
    form.show();
    EXPECT_TRUE(form.edtBegin->isHidden());
    EXPECT_TRUE(form.edtLeave->isHidden());
    EXPECT_TRUE(form.btnShowMediaCount->isHidden());
    form.edtCount->setText(QStringLiteral("1-2"));
    EXPECT_TRUE(form.edtDeposit->text().isEmpty());
    form.accept();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(prompt.Errors.size(), 1);
}

// The reconciliation refuses 582 while the till has open payments (the first ten order numbers) and 478
// without closed ones; a counted option cancelled ends it with 479, and no count is stored.
TEST_P(DrawerCountTest, ReconcileRefusalsAndCancel)
{
    for (int n = 1; n <= 12; ++n)
        TillPayment(Order(100 + n, "1", "1"), Cash, "1", 0);
    EXPECT_FALSE(ReconcileDrawer());
    ASSERT_EQ(prompt.Errors.size(), 1);
    EXPECT_EQ(prompt.Errors[0].textNo(), 582);
    EXPECT_TRUE(prompt.Errors[0].message().endsWith(
        QStringLiteral("reconciliation.\n\n101, 102, 103, 104, 105, 106, 107, 108, 109, 110")))
        << prompt.Errors[0].message().toStdString();

    Exec(QStringLiteral("update OrderPmnt set status = 1, workstationid = 2"));
    prompt.Errors.clear();
    EXPECT_FALSE(ReconcileDrawer());
    EXPECT_EQ(ErrorNumbers(), QList<int>{478}) << "another till's payments";

    // Cash and card counted, the card cancelled: the cash count is not stored either; a retry stores its own.
    Exec(QStringLiteral("delete from OrderPmnt"));
    const int order = Order(1, "30", "30");
    TillPayment(order, Card, "10", 1);
    TillPayment(order, Cash, "20", 1);
    TillPayment(order, 3, "5", 1); // not counted
    prompt.Errors.clear();
    CountOptions({QStringLiteral("20"), QString()});
    EXPECT_FALSE(ReconcileDrawer());
    EXPECT_EQ(Counted, QStringList({QStringLiteral("Cash"), QStringLiteral("Card")}));
    EXPECT_EQ(ErrorNumbers(), QList<int>{479});
    EXPECT_TRUE(RunningCounts().isEmpty()) << RunningCounts().join(' ').toStdString();

    prompt.Errors.clear();
    CountOptions({QStringLiteral("21"), QStringLiteral("10")});
    EXPECT_TRUE(ReconcileDrawer());
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
    const int drawer = Count("select max(zdrawerid) from ZDrawer");
    QSqlQuery counts = dm->co.Run(
        QStringLiteral(
            "select payoptionid, zcount from ZMediaCount where zdrawerid = ? order by payoptionid"),
        {drawer});
    QStringList stored;
    while (counts.next())
        stored << counts.value(0).toString() + QLatin1Char(':') + MoneyValue(counts.value(1)).toText();
    EXPECT_EQ(stored, QStringList({QStringLiteral("1:21"), QStringLiteral("2:10")})) << "the retry's counts";
    EXPECT_TRUE(QString::fromUtf8(ReadTestFile(Printed)).contains(QStringLiteral("Over:"))) << "21 for 20";
}

// An option is counted once per shift: a count entered again replaces the running one, the begun row (with
// its begin) taking it when a begin cash came after an earlier count; another till's rows stay.
TEST_P(DrawerCountTest, ACountEnteredAgainReplacesTheRunningOne)
{
    const TTill till = CurrentTill();
    const TTillWriter writer = CurrentTillWriter();
    StoreMediaCount(dm->co, till, writer, Cash, Money(), M("20"), Money(), QString());
    StoreMediaCount(dm->co, till, writer, Cash, Money(), M("21"), Money(), QStringLiteral("again"));
    EXPECT_EQ(RunningCounts(), QStringList{QStringLiteral("1:0/21/0")});
    BeginTillCash(dm->co, till, writer, Cash, M("30"));
    BeginTillCash(dm->co, {false, OtherStation}, {OtherStation, m_worker}, Cash, M("7"));
    EXPECT_THROW(BeginTillCash(dm->co, till, writer, Cash, M("30")), AppError) << "707";
    StoreMediaCount(dm->co, till, writer, Cash, M("30"), M("50"), M("30"), QString());
    EXPECT_EQ(RunningCounts(), QStringList({QStringLiteral("1:30/50/30"), QStringLiteral("1:7/-/-")}));
}

// No cancels the till's counts but keeps its begin cash: the begun row is uncounted again (a second begin
// cash is refused with 707), a count without a begin goes; another till's counts stay. Counted again, the
// begin cash is the begin of the count.
TEST_P(DrawerCountTest, NoCancelsTheCountsAndKeepsTheBeginCash)
{
    TillPayment(Order(1, "20", "20"), Cash, "20", 1);
    TillPayment(Order(2, "10", "10"), Card, "10", 1);
    for (const QVariantList &begun : {QVariantList{Station, 50}, QVariantList{OtherStation, 7}})
        Exec(QStringLiteral("insert into ZMediaCount (workstationid, workerid, payoptionid, zbegin) values "
                            "(?, ?, 1, ?)"),
             {begun[0], m_worker, begun[1]});
    prompt.Answer = false;
    CountOptions({QStringLiteral("70"), QStringLiteral("10")});
    EXPECT_TRUE(ReconcileDrawer());
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
    EXPECT_EQ(prompt.Messages, QStringList{QStringLiteral("Media counts have been canceled.")});
    EXPECT_EQ(RunningCounts(), QStringList({QStringLiteral("1:50/-/-"), QStringLiteral("1:7/-/-")}))
        << "the begin cash of both tills, no count";
    EXPECT_EQ(Count("select count(*) from ZDrawer"), 0);
    EXPECT_EQ(Count("select count(*) from OrderPmnt where status = 1"), 2);
    EXPECT_THROW(CheckNoBegunCash(dm->co, CurrentTill(), Cash), AppError)
        << "707: the begin cash is still there";

    prompt.Answer = true;
    prompt.Errors.clear();
    prompt.Messages.clear();
    CountOptions({QStringLiteral("70"), QStringLiteral("10")});
    EXPECT_TRUE(ReconcileDrawer());
    EXPECT_EQ(prompt.Messages, QStringList{QStringLiteral("Done!")});
    EXPECT_EQ(Count("select count(*) from ZMediaCount where zdrawerid is not null and payoptionid = 1"), 1);
    EXPECT_EQ(Count("select count(*) from ZMediaCount where zdrawerid is not null and payoptionid = 1 and "
                    "zbegin = 50 and zcount = 70"),
              1)
        << "counted against the begin cash kept";
}

// Two workstations confirming a count of the same option of one till at once store one running count, the
// later one's; with or without a begin cash before.
TEST_P(DrawerCountTest, CountsOfOneOptionAtOnceStoreOneRunningCount)
{
    const struct
    {
        const char *Name;
        const char *Begin; // the begin cash entered before; none: nullptr
        const char *Running;
    } cases[] = {
        {"no begin cash", nullptr, "1:0/25/0"},
        {"a begin cash", "30", "1:30/25/30"},
    };
    const TTill till = CurrentTill();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Exec(QStringLiteral("delete from ZMediaCount"));
        if (c.Begin) BeginTillCash(dm->co, till, CurrentTillWriter(), Cash, M(c.Begin));
        const Money begin = c.Begin ? M(c.Begin) : Money();
        std::atomic<bool> firstStored{false};
        const std::vector<std::string> errors = RunWorkstations(2, [&](Connection &co, int s) {
            const TTillWriter writer{s + 1, m_worker};
            if (s == 0) {
                // The first one's count stays uncommitted while the second one stores its own.
                Transaction work(co);
                StoreMediaCount(co, till, writer, Cash, begin, M("20"), begin, QString());
                firstStored = true;
                QThread::msleep(700);
                work.Commit();
            } else {
                while (!firstStored)
                    QThread::msleep(5);
                StoreMediaCount(co, till, writer, Cash, begin, M("25"), begin, QString());
            }
        });
        EXPECT_EQ(errors, std::vector<std::string>(2));
        EXPECT_EQ(RunningCounts(), QStringList{QString::fromLatin1(c.Running)});
    }
}

// The reconciliation moves only orders whose own payments it reconciled: a deposit's payment carries the
// deposit's id in the order column, and an order of the same id neither follows it nor waits for it.
TEST_P(DrawerCountTest, ADepositNeverMovesTheOrderOfItsId)
{
    const auto deposit = [this](int Id, const char *Net, int WorkStationId) {
        Exec(QStringLiteral("insert into OrderPmnt (orderid, paidforid, payoptionid, paid, net, change, "
                            "workerid, workstationid, status) values (?, 2, ?, ?, ?, 0, ?, ?, 1)"),
             {Id, Cash, V(Net), V(Net), m_worker, WorkStationId});
    };
    const int open = Order(1, "23.81", "23.81");
    Exec(QStringLiteral("update SOrder set status = 0 where orderid = ?"), {open});
    deposit(open, "100", Station); // reconciled here, the open order unpaid
    const int paid = Order(2, "15", "15");
    TillPayment(paid, Cash, "15", 1);
    deposit(paid, "40", OtherStation); // not reconciled here: it does not hold the paid order back
    const TTill till = CurrentTill();
    const int drawer = ReconcileTill(dm->co, till, CurrentTillWriter(), TillClosedPayments(dm->co, till), {});
    EXPECT_EQ(Count("select count(*) from OrderPmnt where status = 2 and zdrawerid = ?", {drawer}), 2);
    EXPECT_EQ(Count("select status from SOrder where orderid = ?", {open}), 0) << "still open and unpaid";
    EXPECT_EQ(Count("select count(*) from SOrder where orderid = ? and zdrawerid is null", {open}), 1);
    EXPECT_EQ(Count("select status from SOrder where orderid = ?", {paid}), 2);
    EXPECT_EQ(Count("select zdrawerid from SOrder where orderid = ?", {paid}), drawer);
}

// Yes: the till's closed payments and running counts go to one new drawer and the Z-out of that drawer is
// printed; an order paid at two tills follows only when the second one reconciles.
TEST_P(DrawerCountTest, YesReconcilesTheTillsPaymentsAndFinishedOrders)
{
    const int shared = Order(1, "30", "30"), own = Order(2, "15", "15"), open = Order(3, "5", "5");
    TillPayment(shared, Cash, "10", 1);
    TillPayment(shared, Cash, "20", 1, OtherStation);
    TillPayment(own, Cash, "15", 1);
    TillPayment(open, Cash, "5", 0, OtherStation);
    Exec(QStringLiteral("insert into ZMediaCount (workstationid, workerid, payoptionid, zbegin) values "
                        "(1, ?, 1, 50)"),
         {m_worker});
    CountOptions({QStringLiteral("75")});
    EXPECT_TRUE(ReconcileDrawer());
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
    EXPECT_EQ(prompt.Messages, QStringList{QStringLiteral("Done!")});
    const int first = Count("select max(zdrawerid) from ZDrawer");
    EXPECT_EQ(Count("select count(*) from ZDrawer where workstationid = 1 and workerid = ?", {m_worker}), 1);
    EXPECT_EQ(Count("select count(*) from OrderPmnt where status = 2 and zdrawerid = ?", {first}), 2);
    EXPECT_EQ(Count("select count(*) from ZMediaCount where zdrawerid = ? and zcount = 75", {first}), 1);
    EXPECT_EQ(Count("select status from SOrder where orderid = ?", {own}), 2);
    EXPECT_EQ(Count("select zdrawerid from SOrder where orderid = ?", {own}), first);
    EXPECT_EQ(Count("select status from SOrder where orderid = ?", {shared}), 1)
        << "paid at the other till too";
    EXPECT_TRUE(QString::fromUtf8(ReadTestFile(Printed)).startsWith(QStringLiteral("Z-Out Cash Drawer")));

    // The other workstation: its open payment refuses first; once closed, its reconciliation takes the order.
    CurrentWorkStationID = OtherStation;
    Exec(QStringLiteral("update OrderPmnt set status = 1 where orderid = ?"), {open});
    prompt.Messages.clear();
    CountOptions({QStringLiteral("25")});
    EXPECT_TRUE(ReconcileDrawer());
    EXPECT_EQ(prompt.Messages, QStringList{QStringLiteral("Done!")});
    const int second = Count("select max(zdrawerid) from ZDrawer");
    EXPECT_NE(second, first);
    EXPECT_EQ(Count("select zdrawerid from SOrder where orderid = ?", {shared}), second);
    EXPECT_EQ(Count("select status from SOrder where orderid = ?", {shared}), 2);
    EXPECT_EQ(Count("select zdrawerid from SOrder where orderid = ?", {own}), first) << "keeps its drawer";
}

// The slip of a reconciliation is due from its unit of work on: a run killed before the print, or a print
// that fails, leaves it due (the reconciliation says the slip was not printed, not "Done!"); the next start
// prints this workstation's due slips once, and the End of Day pop-up offers the rest.
TEST_P(DrawerCountTest, DrawerSlipStaysDueUntilPrinted)
{
    MemIni->WriteString(QStringLiteral("frmBillConfig"), QStringLiteral("PrnCommand"),
                        QStringLiteral("sh -c \"cat $0 >> $1\" <billfile> ") + Printed);
    TillPayment(Order(1, "10", "10"), Cash, "10", 1);
    RegisterTill();
    const TTill till{false, Station};
    const int killed = ReconcileTill(dm->co, till, {Station, m_worker}, TillClosedPayments(dm->co, till), {});
    EXPECT_EQ(DueDrawerSlips(dm->co, Station), QList<int>{killed}) << "due in the reconciliation's commit";

    MemIni->WriteString(QStringLiteral("frmBillConfig"), QStringLiteral("PrnCommand"), QStringLiteral("false"));
    TillPayment(Order(2, "20", "20"), Cash, "20", 1);
    CountOptions({QStringLiteral("20")});
    EXPECT_TRUE(ReconcileDrawer());
    const int failed = Count("select max(zdrawerid) from ZDrawer");
    EXPECT_TRUE(prompt.Messages.isEmpty()) << "no Done!";
    ASSERT_FALSE(prompt.Errors.isEmpty());
    EXPECT_EQ(ErrorNumbers().last(), 18161) << prompt.ErrorTexts().join('\n').toStdString();
    EXPECT_TRUE(prompt.ErrorTexts().last().startsWith(
        QStringLiteral("The drawer was reconciled (No %1), but its Z-out slip was not printed.").arg(failed)));
    EXPECT_EQ(DueDrawerSlips(dm->co, Station), (QList<int>{killed, failed}));
    EXPECT_TRUE(DueDrawerSlips(dm->co, OtherStation).isEmpty());

    MemIni->WriteString(QStringLiteral("frmBillConfig"), QStringLiteral("PrnCommand"),
                        QStringLiteral("sh -c \"cat $0 >> $1\" <billfile> ") + Printed);
    prompt.Errors.clear();
    Services::Get<TTillServices>().PrintDueDrawerSlips(); // as the next start does
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
    const QString printed = QString::fromUtf8(ReadTestFile(Printed));
    EXPECT_EQ(printed.count(QStringLiteral("Z-Out Cash Drawer")), 2) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("No: %1").arg(killed)));
    EXPECT_TRUE(printed.contains(QStringLiteral("No: %1").arg(failed)));
    EXPECT_TRUE(DueDrawerSlips(dm->co, 0).isEmpty());
    Services::Get<TTillServices>().PrintDueDrawerSlips();
    EXPECT_EQ(QString::fromUtf8(ReadTestFile(Printed)), printed) << "printed once";
}

// Two workstations of one worker's till reconciling at once, each with its own count of the cash: one drawer
// takes every payment and the winner's count; the other is told which drawer took them, when, where and by
// whom, and writes nothing, its count neither. Whether the loser confirms at once or right after the winner
// committed, the next end of day counts the winner's count alone.
TEST_P(DrawerCountTest, ConcurrentReconciliationOfOneTill)
{
    const struct
    {
        const char *Name;
        bool AtOnce;
    } cases[] = {{"at once", true}, {"the second right after the first", false}};
    const char *counts[] = {"25", "26"}; // each workstation's count, against a begin of 5 and 20 in cash
    const TTill till{true, m_worker};
    int orderNo = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        for (int n = 1; n <= 20; ++n)
            TillPayment(Order(++orderNo, "1", "1"), Cash, "1", 1, n % 2 ? Station : OtherStation);
        Exec(QStringLiteral("insert into ZMediaCount (workstationid, workerid, payoptionid, zbegin) values "
                            "(1, ?, 1, 5)"),
             {m_worker});
        const QList<int> counted = TillClosedPayments(dm->co, till);
        std::vector<int> drawers(2, 0);
        std::atomic<bool> firstDone{false};
        const std::vector<std::string> errors = RunWorkstations(2, [&](Connection &co, int s) {
            if (s == 1 && !c.AtOnce)
                while (!firstDone)
                    QThread::msleep(5);
            struct Finished
            {
                std::atomic<bool> &Flag;
                ~Finished() { Flag = true; }
            } finished{firstDone};
            drawers[size_t(s)] = ReconcileTill(co, till, {s + 1, m_worker}, counted,
                                               {{Cash, M("5"), M(counts[s]), Money(), {}}});
        });
        const bool firstWon = drawers[0] != 0;
        ASSERT_NE(firstWon, drawers[1] != 0) << errors[0] << " / " << errors[1];
        EXPECT_TRUE(firstWon || c.AtOnce) << "the first had committed";
        EXPECT_EQ(errors[firstWon ? 0 : 1], "");
        const int drawer = drawers[firstWon ? 0 : 1];
        const QString lost = QString::fromStdString(errors[firstWon ? 1 : 0]);
        const QString winner =
            Value(QStringLiteral("select name from WorkStation where workstationid = ?"), {firstWon ? 1 : 2})
                .toString();
        EXPECT_TRUE(lost.startsWith(
            QStringLiteral("Another workstation has just reconciled this till: drawer No %1 at ")
                .arg(drawer)))
            << lost.toStdString();
        EXPECT_TRUE(lost.endsWith(QStringLiteral(" on %1 by %2. Nothing was reconciled here.")
                                      .arg(winner, Value(QStringLiteral("select trim(fname || ' ' || "
                                                                        "coalesce(lname, '')) from Worker "
                                                                        "where workerid = ?"),
                                                         {m_worker})
                                                       .toString())))
            << lost.toStdString();
        EXPECT_EQ(Count("select count(*) from ZDrawer where zsiteid is null"), 1);
        EXPECT_EQ(Count("select count(*) from OrderPmnt where status = 2 and zdrawerid = ?", {drawer}), 20);
        EXPECT_EQ(Count("select count(*) from SOrder where status = 2 and zdrawerid = ?", {drawer}), 20);
        EXPECT_EQ(Count("select count(*) from ZMediaCount where zdrawerid = ? and zbegin = 5 and zcount = ?",
                        {drawer, V(counts[firstWon ? 0 : 1])}),
                  1)
            << "the winner's count, in the begun row";
        EXPECT_TRUE(RunningCounts().isEmpty())
            << "the loser left " << RunningCounts().join(' ').toStdString();

        const int z =
            CloseBusinessDay(dm->co, m_worker, QDateTime::currentDateTime(), NewestZSiteId(dm->co), 0);
        TXZOutReport close(dm->co, TXZOutKind::xzoPropertyClose, false, z);
        ASSERT_TRUE(close.Build());
        const QStringList lines = close.Text().split(QStringLiteral("\r\n")).filter(QStringLiteral("Count:"));
        ASSERT_EQ(lines.size(), 1) << close.Text().toStdString();
        EXPECT_EQ(lines[0].simplified(), QStringLiteral("Count: ") + FormatMoney(M(counts[firstWon ? 0 : 1])))
            << close.Text().toStdString();
    }
}

// The till changed between the counts and Yes: a payment closed there (at this workstation, or at another one
// of a worker's till) was never counted, and an order opened there is not closed. The reconciliation writes
// nothing, the counts neither; counted again, it takes every payment.
TEST_P(DrawerCountTest, TillChangedAfterTheCountsIsNotReconciled)
{
    struct Case
    {
        const char *Name;
        bool PerWorker;
        int Station; // where the late payment is made
        int Status;  // of the late payment
        int Error;
    } cases[] = {
        {"a payment closed at this workstation", false, Station, 1, 18150},
        {"a payment closed at another workstation of the worker", true, OtherStation, 1, 18150},
        {"an order opened at this workstation", false, Station, 0, 582},
    };
    int orderNo = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        PerWorker(c.PerWorker);
        const int drawers = Count("select count(*) from ZDrawer");
        TillPayment(Order(++orderNo, "20", "20"), Cash, "20", 1);
        const int late = Order(++orderNo, "5", "5");
        AfterCounts = [&] { TillPayment(late, Cash, "5", c.Status, c.Station); };
        prompt.Errors.clear();
        prompt.Messages.clear();
        CountOptions({QStringLiteral("20")});
        EXPECT_FALSE(ReconcileDrawer());
        EXPECT_EQ(ErrorNumbers(), QList<int>{c.Error});
        EXPECT_TRUE(prompt.Messages.isEmpty());
        EXPECT_EQ(Count("select count(*) from ZDrawer"), drawers);
        EXPECT_EQ(Count("select count(*) from OrderPmnt where zdrawerid is null and status < 2"), 2)
            << "nothing bound";
        EXPECT_TRUE(RunningCounts().isEmpty())
            << "no count left: " << RunningCounts().join(' ').toStdString();

        Exec(QStringLiteral("update OrderPmnt set status = 1 where status = 0"));
        CountOptions({QStringLiteral("25")});
        EXPECT_TRUE(ReconcileDrawer());
        EXPECT_EQ(prompt.Errors.size(), 1) << prompt.ErrorTexts().join('\n').toStdString();
        EXPECT_EQ(prompt.Messages, QStringList{QStringLiteral("Done!")});
        const int drawer = Count("select max(zdrawerid) from ZDrawer");
        EXPECT_EQ(Count("select count(*) from OrderPmnt where status = 2 and zdrawerid = ?", {drawer}), 2);
        EXPECT_EQ(Count("select count(*) from ZMediaCount where zdrawerid = ?", {drawer}), 1);
        EXPECT_EQ(Count("select count(*) from ZMediaCount where zdrawerid = ? and zcount = 25", {drawer}), 1)
            << "the new count replaced the first";
    }
}

// The calculator adds whole counts of each denomination (anything else counts 0) after every edit; the
// money boxes refuse a second decimal separator and letters. Renderings of the three windows.
TEST_P(DrawerCountTest, CalculatorMoneyBoxesAndRenderings)
{
    CurrencyDenominations = QStringLiteral("100;50;0.25");
    TfrmMediaCountCalc calc;
    calc.show();
    ASSERT_EQ(calc.grdMediaCount->rowCount(), 3);
    EXPECT_EQ(calc.grdMediaCount->horizontalHeaderItem(0)->text(), QStringLiteral("Bill/Coin"));
    EXPECT_EQ(calc.grdMediaCount->item(2, 0)->text(), FormatMoneyWithSymbol(M("0.25")));
    EXPECT_FALSE(calc.grdMediaCount->item(0, 0)->flags() & Qt::ItemIsEditable);
    const char *typed[] = {"2", "abc", "3"};
    for (int row = 0; row < 3; ++row)
        calc.grdMediaCount->item(row, 1)->setText(QString::fromLatin1(typed[row]));
    EXPECT_EQ(calc.Total(), M("200.75"));
    EXPECT_EQ(calc.lblTotal->text(), FormatMoneyWithSymbol(M("200.75")));
    EXPECT_EQ(calc.grdMediaCount->item(1, 2)->text(), FormatMoneyWithSymbol(Money()));
    SaveRendering(QStringLiteral("MediaCountCalc"), &calc);

    SetDecimalSeparator(QLatin1Char(','));
    TfrmBeginCash begin;
    begin.show();
    QTest::keyClicks(begin.edtCount, QStringLiteral("1,2a,5"));
    EXPECT_EQ(begin.edtCount->text(), QStringLiteral("1,25"));
    begin.edtCount->selectAll();
    QTest::keyClicks(begin.edtCount, QStringLiteral("7,5"));
    EXPECT_EQ(begin.edtCount->text(), QStringLiteral("7,5")) << "the selected separator is typed over";
    QTest::keyClick(begin.edtCount, Qt::Key_Backspace);
    EXPECT_EQ(begin.edtCount->text(), QStringLiteral("7,"));
    SaveRendering(QStringLiteral("BeginCash"), &begin);
    SetDecimalSeparator(QChar());

    Exec(QStringLiteral("insert into ZMediaCount (workstationid, workerid, payoptionid, zbegin) values "
                        "(1, ?, 1, 100)"),
         {m_worker});
    TfrmMediaTotals totals(Cash);
    totals.show();
    totals.edtCount->setText(QStringLiteral("340.50"));
    totals.mmoNotes->setPlainText(QStringLiteral("One note short"));
    EXPECT_EQ(totals.edtDeposit->text(), QStringLiteral("240.50"));
    SaveRendering(QStringLiteral("MediaTotals"), &totals);

    // With the touch panel a click on an amount box that can be typed in brings the keyboard for it.
    UseTouchScreen = UseTouchPanel = true;
    bool keyboard = false;
    OnNextModal([&](QWidget *Modal) {
        keyboard = Modal == frmTouchPanel;
        Modal->close();
    });
    QTest::mouseClick(totals.edtCount, Qt::LeftButton);
    QTest::mouseClick(totals.edtBegin, Qt::LeftButton); // read-only: no keyboard
    UseTouchScreen = UseTouchPanel = false;
    EXPECT_TRUE(keyboard);
    delete frmTouchPanel;
    frmTouchPanel = nullptr;
}

KELTRO_DB_TESTS(DrawerCountTest);
