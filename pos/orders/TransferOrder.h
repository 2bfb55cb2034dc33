#pragma once
#include "foundation/controls/POSDlg.h"

class QLineEdit;

// "Transfer Order to another table": the destination table's code; the transfer itself is the order
// screen's.
class TfrmTransferOrder : public TfrmPOSDlg
{
    Q_OBJECT
public:
    explicit TfrmTransferOrder(QWidget *parent = nullptr);

    QLineEdit *edtTable;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Shows the dialog; true with the trimmed code on "Transfer".
bool AskDestinationTable(QString &TableCode);
