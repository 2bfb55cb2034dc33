#include "logic/OrderLines.h"
#include "data/CodedColumns.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/Prefs.h"
#include "data/Transaction.h"
#include "data/services/LogicServices.h"
#include "data/services/PosServices.h"
#include "data/services/Services.h"
#include "logic/InvChange.h"
#include "logic/MoneyText.h"
#include "logic/OrderStock.h"
#include "logic/PoleMessages.h"
#include "logic/SqlValues.h"
#include "logic/WorkerLog.h"
#include <QAction>
#include <QSqlQuery>
#include <QWidget>
#include <cmath>
#include <optional>
#include <vector>

namespace {

TOrderScreen *screen()
{
    return Services::Slot<TOrderScreen>();
}

// The order screen's add command gates every change of lines; without a screen nothing may change.
bool addCommandEnabled()
{
    TOrderScreen *s = screen();
    return s && s->actAddToOrder() && s->actAddToOrder()->isEnabled();
}

// The price of a new line when the caller gives none: scheduled, then the order's price-level markdown.
Money newLinePrice(int OrderId, const TItemFacts &item, const QDateTime &Now)
{
    Money price = item.UsePriceSched ? ScheduledPrice(item.ItemId, false, item.Price, Now) : item.Price;
    if (!Prefs->UsePriceLevels) return price;
    const int level =
        frmDM->co.SelectValue(QStringLiteral("select pricelevelid from SOrder where orderid = ?"), {OrderId})
            .toInt();
    if (level == 0) return price;
    const QVariant markdown = frmDM->co.SelectValue(
        QStringLiteral("select markdown from PriceLevel where pricelevelid = ?"), {level});
    if (markdown.isNull()) return price;
    // The markdown is a rate kept at four decimals; the price is not rounded to the currency.
    const std::int64_t scaledRate = 100 * Money::Scale - Money::fromDouble(markdown.toDouble()).raw();
    return price.MulDiv(scaledRate, 100 * Money::Scale);
}

void showAddedItem(const TItemFacts &item, Money price)
{
    if (!PoleMessagesShown()) return;
    TPoleTags tags{{QStringLiteral("<itemprice>"), FormatMoneyWithSymbol(price)},
                   {QStringLiteral("<itemname>"), item.Name}};
    if (Prefs->UseInventoryModule) {
        double qty = 0;
        Money value;
        if (item.IsStockItem) {
            qty = StockJournal->GetOnHandQty(item.ItemId);
            value = StockJournal->GetStockValue(item.ItemId);
        }
        tags.append({QStringLiteral("<itemonhqty>"), FormatQuantity(qty)});
        tags.append({QStringLiteral("<itemonhcost>"), FormatMoneyWithSymbol(value)});
    }
    ShowPoleMessage(QStringLiteral("OnAddItemToOrder"), tags);
}

} // namespace

void OpenOrderLookup(int OrderId)
{
    Dataset &q = *frmDM->qryOrderLookup;
    q.Close();
    q.ParamByName(QStringLiteral("orderid")).SetAsInteger(OrderId);
    q.Open();
}

TItemFacts ReadItemFacts(int ItemId)
{
    QSqlQuery q =
        frmDM->co.Run(QStringLiteral("select name, price, modcatid, choosehostess, askforprice, "
                                     "usepricesched, serialized, hasexpdate, itemtype, isstockitem, "
                                     "ropoint from Item where itemid = ?"),
                      {ItemId});
    TItemFacts f;
    f.ItemId = ItemId;
    if (!frmDM->co.FetchLocked(q)) return f;
    f.Found = true;
    f.Name = q.value(0).toString();
    f.Price = MoneyValue(q.value(1));
    f.HasModCat = !q.value(2).isNull();
    f.ChooseHostess = FlagValue(q.value(3));
    f.AskForPrice = FlagValue(q.value(4));
    f.UsePriceSched = FlagValue(q.value(5));
    for (int i = 3; i <= 7; ++i)
        f.NeverMerged = f.NeverMerged || FlagValue(q.value(i));
    f.ItemType = q.value(8).toInt();
    f.IsStockItem = FlagValue(q.value(9));
    f.ReorderPoint = q.value(10).toDouble();
    return f;
}

int AddItemToOrder(int OrderId, int ItemId, bool NewLinesOnly, double Qty, const QString &SerialN,
                   const QDateTime &ExpDate, Money Price)
{
    return AddItemToOrder(OrderId, ReadItemFacts(ItemId), NewLinesOnly, Qty, SerialN, ExpDate, Price);
}

int AddItemToOrder(int OrderId, const TItemFacts &item, bool NewLinesOnly, double Qty, const QString &SerialN,
                   const QDateTime &ExpDate, Money Price, TLockedOrder *Order, bool PriceAsGiven,
                   const std::function<void(const QDateTime &Now)> &AlsoInWork)
{
    if (!addCommandEnabled()) return -1;
    const bool mergeable = Prefs->GroupSameItems && !item.HasModCat && !item.NeverMerged &&
                           item.ItemType != int(TItemType::itGiftCard);
    int line = 0;
    bool merged = false;
    Money price;
    TOrderScreen *s = screen();
    const bool starting = OrderId == 0;
    TOrderScreen::TStartedOrder started;
    // One time for what the add writes (the line, the log row) and for the price schedule: the local time
    // costs a look at the system's time zone each time it is taken.
    const QDateTime now = QDateTime::currentDateTime();
    // Workstations adding to one order at once take turns on the order's row, so that the later one merges
    // into the line the first has just written instead of writing a second or losing a quantity.
    RunWork(frmDM->co, [&] {
        // The first line of a cleared screen starts its order here: one commit for the order and the line.
        if (starting) {
            started = s->StartOrderInWork();
            OrderId = started.OrderId;
        }
        if (started.Created) {
            // Written in this unit of work: locked already, open and without lines.
            if (Order) *Order = {true, true, started.OrderNo, 0};
        } else {
            // The lock reads what the caller checks of the order, in the same statement: for the screen's
            // add also what the order's lines are, so that the screen learns whether another workstation
            // changed them since it read them.
            QSqlQuery row =
                frmDM->co.Run(Order ? LockOrderReadingLinesSql()
                                    : QStringLiteral("select status, orderno from SOrder where orderid = ? "
                                                     "with lock"),
                              {OrderId});
            const bool found = frmDM->co.FetchLocked(row);
            if (Order) {
                *Order = {true,
                          found && !row.value(0).isNull() &&
                              row.value(0).toInt() == int(TOrderStatus::osOpen),
                          found ? row.value(1).toInt() : 0, found ? row.value(2).toLongLong() : 0};
                if (!Order->Open) {
                    line = -1;
                    return;
                }
            }
        }
        if (mergeable && !started.Created) {
            // The item is matched among the order's own lines (itemid + 0 keeps its index out): that index
            // would read the entries of every line of the item ever sold.
            QSqlQuery candidate =
                frmDM->co.Run(QStringLiteral("select first 1 menuitemid, qty from MenuItem "
                                             "where orderid = ? and itemid + 0 = ? and (? = 0 or status = 0) "
                                             "and (? = 0 or price = ?) order by menuitemid"),
                              {OrderId, item.ItemId, NewLinesOnly ? 1 : 0, PriceAsGiven ? 1 : 0,
                               QVariant::fromValue(Price)});
            merged = frmDM->co.FetchLocked(candidate);
            if (merged) {
                line = candidate.value(0).toInt();
                SetLineQty(line, candidate.value(1).toDouble() + Qty);
                if (AlsoInWork) AlsoInWork(now);
                return;
            }
        }
        price = Price.isZero() && !PriceAsGiven ? newLinePrice(OrderId, item, now) : Price;
        line =
            frmDM->co
                .SelectValue(QStringLiteral("insert into MenuItem (menuitemid, orderid, itemid, qty, price, "
                                            "status, serialn, expdate, addtime) values "
                                            "(gen_id(GEN_MENUITEMID, 1), ?, ?, ?, ?, 0, ?, ?, ?) "
                                            "returning menuitemid"),
                             {OrderId, item.ItemId, Qty, QVariant::fromValue(price),
                              SerialN.isEmpty() ? QVariant() : QVariant(SerialN),
                              ExpDate.isValid() ? QVariant(ExpDate) : QVariant(), now})
                .toInt();
        if (AlsoInWork) AlsoInWork(now);
    });
    if (starting && line != -1) s->OrderStarted(started);
    if (merged || line == -1) return line;
    showAddedItem(item, price);
    return line;
}

Money ScheduledPrice(int Id, bool IsModifier, Money DefaultPrice, const QDateTime &Now)
{
    static const char *const dayColumns[] = {"dsunday",   "dmonday", "dtuesday", "dwednesday",
                                             "dthursday", "dfriday", "dsaturday"};
    // Qt counts Monday as 1 and Sunday as 7; the columns run from Sunday.
    const QString day = QLatin1String(dayColumns[Now.date().dayOfWeek() % 7]);
    const QString table = IsModifier ? QStringLiteral("ModPriceSched") : QStringLiteral("PriceSchedule");
    const QString key = IsModifier ? QStringLiteral("modifierid") : QStringLiteral("itemid");
    const QString order = IsModifier ? QStringLiteral("modpriceschedid") : QStringLiteral("pricescheduleid");
    // Times of day are stored on the day the time pickers use as their zero.
    const QDateTime nowTime(QDate(1899, 12, 30), Now.time());
    QSqlQuery q = frmDM->co.Run(
        QStringLiteral("select first 1 price from %1 where %2 = ? and %3 = '1' "
                       "and ((fromdate is null and todate is null) or (? between fromdate and todate)) "
                       "and ((fromtime is null and totime is null) or (? between fromtime and totime)) "
                       "order by %4")
            .arg(table, key, day, order),
        {Id, QDateTime(Now.date(), QTime(0, 0)), nowTime});
    return q.next() ? MoneyValue(q.value(0)) : DefaultPrice;
}

Money ScheduledPrice(int Id, bool IsModifier, Money DefaultPrice)
{
    return ScheduledPrice(Id, IsModifier, DefaultPrice, QDateTime::currentDateTime());
}

void MoveOrderLine(int FromOrderId, int MenuItemId, int ToOrderId, double Qty)
{
    if (MenuItemId <= 0) return;
    QSqlQuery line = frmDM->co.Run(QStringLiteral("select status, itemid, qty, price from MenuItem "
                                                  "where menuitemid = ? and orderid = ?"),
                                   {MenuItemId, FromOrderId});
    if (!line.next()) return;
    const int status = line.value(0).toInt();
    const int itemId = line.value(1).toInt();
    const double lineQty = line.value(2).toDouble();
    if (Qty == lineQty) {
        frmDM->co.Run(QStringLiteral("update MenuItem set orderid = ? where menuitemid = ?"),
                      {ToOrderId, MenuItemId});
        return;
    }
    // The part keeps the price the line carries (changed by hand, a staff or asked price, a refund's), so
    // that moving units between orders never changes what the table pays.
    const int newId = AddItemToOrder(ToOrderId, ReadItemFacts(itemId), false, Qty, QString(), QDateTime(),
                                     MoneyValue(line.value(3)), nullptr, true);
    if (newId == -1) return;
    frmDM->co.Run(QStringLiteral("update MenuItem set status = ? where menuitemid = ?"), {status, newId});
    // A modifier is priced once for its line whatever the line's quantity: the part takes its share of the
    // modifier's quantity in whole units, the rest stays with the line (one cheese on two burgers stays).
    QSqlQuery mods = frmDM->co.Run(
        QStringLiteral("select menumodid, modifierid, qty, price from MenuMod where menuitemid = ? "
                       "order by menumodid"),
        {MenuItemId});
    struct Share
    {
        int MenuModId, ModifierId, Qty, Moved;
        Money Price;
    };
    std::vector<Share> shares;
    while (mods.next()) {
        const int modQty = mods.value(2).toInt();
        const int moved = int(std::floor(modQty * Qty / lineQty + 1e-9));
        if (moved > 0)
            shares.push_back(
                {mods.value(0).toInt(), mods.value(1).toInt(), modQty, moved, MoneyValue(mods.value(3))});
    }
    for (const Share &m : shares) {
        AddMenuMod(newId, m.ModifierId, m.Moved, m.Price);
        if (m.Moved < m.Qty)
            SetMenuModQty(m.MenuModId, m.Qty - m.Moved);
        else
            frmDM->co.Run(QStringLiteral("delete from MenuMod where menumodid = ?"), {m.MenuModId});
    }
    RemoveOrderLine(FromOrderId, MenuItemId, true, Qty);
}

void SetLineQty(int MenuItemId, double Qty)
{
    frmDM->co.Run(QStringLiteral("update MenuItem set qty = ? where menuitemid = ?"), {Qty, MenuItemId});
}

bool ChangeLineQty(int MenuItemId)
{
    TOrderScreen *s = screen();
    if (!s) return false;
    const double stored =
        frmDM->co.SelectValue(QStringLiteral("select qty from MenuItem where menuitemid = ?"), {MenuItemId})
            .toDouble();
    const std::optional<double> typed = s->AskItemQuantity(stored);
    if (!typed || *typed == stored) return false;
    SetLineQty(MenuItemId, *typed);
    return true;
}

void RemoveOrderLine(int OrderId, int MenuItemId, bool Force, double Qty)
{
    if (!addCommandEnabled()) return;
    QSqlQuery line = frmDM->co.Run(QStringLiteral("select m.qty, m.status, i.itemtype, i.name, o.orderno "
                                                  "from MenuItem m join Item i on i.itemid = m.itemid "
                                                  "join SOrder o on o.orderid = m.orderid "
                                                  "where m.menuitemid = ? and m.orderid = ?"),
                                   {MenuItemId, OrderId});
    if (!line.next()) return;
    if (!Force && !Prefs->CanRemoveNotifiedItems && line.value(1).toInt() != 0) return;
    const double left = line.value(0).toDouble() - Qty;
    if (left > 0) {
        SetLineQty(MenuItemId, left);
    } else {
        frmDM->co.Run(QStringLiteral("delete from MenuItem where menuitemid = ?"), {MenuItemId});
        if (Prefs->UseGiftCards && line.value(2).toInt() == int(TItemType::itGiftCard))
            frmDM->co.Run(
                QStringLiteral("update GiftCard set sdate = null, soitemid = null where soitemid = ?"),
                {MenuItemId});
    }
    if (WorkerLogger)
        WorkerLogger->LogEvent(int(TWorkerLogEvent::weOrderItemRemoved),
                               QStringLiteral("Removed item %1 from order # %2")
                                   .arg(line.value(3).toString(), line.value(4).toString()));
}

void RemoveSelectedLine(int MenuItemId, double Qty)
{
    TOrderScreen *s = screen();
    if (!s || !s->actRemoveItem() || !s->actRemoveItem()->isVisible() || !s->CanChangeItems() ||
        !s->Widget()->isVisible() || (s->cbxTables() && s->cbxTables()->hasFocus()) || s->OrderNoLongerOpen())
        return;
    RemoveOrderLine(s->CurrentOrderId(), MenuItemId, false, Qty);
    RefreshOrder();
}

namespace {

void redrawOrder(TOrderScreen *s)
{
    if (!s) return;
    s->UpdateOrderControls();
    s->CalcTotal();
    s->RefreshFlaggedOrders();
}

} // namespace

void RefreshOrder()
{
    TOrderScreen *s = screen();
    Dataset &q = *frmDM->qryOrder;
    q.Close();
    q.ParamByName(QStringLiteral("orderid")).SetAsInteger(s ? s->CurrentOrderId() : 0);
    q.Open();
    redrawOrder(s);
}

void RefreshOrderLine(int MenuItemId, qint64 LinesDigestBefore)
{
    TOrderScreen *s = screen();
    Dataset &q = *frmDM->qryOrder;
    const QString key = QStringLiteral("menuitemid");
    const bool sameOrder =
        s && q.Active() && q.ParamByName(QStringLiteral("orderid")).AsInteger() == s->CurrentOrderId();
    // The rows are in key order: a line read alone is one held already or a new one after them all.
    const bool inPlace =
        sameOrder && (q.IsEmpty() || MenuItemId > q.ValueAt(q.RecordCount() - 1, q.FieldIndex(key)).toInt() ||
                      !q.Lookup(key, {MenuItemId}, key).isNull());
    if (!inPlace || !q.RefreshRow({MenuItemId})) {
        RefreshOrder();
        return;
    }
    // The screen draws the line and the totals from the lines it holds, unless they are no longer the
    // order's: the order is not read again.
    s->UpdateOrderControls();
    if (!s->LineChanged(MenuItemId, LinesDigestBefore)) {
        RefreshOrder();
        return;
    }
    s->RefreshFlaggedOrders();
    q.First(); // where a full read leaves it
}

QString LockOrderReadingLinesSql()
{
    return QStringLiteral("select status, orderno, linesver from SOrder where orderid = ? with lock");
}

namespace {

struct SharedLogic : TSharedLogic
{
    Money ScheduledPrice(int Id, bool IsModifier, Money DefaultPrice) override
    {
        return ::ScheduledPrice(Id, IsModifier, DefaultPrice);
    }
};

SharedLogic sharedLogic;

} // namespace

void RegisterSharedLogic()
{
    Services::Register<TSharedLogic>(&sharedLogic);
}
