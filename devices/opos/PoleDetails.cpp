/*
 * Builds the pole settings dialog over two datasets of the data module, one of events and one of
 * their messages. Grids, edit fields and check boxes are bound to the same datasets, so the fields
 * show and change the current row of the grid beside them. Edits can stay pending in a dataset, so
 * showing a message and closing the window both post them first, messages before events. Dataset
 * errors raised while the dialog is in use are caught in its handlers and shown.
 */
#include "devices/opos/PoleDetails.h"
#include "data/DM.h"
#include "data/DataBindings.h"
#include "data/Dataset.h"
#include "data/DatasetModelAccess.h"
#include "data/FormPlacement.h"
#include "data/services/Prompt.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/system/Errors.h"
#include "logic/PoleMessages.h"
#include "data/controls/PageCommands.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TfrmPoleDetails::TfrmPoleDetails(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPoleDetails"));
    setWindowTitle(QStringLiteral("Pole Settings"));
    // The dialog only borrows these datasets: it opens them when it is shown and leaves them open
    // when it ends.
    Dataset *events = frmDM->qryPoleEvent, *messages = frmDM->tblPoleMsg;

    auto *grpEvents = new QGroupBox(QStringLiteral("Events"), this);
    grpEvents->setObjectName(QStringLiteral("grpEvents"));
    grdEvents = NewDatasetGrid(grpEvents, "grdEvents", events,
                               {{QStringLiteral("name"), QStringLiteral("Event Name")},
                                {QStringLiteral("useeventlabel"), QStringLiteral("Use Event?")}},
                               m_eventsAccess);
    // The grid shows useeventlabel, a text for display; the value itself, useevent, is changed
    // through the check box below.
    grdEvents->setEditTriggers(QAbstractItemView::NoEditTriggers);
    chkUseEvent = new QCheckBox(QStringLiteral("Use Event?"), grpEvents);
    chkUseEvent->setObjectName(QStringLiteral("chkUseEvent"));
    BindCheck(chkUseEvent, events, QStringLiteral("useevent"));
    auto *eventsLayout = new QVBoxLayout(grpEvents);
    eventsLayout->addWidget(grdEvents, 1);
    eventsLayout->addWidget(chkUseEvent);

    auto *grpMessages = new QGroupBox(QStringLiteral("Pole Messages"), this);
    grpMessages->setObjectName(QStringLiteral("grpMessages"));
    grdMessages = NewDatasetGrid(grpMessages, "grdMessages", messages,
                                 {{QStringLiteral("ptext"), QStringLiteral("Message")}}, m_messagesAccess);
    PostFromGrid(grdMessages, messages, true);
    for (TKeltroDBGrid *grid : {grdEvents, grdMessages})
        grid->horizontalHeader()->setStretchLastSection(true);
    // Lets eventFilter see Insert and Ctrl+Delete before the grid acts on them.
    grdMessages->installEventFilter(this);
    edtRow = new QLineEdit(grpMessages);
    edtRow->setObjectName(QStringLiteral("edtRow"));
    BindEdit(edtRow, messages, QStringLiteral("cursorrow"));
    edtColumn = new QLineEdit(grpMessages);
    edtColumn->setObjectName(QStringLiteral("edtColumn"));
    BindEdit(edtColumn, messages, QStringLiteral("cursorcolumn"));
    chkBlink = new QCheckBox(QStringLiteral("Blink"), grpMessages);
    chkBlink->setObjectName(QStringLiteral("chkBlink"));
    BindCheck(chkBlink, messages, QStringLiteral("blink"));
    auto *messagesLayout = new QGridLayout(grpMessages);
    messagesLayout->addWidget(grdMessages, 0, 0, 1, 5);
    messagesLayout->addWidget(NewLabel(grpMessages, "lblRow", QStringLiteral("Row")), 1, 0);
    messagesLayout->addWidget(edtRow, 1, 1);
    messagesLayout->addWidget(NewLabel(grpMessages, "lblColumn", QStringLiteral("Column")), 1, 2);
    messagesLayout->addWidget(edtColumn, 1, 3);
    messagesLayout->addWidget(chkBlink, 1, 4);
    messagesLayout->setRowStretch(0, 1);

    auto *pnlButtons = NewKeltroPanel(this, "pnlButtons", "bottombuttons", cslRightToLeft);
    pnlButtons->setFixedHeight(33);
    // mrOk is the result that Execute tests for.
    btnClose = NewKeltroButton(pnlButtons, "btnClose", QStringLiteral("Close"), mrOk);
    btnHelp = NewKeltroButton(pnlButtons, "btnHelp", QStringLiteral("Help"));
    btnShowMessage = NewKeltroButton(pnlButtons, "btnShowMessage", QStringLiteral("Show Message"));
    connect(btnShowMessage, &QAbstractButton::clicked, this, &TfrmPoleDetails::ShowMessage);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grpEvents, 1);
    layout->addWidget(grpMessages, 1);
    layout->addWidget(pnlButtons);
    resize(520, 480);
}

TfrmPoleDetails::~TfrmPoleDetails() = default;

void TfrmPoleDetails::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    try {
        // A dataset that is already active is left as it is, with its current row.
        if (!frmDM->qryPoleEvent->Active()) frmDM->qryPoleEvent->Open();
        if (!frmDM->tblPoleMsg->Active()) frmDM->tblPoleMsg->Open();
    } catch (const AppError &e) {
        ShowError(e);
    }
}

// Returning true keeps the key from the grid, also after an error, so that the grid does not act
// on a key whose action has failed. A key whose conditions are not met goes on to the grid as
// usual.
bool TfrmPoleDetails::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == grdMessages && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        Dataset &messages = *frmDM->tblPoleMsg;
        try {
            // A message belongs to an event, so none is added while there are no events.
            if (key->key() == Qt::Key_Insert && messages.Active() && !frmDM->qryPoleEvent->IsEmpty()) {
                // The row in work is posted before a new one begins; if that fails, the exception
                // skips Append.
                PostIfEditing(messages);
                messages.Append();
                return true;
            }
            // The modifiers are compared exactly: plain Delete or Ctrl+Shift+Delete is left to the
            // grid.
            if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::ControlModifier && messages.Active() &&
                !messages.IsEmpty()) {
                messages.Delete();
                return true;
            }
        } catch (const AppError &e) {
            ShowError(e);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmPoleDetails::ShowMessage()
{
    try {
        // ShowPoleMessage is given only the event's code, not the text in the fields, so what was
        // typed has to be posted before it runs. If a post fails, nothing is sent to the pole.
        PostIfEditing(*frmDM->tblPoleMsg);
        PostIfEditing(*frmDM->qryPoleEvent);
        if (frmDM->qryPoleEvent->IsEmpty()) return;
        ShowPoleMessage(frmDM->qryPoleEvent->FieldByName(QStringLiteral("code")).AsString());
    } catch (const AppError &e) {
        ShowError(e);
    }
}

// accept, reject and the window's close button all end in this method, which makes it the one
// place to post from.
void TfrmPoleDetails::done(int Result)
{
    // Nothing typed is lost when the window closes.
    try {
        PostIfEditing(*frmDM->tblPoleMsg);
        PostIfEditing(*frmDM->qryPoleEvent);
    } catch (const AppError &e) {
        ShowError(e);
        // Leaving without QDialog::done keeps the dialog open, so that the refused values can be
        // corrected.
        return;
    }
    QDialog::done(Result);
}

bool TfrmPoleDetails::Execute(QWidget *parent)
{
    TfrmPoleDetails dialog(parent);
    // False does not mean that the changes were dropped: done posts them whatever the result.
    return dialog.exec() == mrOk;
}
