#pragma once
#include "foundation/controls/POSDlg.h"
#include "foundation/text/Money.h"

class QLabel;
class QTableWidget;

// "Media Count": the bills and coins of CurrencyDenominations, one row each with the count typed and its
// total; the grand total follows every edit. A count that is not a whole number counts as 0.
class TfrmMediaCountCalc : public TfrmPOSDlg
{
    Q_OBJECT
public:
    // Raises EConvertError for a denomination that is not an amount.
    explicit TfrmMediaCountCalc(QWidget *parent = nullptr);

    QTableWidget *grdMediaCount;
    QLabel *lblTotal;
    Money Total() const { return m_total; }

private:
    void CalcTotals();

    QList<Money> m_denominations;
    Money m_total;
};

// The calculator; on OK true with its total.
bool ShowMediaCountCalc(Money &Total);
