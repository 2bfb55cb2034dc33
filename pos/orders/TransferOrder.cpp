/*
 * Modal dialog that asks for the table an order should move to and hands the typed code back.
 * AskDestinationTable builds it, runs it and reads the box after acceptance; nothing here touches
 * the order or checks that the table exists.
 */
#include "pos/orders/TransferOrder.h"
#include "data/controls/PageCommands.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/controls/TouchPanel.h"
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TfrmTransferOrder::TfrmTransferOrder(QWidget *parent) : TfrmPOSDlg(parent)
{
    setObjectName(QStringLiteral("frmTransferOrder"));
    setWindowTitle(QStringLiteral("Transfer Order to another table"));
    auto *header = new QVBoxLayout(pnlHeader);
    header->addWidget(NewLabel(pnlHeader, "lblHeader", windowTitle()));
    auto *details = new QVBoxLayout(pnlDetails);
    QLabel *text =
        NewLabel(pnlDetails, "lblInfo",
                 QStringLiteral("Please set destination table where to transfer order of current table."));
    text->setWordWrap(true);
    details->addWidget(text);
    auto *form = new QFormLayout;
    edtTable = new QLineEdit(pnlDetails);
    edtTable->setObjectName(QStringLiteral("edtTable"));
    form->addRow(NewLabel(pnlDetails, "lblTable", QStringLiteral("Destination table:")), edtTable);
    details->addLayout(form);
    details->addStretch();
    btnOK->setText(QStringLiteral("Transfer"));
    // The dialog watches its own edit box, so eventFilter sees a press before the box does.
    edtTable->installEventFilter(this);
    setFocusProxy(edtTable);
    resize(380, 200);
}

bool TfrmTransferOrder::eventFilter(QObject *watched, QEvent *event)
{
    // The press still goes on to the base filter after the touch panel is requested.
    if (watched == edtTable && event->type() == QEvent::MouseButtonPress && isVisible())
        ShowTouchPanel(edtTable);
    return TfrmPOSDlg::eventFilter(watched, event);
}

bool AskDestinationTable(QString &TableCode)
{
    TfrmTransferOrder dialog;
    // On cancel TableCode keeps the caller's value; on acceptance it can be empty, as the box is
    // not checked here.
    if (dialog.exec() != QDialog::Accepted) return false;
    TableCode = dialog.edtTable->text().trimmed();
    return true;
}
