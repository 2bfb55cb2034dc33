#include "logic/InvChange.h"
#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/Prefs.h"
#include "data/Transaction.h"
#include "data/services/Services.h"
#include "data/services/StockServices.h"
#include "foundation/text/Translator.h"
#include "logic/SqlValues.h"
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <iterator>

std::unique_ptr<TInvChange> StockJournal;

namespace {

enum TInvMethod
{
    imAverage = 0,
    imFIFO = 1,
    imLIFO = 2
};

int invMethod()
{
    return Prefs ? Prefs->InvMethod : imAverage;
}

// Quantities are kept to four decimals: the journal's float columns hold about seven significant digits, and
// what is left of a layer after several fractional sales must not leave a float remainder behind that a
// later change would take from the layer (or miss and take from the next one).
double roundQty(double qty)
{
    return std::round(qty * 10000) / 10000;
}

// Total cost of a quantity as a unit cost.
Money unitCost(Money total, double qty)
{
    return ShareOfValue(total, 1, std::abs(qty));
}

QVariant nullableText(const QString &text)
{
    return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

QVariant nullableDate(const QDateTime &date)
{
    return date.isValid() ? QVariant(date) : QVariant(QMetaType::fromType<QDateTime>());
}

// Changes written by one run at most: the items whose stock and layers one statement reads, and the rows of
// one block. Layers taken in one block at most: a layer taken is two statements, and a block holds at most
// 255 tables' contexts.
constexpr qsizetype RunChanges = 16;
constexpr qsizetype BlockTakes = 64;

// The statements of a run keep one text whatever the number of changes, items and layers, so that each is
// prepared once per connection: their lists have room for a whole run and the slots left over are null, which
// matches nothing and writes nothing.
//
// The stock (kind 0) or the open layers in costing order (kind 1) of up to RunChanges items, or both, and the
// last of Count keys taken from the journal's generator for the run's rows (kind 2): a few texts, each the
// same for every run that reads those parts (a run of the upgrade's re-costing, which comes before the kept
// stock, reads no stock). The layers through the item's index alone: STOCKLOCID + 0 keeps Firebird from
// reading the location index, which holds nearly every row, and the sort takes the few rows found instead of
// walking the whole key index in order. So a change costs the same however many rows other items have.
QString readSql(bool Stock, bool Layers, bool Lifo)
{
    const QString items = QStringList(RunChanges, QStringLiteral("?")).join(u',');
    QString sql;
    if (Stock)
        sql += QStringLiteral(
                   "SELECT 0, ITEMID, CAST(QTY AS DOUBLE PRECISION), STOCKVALUE, CAST(NULL AS "
                   "DECIMAL(18,4)), 0 FROM INVONHAND WHERE STOCKLOCID = ? AND ITEMID IN (%1) UNION ALL ")
                   .arg(items);
    if (Layers)
        sql += QStringLiteral(
                   "SELECT 1, ITEMID, CAST(AVQTY AS DOUBLE PRECISION), CAST(NULL AS DOUBLE PRECISION), "
                   "COST, INVCHANGEID FROM INVCHANGE WHERE ITEMID IN (%1) AND STOCKLOCID + 0 = ? AND "
                   "QTY > 0 AND AVQTY > 0 AND COST IS NOT NULL UNION ALL ")
                   .arg(items);
    return sql +
           QStringLiteral("SELECT 2, 0, 0, CAST(NULL AS DOUBLE PRECISION), CAST(NULL AS DECIMAL(18,4)), "
                          "GEN_ID(GEN_INVCHANGEID, CAST(? AS INTEGER)) FROM RDB$DATABASE ORDER BY 1, 2, 6 ") +
           (Lifo ? QLatin1String("DESC") : QLatin1String("ASC"));
}

// RunChanges rows (a row without an item is none; a row without a key takes it from the table's trigger),
// then BlockTakes layers taken, each with its cover naming the row that took it.
QString blockSql()
{
    QStringList params, body;
    for (qsizetype i = 0; i < RunChanges; ++i) {
        params << QStringLiteral(
                      "K%1 INTEGER = ?, L%1 TYPE OF COLUMN INVCHANGE.STOCKLOCID = ?, "
                      "I%1 TYPE OF COLUMN INVCHANGE.ITEMID = ?, Q%1 TYPE OF COLUMN INVCHANGE.QTY = ?, "
                      "T%1 TYPE OF COLUMN INVCHANGE.CHANGETYPEID = ?, O%1 TYPE OF COLUMN "
                      "INVCHANGE.ORDERITEMID = ?, "
                      "D%1 TYPE OF COLUMN INVCHANGE.SDATE = ?, S%1 TYPE OF COLUMN INVCHANGE.SERIALN = ?, "
                      "E%1 TYPE OF COLUMN INVCHANGE.EXPDATE = ?, C%1 TYPE OF COLUMN INVCHANGE.COST = ?")
                      .arg(i);
        body << QStringLiteral(
                    "IF (I%1 IS NOT NULL) THEN INSERT INTO INVCHANGE (INVCHANGEID, STOCKLOCID, ITEMID, "
                    "QTY, AVQTY, CHANGETYPEID, ORDERITEMID, SDATE, SERIALN, EXPDATE, COST) VALUES "
                    "(:K%1, :L%1, :I%1, :Q%1, :Q%1, :T%1, :O%1, :D%1, :S%1, :E%1, :C%1);")
                    .arg(i);
    }
    for (qsizetype t = 0; t < BlockTakes; ++t) {
        params << QStringLiteral("U%1 INTEGER = ?, A%1 TYPE OF COLUMN INVCHANGE.AVQTY = ?, "
                                 "N%1 TYPE OF COLUMN INVCOVER.QTY = ?, R%1 INTEGER = ?")
                      .arg(t);
        body << QStringLiteral("IF (U%1 IS NOT NULL) THEN BEGIN UPDATE INVCHANGE SET AVQTY = :A%1 WHERE "
                               "INVCHANGEID = :U%1; INSERT INTO INVCOVER (QTY, SINVCHANGEID, DINVCHANGEID) "
                               "VALUES (:N%1, :U%1, :R%1); END")
                    .arg(t);
    }
    return QStringLiteral("EXECUTE BLOCK (%1) AS BEGIN %2 END")
        .arg(params.join(QStringLiteral(", ")), body.join(u' '));
}

// How a change of a run is costed.
struct Costing
{
    enum
    {
        Given,      // the cost given
        Average,    // the item's average cost, or the cost given when it has no stock
        FirstLayer, // the cost of the first open layer, else as Average
        Consume     // what it takes of the open layers
    } How;
    bool Computed; // a consumed quantity's cost is what it took, else the cost given
};

struct Layer
{
    int Id;
    double AvQty;
    Money Cost;
};

// What a change of a run takes from a layer: the layer's quantity left, and the cover's quantity.
struct Taken
{
    qsizetype Change;
    int Layer;
    double Left, Qty;
};

// The schema upgrade's re-costing of old stock, booked through a journal of its own on the upgrade's
// connection.
class TJournalRecosting : public TStockRecosting
{
public:
    void AddChange(Connection &co, int StockLocID, int ItemId, int ChangeType, double Qty,
                   Money Cost) override
    {
        const TStockLocSwitch atLocation(StockLocID);
        TInvChange(co).AddChange(ItemId, TInvChangeType(ChangeType), Qty, 0, Cost);
    }
};

TJournalRecosting recosting;

} // namespace

Money ShareOfValue(Money Value, double Qty, double OfQty)
{
    const auto tenThousandths = [](double qty) { return std::llround(qty * Money::Scale); };
    const std::int64_t of = tenThousandths(OfQty);
    if (of == 0) return Money();
    return of > 0 ? Value.MulDiv(tenThousandths(Qty), of) : Value.MulDiv(-tenThousandths(Qty), -of);
}

TInvChange::TInvChange(Connection &co) : m_co(co), m_query(std::make_unique<Dataset>(co)) {}

TInvChange::~TInvChange() = default;

QString TInvChange::ChangeTypeName(int ChangeType, bool Reversal)
{
    if (Reversal && ChangeType == int(TInvChangeType::icTransferOut))
        return TranslateText(18318, QStringLiteral("Transfer in undone"));
    if (Reversal && ChangeType == int(TInvChangeType::icTransferIn))
        return TranslateText(18319, QStringLiteral("Transfer out undone"));
    static const char *const names[] = {"Count gain",
                                        "Sale undone",
                                        "Modifier sale undone",
                                        "Receiving voucher",
                                        "Refund",
                                        "Modifier refund",
                                        "Return voucher undone",
                                        "Count loss",
                                        "Sale",
                                        "Modifier sale",
                                        "Receiving voucher undone",
                                        "Refund undone",
                                        "Modifier refund undone",
                                        "Return voucher",
                                        "Added to stock",
                                        "Removed from stock",
                                        "Transfer in",
                                        "Transfer out"};
    if (ChangeType < 0 || ChangeType >= int(std::size(names))) return QString();
    return TranslateText(18300 + ChangeType, QLatin1String(names[ChangeType]));
}

bool TInvChange::IsIncomingChange(TInvChangeType ChangeType)
{
    const int type = int(ChangeType);
    return (type >= 0 && type <= 6) || ChangeType == TInvChangeType::icStockIn ||
           ChangeType == TInvChangeType::icTransferIn;
}

int TInvChange::ChangeSign(TInvChangeType ChangeType)
{
    return IsIncomingChange(ChangeType) ? 1 : -1;
}

// The database keeps the sums of the item's costed rows per location (InvOnHand, kept by a trigger on the
// journal whoever writes it), so that the stock is one row however long the item's history.
TInvChange::Stock TInvChange::stockOf(int ItemId)
{
    QSqlQuery q =
        m_co.Run(QStringLiteral("SELECT QTY, STOCKVALUE FROM INVONHAND WHERE ITEMID = ? AND STOCKLOCID = ?"),
                 {ItemId, CurrentStockLocID});
    if (!q.next()) return {0, Money()};
    return {q.value(0).toDouble(), Money::fromDouble(q.value(1).toDouble())};
}

double TInvChange::GetOnHandQty(int ItemId)
{
    return stockOf(ItemId).Qty;
}

Money TInvChange::GetStockValue(int ItemId)
{
    return stockOf(ItemId).Value;
}

bool TInvChange::HasMoreOnHand(int ItemId, double Qty)
{
    return GetOnHandQty(ItemId) > Qty;
}

bool TInvChange::HasOnHand(int ItemId, double Qty)
{
    return roundQty(GetOnHandQty(ItemId)) >= roundQty(Qty);
}

Money TInvChange::AddChange(int ItemId, TInvChangeType ChangeType, double Qty, int OrderItemId, Money Cost,
                            const QString &SerialN, const QDateTime &ExpDate)
{
    return RunWork(m_co, [&] {
        return AddChangesWithin({{ItemId, ChangeType, Qty, OrderItemId, Cost, SerialN, ExpDate}}).first();
    });
}

Money TInvChange::AddChangeWithin(int ItemId, TInvChangeType ChangeType, double Qty, int OrderItemId,
                                  Money Cost, const QString &SerialN, const QDateTime &ExpDate)
{
    return AddChangesWithin({{ItemId, ChangeType, Qty, OrderItemId, Cost, SerialN, ExpDate}}).first();
}

QVector<Money> TInvChange::AddChangesWithin(const QVector<TStockChange> &Changes)
{
    QVector<Money> costs;
    RunWorkWithin(m_co, [&] {
        costs.clear();
        // A run ends before the first change of an item it holds already: that change costs from the stock
        // the run leaves. A run of many changes is cut too, to the room its statements have.
        for (qsizetype first = 0; first < Changes.size();) {
            QSet<int> items;
            qsizetype end = first;
            while (end < Changes.size() && end - first < RunChanges && !items.contains(Changes[end].ItemId))
                items.insert(Changes[end++].ItemId);
            costs += writeRun(Changes.constData() + first, end - first);
            first = end;
        }
    });
    return costs;
}

QVector<Money> TInvChange::writeRun(const TStockChange *Changes, qsizetype Count)
{
    const int method = invMethod();
    // How each change is costed, as the types and the method say.
    QVector<Costing> plans;
    QVariantList stockItems, layerItems;
    for (qsizetype i = 0; i < Count; ++i) {
        const TStockChange &c = Changes[i];
        TInvChangeType costing = c.ChangeType;
        if (c.Cost.isZero()) {
            if (costing == TInvChangeType::icStockIn || costing == TInvChangeType::icTransferIn)
                costing = TInvChangeType::icCountGain;
            else if (costing == TInvChangeType::icStockOut || costing == TInvChangeType::icTransferOut)
                costing = TInvChangeType::icCountLoss;
        }
        const bool computed = costing == TInvChangeType::icCountLoss || costing == TInvChangeType::icSale ||
                              costing == TInvChangeType::icModSale;
        Costing plan{Costing::Given, computed};
        if (IsIncomingChange(costing)) {
            if (costing == TInvChangeType::icCountGain || costing == TInvChangeType::icRefundReturn ||
                costing == TInvChangeType::icModRefundReturn)
                plan.How = method != imAverage ? Costing::FirstLayer : Costing::Average;
        } else if (c.SerialN.isEmpty()) {
            if (method != imAverage)
                plan.How = Costing::Consume;
            else if (computed)
                plan.How = Costing::Average;
        }
        if (plan.How == Costing::Average || plan.How == Costing::FirstLayer) stockItems << c.ItemId;
        if (plan.How == Costing::FirstLayer || plan.How == Costing::Consume) layerItems << c.ItemId;
        plans << plan;
    }

    // The stock and the open layers of the run's items, in costing order, and the keys of its rows, in one
    // statement. A run that reads neither writes no cover: its rows take their keys from the table's trigger.
    QHash<int, Stock> stock;
    QHash<int, QVector<Layer>> layers;
    QVariantList keys(Count);
    if (!stockItems.isEmpty() || !layerItems.isEmpty()) {
        const auto padded = [](QVariantList items) {
            items.resize(RunChanges);
            return items;
        };
        static const QHash<int, QString> texts = [] {
            QHash<int, QString> all;
            for (int parts = 1; parts < 8; ++parts)
                all.insert(parts, readSql(parts & 1, parts & 2, parts & 4));
            return all;
        }();
        QVariantList values;
        if (!stockItems.isEmpty()) values << CurrentStockLocID << padded(stockItems);
        if (!layerItems.isEmpty()) values << padded(layerItems) << CurrentStockLocID;
        QSqlQuery rows = m_co.Run(texts.value(int(!stockItems.isEmpty()) | int(!layerItems.isEmpty()) << 1 |
                                              int(method == imLIFO) << 2),
                                  values << Count);
        while (rows.next()) {
            const int item = rows.value(1).toInt();
            switch (rows.value(0).toInt()) {
            case 0:
                stock.insert(item, {rows.value(2).toDouble(), Money::fromDouble(rows.value(3).toDouble())});
                break;
            case 1:
                layers[item].append(
                    {rows.value(5).toInt(), rows.value(2).toDouble(), MoneyValue(rows.value(4))});
                break;
            default: // the last of the run's keys
                for (qsizetype i = 0; i < Count; ++i)
                    keys[i] = int(rows.value(5).toLongLong() - (Count - 1 - i));
            }
        }
    }
    const auto averageCost = [&stock](int ItemId, Money Cost) {
        const Stock s = stock.value(ItemId, {0, Money()});
        return s.Qty > 0 ? unitCost(s.Value, s.Qty) : Cost;
    };

    // The costs, and what each change takes of the layers: each layer at most once in a run, whose items
    // differ.
    QVector<Money> costs;
    QVector<Taken> taken;
    for (qsizetype i = 0; i < Count; ++i) {
        const TStockChange &c = Changes[i];
        Money cost = c.Cost;
        switch (plans[i].How) {
        case Costing::Given:
            break;
        case Costing::Average:
            cost = averageCost(c.ItemId, c.Cost);
            break;
        case Costing::FirstLayer: {
            const QVector<Layer> &open = layers.value(c.ItemId);
            cost = open.isEmpty() ? averageCost(c.ItemId, c.Cost) : open.first().Cost;
            break;
        }
        case Costing::Consume: {
            // Takes the quantity from the open layers in costing order; a quantity beyond them is covered by
            // nothing.
            Money total;
            double rest = roundQty(-c.Qty);
            for (const Layer &layer : layers.value(c.ItemId)) {
                if (rest <= 0) break;
                const double available = roundQty(layer.AvQty);
                if (available <= 0) continue; // a float remainder of an older change, no stock
                const double qty = std::min(available, rest);
                rest = roundQty(rest - qty);
                total += layer.Cost.MulHalfEven(qty);
                taken.append({i, layer.Id, roundQty(available - qty), qty});
            }
            if (plans[i].Computed) cost = unitCost(total, c.Qty);
            break;
        }
        }
        costs << cost;
    }

    // The rows, and the layers they take from with their covers, in blocks. A layer is claimed by updating it
    // inside this unit of work's snapshot: a layer that another workstation changed since then raises an
    // update conflict instead of being taken twice. Each cover names its row by the key the run took for it.
    static const QString block = blockSql();
    const QDateTime now = QDateTime::currentDateTime();
    for (qsizetype first = 0; first == 0 || first < taken.size(); first += BlockTakes) {
        QVariantList values;
        for (qsizetype i = 0; i < RunChanges; ++i) {
            if (first == 0 && i < Count) {
                const TStockChange &c = Changes[i];
                values << keys[i] << CurrentStockLocID << c.ItemId << c.Qty << int(c.ChangeType)
                       << c.OrderItemId << now << nullableText(c.SerialN) << nullableDate(c.ExpDate)
                       << QVariant::fromValue(costs[i]);
            } else {
                values += QVariantList(10);
            }
        }
        for (qsizetype t = first; t < first + BlockTakes; ++t) {
            if (t < taken.size())
                values << taken[t].Layer << taken[t].Left << taken[t].Qty << keys[taken[t].Change];
            else
                values += QVariantList(4);
        }
        m_co.Run(block, values);
    }
    return costs;
}

void TInvChange::OpenSerialHistory(int ItemId, const QString &SerialN)
{
    m_query->SetSQL(QStringLiteral("SELECT * FROM INVCHANGE WHERE ITEMID = :itemid AND SERIALN = :serialn "
                                   "ORDER BY INVCHANGEID + 0 DESC"));
    m_query->ParamByName(QStringLiteral("itemid")).SetValue(ItemId);
    m_query->ParamByName(QStringLiteral("serialn")).SetValue(SerialN);
    m_query->Open();
}

void TInvChange::OpenExpDateStock(int ItemId, const QDateTime &ExpDate)
{
    m_query->SetSQL(QStringLiteral("SELECT SUM(QTY) AS ONHANDQTY FROM INVCHANGE "
                                   "WHERE ITEMID = :itemid AND EXPDATE = :expdate"));
    m_query->ParamByName(QStringLiteral("itemid")).SetValue(ItemId);
    m_query->ParamByName(QStringLiteral("expdate")).SetValue(ExpDate);
    m_query->Open();
}

bool TInvChange::SerialAvailable(int ItemId, TInvChangeType ChangeType, const QString &SerialN)
{
    if (IsIncomingChange(ChangeType)) return true;
    OpenSerialHistory(ItemId, SerialN);
    return !m_query->IsEmpty() &&
           IsIncomingChange(TInvChangeType(m_query->FieldByName(QStringLiteral("CHANGETYPEID")).AsInteger()));
}

bool TInvChange::ExpDateAvailable(int ItemId, TInvChangeType ChangeType, const QDateTime &ExpDate)
{
    if (IsIncomingChange(ChangeType)) return true;
    OpenExpDateStock(ItemId, ExpDate);
    return m_query->FieldByName(QStringLiteral("ONHANDQTY")).Value().toDouble() > 0;
}

void RegisterStockJournal(Connection &co)
{
    StockJournal = std::make_unique<TInvChange>(co);
    Services::Register<TStockRecosting>(&recosting);
}

void FreeStockJournal()
{
    Services::Register<TStockRecosting>(nullptr);
    StockJournal.reset();
}
