#pragma once
#include "foundation/controls/POSDlg.h"

class QComboBox;
class QLabel;
class QLineEdit;
struct TOrderTotals;

// What the discount entry ended with.
enum TAskDiscountResult
{
    adrTyped = 0,  // a discount was typed and confirmed
    adrChoose = 1, // the list of predefined discounts was asked for
    adrCancel = 2,
};

// "Discount": the order discount typed as a percent or, with AllowCurrencyDiscounts, an amount.
class TfrmAskForDiscount : public TfrmPOSDlg
{
    Q_OBJECT
public:
    explicit TfrmAskForDiscount(const TOrderTotals &Totals, QWidget *parent = nullptr);

    QLineEdit *edtDiscount;
    QLabel *lblDiscType;
    QComboBox *cbxDiscType;
    TKeltroButton *btnChooseDiscount;

    // The typed discount into Totals: its kind, and the amount or the rate (percent / 100); an empty box
    // counts as 0, a text that is not a number sets both amount and rate to 0.
    void TakeDiscount(TOrderTotals &Totals) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_shownValue = true; // the box still holds the discount it opened with: typing replaces it
};

// The discount entry on the current order totals (CurrentOrderTotals), changed on adrTyped.
TAskDiscountResult AskOrderDiscount();
