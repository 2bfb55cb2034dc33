#pragma once
#include "foundation/controls/POSDlg.h"
#include <QString>
#include <memory>

class Dataset;
class DatasetModel;
class DatasetModelAccess;
class TKeltroDBGrid;
class TRVComboBox;

// Which items the picker offers.
enum TChooseItemMode : quint8
{
    cimSaleItems = 0,     // sale items, within the workstation's sales location when those are used
    cimPurchaseItems = 1, // purchase items; every mode other than 0 and 3 means this
    cimStockItems = 3,    // stock items, and with UnlimitedPropagation made items that are not sold
};

// The item picker "Choose Item": a search over the items the mode offers, ordered by name. Created for one
// use by ShowChooseItem.
class TfrmChooseItem : public TfrmPOSDlg
{
    Q_OBJECT
public:
    explicit TfrmChooseItem(quint8 Mode, QWidget *parent = nullptr);
    ~TfrmChooseItem() override;

    TRVComboBox *cbxSearch;
    TKeltroButton *btnFindNow, *btnClear;
    TKeltroDBGrid *grdItems;
    // "select * from Item where <the mode's items> [and the search] order by name"
    Dataset *qryItems;

    // Lists the mode's items whose name, code or barcode contains SearchText in any letter case; an empty
    // text lists them all.
    void FillList(const QString &SearchText);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FindNow();

    quint8 m_mode;
    DatasetModel *m_model;
    std::unique_ptr<DatasetModelAccess> m_access;
};

// Shows the picker with SearchText in its search box. True with ItemId set when the user chose OK on a list
// that holds a row; otherwise false and ItemId unchanged.
bool ShowChooseItem(const QString &SearchText, int &ItemId, quint8 Mode);
