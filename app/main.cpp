#include "data/DM.h"
#include "data/NewDatabase.h"
#include "foundation/system/AppFolder.h"
#include "foundation/system/DebugTrace.h"
#include "foundation/system/InstanceGuard.h"
#include "foundation/text/Translator.h"
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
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

    QMainWindow mainWindow;
    mainWindow.setObjectName(QStringLiteral("frmMain"));
    mainWindow.setWindowTitle(title);
    mainWindow.resize(1024, 700);

    // Texts and windows in the language of the files in "Language" beside the program.
    auto *translator = new TagTranslator(&mainWindow);
    QObject::connect(translator, &TagTranslator::languageFileError, &mainWindow,
                     [&mainWindow](const QString &message) { QMessageBox::warning(&mainWindow, QString(), message); });
    translator->SetDirectory(QStringLiteral("Language"));

    // A new installation starts with its default database, made from the template by the upgrade path.
    try {
        CreateDefaultDatabase(DefaultDataFolder());
    } catch (const AppError &e) {
        QMessageBox::critical(nullptr, title, e.fullText());
        return 1;
    }
    mainWindow.show();
    return app.exec();
}
