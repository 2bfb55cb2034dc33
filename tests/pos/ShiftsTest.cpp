/*
 * Drives the shifts page as a user would, by clicking its buttons, and checks the outcome in three
 * places: the wshift rows read back with SQL, the dataset behind the grid and the errors that the
 * prompt collected. The page reads global state (the login, the OnlyAdminCanSeeAllShifts switch
 * and MemIni), so the fixture resets that state around each test. SetUp leaves the page unbuilt,
 * which lets a test change those globals or add rows before it calls Show().
 */
#include "pos/setup/Shifts.h"
#include "data/Dataset.h"
#include "data/DatasetModel.h"
#include "data/LoginValues.h"
#include "data/SettingsFile.h"
#include "data/SettingsGlobals.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "tests/pos/PosTestBase.h"
#include <QSplitter>
#include <QSqlQuery>
#include <QTest>

namespace {

const QString CannotClockIn =
    QStringLiteral("Cannot Clock In because the worker already has started a shift.");

// The shifts page with two workers: "anna", an administrator, and "bob", who is not; anna is logged in.
class ShiftsTest : public PosTestBase
{
protected:
    void SetUp() override
    {
        // The base comes first because the deletes below need its open connection. Shifts carry a
        // workerid, so they are emptied before the workers.
        PosTestBase::SetUp();
        dm.co.Run(QStringLiteral("delete from wshift"), {});
        dm.co.Run(QStringLiteral("delete from worker"), {});
        anna = NewWorker(QStringLiteral("anna"), "1");
        bob = NewWorker(QStringLiteral("bob"), "0");
        LogIn(anna, true);
        OnlyAdminCanSeeAllShifts = false;
        MemIni = std::make_unique<TKeltroMemIniFile>();
    }
    void TearDown() override
    {
        // The page is destroyed while MemIni is still there, since hiding the page writes the
        // grid's height to it.
        page.reset();
        MemIni.reset();
        OnlyAdminCanSeeAllShifts = false;
        IsAdmin = false;
        CurrentWorkerID = 0;
        PosTestBase::TearDown();
    }
    int NewWorker(const QString &login, const char *admin)
    {
        // "returning" hands back the generated key as a one-row result, so next() must step onto
        // that row before value(0) is read.
        QSqlQuery q =
            dm.co.Run(QStringLiteral("insert into worker (workerid, fname, lname, login, isadmin) values "
                                     "(gen_id(gen_workerid, 1), ?, 'Smith', ?, ?) returning workerid"),
                      {login.toUpper(), login, QLatin1String(admin)});
        q.next();
        return q.value(0).toInt();
    }
    static void LogIn(int worker, bool admin)
    {
        CurrentWorkerID = worker;
        IsAdmin = admin;
    }
    void Show()
    {
        // The new page is constructed before the assignment destroys an old one, so a test that
        // needs a second page resets the first beforehand.
        page = std::make_unique<TfrmShifts>();
        page->resize(640, 480);
        page->show();
    }
    void ClockIn() { QTest::mouseClick(page->btnClockIn, Qt::LeftButton); }
    void ClockOut() { QTest::mouseClick(page->btnClockOut, Qt::LeftButton); }
    Dataset &Shifts() { return *dm.tblWShifts; }
    int CurrentShift() { return Shifts().FieldByName(QStringLiteral("wshiftid")).AsInteger(); }
    // The condition is pasted into the statement as it stands; values belong in the list, one for
    // each question mark, in order.
    int Count(const QString &where, const QVariantList &values)
    {
        return Value(QStringLiteral("select count(*) from wshift where ") + where, values).toInt();
    }

    std::unique_ptr<TfrmShifts> page;
    int anna = 0, bob = 0;
};

} // namespace

// Clocking in a worker who has an open shift refuses with text 682 and selects that shift; Clock Out ends an
// open shift and changes nothing on a closed one.
TEST_F(ShiftsTest, ASecondClockInSelectsTheOpenShiftAndClosedShiftsStayClosed)
{
    Show();
    EXPECT_TRUE(page->grdWorkers->isVisible());
    EXPECT_EQ(dm.qryWorkerList->FieldByName(QStringLiteral("workerid")).AsInteger(), anna)
        << "the logged-in worker is current";
    EXPECT_TRUE(page->grdWorkers->editTriggers() == QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(page->grdWorkers->selectionBehavior(), QAbstractItemView::SelectRows);

    ClockIn();
    ASSERT_EQ(Count(QStringLiteral("workerid = ? and edate is null and sdate is not null"), {anna}), 1);
    // The id is taken while the new shift is the only row, before the closed one joins it.
    const int open = CurrentShift();
    // An older, closed shift written elsewhere comes after the open one.
    dm.co.Run(QStringLiteral("insert into wshift (wshiftid, workerid, sdate, edate) values "
                             "(gen_id(gen_wshiftid, 1), ?, '2026-01-01 08:00', '2026-01-01 16:00')"),
              {anna});
    // The insert went past the dataset, so Locate can find the row only after a refresh. Locating
    // it also makes the closed shift current, which is the row Clock Out then acts on.
    Shifts().Refresh();
    ASSERT_TRUE(Shifts().Locate(QStringLiteral("edate"), QDateTime(QDate(2026, 1, 1), QTime(16, 0))));
    const int closed = CurrentShift();
    ASSERT_NE(closed, open);

    ClockOut();
    EXPECT_EQ(Count(QStringLiteral("wshiftid = ? and edate = '2026-01-01 16:00'"), {closed}), 1)
        << "Clock Out on a closed shift changes nothing";
    EXPECT_TRUE(prompt.Errors.isEmpty());

    // The current row is still the closed shift, so the refusal has to come from the worker's
    // other, open shift, and the selection has to move to it.
    ClockIn();
    EXPECT_EQ(prompt.ErrorTexts(), QStringList{CannotClockIn});
    ASSERT_EQ(prompt.Errors.size(), 1);
    EXPECT_EQ(prompt.Errors.constFirst().textNo(), 682);
    EXPECT_EQ(CurrentShift(), open) << "the open shift is selected";
    EXPECT_EQ(Count(QStringLiteral("workerid = ?"), {anna}), 2) << "nothing is written";

    // No row is chosen here: this click ends the open shift only because the refusal has just
    // selected it.
    ClockOut();
    EXPECT_EQ(Count(QStringLiteral("wshiftid = ? and edate is not null"), {open}), 1);
    EXPECT_TRUE(Shifts().FieldByName(QStringLiteral("edate")).AsDateTime().isValid())
        << "the grid shows the end";

    // Another worker chosen in the grid is clocked in by the same button.
    ASSERT_TRUE(dm.qryWorkerList->Locate(QStringLiteral("workerid"), bob));
    ClockIn();
    EXPECT_EQ(Count(QStringLiteral("workerid = ? and edate is null"), {bob}), 1);
    EXPECT_EQ(Shifts().RecordCount(), 1) << "the shifts follow the worker";
    // Errors accumulate over the test, so one is still the earlier refusal and bob's clock-in
    // added none.
    EXPECT_EQ(prompt.Errors.size(), 1);
    SaveRendering(QStringLiteral("pos-shifts"), page.get());
}

// A note typed into the grid is stored when the grid leaves the row; the times are not typed.
TEST_F(ShiftsTest, ANoteTypedInTheGridIsStored)
{
    Show();
    ClockIn();
    // The first shift must end before the second can start; the two rows give the grid another row
    // to move to later.
    ClockOut();
    ClockIn();
    ASSERT_EQ(Shifts().RecordCount(), 2);
    QAbstractItemModel *model = page->grdShifts->model();
    const auto column = [model](const char *title) {
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->headerData(c, Qt::Horizontal).toString() == QLatin1String(title)) return c;
        return -1;
    };
    ASSERT_GE(column("Note"), 0);
    for (const char *title : {"Code", "Start time", "Finish time"})
        EXPECT_FALSE(model->flags(model->index(0, column(title))) & Qt::ItemIsEditable) << title;

    const QModelIndex note = model->index(0, column("Note"));
    // Read before the selection moves. The dataset must stand on the row shown first, or the final
    // query would look at another shift's notes.
    const int shift = Shifts().FieldByName(QStringLiteral("wshiftid")).AsInteger();
    page->grdShifts->setCurrentIndex(note);
    ASSERT_TRUE(model->setData(note, QStringLiteral("Covered for bob")));
    page->grdShifts->setCurrentIndex(model->index(1, column("Note")));
    EXPECT_EQ(Value(QStringLiteral("select notes from wshift where wshiftid = ?"), {shift}).toString(),
              "Covered for bob");
    EXPECT_TRUE(prompt.Errors.isEmpty());
}

// With OnlyAdminCanSeeAllShifts a worker who is no administrator sees no workers grid and clocks only
// himself.
TEST_F(ShiftsTest, ANonAdministratorSeesAndClocksOnlyHisOwnShifts)
{
    // With anna's shift stored beforehand, a count of 0 for bob shows that the page filters, not
    // that the table is empty.
    dm.co.Run(QStringLiteral("insert into wshift (wshiftid, workerid, sdate, edate) values "
                             "(gen_id(gen_wshiftid, 1), ?, '2026-01-01 08:00', '2026-01-01 16:00')"),
              {anna});
    OnlyAdminCanSeeAllShifts = true;
    LogIn(bob, false);
    Show();
    EXPECT_FALSE(page->grdWorkers->isVisible());
    EXPECT_EQ(Shifts().RecordCount(), 0) << "anna's shift is not shown";

    // Even with the worker list moved elsewhere, Clock In is bob's.
    dm.qryWorkerList->Locate(QStringLiteral("workerid"), anna);
    ClockIn();
    EXPECT_EQ(Count(QStringLiteral("workerid = ? and edate is null"), {bob}), 1);
    // The one row is the closed shift inserted above; a clock-in for anna would make it 2.
    EXPECT_EQ(Count(QStringLiteral("workerid = ?"), {anna}), 1);
    EXPECT_EQ(Shifts().RecordCount(), 1);
    EXPECT_EQ(Shifts().FieldByName(QStringLiteral("workerid")).AsInteger(), bob);
    page.reset();

    // An administrator sees everyone.
    LogIn(anna, true);
    // The switch is still on, so the grid's return is due to the administrator login alone.
    Show();
    EXPECT_TRUE(page->grdWorkers->isVisible());
    EXPECT_TRUE(prompt.Errors.isEmpty());
}

// The workers grid's height comes back from section "Shifts", key "Workers_Height"; showing the page again
// reads the shifts afresh.
TEST_F(ShiftsTest, ShowingThePageRestoresTheWorkersHeightAndReadsTheShiftsAfresh)
{
    MemIni->WriteInteger(QStringLiteral("Shifts"), QStringLiteral("Workers_Height"), 120);
    Show();
    EXPECT_EQ(page->grdWorkers->height(), 120);
    // QSplitter shares out any surplus or shortfall between the given sizes, so changing the
    // page's height of 480 may shift the exact 170 expected below.
    page->Splitter1->setSizes({170, 300});
    page->hide();
    // The default of 0 tells a missing key apart from a stored height.
    EXPECT_EQ(MemIni->ReadInteger(QStringLiteral("Shifts"), QStringLiteral("Workers_Height"), 0), 170);
    EXPECT_EQ(Shifts().RecordCount(), 0);
    dm.co.Run(
        QStringLiteral("insert into wshift (wshiftid, workerid, sdate) values (gen_id(gen_wshiftid, 1), ?, "
                       "current_timestamp)"),
        {anna});
    // The same page object is shown again without a Refresh() from the test, so the count going
    // from 0 to 1 comes from showing it.
    page->show();
    EXPECT_EQ(page->grdWorkers->height(), 170);
    EXPECT_EQ(Shifts().RecordCount(), 1) << "a shift clocked in at the login shows";
}
