/*
 * Shows the restaurant tables in a read-only grid and lets the user add, recode and delete them.
 * The page opens the shared qryTables when it is shown and closes it when it is hidden; the
 * commands and the editor work on that one dataset. Adding, recoding and deleting write with SQL
 * statements on the data module's connection, past the dataset, so each is followed by a refresh
 * or a reopening. The editor leaves what it wrote in TableEditorResult, and ShowTableEditor
 * chooses the way to reload from it.
 */
#include "shell/Tables.h"
#include "data/DM.h"
#include "data/DataBindings.h"
#include "data/Dataset.h"
#include "data/DatasetModelAccess.h"
#include "data/FormPlacement.h"
#include "data/services/Prompt.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Translator.h"
#include "data/controls/PageCommands.h"
#include "shell/SetupPages.h"
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

QPointer<QWidget> frmTables;

namespace {

// Reads frmDM at each call, so it may be used only while the session's data module exists.
Dataset &tables()
{
    return *frmDM->qryTables;
}

} // namespace

TfrmTables::TfrmTables(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmTables"));
    setWindowTitle(QStringLiteral("Tables"));
    setProperty("Tag", 130);
    grdTables = NewDatasetGrid(this, "grdTables", &tables(),
                               {{QStringLiteral("code"), QStringLiteral("Code")}}, m_access);
    MakeReadOnlyList(grdTables);
    grdTables->setProperty("Tag", 131);

    auto *buttons =
        NewButtonBar(this, "pnlButtons", {&btnAdd, &btnEdit, &btnDelete, &btnSave},
                     {{"btnAdd", "Add"}, {"btnEdit", "Edit"}, {"btnDelete", "Delete"}, {"btnSave", "Save"}});
    TagTexts({{btnAdd, 51}, {btnEdit, 52}, {btnDelete, 53}, {btnSave, 41}});
    LayOutListPage(this, grdTables, buttons);

    actAdd = AddPageCommand(
        this, "actAdd", btnAdd,
        [this] {
            // The new table may be the first row of an empty list, so the row commands are looked
            // at again; a cancelled editor changed nothing and needs no update.
            if (ShowTableEditor(false, 0)) UpdateCommands();
        },
        Qt::Key_Insert);
    actEdit = AddPageCommand(
        this, "actEdit", btnEdit,
        [] {
            // The table's number and code are read from the current row, so a closed or empty
            // dataset must not get this far.
            if (tables().Active() && !tables().IsEmpty())
                ShowTableEditor(true, tables().FieldByName(QStringLiteral("tableid")).AsInteger());
        },
        Qt::Key_F2);
    actDelete = AddPageCommand(
        this, "actDelete", btnDelete, [this] { actDeleteExecute(); }, Qt::Key_Delete);
    actSave = AddPageCommand(this, "actSave", btnSave, [] { PostIfEditing(tables()); });
    AddGridMenu(grdTables, {actAdd, actEdit, actDelete}, actEdit);
    UpdateCommands();
}

TfrmTables::~TfrmTables()
{
    // Members are destroyed before the child widgets, so m_access goes while the grid still
    // exists. The grid lets go of the dataset before that.
    grdTables->SetDataSet(nullptr);
}

void TfrmTables::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    LoadGridLayouts({grdTables}, QStringLiteral("Tables"));
    // Opened at each show because hideEvent closes it; a page shown again reads the tables anew.
    RunPageCommand([] { tables().Open(); });
    UpdateCommands();
}

void TfrmTables::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    SaveGridLayouts({grdTables}, QStringLiteral("Tables"));
    tables().Close();
}

void TfrmTables::closeEvent(QCloseEvent *event)
{
    event->ignore();
}

void TfrmTables::UpdateCommands()
{
    EnableRowCommands(tables(), {actEdit, actDelete});
}

void TfrmTables::actDeleteExecute()
{
    Dataset &ds = tables();
    if (!ds.Active() || ds.IsEmpty()) return;
    if (!AskWarning(TranslateText(681, QStringLiteral("Delete table")) + QStringLiteral(" \"") +
                    ds.FieldByName(QStringLiteral("code")).AsString() + QStringLiteral("\"?")))
        return;
    // Taken before Close, because the reopened dataset starts without the old position.
    const int row = ds.CurrentRow();
    frmDM->co.Run(QStringLiteral("DELETE FROM RTable WHERE tableid = ?"),
                  {ds.FieldByName(QStringLiteral("tableid")).Value()});
    ds.Close();
    ds.Open();
    // With rows 0 to 4 and row 4 deleted, 4 rows remain and min(4, 3) puts the cursor on row 3;
    // after deleting row 1 it stays on row 1. An empty list has no row to go to.
    if (!ds.IsEmpty()) ds.SetCurrentRow(qMin(row, ds.RecordCount() - 1));
    UpdateCommands();
}

TfrmTable_Editor::TfrmTable_Editor(bool EditMode, int TableId, const QString &OldCode, QWidget *parent)
    : QDialog(parent), m_editMode(EditMode), m_tableId(TableId), m_oldCode(OldCode)
{
    setObjectName(QStringLiteral("frmTable_Editor"));
    // The language files word these captions; the defaults stand in where a file lacks them.
    setWindowTitle(EditMode ? TranslateText(127, QStringLiteral("Edit Table"))
                            : TranslateText(128, QStringLiteral("Add Table")));
    auto *label = new QLabel(TranslateText(126, QStringLiteral("Table Code:")) + QStringLiteral(" *"), this);
    label->setObjectName(QStringLiteral("lblTableCode"));
    edtTableCode = new QLineEdit(EditMode ? OldCode : QString(), this);
    edtTableCode->setObjectName(QStringLiteral("edtTableCode"));
    btnOK = NewKeltroButton(this, "btnOK", TranslateText(45, QStringLiteral("OK")));
    btnCancel = NewKeltroButton(this, "btnCancel", TranslateText(42, QStringLiteral("Cancel")));
    btnOK->SetDefault(true);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(edtTableCode);
    layout->addLayout(buttons);

    // Called once by hand below, since the text given to the constructor came before the
    // connection: an added table starts with OK disabled, an edited one with OK enabled by its old
    // code.
    const auto enableOK = [this] { btnOK->setEnabled(!edtTableCode->text().isEmpty()); };
    connect(edtTableCode, &QLineEdit::textChanged, this, enableOK);
    enableOK();
    // A code the database refuses is shown and the editor closes with nothing written.
    connect(btnOK, &QAbstractButton::clicked, this, [this] {
        try {
            btnOKClick();
        } catch (const AppError &e) {
            ShowError(e);
            reject();
        }
    });
    connect(btnCancel, &QAbstractButton::clicked, this, &QDialog::reject);
}

void TfrmTable_Editor::btnOKClick()
{
    // OK can be pressed again after a refused code, so each attempt starts from "nothing written".
    TableEditorResult = trNothing;
    const QString code = edtTableCode->text();
    // The unchanged code leaves before the search below, which would find the edited table itself
    // and refuse it. The result stays trNothing, so the caller reloads nothing.
    if (m_editMode && code == m_oldCode) {
        accept();
        return;
    }
    if (!frmDM->co.SelectValue(QStringLiteral("SELECT tableid FROM RTable WHERE code = ?"), {code})
             .isNull()) {
        // Returning without accept() keeps the dialog open for another code.
        edtTableCode->setFocus();
        ShowMessage(TranslateText(
            129, QStringLiteral("A table with this code already exists. Please enter another code.")));
        return;
    }
    // The result is set only after its statement has run. When the statement throws, it stays
    // trNothing and the handler of OK closes the dialog by reject().
    if (m_editMode) {
        frmDM->co.Run(QStringLiteral("UPDATE RTable SET code = ? WHERE tableid = ?"), {code, m_tableId});
        TableEditorResult = trCodeChanged;
    } else {
        frmDM->co.Run(QStringLiteral("INSERT INTO RTable(code) VALUES (?)"), {code});
        TableEditorResult = trTableAdded;
    }
    accept();
}

bool ShowTableEditor(bool EditMode, int TableId)
{
    // With EditMode the current row must be the one of TableId: the old code is taken from the
    // row, while the update goes by the number.
    Dataset &ds = tables();
    auto *editor = new TfrmTable_Editor(
        EditMode, TableId, EditMode ? ds.FieldByName(QStringLiteral("code")).AsString() : QString(),
        QApplication::activeWindow());
    ShowPlacedForm(editor, true, true);
    // Cancel and a failed write both leave trNothing here, and then the dataset is not touched.
    const TfrmTable_Editor::TResult result = editor->TableEditorResult;
    SaveFormPlacement(editor, true);
    if (result == TfrmTable_Editor::trCodeChanged) {
        ds.Refresh();
    } else if (result == TfrmTable_Editor::trTableAdded) {
        ds.Close();
        ds.Open();
        ds.Last();
    }
    return result != TfrmTable_Editor::trNothing;
}
