/*
 * Runs the page on which payment options are listed, edited and deleted: a grid above, bound edit
 * controls below, both on the data module's qryPMeths. The constructor builds and binds the
 * controls without opening any data. Showing the page opens the media types and then the options;
 * hiding it offers to save a pending edit and closes both again. The commands act on the dataset's
 * current row, and UpdateCommands is called after the steps that change what they may do.
 */
#include "shell/PayMethods.h"
#include "data/CodedColumns.h"
#include "data/DM.h"
#include "data/DataBindings.h"
#include "data/Dataset.h"
#include "data/DatasetModelAccess.h"
#include "data/FieldLink.h"
#include "data/FormPlacement.h"
#include "data/services/Prompt.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Translator.h"
#include "data/controls/PageCommands.h"
#include "shell/SetupPages.h"
#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QVBoxLayout>

QPointer<QWidget> frmPayMethods;

namespace {

// The grid, the edit boxes and the commands all go through this one dataset, so they share its
// current row and its edit state.
Dataset &options()
{
    return *frmDM->qryPMeths;
}

} // namespace

// Both the calculated column and the combo box get their names here, so that a code reads the same
// in either place.
QString MediaTypeName(int MediaType)
{
    return CodedDisplayText(*CodedTextOf<TMediaType>(MediaType));
}

TfrmPayMethods::TfrmPayMethods(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmPayMethods"));
    setWindowTitle(QStringLiteral("Payment Methods"));
    setProperty("Tag", 80);
    Dataset *ds = &options();

    tblMediaT = new Dataset(frmDM->co, this);
    tblMediaT->SetSQL(QStringLiteral("select * from MediaT order by mediatype"));
    tblMediaT->UpdateTable = QStringLiteral("MediaT");
    // The name is not a column of the table: OnCalcFields below works it out from the row's
    // mediatype code.
    tblMediaT->AddCalculatedField(QStringLiteral("medianame"));
    tblMediaT->OnCalcFields = [](Dataset &t) {
        t.FieldByName(QStringLiteral("medianame"))
            .SetAsString(MediaTypeName(t.FieldByName(QStringLiteral("mediatype")).AsInteger()));
    };

    grdPMeths =
        NewDatasetGrid(this, "grdPMeths", ds, {{QStringLiteral("name"), QStringLiteral("Name")}}, m_access);
    MakeReadOnlyList(grdPMeths);

    auto *details = new QWidget(this);
    details->setObjectName(QStringLiteral("pnlDetails"));
    const auto edit = [details, ds](const char *name, const char *field) {
        auto *e = new QLineEdit(details);
        e->setObjectName(QLatin1String(name));
        BindEdit(e, ds, QLatin1String(field));
        return e;
    };
    edtName = edit("edtName", "name");
    edtNote = edit("edtNote", "note");
    edtFiscName = edit("edtFiscName", "fiscname");
    edtDepAccount = edit("edtDepAccount", "depaccount");
    cbxMediaT = new QComboBox(details);
    cbxMediaT->setObjectName(QStringLiteral("cbxMediaT"));
    // The combo box is still empty when it is bound; FillMediaTypes adds the entries later and
    // refreshes this link.
    m_mediaLink = BindCombo(cbxMediaT, ds, QStringLiteral("mediatype"));
    chkCountMedia = new QCheckBox(QStringLiteral("Count Media"), details);
    chkCountMedia->setObjectName(QStringLiteral("chkCountMedia"));
    BindCheck(chkCountMedia, ds, QStringLiteral("countmedia"));

    QLabel *lblName = NewLabel(details, "lblName", QStringLiteral("Name:"));
    QLabel *lblNote = NewLabel(details, "lblNote", QStringLiteral("Note:"));
    QLabel *lblMediaT = NewLabel(details, "lblMediaT", QStringLiteral("Media Type:"));
    TagTexts({{lblName, 46}, {lblNote, 48}, {lblMediaT, 437}, {chkCountMedia, 438}});
    lblName->setText(lblName->text() + QStringLiteral(" *"));
    auto *form = new QFormLayout(details);
    form->addRow(lblName, edtName);
    form->addRow(lblNote, edtNote);
    form->addRow(lblMediaT, cbxMediaT);
    form->addRow(QString(), chkCountMedia);
    form->addRow(NewLabel(details, "lblFiscName", QStringLiteral("Fiscal code:")), edtFiscName);
    form->addRow(NewLabel(details, "lblDepAccount", QStringLiteral("Deposit Account:")), edtDepAccount);

    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    splitter->addWidget(grdPMeths);
    splitter->addWidget(details);
    // The grid takes the extra height when the page grows, while the details keep theirs.
    splitter->setStretchFactor(0, 1);

    auto *buttons =
        NewButtonBar(this, "pnlButtons", {&btnAdd, &btnEdit, &btnDelete, &btnSave},
                     {{"btnAdd", "Add"}, {"btnEdit", "Edit"}, {"btnDelete", "Delete"}, {"btnSave", "Save"}});
    TagTexts({{btnAdd, 51}, {btnSave, 41}, {btnEdit, 52}, {btnDelete, 53}});
    LayOutListPage(this, splitter, buttons);

    actAdd = AddPageCommand(
        this, "actAdd", btnAdd,
        [this, ds] {
            // The new row comes first, so that the name box being focused already edits that row.
            ds->Append();
            edtName->setFocus();
            UpdateCommands();
        },
        Qt::Key_Insert);
    actSave = AddPageCommand(this, "actSave", btnSave, [ds] { PostIfEditing(*ds); });
    actEdit = AddPageCommand(
        this, "actEdit", btnEdit,
        [this, ds] {
            ds->Edit();
            UpdateCommands();
        },
        Qt::Key_F2);
    actDelete = AddPageCommand(
        this, "actDelete", btnDelete, [this] { actDeleteExecute(); }, Qt::Key_Delete);
    AddGridMenu(grdPMeths, {actAdd, actEdit, actDelete}, actEdit);
    UpdateCommands();
}

TfrmPayMethods::~TfrmPayMethods()
{
    // The grid is a child widget, deleted by the base class after m_access is already gone, so it
    // lets go of the dataset here while everything still exists.
    grdPMeths->SetDataSet(nullptr);
}

void TfrmPayMethods::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    LoadGridLayouts({grdPMeths}, QStringLiteral("PayMethods"));
    RunPageCommand([this] {
        // The media types are opened and listed before the options, so that the combo box has its
        // entries when the first option's type is to be shown.
        tblMediaT->Open();
        FillMediaTypes();
        options().Open();
    });
    UpdateCommands();
}

void TfrmPayMethods::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    SaveGridLayouts({grdPMeths}, QStringLiteral("PayMethods"));
    Dataset &ds = options();
    // Stays true when there is nothing to save or the user declines. When a save is wanted it
    // turns false first, and true again only after the post got through, because an exception
    // skips that assignment.
    bool saved = true;
    if (ds.State() == DatasetState::Edit || ds.State() == DatasetState::Insert) {
        if (AskYesNo(TranslateText(12300, QStringLiteral("Save the changes of the payment method?")))) {
            saved = false;
            RunPageCommand([&ds, &saved] {
                PostIfEditing(ds);
                saved = true;
            });
        }
    }
    // A save that failed keeps the rows open with the edit, so that the user can mend it on return.
    if (!saved) return;
    ds.Close();
    tblMediaT->Close();
}

void TfrmPayMethods::closeEvent(QCloseEvent *event)
{
    // The page is docked and kept, so a request to close it is refused; it goes out of sight by
    // being hidden.
    event->ignore();
}

void TfrmPayMethods::FillMediaTypes()
{
    // This runs each time the page is shown, so the old entries go first or they would pile up.
    cbxMediaT->clear();
    const int type = tblMediaT->FieldIndex(QStringLiteral("mediatype"));
    for (int row = 0; row < tblMediaT->RecordCount(); ++row) {
        const int value = tblMediaT->ValueAt(row, type).toInt();
        // The entry shows the name and carries the code as its data: code 4 is listed as "Gift
        // Card" with data 4.
        cbxMediaT->addItem(MediaTypeName(value), value);
    }
    // Emptying the list lost the selection, so the link sets it again from the current row's
    // field.
    m_mediaLink->refresh();
}

void TfrmPayMethods::UpdateCommands()
{
    EnableRowCommands(options(), {actEdit, actDelete});
}

void TfrmPayMethods::actDeleteExecute()
{
    Dataset &ds = options();
    // With the table closed or without rows there is nothing to delete, and no current name to
    // read.
    if (!ds.Active() || ds.IsEmpty()) return;
    const QString name = ds.FieldByName(QStringLiteral("name")).AsString();
    // A row still being inserted is not stored yet, so no payment can refer to it and the count is
    // skipped.
    if (ds.State() != DatasetState::Insert) {
        const int payments =
            frmDM->co
                .SelectValue(QStringLiteral("select count(*) from OrderPmnt where payoptionid = ?"),
                             {ds.FieldByName(QStringLiteral("payoptionid")).Value()})
                .toInt();
        // Refused before the user is asked. With three payments on "Voucher" the text says that
        // "Voucher" cannot be deleted because 3 payment(s) use it.
        if (payments > 0)
            throw AppError(TranslateText(12301, QStringLiteral("The payment method \"%1\" cannot be deleted: "
                                                               "%2 payment(s) use it."))
                               .arg(name)
                               .arg(payments),
                           12301);
    }
    if (!AskWarning(TranslateText(83, QStringLiteral("Delete payment method")) + QStringLiteral(" \"") +
                    name + QStringLiteral("\"?")))
        return;
    ds.Delete();
    // The deleted row may have been the last one, which leaves Edit and Delete without a row to
    // work on.
    UpdateCommands();
}
