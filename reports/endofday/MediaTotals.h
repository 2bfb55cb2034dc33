#pragma once
#include "foundation/controls/POSDlg.h"
#include "reports/endofday/DrawerCount.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TMoneyEdit;

// "Media Totals": the count of one payment option of the current till. Begin, Leave and the calculator are
// for cash only; a running count's begin is kept (read-only), and with tills per worker nothing is left in
// the drawer. Deposit is Count - Leave as they change. OK compares begin plus the till's closed payments with
// the count and asks 482 when they differ; No keeps the dialog. The count is stored when it closes with OK.
class TfrmMediaTotals : public TfrmPOSDlg
{
    Q_OBJECT
public:
    // Reads the option and the till's running count; database errors are raised.
    explicit TfrmMediaTotals(int PayOptionId, QWidget *parent = nullptr);

    QLineEdit *edtWorkStation, *edtMedia, *edtDeposit;
    TMoneyEdit *edtBegin, *edtCount, *edtLeave;
    TKeltroButton *btnShowMediaCount;
    QPlainTextEdit *mmoNotes;
    void done(int Result) override;

private:
    void UpdateDeposit();

    int m_payOptionId;
    TTill m_till;
};

// The dialog of the option; true when the user confirmed and the count was stored.
bool EditMediaTotals(int PayOptionId);
