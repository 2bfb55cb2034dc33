/*
 * Shows the list of orders and runs the commands on it: open, create, delete, refund, transfer and
 * change of date. Status flags, period, search text, grid sort and worker rights are gathered into
 * one filter; the query built from it reloads a dataset that the grid shares with frmDM. Showing
 * the page adjusts its commands, loads the list and returns to the order left last time; hiding it
 * remembers that order and closes the dataset. Handlers that change the filter alter the stored
 * state first and then refresh. An order id of 0 stands for no current order throughout.
 */
#include "pos/orders/Orders.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/DatasetModelAccess.h"
#include "data/LoginValues.h"
#include "data/Prefs.h"
#include "data/SecRights.h"
#include "data/SettingsFile.h"
#include "data/SettingsGlobals.h"
#include "data/controls/PageCommands.h"
#include "data/services/Prompt.h"
#include "data/services/Services.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroColors.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/controls/RVComboBox.h"
#include "foundation/controls/TouchPanel.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "foundation/text/Translator.h"
#include "logic/DeleteOrder.h"
#include "logic/FormHelpers.h"
#include "logic/MoneyText.h"
#include "logic/OrderList.h"
#include "pos/orders/ChooseWorker.h"
#include "pos/orders/DeleteOrders.h"
#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>
#include <tuple>

namespace {

// Holds both the status flags and the saved grid layout.
const QString OrdersSection = QStringLiteral("Orders");
// Matched by index with m_statuses and with the status items of the filter menu, so a change of
// order here needs the same change there. Index 1, for example, is ShowClosedOrders and the Closed
// Orders item.
const char *const OrderListStatusKeys[] = {"ShowOpenOrders", "ShowClosedOrders", "ShowZCounterOrders",
                                           "ShowZStoreOrders"};

// Open orders in the "open" colours and fonts of the settings, every other status in the "closed" ones; the
// selected row in the Sel variants.
class TOrderRowDelegate : public QStyledItemDelegate
{
public:
    TOrderRowDelegate(TKeltroDBGrid *Grid) : QStyledItemDelegate(Grid), m_grid(Grid) {}

protected:
    // The row's status is read from the dataset by the row number of the index, so grid rows and
    // dataset rows must run in the same order. Without settings or a dataset the default style
    // stands.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!Prefs || !m_grid->DataSet()) return;
        const bool open = m_grid->DataSet()->FieldValue(index.row(), QStringLiteral("status")).toInt() == 0;
        const bool selected = option->state & QStyle::State_Selected;
        const qint32 fill =
            open ? (selected ? Prefs->OrdersOpenSelFillColor : Prefs->OrdersOpenNormalFillColor)
                 : (selected ? Prefs->OrdersClosedSelFillColor : Prefs->OrdersClosedNormalFillColor);
        const TFont &font = open ? (selected ? Prefs->OrdersOpenSelFont : Prefs->OrdersOpenNormalFont)
                                 : (selected ? Prefs->OrdersClosedSelFont : Prefs->OrdersClosedNormalFont);
        const QColor colour = ColorFromValue(fill);
        // The fill is set twice because an unselected cell is painted with the background brush
        // and a selected one with the Highlight colour. The text colour below is doubled for the
        // same reason.
        option->backgroundBrush = colour;
        option->palette.setColor(QPalette::Highlight, colour);
        // A font missing from the settings leaves the row its default font and text colour, but
        // the fill set above still applies.
        if (!font) return;
        option->font = font->Font;
        const QColor text = ColorFromValue(font->Color);
        option->palette.setColor(QPalette::Text, text);
        option->palette.setColor(QPalette::HighlightedText, text);
    }

private:
    TKeltroDBGrid *m_grid;
};

QString orderListText(int No, const char *Text)
{
    return TranslateText(No, QString::fromUtf8(Text));
}

// Closing or reloading this dataset affects whatever else uses qryOrders, as the page holds no
// copy of its own.
Dataset &listRows()
{
    return *frmDM->qryOrders;
}

} // namespace

TfrmOrders::TfrmOrders(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmOrders"));
    setWindowTitle(QStringLiteral("Orders"));
    setProperty("Tag", 170);
    // Without a settings file, or for a key not yet written to it, the status counts as shown.
    for (size_t i = 0; i < m_statuses.size(); ++i)
        m_statuses[i] =
            !MemIni || MemIni->ReadBool(OrdersSection, QLatin1String(OrderListStatusKeys[i]), true);
    setupUi();
    setupCommands();
    LoadGridLayouts({grdOrders}, OrdersSection);
    // The default sort, highest order id first, has to follow the loading of the layout: set
    // earlier, it could not tell whether a saved sort exists.
    if (grdOrders->SortFieldName().isEmpty()) {
        grdOrders->SetSortFieldName(QStringLiteral("Order.orderid"));
        grdOrders->SetSortFieldOrder(sfoDesc);
    }
}

TfrmOrders::~TfrmOrders()
{
    if (MemIni)
        for (size_t i = 0; i < m_statuses.size(); ++i)
            MemIni->WriteBool(OrdersSection, QLatin1String(OrderListStatusKeys[i]), m_statuses[i]);
    SaveGridLayouts({grdOrders}, OrdersSection);
    // The grid is a child widget and is destroyed after this body has run, while its dataset is
    // reached through frmDM, so the link is cut here.
    grdOrders->SetDataSet(nullptr);
    // The slot is emptied just when it still points to this page, so another list registered in
    // the meantime keeps its place.
    if (Services::Slot<TOrderList>() == this) Services::Register<TOrderList>(nullptr);
}

void TfrmOrders::setupUi()
{
    auto *top = NewKeltroPanel(this, "pnlTop", "header");
    auto *topRow = new QHBoxLayout(top);
    topRow->addWidget(NewLabel(top, "lblView", QStringLiteral("View:")));
    lblFilter = NewLabel(top, "lblFilter", QStringLiteral("Filter"));
    topRow->addWidget(lblFilter);
    // The button stays right beside the label, whatever its text.
    btnFilter = NewKeltroButton(top, "btnFilter", QStringLiteral("..."));
    btnFilter->setFixedWidth(30);
    topRow->addWidget(btnFilter);
    topRow->addStretch();
    auto *search = new QWidget(top);
    NewSearchBar(search, cbxFindText, btnFindNow, btnClear);
    cbxFindText->setObjectName(QStringLiteral("cbxFindText"));
    btnFindNow->setText(QStringLiteral("Find Now"));
    btnClear->setText(QStringLiteral("Clear"));
    topRow->addWidget(search);
    // Mouse presses in an editable combo box go to its inner line edit, so the filter has to sit
    // there and not on the combo box.
    cbxFindText->lineEdit()->installEventFilter(this);

    // FormShow hides the chit and table columns by their positions, 1 and 2, so a column inserted
    // before them shifts what gets hidden.
    QList<std::pair<QString, QString>> columns = {
        {QStringLiteral("orderno"), QStringLiteral("Order Number")},
        {QStringLiteral("chit"), QStringLiteral("Chit Number")},
        {QStringLiteral("code"), QStringLiteral("Table Code")},
        {QStringLiteral("sdate"), QStringLiteral("Start Date")},
        {QStringLiteral("statusname"), QStringLiteral("Status")},
        {QStringLiteral("total"), QStringLiteral("Total")},
        {QStringLiteral("ClientFullName"), QStringLiteral("Client")},
        {QStringLiteral("WorkerFullName"), QStringLiteral("Server")},
        {QStringLiteral("CashierFullName"), QStringLiteral("Cashier")},
        {QStringLiteral("name"), QStringLiteral("Workstation")},
        {QStringLiteral("tagname"), QStringLiteral("Tag")},
        {QStringLiteral("pmntname"), QStringLiteral("Payment Method")}};
    grdOrders = NewDatasetGrid(this, "grdOrders", &listRows(), columns, m_access);
    MakeReadOnlyList(grdOrders);
    grdOrders->SetChangeColumnsVisibility(true);
    grdOrders->setItemDelegate(new TOrderRowDelegate(grdOrders));
    // The grid takes the largest point size among the four row fonts: sizes 10, 12 and 11 with one
    // font unset give 12. A font sized in pixels reports -1 and so never wins, and if no size is
    // found the grid keeps its own font.
    if (Prefs) {
        int size = 0;
        for (const TFont *font : {&Prefs->OrdersOpenNormalFont, &Prefs->OrdersOpenSelFont,
                                  &Prefs->OrdersClosedNormalFont, &Prefs->OrdersClosedSelFont})
            if (*font) size = std::max(size, (*font)->Font.pointSize());
        if (size > 0) {
            QFont font = grdOrders->font();
            font.setPointSize(size);
            grdOrders->setFont(font);
        }
    }

    auto *bar = NewButtonBar(this, "pnlButtons",
                             {&btnTransferToWorker, &btnRefundOrder, &btnDeleteOrders, &btnDeleteOrder,
                              &btnNewOrder, &btnShowOrder},
                             {{"btnTransferToWorker", "Transfer to Woker"},
                              {"btnRefundOrder", "Refund Order"},
                              {"btnDeleteOrders", "Delete Orders..."},
                              {"btnDeleteOrder", "Delete Order"},
                              {"btnNewOrder", "New Order"},
                              {"btnShowOrder", "Show Order"}});
    btnTransferToWorker->setToolTip(QStringLiteral("Transfer all open orders to another worker"));
    FitButtonsToCaptions(
        {btnTransferToWorker, btnRefundOrder, btnDeleteOrders, btnDeleteOrder, btnNewOrder, btnShowOrder});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(top);
    layout->addWidget(grdOrders, 1);
    layout->addWidget(bar);
}

void TfrmOrders::setupCommands()
{
    actShowOrder = AddPageCommand(this, "actShowOrder", btnShowOrder, [this] { ShowOrder(); });
    actNewOrder = AddPageCommand(this, "actNewOrder", btnNewOrder, [] { ShowNewOrder(1, 0); });
    actDeleteOrder = AddPageCommand(this, "actDeleteOrder", btnDeleteOrder, [this] { DeleteCurrentOrder(); });
    actDeleteOrders =
        AddPageCommand(this, "actDeleteOrders", btnDeleteOrders, [this] { ShowDeleteOrders(); });
    actRefundOrder = AddPageCommand(this, "actRefundOrder", btnRefundOrder, [this] { RefundOrder(); });
    actTransferToWorker =
        AddPageCommand(this, "actTransferToWorker", btnTransferToWorker, [this] { TransferToWorker(); });
    AddPageCommand(this, "actFindNow", btnFindNow, [this] { FindNow(); });
    AddPageCommand(this, "actClear", btnClear, [this] { ClearSearch(); });
    // Enter in the search box does the same as Find Now.
    connect(cbxFindText->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { RunPageCommand([this] { FindNow(); }); });
    // Sorting is part of the query, so a click on a column header needs a reload and not just a
    // repaint.
    connect(grdOrders, &TKeltroDBGrid::OnSortByColumn, this,
            [this] { RunPageCommand([this] { RefreshOrdersList(); }); });

    // Never offered in a menu: its key alone reaches it.
    actServiceChangeDate = new QAction(QStringLiteral("ServiceChangeDate"), this);
    actServiceChangeDate->setObjectName(QStringLiteral("actServiceChangeDate"));
    actServiceChangeDate->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_E));
    // The key works while the focus is on this page or one of its children, and adding the action
    // to the page below is what makes the shortcut active.
    actServiceChangeDate->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(actServiceChangeDate);
    connect(actServiceChangeDate, &QAction::triggered, this,
            [this] { RunPageCommand([this] { ServiceChangeDate(); }); });

    pmOrders = new QMenu(grdOrders);
    pmOrders->setObjectName(QStringLiteral("pmOrders"));
    pmOrders->addAction(actShowOrder);
    pmOrders->addAction(actNewOrder);
    pmOrders->setDefaultAction(actShowOrder);
    grdOrders->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area such as the grid, the requested position is relative to the viewport, so
    // it is mapped from there; mapping from the grid itself would be off by the header's size.
    connect(grdOrders, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { pmOrders->popup(grdOrders->viewport()->mapToGlobal(pos)); });
    connect(grdOrders, &QAbstractItemView::doubleClicked, this, [this] {
        if (m_openOnDoubleClick) actShowOrder->trigger();
    });

    pmFilter = new QMenu(this);
    pmFilter->setObjectName(QStringLiteral("pmFilter"));
    const char *const statusItems[][2] = {{"miOpenOrders", "Open Orders"},
                                          {"miClosedOrders", "Closed Orders"},
                                          {"miReconciledOrders", "Reconciled Orders"},
                                          {"miZClosedOrders", "Z-Closed Orders"}};
    for (size_t i = 0; i < miStatus.size(); ++i) {
        miStatus[i] = pmFilter->addAction(QLatin1String(statusItems[i][1]));
        miStatus[i]->setObjectName(QLatin1String(statusItems[i][0]));
        miStatus[i]->setCheckable(true);
        // The flag in m_statuses is the real state and the tick merely mirrors it, so the flag is
        // flipped directly and the refresh reads it from there.
        connect(miStatus[i], &QAction::triggered, this, [this, i] {
            m_statuses[i] = !m_statuses[i];
            RunPageCommand([this] { RefreshOrdersList(); });
        });
    }
    pmFilter->addSeparator()->setObjectName(QStringLiteral("N1"));
    const char *const periodItems[][2] = {
        {"miAllDates", "All Dates"},         {"miToday", "Today"},
        {"miLast2Days", "Last 2 Days"},      {"miCurrentWeek", "Current Week"},
        {"miCurrentMonth", "Current Month"}, {"miCurrentQuarter", "Current Quarter"},
        {"miCurrentYear", "Current Year"}};
    for (size_t i = 0; i < miPeriod.size(); ++i) {
        miPeriod[i] = pmFilter->addAction(QLatin1String(periodItems[i][1]));
        miPeriod[i]->setObjectName(QLatin1String(periodItems[i][0]));
        miPeriod[i]->setCheckable(true);
        // The index of the item is the period's value: All Dates gives 0, Today 1 and Current Year
        // 6. Reordering the items changes what a value selects.
        connect(miPeriod[i], &QAction::triggered, this, [this, i] {
            OrderFilterPeriod = int(i);
            RunPageCommand([this] { RefreshOrdersList(); });
        });
    }
    // Ticks are set anew at each opening, which also leaves a single period ticked although the
    // items form no exclusive group. setChecked does not emit triggered, so no refresh starts
    // here.
    connect(pmFilter, &QMenu::aboutToShow, this, [this] {
        for (size_t i = 0; i < miStatus.size(); ++i)
            miStatus[i]->setChecked(m_statuses[i]);
        for (size_t i = 0; i < miPeriod.size(); ++i)
            miPeriod[i]->setChecked(int(i) == OrderFilterPeriod);
    });
    connect(btnFilter, &QAbstractButton::clicked, this, [this] { PopupFilter(); });
    lblFilter->installEventFilter(this);
}

// Reads m_today as it stands, so the date has to be set before this is called.
TOrderListFilter TfrmOrders::Filter() const
{
    TOrderListFilter filter;
    filter.Statuses = m_statuses;
    // The right travels beside the status flags and does not overwrite them, so the worker's own
    // choice of statuses is what gets saved at the end.
    filter.OpenOnly = WorkerRights[srHideClosedOrders];
    filter.Period = OrderFilterPeriod;
    filter.Today = m_today;
    filter.Search = m_findText;
    filter.OwnWorkerId = OwnOrdersWorkerId();
    filter.SortField = grdOrders->SortFieldName();
    filter.SortDescending = grdOrders->SortFieldOrder() == sfoDesc;
    return filter;
}

// Reloads the list from the current filter state. The date is fetched before Filter() copies it,
// so a page left open past midnight moves on to the new day at its next refresh. The query and the
// label are made from the same filter and therefore agree.
void TfrmOrders::RefreshOrdersList()
{
    Dataset &list = listRows();
    list.Close();
    m_today = DatabaseToday(frmDM->co);
    const TOrderListFilter filter = Filter();
    const TOrderListQuery query = BuildOrderListQuery(filter);
    list.SetSQL(query.SQL);
    // Values are bound after the SQL is set, since the parameter names come with the query, and
    // before it is opened.
    for (const auto &[name, value] : query.Params)
        list.ParamByName(name).SetValue(value);
    list.Open();
    lblFilter->setText(OrderListLabel(filter));
}

// Hiding the page closes the dataset and showing it reloads, so a hidden page can skip the refresh
// without going stale.
void TfrmOrders::RefreshOrdersIfVisible()
{
    if (isVisible()) RefreshOrdersList();
}

void TfrmOrders::SetShowOrderEnabled(bool enabled)
{
    actShowOrder->setEnabled(enabled);
}

// Gives 0 when the list is closed or empty, which callers test before they act on an order.
int TfrmOrders::CurrentOrderId() const
{
    const Dataset &list = listRows();
    return list.Active() && !list.IsEmpty() ? listRows().FieldByName(QStringLiteral("orderid")).AsInteger()
                                            : 0;
}

void TfrmOrders::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    RunPageCommand([this] { FormShow(); });
}

void TfrmOrders::FormShow()
{
    // Visibility is set on the action and on its button separately, because the actions also serve
    // the context menu and shortcuts. Both delete commands follow the same flag.
    const TOrderListCommands commands = OrderListCommands();
    actNewOrder->setVisible(commands.NewOrder);
    btnNewOrder->setVisible(commands.NewOrder);
    for (auto [action, button, shown] :
         {std::tuple{actDeleteOrder, btnDeleteOrder, commands.DeleteOrder},
          std::tuple{actDeleteOrders, btnDeleteOrders, commands.DeleteOrder},
          std::tuple{actRefundOrder, btnRefundOrder, commands.RefundOrder},
          std::tuple{actTransferToWorker, btnTransferToWorker, commands.TransferToWorker}}) {
        action->setVisible(shown);
        button->setVisible(shown);
    }
    for (QAction *item : miStatus)
        item->setVisible(commands.StatusItems);
    // The separator was added right after the status items, so its index equals their number: with
    // items at 0 to 3 it is at 4. It goes away together with them.
    pmFilter->actions().at(int(miStatus.size()))->setVisible(commands.StatusItems);
    grdOrders->setColumnHidden(1, !Prefs->ShowChitNumber);
    grdOrders->setColumnHidden(2, !Prefs->UseTables);

    // Comes before the two steps below, which both rely on the m_today it sets.
    RefreshOrdersList();
    // The order current when the page was left, when the filter still lists it.
    if (m_rememberedOrder != 0) {
        // A separate dataset checks whether the remembered order still passes the filter, so the
        // visible list is not disturbed. Locate runs just when that check finds a row; otherwise
        // the list stays where the refresh left it.
        const TOrderListQuery query = BuildOrderListQuery(Filter(), m_rememberedOrder);
        Dataset listed(frmDM->co);
        listed.SetSQL(query.SQL);
        for (const auto &[name, value] : query.Params)
            listed.ParamByName(name).SetValue(value);
        listed.Open();
        if (!listed.IsEmpty()) listRows().Locate(QStringLiteral("orderid"), m_rememberedOrder);
    }
    if (Prefs->ShowDailyTotals) ShowDailyTotals();
}

void TfrmOrders::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // The id must be taken before the dataset is closed, because a closed list reports 0 and the
    // place would be lost.
    m_rememberedOrder = CurrentOrderId();
    listRows().Close();
    // Clears the totals that FormShow put in the status text, so they do not linger over another
    // page.
    if (Prefs && Prefs->ShowDailyTotals) SetStatusText(QString());
}

void TfrmOrders::ShowDailyTotals()
{
    // Uses the date of the last refresh, so the totals and the list refer to the same day.
    const TDayTotals totals = OrderDayTotals(frmDM->co, m_today);
    SetStatusText(QStringLiteral("Total open: ") + FormatMoney(totals.Open) + QStringLiteral(", closed: ") +
                  FormatMoney(totals.Closed));
}

// Watches two widgets: a press or double click in the search box brings up the touch panel, and a
// press on the filter label opens its menu. The events are passed on, so the search box still
// places its cursor.
bool TfrmOrders::eventFilter(QObject *watched, QEvent *event)
{
    const bool click =
        event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    if (click && watched == cbxFindText->lineEdit() && isVisible()) ShowTouchPanel(cbxFindText);
    if (event->type() == QEvent::MouseButtonPress && watched == lblFilter) PopupFilter();
    return QWidget::eventFilter(watched, event);
}

void TfrmOrders::PopupFilter()
{
    // Opens at the lower left corner of the label, also when the button beside it was clicked.
    pmFilter->popup(lblFilter->mapToGlobal(QPoint(0, lblFilter->height())));
}

void TfrmOrders::FindNow()
{
    // Text typed in the box has no effect on the list until it is copied here, so other refreshes
    // keep using the last search. An empty search is not added to the box's values but still
    // reloads, which shows the list without a search text.
    m_findText = cbxFindText->currentText().trimmed();
    if (!m_findText.isEmpty()) cbxFindText->AddValue(m_findText);
    RefreshOrdersList();
}

void TfrmOrders::ClearSearch()
{
    m_findText.clear();
    cbxFindText->setEditText(QString());
    RefreshOrdersList();
}

void TfrmOrders::ShowOrder()
{
    // The table id comes from the same current row as the order id, so both are read before
    // anything reloads the list.
    if (const int order = CurrentOrderId())
        OpenOrderInForm(order, 1, listRows().FieldByName(QStringLiteral("tableid")).AsInteger());
}

void TfrmOrders::DeleteCurrentOrder()
{
    const int order = CurrentOrderId();
    if (order == 0 || !AskYesNo(orderListText(79, "Are you sure you want to delete this order?"))) return;
    // The list is reloaded on failure too, so it shows the stored state of the order before the
    // error travels on to the caller.
    try {
        DeleteOrder(order, TOrderDeletion::NotReconciled);
    } catch (const AppError &) {
        RefreshOrdersList();
        throw;
    }
    RefreshOrdersList();
}

void TfrmOrders::ShowDeleteOrders()
{
    TfrmDeleteOrders dialog(this);
    dialog.exec();
}

void TfrmOrders::RefundOrder()
{
    const int order = CurrentOrderId();
    // Without a current order the status falls back to 0, the value for open orders, and the range
    // check below rejects it. Statuses 1 to 3 can be refunded.
    const int status = order ? listRows().FieldByName(QStringLiteral("status")).AsInteger() : 0;
    TOrderScreen *screen = Services::Slot<TOrderScreen>();
    if (status < 1 || status > 3 || !screen) return;
    // The copy is made first, so the order form is docked with the refund already in it.
    screen->CreateRefundCopy(order);
    DockOrderForm(1);
}

void TfrmOrders::TransferToWorker()
{
    int worker = 0;
    QString name;
    // Cancelling the choice, or picking the current worker, ends here: nothing is transferred and
    // no message appears.
    if (!ChooseWorker(cwmAll, worker, name) || worker == CurrentWorkerID) return;
    TransferOpenOrders(CurrentWorkerID, worker);
    RefreshOrdersList();
    ShowMessage(orderListText(472, "Done!"));
}

void TfrmOrders::ServiceChangeDate()
{
    const int order = CurrentOrderId();
    // The check for an administrator is made here because the shortcut stays active for other
    // workers as well.
    if (!IsAdmin || order == 0) return;
    bool ok = false;
    // The current date is offered as a pattern to edit, for example 2024-03-05 14:30. On OK the
    // text goes to ChangeOrderDate as typed, with no parsing here; on Cancel the order is left
    // alone.
    const QString text = QInputDialog::getText(
        this, QStringLiteral("Change order' date"),
        QStringLiteral("Please correct order's date using the format displaye below"), QLineEdit::Normal,
        listRows()
            .FieldByName(QStringLiteral("sdate"))
            .AsDateTime()
            .toString(QStringLiteral("yyyy-MM-dd hh:mm")),
        &ok);
    if (!ok) return;
    ChangeOrderDate(order, text);
    RefreshOrdersList();
}
