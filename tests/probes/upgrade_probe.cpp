// Logs in to a local database file as far as its version check, as the program does: an older database is
// upgraded, the question before it answered with yes. For the tests of upgrades interrupted by a kill.
// Usage: upgrade_probe <database file> <program folder>. Ends with 0 once the database is at the current
// version; errors go to the standard error output.
#include "data/Connection.h"
#include "data/DbUpgrader.h"
#include "data/services/Prompt.h"
#include "data/services/Services.h"
#include "foundation/system/AppFolder.h"
#include "logic/InvChange.h"
#include <QCoreApplication>
#include <cstdio>

namespace {

struct YesPrompt : TPrompt
{
    void ShowError(const AppError &error) override { std::fprintf(stderr, "%s\n", error.what()); }
    bool Confirm(const QString &) override { return true; }
    bool AskYesNo(const QString &, const QString &) override { return true; }
    bool AskWarning(const QString &, const QString &) override { return true; }
    void ShowMessage(const QString &text) override { std::fprintf(stderr, "%s\n", qUtf8Printable(text)); }
    void ShowWarning(const QString &, const QString &text) override { ShowMessage(text); }
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 3) return 2;
    AppFolder = QString::fromLocal8Bit(argv[2]) + QLatin1Char('/');
    YesPrompt prompt;
    Services::Register<TPrompt>(&prompt);
    try {
        Connection co;
        co.Database = QString::fromLocal8Bit(argv[1]);
        co.User = QStringLiteral("SYSDBA");
        co.Connect();
        RegisterStockJournal(co);
        const bool ok = CheckDbVersion(co);
        FreeStockJournal();
        return ok ? 0 : 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
