#pragma once
#include "reports/accounting/LedgerPage.h"
#include <QWidget>
#include <memory>

class Dataset;
class DatasetModelAccess;
class TKeltroButton;
class TKeltroDBGrid;

// "Currencies": the currencies (the data module's shared list) with their codes and symbols, and below them
// the current currency's exchange rates, newest first. The lowest currency is the home currency; a new rate
// is dated today and converts into it. A currency that accounts, transactions or rates use is not deleted.
// The grids' layouts are kept in settings sections "Currencies" and "ExRates".
class TfrmCurrencies : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmCurrencies(QWidget *parent = nullptr);
    ~TfrmCurrencies() override;

    Dataset *qryExRates;
    TKeltroDBGrid *grdCurrencies, *grdExRates;
    TKeltroButton *btnAddRate, *btnSaveRate, *btnDeleteRate;
    TLedgerCommands Commands;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void Delete();

    std::unique_ptr<DatasetModelAccess> m_access, m_ratesAccess;
};
