/*
 * Helpers that find files, read them and drive windows for the tests. Folders come from
 * environment variables or, when these are unset, from paths compiled in. Modal windows are
 * answered from timers, which fire inside the dialog's own event loop while the test is blocked in
 * it.
 */
#include "tests/support/TestSupport.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

QString FixturePath(const QString &name)
{
    const QString dir = qEnvironmentVariable("KELTRO_FIXTURES", QStringLiteral(KELTRO_SOURCE_DIR "/tests/fixtures"));
    return name.isEmpty() ? dir : QDir(dir).filePath(name);
}

// EXPECT does not stop the function, so after a failed open the read simply gives nothing.
QByteArray ReadTestFile(const QString &Path)
{
    QFile file(Path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << Path.toStdString();
    return file.readAll();
}

QString ProgramDir()
{
    return qEnvironmentVariable("KELTRO_PROGRAM_DIR", QStringLiteral(KELTRO_PROGRAM_DIR));
}

QString TestBinDir()
{
    return QCoreApplication::applicationDirPath();
}

QString PdfText(const QString &Pdf)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {Pdf, QStringLiteral("-")});
    EXPECT_TRUE(pdftotext.waitForFinished(30000)) << "pdftotext (Debian package poppler-utils) did not run";
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

namespace {

void WaitForModal(std::function<void(QWidget *)> Act, int TriesLeft)
{
    // Each try is a new 10 ms timer, so 500 tries come to about five seconds.
    QTimer::singleShot(10, [Act = std::move(Act), TriesLeft]() mutable {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            Act(modal);
        } else if (TriesLeft > 0) {
            WaitForModal(std::move(Act), TriesLeft - 1);
        } else {
            ADD_FAILURE() << "no modal window was shown";
        }
    });
}

} // namespace

// Call this before the code that opens the dialog, since exec() does not return until the dialog
// closes.
void OnNextModal(std::function<void(QWidget *Modal)> Act)
{
    WaitForModal(std::move(Act), 500);
}

void SaveRendering(const QString &Name, QWidget *Window)
{
    const QString folder = TestBinDir() + QStringLiteral("/renderings");
    ASSERT_TRUE(QDir().mkpath(folder));
    // Pending layout changes are applied first; otherwise the picture could show widgets at old
    // positions.
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    ASSERT_TRUE(Window->grab().save(folder + QLatin1Char('/') + Name + QStringLiteral(".png")));
}

void UseOwnEngineLockFolder(QProcess &P, const QString &Folder)
{
    // Starts from a copy of the current environment because the one set here replaces it whole.
    // Must run before P is started.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FIREBIRD_LOCK"), Folder);
    P.setProcessEnvironment(environment);
}

void TypeAtFocus(const QString &Text, bool Enter)
{
    for (const QChar c : Text) {
        QWidget *focus = QApplication::focusWidget();
        ASSERT_TRUE(focus) << "a widget has the focus";
        QTest::keyClicks(focus, QString(c));
    }
    if (Enter) {
        QWidget *focus = QApplication::focusWidget();
        ASSERT_TRUE(focus) << "a widget has the focus";
        QTest::keyClick(focus, Qt::Key_Return);
    }
    QCoreApplication::processEvents();
}
