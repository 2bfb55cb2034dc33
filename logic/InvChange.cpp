#include "logic/InvChange.h"
#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/Prefs.h"
#include "data/Transaction.h"
#include "data/services/Services.h"
#include "data/services/StockServices.h"
#include "foundation/text/Translator.h"
#include <QSqlQuery>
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

// Total cost of a quantity as a unit cost; no quantity has no cost.
Money unitCost(Money total, double qty)
{
    return qty == 0 ? Money() : total.MulHalfEven(1.0 / std::abs(qty));
}

QVariant nullableText(const QString &text)
{
    return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

QVariant nullableDate(const QDateTime &date)
{
    return date.isValid() ? QVariant(date) : QVariant(QMetaType::fromType<QDateTime>());
}

// The journal's rows are found through the item's index alone: STOCKLOCID + 0 keeps Firebird from reading the
// location index, which holds nearly every row, and ORDER BY INVCHANGEID + 0 from walking the whole key index
// in order. So a change costs the same however many rows other items have.
QString layersSql()
{
    return QStringLiteral(
               "SELECT INVCHANGEID, AVQTY, COST FROM INVCHANGE WHERE ITEMID = ? AND STOCKLOCID + 0 = ? "
               "AND QTY > 0 AND AVQTY > 0 AND COST IS NOT NULL ORDER BY INVCHANGEID + 0 %1")
        .arg(invMethod() == imLIFO ? QLatin1String("DESC") : QLatin1String("ASC"));
}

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

TInvChange::TInvChange(Connection &co) : m_co(co), m_query(std::make_unique<Dataset>(co)) {}

TInvChange::~TInvChange() = default;

QString TInvChange::ChangeTypeName(int ChangeType)
{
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

Money TInvChange::averageCost(int ItemId, Money Cost)
{
    const Stock stock = stockOf(ItemId);
    return stock.Qty > 0 ? unitCost(stock.Value, stock.Qty) : Cost;
}

Money TInvChange::AddChange(int ItemId, TInvChangeType ChangeType, double Qty, int OrderItemId, Money Cost,
                            const QString &SerialN, const QDateTime &ExpDate)
{
    return RunWork(m_co,
                   [&] { return writeChange(ItemId, ChangeType, Qty, OrderItemId, Cost, SerialN, ExpDate); });
}

Money TInvChange::AddChangeWithin(int ItemId, TInvChangeType ChangeType, double Qty, int OrderItemId,
                                  Money Cost, const QString &SerialN, const QDateTime &ExpDate)
{
    Money cost;
    RunWorkWithin(m_co,
                  [&] { cost = writeChange(ItemId, ChangeType, Qty, OrderItemId, Cost, SerialN, ExpDate); });
    return cost;
}

Money TInvChange::writeChange(int ItemId, TInvChangeType ChangeType, double Qty, int OrderItemId, Money Cost,
                              const QString &SerialN, const QDateTime &ExpDate)
{
    TInvChangeType costing = ChangeType;
    if (Cost.isZero()) {
        if (ChangeType == TInvChangeType::icStockIn || ChangeType == TInvChangeType::icTransferIn)
            costing = TInvChangeType::icCountGain;
        else if (ChangeType == TInvChangeType::icStockOut || ChangeType == TInvChangeType::icTransferOut)
            costing = TInvChangeType::icCountLoss;
    }
    const int method = invMethod();
    Money cost = Cost;
    const bool computed = costing == TInvChangeType::icCountLoss || costing == TInvChangeType::icSale ||
                          costing == TInvChangeType::icModSale;
    bool consumes = false;
    if (IsIncomingChange(costing)) {
        if (costing == TInvChangeType::icCountGain || costing == TInvChangeType::icRefundReturn ||
            costing == TInvChangeType::icModRefundReturn) {
            QSqlQuery layers;
            if (method != imAverage) layers = m_co.Run(layersSql(), {ItemId, CurrentStockLocID});
            cost = layers.next() ? Money::fromDouble(layers.value(2).toDouble()) : averageCost(ItemId, Cost);
        }
    } else if (SerialN.isEmpty()) {
        if (method != imAverage)
            consumes = true;
        else if (computed)
            cost = averageCost(ItemId, Cost);
    }
    QVariantList values{CurrentStockLocID,
                        ItemId,
                        Qty,
                        Qty,
                        int(ChangeType),
                        OrderItemId,
                        QDateTime::currentDateTime(),
                        nullableText(SerialN),
                        nullableDate(ExpDate)};
    // A cost known before the row exists goes in with it: the row would not count in its own cost anyway.
    if (!consumes) {
        values << QVariant::fromValue(cost);
        m_co.Run(QStringLiteral("INSERT INTO INVCHANGE (STOCKLOCID, ITEMID, QTY, AVQTY, CHANGETYPEID, "
                                "ORDERITEMID, SDATE, SERIALN, EXPDATE, COST) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
                                "?, ?)"),
                 values);
        return cost;
    }
    // The layers it consumes name the row: it goes in first, without a cost, so that it counts neither in
    // the stock nor among the layers while its cost is worked out.
    QSqlQuery inserted = m_co.Run(
        QStringLiteral(
            "INSERT INTO INVCHANGE (STOCKLOCID, ITEMID, QTY, AVQTY, CHANGETYPEID, ORDERITEMID, SDATE, "
            "SERIALN, EXPDATE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING INVCHANGEID"),
        values);
    inserted.next();
    const int changeId = inserted.value(0).toInt();
    inserted.finish();
    const Money total = consumeLayers(ItemId, changeId, -Qty);
    if (computed) cost = unitCost(total, Qty);
    m_co.Run(QStringLiteral("UPDATE INVCHANGE SET COST = ? WHERE INVCHANGEID = ?"),
             {QVariant::fromValue(cost), changeId});
    return cost;
}

// Takes Qty from the open layers in costing order and returns the cost of what they covered; a quantity
// beyond them is covered by nothing. Each layer is claimed by updating it inside this change's snapshot
// transaction: a layer that another workstation changed since then raises an update conflict instead of being
// taken twice.
Money TInvChange::consumeLayers(int ItemId, int ChangeId, double Qty)
{
    Money total;
    double rest = roundQty(Qty);
    if (rest <= 0) return total;
    QSqlQuery layers = m_co.Run(layersSql(), {ItemId, CurrentStockLocID});
    while (rest > 0 && layers.next()) {
        const int layerId = layers.value(0).toInt();
        const double available = roundQty(layers.value(1).toDouble());
        if (available <= 0) continue; // a float remainder of an older change, no stock
        const Money layerCost = Money::fromDouble(layers.value(2).toDouble());
        const double taken = std::min(available, rest);
        rest = roundQty(rest - taken);
        total += layerCost.MulHalfEven(taken);
        m_co.Run(QStringLiteral("UPDATE INVCHANGE SET AVQTY = ? WHERE INVCHANGEID = ?"),
                 {roundQty(available - taken), layerId});
        m_co.Run(QStringLiteral("INSERT INTO INVCOVER (QTY, SINVCHANGEID, DINVCHANGEID) VALUES (?, ?, ?)"),
                 {taken, layerId, ChangeId});
    }
    return total;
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
