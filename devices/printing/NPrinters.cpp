/*
 * Builds the page that lists and edits the notification printers, and registers it with the bill
 * configuration as a service. Grid, edit boxes and commands all work on one shared dataset, the
 * data module's qryNPrinters, so its current row and state are the page's state. Showing the page
 * opens the dataset; hiding it posts a pending edit and closes it. The dataset's signals run
 * UpdateCommands, which keeps the buttons in step with the current row.
 */
#include "devices/printing/NPrinters.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/DatasetModelAccess.h"
#include "data/FormPlacement.h"
#include "data/services/DeviceServices.h"
#include "data/services/Prompt.h"
#include "data/services/Services.h"
#include "devices/printing/BillConfig.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/text/Translator.h"
#include "logic/FormHelpers.h"
#include "data/controls/PageCommands.h"
#include <QAction>
#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QSplitter>
#include <QVBoxLayout>

QPointer<QWidget> frmNPrinters;

namespace {

const QString GridSection = QStringLiteral("NPrinters");

Dataset &printers()
{
    return *frmDM->qryNPrinters;
}

// Active is tested first, so a closed dataset is not asked whether it is empty.
bool hasRow()
{
    return printers().Active() && !printers().IsEmpty();
}

void editRow()
{
    Dataset &ds = printers();
    // Only a row in Browse is switched to Edit. A row just added with Append stays an insert, and
    // with no row nothing happens.
    if (hasRow() && ds.State() == DatasetState::Browse) ds.Edit();
}

class TBillConfigService : public TBillConfigServices
{
public:
    // The leading :: picks the free function; without it this method would call itself.
    void ShowBillConfig(int Mode) override { ::ShowBillConfig(Mode); }
    QWidget *NPrintersPage(QWidget *parent) override
    {
        // The QPointer turns null by itself when the page is destroyed, so it cannot dangle.
        return CreateDockedForm([parent](QWidget *) { return new TfrmNPrinters(parent); }, frmNPrinters);
    }
};

} // namespace

TfrmNPrinters::TfrmNPrinters(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmNPrinters"));
    setWindowTitle(QStringLiteral("Notification Printers"));
    Dataset *ds = &printers();
    grdNPrinters = NewDatasetGrid(this, "grdNPrinters", ds,
                                  {{QStringLiteral("nprinterid"), QStringLiteral("Code")},
                                   {QStringLiteral("ldn"), QStringLiteral("Logical Device Name")},
                                   {QStringLiteral("locname"), QStringLiteral("Location")}},
                                  m_access);
    MakeReadOnlyList(grdNPrinters);
    PostFromGrid(grdNPrinters, ds, false);

    auto *details = new QWidget(this);
    details->setObjectName(QStringLiteral("pnlDetails"));
    edtLDN = NewBoundEdit(details, "edtLDN", ds, QStringLiteral("ldn"));
    btnChoose = NewKeltroButton(details, "btnChoose", QStringLiteral("Choose"));
    btnOptions = NewKeltroButton(details, "btnOptions", QStringLiteral("Options..."));
    edtLocName = NewBoundEdit(details, "edtLocName", ds, QStringLiteral("locname"));
    auto *ldnRow = new QHBoxLayout;
    ldnRow->addWidget(edtLDN, 1);
    ldnRow->addWidget(btnChoose);
    ldnRow->addWidget(btnOptions);
    auto *form = new QFormLayout(details);
    form->addRow(NewLabel(details, "lblLDN", QStringLiteral("Printer Name / Logical Device Name:")), ldnRow);
    form->addRow(NewLabel(details, "lblLocName", QStringLiteral("Location:")), edtLocName);

    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    splitter->addWidget(grdNPrinters);
    splitter->addWidget(details);
    // Extra height goes to the grid, not to the detail boxes.
    splitter->setStretchFactor(0, 1);
    auto *buttons =
        NewButtonBar(this, "pnlButtons", {&btnAdd, &btnEdit, &btnDelete, &btnSave},
                     {{"btnAdd", "Add"}, {"btnEdit", "Edit"}, {"btnDelete", "Delete"}, {"btnSave", "Save"}});
    LayOutListPage(this, splitter, buttons);

    actAdd = AddPageCommand(this, "actAdd", btnAdd, [] { printers().Append(); });
    actEdit = AddPageCommand(this, "actEdit", btnEdit, [] { editRow(); });
    actDelete = AddPageCommand(this, "actDelete", btnDelete, [] {
        // Its template and layout go with the row, and its categories print nowhere: a slip is asked about.
        if (hasRow() && AskYesNo(TranslateText(16670, QStringLiteral("Are you sure you want to delete this "
                                                                     "notification printer?"))))
            printers().Delete();
    });
    actSave = AddPageCommand(this, "actSave", btnSave, [] {
        // Put into Edit first, so that Save finds the row in an editing state even when nothing
        // was typed.
        editRow();
        PostIfEditing(printers());
    });
    AddGridMenu(grdNPrinters, {actAdd, actEdit, actDelete, actSave}, actEdit);
    connect(btnChoose, &QAbstractButton::clicked, this,
            [this] { RunPageCommand([this] { btnChooseClick(); }); });
    connect(btnOptions, &QAbstractButton::clicked, this,
            [this] { RunPageCommand([this] { btnOptionsClick(); }); });
    // Connected after the buttons and actions exist, because UpdateCommands uses them; the call at
    // the end sets their first state.
    connect(ds, &Dataset::currentRowChanged, this, &TfrmNPrinters::UpdateCommands);
    connect(ds, &Dataset::reset, this, &TfrmNPrinters::UpdateCommands);
    connect(ds, &Dataset::stateChanged, this, &TfrmNPrinters::UpdateCommands);
    LoadGridLayouts({grdNPrinters}, GridSection);
    UpdateCommands();
}

// The layout is saved while the grid still has its dataset. The grid is then detached, because
// m_access is destroyed with the members, before QWidget's destructor deletes the grid.
TfrmNPrinters::~TfrmNPrinters()
{
    SaveGridLayouts({grdNPrinters}, GridSection);
    grdNPrinters->SetDataSet(nullptr);
}

void TfrmNPrinters::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    RunPageCommand([] { printers().Open(); });
    UpdateCommands();
}

void TfrmNPrinters::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A pending edit is saved first; when it cannot be, the list stays open for the user to mend it.
    RunPageCommand([] {
        PostIfEditing(printers());
        printers().Close();
    });
}

void TfrmNPrinters::closeEvent(QCloseEvent *event)
{
    // Refusing the event keeps the page showing, so a close request does not lead to hideEvent and
    // the list stays open.
    event->ignore();
}

void TfrmNPrinters::UpdateCommands()
{
    // Add is left out because it needs no existing row; the other commands act on the current one.
    EnableRowCommands(printers(), {actEdit, actDelete, actSave});
    btnChoose->setEnabled(hasRow());
    btnOptions->setEnabled(hasRow());
}

void TfrmNPrinters::btnChooseClick()
{
    if (!hasRow()) return;
    // Serves only to carry the printer name into the dialog and back; nothing is printed with it.
    QPrinter printer;
    const QString current = printers().FieldByName(QStringLiteral("ldn")).AsString();
    if (!current.isEmpty()) printer.setPrinterName(current);
    QPrintDialog dialog(&printer, this);
    // Cancelling leaves before editRow, so the row does not enter Edit for nothing.
    if (dialog.exec() != QDialog::Accepted) return;
    editRow();
    // The name is only set in the field, not posted: that waits for Save or for the page to be
    // hidden.
    printers().FieldByName(QStringLiteral("ldn")).SetAsString(printer.printerName());
}

void TfrmNPrinters::btnOptionsClick()
{
    if (!hasRow()) return;
    // The row is in Edit before the configuration window opens, and whatever is pending on it is
    // posted once that call returns.
    editRow();
    ShowBillConfig(0);
    PostIfEditing(printers());
}

void RegisterBillConfig()
{
    // The registry receives a bare pointer, so the object is static and lasts until the program
    // ends.
    static TBillConfigService service;
    Services::Register<TBillConfigServices>(&service);
}
