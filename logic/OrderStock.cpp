#include "logic/OrderStock.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/Prefs.h"
#include "data/SettingsGlobals.h"
#include "data/Transaction.h"
#include "data/services/DeviceServices.h"
#include "data/services/PosServices.h"
#include "data/services/Prompt.h"
#include "data/services/Services.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Translator.h"
#include "logic/ClockIn.h"
#include "logic/InvChange.h"
#include "logic/MoneyText.h"
#include "logic/OrderLines.h"
#include "logic/OrderTotals.h"
#include "logic/SqlValues.h"
#include "logic/WorkerLog.h"
#include <QAction>
#include <QHash>
#include <QSqlQuery>
#include <QVector>
#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>

int LastAddedOrderItemID = -1;

namespace {

TInvChange &journal()
{
    return *StockJournal;
}

struct Component
{
    int ItemId;
    double Qty; // per unit of the composite
    bool IsStockItem;
    bool ReturnToStock;
};

// The components of an item in itemcompid order; a row naming the item itself is no component.
QVector<Component> componentsOf(int ItemId)
{
    QSqlQuery q =
        frmDM->co.Run(QStringLiteral("select c.compitemid, c.qty, i.isstockitem, i.returntostock "
                                     "from ItemComp c join Item i on i.itemid = c.compitemid "
                                     "where c.itemid = ? and c.compitemid <> c.itemid order by c.itemcompid"),
                      {ItemId});
    QVector<Component> comps;
    while (q.next())
        comps.append(
            {q.value(0).toInt(), q.value(1).toDouble(), FlagValue(q.value(2)), FlagValue(q.value(3))});
    return comps;
}

struct StockFlags
{
    bool IsStockItem = false;
    bool ReturnToStock = false;
    bool HasComponents = true; // false only where it is known to have none
};

StockFlags stockFlagsOf(int ItemId)
{
    QSqlQuery q = frmDM->co.Run(
        QStringLiteral("select isstockitem, returntostock from Item where itemid = ?"), {ItemId});
    StockFlags f;
    if (q.next()) f = {FlagValue(q.value(0)), FlagValue(q.value(1))};
    return f;
}

// The items being expanded, outermost first: meeting one of them again is a cycle, which would never end.
class ExpansionPath
{
public:
    explicit ExpansionPath(QVector<int> &path, int ItemId) : m_path(path)
    {
        if (m_path.contains(ItemId)) {
            const QString name =
                frmDM->co.SelectValue(QStringLiteral("select name from Item where itemid = ?"), {ItemId})
                    .toString();
            throw AppError(
                TranslateText(12106, QStringLiteral("The item \"%1\" is a component of itself through "
                                                    "its components. Correct its components first."))
                    .arg(name),
                12106);
        }
        m_path.append(ItemId);
    }
    ~ExpansionPath() { m_path.removeLast(); }
    ExpansionPath(const ExpansionPath &) = delete;
    ExpansionPath &operator=(const ExpansionPath &) = delete;

private:
    QVector<int> &m_path;
};

Money calcItemCost(int ItemId, double Qty, QVector<int> &path)
{
    const ExpansionPath guard(path, ItemId);
    if (stockFlagsOf(ItemId).IsStockItem) {
        return ShareOfValue(journal().GetStockValue(ItemId), Qty, journal().GetOnHandQty(ItemId));
    }
    Money cost;
    for (const Component &c : componentsOf(ItemId))
        cost += calcItemCost(c.ItemId, c.Qty * Qty, path);
    return cost;
}

bool isReturnType(TInvChangeType t)
{
    return t == TInvChangeType::icRefundReturn || t == TInvChangeType::icModRefundReturn;
}

// A booking's walk through items and their components: Book takes each change and gives its unit cost. The
// components and the flags of the items reached through them are read once a booking.
struct Booking
{
    std::function<Money(const TStockChange &)> Book;
    QHash<int, QVector<Component>> Components;
    QHash<int, StockFlags> Flags;

    const QVector<Component> &componentsOf(int ItemId)
    {
        auto it = Components.find(ItemId);
        if (it == Components.end()) it = Components.insert(ItemId, ::componentsOf(ItemId));
        return *it;
    }
    StockFlags flagsOf(int ItemId)
    {
        auto it = Flags.find(ItemId);
        if (it == Flags.end()) it = Flags.insert(ItemId, stockFlagsOf(ItemId));
        return *it;
    }
};

// Known: the item's flags when the caller read them already.
Money bookItemStock(Booking &b, int ItemId, int OrderItemId, TInvChangeType ChangeType, double Qty,
                    const QString &SerialN, const QDateTime &ExpDate, QVector<int> &path,
                    const StockFlags *Known = nullptr)
{
    const ExpansionPath guard(path, ItemId);
    const int sign = TInvChange::ChangeSign(ChangeType);
    const bool returning = isReturnType(ChangeType);
    const StockFlags item = Known ? *Known : b.flagsOf(ItemId);
    if (item.IsStockItem) {
        if (returning && !item.ReturnToStock) return Money();
        return b.Book({ItemId, ChangeType, Qty * sign, OrderItemId, Money(), SerialN, ExpDate});
    }
    Money cost;
    if (!item.HasComponents) return cost;
    for (const Component &c : b.componentsOf(ItemId)) {
        if (returning && !c.ReturnToStock) continue;
        Money unit;
        if (Prefs->UnlimitedPropagation)
            unit = bookItemStock(b, c.ItemId, OrderItemId, ChangeType, Qty * c.Qty, QString(), QDateTime(),
                                 path);
        else if (c.IsStockItem)
            unit = b.Book(
                {c.ItemId, ChangeType, Qty * c.Qty * sign, OrderItemId, Money(), QString(), QDateTime()});
        cost += unit.MulHalfEven(c.Qty);
    }
    return cost;
}

// Books what Walk walks through by set, inside the caller's unit of work without a savepoint: a booking
// stands or falls whole. Walk runs twice: first it gathers the changes, which the journal writes at once,
// then it composes its costs from theirs, reading nothing again.
template <class F> auto booked(const F &Walk)
{
    Booking b;
    QVector<TStockChange> changes;
    b.Book = [&changes](const TStockChange &c) {
        changes << c;
        return Money();
    };
    Walk(b);
    const QVector<Money> costs = changes.isEmpty() ? QVector<Money>() : journal().AddChangesWithin(changes);
    qsizetype next = 0;
    b.Book = [&](const TStockChange &) { return costs[next++]; };
    return Walk(b);
}

// Costs written by one statement at most. Its text is the same for every order, so that it is prepared once
// per connection: the pairs left over are null and match no row.
constexpr qsizetype CostsPerStatement = 64;

// The costs of the order's lines or modifier rows: Costs holds key and cost pairs.
void storeCosts(const QString &Table, const QString &Key, const QVariantList &Costs)
{
    QString cases, keys;
    for (qsizetype i = 0; i < CostsPerStatement; ++i) {
        cases += QStringLiteral(" when ? then cast(? as decimal(18,4))");
        keys += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
    }
    const QString sql =
        QStringLiteral("update %1 set cost = case %2%3 end where %2 in (%4)").arg(Table, Key, cases, keys);
    for (qsizetype first = 0; first < Costs.size(); first += 2 * CostsPerStatement) {
        QVariantList pairs = Costs.mid(first, 2 * CostsPerStatement);
        pairs.resize(2 * CostsPerStatement);
        QVariantList values = pairs;
        for (qsizetype i = 0; i < pairs.size(); i += 2)
            values << pairs[i];
        frmDM->co.Run(sql, values);
    }
}

TOrderScreen *screen()
{
    return Services::Slot<TOrderScreen>();
}

// With the inventory module, whether the stock location covers Qty of a stock item; the refusal and the
// reorder notice are shown here.
bool StockAllowsSale(int ItemId, double Qty, double ReorderPoint)
{
    const double onHand = journal().GetOnHandQty(ItemId);
    const double newOnHand = onHand - Qty;
    const QString current = TranslateText(12102, QStringLiteral("Current on hand quantity: "));
    if (!Prefs->AllowSellWithZeroQty) {
        if (onHand <= 0) {
            ShowError(AppError(
                TranslateText(
                    800, QStringLiteral("Cannot add item to order because on hand quantity of item is zero")),
                800));
            return false;
        }
        if (newOnHand < 0) {
            ShowError(
                AppError(TranslateText(12100, QStringLiteral("Cannot add item to order because on hand "
                                                             "quantity of item will be less than zero.")) +
                             QStringLiteral("\n\n") + current + FormatQuantity(onHand),
                         12100));
            return false;
        }
    }
    if (ReorderPoint <= 0 && Prefs->DefaultReorderPoint > 0) ReorderPoint = Prefs->DefaultReorderPoint;
    if (ReorderPoint > 0 && newOnHand <= ReorderPoint)
        ShowMessage(TranslateText(12101, QStringLiteral("New on hand quantity is less than reorder point.")) +
                    QStringLiteral("\n\n") + current + FormatQuantity(onHand) + QLatin1Char('\n') +
                    TranslateText(12103, QStringLiteral("Quantity on order: ")) + FormatQuantity(Qty) +
                    QLatin1Char('\n') + TranslateText(12104, QStringLiteral("New on hand quantity: ")) +
                    FormatQuantity(newOnHand) + QLatin1Char('\n') +
                    TranslateText(12105, QStringLiteral("Reorder point: ")) + FormatQuantity(ReorderPoint));
    return true;
}

} // namespace

void AddToOrder(int ItemId, double Qty, Money Price)
{
    TOrderScreen *s = screen();
    if (!s) return;
    // A screen that starts its order with the first line writes nothing before the line's unit of work: a
    // refused or failed add leaves no empty order behind.
    const bool starting = s->CurrentOrderId() == 0 && s->StartsOrderWithLine();
    if (s->CurrentOrderId() == 0 && !starting) s->NewOrder(0);
    if (!s->actAddToOrder() || !s->actAddToOrder()->isEnabled() || !s->CanChangeItems()) return;
    const TItemFacts item = ReadItemFacts(ItemId);
    const bool checksStock = Prefs->UseInventoryModule && item.IsStockItem;
    const bool sellsGiftCard = Prefs->UseGiftCards && item.ItemType == int(TItemType::itGiftCard) &&
                               Services::IsRegistered<TGiftCardServices>();
    // An order closed elsewhere is told before anything is asked, and before a vanished item ends the add
    // silently; otherwise the unit of work that writes the line finds it closed.
    if (!starting && (AutoClockIn || AutoClockInOnLogon || !item.Found || checksStock || sellsGiftCard) &&
        s->OrderNoLongerOpen())
        return;
    AskClockIn();

    if (!item.Found) return;
    if (checksStock && !StockAllowsSale(ItemId, Qty, item.ReorderPoint)) return;
    if (sellsGiftCard) {
        const int orderId = s->CurrentOrderId();
        Services::Get<TGiftCardServices>().ShowGiftCards(true);
        s->SetCurrentOrderId(orderId);
    }

    const int orderId = s->CurrentOrderId();
    const bool isOrder = s->OrderKind() == int(TOrderKind::okOrder);
    TLockedOrder order;
    // The log row is written in the add's unit of work: one commit for the add.
    const auto logAdd = [&](const QDateTime &Now) {
        if (WorkerLogger)
            WorkerLogger->LogEvent(
                int(isOrder ? TWorkerLogEvent::weOrderItemAdded : TWorkerLogEvent::weQuoteItemAdded),
                QStringLiteral("Added item %1 to %2 # %3")
                    .arg(item.Name, isOrder ? QStringLiteral("order") : QStringLiteral("quote"))
                    .arg(order.OrderNo),
                Now);
    };
    const int line =
        AddItemToOrder(orderId, item, true, Qty, QString(), QDateTime(), Price, &order, false, logAdd);
    LastAddedOrderItemID = line;
    if (line == -1) {
        // Closed meanwhile: the screen tells so and leaves the order.
        if (order.Reached && !order.Open) s->OrderNoLongerOpen();
        return;
    }
    if (item.HasModCat) ChooseLineModifiers();
    if (item.ChooseHostess) ChooseHostess(line);
    if (item.AskForPrice) s->AskLinePrice(line);
    if (Prefs->AskForItemNote) s->EditLineNote(line);
    if (isOrder && (Prefs->AutoSelectOrderType || Prefs->UseTickets)) s->SetOrderType(s->OrderTypeId());
    try {
        // The modifiers chosen are rows the line alone does not bring: the order is read whole then.
        if (item.HasModCat)
            RefreshOrder();
        else
            RefreshOrderLine(line, order.LinesDigest);
    } catch (const AppError &e) {
        // The line is committed: told as saved, so that nobody adds it twice.
        throw AppError(
            TranslateText(18173, QStringLiteral("The line was saved. The screen will show it once the "
                                                "connection to the server is back.")),
            18173, e.textNo() == 0 ? e.message() : QString());
    }
    s->ScrollOrderLinesToEnd();
}

Money CalcItemCost(int ItemId, double Qty)
{
    QVector<int> path;
    return calcItemCost(ItemId, Qty, path);
}

Money BookItemStock(int ItemId, int OrderItemId, TInvChangeType ChangeType, double Qty,
                    const QString &SerialN, const QDateTime &ExpDate)
{
    return booked([&](Booking &b) {
        QVector<int> path;
        return bookItemStock(b, ItemId, OrderItemId, ChangeType, Qty, SerialN, ExpDate, path);
    });
}

int GetOrderPartsCount(int OrderId)
{
    const int parts =
        frmDM->co.SelectValue(QStringLiteral("select partscount from SOrder where orderid = ?"), {OrderId})
            .toInt();
    return parts > 0 ? parts : 1;
}

void TOrderStockLines::Add(Dataset &Row)
{
    const auto f = [&Row](const char *Name) { return Row.FieldByName(QLatin1String(Name)); };
    const int id = f("menuitemid").AsInteger();
    if (Lines.isEmpty() || Lines.last().Id != id)
        Lines.append({id,
                      f("itemid").AsInteger(),
                      f("qty").AsFloat(),
                      f("price").AsMoney() < Money(),
                      f("serialn").AsString(),
                      f("expdate").AsDateTime(),
                      FlagValue(f("isstockitem").Value()),
                      FlagValue(f("returntostock").Value()),
                      !f("hascomps").IsNull(),
                      {}});
    if (!f("moditemid").IsNull())
        Lines.last().Mods.append({f("menumodid").AsInteger(), f("moditemid").AsInteger(),
                                  f("modqty").AsFloat(), f("modperuse").AsFloat()});
}

void BookOrderStock(int OrderId)
{
    if (!Prefs->UseInventoryModule) return;
    RunWorkWithin(frmDM->co, [OrderId] {
        TOrderStockLines lines;
        lines.PartsCount =
            ReadOrderTotalsInput(frmDM->co, OrderId, [&lines](Dataset &Row) { lines.Add(Row); }).PartsCount;
        BookOrderStock(lines);
    });
}

void BookOrderStock(const TOrderStockLines &Lines)
{
    if (!Prefs->UseInventoryModule) return;
    RunWorkWithin(frmDM->co, [&Lines] {
        const double parts = Lines.PartsCount > 0 ? Lines.PartsCount : 1;
        QVariantList lineCosts, modCosts;
        booked([&](Booking &b) {
            lineCosts.clear();
            modCosts.clear();
            for (const TOrderStockLines::Line &l : Lines.Lines) {
                for (const TOrderStockLines::ModRow &r : l.Mods) {
                    QVector<int> path;
                    const Money cost = bookItemStock(
                        b, r.ItemId, r.Id,
                        l.Refund ? TInvChangeType::icModRefundReturn : TInvChangeType::icModSale,
                        l.Qty * r.Qty * r.PerUse / parts, QString(), QDateTime(), path);
                    modCosts << r.Id << QVariant::fromValue(cost.MulHalfEven(r.PerUse));
                }
                QVector<int> path;
                const StockFlags flags{l.IsStockItem, l.ReturnToStock, l.HasComponents};
                const Money cost = bookItemStock(
                    b, l.ItemId, l.Id, l.Refund ? TInvChangeType::icRefundReturn : TInvChangeType::icSale,
                    l.Qty / parts, l.SerialN, l.ExpDate, path, &flags);
                lineCosts << l.Id << QVariant::fromValue(cost);
            }
            return Money();
        });
        storeCosts(QStringLiteral("MenuMod"), QStringLiteral("menumodid"), modCosts);
        storeCosts(QStringLiteral("MenuItem"), QStringLiteral("menuitemid"), lineCosts);
    });
}

QString StockJournalColumns()
{
    return QStringLiteral("line integer, modrow integer, id integer, item integer, qty float, kind integer, "
                          "cost decimal(18,4), serialn varchar(50), expdate timestamp");
}

QString StockJournalCursor()
{
    return QStringLiteral(
        "declare mods cursor for (select menumodid from MenuMod where menuitemid = :v_line); ");
}

QString StockJournalRows(const QString &OnModifier, const QString &OnLine)
{
    // The lines through the order's key, the modifier rows through each line's, the journal through its key
    // index: no other order's rows are read, whatever the index statistics say (a new database has none).
    // One statement of the block reads the journal for a modifier row and a line alike: each statement of a
    // block is compiled at each run.
    return QStringLiteral("for select menuitemid from MenuItem where orderid = :v_doc into :v_line "
                          "as cursor lines do begin line = v_line; open mods; "
                          "while (1 = 1) do begin fetch mods into :v_mod; "
                          "if (row_count = 0) then modrow = null; else modrow = v_mod; "
                          "for select invchangeid, itemid, qty, changetypeid, cost, serialn, expdate "
                          "from InvChange where orderitemid = coalesce(:modrow, :v_line) "
                          "into :id, :item, :qty, :kind, :cost, :serialn, :expdate do suspend; "
                          "if (modrow is null) then leave; ") +
           OnModifier + QStringLiteral("end close mods; ") + OnLine + QStringLiteral("end ");
}

void UndoOrderStock(int OrderId)
{
    if (!Prefs->UseInventoryModule) return;
    RunWorkWithin(frmDM->co, [OrderId] {
        QSqlQuery rows = frmDM->co.Run(
            QStringLiteral("execute block (v_doc integer = ?) returns (") + StockJournalColumns() +
                QStringLiteral(") as declare v_line integer; declare v_mod integer; ") +
                StockJournalCursor() + QStringLiteral("begin ") + StockJournalRows(QString(), QString()) +
                QStringLiteral("end"),
            {OrderId});
        TStockGiveBack back;
        while (frmDM->co.FetchLocked(rows))
            back.Add(rows, 0);
        rows.finish();
        back.Write();
    });
}

void TStockGiveBack::Add(const QSqlQuery &Rows, int Column)
{
    using T = TInvChangeType;
    // What a line and a modifier row book, and what gives it back. A row of another kind under the same key
    // (a modifier row's key may equal a line's, or a vendor document line's) is not this order's. The change
    // types are checked here, not in the statement, whose list of types would cost more to prepare than the
    // whole read.
    const auto ofLine = [](T Type) {
        return Type == T::icRefundReturn || Type == T::icSale || Type == T::icRefundUndo ||
               Type == T::icSaleUndo;
    };
    const auto ofModifier = [](T Type) {
        return Type == T::icModRefundReturn || Type == T::icModSale || Type == T::icModRefundUndo ||
               Type == T::icModSaleUndo;
    };
    const auto value = [&](int i) { return Rows.value(Column + i); };
    const bool modifierRow = !value(1).isNull();
    const T type = T(value(5).toInt());
    if (!(modifierRow ? ofModifier(type) : ofLine(type))) return;
    m_rows.append({value(0).toInt(), value(modifierRow ? 1 : 0).toInt(), modifierRow, value(2).toInt(),
                   value(3).toInt(), std::fabs(value(4).toDouble()), type, MoneyValue(value(6)),
                   value(7).toString(), value(8).toDateTime()});
}

void TStockGiveBack::Write()
{
    using T = TInvChangeType;
    // Per line its modifier rows first, then the line itself, each in journal order.
    std::sort(m_rows.begin(), m_rows.end(), [](const Row &a, const Row &b) {
        return std::tuple(a.Line, !a.OfModifier, a.OfModifier ? a.OrderItemId : 0, a.ChangeId) <
               std::tuple(b.Line, !b.OfModifier, b.OfModifier ? b.OrderItemId : 0, b.ChangeId);
    });
    const auto undoOf = [](T Booked) {
        switch (Booked) {
        case T::icRefundReturn:
            return T::icRefundUndo;
        case T::icSale:
            return T::icSaleUndo;
        case T::icModRefundReturn:
            return T::icModRefundUndo;
        case T::icModSale:
            return T::icModSaleUndo;
        default:
            return Booked; // already an undo row
        }
    };
    const QVector<Row> &found = m_rows;
    QVector<TStockChange> back;
    for (qsizetype first = 0, end = 0; first < found.size(); first = end) {
        // The rows of one line or modifier row. A booking given back before (an order reopened and closed
        // again) is not given back twice: the undo rows follow the booked rows of their kind in order, so
        // that many of the oldest of each kind are skipped.
        QHash<int, int> skip;
        for (end = first; end < found.size() && found[end].OrderItemId == found[first].OrderItemId &&
                          found[end].OfModifier == found[first].OfModifier;
             ++end)
            if (undoOf(found[end].Type) == found[end].Type) ++skip[int(found[end].Type)];
        for (qsizetype i = first; i < end; ++i) {
            const Row &r = found[i];
            const T undo = undoOf(r.Type);
            if (undo == r.Type) continue;
            if (int &left = skip[int(undo)]; left > 0) {
                --left;
                continue;
            }
            back.append({r.ItemId, undo, r.Qty * TInvChange::ChangeSign(undo), r.OrderItemId, r.Cost,
                         r.SerialN, r.ExpDate});
        }
    }
    // Given back by set, within the caller's unit of work: a give-back stands or falls whole.
    if (!back.isEmpty()) journal().AddChangesWithin(back);
}

int ChooseHostess(int MenuItemId)
{
    if (!Services::IsRegistered<TOrderDialogs>()) return 0;
    Dataset &workers = *frmDM->qryChooseWorker;
    int worker = workers.Active() && !workers.IsEmpty()
                     ? workers.FieldByName(QStringLiteral("workerid")).AsInteger()
                     : 0;
    if (!Services::Get<TOrderDialogs>().ChooseHostess(worker)) return 0;
    if (MenuItemId != 0)
        frmDM->co.Run(QStringLiteral("update MenuItem set hostessid = ? where menuitemid = ?"),
                      {worker, MenuItemId});
    return worker;
}

void AddMenuMod(int MenuItemId, int ModifierId, int Qty, Money Price)
{
    frmDM->co.Run(QStringLiteral("insert into MenuMod (menumodid, menuitemid, modifierid, qty, price) "
                                 "values (gen_id(GEN_MENUMODID, 1), ?, ?, ?, ?)"),
                  {MenuItemId, ModifierId, Qty, QVariant::fromValue(Price)});
}

void SetMenuModQty(int MenuModId, int Qty)
{
    frmDM->co.Run(QStringLiteral("update MenuMod set qty = ? where menumodid = ?"), {Qty, MenuModId});
}

bool RemoveOneModifier(int MenuModId)
{
    QSqlQuery row =
        frmDM->co.Run(QStringLiteral("select qty, menuitemid from MenuMod where menumodid = ?"), {MenuModId});
    if (!row.next()) return false;
    if (row.value(0).toInt() < 2) {
        frmDM->co.Run(QStringLiteral("delete from MenuMod where menumodid = ?"), {MenuModId});
    } else {
        SetMenuModQty(MenuModId, row.value(0).toInt() - 1);
    }
    return true;
}

void AddLineModifier(int MenuItemId, int ModifierId, Money Price)
{
    const QVariant row = frmDM->co.SelectValue(
        QStringLiteral("select first 1 menumodid from MenuMod where menuitemid = ? and modifierid = ? "
                       "order by menumodid"),
        {MenuItemId, ModifierId});
    if (row.isNull()) {
        AddMenuMod(MenuItemId, ModifierId, 1, Price);
    } else {
        frmDM->co.Run(QStringLiteral("update MenuMod set qty = qty + 1 where menumodid = ?"), {row});
    }
}

void DeleteLineModifier(int MenuModId)
{
    QSqlQuery row = frmDM->co.Run(
        QStringLiteral("select menuitemid, modifierid, qty from MenuMod where menumodid = ?"), {MenuModId});
    if (!row.next()) return;
    if (row.value(2).toInt() < 2) {
        frmDM->co.Run(QStringLiteral("delete from MenuMod where menuitemid = ? and modifierid = ?"),
                      {row.value(0), row.value(1)});
    } else {
        SetMenuModQty(MenuModId, row.value(2).toInt() - 1);
    }
}

void ChooseLineModifiers()
{
    RefreshOrder();
    Dataset &lines = *frmDM->qryOrder;
    lines.Last();
    for (Dataset *detail : {frmDM->tblOrderMod, frmDM->tblAvMod}) {
        detail->SetMasterSource(&lines);
        detail->Close();
        detail->Open();
    }
    if (Services::IsRegistered<TOrderDialogs>()) Services::Get<TOrderDialogs>().ChooseModifiers();
}
