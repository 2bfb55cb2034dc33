/*
 * Books manual stock changes through StockJournal and maintains the component list of items,
 * keeping each item's hascomps in step with its ItemComp rows. Operations that read before they
 * write do both inside one RunWork, so the decision and the write belong together. An exception
 * thrown inside it abandons the whole operation. Quantities are compared as whole ten-thousandths
 * rather than as doubles.
 */
#include "logic/ItemStock.h"
#include "data/DM.h"
#include "data/Transaction.h"
#include "data/services/Prompt.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Translator.h"
#include "logic/InvChange.h"
#include "logic/MoneyText.h"
#include <QSet>
#include <QSqlQuery>
#include <QVector>
#include <cmath>

namespace {

// Quantities in ten-thousandths, as the journal keeps them.
qint64 qtyUnits(double Qty)
{
    // Rounding removes binary noise: 0.1 + 0.2 and 0.3 both become 3000 and compare equal.
    return std::llround(Qty * 10000);
}

QString itemName(int ItemId)
{
    return frmDM->co.SelectValue(QStringLiteral("select name from Item where itemid = ?"), {ItemId}).toString();
}

// Whether Target is among the components of Item, at any depth. Each item is looked at once, so a cycle
// already stored among other items ends the walk too.
bool madeOf(int Item, int Target)
{
    // Items still to be expanded wait in open, while seen holds those ever queued, so a component
    // shared by several items is queried once.
    QVector<int> open{Item};
    QSet<int> seen{Item};
    while (!open.isEmpty()) {
        QSqlQuery q = frmDM->co.Run(QStringLiteral("select compitemid from ItemComp where itemid = ?"),
                                    {open.takeLast()});
        while (q.next()) {
            const int comp = q.value(0).toInt();
            if (comp == Target) return true;
            if (!seen.contains(comp)) {
                seen.insert(comp);
                open.append(comp);
            }
        }
    }
    return false;
}

void setHasComps(int ItemId, bool HasComps)
{
    QString sql = QStringLiteral("update Item set hascomps = ?");
    // The component flags are cleared only when the item gains components; going back to "F"
    // leaves them as they are.
    if (HasComps)
        for (const QString &flag : ComponentFlags())
            sql += QStringLiteral(", %1 = '0'").arg(flag);
    frmDM->co.Run(sql + QStringLiteral(" where itemid = ?"),
                  {HasComps ? QStringLiteral("T") : QStringLiteral("F"), ItemId});
}

} // namespace

Money UnitCostOf(Money Total, double Qty)
{
    const qint64 units = qtyUnits(Qty);
    if (units == 0) return Money();
    // The divisor is made positive and the sign put back afterwards: a Total of -10 over a Qty of
    // -4 is -10 x 10000 / 40000 = -2.5, returned as 2.5.
    const Money unit = Total.MulDiv(Money::Scale, std::abs(units));
    return units < 0 ? -unit : unit;
}

void AddToStock(int ItemId, double Qty, Money Cost)
{
    StockJournal->AddChange(ItemId, TInvChangeType::icStockIn, Qty, 0, Cost);
}

void RemoveFromStock(int ItemId, double Qty, Money Cost)
{
    // The check and the change see the same stock.
    RunWork(frmDM->co, [&] {
        // Throwing here leaves RunWork before anything is booked. Qty is positive for this check
        // and negated for the journal, which expects signed quantities.
        if (!StockJournal->HasOnHand(ItemId, Qty))
            throw AppError(TranslateText(908, QStringLiteral("Cannot remove from stock this quantity")), 908);
        StockJournal->AddChange(ItemId, TInvChangeType::icStockOut, -Qty, 0, Cost);
    });
}

bool UpdateStock(int ItemId, double NewQty, Money NewCost)
{
    // Declared outside the work because the message below needs it; each run of the work reads it
    // afresh.
    double onHand = 0;
    const bool booked = RunWork(frmDM->co, [&] {
        onHand = StockJournal->GetOnHandQty(ItemId);
        const Money value = StockJournal->GetStockValue(ItemId);
        // With 10 on hand worth 50, a target of 12 worth 62 gives a difference of 20000, so a
        // quantity of 2 at a unit cost of 12 / 2 = 6. A target of 8 worth 40 gives -2 at -10 / -2
        // = 5.
        const qint64 difference = qtyUnits(NewQty) - qtyUnits(onHand);
        if (difference == 0) return false;
        const double qty = double(difference) / Money::Scale;
        StockJournal->AddChange(ItemId, qty > 0 ? TInvChangeType::icStockIn : TInvChangeType::icStockOut, qty, 0,
                                UnitCostOf(NewCost - value, qty));
        return true;
    });
    // Shown after RunWork has returned, so the work started here does not stay open while the user
    // reads the message.
    if (!booked)
        ShowMessage(TranslateText(14401, QStringLiteral("The on-hand quantity is already %1: no stock change was "
                                                        "booked."))
                        .arg(FormatQuantity(onHand)));
    return booked;
}

int AddItemComponent(int ItemId, int CompItemId)
{
    return RunWork(frmDM->co, [&] {
        // The walk goes down from the new component: if A already contains B, adding A to B finds
        // B below A and is refused. Equality is tested separately because madeOf looks only at
        // what lies below its start.
        if (CompItemId == ItemId || madeOf(CompItemId, ItemId))
            throw AppError(TranslateText(14402, QStringLiteral("The item \"%1\" cannot be a component of \"%2\": "
                                                               "\"%2\" would then be made of itself."))
                               .arg(itemName(CompItemId), itemName(ItemId)),
                           14402);
        QSqlQuery q = frmDM->co.Run(QStringLiteral("insert into ItemComp (itemcompid, itemid, compitemid, qty) "
                                                   "values (gen_id(GEN_ITEMCOMPID, 1), ?, ?, 1) returning itemcompid"),
                                    {ItemId, CompItemId});
        q.next();
        // The key is read before finish, which gives up the returned row.
        const int id = q.value(0).toInt();
        q.finish();
        setHasComps(ItemId, true);
        return id;
    });
}

void DeleteItemComponent(int ItemCompId)
{
    RunWork(frmDM->co, [&] {
        // The owning item must be read before the delete, since this row is what links to it. A
        // key with no row ends the work without any change.
        const QVariant item =
            frmDM->co.SelectValue(QStringLiteral("select itemid from ItemComp where itemcompid = ?"), {ItemCompId});
        if (item.isNull()) return;
        frmDM->co.Run(QStringLiteral("delete from ItemComp where itemcompid = ?"), {ItemCompId});
        // Counted after the delete, so the removed row no longer counts and removing the last
        // component gives "F".
        const int left =
            frmDM->co.SelectValue(QStringLiteral("select count(*) from ItemComp where itemid = ?"), {item}).toInt();
        setHasComps(item.toInt(), left > 0);
    });
}
