// The order screen's lists: the order grid with its totals, the categories and items to add from.
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/Prefs.h"
#include "data/SettingsGlobals.h"
#include "data/services/PosServices.h"
#include "data/services/Prompt.h"
#include "data/services/Services.h"
#include "foundation/controls/KeltroColors.h"
#include "foundation/controls/TouchPanel.h"
#include "foundation/text/Translator.h"
#include "logic/FormHelpers.h"
#include "logic/InvChange.h"
#include "logic/MoneyText.h"
#include "logic/OrderLines.h"
#include "logic/OrderStock.h"
#include "logic/OrderTags.h"
#include "logic/OrderTotals.h"
#include "logic/OrderTransfer.h"
#include "logic/SharedLookups.h"
#include "logic/SqlValues.h"
#include "logic/Templates.h"
#include "pos/orders/AskForPrice.h"
#include "pos/orders/ChooseItemQty.h"
#include "pos/orders/MenuItemNote.h"
#include "pos/orders/Order.h"
#include "pos/orders/OrderItemList.h"
#include "pos/orders/SplitOrder.h"
#include "pos/orders/TablesPlan.h"
#include "pos/orders/TransferOrder.h"
#include <QAbstractItemView>
#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QSqlQuery>
#include <QTreeWidget>

namespace {

// The small image of a line status (new, sent, cooked, closed), drawn once per window and kind in Icons.
const QIcon &statusIcon(std::array<QIcon, 4> &Icons, int Status)
{
    static const QColor colors[] = {Qt::green, Qt::blue, QColor(255, 140, 0), Qt::gray};
    const int kind = qBound(0, LineStatusIcon(Status), 3);
    QIcon &icon = Icons[kind];
    if (icon.isNull()) {
        QPixmap p(12, 12);
        p.fill(Qt::transparent);
        QPainter painter(&p);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(colors[kind]);
        painter.drawEllipse(1, 1, 10, 10);
        painter.end();
        icon = QIcon(p);
    }
    return icon;
}

QPixmap pictureOf(const QVariant &Blob)
{
    QPixmap p;
    if (!Blob.isNull()) p.loadFromData(Blob.toByteArray());
    return p;
}

// Marks a modifier row of the order grid, whatever the indent of its caption.
constexpr int ModifierRowRole = Qt::UserRole + 1;

// Makes the order's line the current row of Lines; false when they do not hold it. The rows are in key order:
// the line just added is the last one, found without a search.
bool locateLine(Dataset &Lines, int MenuItemId)
{
    const QString key = QStringLiteral("menuitemid");
    const int last = Lines.RecordCount() - 1;
    if (last >= 0 && Lines.ValueAt(last, Lines.FieldIndex(key)).toInt() == MenuItemId) {
        Lines.SetCurrentRow(last);
        return true;
    }
    return Lines.Locate(key, QVariant(MenuItemId));
}

} // namespace

Money TfrmOrder::CalcTotal()
{
    m_shownLines = readOrderFillingGrid();
    m_shownLinesOf = m_currentOrderId;
    return totalsOfShownLines();
}

Money TfrmOrder::totalsOfShownLines()
{
    // The order's state and discount as the screen holds them: the lines held are not copied at each add.
    TOrderTotalsInput &in = m_shownLines;
    in.IsOrderOpen = m_isOrderOpen;
    in.DiscTypeID = CurrentOrderTotals.OrderDiscTypeID;
    in.DiscRate = CurrentOrderTotals.OrderDiscRate;
    in.Discount = CurrentOrderTotals.OrderDiscount;
    m_partsCount = in.PartsCount > 0 ? in.PartsCount : 1;
    const Money subtotal = CalcOrderTotals(in, CurrentOrderTotals, FOrderModel);
    showTotals();
    return subtotal;
}

bool TfrmOrder::LineChanged(int MenuItemId, qint64 LinesDigestBefore)
{
    Dataset &lines = *frmDM->qryOrder;
    // Only the line is read again after an add: the other lines, the modifiers and the order's own inputs are
    // those the screen holds. A screen that holds another order's lines reads all.
    if (m_currentOrderId == 0 || m_shownLinesOf != m_currentOrderId || !lines.Active() ||
        lines.ParamByName(QStringLiteral("orderid")).AsInteger() != m_currentOrderId ||
        !locateLine(lines, MenuItemId)) {
        CalcTotal();
        return true;
    }
    // Lines that another workstation added, changed or removed since the screen read them: the order is read
    // whole.
    if (LinesDigestBefore != m_shownLines.LinesDigest) return false;
    TOrderLine line = OrderLineOfRow(lines);
    const QList<QTreeWidgetItem *> rows = lineRows(lines);
    // Lines are held in key order: a new line, the usual case, is past the last one and not searched for.
    auto held = m_shownLines.Lines.end();
    if (m_shownLines.Lines.empty() || m_shownLines.Lines.back().MenuItemId >= MenuItemId)
        held = std::find_if(m_shownLines.Lines.begin(), m_shownLines.Lines.end(),
                            [MenuItemId](const TOrderLine &l) { return l.MenuItemId == MenuItemId; });
    // The grid's rows of the line (the line and its note) give way to the new ones; its modifier rows stay.
    // The grid holds rows of the lines held only.
    int at = grdOrder->topLevelItemCount();
    for (int i = 0; held != m_shownLines.Lines.end() && i < grdOrder->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = grdOrder->topLevelItem(i);
        if (row->data(0, Qt::UserRole).toInt() == MenuItemId && !row->data(0, ModifierRowRole).toBool()) {
            at = i;
            break;
        }
    }
    const bool wasCurrent =
        at < grdOrder->topLevelItemCount() && grdOrder->currentItem() == grdOrder->topLevelItem(at);
    while (at < grdOrder->topLevelItemCount() &&
           grdOrder->topLevelItem(at)->data(0, Qt::UserRole).toInt() == MenuItemId &&
           !grdOrder->topLevelItem(at)->data(0, ModifierRowRole).toBool())
        delete grdOrder->takeTopLevelItem(at);
    grdOrder->insertTopLevelItems(at, rows);
    if (wasCurrent) grdOrder->setCurrentItem(rows.first());
    // The add's own unit of work took the lines one version on, so that the next add finds it as the database
    // then holds it.
    m_shownLines.LinesDigest = LinesDigestBefore + 1;
    if (held != m_shownLines.Lines.end()) {
        line.Modifiers = std::move(held->Modifiers);
        *held = std::move(line);
    } else {
        // Lines are held in key order; a new line has the highest key.
        m_shownLines.Lines.push_back(std::move(line));
    }
    totalsOfShownLines();
    return true;
}

TOrderTotalsInput TfrmOrder::readOrderFillingGrid()
{
    Dataset &lines = *frmDM->qryOrder;
    // Lines found none when read just now: an order without lines (a new one) reads only its row below.
    bool withLines = true;
    if (!lines.Active() || lines.ParamByName(QStringLiteral("orderid")).AsInteger() != m_currentOrderId) {
        lines.Close();
        lines.ParamByName(QStringLiteral("orderid")).SetAsInteger(m_currentOrderId);
        // An order not made yet has no lines to read.
        if (m_currentOrderId != 0) lines.Open();
        withLines = !lines.IsEmpty();
    }
    // The selected row stays selected when the grid is filled again.
    const QTreeWidgetItem *was = grdOrder->currentItem();
    const QVariant wasId = was ? was->data(0, Qt::UserRole) : QVariant();
    const bool wasModifier = was && was->data(0, ModifierRowRole).toBool();
    grdOrder->clear();
    struct Reselect
    {
        QTreeWidget *Grid;
        QVariant Id;
        bool Modifier;
        ~Reselect()
        {
            for (int i = 0; Id.isValid() && i < Grid->topLevelItemCount(); ++i) {
                QTreeWidgetItem *row = Grid->topLevelItem(i);
                if (row->data(0, Qt::UserRole) == Id && row->data(0, ModifierRowRole).toBool() == Modifier) {
                    Grid->setCurrentItem(row); // the line itself, not its note below it
                    break;
                }
            }
        }
    } reselect{grdOrder, wasId, wasModifier};
    // The grid's rows come from the rows the totals are read from: a line once with each of its modifiers.
    int lastLine = -1;
    return ReadOrderTotalsInput(
        frmDM->co, m_currentOrderId,
        [this, &lastLine](Dataset &q) {
            auto f = [&q](const char *name) { return q.FieldByName(QLatin1String(name)); };
            const int line = f("menuitemid").AsInteger();
            if (line != lastLine) {
                lastLine = line;
                grdOrder->addTopLevelItems(lineRows(q));
            }
            if (f("menumodid").IsNull()) return;
            const Money price = f("modprice").AsMoney();
            const int qty = f("modqty").AsInteger();
            auto *mod = new QTreeWidgetItem(
                grdOrder, {QString(qMax(0, ModifierIndent), QLatin1Char(' ')) + f("modname").AsString(),
                           FormatMoney(price), QString::number(qty), FormatMoney(price.MulHalfEven(qty))});
            mod->setData(0, Qt::UserRole, f("menumodid").AsInteger());
            mod->setData(0, ModifierRowRole, true);
            for (int c = 1; c < 4; ++c)
                mod->setTextAlignment(c, Qt::AlignRight);
        },
        withLines);
}

QList<QTreeWidgetItem *> TfrmOrder::lineRows(Dataset &Lines)
{
    auto f = [&Lines](const char *name) { return Lines.FieldByName(QLatin1String(name)); };
    const int line = f("menuitemid").AsInteger();
    QString caption = f("name").AsString();
    const QString notes = f("notes").AsString();
    // A note emptied in the note dialog is no note: the line keeps its name.
    if (Prefs->DisplayItemNoteInsteadOfName && !notes.trimmed().isEmpty())
        caption = notes;
    else if (Prefs->ShowAltName && !caption.isEmpty() && !f("altname").AsString().isEmpty())
        caption += QLatin1Char('\\') + f("altname").AsString();
    const Money price = f("price").AsMoney();
    const double qty = f("qty").AsFloat();
    auto *row = new QTreeWidgetItem(
        QStringList{caption, FormatMoney(price), FormatQuantity(qty), FormatMoney(price.MulHalfEven(qty))});
    row->setData(0, Qt::UserRole, line);
    row->setIcon(0, statusIcon(m_statusIcons, f("status").AsInteger()));
    for (int c = 1; c < 4; ++c)
        row->setTextAlignment(c, Qt::AlignRight);
    QList<QTreeWidgetItem *> rows{row};
    // The note, unless it stands in the name's place, on a row of its own under the line; choosing it chooses
    // its line.
    if (!Prefs->DisplayItemNoteInsteadOfName && !notes.trimmed().isEmpty()) {
        auto *note = new QTreeWidgetItem(
            QStringList{QString(qMax(0, ModifierIndent), QLatin1Char(' ')) + notes.simplified()});
        note->setData(0, Qt::UserRole, line);
        QFont font = note->font(0);
        font.setItalic(true);
        note->setFont(0, font);
        rows.append(note);
    }
    return rows;
}

void TfrmOrder::showTotals()
{
    const QString info = TotalsPanelText(CurrentOrderTotals);
    // The box takes the height of its lines from the layout, which moves the Total line below it; a height
    // forced here would grow the box over that line until the layout runs again.
    lblTotalInfo->setText(info);
    lblTotal->setText(FormatMoneyWithSymbol(CurrentOrderTotals.OrderTotal));
}

Money TfrmOrder::OrderTotal() const
{
    return CurrentOrderTotals.OrderTotal;
}

double TfrmOrder::OrderDiscRate() const
{
    return CurrentOrderTotals.OrderDiscRate;
}

Money TfrmOrder::OrderTips() const
{
    return CurrentOrderTotals.OrderTips;
}

Money TfrmOrder::OrderTax() const
{
    return CurrentOrderTotals.OrderTax[0];
}

bool TfrmOrder::IsTaxInvoiceOrderType()
{
    return ::IsTaxInvoiceOrderType(m_header.OrderTypeId);
}

bool TfrmOrder::SelectedLineId(int &Id) const
{
    const QTreeWidgetItem *row = grdOrder->currentItem();
    // Modifier rows carry the modifier's key, not a line's: an indent of 0 blanks must not make them lines.
    if (!row || row->data(0, ModifierRowRole).toBool()) return false;
    Id = row->data(0, Qt::UserRole).toInt();
    return true;
}

bool TfrmOrder::SelectedModifierId(int &Id) const
{
    const QTreeWidgetItem *row = grdOrder->currentItem();
    if (!row || !row->data(0, ModifierRowRole).toBool()) return false;
    Id = row->data(0, Qt::UserRole).toInt();
    return true;
}

void TfrmOrder::RemoveItem()
{
    int line = 0;
    if (!SelectedLineId(line)) return;
    double qty = 1;
    if (Prefs->RemoveAllItemsOnePress)
        qty = frmDM->co.SelectValue(QStringLiteral("select qty from MenuItem where menuitemid=?"), {line})
                  .toDouble();
    RemoveSelectedLine(line, qty);
}

void TfrmOrder::SetFlaggedText(const QString &Text)
{
    pnlFlagged->setText(Text);
}

std::optional<double> TfrmOrder::AskItemQuantity(std::optional<double> Start)
{
    return ::AskItemQuantity(Start);
}

bool TfrmOrder::AskLinePrice(int MenuItemId)
{
    return ::AskLinePrice(MenuItemId);
}

bool TfrmOrder::EditLineNote(int MenuItemId)
{
    return ::EditLineNote(MenuItemId);
}

void TfrmOrder::TransferOrderToTable()
{
    if (m_currentOrderId == 0) return;
    QString code;
    if (!AskDestinationTable(code)) return;
    const int table = GetTableId(code);
    if (table == 0)
        throw AppError(TranslateText(933, QStringLiteral("The destination table does not exist.")), 933);
    if (table == m_currentTableId)
        throw AppError(TranslateText(926, QStringLiteral("Cannot transfer order to the same table.")), 926);
    // What the screen holds unsaved goes with the order.
    if (!UpdateAll()) return;
    const int target = OpenOrderOnTable(table);
    if (target != 0 && target != m_currentOrderId &&
        AskYesNo(TranslateText(871, QStringLiteral("Confirmation")),
                 TranslateText(
                     872, QStringLiteral("Destination table already has open order. Do you want to merge "
                                         "current order with order on destination\u2019s table?")))) {
        MergeOrderInto(m_currentOrderId, target);
        m_currentOrderId = 0;
    } else {
        MoveOrderToTable(m_currentOrderId, table);
    }
    const int moved = m_currentOrderId;
    m_cbxTables->setEditText(code);
    m_currentTableId = table;
    cbxTablesChange();
    // A moved order stays on screen, also where the table holds another open order.
    if (moved != 0) m_currentOrderId = moved;
    if (moved != 0 || !Prefs->AutoSelectTable) GetOrder();
    if (Services::IsRegistered<TOrderList>()) Services::Get<TOrderList>().RefreshOrdersIfVisible();
}

void TfrmOrder::CreateRefundCopy(int SourceOrderId)
{
    newOrderWith(0, [SourceOrderId](int OrderId) { CopyOrderAsRefund(SourceOrderId, OrderId); });
    GetOrder();
}

void TfrmOrder::btnChooseTableClick()
{
    auto *plan = static_cast<TfrmTablesPlan *>(
        CreateDockedForm([](QWidget *Parent) { return new TfrmTablesPlan(Parent); }, frmTablesPlan));
    if (!plan) return; // no main window to show it in
    plan->PlanMode = 1;
    plan->OnTableChosen = [this](const QString &Code) { TableChosen(Code); };
    plan->BuildTablesPlan();
    DockFormInMain(plan);
}

bool TfrmOrder::SplitOrder(int OrderId)
{
    // The split leaves the order shown: what the screen holds unsaved (a discount given) is written first,
    // and nothing is split when that fails (the save shows why).
    if (!UpdateAll()) return false;
    return ::SplitOrder(*this, OrderId);
}

void TfrmOrder::BuildCategoryList(int ParentId)
{
    m_catParent = ParentId;
    btnGoToTopCats->setVisible(ParentId != 0);
    grdItemCats->Clear();
    Dataset &cats = *frmDM->qryOrderItemCats;
    cats.Close();
    cats.SetSQL(
        QStringLiteral("select distinct r.*, c.parenticid as haschilds  from ITEMCAT r left join itemcat c "
                       "on c.parenticid = r.ITEMCATID where r.parenticid ") +
        (ParentId == 0 ? QStringLiteral("is null") : QStringLiteral("= :parentid")) +
        QStringLiteral(" order by r.itemcatid"));
    if (ParentId != 0) cats.ParamByName(QStringLiteral("parentid")).SetAsInteger(ParentId);
    cats.Open();
    const int w = ItemIconWidth > 0 ? ItemIconWidth : 65, h = ItemIconHeight > 0 ? ItemIconHeight : 65;
    for (cats.First(); !cats.Eof(); cats.Next()) {
        const QString name = cats.FieldByName(QStringLiteral("name")).AsString().trimmed();
        QPixmap image;
        if (m_itemCatsViewsType == 3)
            image = ItemTile(ColorFromValue(cats.FieldByName(QStringLiteral("btcolor")).AsLargeInt()), name,
                             w, h);
        else if (m_itemCatsViewsType == 0)
            image = pictureOf(cats.FieldByName(QStringLiteral("largeicon")).Value());
        grdItemCats->AddRow(cats.FieldByName(QStringLiteral("itemcatid")).AsInteger(), name, {}, image, name);
    }
    if (grdItemCats->Count() > 0) {
        cats.First();
        grdItemCats->SetCurrentRow(0);
    }
    BuildItemList();
}

void TfrmOrder::itemCatClicked()
{
    const int row = grdItemCats->CurrentRow();
    if (row < 0) return;
    Dataset &cats = *frmDM->qryOrderItemCats;
    cats.Locate(QStringLiteral("itemcatid"), QVariantList{grdItemCats->IdAt(row)});
    if (!cats.FieldByName(QStringLiteral("haschilds")).IsNull()) {
        BuildCategoryList(grdItemCats->IdAt(row));
        return;
    }
    BuildItemList();
}

void TfrmOrder::BuildItemList()
{
    grdItems->Clear();
    Dataset &cats = *frmDM->qryOrderItemCats;
    const bool hasCats = cats.Active() && !cats.IsEmpty();
    pnlItemCats->setVisible(hasCats);
    Dataset &items = *frmDM->qryOrderItems;
    items.Close();
    items.SetSQL(
        QStringLiteral("SELECT itemid, Name as Item, AltName, Price, Note, Code, LargeIcon, usepricesched "
                       "FROM Item WHERE ") +
        (hasCats ? QStringLiteral("itemcatid=:itemcatid and ") : QString()) +
        QStringLiteral("status=0 and issaleitem='1' ") + SalesLocationItemFilter() +
        QStringLiteral(" Order by ") + (SortItemsByName ? QStringLiteral("Name") : QStringLiteral("Code")));
    if (hasCats) {
        const int row = grdItemCats->CurrentRow();
        items.ParamByName(QStringLiteral("itemcatid")).SetAsInteger(row >= 0 ? grdItemCats->IdAt(row) : 0);
    }
    items.Open();
    const QColor color = hasCats ? ColorFromValue(cats.FieldByName(QStringLiteral("btcolor")).AsLargeInt())
                                 : QColor(Qt::lightGray);
    const int w = ItemIconWidth > 0 ? ItemIconWidth : 65, h = ItemIconHeight > 0 ? ItemIconHeight : 65;
    QString infoTemplate = Prefs->ItemsInfoTemplate;
    NormalizeTemplateTags(infoTemplate);
    // The stock journal is read per item only when the template asks for it.
    const QString onHandTag = QStringLiteral("<itemonhandqty>");
    const bool showsOnHand = infoTemplate.contains(onHandTag);
    for (items.First(); !items.Eof(); items.Next()) {
        auto f = [&items](const char *name) { return items.FieldByName(QLatin1String(name)); };
        QString text = f("Item").AsString();
        if (Prefs->ShowAltName && !f("AltName").AsString().isEmpty())
            text += QLatin1Char('\\') + f("AltName").AsString();
        const QString code = f("Code").AsString(), price = FormatMoney(f("NowPrice").AsMoney()),
                      note = f("Note").AsString();
        QString tip;
        if (!infoTemplate.isEmpty()) {
            tip = QString(infoTemplate)
                      .replace(QStringLiteral("<newline>"), QStringLiteral("\n"))
                      .replace(QStringLiteral("<itemname>"), text)
                      .replace(QStringLiteral("<itemcode>"), code)
                      .replace(QStringLiteral("<itemprice>"), price)
                      .replace(QStringLiteral("<itemnote>"), note);
            if (showsOnHand)
                tip.replace(onHandTag, FormatQuantity(StockJournal->GetOnHandQty(f("itemid").AsInteger())));
        } else
            tip = note + QLatin1Char('\n') + TranslateText(391, QStringLiteral("Price")) +
                  QStringLiteral(": ") + price + QLatin1Char('\n') +
                  TranslateText(131, QStringLiteral("Code")) + QStringLiteral(": ") + code;
        QPixmap image;
        if (m_itemsViewsType == 3)
            image = ItemTile(color, text, w, h);
        else if (m_itemsViewsType == 0)
            image = pictureOf(f("LargeIcon").Value());
        if (m_itemsViewsType == 2)
            grdItems->AddRow(f("itemid").AsInteger(), code, {text, price, note}, image, tip);
        else
            grdItems->AddRow(f("itemid").AsInteger(), text, {code, price, note}, image, tip);
    }
}

void TfrmOrder::SetItemsViewsType(int Type)
{
    m_itemsViewsType = Type;
    grdItems->SetViewType(Type);
}

void TfrmOrder::SetItemCatsViewsType(int Type)
{
    m_itemCatsViewsType = Type;
    grdItemCats->SetViewType(Type);
}

void TfrmOrder::popViews(bool Items)
{
    QMenu menu(this);
    menu.setObjectName(Items ? QStringLiteral("popItemsViews") : QStringLiteral("popItemCats"));
    const int current = Items ? m_itemsViewsType : m_itemCatsViewsType;
    const char *names[] = {"Icons", "List", "Details", "Buttons"};
    for (int i = 0; i < 4; ++i) {
        QAction *a = menu.addAction(QLatin1String(names[i]));
        a->setCheckable(true);
        a->setChecked(i == current);
        connect(a, &QAction::triggered, this, [this, Items, i] {
            runCommand([this, Items, i] {
                if (Items) {
                    OrderItemsViewsType = i;
                    SetItemsViewsType(i);
                    BuildItemList();
                } else {
                    OrderItemCatsViewsType = i;
                    SetItemCatsViewsType(i);
                    BuildCategoryList(m_catParent);
                }
            });
        });
    }
    QPushButton *b = Items ? btnItemsViews : btnItemCatsViews;
    menu.exec(b->mapToGlobal(QPoint(0, b->height())));
}

void TfrmOrder::CheckTableOfNewOrder()
{
    if (m_currentOrderId != 0 || !Prefs->UseTables) return;
    const QString typed = m_cbxTables->currentText().trimmed();
    const int named = typed.isEmpty() ? 0 : GetTableId(typed);
    if (!typed.isEmpty() && named == 0)
        throw AppError(
            TranslateText(15652, QStringLiteral("There is no table \"%1\": choose the order's table "
                                                "before adding items."))
                .arg(typed),
            15652);
    // Typed over the chosen table's code without Enter: the order would start at a table the box does not
    // show.
    if (named != m_currentTableId)
        throw AppError(
            TranslateText(15660, QStringLiteral("The table box shows \"%1\", not the order's table "
                                                "\"%2\": choose the table before adding items."))
                .arg(typed, frmDM->co
                                .SelectValue(QStringLiteral("select code from RTable where tableid = ?"),
                                             {m_currentTableId})
                                .toString()),
            15660);
}

void TfrmOrder::AddItem(int ItemId, std::optional<double> Qty, Money Price)
{
    runCommand([&] {
        CheckTableOfNewOrder();
        m_starting = true;
        struct Reset
        {
            bool &Flag;
            ~Reset() { Flag = false; }
        } reset{m_starting};
        if (!Qty) Qty = AskItemQuantity(std::nullopt);
        if (Qty) AddToOrder(ItemId, *Qty, Price);
    });
}

void TfrmOrder::AddSelectedItem(std::optional<double> Qty)
{
    // Checked again when it runs: a closed order takes nothing.
    if (!m_isOrderOpen) return;
    const int row = grdItems->CurrentRow();
    if (!pnlItemsChoice->isVisible() || row < 0) return;
    AddItem(grdItems->IdAt(row), Qty);
}

bool TfrmOrder::eventFilter(QObject *watched, QEvent *event)
{
    const auto fromItemList = [this](const QMimeData *Data) {
        return Data && Data->hasFormat(grdItems->View()->model()->mimeTypes().value(0));
    };
    if (watched == grdOrder->viewport()) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto *drag = static_cast<QDropEvent *>(event);
            const bool fromItems = fromItemList(drag->mimeData());
            if (fromItems && m_isOrderOpen)
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        if (event->type() == QEvent::Drop) {
            auto *drop = static_cast<QDropEvent *>(event);
            if (fromItemList(drop->mimeData()) && m_isOrderOpen) {
                drop->acceptProposedAction();
                AddSelectedItem(std::nullopt);
            } else {
                drop->ignore();
            }
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress && watched == edtItemCode) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            runCommand([this] { edtItemCodeKeyDown(); });
            return true;
        }
        if (key->key() == Qt::Key_Backspace) {
            edtItemCode->clear();
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress && watched == grdOrder) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (grdOrderKeyPress(key->key(), key->text())) return true;
    }
    if (event->type() == QEvent::KeyPress && watched->parent() == grdItems) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            AddSelectedItem(1);
            return true;
        }
        if (key->key() >= Qt::Key_1 && key->key() <= Qt::Key_9) {
            // A digit adds one, as Enter does.
            AddSelectedItem(1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
