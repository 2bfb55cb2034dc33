#pragma once
#include "foundation/controls/POSDlg.h"
#include "logic/LineEdits.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;

// "Refund Item": makes one order line the refund of a sale, naming its order, optionally its line, the price
// given back and the reason.
class TfrmRefundItem : public TfrmPOSDlg
{
    Q_OBJECT
public:
    explicit TfrmRefundItem(int MenuItemId, QWidget *parent = nullptr);

    QLabel *lblItemName;
    QLineEdit *edtOrderNumber, *edtItemNumber, *edtPrice;
    TKeltroButton *btnChooseLine;
    QPlainTextEdit *mmoReason;

    // "...": a line of the order in "Order Number" with the same item, other than this one.
    void ChooseLine();
    // The boxes as the refund to write; a box that does not read as its number raises EConvertError.
    TLineRefund Refund() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int Result) override;

private:
    int m_menuItemId, m_itemId = 0;
    double m_qty = 0;
};

// The dialog on the line; on OK the refund is written in one statement and the result is true. A database
// error is shown and gives false, the line unchanged.
bool RefundOrderItem(int MenuItemId);
