// Tills at lunch: N workstation processes (1, 5, 10, 20 and 40) on one Firebird server, each running what a
// waiter does on the order screen (choose a table, add 8 lines, send the tickets, pay in cash and close
// through the payment window) with a think time between steps, against the same processes running the bare
// statements of that work through Firebird's own interface, prepared once, one transaction per add and one
// for the close and pay, which books the order's stock as the program's close does. Measured
// on a database with a year of history and on one with the same items and no history. Prints per N the add,
// the first add of an order and the close-and-pay as percentiles, the lines a second and the ratio of each to
// the bare side's, then the limits at 20 workstations, met or not; checks that every line and payment a
// workstation reported is in the database and that no order number repeats.
//
// --memory: one workstation process runs 3,000 orders without think time and reports its memory in use every
// 500 orders, beside a bare process running the same statements; prints the growth per 1,000 orders.
//
// It needs the Firebird server of scripts/test-server.sh (the KELTRO_TEST_FB_* variables it prints). Both
// databases are built once beside this program (rebuilt when the template is newer); every run works on a
// copy in the server's folder.
//
// The limits are judged at 20 workstations: that N alone runs on the empty history too (or the one N that
// --stations asks for), and it runs twice as long, in two rounds of its four runs (year and empty, program
// and bare), the second in the reverse order, so that the tails of the first add and of the close-and-pay
// rest on some hundred samples a side and a change in the load of the machine weighs on both histories alike.
// Each workstation first serves a few orders without think time and unmeasured, as a till already in service
// would have: its statements are prepared and the server's page cache holds what a till reads (each run
// starts on a fresh copy of the database, with a cold cache).
//
// Flags: --stations=N (only that N), --seconds=S (per run, default 10), --think_ms=T (default 200), --memory,
// --orders=K (of the memory run, default 3000); the Google Benchmark flags.
#include "benchmarks/BenchDatabase.h"
#include "data/Connection.h"
#include "data/DM.h"
#include "data/DbUpgrader.h"
#include "data/NewDatabase.h"
#include "data/services/DeviceServices.h"
#include "data/services/Prompt.h"
#include "data/services/Services.h"
#include "devices/payment/TakePayment.h"
#include "devices/printing/PrintCommands.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/system/AppFolder.h"
#include "foundation/system/Errors.h"
#include "logic/InvChange.h"
#include "logic/OrderLines.h"
#include "logic/OrderStock.h"
#include "logic/WorkerLog.h"
#include "pos/orders/Order.h"
#include "tests/pos/OrderScreenSettings.h"
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <firebird/Interface.h>
#include <iostream>
#include <malloc.h>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using namespace Firebird;

constexpr int Items = 2000;
constexpr int LinesPerOrder = 8;
constexpr int TablesPerStation = 4;
constexpr int SampleEvery = 500; // orders, in the memory run
constexpr int WarmUpOrders = 3;
constexpr int JudgedStations = 20; // where the limits are judged
constexpr int JudgedRounds = 2;

struct Options
{
    std::vector<int> Stations{1, 5, 10, 20, 40};
    int Seconds = 10;
    int ThinkMs = 200;
    bool Memory = false;
    int Orders = 3000;
    // Of a workstation process.
    QString Side; // "program" or "bare"
    QString Database;
    QString Out;
    int Station = 0;
    int FirstItem = 0;
};

// The test server, as scripts/test-server.sh exports it.
struct Server
{
    QString Host = qEnvironmentVariable("KELTRO_TEST_FB_HOST");
    int Port = qEnvironmentVariableIntValue("KELTRO_TEST_FB_PORT");
    QString User = qEnvironmentVariable("KELTRO_TEST_FB_USER", QStringLiteral("SYSDBA"));
    QString Password = qEnvironmentVariable("KELTRO_TEST_FB_PASSWORD");
    QString Dir = qEnvironmentVariable("KELTRO_TEST_FB_DIR");

    bool Running() const
    {
        if (Host.isEmpty() || Dir.isEmpty()) return false;
        QTcpSocket socket;
        socket.connectToHost(Host, quint16(Port));
        return socket.waitForConnected(3000);
    }
    void Configure(Connection &co, const QString &Path) const
    {
        co.Database = Path;
        co.HostName = Host;
        co.Port = Port;
        co.User = User;
        co.Password = Password;
    }
};

// ---- The bare side: Firebird's own interface, statements prepared once.

IMaster *master()
{
    static IMaster *m = fb_get_master_interface();
    return m;
}

// The values of one statement's input or output: integers, money (BIGINT scaled by 10^-4, exact) and texts,
// laid out by the engine, which converts them to and from the columns' own types.
class BareMessage
{
public:
    enum Kind
    {
        Int,
        Amount,
        Text
    };
    BareMessage(ThrowStatusWrapper &St, std::initializer_list<Kind> Kinds) : m_st(St)
    {
        IMetadataBuilder *builder = master()->getMetadataBuilder(&m_st, unsigned(Kinds.size()));
        unsigned i = 0;
        for (Kind kind : Kinds) {
            switch (kind) {
            case Int:
                builder->setType(&m_st, i, SQL_LONG + 1);
                builder->setLength(&m_st, i, sizeof(ISC_LONG));
                builder->setScale(&m_st, i, 0);
                break;
            case Amount:
                builder->setType(&m_st, i, SQL_INT64 + 1);
                builder->setLength(&m_st, i, sizeof(ISC_INT64));
                builder->setScale(&m_st, i, -4);
                break;
            case Text:
                builder->setType(&m_st, i, SQL_VARYING + 1);
                builder->setLength(&m_st, i, 400);
                builder->setCharSet(&m_st, i, 4); // UTF8
                break;
            }
            ++i;
        }
        m_meta = builder->getMetadata(&m_st);
        builder->release();
        m_buffer.assign(m_meta->getMessageLength(&m_st), 0);
    }
    ~BareMessage() { m_meta->release(); }
    BareMessage(const BareMessage &) = delete;
    BareMessage &operator=(const BareMessage &) = delete;

    IMessageMetadata *Meta() const { return m_meta; }
    unsigned char *Buffer() { return m_buffer.data(); }

    void SetInt(unsigned i, int Value) { set(i, &Value, sizeof Value); }
    void SetAmount(unsigned i, qint64 Units) { set(i, &Units, sizeof Units); }
    void SetText(unsigned i, const QByteArray &Utf8)
    {
        const ISC_USHORT length = ISC_USHORT(std::min<qsizetype>(Utf8.size(), 400));
        std::vector<char> varying(sizeof length + length);
        std::memcpy(varying.data(), &length, sizeof length);
        std::memcpy(varying.data() + sizeof length, Utf8.constData(), length);
        set(i, varying.data(), varying.size());
    }
    bool IsNull(unsigned i) const
    {
        ISC_SHORT null;
        std::memcpy(&null, m_buffer.data() + m_meta->getNullOffset(&m_st, i), sizeof null);
        return null != 0;
    }
    int GetInt(unsigned i) const { return IsNull(i) ? 0 : get<ISC_LONG>(i); }
    qint64 GetAmount(unsigned i) const { return IsNull(i) ? 0 : get<ISC_INT64>(i); }
    QByteArray GetText(unsigned i) const
    {
        if (IsNull(i)) return {};
        const ISC_USHORT length = get<ISC_USHORT>(i);
        return QByteArray(reinterpret_cast<const char *>(m_buffer.data() + m_meta->getOffset(&m_st, i)) +
                              sizeof length,
                          length);
    }

private:
    void set(unsigned i, const void *Value, size_t Size)
    {
        std::memcpy(m_buffer.data() + m_meta->getOffset(&m_st, i), Value, Size);
        const ISC_SHORT notNull = 0;
        std::memcpy(m_buffer.data() + m_meta->getNullOffset(&m_st, i), &notNull, sizeof notNull);
    }
    template <class T> T get(unsigned i) const
    {
        T value;
        std::memcpy(&value, m_buffer.data() + m_meta->getOffset(&m_st, i), sizeof value);
        return value;
    }

    ThrowStatusWrapper &m_st;
    IMessageMetadata *m_meta = nullptr;
    std::vector<unsigned char> m_buffer;
};

// The error of a bare statement, in the engine's words.
std::string bareErrorText(const FbException &e)
{
    char text[1024];
    master()->getUtilInterface()->formatStatus(text, sizeof text, e.getStatus());
    return text;
}

// An attachment of the bare side, with its statements prepared once and kept until it ends.
class BareDb
{
public:
    BareDb(const Server &S, const QString &Path) : St(master()->getStatus())
    {
        IXpbBuilder *dpb = master()->getUtilInterface()->getXpbBuilder(&St, IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(&St, isc_dpb_user_name, S.User.toUtf8().constData());
        dpb->insertString(&St, isc_dpb_password, S.Password.toUtf8().constData());
        dpb->insertString(&St, isc_dpb_lc_ctype, "UTF8");
        const QByteArray dsn =
            (S.Host + QLatin1Char('/') + QString::number(S.Port) + QLatin1Char(':') + Path).toUtf8();
        m_att = master()->getDispatcher()->attachDatabase(&St, dsn.constData(), dpb->getBufferLength(&St),
                                                          dpb->getBuffer(&St));
        dpb->dispose();
        IXpbBuilder *tpb = master()->getUtilInterface()->getXpbBuilder(&St, IXpbBuilder::TPB, nullptr, 0);
        for (int tag : {isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_wait})
            tpb->insertTag(&St, tag);
        m_tpb.assign(tpb->getBuffer(&St), tpb->getBuffer(&St) + tpb->getBufferLength(&St));
        tpb->dispose();
    }
    ~BareDb()
    {
        try {
            for (IStatement *s : m_statements)
                s->free(&St);
            m_att->detach(&St);
        } catch (const FbException &e) {
            std::fprintf(stderr, "%s\n", bareErrorText(e).c_str());
        }
        St.dispose();
    }
    BareDb(const BareDb &) = delete;
    BareDb &operator=(const BareDb &) = delete;

    IStatement *Prepare(const char *Sql)
    {
        // The engine prepares in a transaction; the statement outlives it and runs in any other.
        Work([&](ITransaction *tra) { m_statements.push_back(m_att->prepare(&St, tra, 0, Sql, 3, 0)); });
        return m_statements.back();
    }
    // Runs Work in a read-committed transaction that waits for locks and commits it; a conflict with another
    // workstation's change rolls it back and runs it again, as the program's units of work do.
    template <class F> void Work(const F &Work)
    {
        for (;;) {
            ITransaction *tra = m_att->startTransaction(&St, unsigned(m_tpb.size()), m_tpb.data());
            try {
                Work(tra);
                tra->commit(&St);
                return;
            } catch (const FbException &e) {
                const ISC_STATUS code = e.getStatus()->getErrors()[1];
                try {
                    tra->rollback(&St);
                } catch (const FbException &) {
                }
                if (code != isc_update_conflict && code != isc_deadlock && code != isc_lock_conflict) throw;
            }
        }
    }
    void Exec(ITransaction *Tra, IStatement *S, BareMessage *In, BareMessage *Out = nullptr)
    {
        S->execute(&St, Tra, In ? In->Meta() : nullptr, In ? In->Buffer() : nullptr,
                   Out ? Out->Meta() : nullptr, Out ? Out->Buffer() : nullptr);
    }
    // The first row of a select into Out; false when there is none.
    bool Row(ITransaction *Tra, IStatement *S, BareMessage *In, BareMessage &Out)
    {
        IResultSet *rows =
            S->openCursor(&St, Tra, In ? In->Meta() : nullptr, In ? In->Buffer() : nullptr, Out.Meta(), 0);
        const bool found = rows->fetchNext(&St, Out.Buffer()) == IStatus::RESULT_OK;
        rows->close(&St);
        return found;
    }
    // Every row of a select, each handed to Each.
    template <class F> void Rows(IStatement *S, BareMessage *In, BareMessage &Out, const F &Each)
    {
        Work([&](ITransaction *tra) {
            IResultSet *rows = S->openCursor(&St, tra, In ? In->Meta() : nullptr, In ? In->Buffer() : nullptr,
                                             Out.Meta(), 0);
            while (rows->fetchNext(&St, Out.Buffer()) == IStatus::RESULT_OK)
                Each(Out);
            rows->close(&St);
        });
    }
    void Run(const char *Sql)
    {
        Work([&](ITransaction *tra) {
            m_att->execute(&St, tra, 0, Sql, 3, nullptr, nullptr, nullptr, nullptr);
        });
    }

    ThrowStatusWrapper St;

private:
    IAttachment *m_att = nullptr;
    std::vector<unsigned char> m_tpb;
    std::vector<IStatement *> m_statements;
};

// ---- What a workstation process reports.

// What a workstation's report file holds, a line each: "A <ms> <first> <order> <line>" for an add,
// "P <ms> <order>" for a close-and-pay, "T <seconds>" for the time it worked, "M <orders> <in use> <rss>" for
// a memory sample.
struct Report
{
    struct Add
    {
        double Ms;
        bool First;
        int Order, Line;
    };
    std::vector<Add> Adds;
    std::vector<std::pair<double, int>> Pays; // ms, order
    double Seconds = 0;
    std::vector<std::array<double, 3>> Memory; // orders, in use, RSS
};

// The memory in use of this process (malloc's, large blocks included) and its resident size, in bytes.
std::pair<double, double> memoryInUse()
{
    const struct mallinfo2 info = mallinfo2();
    long pages = 0, resident = 0;
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return {double(info.uordblks + info.hblkhd), double(resident) * double(sysconf(_SC_PAGESIZE))};
}

// The think time of a waiter: the process answers its events meanwhile, as a till does.
void think(int Ms)
{
    if (Ms <= 0) return;
    QEventLoop loop;
    QTimer::singleShot(Ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// A workstation's loop: serves its warm-up orders, waits for the word to start, then serves orders one after
// another until the time is up (or, in the memory run, until Orders orders are served; a new order starts
// only within the time), writing its report as it goes. Order(Timed) serves one order; a warm-up order (Timed
// false) has no think time and reports nothing.
template <class F> void serveOrders(const Options &O, QTextStream &Out, const F &Order)
{
    if (!O.Memory)
        for (int i = 0; i < WarmUpOrders; ++i)
            Order(false);
    std::cout << "ready" << std::endl;
    std::string go;
    if (!std::getline(std::cin, go) || go != "go") return;
    const auto start = Clock::now();
    const auto seconds = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    // Waiters do not work in step: each till begins somewhere within one order's round of steps, as they
    // would at lunch, instead of all of them taking an order number in the same instant every round.
    if (!O.Memory) {
        std::mt19937 random(unsigned(O.Station) * 7919u);
        think(std::uniform_int_distribution<int>(0, (LinesPerOrder + 3) * O.ThinkMs)(random));
    }
    for (int served = 0; O.Memory ? served < O.Orders : seconds() < O.Seconds; ++served) {
        if (O.Memory && served % SampleEvery == 0) {
            const auto [inUse, rss] = memoryInUse();
            Out << "M " << served << ' ' << qint64(inUse) << ' ' << qint64(rss) << '\n';
        }
        Order(true);
    }
    if (O.Memory) {
        const auto [inUse, rss] = memoryInUse();
        Out << "M " << O.Orders << ' ' << qint64(inUse) << ' ' << qint64(rss) << '\n';
    }
    Out << "T " << seconds() << '\n';
}

// Picks the items of an order: 8 different ones, every fourth item of the catalogue being a stock item.
std::vector<int> orderItems(std::mt19937 &Random, int FirstItem)
{
    std::uniform_int_distribution<int> pick(0, Items - 1);
    std::set<int> chosen;
    while (int(chosen.size()) < LinesPerOrder)
        chosen.insert(FirstItem + pick(Random));
    return {chosen.begin(), chosen.end()};
}

double msSince(Clock::time_point Start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - Start).count();
}

// The messages a workstation meets go to its error output, for the parent to show; none is expected.
struct ReportingPrompt : TPrompt
{
    int Shown = 0;
    void ShowError(const AppError &error) override { show(error.fullText()); }
    bool Confirm(const QString &) override { return true; }
    bool AskYesNo(const QString &, const QString &) override { return true; }
    bool AskWarning(const QString &, const QString &) override { return true; }
    void ShowMessage(const QString &text) override { show(text); }
    void ShowWarning(const QString &, const QString &text) override { show(text); }
    void show(const QString &text)
    {
        ++Shown;
        std::fprintf(stderr, "workstation message: %s\n", text.toLocal8Bit().constData());
    }
};

// The cashier takes what is due in cash and presses OK as soon as the payment window shows: the answer is
// queued at the window's show, so the time measured is the program's, not that of a cashier looking for the
// window now and then. Any other window is reported and closed.
class Cashier : public QObject
{
public:
    explicit Cashier(ReportingPrompt &Prompt) : m_prompt(Prompt) {}

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::Show && Watched->isWidgetType()) {
            auto *window = static_cast<QWidget *>(Watched);
            if (window->isWindow() && window->isModal())
                QMetaObject::invokeMethod(
                    this, [this, window = QPointer<QWidget>(window)] { answer(window); },
                    Qt::QueuedConnection);
        }
        return false;
    }

private:
    void answer(QWidget *Window)
    {
        if (!Window || !Window->isVisible()) return;
        if (auto *payment = qobject_cast<TfrmTakePayment *>(Window)) {
            payment->edtAmountPaid->setText(payment->edtTotalDue->text());
            payment->btnOK->click();
        } else {
            m_prompt.show(QStringLiteral("an unexpected window: ") +
                          QLatin1String(Window->metaObject()->className()));
            Window->close();
        }
    }

    ReportingPrompt &m_prompt;
};

// A workstation of the program: the order screen offscreen with the payment window, on its own connection, as
// till "Till <n>" with its own four tables.
int runProgramStation(const Options &O, QTextStream &Out)
{
    const Server server;
    AppFolder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/"));
    QTemporaryDir dataDir;
    ReportingPrompt prompt;
    Services::Register<TPrompt>(&prompt);
    TfrmDM dm;
    frmDM = &dm;
    dm.DataFolder = dataDir.path() + QLatin1Char('/');
    dm.ConfigFileName = dm.DataFolder + dm.ConfigName;
    server.Configure(dm.co, O.Database);
    dm.co.Connect();
    OrderScreenSettings();
    Prefs->ShowItemsCats = false;
    Prefs->ShowOrderTypeButton = Prefs->ShowClientTypeButton = false;
    Prefs->AutoChooseDefPmntMethod = true;
    Prefs->UseInventoryModule = true;
    Prefs->UseWorkerLogging = true;
    Prefs->WorkerLogggingEvents = QStringLiteral("2,4");
    WorkerLogger = std::make_unique<TWorkerLog>(dm.co);
    const QString till = QStringLiteral("Till %1").arg(O.Station);
    CurrentWorkStationID =
        dm.co.SelectValue(QStringLiteral("select workstationid from WorkStation where name = ?"), {till})
            .toInt();
    CurrentSalesLocID =
        dm.co.SelectValue(QStringLiteral("select saleslocid from WorkStation where name = ?"), {till})
            .toInt();
    CurrentStockLocID = 1;
    RegisterStockJournal(dm.co);
    RegisterTakePayment();
    RegisterPrintCommands();
    ShowPaymentOnClose = true;
    AskForPrintBillAfterCloseOrder = PrintBillAfterCloseOrder = false;
    {
        TfrmOrder screen;
        Services::Register<TOrderScreen>(&screen);
        screen.resize(1000, 640);
        screen.show();
        auto *tables = screen.findChild<QComboBox *>(QStringLiteral("cbxTables"));
        Cashier cashier(prompt);
        qApp->installEventFilter(&cashier);
        std::mt19937 random(unsigned(O.Station));
        std::uniform_int_distribution<int> table(1, TablesPerStation);
        serveOrders(O, Out, [&](bool Timed) {
            const int pause = Timed ? O.ThinkMs : 0;
            tables->setEditText(QStringLiteral("W%1-%2").arg(O.Station).arg(table(random)));
            screen.cbxTablesChange();
            think(pause);
            for (int item : orderItems(random, O.FirstItem)) {
                const bool first = screen.CurrentOrderId() == 0;
                const auto start = Clock::now();
                screen.AddItem(item, 1);
                const double ms = msSince(start);
                if (Timed)
                    Out << "A " << ms << ' ' << int(first) << ' ' << screen.CurrentOrderId() << ' '
                        << LastAddedOrderItemID << '\n';
                think(pause);
            }
            Services::Get<TPaymentServices>().actPrintNotificationsExecute();
            think(pause);
            const int order = screen.CurrentOrderId();
            const auto start = Clock::now();
            screen.PayAndCloseOrder();
            const double ms = msSince(start);
            if (Timed) Out << "P " << ms << ' ' << order << '\n';
            think(pause);
        });
        Services::Register<TOrderScreen>(nullptr);
    }
    FreeStockJournal();
    WorkerLogger.reset();
    Prefs.reset();
    dm.co.Disconnect();
    frmDM = nullptr;
    Services::Register<TPrompt>(nullptr);
    return prompt.Shown == 0 ? 0 : 1;
}

// A workstation of the bare side: the statements an add, a sending and a close-and-pay must run, in one
// transaction each, as till "Till <n>" with its own four tables.
int runBareStation(const Options &O, QTextStream &Out)
{
    BareDb db(Server(), O.Database);
    using M = BareMessage;
    ThrowStatusWrapper &st = db.St;
    IStatement *readItem =
        db.Prepare("select name, price, iif(isstockitem = '1', 1, 0) from Item where itemid = ?");
    IStatement *lockOrder = db.Prepare("select status, orderno from SOrder where orderid = ? with lock");
    // The add locks the order with the screen's own statement, which also reads what its lines are.
    IStatement *lockOrderLines = db.Prepare(LockOrderReadingLinesSql().toUtf8().constData());
    IStatement *mergeLine =
        db.Prepare("select first 1 menuitemid, qty from MenuItem where orderid = ? and itemid = ? "
                   "and status = 0 and price = ? order by menuitemid");
    IStatement *insertLine =
        db.Prepare("insert into MenuItem (menuitemid, orderid, itemid, qty, price, status, addtime) values "
                   "(gen_id(GEN_MENUITEMID, 1), ?, ?, 1, ?, 0, current_timestamp) returning menuitemid");
    IStatement *insertLog =
        db.Prepare("insert into WorkerLog (eventtype, sdate, msg, workerid, workstationid) "
                   "values (?, current_timestamp, ?, 1, ?)");
    // The program's order number: the newest order's + 1, taken under the lock of the kind's DbInfo row.
    IStatement *nextOrderNo =
        db.Prepare("select (select first 1 orderno from SOrder where ordertype = 1 "
                   "order by ordertype desc, orderid desc) from DbInfo where param = 'orderno1' with lock");
    IStatement *insertOrder = db.Prepare(
        "insert into SOrder (orderno, ordertype, tableid, persons, sdate, status, workerid, workstationid, "
        "partscount, istaxfree) values (?, 1, ?, 1, current_timestamp, 0, 1, ?, 1, '0') returning orderid");
    IStatement *tableOrder =
        db.Prepare("select first 1 orderid from SOrder where tableid = ? and status = 0 order by orderid");
    IStatement *markSent = db.Prepare(
        "update MenuItem set status = 1, rcvdtime = current_timestamp where orderid = ? and status = 0");
    IStatement *orderSum = db.Prepare("select sum(qty * price) from MenuItem where orderid = ?");
    IStatement *insertPayment = db.Prepare(
        "insert into OrderPmnt (orderid, paid, change, net, payoptionid, workerid, workstationid, status, "
        "paidforid, edate) values (?, ?, 0, ?, 1, 1, ?, 1, 0, current_timestamp)");
    IStatement *closeLines = db.Prepare("update MenuItem set status = 8 where orderid = ?");
    // The close books the stock of the order's stock items at their average cost, and the lines take it.
    IStatement *bookStock = db.Prepare(
        "insert into InvChange (stocklocid, itemid, qty, avqty, cost, changetypeid, orderitemid, sdate) "
        "select 1, m.itemid, -m.qty, -m.qty, coalesce((select h.stockvalue / nullif(h.qty, 0) from InvOnHand h "
        "where h.itemid = m.itemid and h.stocklocid = 1), 0), 8, m.menuitemid, current_timestamp "
        "from MenuItem m join Item i on i.itemid = m.itemid where m.orderid = ? and i.isstockitem = '1'");
    IStatement *lineCosts =
        db.Prepare("update MenuItem m set cost = coalesce((select first 1 c.cost from InvChange c where "
                   "c.orderitemid = m.menuitemid and c.changetypeid = 8), 0) where m.orderid = ?");
    // The order closes first, as the program's close closes it, and once it did, the same statement declares
    // the writes that follow to the closed order's lines.
    IStatement *closeOrder = db.Prepare(
        (QStringLiteral(
             "execute block (s type of column SOrder.subtotal = ?, t type of column SOrder.total = ?, "
             "o type of column SOrder.orderid = ?) as declare w integer; begin "
             "update SOrder set status = 1, edate = current_timestamp, subtotal = :s, total = :t "
             "where orderid = :o and status = 0; if (row_count > 0) then w = ") +
         QLatin1String(ClosedOrderWriterSql()) + QStringLiteral("; end"))
            .toUtf8()
            .constData());
    IStatement *findTill = db.Prepare("select workstationid from WorkStation where name = ?");
    IStatement *findTable = db.Prepare("select tableid from RTable where code = ?");

    M id(st, {M::Int}), found(st, {M::Int}), ids(st, {M::Int, M::Int}), locked(st, {M::Int, M::Int, M::Amount}), text(st, {M::Text}),
        item(st, {M::Text, M::Amount, M::Int});
    M mergeIn(st, {M::Int, M::Int, M::Amount}), lineIn(st, {M::Int, M::Int, M::Amount}),
        amount(st, {M::Amount});
    M logIn(st, {M::Int, M::Text, M::Int}), orderIn(st, {M::Int, M::Int, M::Int});
    M paymentIn(st, {M::Int, M::Amount, M::Amount, M::Int}), closeIn(st, {M::Amount, M::Amount, M::Int});

    int till = 0;
    std::vector<int> tables;
    db.Work([&](ITransaction *tra) {
        text.SetText(0, QStringLiteral("Till %1").arg(O.Station).toUtf8());
        if (db.Row(tra, findTill, &text, id)) till = id.GetInt(0);
        for (int t = 1; t <= TablesPerStation; ++t) {
            text.SetText(0, QStringLiteral("W%1-%2").arg(O.Station).arg(t).toUtf8());
            if (db.Row(tra, findTable, &text, id)) tables.push_back(id.GetInt(0));
        }
    });
    if (till == 0 || int(tables.size()) != TablesPerStation) {
        std::fprintf(stderr, "the till or the tables of workstation %d are missing\n", O.Station);
        return 1;
    }
    std::mt19937 random(unsigned(O.Station));
    std::uniform_int_distribution<int> pickTable(0, TablesPerStation - 1);
    const auto log = [&](ITransaction *tra, int Event, const QByteArray &Msg) {
        logIn.SetInt(0, Event);
        logIn.SetText(1, Msg);
        logIn.SetInt(2, till);
        db.Exec(tra, insertLog, &logIn);
    };
    try {
        serveOrders(O, Out, [&](bool Timed) {
            const int pause = Timed ? O.ThinkMs : 0;
            const int table = tables[size_t(pickTable(random))];
            int order = 0;
            db.Work([&](ITransaction *tra) {
                id.SetInt(0, table);
                order = db.Row(tra, tableOrder, &id, found) ? found.GetInt(0) : 0;
            });
            think(pause);
            for (int itemId : orderItems(random, O.FirstItem)) {
                const bool first = order == 0;
                int line = 0;
                const auto start = Clock::now();
                db.Work([&](ITransaction *tra) {
                    id.SetInt(0, itemId);
                    if (!db.Row(tra, readItem, &id, item)) throw std::runtime_error("an item is missing");
                    if (first) {
                        db.Row(tra, nextOrderNo, nullptr, id);
                        orderIn.SetInt(0, id.GetInt(0) + 1);
                        orderIn.SetInt(1, table);
                        orderIn.SetInt(2, till);
                        db.Exec(tra, insertOrder, &orderIn, &id);
                        order = id.GetInt(0);
                    }
                    id.SetInt(0, order);
                    if (!db.Row(tra, lockOrderLines, &id, locked) || locked.GetInt(0) != 0)
                        throw std::runtime_error("the order is no longer open");
                    mergeIn.SetInt(0, order);
                    mergeIn.SetInt(1, itemId);
                    mergeIn.SetAmount(2, item.GetAmount(1));
                    if (db.Row(tra, mergeLine, &mergeIn, ids)) throw std::runtime_error("a line merged");
                    lineIn.SetInt(0, order);
                    lineIn.SetInt(1, itemId);
                    lineIn.SetAmount(2, item.GetAmount(1));
                    db.Exec(tra, insertLine, &lineIn, &id);
                    line = id.GetInt(0);
                    log(tra, 2, item.GetText(0));
                });
                if (Timed)
                    Out << "A " << msSince(start) << ' ' << int(first) << ' ' << order << ' ' << line << '\n';
                think(pause);
            }
            db.Work([&](ITransaction *tra) {
                id.SetInt(0, order);
                db.Exec(tra, markSent, &id);
            });
            think(pause);
            const auto start = Clock::now();
            db.Work([&](ITransaction *tra) {
                id.SetInt(0, order);
                if (!db.Row(tra, lockOrder, &id, ids) || ids.GetInt(0) != 0)
                    throw std::runtime_error("the order is no longer open");
                const int orderNo = ids.GetInt(1);
                db.Row(tra, orderSum, &id, amount);
                const qint64 total = amount.GetAmount(0);
                paymentIn.SetInt(0, order);
                paymentIn.SetAmount(1, total);
                paymentIn.SetAmount(2, total);
                paymentIn.SetInt(3, till);
                db.Exec(tra, insertPayment, &paymentIn);
                closeIn.SetAmount(0, total);
                closeIn.SetAmount(1, total);
                closeIn.SetInt(2, order);
                db.Exec(tra, closeOrder, &closeIn);
                db.Exec(tra, closeLines, &id);
                db.Exec(tra, bookStock, &id);
                db.Exec(tra, lineCosts, &id);
                log(tra, 4, "Closed order # " + QByteArray::number(orderNo));
            });
            if (Timed) Out << "P " << msSince(start) << ' ' << order << '\n';
            think(pause);
        });
    } catch (const FbException &e) {
        std::fprintf(stderr, "%s\n", bareErrorText(e).c_str());
        return 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

// A workstation process: runs its side and writes the report file.
int runStation(const Options &O)
{
    QFile file(O.Out);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) return 1;
    QTextStream report(&file);
    try {
        return O.Side == QLatin1String("bare") ? runBareStation(O, report) : runProgramStation(O, report);
    } catch (const FbException &e) {
        std::fprintf(stderr, "%s\n", bareErrorText(e).c_str());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    return 1;
}

// ---- The databases.

// Items "Item 0" to "Item 1999" (every fourth a stock item with 1,000,000 in stock), the tills "Till 1" to
// "Till 40" at the sales location and four tables of each till, in one statement.
const char *const CatalogueSql =
    "EXECUTE BLOCK AS DECLARE i INTEGER = 0; DECLARE t INTEGER; DECLARE it INTEGER; DECLARE loc INTEGER; "
    "BEGIN "
    "SELECT MIN(SALESLOCID) FROM SALESLOC INTO :loc; "
    "WHILE (i < 2000) DO BEGIN "
    "INSERT INTO ITEM (NAME, PRICE, STATUS, ISSALEITEM, ISSTOCKITEM, RETURNTOSTOCK, ROPOINT) VALUES ('Item ' "
    "|| :i, "
    "2 + MOD(:i, 40) * 0.25, 0, '1', IIF(MOD(:i, 4) = 0, '1', '0'), '1', 0) RETURNING ITEMID INTO :it; "
    "IF (MOD(i, 4) = 0) THEN INSERT INTO INVCHANGE (ITEMID, STOCKLOCID, QTY, AVQTY, COST, CHANGETYPEID, "
    "SDATE) "
    "VALUES (:it, 1, 1000000, 1000000, 1.25, 3, DATEADD(-400 DAY TO CURRENT_TIMESTAMP)); "
    "i = i + 1; END "
    "i = 1; WHILE (i <= 40) DO BEGIN "
    "INSERT INTO WORKSTATION (NAME, SALESLOCID) VALUES ('Till ' || :i, :loc); "
    "t = 1; WHILE (t <= 4) DO BEGIN INSERT INTO RTABLE (CODE) VALUES ('W' || :i || '-' || :t); t = t + 1; "
    "END "
    "i = i + 1; END END";

// A year of closed and paid orders of 4 lines at the tills' tables, one every 5 minutes until an hour ago,
// with the stock journal's sale rows of their stock items, in one statement.
const char *const HistorySql =
    "EXECUTE BLOCK AS DECLARE i INTEGER = 0; DECLARE l INTEGER; DECLARE o INTEGER; DECLARE line INTEGER; "
    "DECLARE n BIGINT; DECLARE m INTEGER; DECLARE first_item INTEGER; DECLARE first_table INTEGER; "
    "DECLARE cash INTEGER; DECLARE d TIMESTAMP; DECLARE price DECIMAL(18,4); DECLARE sub DECIMAL(18,4); "
    "BEGIN "
    "SELECT ITEMID FROM ITEM WHERE NAME = 'Item 0' INTO :first_item; "
    "SELECT TABLEID FROM RTABLE WHERE CODE = 'W1-1' INTO :first_table; "
    "SELECT MIN(PAYOPTIONID) FROM PAYOPTION WHERE MEDIATYPE = 1 INTO :cash; "
    "WHILE (i < 100000) DO BEGIN "
    "d = DATEADD(MINUTE, (:i - 100000) * 5 - 60, CURRENT_TIMESTAMP); "
    "INSERT INTO SORDER (ORDERNO, ORDERTYPE, STATUS, TABLEID, PERSONS, PARTSCOUNT, WORKERID, SDATE, EDATE, "
    "ISTAXFREE) VALUES (:i + 1, 1, 1, :first_table + MOD(:i, 160), 1, 1, 1, DATEADD(-30 MINUTE TO :d), :d, "
    "'0') "
    "RETURNING ORDERID INTO :o; "
    "sub = 0; l = 0; WHILE (l < 4) DO BEGIN "
    "n = 4 * :i + :l; m = MOD(:n * 7919, 2000); price = 2 + MOD(:m, 40) * 0.25; "
    "INSERT INTO MENUITEM (ORDERID, ITEMID, QTY, PRICE, STATUS, ADDTIME) VALUES (:o, :first_item + :m, 1, "
    ":price, "
    "8, :d) RETURNING MENUITEMID INTO :line; "
    "IF (MOD(m, 4) = 0) THEN INSERT INTO INVCHANGE (ITEMID, STOCKLOCID, QTY, AVQTY, COST, CHANGETYPEID, "
    "ORDERITEMID, SDATE) VALUES (:first_item + :m, 1, -1, -1, 1.25, 8, :line, :d); "
    "sub = sub + price; l = l + 1; END "
    "UPDATE SORDER SET SUBTOTAL = :sub, TOTAL = :sub WHERE ORDERID = :o; "
    "INSERT INTO ORDERPMNT (ORDERID, PAIDFORID, PAYOPTIONID, PAID, NET, CHANGE, EDATE, STATUS, WORKERID) "
    "VALUES (:o, 0, :cash, :sub, :sub, 0, :d, 1, 1); "
    "i = i + 1; END END";

// The database with or without the year of history, kept beside this program: made by the program's own path
// for a new database (forced writes on), then filled, when missing or older than the template; given the
// indexes a login makes when the program has added some since.
QString keptDatabase(bool Year)
{
    const QString kept =
        QCoreApplication::applicationDirPath() +
        (Year ? QStringLiteral("/workstations-year.fdb") : QStringLiteral("/workstations-empty.fdb"));
    const QString empty = AppFolder + QStringLiteral("empty.dat");
    const QFileInfo keptInfo(kept);
    if (!keptInfo.exists() || keptInfo.lastModified() < QFileInfo(empty).lastModified()) {
        std::printf("building the database %s once...\n", qPrintable(kept));
        std::fflush(stdout);
        const QString building = kept + QStringLiteral(".part");
        QFile::remove(building);
        CreateNewDatabase(building, empty, QStringLiteral("admin"));
        // Filled without waiting for the disk at each page; it serves with forced writes on.
        Connection::SetForcedWrites(building, QString(), 0, QStringLiteral("SYSDBA"), QString(), false);
        {
            Connection c;
            c.Database = building;
            c.User = QStringLiteral("SYSDBA");
            c.Connect();
            c.ExecSQL(QLatin1String(CatalogueSql));
            if (Year) {
                ClosedOrderWrites history(c);
                c.ExecSQL(QLatin1String(HistorySql));
                history.Commit();
            }
            // As the end of day that follows a day's sales would: the optimizer sees the rows as they are.
            ComputeIndexStatistics(c);
            c.Disconnect();
        }
        Connection::SetForcedWrites(building, QString(), 0, QStringLiteral("SYSDBA"), QString(), true);
        QFile::remove(kept);
        if (!QFile::rename(building, kept)) throw std::runtime_error("cannot keep the database");
    }
    // The server's page cache for the database is the one an installation gives it, the server's own: a
    // database kept by an earlier version of this program may still name a larger one of its own.
    if (QProcess::execute(QStringLiteral("gfix"), {QStringLiteral("-buffers"), QStringLiteral("0"),
                                                   QStringLiteral("-user"), QStringLiteral("SYSDBA"), kept}) != 0)
        throw std::runtime_error("gfix could not set the page cache of the database");
    Connection c;
    c.Database = kept;
    c.User = QStringLiteral("SYSDBA");
    c.Connect();
    CheckDbVersion(c);
    c.Disconnect();
    return kept;
}

// ---- The parent: runs, figures, checks.

struct Figures
{
    double AddP50 = 0, AddP95 = 0, AddP99 = 0, LaterP50 = 0, LaterP95 = 0, FirstP50 = 0, FirstP95 = 0,
           PayP50 = 0, PayP95 = 0, LinesPerSecond = 0;
    size_t Adds = 0, Firsts = 0, Pays = 0; // the samples the percentiles rest on
};

double percentile(std::vector<double> Values, double Q)
{
    if (Values.empty()) return 0;
    std::sort(Values.begin(), Values.end());
    const size_t rank = size_t(std::ceil(Q * double(Values.size())));
    return Values[std::clamp<size_t>(rank, 1, Values.size()) - 1];
}

// The figures of the workstations' reports of one or more runs (rounds) of the same side and history.
Figures figuresOf(const std::vector<std::vector<Report>> &Rounds)
{
    std::vector<double> adds, later, first, pays;
    double seconds = 0;
    for (const std::vector<Report> &round : Rounds) {
        double roundSeconds = 0;
        for (const Report &r : round) {
            for (const Report::Add &a : r.Adds) {
                adds.push_back(a.Ms);
                (a.First ? first : later).push_back(a.Ms);
            }
            for (const auto &p : r.Pays)
                pays.push_back(p.first);
            roundSeconds = std::max(roundSeconds, r.Seconds);
        }
        seconds += roundSeconds;
    }
    Figures f;
    f.AddP50 = percentile(adds, 0.5);
    f.AddP95 = percentile(adds, 0.95);
    f.AddP99 = percentile(adds, 0.99);
    f.LaterP50 = percentile(later, 0.5);
    f.LaterP95 = percentile(later, 0.95);
    f.FirstP50 = percentile(first, 0.5);
    f.FirstP95 = percentile(first, 0.95);
    f.PayP50 = percentile(pays, 0.5);
    f.PayP95 = percentile(pays, 0.95);
    f.LinesPerSecond = seconds > 0 ? double(adds.size()) / seconds : 0;
    f.Adds = adds.size();
    f.Firsts = first.size();
    f.Pays = pays.size();
    return f;
}

Report readReport(const QString &Path)
{
    Report r;
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return r;
    QTextStream in(&file);
    for (;;) {
        QString kind;
        in >> kind;
        if (kind.isEmpty()) break;
        if (kind == QLatin1String("A")) {
            Report::Add a{};
            int first = 0;
            in >> a.Ms >> first >> a.Order >> a.Line;
            a.First = first != 0;
            r.Adds.push_back(a);
        } else if (kind == QLatin1String("P")) {
            double ms = 0;
            int order = 0;
            in >> ms >> order;
            r.Pays.emplace_back(ms, order);
        } else if (kind == QLatin1String("T")) {
            in >> r.Seconds;
        } else if (kind == QLatin1String("M")) {
            std::array<double, 3> m{};
            in >> m[0] >> m[1] >> m[2];
            r.Memory.push_back(m);
        }
    }
    return r;
}

// The end of a workstation's error output.
QByteArray readTail(const QString &Path)
{
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().right(2000).trimmed();
}

class Parent
{
public:
    Parent(const Options &O, const Server &S) : m_o(O), m_server(S) {}

    // Runs N workstation processes of one side on a copy of a kept database, checks what they reported
    // against the database and gives their reports; a failure is printed and remembered.
    std::vector<Report> Run(const QString &Kept, const QString &Side, int Stations, bool Memory)
    {
        const QString name =
            QStringLiteral("ws-%1-%2-%3.fdb").arg(QFileInfo(Kept).baseName(), Side).arg(Stations);
        const QString path = QDir(m_server.Dir).filePath(name);
        QFile::remove(path);
        if (!QFile::copy(Kept, path))
            throw std::runtime_error("cannot copy the database to the server's folder");
        // The server reads and writes it as its own user.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                        QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                        QFileDevice::ReadOther | QFileDevice::WriteOther);
        // The memory run counts bytes, not milliseconds: it need not wait for the disk.
        if (Memory)
            Connection::SetForcedWrites(path, m_server.Host, m_server.Port, m_server.User, m_server.Password,
                                        false);
        int firstItem = 0, lastOrder = 0;
        {
            BareDb db(m_server, path);
            BareMessage row(db.St, {BareMessage::Int, BareMessage::Int});
            IStatement *s = db.Prepare("select (select itemid from Item where name = 'Item 0'), "
                                       "(select coalesce(max(orderid), 0) from SOrder) from rdb$database");
            db.Rows(s, nullptr, row, [&](const BareMessage &r) {
                firstItem = r.GetInt(0);
                lastOrder = r.GetInt(1);
            });
            // The row under whose lock both sides take order numbers, as the program makes it at its first
            // use.
            db.Run("insert into DbInfo (param, val) select 'orderno1', '' from rdb$database "
                   "where not exists (select 1 from DbInfo where param = 'orderno1')");
        }
        QTemporaryDir reports;
        std::vector<std::unique_ptr<QProcess>> processes;
        for (int s = 1; s <= Stations; ++s) {
            auto p = std::make_unique<QProcess>();
            // A file takes what it says on its error output, so that it never waits for the parent to read.
            p->setStandardErrorFile(reports.filePath(QStringLiteral("%1.err").arg(s)));
            QStringList args{QStringLiteral("--station=%1").arg(s),
                             QStringLiteral("--side=") + Side,
                             QStringLiteral("--database=") + path,
                             QStringLiteral("--first_item=%1").arg(firstItem),
                             QStringLiteral("--out=") + reports.filePath(QString::number(s)),
                             QStringLiteral("--seconds=%1").arg(m_o.Seconds),
                             QStringLiteral("--think_ms=%1").arg(Memory ? 0 : m_o.ThinkMs)};
            if (Memory) args << QStringLiteral("--memory") << QStringLiteral("--orders=%1").arg(m_o.Orders);
            p->start(QCoreApplication::applicationFilePath(), args);
            processes.push_back(std::move(p));
        }
        // All start at once, once every one is connected and ready.
        bool ready = true;
        for (auto &p : processes) {
            while (ready && !p->canReadLine())
                ready = p->waitForReadyRead(120000);
            if (ready) p->readLine();
        }
        for (auto &p : processes) {
            p->write(ready ? "go\n" : "stop\n");
            p->waitForBytesWritten();
            p->closeWriteChannel();
        }
        std::vector<Report> result;
        QStringList errors;
        const int wait = (Memory ? 3600 : m_o.Seconds + 300) * 1000;
        for (int s = 0; s < Stations; ++s) {
            QProcess &p = *processes[size_t(s)];
            if (!p.waitForFinished(wait)) p.kill();
            // Its messages and the engine's errors are on its error output; Qt's own notes may be there too.
            if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
                errors << QStringLiteral("workstation %1 (exit %2): %3")
                              .arg(s + 1)
                              .arg(p.exitCode())
                              .arg(QString::fromLocal8Bit(
                                  readTail(reports.filePath(QStringLiteral("%1.err").arg(s + 1)))));
            result.push_back(readReport(reports.filePath(QString::number(s + 1))));
        }
        if (!ready) errors << QStringLiteral("the workstations did not all get ready");
        errors += check(path, result, lastOrder);
        for (const QString &e : errors) {
            std::printf("FAILED %s, %d workstations, %s side: %s\n", qPrintable(QFileInfo(Kept).baseName()),
                        Stations, qPrintable(Side), qPrintable(e));
            Failed = true;
        }
        std::fflush(stdout);
        QFile::remove(path);
        return result;
    }

    bool Failed = false;

private:
    // Every line and payment the workstations reported is in the database, every order they paid is closed
    // and paid in full, and no order number repeats.
    QStringList check(const QString &Path, const std::vector<Report> &Reports, int LastOrder)
    {
        QStringList problems;
        BareDb db(m_server, Path);
        using M = BareMessage;
        std::map<int, int> lineOrder;
        M after(db.St, {M::Int}), line(db.St, {M::Int, M::Int});
        after.SetInt(0, LastOrder);
        db.Rows(db.Prepare("select menuitemid, orderid from MenuItem where orderid > ?"), &after, line,
                [&](const M &r) { lineOrder[r.GetInt(0)] = r.GetInt(1); });
        struct Paid
        {
            int Status;
            qint64 Total, Net;
        };
        std::map<int, Paid> orders;
        M order(db.St, {M::Int, M::Int, M::Amount, M::Amount});
        db.Rows(db.Prepare("select o.orderid, o.status, o.total, (select sum(p.net) from OrderPmnt p where "
                           "p.orderid = o.orderid) from SOrder o where o.orderid > ?"),
                &after, order, [&](const M &r) {
                    orders[r.GetInt(0)] = {r.GetInt(1), r.GetAmount(2), r.GetAmount(3)};
                });
        int missingLines = 0, unpaid = 0, lines = 0, pays = 0;
        for (const Report &r : Reports) {
            for (const Report::Add &a : r.Adds) {
                ++lines;
                const auto found = lineOrder.find(a.Line);
                if (a.Order <= LastOrder || found == lineOrder.end() || found->second != a.Order)
                    ++missingLines;
            }
            for (const auto &p : r.Pays) {
                ++pays;
                const auto found = orders.find(p.second);
                if (found == orders.end() || found->second.Status != 1 ||
                    found->second.Net != found->second.Total || found->second.Total <= 0)
                    ++unpaid;
            }
        }
        if (missingLines)
            problems << QStringLiteral("%1 of %2 reported lines are not in the database")
                            .arg(missingLines)
                            .arg(lines);
        if (unpaid)
            problems << QStringLiteral("%1 of %2 paid orders are not closed and paid in full")
                            .arg(unpaid)
                            .arg(pays);
        M repeated(db.St, {M::Int, M::Int});
        db.Rows(
            db.Prepare("select orderno, count(*) from SOrder where ordertype = 1 group by orderno "
                       "having count(*) > 1"),
            nullptr, repeated, [&](const M &r) {
                problems
                    << QStringLiteral("order number %1 is used %2 times").arg(r.GetInt(0)).arg(r.GetInt(1));
            });
        return problems;
    }

    const Options &m_o;
    const Server &m_server;
};

void printMs(double Value)
{
    std::printf(" %9.1f", Value);
}

std::vector<double> row(const Figures &F)
{
    return {F.AddP50, F.AddP95, F.AddP99, F.FirstP50, F.FirstP95, F.PayP50, F.PayP95, F.LinesPerSecond};
}

const char *const Columns[] = {"add p50",   "add p95", "add p99", "first p50",
                               "first p95", "pay p50", "pay p95", "lines/s"};

void printTable(const std::map<std::tuple<QString, QString, int>, Figures> &Results, const Options &O)
{
    std::printf(
        "\nmilliseconds per step (lines/s: lines a second of all workstations), %d ms think time, %d s "
        "a run (%d runs at %d workstations); samples: adds, first adds, closes and pays\n",
        O.ThinkMs, O.Seconds, JudgedRounds, JudgedStations);
    std::printf("%-28s", "");
    for (const char *c : Columns)
        std::printf(" %9s", c);
    std::printf("   samples\n");
    for (const char *history : {"year", "empty"})
        for (int n : O.Stations) {
            const auto program = Results.find({QLatin1String(history), QStringLiteral("program"), n});
            const auto bare = Results.find({QLatin1String(history), QStringLiteral("bare"), n});
            for (const auto &[label, found] : {std::pair{"program", program}, std::pair{"bare", bare}}) {
                if (found == Results.end()) continue;
                std::printf("%-5s %2d workstations %-7s", history, n, label);
                for (double v : row(found->second))
                    printMs(v);
                std::printf("   %zu/%zu/%zu\n", found->second.Adds, found->second.Firsts, found->second.Pays);
            }
            if (program == Results.end() || bare == Results.end()) continue;
            std::printf("%-5s %2d   program / bare      ", history, n);
            const std::vector<double> p = row(program->second), b = row(bare->second);
            for (size_t i = 0; i < p.size(); ++i)
                std::printf(" %9.2f", b[i] > 0 ? p[i] / b[i] : 0.0);
            std::printf("\n");
        }
}

// The limits at 20 workstations, each printed met or not.
void printLimits(const std::map<std::tuple<QString, QString, int>, Figures> &Results)
{
    const auto at = [&](const char *History, const char *Side) -> const Figures * {
        const auto found = Results.find({QLatin1String(History), QLatin1String(Side), JudgedStations});
        return found == Results.end() ? nullptr : &found->second;
    };
    const Figures *year = at("year", "program"), *bare = at("year", "bare"), *empty = at("empty", "program"),
                  *emptyBare = at("empty", "bare");
    if (!year) return;
    std::printf("\nlimits at %d workstations, year of history:\n", JudgedStations);
    const auto limit = [](const char *What, double Value, double Limit, const char *Unit) {
        const bool met = Value <= Limit;
        std::printf("  %-52s %8.2f%s (limit %.2f%s): %s\n", What, Value, Unit, Limit, Unit,
                    met ? "met" : "NOT MET");
    };
    if (bare) {
        limit("add p50, program / bare", year->AddP50 / bare->AddP50, 1.5, "x");
        limit("add p95, program / bare", year->AddP95 / bare->AddP95, 2, "x");
        limit("close and pay p50, program / bare", year->PayP50 / bare->PayP50, 2, "x");
        limit("close and pay p95, program / bare", year->PayP95 / bare->PayP95, 2.5, "x");
    }
    limit("first add p50 / later add p50", year->FirstP50 / year->LaterP50, 2, "x");
    limit("first add p95 / later add p95", year->FirstP95 / year->LaterP95, 2, "x");
    // A first add also writes the order row into every index of SOrder: the engine's own first add shows
    // what of the ratio the schema sets.
    if (bare)
        std::printf("  %-52s %8.2fx and %.2fx\n", "the bare engine's first add / later add, p50 and p95",
                    bare->FirstP50 / bare->LaterP50, bare->FirstP95 / bare->LaterP95);
    limit("close and pay p95", year->PayP95, 300, " ms");
    if (empty) {
        const std::vector<double> y = row(*year), e = row(*empty);
        for (size_t i = 0; i < y.size(); ++i) {
            // Fewer lines a second is the slower side.
            const bool rate = i + 1 == y.size();
            const double ratio = rate ? e[i] / y[i] : y[i] / e[i];
            limit(qPrintable(
                      QStringLiteral("%1, year / empty history%2")
                          .arg(QLatin1String(Columns[i]), rate ? QStringLiteral(" (inverse)") : QString())),
                  ratio, 1.2, "x");
        }
    }
    // The same page writes cost more in the larger file of the year on some disks (a synchronous write to a
    // random page of it): the engine's own ratios show what of the year's ratios the storage sets.
    if (bare && emptyBare)
        std::printf("  %-52s add p50 %.2fx, p95 %.2fx; first p50 %.2fx, p95 %.2fx\n",
                    "the bare engine's year / empty history", bare->AddP50 / emptyBare->AddP50,
                    bare->AddP95 / emptyBare->AddP95, bare->FirstP50 / emptyBare->FirstP50,
                    bare->FirstP95 / emptyBare->FirstP95);
}

// Growth of the memory in use per 1,000 orders, by least squares over the samples from the first 500 orders
// on (the caches meant to fill do so in the first orders); empty with fewer than two such samples.
std::optional<double> growthPer1000(const std::vector<std::array<double, 3>> &Samples, int Column)
{
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const auto &s : Samples) {
        if (s[0] < SampleEvery) continue;
        n += 1;
        sx += s[0];
        sy += s[Column];
        sxx += s[0] * s[0];
        sxy += s[0] * s[Column];
    }
    const double d = n * sxx - sx * sx;
    if (n < 2 || d <= 0) return std::nullopt;
    return (n * sxy - sx * sy) / d * 1000;
}

void runMemory(const Options &O, Parent &P)
{
    const QString kept = keptDatabase(true);
    std::vector<std::pair<QString, Report>> sides;
    for (const QString &side : {QStringLiteral("program"), QStringLiteral("bare")}) {
        const auto start = Clock::now();
        std::vector<Report> reports = P.Run(kept, side, 1, true);
        std::printf("%s workstation, %d orders of %d lines without think time: %.0f s\n", qPrintable(side),
                    O.Orders, LinesPerOrder, msSince(start) / 1000);
        sides.emplace_back(side, reports.at(0));
    }
    std::printf("\n%-8s %8s %14s %10s\n", "side", "orders", "in use (MB)", "RSS (MB)");
    for (const auto &[side, report] : sides)
        for (const auto &m : report.Memory)
            std::printf("%-8s %8.0f %14.2f %10.2f\n", qPrintable(side), m[0], m[1] / 1e6, m[2] / 1e6);
    std::printf("\ngrowth per 1,000 orders, least squares from order %d on:\n", SampleEvery);
    for (const auto &[side, report] : sides) {
        const std::optional<double> inUse = growthPer1000(report.Memory, 1),
                                    rss = growthPer1000(report.Memory, 2);
        if (!inUse || !rss) {
            std::printf("  %-8s too few orders for a slope (--orders=%d or more)\n", qPrintable(side),
                        3 * SampleEvery);
            continue;
        }
        std::printf("  %-8s in use %+.3f MB, RSS %+.3f MB", qPrintable(side), *inUse / 1e6, *rss / 1e6);
        if (side == QLatin1String("program"))
            std::printf(" (limit 1 MB in use): %s", *inUse <= 1e6 ? "met" : "NOT MET");
        std::printf("\n");
    }
}

// Reads this program's own flags and leaves the others for Google Benchmark.
Options readOptions(int &argc, char **argv)
{
    Options o;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        const QString value = arg.section(QLatin1Char('='), 1);
        if (arg.startsWith(QLatin1String("--stations=")))
            o.Stations = {value.toInt()};
        else if (arg.startsWith(QLatin1String("--seconds=")))
            o.Seconds = value.toInt();
        else if (arg.startsWith(QLatin1String("--think_ms=")))
            o.ThinkMs = value.toInt();
        else if (arg == QLatin1String("--memory"))
            o.Memory = true;
        else if (arg.startsWith(QLatin1String("--orders=")))
            o.Orders = value.toInt();
        else if (arg.startsWith(QLatin1String("--side=")))
            o.Side = value;
        else if (arg.startsWith(QLatin1String("--database=")))
            o.Database = value;
        else if (arg.startsWith(QLatin1String("--out=")))
            o.Out = value;
        else if (arg.startsWith(QLatin1String("--station=")))
            o.Station = value.toInt();
        else if (arg.startsWith(QLatin1String("--first_item=")))
            o.FirstItem = value.toInt();
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    return o;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const Options options = readOptions(argc, argv);
    if (!options.Side.isEmpty()) return runStation(options);

    benchmark::Initialize(&argc, argv);
    const auto started = Clock::now();
    const Server server;
    if (!server.Running()) {
        std::printf(
            "No Firebird test server is running: start one with\n"
            "  eval $(./scripts/test-server.sh start)\n"
            "(KELTRO_FB_STATE and KELTRO_FB_PORT give it a folder and port of its own) and run this again "
            "in that shell.\n");
        return 1;
    }
    AppFolder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/"));
    Parent parent(options, server);
    int result = 0;
    try {
        if (options.Memory) {
            runMemory(options, parent);
        } else {
            const QString kept[] = {keptDatabase(true), keptDatabase(false)};
            std::map<std::tuple<QString, QString, int>, std::vector<std::vector<Report>>> rounds;
            const auto registerRun = [&](int n, int h, const char *side, int round) {
                const QString history = h == 0 ? QStringLiteral("year") : QStringLiteral("empty");
                const QString name =
                    QStringLiteral("Workstations/%1/%2/%3").arg(QLatin1String(side), history).arg(n) +
                    (round > 0 ? QStringLiteral("/round:%1").arg(round + 1) : QString());
                benchmark::RegisterBenchmark(
                    name.toStdString().c_str(),
                    [&, n, h, side, history](benchmark::State &state) {
                        for (auto _ : state) {
                            const auto start = Clock::now();
                            std::vector<Report> reports = parent.Run(kept[h], QLatin1String(side), n, false);
                            state.SetIterationTime(msSince(start) / 1000);
                            const Figures f = figuresOf({reports});
                            rounds[{history, QLatin1String(side), n}].push_back(std::move(reports));
                            state.counters["add_p50_ms"] = f.AddP50;
                            state.counters["add_p95_ms"] = f.AddP95;
                            state.counters["pay_p95_ms"] = f.PayP95;
                            state.counters["lines/s"] = f.LinesPerSecond;
                        }
                    })
                    ->Iterations(1)
                    ->UseManualTime()
                    ->Unit(benchmark::kSecond);
            };
            for (int n : options.Stations) {
                // The empty history is what the year is judged against, at the judged N.
                const bool judged = n == JudgedStations || options.Stations.size() == 1;
                std::vector<std::pair<int, const char *>> runs;
                for (int h = 0; h < (judged ? 2 : 1); ++h)
                    for (const char *side : {"program", "bare"})
                        runs.emplace_back(h, side);
                for (int round = 0; round < (judged ? JudgedRounds : 1); ++round) {
                    for (const auto &[h, side] : runs)
                        registerRun(n, h, side, round);
                    std::reverse(runs.begin(), runs.end());
                }
            }
            benchmark::RunSpecifiedBenchmarks();
            std::map<std::tuple<QString, QString, int>, Figures> results;
            for (const auto &[key, reports] : rounds)
                results[key] = figuresOf(reports);
            printTable(results, options);
            printLimits(results);
        }
    } catch (const FbException &e) {
        std::printf("FAILED: %s\n", bareErrorText(e).c_str());
        result = 1;
    } catch (const std::exception &e) {
        std::printf("FAILED: %s\n", e.what());
        result = 1;
    }
    if (parent.Failed) {
        std::printf("FAILED: a check of the database did not hold (see above)\n");
        result = 1;
    }
    std::printf("the whole run took %.0f s\n", msSince(started) / 1000);
    benchmark::Shutdown();
    return result;
}
