#pragma once
#include "foundation/controls/POSDlg.h"
#include <optional>

class QLineEdit;

// "Choose Item's Quantity": OK only, and only with a quantity other than nothing or 0.
class TfrmChooseItemQty : public TfrmPOSDlg
{
    Q_OBJECT
public:
    explicit TfrmChooseItemQty(QWidget *parent = nullptr);

    QLineEdit *edtQty;
    TKeltroButton *btnChooseQty;
    void done(int Result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// None at once with ShowChooseItemQty off (callers take 1) or when the dialog is closed without OK; else the
// typed quantity. A text that is not a number raises the conversion error.
std::optional<double> AskItemQuantity();
