/*
 * Edits the note of one order line in a modal dialog. EditLineNote reads the stored text from
 * MenuItem into the memo and hands the edited text to SetLineNote only after OK. The dialog itself
 * adds the touch panel, which a press inside the memo brings up.
 */
#include "pos/orders/MenuItemNote.h"
#include "data/DM.h"
#include "data/controls/PageCommands.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/controls/TouchPanel.h"
#include "logic/LineEdits.h"
#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QVBoxLayout>

TfrmMenuItemNote::TfrmMenuItemNote(QWidget *parent) : TfrmPOSDlg(parent)
{
    setObjectName(QStringLiteral("frmMenuItemNote"));
    setWindowTitle(QStringLiteral("Item Note"));
    auto *header = new QVBoxLayout(pnlHeader);
    header->addWidget(NewLabel(pnlHeader, "lblHeader", windowTitle()));
    mmoNote = new QPlainTextEdit(pnlDetails);
    mmoNote->setObjectName(QStringLiteral("mmoNote"));
    auto *details = new QVBoxLayout(pnlDetails);
    details->addWidget(mmoNote);
    // Mouse presses in a QPlainTextEdit arrive at its viewport, so a filter on the memo itself
    // would miss them.
    mmoNote->viewport()->installEventFilter(this);
    // The note is what the dialog is for: typing goes there at once, never to OK (a blank would press it).
    mmoNote->setFocus();
}

bool TfrmMenuItemNote::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == mmoNote->viewport() && event->type() == QEvent::MouseButtonPress && isVisible())
        ShowTouchPanel(mmoNote);
    return TfrmPOSDlg::eventFilter(watched, event);
}

bool EditLineNote(int MenuItemId)
{
    TfrmMenuItemNote dialog;
    dialog.mmoNote->setPlainText(
        frmDM->co.SelectValue(QStringLiteral("select notes from MenuItem where menuitemid = ?"), {MenuItemId})
            .toString());
    // After setPlainText the cursor stands at the start; moved to the end, typing continues the
    // stored note.
    dialog.mmoNote->moveCursor(QTextCursor::End);
    if (dialog.exec() != QDialog::Accepted) return false;
    SetLineNote(MenuItemId, dialog.mmoNote->toPlainText());
    return true;
}
