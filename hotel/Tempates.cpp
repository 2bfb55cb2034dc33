/*
 * Edits the templates table: a grid of names on one side, the current row's name, type and body on
 * the other. Both sides work on qryTemplates, so moving in the grid changes what the bound
 * controls show. The dataset opens when the page is shown, and a pending edit is posted when it is
 * hidden. Preview and delete also post first, and UpdateCommands enables them only while there is
 * a row to act on.
 */
#include "hotel/Tempates.h"
#include "data/DM.h"
#include "data/DataBindings.h"
#include "data/Dataset.h"
#include "data/DatasetModelAccess.h"
#include "data/FormPlacement.h"
#include "data/controls/DBControls.h"
#include "data/controls/PageCommands.h"
#include "data/services/DocumentServices.h"
#include "data/services/Prompt.h"
#include "data/services/Services.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/text/Translator.h"
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QVBoxLayout>

// The type list in its fixed order, from Invoice at position 0 to Bill at position 9. Translation
// happens at each call, so the names must be fetched again to follow a change of language.
QStringList TemplateTypeNames()
{
    return {TranslateText(13101, QStringLiteral("Invoice")),
            TranslateText(13102, QStringLiteral("Quote")),
            TranslateText(13103, QStringLiteral("Client's Form")),
            TranslateText(13104, QStringLiteral("Z-Out Cash Drawer")),
            TranslateText(13105, QStringLiteral("Z-Out Property Close")),
            TranslateText(13106, QStringLiteral("Folio")),
            TranslateText(13107, QStringLiteral("Deposit")),
            TranslateText(13108, QStringLiteral("X-Out Status")),
            TranslateText(13109, QStringLiteral("Z-Out Monthly")),
            TranslateText(13110, QStringLiteral("Bill"))};
}

TfrmTempates::TfrmTempates(QWidget *parent)
    : QWidget(parent), seqTemplates(frmDM->co, QStringLiteral("GEN_TEMPLATE_ID"))
{
    setObjectName(QStringLiteral("frmTempates"));
    setWindowTitle(TranslateText(13100, QStringLiteral("Templates")));
    setProperty("Tag", 13100);

    qryTemplates = new Dataset(frmDM->co, this);
    qryTemplates->setObjectName(QStringLiteral("qryTemplates"));
    qryTemplates->SetSQL(QStringLiteral("select * from template order by templateid"));
    qryTemplates->UpdateTable = QStringLiteral("Template");
    qryTemplates->SetSequence(&seqTemplates, QStringLiteral("templateid"));
    // A new template starts with type 0, so the column has a value even if the user does not touch
    // the drop-down.
    qryTemplates->OnNewRecord = [](Dataset &ds) {
        ds.FieldByName(QStringLiteral("templatetype")).SetValue(0);
    };

    grdTemplates = NewDatasetGrid(this, "grdTemplates", qryTemplates,
                                  {{QStringLiteral("name"), TranslateText(13111, QStringLiteral("Name"))}}, m_access);
    PostFromGrid(grdTemplates, qryTemplates, true);

    auto *details = NewKeltroPanel(this, "pnlDetails", "details");
    edtName = new QLineEdit(details);
    edtName->setObjectName(QStringLiteral("edtName"));
    BindEdit(edtName, qryTemplates, QStringLiteral("name"));
    // The local pointer keeps the concrete type, whose data binding calls are needed before it is
    // stored in cbxType.
    auto *type = new TDBDropDownList(details);
    type->setObjectName(QStringLiteral("cbxType"));
    type->addItems(TemplateTypeNames());
    type->SetDataSource(qryTemplates);
    type->SetDataField(QStringLiteral("templatetype"));
    cbxType = type;
    memBody = new QPlainTextEdit(details);
    memBody->setObjectName(QStringLiteral("memBody"));
    // Without wrapping, each line on screen is a line of the stored body, and long ones scroll
    // sideways.
    memBody->setLineWrapMode(QPlainTextEdit::NoWrap);
    memBody->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memBody->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    BindMemo(memBody, qryTemplates, QStringLiteral("body"));
    // The memo's key presses now reach eventFilter before the memo handles them.
    memBody->installEventFilter(this);
    auto *form = new QFormLayout(details);
    form->addRow(NewLabel(details, "lblName", TranslateText(13111, QStringLiteral("Name"))), edtName);
    form->addRow(NewLabel(details, "lblType", TranslateText(13112, QStringLiteral("Type"))), cbxType);
    form->addRow(NewLabel(details, "lblBody", TranslateText(13113, QStringLiteral("Body"))), memBody);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    splitter->addWidget(grdTemplates);
    splitter->addWidget(details);
    // Only the details side has a stretch factor, so it takes the extra width when the window
    // grows.
    splitter->setStretchFactor(1, 1);

    auto *buttons = NewButtonBar(this, "pnlButtons", {&btnPreview, &btnNew, &btnSave, &btnDelete},
                                 {{"btnPreview", "Preview"}, {"btnNew", "New"}, {"btnSave", "Save"},
                                  {"btnDelete", "Delete"}});
    // The button bar has filled the four pointers by now, and the translated captions replace the
    // plain ones given to it.
    btnPreview->setText(TranslateText(13114, QStringLiteral("Preview")));
    btnNew->setText(TranslateText(13115, QStringLiteral("New")));
    btnSave->setText(TranslateText(13116, QStringLiteral("Save")));
    btnDelete->setText(TranslateText(13117, QStringLiteral("Delete")));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(splitter, 1);
    layout->addWidget(buttons);

    Dataset *ds = qryTemplates;
    // The body as it stands, tags and all: the viewer shows what the user wrote.
    actPreview = AddPageCommand(this, "actPreview", btnPreview, [ds] {
        if (!ds->Active() || ds->IsEmpty()) return;
        // The pending edit is posted before the body is read, so previewing also saves the row.
        PostIfEditing(*ds);
        Services::Get<TReportViewer>().ShowReport(ds->FieldByName(QStringLiteral("body")).AsString(), false);
    });
    AddNewAndSaveCommands(this, qryTemplates, btnNew, btnSave, actNew, actSave);
    actDelete = AddPageCommand(this, "actDelete", btnDelete, [this] { actDeleteExecute(); });

    // UpdateCommands uses actPreview and actDelete, so it may run only after both exist. The
    // direct call sets the first state: the dataset is not open yet, so both start disabled.
    OnRowsChanged(qryTemplates, this, [this] { UpdateCommands(); });
    UpdateCommands();
}

TfrmTempates::~TfrmTempates()
{
    // The grid, a child widget, outlives the member m_access, so it is detached from the dataset
    // first.
    grdTemplates->SetDataSet(nullptr);
}

void TfrmTempates::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    LoadGridLayouts({grdTemplates}, QStringLiteral("Tempates"));
    // Opening here rather than in the constructor means the table is read only once the page is
    // shown, and a failure is handled by RunPageCommand.
    RunPageCommand([this] { qryTemplates->Open(); });
}

void TfrmTempates::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    SaveGridLayouts({grdTemplates}, QStringLiteral("Tempates"));
    // A pending edit that cannot be saved stays on the page for the user to mend.
    RunPageCommand([this] { PostIfEditing(*qryTemplates); });
}

bool TfrmTempates::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == memBody && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers chord = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;
        // Meta is part of the mask but not of the chord, so Ctrl+Alt+Shift+V matches and the same
        // keys with Meta do not. Other modifier flags, such as the keypad's, are ignored.
        const Qt::KeyboardModifiers pressed =
            key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier);
        if (key->key() == Qt::Key_V && pressed == chord) {
            // Selecting everything first makes the insert replace the whole body with the
            // clipboard's plain text. Unlike setPlainText, this keeps the undo history. With no
            // text on the clipboard the body becomes empty. Returning true keeps the key press
            // from reaching the memo.
            memBody->selectAll();
            memBody->insertPlainText(QApplication::clipboard()->text());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmTempates::actDeleteExecute()
{
    Dataset &ds = *qryTemplates;
    if (!ds.Active() || ds.IsEmpty()) return;
    if (!AskYesNo(TranslateText(902, QStringLiteral("Are you sure you want to delete this template?")))) return;
    // This runs only after the user confirms, so answering no leaves a pending edit as it was.
    // Posting takes the row out of editing before it is deleted.
    PostIfEditing(ds);
    ds.Delete();
}

void TfrmTempates::UpdateCommands()
{
    // Active is tested first, so IsEmpty is asked only of an open dataset. The commands repeat
    // this test themselves and do not rely on the enabled state alone.
    const bool rows = qryTemplates->Active() && !qryTemplates->IsEmpty();
    actDelete->setEnabled(rows);
    actPreview->setEnabled(rows);
}
