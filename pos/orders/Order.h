#pragma once
#include "data/services/PosServices.h"
#include "logic/OrderClose.h"
#include "logic/OrderModel.h"
#include "logic/OrderTotals.h"
#include "logic/OrderUpdate.h"
#include <QDateTime>
#include <QHash>
#include <QIcon>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class TOrderItemList;
struct TOrderTotalsInput;

// The order screen: a table's order on the left (lines, totals, header boxes), the item categories and items
// on the right, the order commands along the bottom. Created once per session, docked again and again; it
// keeps its order and table between shows. It owns the order row's header on the screen: the save writes it
// over the values as loaded, so a value another workstation changed meanwhile is kept, and the totals are
// always those of the lines as stored. Database errors of a command reach the user as a message.
class TfrmOrder : public QWidget, public TOrderScreen
{
public:
    explicit TfrmOrder(QWidget *parent = nullptr);
    ~TfrmOrder() override;

    // The commands of later windows this screen offers: Split Order.
    bool HasCommand(TOrderCommand Command) const override;

    QWidget *Widget() override { return this; }
    int CurrentOrderId() const override { return m_currentOrderId; }
    void SetCurrentOrderId(int orderId) override { m_currentOrderId = orderId; }
    int CurrentTableId() const override { return m_currentTableId; }
    void SetCurrentTableId(int tableId) override { m_currentTableId = tableId; }
    int OrderKind() const override { return m_orderKind; }
    void SetOrderKind(int kind) override { m_orderKind = kind; }
    int OrderTypeId() const override { return m_header.OrderTypeId; }
    quint8 PrintMode() const override { return m_printMode; }
    void SetPrintMode(quint8 mode) override { m_printMode = mode; }
    int TicketStatus() const override { return m_header.TicketStatus; }
    const TOrderModel &OrderModel() const override { return FOrderModel; }
    void SetTicketStatus(int Status) override { m_header.TicketStatus = Status; }
    bool SaveOrder() override { return UpdateAll(); }
    // Read again first when the order shown was started here and shown as written.
    Dataset &qryCurrOrders() override;
    Dataset &qryClient() override { return *m_qryClient; }
    QAction *actAddToOrder() override { return m_actAddToOrder; }
    QAction *actRemoveItem() override { return m_actRemoveItem; }
    QWidget *cbxTables() override;
    bool CanChangeItems() const override;

    void NewOrder(int ClientId) override;
    bool StartsOrderWithLine() const override { return m_starting; }
    // Joins the open order of the table this worker may see when one was started meanwhile, else inserts a
    // new one, which locks the row of the order number (the other workstations starting an order queue
    // there).
    TStartedOrder StartOrderInWork() override;
    void OrderStarted(const TStartedOrder &Order) override;
    void GetOrder() override;
    void UpdateOrderControls() override;
    Money CalcTotal() override;
    bool LineChanged(int MenuItemId, qint64 LinesDigestBefore) override;
    Money OrderTotal() const override;
    double OrderDiscRate() const override;
    Money OrderTips() const override;
    Money OrderTax() const override;
    bool OrderNoLongerOpen() override;
    void RefreshFlaggedOrders() override {}
    void SetFlaggedText(const QString &Text) override;
    std::optional<double> AskItemQuantity(std::optional<double> Start) override;
    bool AskLinePrice(int MenuItemId) override;
    bool EditLineNote(int MenuItemId) override;
    void SetOrderType(int OrderTypeId) override;
    void ScrollOrderLinesToEnd() override;
    bool IsTaxInvoiceOrderType() override;
    void PayAndCloseOrder() override;
    void TransferOrderToTable() override;
    void CreateRefundCopy(int SourceOrderId) override;
    void btnChooseTableClick() override;
    void cbxTablesChange() override;
    bool SplitOrder(int OrderId) override;

    void ClearOrderScreen();
    void TableChosen(const QString &Code);
    // RTable.tableid of the code; 0 when no table has it.
    int GetTableId(const QString &Code);
    bool IsNewestOrder();
    // False for a cleared screen, True when the order shown is open (status 0).
    bool IsOrderOpen() const { return m_isOrderOpen; }
    // Saves what the screen changed of the order's row. With ShowStored the screen also takes the lines and
    // totals it read to compare, as CalcTotal would read them again, and an order no longer open is told and
    // left (OrderNoLongerOpen), returning false.
    bool UpdateAll(bool ShowStored = false);
    // Closes (True) or opens again (False) the order shown; errors reach the caller with nothing written.
    void CloseOrder(bool Close);
    void btnOpenOrderClick();
    // Asks 79, deletes the order and gives the table a new empty order at once.
    void btnDeleteOrderClick();
    // Prints a copy of the bill (TicketStatus 2) and stores the ticket status.
    void btnPrintCopyClick();
    // The invoice of the order: from the chosen invoice template with UseInvoiceTemplate, else the designed one.
    void btnPrintInvoiceClick();
    bool HasInvoice() const;
    void BuildCategoryList(int ParentId);
    void BuildItemList();
    int ItemsViewsType() const { return m_itemsViewsType; }
    int ItemCatsViewsType() const { return m_itemCatsViewsType; }
    void SetItemsViewsType(int Type);
    void SetItemCatsViewsType(int Type);
    // The selected row of the order grid as a line (not a modifier row); false when there is none.
    bool SelectedLineId(int &Id) const;
    // The selected row of the order grid as a modifier row (its MenuMod key); false for a line or none.
    bool SelectedModifierId(int &Id) const;
    // Takes one of the selected line off (all of it with RemoveAllItemsOnePress).
    void RemoveItem();
    // Adds the item to the order (starting the table's order on a cleared screen), Qty or the asked quantity;
    // Price 0 takes the item's own price.
    void AddItem(int ItemId, std::optional<double> Qty, Money Price = Money());
    // An add that would start an order while the table box does not show the chosen table (a code of no
    // table, or another table's, typed there by mistake) is refused: the error names the code; an order
    // starts only at the table the box shows as chosen.
    void CheckTableOfNewOrder();
    // Adds the selected item of the item list (AddToOrder), Qty or the asked quantity.
    void AddSelectedItem(std::optional<double> Qty);

    // The item-code box: Enter takes "[-|+][count*]code" (a leading "-" removes); a change that makes the box
    // a full-length barcode (or, with ProcVarLenBarcodes, more than 5 digits) acts without Enter.
    void edtItemCodeKeyDown();
    void edtItemCodeChange();
    // A scanned or typed full-length code: its item added, or the code box flashed red for 2000 ms.
    void BarcodeScanned(const QString &Code);
    bool LastScanFound() const { return m_lastScanFound; }
    // The sale item whose barcode is Code, added once at its own price; false when none has it.
    bool AddItemByBarcodeWithPrice(const QString &Code);
    // The order grid's keys: Delete removes, "+" and "-" say what the next digit does, 1-9 add or remove.
    bool grdOrderKeyPress(int Key, const QString &Text);

    // The header commands. A command that writes to the order row at once starts the table's order on a
    // cleared screen, as the first item does.
    void btnOrderTypeClick();
    void btnClientTypeClick();
    void btnChooseClientClick();
    void btnChooseDiscountClick();
    // The predefined discounts; true when one was chosen (the screen's discount and OrderDiscId set).
    bool ChooseOrderDiscount();
    void btnTaxFreeClick();
    void cbxPriceLevelChange();
    int ClientTypeId() const { return m_header.ClientTypeId; }
    int ClientTypeNo() const { return m_header.ClientTypeNo; }
    int OrderDiscId() const { return m_header.OrderDiscId; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupUi();
    void arrange();
    void loadLayout();
    void applyItemCatsHeight();
    void FormShow();
    void FormHide();
    void RefreshMajorTables();
    void showStartTime();
    void tmrServTimeTimer();
    void takeTable();
    // The table box and the tables plan: a table holding several open orders (after a split) offers them all.
    void changeTable(bool OfferOrders);
    // The open order of the current table the user picks; 0 (the newest) with one order or on Cancel.
    int chooseTableOrder();
    // Starts the table's order in a unit of work of its own (StartOrderInWork) and shows it: a header command
    // on a cleared screen.
    void startTablesOrder();
    // Writes the new order with its log row, numbered from PresetOrderNo when one is set.
    TStartedOrder insertOrder(int ClientId);
    // After the unit of work that wrote the order numbered OrderNo: a preset number is used up.
    void orderCommitted(int OrderNo);
    // Opens qryCurrOrders on CurrentOrderId, or else on the newest open order of the current table.
    void openCurrOrders();
    // Shows the order whose row's values Column gives by name (a null value for a column not given), with its
    // lines read (ReadLines) or, for an order just written, none.
    void showOrder(const std::function<QVariant(const char *)> &Column, bool ReadLines);
    // Reads the order's client again (the client box and qryClient).
    void refreshClient();
    // NewOrder: the new order written and filled by Fill (none: left empty) in one unit of work, then current.
    void newOrderWith(int ClientId, const std::function<void(int)> &Fill);
    // The worker sees only the orders he opened: the order look-ups add "workerid = CurrentWorkerID".
    bool seesOwnOrdersOnly() const;
    TOrderHeader screenHeader() const;
    // The screen's discount differs from the one loaded (or last saved).
    bool discountChanged() const;
    // The Details sheet's address and tag as loaded with the order.
    void showDetails(const QString &Address, int OrderTagId);
    // Writes the address and tag the user changed; what another workstation changed since loading is kept.
    void writeDetails();
    // Reads the order's totals inputs, filling the grid from the same rows (qryOrder opened on the order).
    TOrderTotalsInput readOrderFillingGrid();
    // The grid's rows of the current row of a dataset of lines: the line, and its note on a row of its own.
    QList<QTreeWidgetItem *> lineRows(Dataset &Lines);
    // The totals of the lines held (m_shownLines) with the screen's discount, shown.
    Money totalsOfShownLines();
    void showTotals();
    void runCommand(const std::function<void()> &Command);
    void popViews(bool Items);
    void setupLineCommands();
    // Runs Command on the selected line (not a modifier row); RefreshOrder when it reports a change.
    void lineCommand(const std::function<bool(int Line)> &Command);
    void styleItemCode();
    // The child of that name, searched for once: the screen's controls live as long as it does.
    template <class T> T *named(const char *Name);
    void ensureOrder();
    void showClient();
    void itemCatClicked();

    int m_currentOrderId = 0;
    int m_currentTableId = 0;
    int m_orderKind = 1;
    quint8 m_printMode = 0;
    bool m_isOrderOpen = true;
    bool m_reloadOnShow = true;
    bool m_setUpOnShow = false; // the first show has filled the categories, tables and panels
    bool m_digitKeyAdds = true;
    bool m_detailsShown = false;
    bool m_starting = false;        // an add of the screen runs: its first line starts the order
    bool m_currOrdersStale = false; // qryCurrOrders holds another row than the order shown
    QVariantHash m_startedRow;      // the columns insertOrder wrote last, and the table's code
    bool m_lastScanFound = true;
    bool m_scanFlash = false; // the code box shows a code not found
    bool m_scannerHandler = false;
    QDateTime m_orderStartTime;
    TKeptCloseTime m_keptCloseTime; // of the order reopened here; cleared on each show
    TOrderHeader m_header;       // as the screen holds it
    TOrderHeader m_loadedHeader; // as loaded from the row
    QString m_loadedAddress;
    int m_loadedTagId = 0;
    int m_loadedDiscType = 0;
    double m_loadedDiscRate = 0;
    Money m_loadedDiscount;
    int m_clientId = 0;
    int m_partsCount = 1;
    // The order grid's line status images, drawn when first shown.
    std::array<QIcon, 4> m_statusIcons;
    int m_itemsViewsType = 0;
    int m_itemCatsViewsType = 2;
    int m_catParent = 0;
    int m_itemCatsHeight = 0; // the category pane's height, kept in the settings
    TOrderModel FOrderModel;
    // The order's totals inputs as last read whole, kept up to date line by line after an add.
    TOrderTotalsInput m_shownLines;
    int m_shownLinesOf = 0; // the order they are of
    QHash<QByteArray, QPointer<QObject>> m_named;

    std::unique_ptr<Dataset> m_qryCurrOrders, m_qryClient, m_qryTables;
    QTabWidget *ctlOrder = nullptr;
    QWidget *shtOrder = nullptr, *shtDetails = nullptr, *pnlItemTools = nullptr, *pnlOrderList = nullptr;
    QWidget *pnlItemsChoice = nullptr, *pnlItemCats = nullptr, *pnlTable = nullptr, *pnlDiscount = nullptr;
    QWidget *pnlItemButtons = nullptr, *pnlChit = nullptr;
    QSplitter *splitter = nullptr, *splItems = nullptr;
    QLabel *lblOrder = nullptr, *lblShortNo = nullptr, *lblStartTime = nullptr, *lblServTime = nullptr;
    QLabel *lblTable = nullptr, *lblTotalInfo = nullptr, *lblTotal = nullptr, *lblWaitress = nullptr;
    QLabel *pnlFlagged = nullptr, *lblItemCode = nullptr;
    QLineEdit *edtItemCode = nullptr, *edtPersons = nullptr, *edtDiscount = nullptr, *edtChitNumber = nullptr;
    QComboBox *m_cbxTables = nullptr, *cbxOrderTag = nullptr;
    QPlainTextEdit *mmoAddress = nullptr;
    QTreeWidget *grdOrder = nullptr;
    TOrderItemList *grdItemCats = nullptr, *grdItems = nullptr;
    QPushButton *btnGoToTopCats = nullptr, *btnItemCatsViews = nullptr, *btnItemsViews = nullptr;
    QAction *m_actAddToOrder = nullptr, *m_actRemoveItem = nullptr;
    QTimer *tmrServTime = nullptr, *tmrScanFlash = nullptr;
    QWidget *pnlDueDate = nullptr, *pnlPriceLevel = nullptr;
    QDateEdit *dtDueDate = nullptr;
    QComboBox *cbxPriceLevel = nullptr;
    QLabel *lblClient = nullptr;
};
