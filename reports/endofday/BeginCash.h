#pragma once
#include "foundation/controls/POSDlg.h"
#include "foundation/text/Money.h"

class TMoneyEdit;

// "Enter Cash": the cash put into the drawer at the start of a shift, typed or counted with the calculator.
// OK closes only with a count that reads as an amount.
class TfrmBeginCash : public TfrmPOSDlg
{
    Q_OBJECT
public:
    explicit TfrmBeginCash(QWidget *parent = nullptr);

    TMoneyEdit *edtCount;
    TKeltroButton *btnShowMediaCount;
    // The count, rounded to the currency; set once the dialog closed with OK.
    Money Count() const { return m_count; }
    void done(int Result) override;

private:
    Money m_count;
};

// The begin cash of the current till into the first cash option: 706 without a cash option, 707 while a
// begin cash is not yet counted (both shown, false); per workstation the count starts with what the last
// reconciled shift left in the drawer. True otherwise, also on Cancel (nothing written then).
bool EnterBeginCash();
