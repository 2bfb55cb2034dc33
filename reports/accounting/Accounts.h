#pragma once
#include "reports/accounting/LedgerPage.h"
#include <QWidget>
#include <memory>

class Dataset;
class DatasetModelAccess;
class FieldLink;
class QComboBox;
class QLineEdit;
class TKeltroButton;
class TKeltroDBGrid;

// "Accounts": the chart of accounts with each account's name, type, parent and currency. A new account takes
// the home currency; a parent must be of the same type and not the account or one below it; an account that
// splits or other accounts use is not deleted. The grid's layout is kept in settings section "Accounts".
class TfrmAccounts : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmAccounts(QWidget *parent = nullptr);
    ~TfrmAccounts() override;

    Dataset *qryAccounts;
    TKeltroDBGrid *grdAccounts;
    QLineEdit *edtName;
    QComboBox *cbxType, *cbxParent, *cbxCurrency;
    TKeltroButton *btnClearParent;
    TLedgerCommands Commands;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void Delete();
    void FillLists();

    std::unique_ptr<DatasetModelAccess> m_access;
    FieldLink *m_parentLink, *m_currencyLink;
};
