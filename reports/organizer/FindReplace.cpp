/*
 * Builds and runs a small modal box that asks for one line of text. Execute makes the dialog on
 * the stack, offers the caller's text, waits, and hands back the typed text when the box was
 * accepted. The constructor makes the widgets first and then nests the two rows in the outer
 * layout.
 */
#include "reports/organizer/FindReplace.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroButton.h"
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TfrmFindReplace::TfrmFindReplace(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFindReplace"));
    setWindowTitle(QStringLiteral("Find"));
    auto *label = new QLabel(QStringLiteral("Text to find"), this);
    label->setObjectName(QStringLiteral("lblFindText"));
    edtFindText = new QLineEdit(this);
    edtFindText->setObjectName(QStringLiteral("edtFindText"));
    label->setBuddy(edtFindText);
    btnOK = NewKeltroButton(this, "btnOK", QStringLiteral("OK"), mrOk);
    btnCancel = NewKeltroButton(this, "btnCancel", QStringLiteral("Cancel"), mrCancel);
    btnHelp = NewKeltroButton(this, "btnHelp", QStringLiteral("Help"));
    btnHelp->setEnabled(false);

    auto *row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(edtFindText, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (TKeltroButton *button : {btnOK, btnCancel, btnHelp})
        buttons->addWidget(button);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addStretch(1);
    layout->addLayout(buttons);
    // Enter in the box is OK.
    connect(edtFindText, &QLineEdit::returnPressed, this, &QDialog::accept);
    resize(400, 120);
}

bool TfrmFindReplace::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate) edtFindText->setFocus();
    return QDialog::event(e);
}

// Text is both the offer and the answer: it is written just after an accepted exec, so a cancelled
// dialog leaves the caller's string as it was.
bool TfrmFindReplace::Execute(QString &Text, QWidget *parent)
{
    TfrmFindReplace dialog(parent);
    dialog.edtFindText->setText(Text);
    // Must follow setText, which drops a selection; with the offer selected, typing replaces it.
    dialog.edtFindText->selectAll();
    dialog.edtFindText->setFocus();
    if (dialog.exec() != QDialog::Accepted) return false;
    Text = dialog.edtFindText->text();
    return true;
}
