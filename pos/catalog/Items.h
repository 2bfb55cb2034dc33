#pragma once
#include <QPointer>
#include <QSet>
#include <QVariant>
#include <QWidget>
#include <memory>

class Dataset;
class DatasetModelAccess;
class FieldLink;
class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTextEdit;
class TItemIngredientsPage;
class TItemInventoryPage;
class TKeltroButton;
class TKeltroDBGrid;
class TRichEditNav;
class TRVComboBox;

// The item catalogue page "Items": the list of the items sold, bought and stocked, searched and sorted in the
// database, with the current item's details on pages General, Custom, Recipe, Inventory, Ingredients, Price
// Schedule and Sales Locations (a page's own rows are read once it comes to the front). Edits the data
// module's qryItems directly; the grids' layouts are kept in settings section "Items". A docked page: its
// close request is refused.
class TfrmItems : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmItems(QWidget *parent = nullptr);
    ~TfrmItems() override;

    TRVComboBox *cbxSearch;
    TKeltroButton *btnFindNow, *btnClear;
    TKeltroDBGrid *grdItems, *grdPriceSchedules, *grdSalesLocations;
    QTabWidget *pgcItem;
    QWidget *tsGeneral, *tsCustom, *tsRecipe, *tsPriceSchedule, *tsSalesLocations;
    // General
    QLineEdit *edtCode, *edtName, *edtAltName, *edtPrice, *edtSCPrice, *edtNote, *edtBarcode, *edtVATID,
        *edtComRate;
    QComboBox *cbxStatus, *cbxCategory, *cbxModCat, *cbxItemType, *cbxBarcodeType;
    TKeltroButton *btnClearModCat, *btnLoadIcon, *btnSaveIcon, *btnClearIcon, *btnSaveAllIcons;
    QLabel *imgIcon;
    QCheckBox *chkNonTaxable, *chkNonDisc, *chkChooseHostess, *chkAskForPrice, *chkFlagged;
    QGroupBox *grpTaxes;
    QCheckBox *chkApplyTax[6];
    // Custom
    QLabel *lblCField[9];
    QLineEdit *edtCField[9];
    // Recipe
    TRichEditNav *navRecipe;
    QTextEdit *memRecipe;
    // Inventory (shown to administrators, inventory clerks and purchasing managers) and Ingredients
    TItemInventoryPage *tsInventory;
    TItemIngredientsPage *tsIngredients;
    // Price Schedule
    QCheckBox *chkUsePriceSched;
    QCheckBox *chkDay[7]; // Sunday ... Saturday
    TKeltroButton *btnAddSched, *btnSaveSched, *btnDelSched;
    // Sales Locations
    QComboBox *cbxSalesLoc;
    TKeltroButton *btnAddSalesLoc, *btnSaveSalesLoc, *btnDelSalesLoc;
    Dataset *tblItemSalesLocations, *qrySalesLocs;

    TKeltroButton *btnAdd, *btnEdit, *btnSave, *btnDelete, *btnImport, *btnExport;
    QAction *actNewItem, *actEditItem, *actSaveItem, *actDelItem, *actImport, *actExport;

    // The list again under the current search text and the grid's sort.
    void Requery();
    // Find Now: the box's trimmed text becomes the search text.
    void FindNow();
    void ClearSearch();
    const QString &SearchText() const { return m_searchText; }
    // The picture of FileName, letterboxed to ItemIconWidth x ItemIconHeight, becomes the item's icon as a
    // 24-bit bitmap and the item is posted. A file that is not a picture changes nothing and says so.
    void LoadIconFromFile(const QString &FileName);
    void SaveIconToFile(const QString &FileName);
    // Writes every item's icon to the folder "Icons" of the data folder and says where.
    void SaveAllIcons();
    void ExportToFile(const QString &FileName);
    // A scanned bar code goes into the current item, which is put into edit.
    void ScanData(const QString &Label);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *BuildGeneral();
    QWidget *BuildCustom();
    QWidget *BuildRecipe();
    QWidget *BuildPriceSchedule();
    QWidget *BuildSalesLocations();
    void actNewItemExecute();
    void actDelItemExecute();
    void actImportExecute();
    void FillLists();
    void OpenCurrentTab();
    void ShowRecipe();
    void SetIcon(const QByteArray &Bitmap);
    void UpdateCommands();
    bool ScannerUsed() const;

    QString m_searchText;
    bool m_loadingRecipe = false;
    bool m_recipeEdited = false;
    int m_recipeWriter = -1;
    FieldLink *m_categoryLink, *m_modCatLink, *m_salesLocLink;
    QVariant m_listsStamp;        // the categories' rows the lists were read from (RowsStamp)
    QSet<QWidget *> m_openedTabs; // the detail pages read since the list was shown
    std::unique_ptr<DatasetModelAccess> m_itemsAccess, m_schedAccess, m_salesLocAccess;
};

// The page, created on first use and kept.
extern QPointer<QWidget> frmItems;
