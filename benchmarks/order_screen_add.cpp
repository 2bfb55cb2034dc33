// Adding an item to a table's order on the order screen: the whole path (the add command's checks, its unit
// of work that locks the order, looks for a line to merge into and writes the line and the log row, reading
// the line back and drawing the totals with the grid) on an order of 20 lines with a modifier each, against
// the bare engine doing the same reads, checks and writes: Firebird's own interface on an attachment of its
// own, each statement prepared once, the item's facts read, one transaction per add (the order locked in it,
// the merge look-up, the line, the log row), the line read back with what the totals need of it, and the
// reads in a read-committed read-only transaction kept open. Measured in a database of 30,000 items and
// 100,000 order lines and in one of 300,000 items and 1,000,000 order lines; prints the ratio at each size
// and how much an add slows down when the tables grow tenfold (it should not).
//
// Each size's database is built once and kept beside this program (rebuilt when the template is newer); every
// run works on a copy in a temporary folder, removed at the end.
#include "benchmarks/BenchData.h"
#include "benchmarks/BenchDatabase.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/DbUpgrader.h"
#include "data/SqlText.h"
#include "data/services/Services.h"
#include "logic/OrderLines.h"
#include "logic/WorkerLog.h"
#include "pos/orders/Order.h"
#include "tests/pos/OrderScreenSettings.h"
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <firebird/Interface.h>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int OrderLines = 20;
constexpr int Iterations = 200;
TfrmOrder *screen = nullptr;
Connection *co = nullptr;
int order = 0;
int firstItem = 0;

// Closed orders of 20 lines over all items, every fourth line with a modifier, then table B1's open order of
// 20 lines with a modifier each; in one statement each.
void fill(int Items, int Lines)
{
    InsertItems(*co, Items);
    const int modCat =
        co->SelectValue(QStringLiteral("insert into ModCat (name) values ('Extras') returning modcatid")).toInt();
    const int modifier = co->SelectValue(QStringLiteral("insert into Modifier (modcatid, name, price) values "
                                                        "(?, 'Extra', 0.5) returning modifierid"),
                                         {modCat})
                             .toInt();
    ClosedOrderWrites closed(*co);
    co->ExecSQL(QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = 0; DECLARE o INTEGER = 0; DECLARE l INTEGER; "
                               "DECLARE it INTEGER; BEGIN SELECT MIN(ITEMID) FROM ITEM INTO :it; "
                               "WHILE (i < %1) DO BEGIN IF (MOD(i, %3) = 0) THEN "
                               "INSERT INTO SORDER (ORDERNO, ORDERTYPE, STATUS, TABLEID, PARTSCOUNT, SDATE) "
                               "VALUES (:i, 1, 1, 0, 1, CURRENT_TIMESTAMP) RETURNING ORDERID INTO :o; "
                               "INSERT INTO MENUITEM (ORDERID, ITEMID, QTY, PRICE, STATUS) "
                               "VALUES (:o, :it + MOD(:i * 7919, %2), 1, 2.5, 8) RETURNING MENUITEMID INTO :l; "
                               "IF (MOD(i, 4) = 0) THEN INSERT INTO MENUMOD (MENUITEMID, MODIFIERID, QTY, PRICE) "
                               "VALUES (:l, %4, 1, 0.5); i = i + 1; END END")
                    .arg(Lines)
                    .arg(Items)
                    .arg(OrderLines)
                    .arg(modifier));
    closed.Commit();
    const int table =
        co->SelectValue(QStringLiteral("insert into RTable (code) values ('B1') returning tableid")).toInt();
    co->ExecSQL(QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = 0; DECLARE o INTEGER; DECLARE l INTEGER; "
                               "DECLARE it INTEGER; BEGIN SELECT MIN(ITEMID) FROM ITEM INTO :it; "
                               "INSERT INTO SORDER (ORDERNO, ORDERTYPE, STATUS, TABLEID, PARTSCOUNT, PERSONS, "
                               "WORKERID, SDATE) VALUES (%1, 1, 0, %2, 1, 1, 1, CURRENT_TIMESTAMP) "
                               "RETURNING ORDERID INTO :o; WHILE (i < %3) DO BEGIN "
                               "INSERT INTO MENUITEM (ORDERID, ITEMID, QTY, PRICE, STATUS) "
                               "VALUES (:o, :it + :i, 1, 2.5, 0) RETURNING MENUITEMID INTO :l; "
                               "INSERT INTO MENUMOD (MENUITEMID, MODIFIERID, QTY, PRICE) VALUES (:l, %4, 1, 0.5); "
                               "i = i + 1; END END")
                    .arg(Lines / OrderLines + 1)
                    .arg(table)
                    .arg(OrderLines)
                    .arg(modifier));
}

// The database of one size at Path: a copy of the one kept beside this program, built first when missing or
// older than the template, and given the indexes it lacks.
void copyDatabase(int Items, int Lines, const QString &Path)
{
    const QString kept = QCoreApplication::applicationDirPath() + QStringLiteral("/order_screen_add-%1.fdb").arg(Items);
    const QFileInfo keptInfo(kept);
    if (!keptInfo.exists() ||
        keptInfo.lastModified() < QFileInfo(AppFolder + QStringLiteral("empty.dat")).lastModified()) {
        std::printf("building the database of %d items and %d order lines once...\n", Items, Lines);
        std::fflush(stdout);
        const QString building = kept + QStringLiteral(".part");
        QFile::remove(building);
        {
            Connection c;
            ConnectNewBenchDatabase(c, building);
            co = &c;
            fill(Items, Lines);
            c.Disconnect();
            co = nullptr;
        }
        QFile::remove(kept);
        if (!QFile::rename(building, kept)) qFatal("cannot keep the database %s", qPrintable(kept));
    }
    {
        // Indexes added to the program since the database was kept are made as a login makes them.
        Connection c;
        c.Database = kept;
        c.User = QStringLiteral("SYSDBA");
        c.Connect();
        CheckDbVersion(c);
    }
    if (!QFile::copy(kept, Path)) qFatal("cannot copy the database %s", qPrintable(kept));
    QFile::setPermissions(Path, QFile::ReadOwner | QFile::WriteOwner);
}

// Takes the line the last add wrote off again, so that every add meets an order of 20 lines.
void dropAddedLine()
{
    co->Run(QStringLiteral("delete from MenuItem where orderid = ? and menuitemid > (select first 1 skip %1 "
                           "menuitemid from MenuItem where orderid = ? order by menuitemid)")
                .arg(OrderLines - 1),
            {order, order});
}

// An item the order does not hold, so that each add writes a line.
int itemToAdd(int i)
{
    return firstItem + OrderLines + i % 50;
}

using namespace Firebird;

// One statement of the bare engine, prepared once, with its messages laid out as the engine describes them.
struct BareStatement
{
    IStatement *Stmt = nullptr;
    IMessageMetadata *In = nullptr, *Out = nullptr;
    std::vector<unsigned char> InBuf, OutBuf;

    void Prepare(ThrowStatusWrapper &S, IAttachment *Att, ITransaction *Tra, const char *Sql)
    {
        Stmt = Att->prepare(&S, Tra, 0, Sql, 3, IStatement::PREPARE_PREFETCH_METADATA);
        In = Stmt->getInputMetadata(&S);
        Out = Stmt->getOutputMetadata(&S);
        InBuf.assign(In->getMessageLength(&S), 0);
        OutBuf.assign(Out->getMessageLength(&S), 0);
    }
    void Free(ThrowStatusWrapper &S)
    {
        In->release();
        Out->release();
        Stmt->free(&S);
    }
    // Parameter I: Value x 10^Scale, at the column's own scale.
    void Set(ThrowStatusWrapper &S, unsigned I, std::int64_t Value, int Scale = 0)
    {
        std::memset(InBuf.data() + In->getNullOffset(&S, I), 0, sizeof(short));
        unsigned char *at = InBuf.data() + In->getOffset(&S, I);
        for (int scale = In->getScale(&S, I); scale < Scale; ++scale)
            Value *= 10;
        const int32_t value32 = int32_t(Value);
        if ((In->getType(&S, I) & ~1u) == SQL_INT64)
            std::memcpy(at, &Value, sizeof Value);
        else
            std::memcpy(at, &value32, sizeof value32);
    }
    void SetText(ThrowStatusWrapper &S, unsigned I, const QByteArray &Text)
    {
        std::memset(InBuf.data() + In->getNullOffset(&S, I), 0, sizeof(short));
        unsigned char *at = InBuf.data() + In->getOffset(&S, I);
        const short length = short(qMin<qsizetype>(Text.size(), In->getLength(&S, I)));
        std::memcpy(at, &length, sizeof length);
        std::memcpy(at + sizeof length, Text.constData(), size_t(length));
    }
    std::int64_t Int(ThrowStatusWrapper &S, unsigned I)
    {
        const unsigned char *at = OutBuf.data() + Out->getOffset(&S, I);
        if ((Out->getType(&S, I) & ~1u) == SQL_INT64) {
            std::int64_t value = 0;
            std::memcpy(&value, at, sizeof value);
            return value;
        }
        int32_t value = 0;
        std::memcpy(&value, at, sizeof value);
        return value;
    }
    QByteArray Text(ThrowStatusWrapper &S, unsigned I)
    {
        const unsigned char *at = OutBuf.data() + Out->getOffset(&S, I);
        short length = 0;
        std::memcpy(&length, at, sizeof length);
        return QByteArray(reinterpret_cast<const char *>(at + sizeof length), length);
    }
    // The first row of a select; false when there is none.
    bool Fetch(ThrowStatusWrapper &S, ITransaction *Tra)
    {
        IResultSet *rows = Stmt->openCursor(&S, Tra, In, InBuf.data(), Out, 0);
        const bool found = rows->fetchNext(&S, OutBuf.data()) == IStatus::RESULT_OK;
        rows->close(&S);
        return found;
    }
    void Execute(ThrowStatusWrapper &S, ITransaction *Tra)
    {
        Stmt->execute(&S, Tra, In, InBuf.data(), Out, OutBuf.data());
    }
};

// The bare engine's add on an attachment of its own.
class BareEngine
{
public:
    explicit BareEngine(const QString &Path) : m_status(m_master->getStatus())
    {
        IUtil *util = m_master->getUtilInterface();
        IXpbBuilder *dpb = util->getXpbBuilder(&m_status, IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(&m_status, isc_dpb_user_name, "SYSDBA");
        dpb->insertString(&m_status, isc_dpb_lc_ctype, "UTF8");
        IProvider *provider = m_master->getDispatcher();
        m_att = provider->attachDatabase(&m_status, QFile::encodeName(Path).constData(),
                                         dpb->getBufferLength(&m_status), dpb->getBuffer(&m_status));
        provider->release();
        dpb->dispose();
        IXpbBuilder *tpb = util->getXpbBuilder(&m_status, IXpbBuilder::TPB, nullptr, 0);
        for (const int tag : {isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version})
            tpb->insertTag(&m_status, tag);
        m_read =
            m_att->startTransaction(&m_status, tpb->getBufferLength(&m_status), tpb->getBuffer(&m_status));
        tpb->dispose();
        // What the add must know of the item (name and price first), as the screen reads it.
        m_item.Prepare(m_status, m_att, m_read,
                       "select name, price, modcatid, choosehostess, askforprice, usepricesched, serialized, "
                       "hasexpdate, itemtype, isstockitem, ropoint from Item where itemid = ?");
        // The order locked with the screen's own statement, which also reads what its lines are.
        const QByteArray lock = LockOrderReadingLinesSql().toUtf8();
        m_lock.Prepare(m_status, m_att, m_read, lock.constData());
        m_merge.Prepare(
            m_status, m_att, m_read,
            "select first 1 menuitemid from MenuItem where orderid = ? and itemid + 0 = ? and status = 0 "
            "order by menuitemid");
        m_addQty.Prepare(m_status, m_att, m_read, "update MenuItem set qty = qty + 1 where menuitemid = ?");
        m_insert.Prepare(m_status, m_att, m_read,
                         "insert into MenuItem (orderid, itemid, qty, price, status, addtime) values "
                         "(?, ?, 1, ?, 0, current_timestamp) returning menuitemid");
        m_log.Prepare(m_status, m_att, m_read,
                      "insert into WorkerLog (eventtype, sdate, msg, workerid, workstationid) "
                      "values (2, current_timestamp, ?, 1, 1)");
        // The line read back with what the order's totals need of it (its item's taxes and category, the
        // order's rates): the screen's own statement for it, by the line and the order.
        const QByteArray line = ParseParams(frmDM->qryOrder->RefreshSQL).Sql.toUtf8();
        m_line.Prepare(m_status, m_att, m_read, line.constData());
    }
    ~BareEngine()
    {
        for (BareStatement *s : {&m_item, &m_lock, &m_merge, &m_addQty, &m_insert, &m_log, &m_line})
            s->Free(m_status);
        m_read->commit(&m_status);
        m_att->detach(&m_status);
        m_status.dispose();
    }

    void Add(int Order, int Item)
    {
        m_item.Set(m_status, 0, Item);
        if (!m_item.Fetch(m_status, m_read)) qFatal("no item %d", Item);
        ITransaction *work = m_att->startTransaction(&m_status, 0, nullptr);
        m_lock.Set(m_status, 0, Order);
        if (!m_lock.Fetch(m_status, work) || m_lock.Int(m_status, 0) != 0)
            qFatal("order %d is not open", Order);
        m_merge.Set(m_status, 0, Order);
        m_merge.Set(m_status, 1, Item);
        std::int64_t line = 0;
        if (m_merge.Fetch(m_status, work)) {
            line = m_merge.Int(m_status, 0);
            m_addQty.Set(m_status, 0, line);
            m_addQty.Execute(m_status, work);
        } else {
            m_insert.Set(m_status, 0, Order);
            m_insert.Set(m_status, 1, Item);
            m_insert.Set(m_status, 2, m_item.Int(m_status, 1), m_item.Out->getScale(&m_status, 1));
            m_insert.Execute(m_status, work);
            line = m_insert.Int(m_status, 0);
        }
        m_log.SetText(m_status, 0,
                      "Added item " + m_item.Text(m_status, 0) + " to order # " +
                          QByteArray::number(m_lock.Int(m_status, 1)));
        m_log.Execute(m_status, work);
        work->commit(&m_status);
        m_line.Set(m_status, 0, line);
        m_line.Set(m_status, 1, Order);
        if (!m_line.Fetch(m_status, m_read))
            qFatal("the line %lld is not there", static_cast<long long>(line));
    }

private:
    IMaster *m_master = fb_get_master_interface();
    ThrowStatusWrapper m_status;
    IAttachment *m_att = nullptr;
    ITransaction *m_read = nullptr;
    BareStatement m_item, m_lock, m_merge, m_addQty, m_insert, m_log, m_line;
};

BareEngine *bare = nullptr;

// Each add's time in microseconds, by side and size.
std::map<std::string, std::vector<double>> micros;

// The screen's add and the bare engine's add of the same item in turn, each timed alone, so that a change in
// the load of the machine or its disk weighs on both sides alike. Between adds, untimed, the added line goes
// and the screen shows the order's 20 lines again, as the next add meets them; the bare side gets the same
// reload, or its add would always meet the processor's caches warm from its own last add.
void AddInTurn(benchmark::State &state, const std::string &Size)
{
    using Clock = std::chrono::steady_clock;
    const auto microsSince = [](Clock::time_point Start) {
        return std::chrono::duration<double, std::micro>(Clock::now() - Start).count();
    };
    int i = 0;
    for (auto _ : state) {
        const int item = itemToAdd(i++);
        Clock::time_point start = Clock::now();
        screen->AddItem(item, 1);
        const double screenMicros = microsSince(start);
        dropAddedLine();
        RefreshOrder();
        start = Clock::now();
        bare->Add(order, item);
        const double bareMicros = microsSince(start);
        dropAddedLine();
        RefreshOrder();
        micros["screen/" + Size].push_back(screenMicros);
        micros["bare/" + Size].push_back(bareMicros);
        state.SetIterationTime(screenMicros / 1e6);
    }
}

double medianMicros(const std::string &Name)
{
    std::vector<double> values = micros.at(Name);
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Opens the screen on table B1 of a copy of the database of that size and measures both ways of adding.
void runAt(const char *Size, int Items, int Lines, const QString &Folder, benchmark::BenchmarkReporter &Reporter)
{
    const QString path = Folder + QStringLiteral("/orders-%1.fdb").arg(Items);
    copyDatabase(Items, Lines, path);
    {
        TfrmDM dm;
        frmDM = &dm;
        dm.co.Database = path;
        dm.co.User = QStringLiteral("SYSDBA");
        dm.co.Connect();
        co = &dm.co;
        OrderScreenSettings();
        Prefs->ShowItemsCats = false;
        // The stock checks of a sale have a benchmark of their own (order_add).
        Prefs->UseInventoryModule = false;
        Prefs->UseWorkerLogging = true;
        Prefs->WorkerLogggingEvents = QStringLiteral("2");
        WorkerLogger = std::make_unique<TWorkerLog>(dm.co);
        firstItem = co->SelectValue(QStringLiteral("select min(itemid) from Item")).toInt();
        {
            // The main window's commands that the screen enables after each add, as the program has them.
            QWidget mainWindow;
            for (const char *name : {"actPrintBill", "actCloseOrder", "actSplitOrder", "actTransferOrder",
                                     "actPrintNotifications"})
                (new QAction(&mainWindow))->setObjectName(QLatin1String(name));
            TfrmOrder page;
            screen = &page;
            Services::Register<TOrderScreen>(&page);
            page.resize(1000, 640);
            page.show();
            page.findChild<QComboBox *>(QStringLiteral("cbxTables"))->setEditText(QStringLiteral("B1"));
            page.cbxTablesChange();
            order = page.CurrentOrderId();
            if (order == 0) qFatal("table B1 shows no order");
            // The first adds fill the engine's page cache, outside the measured time.
            for (int i = 0; i < 20; ++i) {
                page.AddItem(itemToAdd(i), 1);
                dropAddedLine();
            }
            BareEngine engine(path);
            bare = &engine;
            for (int i = 0; i < 20; ++i) {
                engine.Add(order, itemToAdd(i));
                dropAddedLine();
            }
            benchmark::ClearRegisteredBenchmarks();
            benchmark::RegisterBenchmark(("AddInTurn/" + std::string(Size)).c_str(), AddInTurn, std::string(Size))
                ->UseManualTime()
                ->Unit(benchmark::kMicrosecond)
                ->Iterations(Iterations);
            benchmark::RunSpecifiedBenchmarks(&Reporter);
            Services::Register<TOrderScreen>(nullptr);
            screen = nullptr;
            bare = nullptr;
        }
        WorkerLogger.reset();
        Prefs.reset();
        dm.co.Disconnect();
        co = nullptr;
        frmDM = nullptr;
    }
    QFile::remove(path);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    AppFolder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/"));
    QTemporaryDir dir;
    // One reporter for both sizes: the library's own default one does not outlive a second run.
    benchmark::ConsoleReporter reporter;
    runAt("tenth", 30000, 100000, dir.path(), reporter);
    runAt("full", 300000, 1000000, dir.path(), reporter);

    // The bare side does what the screen must: the item's facts read, the order locked in the add's
    // transaction, the merge look-up, the line, the log row, and the line read back with what the totals
    // need. The two sides add in turn; the ratio is of their medians.
    const auto ratio = [](const std::string &Size) {
        return medianMicros("screen/" + Size) / medianMicros("bare/" + Size);
    };
    for (const auto &[size, rows] :
         {std::pair<std::string, const char *>{"tenth", "30,000 items and 100,000 order lines"},
          {"full", "300,000 items and 1,000,000 order lines"}})
        if (micros.count("screen/" + size))
            std::printf(
                "ratio screen add / bare engine (the same reads, checks and writes, each statement "
                "prepared once; the two add in turn, with the same untimed reload of the screen's order "
                "between adds; medians %.0f us / %.0f us), %s: %.2f\n",
                medianMicros("screen/" + size), medianMicros("bare/" + size), rows, ratio(size));
    if (micros.count("screen/tenth") && micros.count("screen/full"))
        std::printf("growth at ten times the rows: screen add %.2f, bare engine %.2f\n",
                    medianMicros("screen/full") / medianMicros("screen/tenth"),
                    medianMicros("bare/full") / medianMicros("bare/tenth"));
    benchmark::Shutdown();
    return 0;
}
