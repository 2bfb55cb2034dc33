#include "data/DM.h"
#include "data/NewDatabase.h"
#include "foundation/system/AppFolder.h"
#include "foundation/system/DebugTrace.h"
#include "foundation/system/Errors.h"
#include "foundation/system/InstanceGuard.h"
#include "shell/Application.h"
#include "shell/StartUp.h"
#include <QDir>
#include <QFileInfo>

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    DebugTrace(QStringLiteral("p 1"));
    AppFolder = QDir(QCoreApplication::applicationDirPath()).absolutePath() + QLatin1Char('/');
    const QString title = QStringLiteral("Keltro Hotel Management System");
    QApplication::setApplicationName(title);
    QApplication::setApplicationDisplayName(title);
    WatchForExitWhenShown();

    // Whatever fails on the way (a missing or incomplete installation settings file among others) is shown,
    // and the program ends as a failure.
    try {
        // Several copies may run only when "minst.txt" lies beside the executable.
        if (!QFileInfo::exists(AppFolder + QStringLiteral("minst.txt")) && IsAnotherInstanceRunning(1))
            return 0;
        // A new installation starts with its default database, made from the template by the upgrade path.
        CreateDefaultDatabase(DefaultDataFolder());
        return RunSession();
    } catch (const AppError &e) {
        ShowFatalError(e.fullText());
    } catch (const std::exception &e) {
        ShowFatalError(QString::fromLocal8Bit(e.what()));
    }
    return 1;
}
