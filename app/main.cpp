#include "foundation/system/AppFolder.h"
#include "foundation/system/DebugTrace.h"
#include "foundation/system/InstanceGuard.h"
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>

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

    QMainWindow mainWindow;
    mainWindow.setObjectName(QStringLiteral("frmMain"));
    mainWindow.setWindowTitle(title);
    mainWindow.resize(1024, 700);
    mainWindow.show();
    return app.exec();
}
