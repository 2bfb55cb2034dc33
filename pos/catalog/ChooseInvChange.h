#pragma once
#include "foundation/controls/POSDlg.h"
#include "foundation/text/Money.h"

class QLineEdit;

// "Choose Inventory Change": the quantity and the optional unit cost of a manual stock change. Both boxes
// take only digits and one decimal separator. Created for one use by ShowChooseInvChange.
class TfrmChooseInvChange : public TfrmPOSDlg
{
    Q_OBJECT
public:
    explicit TfrmChooseInvChange(const QString &Caption, QWidget *parent = nullptr);

    QLineEdit *edtQty, *edtCost;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Asks for a quantity and a cost under Caption. True only on OK with a quantity above 0; the cost is 0 when
// its box is empty. A quantity that is not a number shows its error and gives false.
bool ShowChooseInvChange(const QString &Caption, double &Qty, Money &Cost);
