/*
 * Builds a yes/no question from a wrapping message, a check box and two buttons that carry mrYes
 * and mrNo as their results; the message starts empty.
 */
#include "foundation/controls/Tip.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroButton.h"
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TfrmTip::TfrmTip(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTip"));
    setWindowTitle(QStringLiteral("Ask"));
    lblMessage = new QLabel(this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setWordWrap(true);
    chkDontShow = new QCheckBox(QStringLiteral("Dont show me this message again"), this);
    chkDontShow->setObjectName(QStringLiteral("chkDontShow"));
    btnYes = NewKeltroButton(this, "btnYes", QStringLiteral("Yes"), mrYes);
    btnNo = NewKeltroButton(this, "btnNo", QStringLiteral("No"), mrNo);

    auto *buttons = new QHBoxLayout;
    // The stretch before the buttons pushes them to the right edge.
    buttons->addStretch();
    buttons->addWidget(btnYes);
    buttons->addWidget(btnNo);
    auto *layout = new QVBoxLayout(this);
    // The message takes the spare height, which keeps the check box and buttons at the bottom.
    layout->addWidget(lblMessage, 1);
    layout->addWidget(chkDontShow);
    layout->addLayout(buttons);
    resize(400, 200);
}
