#include "logic/StoreSync.h"
#include "data/CodedColumns.h"
#include "data/Connection.h"
#include "data/DbUpgrader.h"
#include "data/PasswordHash.h"
#include "data/Transaction.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Money.h"
#include "foundation/text/Translator.h"
#include "logic/WorkStation.h"
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <span>

namespace {

using TSyncRow = QVariantList;

// A column copied as it stands; money ones pass through the exact type (the driver reads DECIMAL as double).
struct TSyncColumn
{
    const char *Name;
    bool Money = false;
};

constexpr TSyncColumn SyncOrderColumns[] = {{"orderno"},
                                            {"discount", true},
                                            {"disc_perc"},
                                            {"tips", true},
                                            {"tips_perc"},
                                            {"subtotal", true},
                                            {"total", true},
                                            {"tax", true},
                                            {"tax2", true},
                                            {"tax3", true},
                                            {"tax4", true},
                                            {"tax5", true},
                                            {"tax6", true},
                                            {"tax_perc"},
                                            {"tax_perc2"},
                                            {"tax_perc3"},
                                            {"tax_perc4"},
                                            {"tax_perc5"},
                                            {"tax_perc6"},
                                            {"taxabletotal", true},
                                            {"taxabletotal2", true},
                                            {"taxabletotal3", true},
                                            {"taxabletotal4", true},
                                            {"taxabletotal5", true},
                                            {"taxabletotal6", true},
                                            {"sdate"},
                                            {"edate"},
                                            {"fdate"},
                                            {"status"},
                                            {"address"},
                                            {"istaxfree"},
                                            {"chit"},
                                            {"ordertype"},
                                            {"points"},
                                            {"partscount"},
                                            {"persons"},
                                            {"invno"},
                                            {"refno"}};
constexpr TSyncColumn SyncLineColumns[] = {
    {"addtime"}, {"cost", true},      {"fnshtime"},      {"price", true}, {"rcvdtime"}, {"serialn"},
    {"status"},  {"comamount", true}, {"comrate", true}, {"expdate"},     {"qty"}};
constexpr TSyncColumn SyncPaymentColumns[] = {{"status"},       {"edate"},     {"paid", true},
                                              {"change", true}, {"net", true}, {"authcode"},
                                              {"medianumber"},  {"paidforid"}, {"transid"}};

QString SyncSelectList(const char *Alias, std::span<const TSyncColumn> Columns)
{
    QStringList names;
    for (const TSyncColumn &c : Columns)
        names << QLatin1String(Alias) + QLatin1Char('.') + QLatin1String(c.Name);
    return names.join(QStringLiteral(", "));
}

// An insert of the columns and the Extra ones; with a Key it returns the new row's key.
QString SyncInsert(const char *Table, std::span<const TSyncColumn> Columns, const QStringList &Extra,
                   const char *Key = nullptr)
{
    QStringList names;
    for (const TSyncColumn &c : Columns)
        names << QLatin1String(c.Name);
    names << Extra;
    QString sql = QStringLiteral("insert into %1 (%2) values (%3)")
                      .arg(QLatin1String(Table), names.join(QStringLiteral(", ")),
                           QStringList(names.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
    return Key ? sql + QStringLiteral(" returning ") + QLatin1String(Key) : sql;
}

QVariant SyncMoney(const QVariant &v)
{
    return !v.isValid() ? v : QVariant::fromValue(Money::fromDouble(v.toDouble()));
}

// A field as it is bound again: a null one as an invalid value, the only kind the driver binds as NULL.
QVariant SyncField(const QSqlQuery &Row, int Index)
{
    return Row.isNull(Index) ? QVariant() : Row.value(Index);
}

// The copied columns of a store row that starts at First, money as the exact type.
QVariantList SyncValues(const QSqlQuery &Row, int First, std::span<const TSyncColumn> Columns)
{
    QVariantList values;
    values.reserve(qsizetype(Columns.size()) + 3);
    for (size_t i = 0; i < Columns.size(); ++i) {
        const QVariant v = SyncField(Row, First + int(i));
        values << (Columns[i].Money ? SyncMoney(v) : v);
    }
    return values;
}

// Every row of a select, read whole.
QList<TSyncRow> SyncReadAll(Connection &co, const QString &Sql, const QVariantList &Values = {})
{
    QList<TSyncRow> rows;
    QSqlQuery q = co.Run(Sql, Values);
    const int columns = q.record().count();
    while (q.next()) {
        TSyncRow row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i)
            row << SyncField(q, i);
        rows << row;
    }
    return rows;
}

// The keys of the rows by their name (first column, exact text), from a select of name and key in key order;
// a name given twice keeps its first row.
QHash<QString, int> SyncKeysByName(Connection &co, const QString &Sql)
{
    QHash<QString, int> keys;
    QSqlQuery q = co.Run(Sql, {});
    while (q.next()) {
        const QString name = q.value(0).toString();
        if (!keys.contains(name)) keys.insert(name, q.value(1).toInt());
    }
    return keys;
}

QVariant SyncKeyOf(const QHash<QString, int> &Keys, const QVariant &Name)
{
    const auto it = Name.isValid() ? Keys.constFind(Name.toString()) : Keys.constEnd();
    return it == Keys.constEnd() ? QVariant() : QVariant(*it);
}

// A key a payment cannot do without (the driver would write a missing one as 0): a name not found here
// refuses the store's order.
QVariant SyncRequiredKey(const QHash<QString, int> &Keys, const QVariant &Name, const QVariant &OrderNo,
                         const char *What)
{
    const QVariant key = SyncKeyOf(Keys, Name);
    if (!key.isValid())
        throw AppError(
            TranslateText(0, QStringLiteral("The store's order %1 has a payment whose %2 \"%3\" is "
                                            "not in this database."))
                .arg(OrderNo.toString(), QLatin1String(What), Name.toString()));
    return key;
}

// One master-data step as one unit of work: each store row (its natural key first) whose key the local
// table lacks is passed to Insert, which writes it through co; Before reads the local look-ups Insert needs.
// Rows whose key is empty are skipped when SkipEmpty says so.
void SyncMasterStep(Connection &co, const QList<TSyncRow> &StoreRows, const QString &LocalKeys,
                    bool SkipEmpty, const std::function<void(const TSyncRow &Row)> &Insert,
                    const std::function<void()> &Before = {})
{
    RunWork(co, [&] {
        if (Before) Before();
        QSet<QString> have;
        QSqlQuery q = co.Run(LocalKeys, {});
        while (q.next())
            have.insert(q.value(0).toString());
        for (const TSyncRow &row : StoreRows) {
            const QString key = row[0].toString();
            if ((SkipEmpty && key.isEmpty()) || have.contains(key)) continue;
            Insert(row);
            have.insert(key);
        }
    });
}

// A password nobody knows: the worker cannot log in until an administrator gives it one. It is never
// checked against a typed one, so the cheapest hash serves.
QString SyncUnknownPassword()
{
    quint32 random[6];
    QRandomGenerator::system()->fillRange(random);
    return HashWorkerPassword(
        QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(random), sizeof random).toBase64()), 1);
}

// A store order with its lines and payments, as read.
struct TSyncOrder
{
    int StoreId = 0;     // the order's key in the store
    QVariantList Values; // SyncOrderColumns
    QVariant Worker;
    QList<QVariantList> Lines;    // SyncLineColumns, then the item's name
    QList<QVariantList> Payments; // SyncPaymentColumns, then login, workstation and payment option names
};

// Reads the rows of one select in order key order, a row at a time: the rows of each order in turn.
class TSyncDetailStream
{
public:
    TSyncDetailStream(Connection &Store, const QString &Sql, const QVariantList &From,
                      std::span<const TSyncColumn> Columns, int Names)
        : m_query(Store.Run(Sql, From)), m_columns(Columns), m_names(Names)
    {
        m_more = m_query.next();
    }
    // The rows of OrderId; rows of orders before it (not copied) are passed over.
    QList<QVariantList> RowsOf(int OrderId)
    {
        QList<QVariantList> rows;
        while (m_more && m_query.value(0).toInt() <= OrderId) {
            if (m_query.value(0).toInt() == OrderId) {
                QVariantList row = SyncValues(m_query, 1, m_columns);
                for (int i = 0; i < m_names; ++i)
                    row << SyncField(m_query, 1 + int(m_columns.size()) + i);
                rows << row;
            }
            m_more = m_query.next();
        }
        return rows;
    }

private:
    QSqlQuery m_query;
    std::span<const TSyncColumn> m_columns;
    int m_names;
    bool m_more = false;
};

class TStoreSync
{
public:
    TStoreSync(Connection &co, TStoreSyncProgress &Progress) : m_co(co), m_progress(Progress) {}
    void Run(const QString &StorePath);

private:
    void connectStore(const QString &StorePath);
    void stepDone(int Step)
    {
        m_progress.StepProgress(1, 1);
        m_progress.TotalProgress(Step, StoreSyncSteps);
    }
    void masterData();
    void workstations();
    void orders();
    void writeOrders(int WorkStationId, const QList<TSyncOrder> &Batch);

    Connection &m_co;
    Connection m_store;
    TStoreSyncProgress &m_progress;
    QString m_storeSalesLoc; // the store's first sales location
    QHash<QString, int> m_workers, m_items, m_payOptions;
    // The store's own workstations (never the copies it made of another store's) by name: their key in the
    // store and the key of their copy here.
    struct TStation
    {
        int StoreId = 0, LocalId = 0;
    };
    QHash<QString, TStation> m_stations;
    QHash<QString, int> m_workstations; // the copies' keys here by the store's names
};

void TStoreSync::Run(const QString &StorePath)
{
    connectStore(StorePath);
    // What the store's file needs is checked before anything is written here: its orders are kept at a sales
    // location of the store.
    const QVariant salesLoc = m_store.SelectValue(
        QStringLiteral("select first 1 coalesce(name, '') from salesloc order by saleslocid"));
    if (salesLoc.isNull())
        throw AppError(
            TranslateText(0, QStringLiteral("Sales location is not defined on remote store database")), 0,
            TranslateText(18170, QStringLiteral("Set up a sales location in the store's database (Sales "
                                                "Locations) and give it to the store's workstations, then "
                                                "synchronise again. Nothing was written here.")));
    m_storeSalesLoc = salesLoc.toString();
    m_progress.TotalProgress(0, StoreSyncSteps);
    masterData();
    orders();
}

void TStoreSync::connectStore(const QString &StorePath)
{
    if (StorePath.isEmpty() || !QFileInfo(StorePath).isFile())
        throw AppError(
            TranslateText(0, QStringLiteral("Database file not found. Please check path to database")));
    m_store.Database = StorePath;
    m_store.User = m_co.User;
    m_store.Password = m_co.Password;
    try {
        m_store.Connect();
    } catch (const AppError &e) {
        throw AppError(TranslateText(180, QStringLiteral("Error when trying to connect to DB:")), 180,
                       e.fullText());
    }
    // Another version's tables differ from the columns copied here: nothing is written from such a file.
    int version = 0;
    try {
        version = TDbUpgrader(m_store).ReadDbVersion();
    } catch (const AppError &e) {
        throw AppError(TranslateText(0, QStringLiteral("The store database has no schema version.")), 0,
                       e.fullText());
    }
    if (version != CurrentDbVersion)
        throw AppError(TranslateText(0, QStringLiteral("The store database is at schema version %1; this "
                                                       "program's database is at version %2."))
                           .arg(version)
                           .arg(CurrentDbVersion));
}

void TStoreSync::masterData()
{
    Connection &co = m_co;
    QHash<QString, int> names; // the local look-up of the step

    // 1: stock locations.
    SyncMasterStep(co, SyncReadAll(m_store, QStringLiteral("select name from stockloc order by stocklocid")),
                   QStringLiteral("select name from stockloc"), false, [&](const TSyncRow &r) {
                       co.Run(QStringLiteral("insert into stockloc (name) values (?)"), {r[0]});
                   });
    stepDone(1);

    // 2: sales locations with the stock location of the same name.
    SyncMasterStep(
        co,
        SyncReadAll(m_store, QStringLiteral("select s.name, l.name from salesloc s left join stockloc l on "
                                            "l.stocklocid = s.stocklocid order by s.saleslocid")),
        QStringLiteral("select name from salesloc"), false,
        [&](const TSyncRow &r) {
            co.Run(QStringLiteral("insert into salesloc (name, stocklocid) values (?, ?)"),
                   {r[0], SyncKeyOf(names, r[1])});
        },
        [&] {
            names = SyncKeysByName(
                co, QStringLiteral("select name, stocklocid from stockloc order by stocklocid"));
        });
    stepDone(2);

    // 3: workers by login with a password nobody knows and the flags they have in their own store, each
    // written: the insert trigger would give an empty flag '1'.
    QStringList flags, storeFlags;
    for (const TWorkerFlag flag : WorkerFlags) {
        flags << QLatin1String(WorkerFlagColumn(flag));
        storeFlags << QStringLiteral("case when %1 = '1' then '1' else '0' end").arg(flags.constLast());
    }
    SyncMasterStep(
        co,
        SyncReadAll(m_store, QStringLiteral("select login, fname, lname, %1 from worker order by workerid")
                                 .arg(storeFlags.join(QStringLiteral(", ")))),
        QStringLiteral("select login from worker"), true, [&](const TSyncRow &r) {
            co.Run(QStringLiteral("insert into worker (login, fname, lname, pwd, %1) values (?, ?, ?, ?%2)")
                       .arg(flags.join(QStringLiteral(", ")), QStringLiteral(", ?").repeated(flags.size())),
                   QVariantList{r[0], r[1], r[2], SyncUnknownPassword()} + r.mid(3));
        });
    stepDone(3);

    // 4: the store's own workstations.
    workstations();
    stepDone(4);

    // 5: tables by code.
    SyncMasterStep(co, SyncReadAll(m_store, QStringLiteral("select code from rtable order by tableid")),
                   QStringLiteral("select code from rtable"), true, [&](const TSyncRow &r) {
                       co.Run(QStringLiteral("insert into rtable (code) values (?)"), {r[0]});
                   });
    stepDone(5);

    // 6: item categories.
    SyncMasterStep(
        co,
        SyncReadAll(m_store, QStringLiteral("select name, btcolor, alias from itemcat order by itemcatid")),
        QStringLiteral("select name from itemcat"), false, [&](const TSyncRow &r) {
            co.Run(QStringLiteral("insert into itemcat (name, btcolor, alias) values (?, ?, ?)"),
                   {r[0], r[1], r[2]});
        });
    stepDone(6);

    // 7: items that have a category, in the category of the same name.
    SyncMasterStep(
        co,
        SyncReadAll(m_store, QStringLiteral("select i.name, c.name, i.price, i.code, i.note from item i join "
                                            "itemcat c on c.itemcatid = i.itemcatid order by i.itemid")),
        QStringLiteral("select name from item"), false,
        [&](const TSyncRow &r) {
            co.Run(QStringLiteral(
                       "insert into item (name, itemcatid, price, code, note) values (?, ?, ?, ?, ?)"),
                   {r[0], SyncKeyOf(names, r[1]), SyncMoney(r[2]), r[3], r[4]});
        },
        [&] {
            names =
                SyncKeysByName(co, QStringLiteral("select name, itemcatid from itemcat order by itemcatid"));
        });
    stepDone(7);

    // 8: payment options, with their media type (the table requires one).
    SyncMasterStep(
        co,
        SyncReadAll(m_store, QStringLiteral("select name, mediatype from payoption order by payoptionid")),
        QStringLiteral("select name from payoption"), true, [&](const TSyncRow &r) {
            co.Run(QStringLiteral("insert into payoption (name, mediatype) values (?, ?)"), {r[0], r[1]});
        });
    stepDone(8);
}

// The copy here of each of the store's own workstations: a workstation of this database that the store sold
// at is never one of this database's own, whose name it may share (both named after their machine), and is
// never changed. A copy is found by its name and sales location among the copies this database made (marked
// in DbInfo rows 'storeworkstation'); a store workstation at a sales location this database has not yet seen
// it at gets a new copy there, so the sales made before keep theirs. The copies the store made of other
// stores' workstations are not the store's own: the orders at them are not the store's sales.
void TStoreSync::workstations()
{
    const QString copy = QLatin1Char(' ') + StoreWorkstationCondition("w");
    QSqlQuery q =
        m_store.Run(QStringLiteral("select w.name, w.workstationid, coalesce(s.name, ?) from workstation w "
                                   "left join salesloc s on s.saleslocid = w.saleslocid where not") +
                        copy + QStringLiteral(" order by w.workstationid"),
                    {m_storeSalesLoc});
    QList<TSyncRow> stations;
    while (q.next())
        if (!m_stations.contains(q.value(0).toString())) {
            m_stations.insert(q.value(0).toString(), {q.value(1).toInt(), 0});
            stations << TSyncRow{q.value(0), q.value(2)};
        }
    RunWork(m_co, [&] {
        const QHash<QString, int> salesLocs = SyncKeysByName(
            m_co, QStringLiteral("select name, saleslocid from salesloc order by saleslocid"));
        QHash<QString, int> copies; // name and sales location's name
        QSqlQuery local = m_co.Run(
            QStringLiteral("select w.name || '|' || coalesce(s.name, ''), w.workstationid from workstation w "
                           "left join salesloc s on s.saleslocid = w.saleslocid where") +
                copy + QStringLiteral(" order by w.workstationid desc"),
            {});
        while (local.next())
            copies.insert(local.value(0).toString(), local.value(1).toInt());
        for (const TSyncRow &r : stations) {
            const QString name = r[0].toString();
            const QVariant salesLoc = SyncKeyOf(salesLocs, r[1]);
            const QString key = name + QLatin1Char('|') + (salesLoc.isNull() ? QString() : r[1].toString());
            int id = copies.value(key);
            if (id == 0) {
                id = m_co.SelectValue(QStringLiteral("insert into workstation (name, saleslocid) values (?, ?) "
                                                     "returning workstationid"),
                                      {name, salesLoc})
                         .toInt();
                m_co.Run(QStringLiteral("insert into dbinfo (param, val) values ('storeworkstation', ?)"),
                         {QString::number(id)});
            }
            m_stations[name].LocalId = id;
            m_workstations.insert(name, id);
        }
    });
}

// The orders of each of the store's own workstations that are not here yet: those after the newest store
// order already brought to its copy, by the store's own order keys (kept in DbInfo rows 'storeorders' as the
// copy's key and that order key, written with the orders), so an order is brought once whatever its time.
void TStoreSync::orders()
{
    m_workers = SyncKeysByName(m_co, QStringLiteral("select login, workerid from worker order by workerid"));
    m_items = SyncKeysByName(m_co, QStringLiteral("select name, itemid from item order by itemid"));
    m_payOptions =
        SyncKeysByName(m_co, QStringLiteral("select name, payoptionid from payoption order by payoptionid"));
    QHash<int, int> brought; // the newest store order brought, by the copy's key
    QSqlQuery marks = m_co.Run(QStringLiteral("select val from dbinfo where param = 'storeorders'"), {});
    while (marks.next()) {
        const QStringList parts = marks.value(0).toString().split(QLatin1Char(' '));
        if (parts.size() == 2) brought.insert(parts[0].toInt(), parts[1].toInt());
    }

    const QString ordersFrom = QStringLiteral(
        " from sorder o join worker k on k.workerid = o.workerid where o.workstationid = ? and o.orderid > ?");
    int count = 0;
    for (const TStation &station : std::as_const(m_stations))
        count += m_store.SelectValue(QStringLiteral("select count(*)") + ordersFrom,
                                     {station.StoreId, brought.value(station.LocalId)})
                     .toInt();
    int done = 0;
    for (auto it = m_stations.cbegin(); it != m_stations.cend(); ++it) {
        const QVariantList from{it->StoreId, brought.value(it->LocalId)};
        QSqlQuery orders = m_store.Run(QStringLiteral("select o.orderid, ") +
                                           SyncSelectList("o", SyncOrderColumns) + QStringLiteral(", k.login") +
                                           ordersFrom + QStringLiteral(" order by o.orderid"),
                                       from);
        TSyncDetailStream lines(
            m_store,
            QStringLiteral("select m.orderid, ") + SyncSelectList("m", SyncLineColumns) +
                QStringLiteral(", i.name from menuitem m join sorder o on o.orderid = m.orderid left join item "
                               "i on i.itemid = m.itemid where o.workstationid = ? and o.orderid > ? order by "
                               "m.orderid, m.menuitemid"),
            from, SyncLineColumns, 1);
        TSyncDetailStream payments(
            m_store,
            QStringLiteral("select p.orderid, ") + SyncSelectList("p", SyncPaymentColumns) +
                QStringLiteral(", k.login, w.name, po.name from orderpmnt p join sorder o on o.orderid = "
                               "p.orderid join worker k on k.workerid = p.workerid left join workstation w on "
                               "w.workstationid = p.workstationid left join payoption po on po.payoptionid = "
                               "p.payoptionid where o.workstationid = ? and o.orderid > ? order by p.orderid, "
                               "p.orderpmntid"),
            from, SyncPaymentColumns, 3);
        const int orderColumns = int(std::size(SyncOrderColumns));
        QList<TSyncOrder> batch;
        while (orders.next()) {
            ++done;
            TSyncOrder order;
            order.StoreId = orders.value(0).toInt();
            order.Worker = SyncField(orders, 1 + orderColumns);
            order.Values = SyncValues(orders, 1, SyncOrderColumns);
            order.Lines = lines.RowsOf(order.StoreId);
            order.Payments = payments.RowsOf(order.StoreId);
            batch << order;
            if (done % 100 == 0) {
                writeOrders(it->LocalId, batch);
                batch.clear();
                m_progress.StepProgress(done / 100, count / 100);
            }
        }
        writeOrders(it->LocalId, batch);
    }
    m_progress.StepProgress(1, 1);
    m_progress.TotalProgress(StoreSyncSteps, StoreSyncSteps);
}

void TStoreSync::writeOrders(int WorkStationId, const QList<TSyncOrder> &Batch)
{
    if (Batch.isEmpty()) return;
    static const QString orderSql = SyncInsert(
        "sorder", SyncOrderColumns, {QStringLiteral("workstationid"), QStringLiteral("workerid")}, "orderid");
    static const QString lineSql =
        SyncInsert("menuitem", SyncLineColumns, {QStringLiteral("itemid"), QStringLiteral("orderid")});
    static const QString paymentSql = SyncInsert("orderpmnt", SyncPaymentColumns,
                                                 {QStringLiteral("workerid"), QStringLiteral("workstationid"),
                                                  QStringLiteral("payoptionid"), QStringLiteral("orderid")});
    const qsizetype lineColumns = qsizetype(std::size(SyncLineColumns));
    const qsizetype paymentColumns = qsizetype(std::size(SyncPaymentColumns));
    RunWork(m_co, [&] {
        AllowClosedOrderWrites(m_co); // another store's orders arrive closed, with their lines and payments
        QSqlQuery insertOrder = m_co.Prepare(orderSql);
        QSqlQuery insertLine = m_co.Prepare(lineSql);
        QSqlQuery insertPayment = m_co.Prepare(paymentSql);
        for (const TSyncOrder &o : Batch) {
            m_co.Exec(insertOrder, o.Values + QVariantList{WorkStationId, SyncKeyOf(m_workers, o.Worker)});
            if (!insertOrder.next()) throw AppError(QStringLiteral("The new order's key was not returned."));
            const int orderId = insertOrder.value(0).toInt();
            for (const QVariantList &line : o.Lines)
                m_co.Exec(insertLine, line.first(lineColumns) +
                                          QVariantList{SyncKeyOf(m_items, line[lineColumns]), orderId});
            for (const QVariantList &p : o.Payments)
                m_co.Exec(insertPayment, p.first(paymentColumns) +
                                             QVariantList{SyncRequiredKey(m_workers, p[paymentColumns],
                                                                          o.Values[0], "worker"),
                                                          SyncKeyOf(m_workstations, p[paymentColumns + 1]),
                                                          SyncRequiredKey(m_payOptions, p[paymentColumns + 2],
                                                                          o.Values[0], "payment option"),
                                                          orderId});
        }
        // The mark of what is here moves with the orders it counts.
        const QString prefix = QString::number(WorkStationId) + QLatin1Char(' ');
        const QString mark = prefix + QString::number(Batch.last().StoreId);
        QSqlQuery q = m_co.Run(QStringLiteral("update dbinfo set val = ? where param = 'storeorders' and val "
                                              "starting with ?"),
                               {mark, prefix});
        if (q.numRowsAffected() == 0)
            m_co.Run(QStringLiteral("insert into dbinfo (param, val) values ('storeorders', ?)"), {mark});
    });
}

} // namespace

void SyncStores(Connection &co, const QString &StorePath, TStoreSyncProgress &Progress)
{
    TStoreSync(co, Progress).Run(StorePath);
}
