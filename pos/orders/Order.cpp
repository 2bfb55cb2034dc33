/*
 * Builds the order screen, fills it at each show and saves its layout when it goes. The
 * constructor creates the datasets, then the widgets with their connections, and then applies the
 * preferences and the stored sizes. A show leads through runCommand to FormShow, which refills the
 * lists, sets the panels by the preferences and ends in GetOrder. Commands of the buttons mostly
 * pass through runCommand too, where an AppError becomes a message. Two small caches,
 * TMeasuredCells and TMeasuredHeader, keep the order grid from measuring its texts again at each
 * layout.
 */
#include "pos/orders/Order.h"
#include "data/CodedColumns.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/FormPlacement.h"
#include "data/LoginValues.h"
#include "data/Prefs.h"
#include "data/SecRights.h"
#include "data/SettingsFile.h"
#include "data/SettingsGlobals.h"
#include "data/Transaction.h"
#include "data/services/DeviceServices.h"
#include "data/services/Prompt.h"
#include "data/services/Services.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/controls/TouchPanel.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "foundation/text/Translator.h"
#include "logic/FormHelpers.h"
#include "logic/OrderLines.h"
#include "logic/OrderNumbers.h"
#include "logic/OrderTotals.h"
#include "logic/PoleMessages.h"
#include "logic/WorkStation.h"
#include "logic/WorkerLog.h"
#include "pos/catalog/ChooseItem.h"
#include "pos/orders/OrderItemList.h"
#include "pos/orders/OrderMoreActions.h"
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QSqlQuery>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <vector>

namespace {

// The order grid, which scrolls to its newest line once it has laid its rows out again: scrollToBottom
// measures the grid's geometry a second time after that layout, which a tree view's layout has just done.
class TOrderGrid : public QTreeWidget
{
public:
    using QTreeWidget::QTreeWidget;

    // The view postpones its layout after a line is added. Running it here first makes the scroll
    // bar's maximum count the new row; read earlier, the maximum would be that of the old rows and
    // the newest line could stay out of sight.
    void ScrollToEnd()
    {
        executeDelayedItemsLayout();
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    }
};

// The order grid lays its rows out again whenever a line is added and measures its first row each time; the
// text of a cell is measured once for the look it is drawn in. The measures kept are few: a grid's texts.
class TMeasuredCells : public QStyledItemDelegate
{
public:
    explicit TMeasuredCells(QAbstractItemView *Grid) : QStyledItemDelegate(Grid)
    {
        // A row whose data changed or that went (its item's place may serve another) is measured anew.
        const QAbstractItemModel *m = Grid->model();
        // Only the item pointers are cleared. The sizes in m_sizes are found by the text and look
        // themselves, so they stay right when a cell's data changes. Inserted rows need no signal
        // here, since they leave the item remembered for a column as it was.
        const auto forget = [this] {
            for (Last &l : m_last)
                l.Item = nullptr;
        };
        connect(m, &QAbstractItemModel::dataChanged, this, forget);
        connect(m, &QAbstractItemModel::rowsRemoved, this, forget);
        // A row's cells share one item pointer and m_last is indexed by column, so after the
        // columns shift an entry would match the wrong cell of the same row.
        connect(m, &QAbstractItemModel::columnsInserted, this, forget);
        connect(m, &QAbstractItemModel::columnsRemoved, this, forget);
        connect(m, &QAbstractItemModel::columnsMoved, this, forget);
        connect(m, &QAbstractItemModel::modelReset, this, forget);
        connect(m, &QAbstractItemModel::layoutChanged, this, forget);
    }

    // Looks in two places before measuring: m_last, which needs nothing but the item pointer and
    // the option, then m_sizes, which needs the cell's text and icon fetched from the model. Only
    // a miss in both reaches the base class.
    QSize sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        // The first row is the same at each layout: a cell measured last, unchanged since and drawn alike, is
        // not looked at again.
        const Drawn drawn = Drawn::Of(Option);
        // Grows the vector to the column asked for: if column 3 comes first, four entries exist
        // and those of columns 0 to 2 hold a null Item, which the test below does not accept as a
        // match.
        if (Index.column() >= int(m_last.size())) m_last.resize(size_t(Index.column()) + 1);
        Last &last = m_last[size_t(Index.column())];
        if (last.Item && last.Item == Index.internalPointer() && last.As == drawn) return last.Size;
        QStyleOptionViewItem o = Option;
        // Puts the cell's own text, icon and font into the copy. The key for m_sizes is taken from
        // this copy, while m_last keeps the look of the untouched Option, because that is all the
        // next call has at hand before paying for this step.
        initStyleOption(&o, Index);
        const Look look{o.text, o.icon.cacheKey(), Drawn::Of(o)};
        auto it = m_sizes.constFind(look);
        if (it == m_sizes.constEnd()) {
            // Bounds the cache: when 4096 looks are kept and another is needed, all are dropped
            // and collecting starts again, at the cost of measuring them once more. The iterator
            // found before is replaced by the insert, so it is not used after the clear.
            if (m_sizes.size() >= 4096) m_sizes.clear();
            it = m_sizes.insert(look, QStyledItemDelegate::sizeHint(Option, Index));
        }
        last = {Index.internalPointer(), drawn, *it};
        return *it;
    }

private:
    // How the view asks for a cell's measure, besides the cell's own data.
    struct Drawn
    {
        QFont Font;
        QSize Decoration, Rect;
        int Features, Alignment, Position, Elide, Direction;
        const QStyle *Style;
        bool operator==(const Drawn &) const = default;
        static Drawn Of(const QStyleOptionViewItem &O)
        {
            // The rectangle counts by its size alone, so a cell that has only moved still matches.
            // The style is compared by its address; an option without a widget gives null.
            return {O.font,
                    O.decorationSize,
                    O.rect.size(),
                    int(O.features),
                    int(O.displayAlignment),
                    int(O.decorationPosition),
                    int(O.textElideMode),
                    int(O.direction),
                    O.widget ? O.widget->style() : nullptr};
        }
    };
    struct Look
    {
        QString Text;
        qint64 Icon;
        Drawn As;
        bool operator==(const Look &) const = default;
    };
    // The font is compared, not hashed: hashing it costs more than the rest of the look, and a grid draws in
    // few fonts.
    friend size_t qHash(const Look &L, size_t Seed = 0)
    {
        // Looks that are equal have equal text, icon and features, so the hash stays valid without
        // the other fields. Looks that differ only in those fields share a bucket and are told
        // apart by the comparison.
        return qHashMulti(Seed, L.Text, L.Icon, L.As.Features);
    }
    // Mutable because sizeHint is const: the cache changes how fast a size is found, not which
    // size is returned.
    mutable QHash<Look, QSize> m_sizes;
    // The cell measured last in each column, by its row's item.
    struct Last
    {
        // Compared as an address and not followed, so it may outlast its item. Null means that
        // nothing is remembered for the column.
        const void *Item = nullptr;
        Drawn As;
        QSize Size;
    };
    mutable std::vector<Last> m_last;
};

// The order grid's header, whose captions are measured once for the look they are drawn in: the grid asks its
// height at every layout, and its stretched first section has it measure them all again each time.
class TMeasuredHeader : public QHeaderView
{
public:
    // Takes the place of the grid's own header, as that one was set up.
    explicit TMeasuredHeader(QTreeView *Grid) : QHeaderView(Qt::Horizontal, Grid)
    {
        // The old header is read before setHeader, which deletes it; it must not be used after
        // that call. The resize modes of the sections are not copied, so they have to be set on
        // the new header afterwards.
        const QHeaderView *was = Grid->header();
        setSectionsMovable(was->sectionsMovable());
        setFirstSectionMovable(was->isFirstSectionMovable());
        setSectionsClickable(was->sectionsClickable());
        setHighlightSections(was->highlightSections());
        setStretchLastSection(was->stretchLastSection());
        setDefaultAlignment(was->defaultAlignment());
        Grid->setHeader(this);
        keepMinimumSectionSize();
    }

protected:
    // Qt works the narrowest section out from the font and the style each time the grid lays its rows out;
    // it is kept, and worked out again when the font or the style changes.
    void changeEvent(QEvent *Event) override
    {
        QHeaderView::changeEvent(Event);
        if (Event->type() == QEvent::FontChange || Event->type() == QEvent::StyleChange)
            keepMinimumSectionSize();
    }

    // Returns the kept size of a caption with the same text, font, style and sort indicator. The
    // indicator belongs to the key because its arrow can take up room. A changed caption or font
    // simply makes a new key, so nothing has to be forgotten when the model changes.
    QSize sectionSizeFromContents(int Section) const override
    {
        const QAbstractItemModel *m = model();
        // A font the model gives for this section goes before the header's own font, so the key
        // holds the font that the caption is drawn in.
        const QVariant font = m ? m->headerData(Section, orientation(), Qt::FontRole) : QVariant();
        const Caption caption{m ? m->headerData(Section, orientation()).toString() : QString(),
                              font.isValid() ? qvariant_cast<QFont>(font) : this->font(), style(),
                              isSortIndicatorShown()};
        if (const auto it = m_sizes.constFind(caption); it != m_sizes.constEnd()) return *it;
        if (m_sizes.size() >= 256) m_sizes.clear();
        const QSize size = QHeaderView::sectionSizeFromContents(Section);
        m_sizes.insert(caption, size);
        return size;
    }

private:
    void keepMinimumSectionSize()
    {
        // Setting -1 drops the kept number, so the getter works out the value for the present font
        // and style; writing that result back fixes it as a plain number for later layouts.
        // Without the reset the getter would return the old number again after a font change.
        setMinimumSectionSize(-1);
        setMinimumSectionSize(minimumSectionSize());
    }

    struct Caption
    {
        QString Text;
        QFont Font;
        const QStyle *Style;
        bool SortIndicator;
        bool operator==(const Caption &) const = default;
    };
    friend size_t qHash(const Caption &C, size_t Seed = 0) { return qHashMulti(Seed, C.Text, C.Font); }
    mutable QHash<Caption, QSize> m_sizes;
};

QLabel *label(QWidget *parent, const char *name, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

// The object name is more than a label: setupUi and arrange look buttons up again with findChild,
// so a changed name has to be changed there too.
QPushButton *button(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// The section and key under which the destructor writes the layout and loadLayout reads it.
// Another spelling would lose the layouts already stored.
const QString Section = QStringLiteral("Order");
const QString ItemCatsHeight = QStringLiteral("ItemCats_Height");
constexpr int ItemCatsDesignHeight = 200;

} // namespace

TfrmOrder::TfrmOrder(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmOrder"));
    setWindowTitle(QStringLiteral("Order"));
    setProperty("Tag", 64);
    m_qryCurrOrders = std::make_unique<Dataset>(frmDM->co);
    m_qryClient = std::make_unique<Dataset>(frmDM->co);
    m_qryClient->SetSQL(QStringLiteral("select * from Client where clientid = :clientid"));
    m_qryTables = std::make_unique<Dataset>(frmDM->co);
    m_qryTables->SetSQL(QStringLiteral("select tableid, code from RTable order by code"));
    // The widgets have to exist before arrange places them and loadLayout sets their columns. The
    // height of the category list is only remembered here; showEvent applies it, once there is a
    // real height to divide.
    setupUi();
    arrange();
    loadLayout();
    m_orderStartTime = QDateTime::currentDateTime();
}

// The order matters: the signals of the children are cut first, then the column widths are read
// while the grids still exist, and last the scanner and the service slot let go of their pointers
// to this screen.
TfrmOrder::~TfrmOrder()
{
    // The screen's boxes outlive this part of it: the focus leaving the table box as they are destroyed
    // (log off, exit, a lost connection) would choose its typed table on a screen already gone.
    for (QObject *child : findChildren<QObject *>())
        disconnect(child, nullptr, this, nullptr);
    // Without a settings store nothing is saved, just as loadLayout then reads nothing.
    if (MemIni) {
        SaveListViewColumns(*grdOrder, *MemIni, Section);
        for (TOrderItemList *list : {grdItemCats, grdItems})
            SaveColumnWidths(*list->Header(), list->objectName(), *MemIni, Section);
        MemIni->WriteInteger(Section, ItemCatsHeight, m_itemCatsHeight);
    }
    // The scanner's handler captures this screen and would be called on a destroyed object if it
    // stayed. The flag is set where FormShow installs the handler, so a screen that did not
    // install one leaves the scanner alone.
    if (m_scannerHandler && Services::IsRegistered<TScanDeviceServices>())
        Services::Get<TScanDeviceServices>().BarcodeScanner().SetDataHandler(nullptr);
    // Only the screen's own registration is withdrawn; if another screen has taken the slot
    // meanwhile, that one stays registered.
    if (Services::Slot<TOrderScreen>() == this) Services::Register<TOrderScreen>(nullptr);
}

// Closing an order needs both payment services registered, which is asked anew at each call.
// Splitting, choosing a table and transferring are offered in any case, and every other command
// gives false.
bool TfrmOrder::HasCommand(TOrderCommand Command) const
{
    if (Command == TOrderCommand::CloseOrder)
        return Services::IsRegistered<TTakePaymentService>() && Services::IsRegistered<TPaymentServices>();
    return Command == TOrderCommand::SplitOrder || Command == TOrderCommand::ChooseTable ||
           Command == TOrderCommand::TransferOrder;
}

void TfrmOrder::setupUi()
{
    auto *root = new QVBoxLayout(this);
    splitter = new QSplitter(Qt::Horizontal, this);
    root->addWidget(splitter, 1);

    pnlOrderList = new QWidget(splitter);
    pnlOrderList->setObjectName(QStringLiteral("pnlOrderList"));
    auto *orderRow = new QHBoxLayout(pnlOrderList);
    orderRow->setContentsMargins(0, 0, 0, 0);
    pnlItemTools = new QWidget(pnlOrderList);
    pnlItemTools->setObjectName(QStringLiteral("pnlItemTools"));
    auto *tools = new QVBoxLayout(pnlItemTools);
    m_actAddToOrder = new QAction(QStringLiteral("Add to Order"), this);
    m_actAddToOrder->setObjectName(QStringLiteral("actAddToOrder"));
    connect(m_actAddToOrder, &QAction::triggered, this, [this] {
        // A visible list is not enough: with no current row there is nothing to add, and the
        // picker opens as if the lists were hidden. A cancelled picker adds nothing.
        if (pnlItemsChoice->isVisible() && grdItems->CurrentRow() >= 0) {
            AddSelectedItem(std::nullopt);
            return;
        }
        // Without the item lists the picker chooses.
        int item = 0;
        if (ShowChooseItem(QString(), item, cimSaleItems)) AddItem(item, std::nullopt);
    });
    m_actRemoveItem = new QAction(QStringLiteral("Remove Item"), this);
    m_actRemoveItem->setObjectName(QStringLiteral("actRemoveItem"));
    connect(m_actRemoveItem, &QAction::triggered, this, [this] { runCommand([this] { RemoveItem(); }); });
    // The loop below takes up actions that already exist under their object names and makes a
    // disabled one for a name it does not find. Line commands must therefore exist before it, or
    // their buttons would be tied to the disabled action.
    setupLineCommands();
    struct Tool
    {
        const char *Button, *Action, *Caption;
    };
    for (const Tool &t : {Tool{"btnAddToOrder", "actAddToOrder", "Add to Order"},
                          Tool{"btnChangePrice", "actChangePrice", "Change Price"},
                          Tool{"btnChangeQty", "actChangeQty", "Change Qty"},
                          Tool{"btnRefundItem", "actRefundItem", "Refund Item"},
                          Tool{"btnRemoveItem", "actRemoveItem", "Remove Item"},
                          Tool{"btnRemoveModifier", "actRemoveModifier", "Remove Modifier"},
                          Tool{"btnNoteItem", "actNoteItem", "Note"},
                          Tool{"KeltroButton1", "actChooseCommission", "Choose Commission"}}) {
        QAction *a = findChild<QAction *>(QLatin1String(t.Action));
        if (!a) {
            // The line dialogs are later windows: their commands stay disabled.
            a = new QAction(QLatin1String(t.Caption), this);
            a->setObjectName(QLatin1String(t.Action));
            a->setEnabled(false);
        }
        QPushButton *b = button(pnlItemTools, t.Button, QLatin1String(t.Caption));
        connect(b, &QPushButton::clicked, a, &QAction::trigger);
        // A QPushButton does not follow a QAction by itself, so each change of the action is
        // copied to it. The enabled state is copied once more below, because no change signal has
        // come for the state the action starts with.
        connect(a, &QAction::changed, b, [a, b] {
            b->setVisible(a->isVisible());
            b->setEnabled(a->isEnabled());
        });
        b->setEnabled(a->isEnabled());
        tools->addWidget(b);
    }
    tools->addStretch();

    ctlOrder = new QTabWidget(pnlOrderList);
    ctlOrder->setObjectName(QStringLiteral("ctlOrder"));
    // Leaving the Details sheet saves its address and tag.
    connect(ctlOrder, &QTabWidget::currentChanged, this, [this](int Index) {
        // The signal names only the new sheet, so m_detailsShown remembers the old one. Going from
        // Order to Details finds false and saves nothing; going back finds true and saves,
        // provided an order is loaded and it has not been closed meanwhile.
        const bool left = m_detailsShown;
        m_detailsShown = ctlOrder->widget(Index) == shtDetails;
        if (left && !m_detailsShown)
            runCommand([this] {
                if (m_currentOrderId != 0 && !OrderNoLongerOpen()) UpdateAll();
            });
    });
    orderRow->addWidget(ctlOrder, 1);
    orderRow->addWidget(pnlItemTools);

    shtOrder = new QWidget;
    shtOrder->setObjectName(QStringLiteral("shtOrder"));
    ctlOrder->addTab(shtOrder, QStringLiteral("Order"));
    auto *sheet = new QVBoxLayout(shtOrder);
    auto *head = new QHBoxLayout;
    head->addWidget(label(shtOrder, "lblOrderLabel", QStringLiteral("Order:")));
    lblOrder = label(shtOrder, "lblOrder", QString());
    QFont bold = lblOrder->font();
    bold.setBold(true);
    lblOrder->setFont(bold);
    head->addWidget(lblOrder);
    lblShortNo = label(shtOrder, "lblShortNo", QString());
    head->addWidget(lblShortNo);
    head->addStretch();
    head->addWidget(label(shtOrder, "lblStartTimeCaption", QStringLiteral("Start time")));
    lblStartTime = label(shtOrder, "lblStartTime", QString());
    head->addWidget(lblStartTime);
    head->addWidget(label(shtOrder, "lblServTimeCaption", QStringLiteral("Serv Time")));
    lblServTime = label(shtOrder, "lblServTime", QString());
    head->addWidget(lblServTime);
    sheet->addLayout(head);

    auto *boxes = new QHBoxLayout;
    lblItemCode = label(shtOrder, "lblItemCode", QStringLiteral("Item code:"));
    boxes->addWidget(lblItemCode);
    edtItemCode = new QLineEdit(shtOrder);
    edtItemCode->setObjectName(QStringLiteral("edtItemCode"));
    edtItemCode->setToolTip(QStringLiteral("Enter item code or count*item code"));
    edtItemCode->setEnabled(false);
    boxes->addWidget(edtItemCode);
    // The persons box belongs to the restaurant variant: hidden, its enabled state tells whether the order
    // on the screen is open.
    auto *lblPersons = label(shtOrder, "lblPersons", QStringLiteral("Persons:"));
    lblPersons->hide();
    edtPersons = new QLineEdit(QStringLiteral("1"), shtOrder);
    edtPersons->setObjectName(QStringLiteral("edtPersons"));
    edtPersons->hide();
    auto *btnChooseWaitress = button(shtOrder, "btnChooseWaitress", QStringLiteral("Waitress..."));
    btnChooseWaitress->hide();
    lblWaitress = label(shtOrder, "lblWaitress", QStringLiteral("---"));
    lblWaitress->hide();
    pnlDiscount = new QWidget(shtOrder);
    pnlDiscount->setObjectName(QStringLiteral("pnlDiscount"));
    auto *disc = new QHBoxLayout(pnlDiscount);
    disc->setContentsMargins(0, 0, 0, 0);
    disc->addWidget(label(pnlDiscount, "lblDiscount", QStringLiteral("Discount:")));
    edtDiscount = new QLineEdit(QStringLiteral("0"), pnlDiscount);
    edtDiscount->setObjectName(QStringLiteral("edtDiscount"));
    edtDiscount->setReadOnly(true);
    // Wide enough for a rate with its sign ("10 %", "100 %").
    edtDiscount->setMinimumWidth(edtDiscount->fontMetrics().horizontalAdvance(QStringLiteral("100 %")) + 12);
    disc->addWidget(edtDiscount);
    auto *btnChooseDiscount = button(pnlDiscount, "btnChooseDiscount", QStringLiteral("..."));
    btnChooseDiscount->setToolTip(QStringLiteral("Choose discount"));
    connect(btnChooseDiscount, &QPushButton::clicked, this,
            [this] { runCommand([this] { btnChooseDiscountClick(); }); });
    disc->addWidget(btnChooseDiscount);
    boxes->addWidget(pnlDiscount);
    pnlChit = new QWidget(shtOrder);
    pnlChit->setObjectName(QStringLiteral("pnlChit"));
    auto *chit = new QHBoxLayout(pnlChit);
    chit->setContentsMargins(0, 0, 0, 0);
    chit->addWidget(label(pnlChit, "lblChit", QStringLiteral("Chit Number")));
    edtChitNumber = new QLineEdit(pnlChit);
    edtChitNumber->setObjectName(QStringLiteral("edtChitNumber"));
    chit->addWidget(edtChitNumber);
    boxes->addWidget(pnlChit);
    pnlTable = new QWidget(shtOrder);
    pnlTable->setObjectName(QStringLiteral("pnlTable"));
    auto *table = new QHBoxLayout(pnlTable);
    table->setContentsMargins(0, 0, 0, 0);
    lblTable = label(pnlTable, "lblTable", QStringLiteral("Table:"));
    table->addWidget(lblTable);
    m_cbxTables = new QComboBox(pnlTable);
    m_cbxTables->setObjectName(QStringLiteral("cbxTables"));
    m_cbxTables->setEditable(true);
    // Enter in an editable combo box would otherwise add the typed text to the list as if it were
    // a table.
    m_cbxTables->setInsertPolicy(QComboBox::NoInsert);
    // The signal activated comes from the user's choice and not from setCurrentIndex, so the
    // filling and preselecting in FormShow do not run a table change.
    connect(m_cbxTables, &QComboBox::activated, this, [this] { runCommand([this] { changeTable(true); }); });
    connect(m_cbxTables->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { runCommand([this] { changeTable(true); }); });
    table->addWidget(m_cbxTables);
    auto *btnChooseTable = button(pnlTable, "btnChooseTable", QStringLiteral("..."));
    btnChooseTable->setToolTip(QStringLiteral("Choose a table"));
    connect(btnChooseTable, &QPushButton::clicked, this,
            [this] { runCommand([this] { btnChooseTableClick(); }); });
    table->addWidget(btnChooseTable);
    boxes->addWidget(pnlTable);
    pnlDueDate = new QWidget(shtOrder);
    pnlDueDate->setObjectName(QStringLiteral("pnlDueDate"));
    auto *due = new QHBoxLayout(pnlDueDate);
    due->setContentsMargins(0, 0, 0, 0);
    due->addWidget(label(pnlDueDate, "lblDueDate", QStringLiteral("Due Date")));
    dtDueDate = new QDateEdit(pnlDueDate);
    dtDueDate->setObjectName(QStringLiteral("dtDueDate"));
    dtDueDate->setCalendarPopup(true);
    due->addWidget(dtDueDate);
    boxes->addWidget(pnlDueDate);
    pnlPriceLevel = new QWidget(shtOrder);
    pnlPriceLevel->setObjectName(QStringLiteral("pnlPriceLevel"));
    auto *level = new QHBoxLayout(pnlPriceLevel);
    level->setContentsMargins(0, 0, 0, 0);
    level->addWidget(label(pnlPriceLevel, "lblPriceLevel", QStringLiteral("Price Level")));
    cbxPriceLevel = new QComboBox(pnlPriceLevel);
    cbxPriceLevel->setObjectName(QStringLiteral("cbxPriceLevel"));
    cbxPriceLevel->addItem(QStringLiteral("Regular Price"), 0);
    connect(cbxPriceLevel, &QComboBox::activated, this,
            [this] { runCommand([this] { cbxPriceLevelChange(); }); });
    level->addWidget(cbxPriceLevel);
    boxes->addWidget(pnlPriceLevel);
    sheet->addLayout(boxes);

    grdOrder = new TOrderGrid(shtOrder);
    grdOrder->setObjectName(QStringLiteral("grdOrder"));
    grdOrder->setHeaderLabels(
        {QStringLiteral("Name"), QStringLiteral("Price"), QStringLiteral("Qty"), QStringLiteral("Total")});
    grdOrder->setRootIsDecorated(false);
    // Every row is one line of text: the view need not measure each row again whenever it scrolls to the
    // newest line.
    grdOrder->setUniformRowHeights(true);
    // The grid is given as the parent because setItemDelegate does not take ownership; this way
    // the delegate goes with the grid.
    grdOrder->setItemDelegate(new TMeasuredCells(grdOrder));
    // The pointer is not kept, since the constructor installs the header in the grid, which then
    // owns it. This has to come before the resize modes below: set earlier, they would be lost
    // with the old header.
    new TMeasuredHeader(grdOrder);
    grdOrder->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    grdOrder->header()->setStretchLastSection(false);
    grdOrder->setAcceptDrops(true);
    grdOrder->viewport()->setAcceptDrops(true);
    // Drag and mouse events of an item view arrive at its viewport. Key presses go to the grid
    // itself, which gets its own filter further down.
    grdOrder->viewport()->installEventFilter(this);
    sheet->addWidget(grdOrder, 1);

    QFont fixed(QStringLiteral("Monospace"));
    fixed.setStyleHint(QFont::TypeWriter);
    lblTotalInfo = label(shtOrder, "lblTotalInfo", QString());
    lblTotalInfo->setFont(fixed);
    lblTotalInfo->setFrameShape(QFrame::Box);
    lblTotalInfo->setMargin(3);
    sheet->addWidget(lblTotalInfo);
    auto *total = new QHBoxLayout;
    auto *lblTotalName = label(shtOrder, "lblTotalName", QStringLiteral("Total"));
    QFont big = fixed;
    big.setBold(true);
    big.setPointSize(big.pointSize() + 4);
    lblTotalName->setFont(big);
    lblTotal = label(shtOrder, "lblTotal", QString());
    lblTotal->setFont(big);
    lblTotal->setAlignment(Qt::AlignRight);
    total->addWidget(lblTotalName);
    total->addWidget(lblTotal, 1);
    sheet->addLayout(total);

    shtDetails = new QWidget;
    shtDetails->setObjectName(QStringLiteral("shtDetails"));
    ctlOrder->addTab(shtDetails, QStringLiteral("Details"));
    auto *details = new QVBoxLayout(shtDetails);
    details->addWidget(label(shtDetails, "lblAddress", QStringLiteral("Delivery Address")));
    mmoAddress = new QPlainTextEdit(shtDetails);
    mmoAddress->setObjectName(QStringLiteral("mmoAddress"));
    mmoAddress->setMaximumHeight(80);
    details->addWidget(mmoAddress);
    details->addWidget(label(shtDetails, "lblTag", QStringLiteral("Tag")));
    cbxOrderTag = new QComboBox(shtDetails);
    cbxOrderTag->setObjectName(QStringLiteral("cbxOrderTag"));
    details->addWidget(cbxOrderTag);
    details->addWidget(label(shtDetails, "grpClient", QStringLiteral("Client")));
    // The client's name, phones and street lines.
    lblClient = label(shtDetails, "lblClient", QString());
    lblClient->setFrameShape(QFrame::StyledPanel);
    lblClient->setMinimumHeight(60);
    lblClient->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    details->addWidget(lblClient);
    auto *btnChooseClient = button(shtDetails, "btnChooseClient", QStringLiteral("Choose Client"));
    connect(btnChooseClient, &QPushButton::clicked, this,
            [this] { runCommand([this] { btnChooseClientClick(); }); });
    details->addWidget(btnChooseClient);
    details->addStretch();

    pnlItemsChoice = new QWidget(splitter);
    pnlItemsChoice->setObjectName(QStringLiteral("pnlItemsChoice"));
    auto *choice = new QVBoxLayout(pnlItemsChoice);
    choice->setContentsMargins(0, 0, 0, 0);
    splItems = new QSplitter(Qt::Vertical, pnlItemsChoice);
    // The height is recorded when the user drags the handle, not when the window is resized, so
    // the destructor stores the height that was chosen and not one squeezed by a small window.
    connect(splItems, &QSplitter::splitterMoved, this, [this] { m_itemCatsHeight = pnlItemCats->height(); });
    choice->addWidget(splItems);
    pnlItemCats = new QWidget(splItems);
    pnlItemCats->setObjectName(QStringLiteral("pnlItemCats"));
    auto *cats = new QVBoxLayout(pnlItemCats);
    cats->setContentsMargins(0, 0, 0, 0);
    auto *catsHead = new QHBoxLayout;
    catsHead->addWidget(label(pnlItemCats, "lblItemCats", QStringLiteral("Categories")), 1);
    btnGoToTopCats = button(pnlItemCats, "btnGoToTopCats", QStringLiteral("Back to Top"));
    connect(btnGoToTopCats, &QPushButton::clicked, this,
            [this] { runCommand([this] { BuildCategoryList(0); }); });
    catsHead->addWidget(btnGoToTopCats);
    btnItemCatsViews = button(pnlItemCats, "btnItemCatsViews", QStringLiteral("..."));
    btnItemCatsViews->setToolTip(QStringLiteral("Views"));
    connect(btnItemCatsViews, &QPushButton::clicked, this, [this] { popViews(false); });
    catsHead->addWidget(btnItemCatsViews);
    cats->addLayout(catsHead);
    grdItemCats = new TOrderItemList({QStringLiteral("Name")}, pnlItemCats);
    grdItemCats->setObjectName(QStringLiteral("grdItemCats"));
    grdItemCats->OnClick = [this] { runCommand([this] { itemCatClicked(); }); };
    cats->addWidget(grdItemCats);

    auto *pnlItemList = new QWidget(splItems);
    pnlItemList->setObjectName(QStringLiteral("pnlItemList"));
    auto *items = new QVBoxLayout(pnlItemList);
    items->setContentsMargins(0, 0, 0, 0);
    auto *itemsHead = new QHBoxLayout;
    itemsHead->addWidget(label(pnlItemList, "lblItems", QStringLiteral("Items")), 1);
    btnItemsViews = button(pnlItemList, "btnItemsViews", QStringLiteral("..."));
    btnItemsViews->setToolTip(QStringLiteral("Views"));
    connect(btnItemsViews, &QPushButton::clicked, this, [this] { popViews(true); });
    itemsHead->addWidget(btnItemsViews);
    items->addLayout(itemsHead);
    grdItems = new TOrderItemList(
        {QStringLiteral("Code"), QStringLiteral("Item"), QStringLiteral("Price"), QStringLiteral("Note")},
        pnlItemList);
    grdItems->setObjectName(QStringLiteral("grdItems"));
    // Exactly one of the two handlers acts: a double click adds the item with a mouse, a single
    // tap with a touch screen. UseTouchScreen is read at the click, so a changed setting works
    // without building the lists again.
    grdItems->OnDoubleClick = [this] {
        if (!UseTouchScreen) AddSelectedItem(std::nullopt);
    };
    grdItems->OnClick = [this] {
        if (UseTouchScreen) AddSelectedItem(std::nullopt);
    };
    // The list consists of several widgets, and the filter has to be on each of them to work in
    // whichever one is used.
    for (int i = 0; i < grdItems->count(); ++i)
        grdItems->widget(i)->installEventFilter(this);
    auto *popItems = new QMenu(grdItems);
    popItems->setObjectName(QStringLiteral("popItems"));
    QAction *add = popItems->addAction(QStringLiteral("&Add to Order") + QStringLiteral("   Enter"));
    add->setToolTip(QStringLiteral("Add new menu item"));
    // The menu entry runs the shared action, so it does nothing while that action is disabled and
    // makes the same choice between list and picker as the button.
    connect(add, &QAction::triggered, m_actAddToOrder, &QAction::trigger);
    for (int i = 0; i < grdItems->count(); ++i) {
        grdItems->widget(i)->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(
            grdItems->widget(i), &QWidget::customContextMenuRequested, popItems,
            [popItems, w = grdItems->widget(i)](const QPoint &at) { popItems->popup(w->mapToGlobal(at)); });
    }
    items->addWidget(grdItems);

    pnlFlagged = label(this, "pnlFlagged", QString());
    pnlFlagged->hide();
    root->addWidget(pnlFlagged);
    pnlItemButtons = new QWidget(this);
    pnlItemButtons->setObjectName(QStringLiteral("pnlItemButtons"));
    auto *bottom = new QHBoxLayout(pnlItemButtons);
    bottom->setContentsMargins(0, 0, 0, 0);
    // The order of the names is the order of the buttons from left to right. They all start
    // disabled, and the blocks below enable those they connect, so a button added here without a
    // command stays disabled.
    for (const auto &[name, caption] : std::initializer_list<std::pair<const char *, const char *>>{
             {"btnNewOrder", "New Order"},
             {"btnPrintNotifications", "Print Notifications"},
             {"btnPrintBill", "Print Bill"},
             {"btnPrintCopy", "Print Copy"},
             {"btnOpenOrder", "Open Order"},
             {"btnCloseOrder", "Close Order"},
             {"btnOrderType", "Order Type"},
             {"btnClientType", "Client Type"},
             {"btnPrintInvoice", "Print Invoice"},
             {"btnTaxFree", "Tax Free"},
             {"btnDeleteOrder", "Delete Order"},
             {"btnMoreActions", "More Actions ..."},
             {"btnHelp", "Help"}}) {
        QPushButton *b = button(pnlItemButtons, name, QLatin1String(caption));
        // The buttons of closing, printing and the order dialogs belong to later windows.
        b->setEnabled(false);
        bottom->addWidget(b);
    }
    bottom->addStretch();
    auto *btnNewOrder = pnlItemButtons->findChild<QPushButton *>(QStringLiteral("btnNewOrder"));
    btnNewOrder->setEnabled(true);
    connect(btnNewOrder, &QPushButton::clicked, this, [this] {
        runCommand([this] {
            NewOrder(0);
            GetOrder();
        });
    });
    for (const auto &[name, command] : std::initializer_list<std::pair<const char *, void (TfrmOrder::*)()>>{
             {"btnOrderType", &TfrmOrder::btnOrderTypeClick},
             {"btnClientType", &TfrmOrder::btnClientTypeClick},
             {"btnTaxFree", &TfrmOrder::btnTaxFreeClick},
             {"btnOpenOrder", &TfrmOrder::btnOpenOrderClick},
             {"btnDeleteOrder", &TfrmOrder::btnDeleteOrderClick},
             {"btnPrintCopy", &TfrmOrder::btnPrintCopyClick},
             {"btnPrintInvoice", &TfrmOrder::btnPrintInvoiceClick}}) {
        // The names must match those of the list above, because findChild gives null for a name
        // that no button has.
        auto *b = pnlItemButtons->findChild<QPushButton *>(QLatin1String(name));
        b->setEnabled(true);
        // The member pointer is captured by value: the list it comes from is a temporary that is
        // gone long before the first click.
        connect(b, &QPushButton::clicked, this,
                [this, command] { runCommand([this, command] { (this->*command)(); }); });
    }
    // These buttons run the main window's commands of the same names, enabled as those are.
    for (const auto &[name, command] : std::initializer_list<std::pair<const char *, const char *>>{
             {"btnCloseOrder", "actCloseOrder"},
             {"btnPrintBill", "actPrintBill"},
             {"btnPrintNotifications", "actPrintNotifications"}}) {
        auto *b = pnlItemButtons->findChild<QPushButton *>(QLatin1String(name));
        b->setEnabled(true);
        connect(b, &QPushButton::clicked, this, [command] {
            // The action is looked up and tested at the moment of the click; if there is none, or
            // it is disabled, the click does nothing.
            if (QAction *a = MainWindowAction(command); a && a->isEnabled()) a->trigger();
        });
    }
    auto *btnMoreActions = pnlItemButtons->findChild<QPushButton *>(QStringLiteral("btnMoreActions"));
    btnMoreActions->setEnabled(true);
    connect(btnMoreActions, &QPushButton::clicked, this, [] { ShowOrderMoreActions(); });
    auto *btnHelp = pnlItemButtons->findChild<QPushButton *>(QStringLiteral("btnHelp"));
    btnHelp->setEnabled(true);
    connect(btnHelp, &QPushButton::clicked, this,
            [this] { runCommand([] { OpenHelpPage(QStringLiteral("order")); }); });
    root->addWidget(pnlItemButtons);

    tmrServTime = new QTimer(this);
    tmrServTime->setInterval(1000);
    connect(tmrServTime, &QTimer::timeout, this, [this] { tmrServTimeTimer(); });
    edtItemCode->installEventFilter(this);
    connect(edtItemCode, &QLineEdit::textChanged, this,
            [this] { runCommand([this] { edtItemCodeChange(); }); });
    grdOrder->installEventFilter(this);
    // A code not found shows for a while; the screen stays usable meanwhile.
    tmrScanFlash = new QTimer(this);
    tmrScanFlash->setObjectName(QStringLiteral("tmrScanFlash"));
    tmrScanFlash->setSingleShot(true);
    tmrScanFlash->setInterval(2000);
    connect(tmrScanFlash, &QTimer::timeout, this, [this] {
        m_scanFlash = false;
        styleItemCode();
    });
}

void TfrmOrder::loadLayout()
{
    // Set before the check, so the design height also holds when there is no settings store.
    m_itemCatsHeight = ItemCatsDesignHeight;
    if (!MemIni) return;
    LoadListViewColumns(*grdOrder, *MemIni, Section);
    for (TOrderItemList *list : {grdItemCats, grdItems})
        LoadColumnWidths(*list->Header(), list->objectName(), *MemIni, Section);
    // A stored height below 100 is raised to it, so the categories cannot come back too low to
    // use: 40 becomes 100, 350 stays 350, and without a stored value the result is 200.
    m_itemCatsHeight = qMax(100, MemIni->ReadInteger(Section, ItemCatsHeight, ItemCatsDesignHeight));
}

void TfrmOrder::applyItemCatsHeight()
{
    // The splitter gets its height first, so that the stored height is taken as it stands.
    layout()->activate();
    // The item list gets what the categories and the handle leave over: of 600 with a handle of 5
    // and a stored height of 200 that is 395. If the stored height exceeds the splitter, the
    // remainder would be negative, so it is held at 1; a size of 0 would collapse the item list.
    splItems->setSizes(
        {m_itemCatsHeight, qMax(1, splItems->height() - m_itemCatsHeight - splItems->handleWidth())});
}

void TfrmOrder::arrange()
{
    m_orderKind = 1;
    // The tool panel on the left of the page control, or on its right.
    auto *row = static_cast<QHBoxLayout *>(pnlOrderList->layout());
    // The constructor and each full show call arrange, so a changed preference has to move a panel
    // that is already placed. Once it is removed, the page control stands alone at index 0;
    // inserting at 0 puts the tools before it, at 1 after it.
    row->removeWidget(pnlItemTools);
    row->insertWidget(Prefs && Prefs->ShowItemBtnsLeft ? 0 : 1, pnlItemTools);
    const bool lists = Prefs && Prefs->ShowItemsCats;
    // Missing preferences count as switched off here: no item lists, no help button, and the tools
    // on the right. insertWidget moves a widget that the splitter already holds, so repeating it
    // does not add a second one.
    pnlItemsChoice->setVisible(lists);
    if (lists) splitter->insertWidget(Prefs->ShowItemsCatsLeft ? 0 : 1, pnlItemsChoice);
    if (auto *help = findChild<QPushButton *>(QStringLiteral("btnHelp")))
        help->setVisible(Prefs && Prefs->ShowHelpButtons);
}

QWidget *TfrmOrder::cbxTables()
{
    return m_cbxTables;
}

bool TfrmOrder::CanChangeItems() const
{
    // Without a loaded order the result is true, so a first item can be added. With one it depends
    // on m_partsCount: 1 still allows changes, 2 does not.
    return !(frmDM->qryOrder->Active() && !frmDM->qryOrder->IsEmpty() && m_partsCount > 1);
}

// Stands between the Qt signals and events and the commands, because an exception must not travel
// through Qt's event loop. It catches AppError only; an exception of another type goes on to the
// caller.
void TfrmOrder::runCommand(const std::function<void()> &Command)
{
    try {
        Command();
    } catch (const AppError &e) {
        // The database refused a write to the order because another workstation closed it meanwhile (a dialog
        // opened before the close): told once, and the screen leaves the order as it is stored.
        if (e.textNo() == 639 && OrderNoLongerOpen()) return;
        // Text 639 arrives here too when the order turns out to be still open, so the refusal is
        // not lost.
        ShowError(e);
    }
}

void TfrmOrder::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Applied at the show and not in the constructor, where the splitter has no real height yet
    // and the stored value would be scaled to a meaningless one.
    applyItemCatsHeight();
    runCommand([this] { FormShow(); });
}

void TfrmOrder::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    runCommand([this] { FormHide(); });
}

void TfrmOrder::FormShow()
{
    // A caller that reloads the order itself (a table chosen on the plan) still needs the first show to
    // fill the categories, the tables and the panels.
    if (!m_reloadOnShow && m_setUpOnShow) {
        // The skip holds for one show only: with the flag true again, the next show reloads as
        // usual.
        m_reloadOnShow = true;
        return;
    }
    m_reloadOnShow = true;
    m_setUpOnShow = true;
    arrange();
    m_keptCloseTime = TKeptCloseTime();
    // If Details is still the current sheet, this change runs the save connected in setupUi. It
    // therefore has to come before the tag box is cleared below, or the save would find no tag.
    ctlOrder->setCurrentWidget(shtOrder);
    if (Prefs->ShowItemsCats) {
        SetItemCatsViewsType(OrderItemCatsViewsType);
        SetItemsViewsType(OrderItemsViewsType);
        BuildCategoryList(0);
    }
    m_qryTables->Close();
    // Closed and opened again at each full show, so that tables added or renamed meanwhile appear
    // in the box.
    m_qryTables->Open();
    // Filling the box can replace its text, so a typed table code is put aside and written back
    // afterwards.
    const QString typed = m_cbxTables->currentText();
    FillComboFromDataSet(ckTables, m_cbxTables, *m_qryTables);
    m_cbxTables->setEditText(typed);
    cbxOrderTag->clear();
    // The blank entry with id 0 stands first for an order without a tag; the others carry their
    // ordertagid as data, so their place in the sorted list does not matter.
    cbxOrderTag->addItem(QString(), 0);
    for (QSqlQuery tags =
             frmDM->co.Run(QStringLiteral("select ordertagid, name from OrderTag order by name"), {});
         tags.next();)
        cbxOrderTag->addItem(tags.value(1).toString(), tags.value(0).toInt());
    lblTable->setStyleSheet(QStringLiteral("color: black"));
    m_digitKeyAdds = true;
    pnlTable->setVisible(Prefs->UseTables);
    edtItemCode->setVisible(Prefs->ShowItemCodeField);
    lblItemCode->setVisible(Prefs->ShowItemCodeField);
    // The preference alone is not enough: the worker needs the right as well. Both are looked at
    // in each full show, since another worker may have logged on in between.
    pnlDiscount->setVisible(Prefs->ShowDiscountField && WorkerRights[srDiscountField]);
    pnlChit->setVisible(Prefs->ShowChitNumber);
    pnlDueDate->setVisible(Prefs->UseDueDates);
    pnlPriceLevel->setVisible(Prefs->UsePriceLevels);
    if (Prefs->UsePriceLevels) FillPriceLevelCombo(cbxPriceLevel);
    // The first table is chosen only for an empty box, so a typed code survives. An empty table
    // list leaves the box as it is.
    if (Prefs->AutoSelectTable && m_cbxTables->currentText().isEmpty() && m_cbxTables->count() > 0)
        m_cbxTables->setCurrentIndex(0);
    // Setting the index in code does not run changeTable, so the id is looked up here from the
    // text. An id that is already set wins over the text.
    if (m_currentTableId == 0 && !m_cbxTables->currentText().isEmpty())
        m_currentTableId = GetTableId(m_cbxTables->currentText());
    auto *newOrder = findChild<QPushButton *>(QStringLiteral("btnNewOrder"));
    newOrder->setText(TranslateText(5, QStringLiteral("New Order")));
    ctlOrder->setTabText(0, TranslateText(64, QStringLiteral("Order")));
    // Comes after the boxes have been refilled, so that nothing it selects in them is wiped by the
    // filling.
    GetOrder();
    pnlFlagged->setVisible(PoleOnFlagged);
    if (Prefs->UseBarcodeReader && Services::IsRegistered<TScanDeviceServices>()) {
        TBarcodeScannerDevice &scanner = Services::Get<TScanDeviceServices>().BarcodeScanner();
        // The handler is in place before the device is enabled, so a first scan already finds its
        // receiver. The flag tells the destructor to take the handler back.
        scanner.SetDataHandler([this](const QString &Label) { BarcodeScanned(Label); });
        m_scannerHandler = true;
        scanner.EnableDevice();
    }
}

void TfrmOrder::RefreshMajorTables()
{
    // The order's row is read again when it is next asked for (qryCurrOrders): the screen often moves on to
    // another order first.
    m_currOrdersStale = true;
    // The client is read at once, unlike the order's row, because its label is filled from the
    // result here.
    refreshClient();
}

void TfrmOrder::refreshClient()
{
    // The parameter still holds the id of the last read and so tells which client the open dataset
    // shows. After a read for 0, another 0 needs no query; after one for 7, a 0 does. An id other
    // than 0 is read anew each time, which picks up changes to the client's row.
    Param &client = m_qryClient->ParamByName(QStringLiteral("clientid"));
    // An order without a client finds no client row: one read of none stays right.
    if (m_clientId == 0 && m_qryClient->Active() && client.AsInteger() == 0) {
        showClient();
        return;
    }
    m_qryClient->Close();
    client.SetAsInteger(m_clientId);
    m_qryClient->Open();
    showClient();
}

int TfrmOrder::GetTableId(const QString &Code)
{
    // An empty result converts to 0, which FormShow takes as no table chosen.
    return frmDM->co.SelectValue(QStringLiteral("select tableid from RTable where code = ?"), {Code}).toInt();
}

void TfrmOrder::ScrollOrderLinesToEnd()
{
    // The cast is not checked; it holds because setupUi creates grdOrder as a TOrderGrid, and must
    // be changed together with that line.
    static_cast<TOrderGrid *>(grdOrder)->ScrollToEnd();
}
