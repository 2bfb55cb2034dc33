// A language file of arbitrary content: scanned, chosen and applied to a small window.
#include "foundation/system/AppFolder.h"
#include "foundation/text/Translator.h"
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

QWidget *makeWindow()
{
    auto *window = new QDialog;
    window->setObjectName(QStringLiteral("frmFuzz"));
    window->setProperty("Tag", 100);
    (new QLabel(window))->setObjectName(QStringLiteral("lblName"));
    auto *combo = new QComboBox(window);
    combo->setObjectName(QStringLiteral("cbxKind"));
    combo->addItems({QStringLiteral("a"), QStringLiteral("b")});
    auto *tabs = new QTabWidget(window);
    tabs->setObjectName(QStringLiteral("pgcMain"));
    tabs->addTab(new QWidget, QStringLiteral("p"));
    auto *tree = new QTreeWidget(window);
    tree->setObjectName(QStringLiteral("lvwItems"));
    tree->setColumnCount(3);
    return window;
}

} // namespace

// Qt's GUI library keeps font caches to the end of the process and frees them in ways the leak checker does not
// follow; leaks of our own code are still reported.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libQt6Gui.so\nleak:libQt6Widgets.so\n";
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    static QTemporaryDir dir;
    AppFolder = dir.path() + QLatin1Char('/');
    QDir(dir.path()).mkdir(QStringLiteral("Language"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QWidget *window = makeWindow();
    {
        QFile file(AppFolder + QStringLiteral("Language/Fuzz.lng"));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            abort();
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    TagTranslator translator;
    translator.SetDirectory(QStringLiteral("Language"));
    translator.SetLanguageByIndex(0);
    translator.TranslateForm(window);
    TranslateText(100, QStringLiteral("default"));
    return 0;
}
