/*
 * Edits the item categories in place on the data module's dataset qryItemCats, whose current row
 * the grid, the edits, the combos, the colour panel and the icon share. Showing the page opens the
 * printers and the categories and fills both combos; hiding it posts a pending edit and closes the
 * datasets again. In between, the dataset's signals keep the parent list and the commands in step
 * with the rows. Clearing the parent and loading or clearing an icon post at once, while Save
 * posts what was typed.
 */
#include "pos/catalog/ItemCats.h"
#include "data/DM.h"
#include "data/DataBindings.h"
#include "data/Dataset.h"
#include "data/DatasetModel.h"
#include "data/DatasetModelAccess.h"
#include "data/FieldLink.h"
#include "data/FormPlacement.h"
#include "data/SettingsGlobals.h"
#include "data/controls/DBControls.h"
#include "data/services/Prompt.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Translator.h"
#include "data/controls/PageCommands.h"
#include "pos/catalog/CatalogParts.h"
#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QVBoxLayout>

QPointer<QWidget> frmItemCats;

namespace {

// The page does not own this dataset: it opens, edits and closes the one the data module holds.
Dataset &cats()
{
    return *frmDM->qryItemCats;
}

} // namespace

TfrmItemCats::TfrmItemCats(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmItemCats"));
    setWindowTitle(QStringLiteral("Item Categories"));
    Dataset *ds = frmDM->qryItemCats;
    // itemcatid is what other categories store as their parent, so the grid shows it as "Number"
    // but it is not to be typed over.
    ds->DefineField(QStringLiteral("itemcatid")).ReadOnly = true;

    m_model = new DatasetModel(ds, this);
    m_model->SetColumns({{QStringLiteral("itemcatid"), QStringLiteral("Number")},
                         {QStringLiteral("name"), QStringLiteral("Name")}});
    m_access = std::make_unique<DatasetModelAccess>(*m_model);
    grdItemCats = new TKeltroDBGrid(this);
    grdItemCats->setObjectName(QStringLiteral("grdItemCats"));
    grdItemCats->SetDataSet(m_access.get());
    BindView(grdItemCats, m_model);
    PostFromGrid(grdItemCats, ds, true);

    auto *details = NewKeltroPanel(this, "pnlDetails", "details");
    edtName = new QLineEdit(details);
    edtName->setObjectName(QStringLiteral("edtName"));
    BindEdit(edtName, ds, QStringLiteral("name"));
    edtCode = new QLineEdit(details);
    edtCode->setObjectName(QStringLiteral("edtCode"));
    BindEdit(edtCode, ds, QStringLiteral("code"));
    cbxParent = new QComboBox(details);
    cbxParent->setObjectName(QStringLiteral("cbxParent"));
    // The combo is still empty here. FillParentList gives it its items later and then has this
    // link select the entry that matches parenticid; m_printerLink works the same way with
    // FillPrinterList.
    m_parentLink = BindCombo(cbxParent, ds, QStringLiteral("parenticid"));
    btnClearParent = NewKeltroButton(details, "btnClearParent", QStringLiteral("Clear item category"));
    pnlColor = new TDBColorPanel(details);
    pnlColor->setObjectName(QStringLiteral("pnlColor"));
    pnlColor->setFixedSize(60, 24);
    pnlColor->SetDataSource(ds);
    pnlColor->SetDataField(QStringLiteral("btcolor"));
    btnColor = NewKeltroButton(details, "btnColor", QStringLiteral("..."));
    imgIcon = NewIconImage(details, ds);
    btnLoadIcon = NewKeltroButton(details, "btnLoadIcon", QStringLiteral("Load icon from file"));
    btnSaveIcon = NewKeltroButton(details, "btnSaveIcon", QStringLiteral("Save icon to file"));
    btnClearIcon = NewKeltroButton(details, "btnClearIcon", QStringLiteral("Clear icon"));
    cbxNPrinter = new QComboBox(details);
    cbxNPrinter->setObjectName(QStringLiteral("cbxNPrinter"));
    m_printerLink = BindCombo(cbxNPrinter, ds, QStringLiteral("nprinterid"));

    FitButtonsToCaptions({btnClearParent, btnLoadIcon, btnSaveIcon, btnClearIcon});
    btnColor->setFixedWidth(30);
    auto *parentRow = new QHBoxLayout;
    parentRow->addWidget(cbxParent, 1);
    parentRow->addWidget(btnClearParent);
    auto *colorRow = new QHBoxLayout;
    colorRow->addWidget(pnlColor);
    colorRow->addWidget(btnColor);
    colorRow->addStretch();
    auto *iconButtons = new QVBoxLayout;
    iconButtons->addWidget(btnLoadIcon);
    iconButtons->addWidget(btnSaveIcon);
    iconButtons->addWidget(btnClearIcon);
    iconButtons->addStretch();
    auto *iconRow = new QHBoxLayout;
    iconRow->addWidget(imgIcon);
    iconRow->addLayout(iconButtons);
    iconRow->addStretch();
    auto *form = new QFormLayout(details);
    form->addRow(NewLabel(details, "lblName", QStringLiteral("Name:")), edtName);
    form->addRow(NewLabel(details, "lblCode", QStringLiteral("Code:")), edtCode);
    form->addRow(NewLabel(details, "lblParent", QStringLiteral("Parent item category:")), parentRow);
    form->addRow(NewLabel(details, "lblColor", QStringLiteral("Color:")), colorRow);
    form->addRow(NewLabel(details, "lblIcon", QStringLiteral("Icon:")), iconRow);
    form->addRow(NewLabel(details, "lblNPrinter", QStringLiteral("Notification Printer (Code - LDN):")),
                 cbxNPrinter);

    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    splitter->addWidget(grdItemCats);
    splitter->addWidget(details);
    // The details panel keeps a stretch of 0, so extra height goes to the grid.
    splitter->setStretchFactor(0, 1);

    // NewButtonBar sets the four button members through the pointers it is given, so it has to run
    // before the AddPageCommand calls below, which use those buttons.
    auto *buttons =
        NewButtonBar(this, "pnlButtons", {&btnAdd, &btnEdit, &btnDelete, &btnSave},
                     {{"btnAdd", "Add"}, {"btnEdit", "Edit"}, {"btnDelete", "Delete"}, {"btnSave", "Save"}});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(splitter, 1);
    layout->addWidget(buttons);

    actAdd = AddPageCommand(
        this, "actAdd", btnAdd, [ds] { ds->Append(); }, Qt::Key_Insert);
    actEdit = AddPageCommand(
        this, "actEdit", btnEdit, [ds] { ds->Edit(); }, Qt::Key_F2);
    actDelete = AddPageCommand(this, "actDelete", btnDelete, [this] { actDeleteExecute(); });
    actSave = AddPageCommand(this, "actSave", btnSave, [ds] { PostIfEditing(*ds); });
    connect(btnClearParent, &QAbstractButton::clicked, this,
            [this] { RunPageCommand([this] { btnClearParentClick(); }); });
    ConnectColorButton(btnColor, pnlColor);
    connect(btnLoadIcon, &QAbstractButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(
            this, QString(), QString(),
            QStringLiteral("Pictures (*.bmp *.jpg *.jpeg *.gif *.png *.ico);;All files (*)"));
        // A cancelled file dialog gives an empty name and changes nothing. Only the loading runs
        // as a page command, not the wait for the user's choice.
        if (!file.isEmpty()) RunPageCommand([this, file] { LoadIconFromFile(file); });
    });
    connect(btnSaveIcon, &QAbstractButton::clicked, this, [this] {
        // A dialog object is used because a default suffix can be set on it: a typed "drinks"
        // comes back as "drinks.bmp".
        QFileDialog dialog(this);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilter(QStringLiteral("Bitmaps (*.bmp)"));
        dialog.setDefaultSuffix(QStringLiteral("bmp"));
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            RunPageCommand([this, file = dialog.selectedFiles().constFirst()] { SaveIconToFile(file); });
    });
    connect(btnClearIcon, &QAbstractButton::clicked, this,
            [this] { RunPageCommand([this] { btnClearIconClick(); }); });

    // A reset can change the whole set of rows, so both the parent choices and the commands that
    // need a row are renewed.
    connect(ds, &Dataset::reset, this, [this] {
        FillParentList();
        UpdateCommands();
    });
    connect(ds, &Dataset::rowRemoved, this, [this] {
        FillParentList();
        UpdateCommands();
    });
    // A new row only touches the commands here. The parent list follows when the dataset returns
    // to Browse, as the new row may have no itemcatid before that.
    connect(ds, &Dataset::rowInserted, this, &TfrmItemCats::UpdateCommands);
    // A posted name or a new category shows in the parent list.
    connect(ds, &Dataset::stateChanged, this, [this, ds] {
        // Entering an edit also changes the state. Refilling then would clear the combo while the
        // user is working on the row, so only the return to Browse counts.
        if (ds->State() == DatasetState::Browse) FillParentList();
    });
    // Sets the commands for the state before the first showing: while the dataset is closed, Edit
    // and Delete are disabled.
    UpdateCommands();
}

// The grid is a child widget and is deleted by the base class, after the member m_access is gone.
// It must let go of that object first.
TfrmItemCats::~TfrmItemCats()
{
    grdItemCats->SetDataSet(nullptr);
}

void TfrmItemCats::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    LoadGridLayouts({grdItemCats}, QStringLiteral("ItemCats"));
    RunPageCommand([this] {
        // The order matters: the printers are opened and listed before the categories, so the
        // printer combo has its entries when the first category appears. The parent list comes
        // last because it is read from the opened categories.
        frmDM->qryNPrinters->Open();
        FillPrinterList();
        cats().Open();
        FillParentList();
    });
}

void TfrmItemCats::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    SaveGridLayouts({grdItemCats}, QStringLiteral("ItemCats"));
    // A pending edit is saved first; when it cannot be, the page keeps it for the user to mend.
    RunPageCommand([] {
        // Posting comes first because an error here skips both Close calls, so the dataset stays
        // open with the edit still in it.
        PostIfEditing(cats());
        cats().Close();
        frmDM->qryNPrinters->Close();
    });
}

// Rebuilds the parent choices from the rows of the dataset, read by index: the name is the text
// and itemcatid the stored value. With rows 1 "Food", 2 "Drinks" and a new row that has no number
// yet, the combo gets "Food" with 1 and "Drinks" with 2; the new row is skipped because nothing
// could refer to it. If either field is not found, the list stays empty.
void TfrmItemCats::FillParentList()
{
    Dataset &ds = cats();
    cbxParent->clear();
    const int id = ds.FieldIndex(QStringLiteral("itemcatid")), name = ds.FieldIndex(QStringLiteral("name"));
    if (id >= 0 && name >= 0)
        for (int row = 0; row < ds.RecordCount(); ++row)
            if (!ds.ValueAt(row, id).isNull())
                cbxParent->addItem(ds.ValueAt(row, name).toString(), ds.ValueAt(row, id).toInt());
    // Clearing the combo lost its selection, so the link shows the current category's parent
    // again.
    m_parentLink->refresh();
}

// Shows the text of idldn and stores nprinterid, which is the field the category refers to. Only
// showEvent calls this, so a printer added while the page is open appears at the next showing.
void TfrmItemCats::FillPrinterList()
{
    Dataset &printers = *frmDM->qryNPrinters;
    cbxNPrinter->clear();
    for (int row = 0; row < printers.RecordCount(); ++row)
        cbxNPrinter->addItem(
            printers.DisplayTextAt(row, printers.FieldIndex(QStringLiteral("idldn"))),
            printers.ValueAt(row, printers.FieldIndex(QStringLiteral("nprinterid"))).toInt());
    m_printerLink->refresh();
}

// Add and Save are left alone, as they need no existing row. Active is asked before IsEmpty, so a
// closed dataset counts as having no rows.
void TfrmItemCats::UpdateCommands()
{
    const bool rows = cats().Active() && !cats().IsEmpty();
    actEdit->setEnabled(rows);
    actDelete->setEnabled(rows);
}

// Asks before deleting the current category; for "Drinks" the question ends in delete item
// category "Drinks"? with the name appended after the translated part. Once the row is gone, the
// rowRemoved handler renews the parent list and the commands.
void TfrmItemCats::actDeleteExecute()
{
    Dataset &ds = cats();
    if (!ds.Active() || ds.IsEmpty()) return;
    const QString question =
        TranslateText(182, QStringLiteral("Are you sure you want to delete item category")) +
        QStringLiteral(" \"") + ds.FieldByName(QStringLiteral("name")).AsString().trimmed() +
        QStringLiteral("\"?");
    if (AskWarning(question)) ds.Delete();
}

// The parent combo holds only categories and no empty entry, so this button is the way back to
// having no parent. The field becomes null, not 0.
void TfrmItemCats::btnClearParentClick()
{
    Dataset &ds = cats();
    if (!ds.Active() || ds.IsEmpty()) return;
    ds.Edit();
    ds.FieldByName(QStringLiteral("parenticid")).Clear();
    ds.Post();
}

void TfrmItemCats::LoadIconFromFile(const QString &FileName)
{
    Dataset &ds = cats();
    if (!ds.Active() || ds.IsEmpty()) return;
    QByteArray bitmap;
    try {
        // The picture is converted before Edit is called, so a file that cannot be read leaves no
        // edit open that would have to be cancelled. Errors other than EFileError pass on to the
        // caller.
        bitmap = IconBitmapFromFile(FileName);
    } catch (const EFileError &) {
        // Not a picture: the category keeps its icon, as the user would expect of a wrong file choice.
        return;
    }
    ds.Edit();
    ds.FieldByName(QStringLiteral("largeicon")).SetValue(bitmap);
    ds.Post();
}

// The field already holds the bitmap that was stored, so its bytes go to WriteIconFile without a
// conversion here. With no category or no icon, no file is written and no message appears.
void TfrmItemCats::SaveIconToFile(const QString &FileName)
{
    Dataset &ds = cats();
    if (!ds.Active() || ds.IsEmpty() || ds.FieldByName(QStringLiteral("largeicon")).IsNull()) return;
    WriteIconFile(FileName, ds.FieldByName(QStringLiteral("largeicon")).Value().toByteArray());
}

// A category without an icon returns early, which spares an edit and a post that would change
// nothing.
void TfrmItemCats::btnClearIconClick()
{
    Dataset &ds = cats();
    if (!ds.Active() || ds.IsEmpty() || ds.FieldByName(QStringLiteral("largeicon")).IsNull()) return;
    ds.Edit();
    ds.FieldByName(QStringLiteral("largeicon")).Clear();
    ds.Post();
}
