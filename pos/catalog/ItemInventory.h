#pragma once
#include "foundation/text/Money.h"
#include <QWidget>
#include <functional>
#include <memory>

class Dataset;
class DatasetModelAccess;
class FieldLink;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class TKeltroButton;
class TKeltroDBGrid;

// The page "Inventory" of the item catalogue: the current item's stock flags, inventory category and unit,
// reorder point and, while it is a stock item, its stock at the current stock location and per location with
// the three manual stock commands. Edits the data module's qryItems. Shown only to administrators, inventory
// clerks and purchasing managers; the stock commands check that again.
class TItemInventoryPage : public QWidget
{
    Q_OBJECT
public:
    explicit TItemInventoryPage(QWidget *parent = nullptr);
    ~TItemInventoryPage() override;

    QCheckBox *chkIsSaleItem, *chkIsStockItem, *chkIsPurchaseItem, *chkReturnToStock, *chkSerialized,
        *chkHasExpDate;
    QComboBox *cbxInvCat, *cbxInvUnit;
    TKeltroButton *btnClearInvCat, *btnClearInvUnit;
    QLineEdit *edtROPoint;
    QWidget *pnlStock;
    QLabel *txtOnHandQty, *txtTotalCost, *txtAvgCost;
    TKeltroDBGrid *grdStockLocs;
    TKeltroButton *btnAddToStock, *btnRemoveFromStock, *btnUpdateStock;
    // The item's quantity and cost at the current stock location, and its quantity per stock location.
    Dataset *qryOnHand, *qryStockLocs;

    // Whether the worker logged in may see the page and change stock.
    static bool Allowed();
    // At each showing of the catalogue: the lists filled, the stock read at the current stock location.
    void Open();
    void Close();

    // The three stock commands, each through its quantity and cost dialog.
    void AddToStock();
    void RemoveFromStock();
    void UpdateStock();

private:
    void ShowItem();
    void StockCommand(const QString &Caption, const std::function<void(int, double, Money)> &Book);

    FieldLink *m_invCatLink, *m_invUnitLink;
    std::unique_ptr<DatasetModelAccess> m_stockLocsAccess;
};
