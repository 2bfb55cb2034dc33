/*
 * Shows the workers above and the shifts of the current worker below, and clocks workers in and
 * out. Both lists are datasets of the data module, so the page detaches its grids when destroyed
 * and reads the data afresh at each show. When only administrators may see all shifts, other users
 * get no workers grid and the worker list is put on their own row. Clocking in or out posts a note
 * being typed, changes the shift through the clock-in logic, and then calls ShowShift to read the
 * list again and stand on that shift.
 */
#include "pos/setup/Shifts.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/DatasetModelAccess.h"
#include "data/FormPlacement.h"
#include "data/LoginValues.h"
#include "data/SettingsFile.h"
#include "data/SettingsGlobals.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Formats.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "foundation/text/Translator.h"
#include "logic/ClockIn.h"
#include "data/controls/PageCommands.h"
#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

const QString Section = QStringLiteral("Shifts");
// Section and this key address the stored settings; changing either text loses the layout users
// have saved.
const QString WorkersHeight = QStringLiteral("Workers_Height");

// A function rather than a stored reference, so frmDM is looked up at each call and not when
// static objects are initialised.
Dataset &workers()
{
    return *frmDM->qryWorkerList;
}

Dataset &shifts()
{
    return *frmDM->tblWShifts;
}

// Only the note of a shift is typed; its times come from Clock In and Clock Out and show as date and time.
void defineShiftFields()
{
    for (const char *name : {"wshiftid", "workerid", "sdate", "edate", "workstationid"})
        shifts().DefineField(QLatin1String(name)).ReadOnly = true;
    for (const char *name : {"sdate", "edate"})
        shifts().DefineField(QLatin1String(name)).OnGetText = [](const Field &field, QString &text) {
            // A null time, such as the finish of a running shift, leaves the text as it was passed
            // in.
            if (!field.IsNull()) text = FormatDateTime(QStringLiteral("c"), field.AsDateTime());
        };
}

bool seesAllShifts()
{
    // With the setting off everybody sees all shifts; with it on only an administrator does.
    return !OnlyAdminCanSeeAllShifts || IsAdmin;
}

} // namespace

TfrmShifts::TfrmShifts(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmShifts"));
    setWindowTitle(QStringLiteral("Shifts"));
    defineShiftFields();

    grdWorkers = NewDatasetGrid(this, "grdWorkers", &workers(),
                                {{QStringLiteral("workerid"), QStringLiteral("Code")},
                                 {QStringLiteral("fname"), QStringLiteral("First name")},
                                 {QStringLiteral("lname"), QStringLiteral("Last name")},
                                 {QStringLiteral("login"), QStringLiteral("login")}},
                                m_workersAccess);
    grdWorkers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdWorkers->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdShifts = NewDatasetGrid(this, "grdShifts", &shifts(),
                               {{QStringLiteral("wshiftid"), QStringLiteral("Code")},
                                {QStringLiteral("sdate"), QStringLiteral("Start time")},
                                {QStringLiteral("edate"), QStringLiteral("Finish time")},
                                {QStringLiteral("notes"), QStringLiteral("Note")}},
                               m_shiftsAccess);
    PostFromGrid(grdShifts, &shifts(), true);
    // Columns 1 and 2 are the start and finish time, widened because they show a date with a time.
    for (int column : {1, 2})
        grdShifts->setColumnWidth(column, 150);

    auto *lower = new QWidget(this);
    auto *header = NewKeltroPanel(lower, "pnlHeader", "header");
    btnClockIn = NewKeltroButton(header, "btnClockIn", QStringLiteral("Clock In"));
    btnClockOut = NewKeltroButton(header, "btnClockOut", QStringLiteral("Clock Out"));
    FitButtonsToCaptions({btnClockIn, btnClockOut});
    auto *headerRow = new QHBoxLayout(header);
    headerRow->addWidget(btnClockIn);
    headerRow->addWidget(btnClockOut);
    headerRow->addSpacing(12);
    headerRow->addWidget(NewLabel(header, "lblShifts", QStringLiteral("Shifts")));
    headerRow->addStretch();
    auto *lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->setSpacing(0);
    lowerLayout->addWidget(header);
    lowerLayout->addWidget(grdShifts, 1);

    Splitter1 = new QSplitter(Qt::Vertical, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->addWidget(grdWorkers);
    Splitter1->addWidget(lower);
    // The lower pane takes the extra height when the page grows.
    Splitter1->setStretchFactor(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Splitter1);

    actClockIn = AddPageCommand(this, "actClockIn", btnClockIn, [this] { actClockInExecute(); });
    actClockOut = AddPageCommand(this, "actClockOut", btnClockOut, [this] { actClockOutExecute(); });
}

TfrmShifts::~TfrmShifts()
{
    // The datasets are the data module's. The grids let go of them while m_workersAccess and
    // m_shiftsAccess still exist, as members are destroyed after this body.
    grdWorkers->SetDataSet(nullptr);
    grdShifts->SetDataSet(nullptr);
}

void TfrmShifts::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Decided at each show, so a different login or a changed setting takes effect the next time
    // the page appears.
    grdWorkers->setVisible(seesAllShifts());
    if (MemIni) {
        LoadGridLayouts({grdWorkers, grdShifts}, Section);
        // The splitter gets its height first, so that the stored height is taken as it stands.
        layout()->activate();
        const int height = MemIni->ReadInteger(Section, WorkersHeight, grdWorkers->height());
        // The shifts pane gets what is left: a splitter 600 high with a handle of 5 and a stored
        // height of 200 gives 200 and 395. A stored height larger than the splitter would make the
        // rest negative, so it is held at 1 or more.
        Splitter1->setSizes({height, qMax(1, Splitter1->height() - height - Splitter1->handleWidth())});
    }
    // The lists are the data module's and stay open while the page is hidden: they are read afresh here.
    RunPageCommand([] {
        for (Dataset *ds : {&workers(), &shifts()})
            ds->Active() ? ds->Refresh() : ds->Open();
        // Starts on the logged-in worker. For a user without the workers grid this is also what
        // limits the shifts to their own.
        workers().Locate(QStringLiteral("workerid"), CurrentWorkerID);
    });
}

void TfrmShifts::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (MemIni) {
        SaveGridLayouts({grdWorkers, grdShifts}, Section);
        // The page is already hidden here, so isVisible would be false for the grid in any case;
        // isVisibleTo tells whether the grid itself was hidden. A hidden pane has size 0, which
        // would overwrite the stored height.
        if (grdWorkers->isVisibleTo(this))
            MemIni->WriteInteger(Section, WorkersHeight, Splitter1->sizes().constFirst());
    }
    // A typed note is saved first; when it cannot be, the page keeps it for the user to mend.
    RunPageCommand([] { PostIfEditing(shifts()); });
}

int TfrmShifts::ShownWorkerId() const
{
    // A restricted user gets their own id whatever row the worker list stands on. Otherwise 0
    // means there is no current worker.
    if (!seesAllShifts()) return CurrentWorkerID;
    if (!workers().Active() || workers().IsEmpty()) return 0;
    return workers().FieldByName(QStringLiteral("workerid")).AsInteger();
}

void TfrmShifts::ShowShift(int WShiftId)
{
    // Without the workers grid the list stays on the logged-in worker whatever moved the worker list.
    if (!seesAllShifts()) workers().Locate(QStringLiteral("workerid"), CurrentWorkerID);
    // The refresh brings in the row or finish time just written, and only then can the shift be
    // located.
    shifts().Refresh();
    shifts().Locate(QStringLiteral("wshiftid"), WShiftId);
}

void TfrmShifts::actClockInExecute()
{
    const int worker = ShownWorkerId();
    if (!worker) return;
    // A note being typed is saved before ShowShift reads the list again.
    PostIfEditing(shifts());
    const QVariant open = OpenShiftOf(worker);
    if (!open.isNull()) {
        // The running shift is shown before the error is thrown, so the user sees which shift is
        // in the way.
        ShowShift(open.toInt());
        throw AppError(
            TranslateText(682,
                          QStringLiteral("Cannot Clock In because the worker already has started a shift.")),
            682);
    }
    ShowShift(StartShift(worker));
}

void TfrmShifts::actClockOutExecute()
{
    // Ends the shift selected in the grid, which need not be the worker's latest one.
    Dataset &ds = shifts();
    if (!ds.Active() || ds.IsEmpty()) return;
    PostIfEditing(ds);
    const Field edate = ds.FieldByName(QStringLiteral("edate")),
                sdate = ds.FieldByName(QStringLiteral("sdate"));
    // Goes on only for a shift with a start and no finish; a finished one is left alone without a
    // message, so its finish time is not overwritten.
    if (!edate.IsNull() || sdate.IsNull()) return;
    const int id = ds.FieldByName(QStringLiteral("wshiftid")).AsInteger();
    // The list is read again only when EndShift reports success.
    if (EndShift(id)) ShowShift(id);
}
