// The clients page's "Export..." of 100,000 clients with their state and country names and notes of two
// lines, against the same rows read bare by the same statement and written as they come, one tab-separated
// line each, to a file saved whole. Prints the ratio.
#include "benchmarks/BenchDatabase.h"
#include "benchmarks/RatioReporter.h"
#include "hotel/ClientRules.h"
#include <QSaveFile>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

BenchCoreApp *bench = nullptr;

void Export(benchmark::State &state)
{
    const QString file = bench->dir.filePath(QStringLiteral("clients.txt"));
    for (auto _ : state)
        ExportClients(bench->connection, file);
}

// An export writes a file: the bare side writes the rows it reads too, without mending any field.
void BareExport(benchmark::State &state)
{
    const QString file = bench->dir.filePath(QStringLiteral("bare.txt"));
    for (auto _ : state) {
        QSqlQuery q = bench->connection.Run(
            QStringLiteral("select c.fname, c.lname, c.company, c.jobtitle, c.email, c.mobile, c.phone, "
                           "c.fax, c.street1, c.street2, c.zip, c.city, s.name, n.name, c.notes from "
                           "Client c left join State s on s.stateid = c.stateid left join Country n on "
                           "n.countryid = c.countryid order by c.clientid"),
            {});
        q.setForwardOnly(true);
        QByteArray text;
        while (q.next()) {
            for (int i = 0; i < 15; ++i) {
                if (i) text += '\t';
                text += q.value(i).toString().toUtf8();
            }
            text += '\n';
        }
        QSaveFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit())
            state.SkipWithError("the bare file could not be written");
    }
}

} // namespace

int main(int argc, char **argv)
{
    BenchCoreApp app(argc, argv, QStringLiteral("export.fdb"));
    bench = &app;
    Connection &co = app.connection;
    co.Run(QStringLiteral("delete from Client"), {});
    co.Run(QStringLiteral("insert into Country (countryid, name) values (9001, 'Malta')"), {});
    co.Run(QStringLiteral("insert into State (stateid, name) values (9002, 'Gozo')"), {});
    co.Run(QStringLiteral(
               "execute block as declare i integer = 0; begin "
               "while (i < 100000) do begin "
               "insert into Client (fname, lname, company, phone, city, street1, zip, email, notes, stateid, "
               "countryid) values ('Guest ' || :i, 'Family ' || mod(:i * 7919, 100000), 'Company ' || "
               "mod(:i, 500), "
               "'+1 555 ' || lpad(:i, 6, '0'), 'City ' || mod(:i, 300), 'Road ' || mod(:i, 900), 'Z' || "
               "mod(:i, 90), "
               "'guest' || :i || '@example.org', 'Late arrival' || ascii_char(13) || ascii_char(10) || "
               "'Quiet room', "
               "iif(mod(:i, 2) = 0, 9002, null), 9001); i = i + 1; end end"),
           {});
    RunRatioPairs({{"Export", Export, "BareExport", BareExport}});
    std::printf(
        "an export writes its file: the bare side reads the same rows and writes them to a file too\n");
    return 0;
}
