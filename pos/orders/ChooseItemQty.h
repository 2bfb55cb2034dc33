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

// The typed quantity on OK; none when the dialog is closed without OK (Esc or its close box). Without Start,
// 1 at once with ShowChooseItemQty off; with Start the dialog always shows and starts from it. A text that is
// not a number raises the conversion error.
std::optional<double> AskItemQuantity(std::optional<double> Start = std::nullopt);
