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
// the count and asks 482 when they differ; No keeps the dialog. Closed with OK it holds the count, which the
// reconciliation stores.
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
    // The count confirmed with OK.
    const TMediaCount &Counted() const { return m_counted; }

private:
    void UpdateDeposit();

    TMediaCount m_counted;
    TTill m_till;
};

// The dialog of the option; the count when the user confirmed it, none when cancelled.
std::optional<TMediaCount> EditMediaTotals(int PayOptionId);
