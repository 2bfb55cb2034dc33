/*
 * Builds the frame shared by small entry dialogs, three panels stacked without gaps and the two
 * closing buttons, and on showing moves the focus into the box that a derived dialog set as its
 * focus proxy.
 */
#include "foundation/controls/POSDlg.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroButton.h"
#include <QLineEdit>
#include <QVBoxLayout>

TfrmPOSDlg::TfrmPOSDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPOSDlg"));
    setWindowTitle(QStringLiteral("Custom POS Dialog"));
    pnlHeader = NewKeltroPanel(this, "pnlHeader", "header");
    pnlHeader->setFixedHeight(41);
    pnlDetails = NewKeltroPanel(this, "pnlDetails", "details");
    pnlButtons = NewKeltroPanel(this, "pnlButtons", "bottombuttons", cslRightToLeft);
    pnlButtons->setFixedHeight(33);
    btnOK = NewKeltroButton(pnlButtons, "btnOK", QStringLiteral("OK"), mrOk);
    btnOK->SetDefault(true);
    btnCancel = NewKeltroButton(pnlButtons, "btnCancel", QStringLiteral("Cancel"), mrCancel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pnlHeader);
    // Only this panel stretches: at the starting height of 250 it gets 250 - 41 - 33 = 176, and
    // resizing changes it alone.
    layout->addWidget(pnlDetails, 1);
    layout->addWidget(pnlButtons);
    resize(350, 250);
}

void TfrmPOSDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Otherwise OK, first in the focus chain, would take the typing (lost) and Enter (the old value).
    QWidget *box = focusProxy();
    // A dialog without a focus proxy keeps the focus Qt gave it.
    if (!box) return;
    box->setFocus(Qt::OtherFocusReason);
    if (auto *edit = qobject_cast<QLineEdit *>(box)) edit->selectAll();
}
