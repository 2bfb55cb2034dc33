#include "data/NewDatabase.h"
#include "data/DM.h"
#include "foundation/system/AppFolder.h"
#include "foundation/system/DebugTrace.h"
#include "foundation/system/Errors.h"
#include "foundation/system/InstanceGuard.h"
#include "shell/StartUp.h"
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    DebugTrace(QStringLiteral("p 1"));
    AppFolder = QDir(QCoreApplication::applicationDirPath()).absolutePath() + QLatin1Char('/');

    // Several copies may run only when "minst.txt" lies beside the executable.
    if (!QFileInfo::exists(AppFolder + QStringLiteral("minst.txt")) && IsAnotherInstanceRunning(1))
        return 0;

    const QString title = QStringLiteral("Keltro Hotel Management System");
    QApplication::setApplicationName(title);
    QApplication::setApplicationDisplayName(title);
    WatchForExitWhenShown();

    // A new installation starts with its default database, made from the template by the upgrade path.
    try {
        CreateDefaultDatabase(DefaultDataFolder());
    } catch (const AppError &e) {
        QMessageBox::critical(nullptr, title, e.fullText());
        return 1;
    }
    return RunSession();
}
