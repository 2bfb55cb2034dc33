#pragma once
#include "foundation/text/Money.h"
#include "reports/accounting/Journal.h"
#include <QHash>
#include <QList>
#include <QWidget>
#include <memory>

class Dataset;
class DatasetModelAccess;
class QAction;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class TDBDateTimePicker;
class TKeltroButton;
class TKeltroDBGrid;
class TKeltroEdit;
class TKeltroPanel;

// One split of the current transaction as a row of controls: its description, its account (the account tree)
// and its debit and credit in the home currency; for an account in another currency a second line with the
// currency's code, the exchange rate and the amounts in that currency.
class TSplit
{
public:
    int SplitId = 0;
    int AccountId = 0; // the account the row was loaded with
    // The split as the page read, added or last saved it: a save expects to find it so.
    TSplitValues Loaded;
    bool Foreign = false;
    QLineEdit *edtDescription;
    QComboBox *cbxAccount;
    QLabel *lblCurrency, *lblExRate;
    TKeltroEdit *edtDebit, *edtCredit, *edtExRate, *edtForeignDebit, *edtForeignCredit;
};

// "Transaction Journal": the transactions with their numbers, dates, descriptions, accounts and totals, and
// the splits of the current one as rows of debits and credits in the home currency, converted for accounts
// kept in another currency at the rate of the transaction's date. The totals line shows whether debits and
// credits balance. Saving writes the transaction and its splits in one unit of work; an unbalanced one is
// saved after a warning. Errors are shown on the page, which stays as it was.
class TfrmTransJournal : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmTransJournal(QWidget *parent = nullptr);
    ~TfrmTransJournal() override;

    Dataset *qryTrans;
    TKeltroDBGrid *grdTrans;
    QLineEdit *edtNum, *edtNote;
    TDBDateTimePicker *dtpDate;
    QAction *actNew, *actSave, *actEdit, *actDelete, *actDuplicate, *actReverse, *actHelp;
    TKeltroButton *btnAddSplit, *btnSaveSplits, *btnDeleteSplit;
    QLabel *lblDebitTotal, *lblCreditTotal, *lblDifference;
    QList<TSplit *> Splits;
    TSplit *CurrentSplit = nullptr;

    // A new transaction (numbered as AutoCreateTransNumbers says) with two empty splits, shown.
    void NewTransaction();
    // The rows of the current transaction built anew.
    void LoadSplits();
    // Every row written back, after a warning when debits and credits differ.
    void SaveSplits();
    void UpdateJournalTotals();
    // A copy of the current transaction, dated today with the next number; its amounts turned around when
    // Reverse.
    void CopyTransaction(bool Reverse);
    // The row with the focus in its debit or credit box gets the amount that balances the others.
    void DifferenceClick();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int TransId() const;
    void Requery(int TransId);
    void Save();
    // Writes the rows (SaveSplits) without taking them as loaded; gives what was written.
    QList<TSplitValues> WriteSplits();
    // The splits as the page read, added or last saved them: what a save or a delete expects to find.
    QList<TSplitValues> LoadedSplits() const;
    void Delete();
    void AddSplitRow();
    void DeleteSplitRow();
    TSplit *NewSplitRow(int SplitId);
    void ClearSplitRows();
    void LayOutSplits();
    void FillAccountBox(QComboBox *Box) const;
    void AccountChanged(TSplit *Split);
    void AmountEdited(TSplit *Split, TKeltroEdit *Box);
    bool HomeCurrencyAccount(int AccountId) const;
    TSplit *SplitOf(const QWidget *Control) const;

    std::unique_ptr<DatasetModelAccess> m_access;
    QWidget *m_splitArea;
    QGridLayout *m_splitGrid;
    // Per account: its currency (0: none, taken as the home currency) and the currency's code.
    QHash<int, std::pair<int, QString>> m_accountCurrency;
    QList<std::pair<int, QString>> m_accountItems; // id and indented name, in tree order
    Money m_difference;
    int m_loadedTransId = -1;
};
