// The statement of account of a client with 100,000 account movements and 10,000 orders charged to its
// account, among other clients' rows: our TAccountStatement page against the bare SQL it runs (the summary,
// the ageing of the invoices, the stays and the invoices, every row read). Prints the ratio.
#include "benchmarks/BenchApp.h"
#include "benchmarks/RatioReporter.h"
#include "data/DM.h"
#include "data/SettingsFile.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "reports/documents/AccountStatement.h"
#include <QSqlQuery>
#include <benchmark/benchmark.h>

namespace {

// Movements counts the client's rows in all, the order charges and payments included, so it must
// stay well above what the orders alone write (13,334 rows), or the stays get no rows.
constexpr int Orders = 10000, Movements = 100000, Stays = 500;
// Set by fillDatabase and read by both benchmarks, so the filling must come first.
int clientId = 0;

// Writes the orders first and then tops the client's account up to Movements rows, so that the
// total holds whatever share the orders take.
void fillDatabase(Connection &co)
{
    // The server gives the id, and the later statements carry it as text put in by arg.
    clientId = co.SelectValue(QStringLiteral("insert into Client (fname, lname, accountbalance) values ('Ann', "
                                             "'Lee', 0) returning clientid"))
                   .toInt();
    // Each order charged once (type 0), due on a day of the last year or the next months; a payment against
    // every third order; the rest are the stays' room charges and deposits.
    co.ExecSQL(QStringLiteral(
                   "EXECUTE BLOCK AS DECLARE i INTEGER = 0; DECLARE o INTEGER; BEGIN WHILE (i < %1) DO BEGIN "
                   "INSERT INTO SORDER (ORDERNO, CLIENTID, STATUS, SDATE, DUEDATE, TOTAL) VALUES (:i, %2, 1, "
                   "DATEADD(-MOD(:i, 400) DAY TO CURRENT_TIMESTAMP), DATEADD(-MOD(:i, 400) + 30 DAY TO "
                   "CURRENT_TIMESTAMP), 100) RETURNING ORDERID INTO :o; "
                   "INSERT INTO CLIENTACCOUNT (CLIENTACCOUNTID, SDATE, CLIENTID, AMOUNT, MOVETYPEID, MOVEORDERID, "
                   "STAYID, ORDERID) VALUES (GEN_ID(GEN_CLIENTACCOUNTID, 1), CURRENT_TIMESTAMP, %2, 100, 0, :o, "
                   "0, 0); "
                   "IF (MOD(:i, 3) = 0) THEN INSERT INTO CLIENTACCOUNT (CLIENTACCOUNTID, SDATE, CLIENTID, AMOUNT, "
                   "MOVETYPEID, MOVEORDERID, STAYID, ORDERID) VALUES (GEN_ID(GEN_CLIENTACCOUNTID, 1), "
                   "CURRENT_TIMESTAMP, %2, -40, 1, 0, 0, :o); i = i + 1; END END")
                   .arg(Orders)
                   .arg(clientId));
    // Counted rather than computed: 10,000 charges and 3,334 payments (i = 0, 3, ... 9,999) make
    // 13,334, which leaves 86,666 rows for the stays.
    const int written = co.SelectValue(QStringLiteral("select count(*) from ClientAccount where clientid = ?"),
                                       {clientId})
                            .toInt();
    // The first 500 passes also create stays 1 to 500, each just before the first movement that
    // names it. As 500 is a multiple of 10, the deposits of -200 all fall on stays 1, 11, ... 491
    // and the charges of 80 on the others. These rows have a stay and never type 0, which keeps
    // them out of the invoice queries.
    co.ExecSQL(QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < %1) DO BEGIN "
                              "IF (:i < %2) THEN INSERT INTO STAY (STAYID, CLIENTID, STATUS, CIDATE) VALUES "
                              "(:i + 1, %3, 1, DATEADD(-:i DAY TO CURRENT_TIMESTAMP)); "
                              "INSERT INTO CLIENTACCOUNT (CLIENTACCOUNTID, SDATE, CLIENTID, AMOUNT, MOVETYPEID, "
                              "MOVEORDERID, STAYID, ORDERID) VALUES (GEN_ID(GEN_CLIENTACCOUNTID, 1), "
                              "CURRENT_TIMESTAMP, %3, IIF(MOD(:i, 10) = 0, -200, 80), IIF(MOD(:i, 10) = 0, 1, 2), "
                              ":i, MOD(:i, %2) + 1, 0); i = i + 1; END END")
                   .arg(Movements - written)
                   .arg(Stays)
                   .arg(clientId));
    // Other clients' rows, which the statement passes over.
    co.ExecSQL(QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < 100000) DO BEGIN "
                              "INSERT INTO CLIENTACCOUNT (CLIENTACCOUNTID, SDATE, CLIENTID, AMOUNT, MOVETYPEID, "
                              "MOVEORDERID, STAYID, ORDERID) VALUES (GEN_ID(GEN_CLIENTACCOUNTID, 1), "
                              "CURRENT_TIMESTAMP, %1 + 1 + MOD(:i, 50), 10, 0, 900000 + :i, 0, 0); i = i + 1; END END")
                   .arg(clientId));
}

// Makes a new report at each pass, so its construction is timed along with the queries and the
// HTML.
void OurStatement(benchmark::State &state)
{
    for (auto _ : state) {
        auto statement = NewReport<TAccountStatement>();
        statement->ClientId = clientId;
        benchmark::DoNotOptimize(statement->GetHTML());
    }
}

// Runs on the connection of frmDM, which must be set by then. It fetches each row but takes only
// the first column's value.
void readAll(const QString &Sql, const QVariantList &Values)
{
    QSqlQuery q = frmDM->co.Run(Sql, Values);
    while (q.next())
        benchmark::DoNotOptimize(q.value(0));
}

// Runs the queries one after the other and builds no page, so the ratio shows what the report adds
// to its SQL.
void BareStatement(benchmark::State &state)
{
    // Sums the charges per order first, then looks up what was paid against each. The last two
    // values bound the days overdue, both included; an order without a due date counts as 0 days.
    // For i = 100 the due date is 70 days back, so the order falls between 61 and 90.
    const QString overdue = QStringLiteral(
        "select charged.amount, (select sum(paid.amount) from ClientAccount paid where paid.orderid = "
        "SOrder.orderid) from (select moveorderid, sum(amount) as amount from ClientAccount where "
        "clientid = ? and movetypeid = 0 and stayid = 0 group by moveorderid) charged inner join SOrder on "
        "SOrder.orderid = charged.moveorderid where SOrder.status <> 0 and coalesce(current_date - "
        "cast(SOrder.duedate as date), 0) between ? and ?");
    for (auto _ : state) {
        readAll(QStringLiteral("select company, fname, lname from Client where clientid = ?"), {clientId});
        readAll(QStringLiteral("select sum(amount) from ClientAccount where clientid = ?"), {clientId});
        readAll(QStringLiteral("select sum(amount) from ClientAccount where clientid = ? and stayid <> 0"),
                {clientId});
        // The bands adjoin without overlap, so an invoice is counted in one of them: up to 0 is
        // not yet due, and the outer bounds of 30,000 days stand for no limit.
        for (const auto &[from, to] : {std::pair{-30000, 0}, std::pair{1, 30}, std::pair{31, 60},
                                       std::pair{61, 90}, std::pair{91, 30000}})
            readAll(overdue, {clientId, from, to});
        // One row per stay: stay 1 has 174 deposits, so both of its sums are -34,800, while stay 2
        // has 174 charges, 13,920 in all and 0 in deposits. The left join keeps movements whose
        // stay has no row.
        readAll(QStringLiteral("select ca.stayid, min(Stay.cidate), sum(ca.amount), sum(case when ca.movetypeid = 1 "
                               "then ca.amount else 0 end) from ClientAccount ca left join Stay on Stay.stayid = "
                               "ca.stayid where ca.clientid = ? and ca.stayid <> 0 group by ca.stayid order by "
                               "ca.stayid"),
                {clientId});
        // The ageing query without its day range, listing the invoices. Orders 400 apart in i
        // share their date, 25 to a date, so orderid settles their order.
        readAll(QStringLiteral(
                    "select SOrder.orderno, SOrder.sdate, SOrder.duedate, SOrder.total, charged.amount, "
                    "(select sum(paid.amount) from ClientAccount paid where paid.orderid = "
                    "SOrder.orderid) from (select moveorderid, sum(amount) as amount from ClientAccount "
                    "where clientid = ? and movetypeid = 0 and stayid = 0 group by moveorderid) charged "
                    "inner join SOrder on SOrder.orderid = charged.moveorderid where SOrder.status <> 0 "
                    "order by SOrder.sdate, SOrder.orderid"),
                {clientId});
    }
}

} // namespace

int main(int argc, char **argv)
{
    BenchApp bench(argc, argv, QStringLiteral("statement.fdb"));
    // In place before the first report is made, and released below while the application and the
    // data module still live.
    MemIni = std::make_unique<TKeltroMemIniFile>();
    fillDatabase(bench.dm.co);

    // The names serve both as the benchmarks' names and as the keys by which the two times are
    // found for the ratio.
    RunRatioPairs({{"OurStatement", OurStatement, "BareStatement", BareStatement}});
    MemIni.reset();
    return 0;
}
