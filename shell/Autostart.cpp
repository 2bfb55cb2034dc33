/*
 * Turns the program's start at login on and off through one desktop entry file, and reports which
 * state holds. Both public functions get the file's place from entryPath, so they agree on which
 * entry is meant as long as the executable keeps its name. The file is the only state: nothing is
 * cached, and each query reads it again.
 */
#include "shell/Autostart.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Translator.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

QString entryPath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                           QStringLiteral("/autostart");
    return folder + QLatin1Char('/') + QFileInfo(QCoreApplication::applicationFilePath()).fileName() +
           QStringLiteral(".desktop");
}

// The path as a quoted argument of Exec: inside the quotes '"', '`', '$' and '\' take a backslash, a '%' is
// doubled, and the value's own escaping doubles every backslash again.
QString quotedExec(const QString &Path)
{
    QString quoted;
    // The path /opt/a$b%c first becomes /opt/a\$b%%c; the replacement after the loop then doubles
    // the backslash, giving /opt/a\\$b%%c.
    for (const QChar c : Path) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
        if (c == QLatin1Char('%')) quoted += c;
    }
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

bool AutostartEnabled()
{
    QFile file(entryPath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    bool inEntry = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        // An Exec line counts only inside the [Desktop Entry] group; any other group header
        // switches the search off again.
        if (line.startsWith(QLatin1Char('[')))
            inEntry = line == QLatin1String("[Desktop Entry]");
        else if (inEntry && line.startsWith(QLatin1String("Exec=")))
            return !line.mid(5).trimmed().isEmpty();
    }
    return false;
}

void SetAutostart(bool On)
{
    const QString path = entryPath();
    if (!On) {
        if (QFile::exists(path) && !QFile::remove(path))
            throw EFileError(
                TranslateText(12402, QStringLiteral("The autostart entry %1 cannot be removed.")).arg(path),
                12402);
        return;
    }
    const auto failed = [&path](const QString &Reason) {
        return EFileError(
            TranslateText(12403, QStringLiteral("The autostart entry %1 cannot be written.")).arg(path),
            12403, Reason);
    };
    if (!QDir().mkpath(QFileInfo(path).path())) throw failed(QString());
    // The text goes to a temporary file that commit() renames into place, so a failed write leaves
    // an earlier entry as it was. An error from write() also makes commit() fail.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) throw failed(file.errorString());
    const QString name = QCoreApplication::applicationName();
    // Both values go into one arg call, so a "%1" or "%2" inside the name or path is not taken for
    // a placeholder.
    file.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\n")
                   .arg(name, quotedExec(QCoreApplication::applicationFilePath()))
                   .toUtf8());
    if (!file.commit()) throw failed(file.errorString());
}
