/*
 * Checks the worker log from both ends: the WorkerLogTest cases write through TWorkerLog and read
 * the workerlog table back, while the plain TEST at the end clicks through the modal event picker.
 * What joins them is a comma-separated list of event numbers, which the log searches for its event
 * type and which the picker takes in and rebuilds. The database cases get their input from globals
 * (Prefs, CurrentWorkerID, CurrentWorkStationID), so the fixture sets these after the base set-up
 * and clears them before the base tear-down.
 */
#include "logic/WorkerLog.h"
#include "data/LoginValues.h"
#include "data/Prefs.h"
#include "foundation/controls/CheckBoxList.h"
#include "foundation/controls/ChooseMultiItems.h"
#include "foundation/controls/KeltroButton.h"
#include "logic/WorkStation.h"
#include "tests/dbsupport/DMTestBase.h"
#include <QCheckBox>
#include <QDir>
#include <QTest>

namespace {

// Worker "bob" logged in at workstation 3.
class WorkerLogTest : public DMTestBase
{
protected:
    void SetUp() override
    {
        DMTestBase::SetUp();
        // A failed ASSERT in the base set-up returns from that function alone; without this test
        // the query below would still run.
        if (HasFatalFailure()) return;
        Prefs = std::make_unique<TPrefs>();
        // Looked up by login, so that no case depends on the number bob's row was given.
        CurrentWorkerID = Value(QStringLiteral("select workerid from worker where login = 'bob'")).toInt();
        CurrentWorkStationID = 3;
    }
    void TearDown() override
    {
        // These globals outlive the test object, so bob, the workstation and the preferences are
        // taken away before another test runs.
        Prefs.reset();
        CurrentWorkerID = 0;
        CurrentWorkStationID = 0;
        DMTestBase::TearDown();
    }
    int Rows() { return Value(QStringLiteral("select count(*) from workerlog")).toInt(); }
};

} // namespace

// Only the chosen events are written, the tokens compared exactly; nothing while logging is off.
TEST_P(WorkerLogTest, WritesOnlyTheChosenEvents)
{
    // The list is split at commas and blanks stay in the tokens: "1, 4" gives "1" and " 4", so
    // event 1 is written and event 4 is not. "14" against 4 rules out a plain substring search.
    struct Case
    {
        const char *name;
        bool useLogging;
        const char *events;
        int eventType;
        bool written;
    } cases[] = {
        {"closing_chosen", true, "1,4", 4, true},
        {"adding_not_chosen", true, "1,4", 2, false},
        {"blank_before_the_token", true, "1, 4", 4, false},
        {"first_token_with_blank_after_it", true, "1, 4", 1, true},
        {"logging_off", false, "1,4", 4, false},
        {"no_events", true, "", 1, false},
        {"partial_token", true, "14", 4, false},
    };
    // One log serves all cases although the preferences change after it is built, so the settings
    // must take effect without building a new TWorkerLog.
    TWorkerLog log(dm->co);
    for (const Case &c : cases) {
        // Emptied per case, so that Rows() is 1 or 0 for this event alone.
        Exec(QStringLiteral("delete from workerlog"));
        Prefs->UseWorkerLogging = c.useLogging;
        Prefs->WorkerLogggingEvents = c.events;
        log.LogEvent(c.eventType, QStringLiteral("Order 12"));
        EXPECT_EQ(Rows(), c.written ? 1 : 0) << c.name;
    }
}

// A message of 300 characters is cut to 255 and still written, not refused.
TEST_P(WorkerLogTest, RowHoldsTheWorkerTheWorkstationAndAtMost255Characters)
{
    Prefs->UseWorkerLogging = true;
    Prefs->WorkerLogggingEvents = "5";
    // One second of slack: a stored time that lost its fraction would otherwise compare as earlier
    // than the start.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    TWorkerLog(dm->co).LogEvent(5, QString(300, QLatin1Char('x')));
    QSqlQuery row = dm->co.Run(
        QStringLiteral("select eventtype, msg, workerid, workstationid, sdate from workerlog"), {});
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.value(0).toInt(), 5);
    EXPECT_EQ(row.value(1).toString(), QString(255, QLatin1Char('x')));
    EXPECT_EQ(row.value(2).toInt(), CurrentWorkerID);
    EXPECT_EQ(row.value(3).toInt(), 3);
    EXPECT_GE(row.value(4).toDateTime(), before);
    // Ends the select, so that it is not left active on the connection when the fixture tears
    // down.
    row.finish();
}

KELTRO_DB_TESTS(WorkerLogTest);

namespace {

// In the order of the dialog's boxes, which is not the order of the event numbers: "Closed order"
// is the second box but event 4, "Added item to order" the fourth box but event 2.
const QStringList Captions = {"Created order", "Closed order",  "Deleted order",
                              "Added item to order", "Removed item from order", "Created quote",
                              "Deleted quote", "Added item to quote", "Removed item from quote"};

// The handler is set first because ChooseWorkerLogEvents returns only when the dialog has closed;
// act therefore has to end by pressing one of its buttons.
QString Choose(const QString &current, std::function<void(TfrmChooseMultiItems &)> act)
{
    OnNextModal([act](QWidget *modal) {
        auto *dialog = qobject_cast<TfrmChooseMultiItems *>(modal);
        ASSERT_NE(dialog, nullptr);
        act(*dialog);
    });
    return ChooseWorkerLogEvents(current);
}

} // namespace

// The dialog lists the events in its own order with the current ones ticked and answers in that order.
TEST(ChooseWorkerLogEvents, TicksTheCurrentEventsAndAnswersInDialogOrder)
{
    const QString shown = Choose("2,9", [](TfrmChooseMultiItems &dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Choose Events");
        const QList<QCheckBox *> &boxes = dialog.lstItems->CheckBoxes();
        // Fatal, because the loop below indexes Captions by box.
        ASSERT_EQ(boxes.size(), Captions.size());
        for (int i = 0; i < boxes.size(); ++i) {
            EXPECT_EQ(boxes[i]->text(), Captions[i]);
            const bool ticked = Captions[i] == "Added item to order" || Captions[i] == "Removed item from quote";
            EXPECT_EQ(boxes[i]->isChecked(), ticked) << Captions[i].toStdString();
        }
        const QString dir = TestBinDir() + QStringLiteral("/renderings");
        ASSERT_TRUE(QDir().mkpath(dir));
        EXPECT_TRUE(dialog.grab().save(dir + QStringLiteral("/choose-worker-log-events.png")));
        QTest::mouseClick(dialog.btnChoose, Qt::LeftButton);
    });
    EXPECT_EQ(shown, "2,9");

    // Each case starts again from "2,9" and changes one box before it closes the dialog.
    struct Case
    {
        const char *name;
        std::function<void(TfrmChooseMultiItems &)> act;
        QString expected;
    } cases[] = {
        {"created_order_ticked_too",
         [](TfrmChooseMultiItems &d) {
             QTest::mouseClick(d.lstItems->CheckBoxes()[0], Qt::LeftButton);
             QTest::mouseClick(d.btnChoose, Qt::LeftButton);
         },
         "1,2,9"},
        {"closed_comes_before_added",
         [](TfrmChooseMultiItems &d) {
             // Box 1 is event 4 and stands above event 2's box, so the answer is "4,2,9" and not
             // sorted by number.
             QTest::mouseClick(d.lstItems->CheckBoxes()[1], Qt::LeftButton);
             QTest::mouseClick(d.btnChoose, Qt::LeftButton);
         },
         "4,2,9"},
        {"cancel_keeps_the_old_list",
         [](TfrmChooseMultiItems &d) {
             // The tick is made before Cancel, which shows that a changed box is dropped and the
             // list passed in comes back.
             QTest::mouseClick(d.lstItems->CheckBoxes()[0], Qt::LeftButton);
             QTest::mouseClick(d.btnCancel, Qt::LeftButton);
         },
         "2,9"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Choose("2,9", c.act), c.expected) << c.name;
}
