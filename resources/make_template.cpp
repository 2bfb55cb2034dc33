// Build step: creates the template database "empty.dat" (the schema at version 57) from template.sql, as an
// installer would lay it beside the program. Usage: make_template <template.sql> <output file>
#include "data/Connection.h"
#include "data/ScriptRunner.h"
#include "data/Transaction.h"
#include <QCoreApplication>
#include <QFile>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: make_template <template.sql> <output file>\n");
        return 2;
    }
    const QString output = args[2];
    const QString building = output + QStringLiteral(".new");
    try {
        QFile script(args[1]);
        if (!script.open(QIODevice::ReadOnly)) throw AppError(QStringLiteral("Cannot read ") + args[1]);
        QFile::remove(building);
        Connection::CreateDatabase(building, QString(), 0, QStringLiteral("SYSDBA"), QString());
        {
            Connection co;
            co.Database = building;
            co.User = QStringLiteral("SYSDBA");
            co.Connect();
            // Definitions only: one unit of work, one commit.
            Transaction work(co);
            ScriptRunner runner(co);
            runner.Script = QString::fromUtf8(script.readAll());
            runner.Execute();
            work.Commit();
        }
        QFile::remove(output);
        if (!QFile::rename(building, output)) throw AppError(QStringLiteral("Cannot write ") + output);
    } catch (const AppError &e) {
        QFile::remove(building);
        std::fprintf(stderr, "make_template: %s\n", e.what());
        return 1;
    }
    return 0;
}
