#pragma once
#include "foundation/text/Money.h"
#include <QString>
#include <optional>

class Dataset;
class QAction;
class QWidget;
class TCheckBoxListItems;
class TOrderModel;

// What the shell and the shared logic need of the point of sale. Pages are created once with the application
// as owner and docked; each gives its caption (windowTitle) and text number (the dynamic property "Tag").

// The commands of the order screen that later windows build: each stays disabled until the screen has it.
enum class TOrderCommand
{
    CloseOrder,
    TransferOrder,
    SplitOrder,
    ChooseTable,
};

// The order screen, frmOrder: created first of the docked pages after a successful login and kept.
class TOrderScreen
{
public:
    static constexpr const char *ServiceName = "order screen";
    virtual ~TOrderScreen() = default;

    virtual bool HasCommand(TOrderCommand Command) const = 0;

    virtual QWidget *Widget() = 0;
    virtual int CurrentOrderId() const = 0; // SOrder.orderid on the screen, 0 for none
    virtual void SetCurrentOrderId(int orderId) = 0;
    virtual int CurrentTableId() const = 0;
    virtual void SetCurrentTableId(int tableId) = 0;
    virtual int OrderKind() const = 0;    // of new orders; 1 = order
    virtual void SetOrderKind(int kind) = 0;
    virtual int OrderTypeId() const = 0;  // 0 = none
    virtual quint8 PrintMode() const = 0; // 0 notification ticket, 1 bill, 2 invoice
    virtual void SetPrintMode(quint8 mode) = 0;
    virtual int TicketStatus() const = 0; // 1 once the bill is printed, 2 while a copy is printed
    virtual void SetTicketStatus(int Status) = 0;
    // Saves the open order shown (UpdateOrder); false when the save failed (shown).
    virtual bool SaveOrder() = 0;
    virtual Dataset &qryCurrOrders() = 0;
    virtual Dataset &qryClient() = 0;
    virtual QAction *actAddToOrder() = 0; // its Enabled state gates adding and removing lines
    virtual QAction *actRemoveItem() = 0; // its Visible state gates removing the selected line
    virtual QWidget *cbxTables() = 0;     // removing a line is refused while it has the focus
    virtual bool CanChangeItems() const = 0;

    virtual void NewOrder(int ClientId) = 0;
    // An add to a cleared screen starts the order in the add's own unit of work (true), not by NewOrder
    // beforehand (false).
    virtual bool StartsOrderWithLine() const { return false; }
    // Inside the unit of work of that add: the order the line goes to, the open order of the table that
    // another workstation started meanwhile or a new one written here (Created, with its number). It runs
    // again when the work does.
    struct TStartedOrder
    {
        int OrderId = 0;
        int OrderNo = 0; // of an order written here
        bool Created = false;
    };
    virtual TStartedOrder StartOrderInWork() { return {}; }
    // Once that unit of work has committed: the order becomes the current one and is shown.
    virtual void OrderStarted(const TStartedOrder &Order) { (void)Order; }
    virtual void GetOrder() = 0;
    virtual void UpdateOrderControls() = 0;
    // Recomputes the lines and totals and returns the order's subtotal; the figures stay readable below, as
    // the program's current order totals (logic/OrderTotals.h) hold them.
    virtual Money CalcTotal() = 0;
    // The one line MenuItemId of qryOrder changed (added, or merged into): its row and the totals are drawn
    // again from the lines the screen holds; a screen that holds none recomputes all (CalcTotal). False, with
    // nothing drawn, when the lines it holds are not those whose digest the add found before it wrote its own
    // (LinesDigestBefore, logic/OrderTotals.h): another workstation changed them, and the order is to be read
    // whole.
    virtual bool LineChanged(int MenuItemId, qint64 LinesDigestBefore)
    {
        (void)MenuItemId;
        (void)LinesDigestBefore;
        CalcTotal();
        return true;
    }
    virtual Money OrderTotal() const = 0;
    virtual double OrderDiscRate() const = 0; // the order discount as a fraction of the subtotal
    virtual Money OrderTips() const = 0;
    virtual Money OrderTax() const = 0; // amount of tax 1
    // The net unit prices of the lines, as the last CalcTotal left them (filled only with UseTickets).
    virtual const TOrderModel &OrderModel() const = 0;
    // True when there is no open current order (shows message 639 when the screen is editable).
    virtual bool OrderNoLongerOpen() = 0;
    virtual void RefreshFlaggedOrders() = 0;
    virtual void SetFlaggedText(const QString &Text) = 0;
    // The quantity typed in the quantity dialog ("Choose Item's Quantity") on OK; 1 without asking when the
    // setting ShowChooseItemQty keeps the dialog away and no Start is given; none when the dialog is closed
    // without OK (nothing is to be added or changed then). With Start the dialog always shows, starting from
    // it. Text that is not a number raises the conversion error.
    virtual std::optional<double> AskItemQuantity(std::optional<double> Start) = 0;
    virtual bool AskLinePrice(int MenuItemId) = 0;
    virtual bool EditLineNote(int MenuItemId) = 0;
    virtual void SetOrderType(int OrderTypeId) = 0;
    virtual void ScrollOrderLinesToEnd() = 0;
    virtual bool IsTaxInvoiceOrderType() = 0;
    virtual void PayAndCloseOrder() = 0;
    // Moves the current order to another table, or merges it into the open order there when the user agrees.
    virtual void TransferOrderToTable() = 0;
    // A new open order at the current table made as the refund of a closed order, shown; refused (AppError)
    // when that order has been refunded already.
    virtual void CreateRefundCopy(int SourceOrderId) = 0;
    virtual void btnChooseTableClick() = 0;
    virtual void cbxTablesChange() = 0;
    virtual bool SplitOrder(int OrderId) = 0;
};

// The order list, frmOrders: created second of the docked pages; it replaces the text of frmDM's qryOrders.
class TOrderList
{
public:
    static constexpr const char *ServiceName = "order list";
    virtual ~TOrderList() = default;

    virtual QWidget *Widget() = 0;
    virtual void SetListOrderKind(int kind) = 0; // 1 orders, 0 quotes; set before docking
    // The current row of qryOrders changed: the show-order button and menu item are enabled, and a double
    // click opens the order, as the data module decides.
    virtual void SetShowOrderEnabled(bool enabled) = 0;
    virtual void SetOpenOnDoubleClick(bool open) = 0;
    virtual void RefreshOrdersIfVisible() = 0;
    // Lists the orders again from the page's filter, search and sort.
    virtual void RefreshOrdersList() = 0;
    // The modal "Delete Orders" dialog: the closed orders of a period deleted.
    virtual void ShowDeleteOrders() = 0;
};

// The modal dialogs created once at the end of start-up, and the other pages of the point of sale.
enum class TPosPage
{
    TablesPlan,
    Shifts,
    Items,
    ItemCats,
    ItemMods,
    OrderTypes,
    OrderTags,
    Discounts,
    PriceLevels,
    Workstations,
    SalesLocations,
    StockLocations,
    PhysInv,
    InvCats,
    InvUnits,
    TSlips,
    VOrders,
};

// The docked pages of the point of sale. HasPage says which pages this program has: a command whose page is
// missing stays disabled.
class TPosServices
{
public:
    static constexpr const char *ServiceName = "point of sale";
    virtual ~TPosServices() = default;

    virtual bool HasPage(TPosPage page) const = 0;
    // The page of that kind, created on the first call as a child of `parent` and the same page afterwards;
    // only a page that HasPage names.
    virtual QWidget *Page(TPosPage page, QWidget *parent) = 0;
    // The tables plan page in arranging mode (PlanMode 0), built again; only when HasPage names it.
    virtual void BuildTablesPlan() = 0;
};

// The choice of this workstation's current sales and stock locations until the next login.
class TCurrentLocations
{
public:
    static constexpr const char *ServiceName = "current locations";
    virtual ~TCurrentLocations() = default;

    virtual void ShowChooseCurrentLocations() = 0;
};

// The order dialogs that the shared order logic and the main window reach.
class TOrderDialogs
{
public:
    static constexpr const char *ServiceName = "order dialogs";
    virtual ~TOrderDialogs() = default;

    // The dialogs kept for the session (frmChooseMod, frmChooseWorker, frmChooseDiscount), after a login.
    virtual void CreateSharedDialogs() = 0;
    // The modal worker chooser as hostess chooser (mode 2) with WorkerId preselected: true and the chosen id
    // on OK.
    virtual bool ChooseHostess(int &WorkerId) = 0;
    // The modifier chooser on the current line of frmDM.qryOrder; returns when the user is done.
    virtual void ChooseModifiers() = 0;
};

// The purchasing pages' commands that the main window reaches.
class TPosDialogs
{
public:
    static constexpr const char *ServiceName = "point of sale dialogs";
    virtual ~TPosDialogs() = default;

    // Vendor documents of a kind (TVendorDocKind) under the given caption.
    virtual void SetVOrdersKind(int DocKind, const QString &Caption) = 0;
    // VendorId and VOrderId: 0 for none.
    virtual void ShowVendors(int VendorId, int VOrderId) = 0;
};

// The store synchronisation window and the theme editor.
class TStoreSyncDialog
{
public:
    static constexpr const char *ServiceName = "store synchronisation";
    virtual ~TStoreSyncDialog() = default;

    virtual void ShowStoreSync() = 0;
    virtual void ShowThemeEditor() = 0;
};

// The data import window.
class TDataImportDialog
{
public:
    static constexpr const char *ServiceName = "data import";
    virtual ~TDataImportDialog() = default;

    // Imports rows into a table; each of Columns is a caption, its descriptor "name[,type[,size]]" as the value
    // and whether it starts ticked. True when rows were imported.
    virtual bool ShowDataImport(const QString &TableName, const TCheckBoxListItems &Columns) = 0;
};
