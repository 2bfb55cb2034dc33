/*
 * Splits file names for storage, judges whether a stored document may be opened, and writes it out
 * for a viewer program. The judging and the writing share ClientFileViewName, so a body is judged
 * under the same name it is later written under. WriteClientFileForView does not ask
 * ClientFileOpensSafely itself: that order is the caller's task. No state is kept between calls.
 */
#include "hotel/ClientFiles.h"
#include "foundation/system/AtomicFile.h"
#include "foundation/system/Errors.h"
#include "foundation/system/FileHelpers.h"
#include "foundation/text/Translator.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QTemporaryDir>

namespace {

// ClientFile.ext is a varchar(10).
constexpr int clientFileExtColumnSize = 10;

bool clientFileExtIsPlain(const QString &Text)
{
    // An empty text passes, since no character fails; ClientFileViewName tests for it first. The
    // first slash, dot or blank ends the test with false.
    for (const QChar c : Text)
        if (!c.isLetterOrNumber()) return false;
    return true;
}

} // namespace

void SplitClientFileName(const QString &Path, QString &Name, QString &Ext)
{
    const QString file = QFileInfo(Path).fileName();
    const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
    // -1 means no dot and 0 a leading one, so ".profile" stays whole. The length test counts what
    // follows the dot: "a.configuration" has 15 - 1 - 1 = 13 characters there, more than 10, so it
    // is kept in the name rather than cut.
    if (dot <= 0 || file.size() - dot - 1 > clientFileExtColumnSize) {
        Name = file;
        Ext.clear();
        return;
    }
    Name = file.left(dot);
    Ext = file.mid(dot + 1);
}

QString ClientFileViewName(const QString &Ext)
{
    // A separator inside Ext would change the folder the path points to, so such a value gives the
    // bare name.
    if (Ext.isEmpty() || !clientFileExtIsPlain(Ext)) return QStringLiteral("file");
    return QStringLiteral("file.") + Ext;
}

bool ClientFileOpensSafely(const QString &Ext, const QByteArray &Body)
{
    // By name and content alike: a script stored without its extension is still a script.
    static const char *const running[] = {"application/x-executable",
                                          "application/x-sharedlib",
                                          "application/x-shellscript",
                                          "application/x-desktop",
                                          "application/x-ms-dos-executable",
                                          "application/x-msdownload",
                                          "application/x-msi",
                                          "application/x-bat",
                                          "application/java-archive",
                                          "application/x-perl",
                                          "text/x-python",
                                          "text/x-python3",
                                          "application/x-ruby",
                                          "application/x-php",
                                          "application/javascript",
                                          "text/javascript",
                                          "application/x-appimage",
                                          "application/vnd.debian.binary-package",
                                          "application/x-rpm",
                                          "application/x-powershell",
                                          "application/x-csh",
                                          "application/x-java-jnlp-file",
                                          "application/x-java-archive",
                                          "text/vbscript",
                                          "text/x-ms-regedit"};
    // Script and launcher kinds a desktop runs when asked to open them, which the type database may not
    // know by name.
    static const char *const launchers[] = {"jnlp", "vbs", "vbe",  "js",  "jse", "wsf", "wsh",  "hta",
                                            "ps1",  "bat", "cmd",  "com", "exe", "scr", "pif",  "msi",
                                            "lnk",  "url", "reg",  "jar", "sh",  "run", "desktop", "appimage"};
    // The extension alone decides here, in upper or lower case: "EXE" gives false whatever the
    // body holds.
    for (const char *ext : launchers)
        if (Ext.compare(QLatin1String(ext), Qt::CaseInsensitive) == 0) return false;
    const QMimeType type = QMimeDatabase().mimeTypeForFileNameAndData(ClientFileViewName(Ext), Body);
    // inherits() is true for the listed type itself and for types derived from it, so a subtype
    // needs no entry of its own.
    for (const char *kind : running)
        if (type.inherits(QLatin1String(kind))) return false;
    return true;
}

QString WriteClientFileForView(const QByteArray &Body, const QString &Ext)
{
    // QTemporaryDir replaces the XXXXXX with a unique part, so two documents that are both viewed
    // as "file.pdf" do not overwrite each other.
    QTemporaryDir folder(GetTempFolder() + QStringLiteral("clientfile-XXXXXX"));
    if (!folder.isValid())
        throw EFileError(
            TranslateText(13215, QStringLiteral("The file \"%1\" cannot be written.")).arg(folder.path()),
            13215, folder.errorString());
    // The program that shows the file reads it after this call: the folder stays.
    folder.setAutoRemove(false);
    const QString path = folder.filePath(ClientFileViewName(Ext));
    WriteFileAtomically(path, Body, OwnerFileMode);
    return path;
}
