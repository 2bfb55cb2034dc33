#pragma once
#include <QByteArray>
#include <QString>
#include <functional>
#include <ostream>

// Folder of the checked-in test fixtures (tests/fixtures).
QString FixturePath(const QString &name = QString());
// The whole content of a file; a file that cannot be read fails the test and gives nothing.
QByteArray ReadTestFile(const QString &Path);
// Folder of the built program and its files (the build's bin folder).
QString ProgramDir();
// Folder of the built test programs and probes.
QString TestBinDir();
// The text of a PDF file as pdftotext (Debian package poppler-utils) reads it.
QString PdfText(const QString &Pdf);
class QProcess;
// Gives the embedded engine of P its shared memory (trace, lock tables) in Folder: an engine killed while it held
// a mutex there hangs only the engines that share Folder, not every embedded one on the machine. Only for a
// process that never has a database open at the same time as another.
void UseOwnEngineLockFolder(QProcess &P, const QString &Folder);

class QWidget;

// Runs Act on the next modal window the code under test shows (a dialog opened with exec()), so that a test
// can answer it. Give up after a few seconds without one: the test then fails instead of hanging.
void OnNextModal(std::function<void(QWidget *Modal)> Act);
// Types Text, then Enter when Enter is set, as a user does: each key goes to whichever widget has the focus
// when it comes (a first key may open a grid cell's editor, which takes the rest); what the key leaves to the
// event loop is done before this returns. Nothing is typed when no widget has the focus.
void TypeAtFocus(const QString &Text, bool Enter = true);
// Writes the window's picture as <build>/tests/renderings/<Name>.png for a person to look at.
void SaveRendering(const QString &Name, QWidget *Window);

// GoogleTest shows texts readably in its failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
