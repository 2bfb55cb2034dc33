/*
 * Replaces and reads whole files and limits their access rights. Failed writes and reads throw
 * EFileError with Qt's error text, while narrowing rights only leaves a trace.
 */
#include "foundation/system/AtomicFile.h"
#include "foundation/system/DebugTrace.h"
#include "foundation/system/Errors.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

void WriteFileAtomically(const QString &FileName, const QByteArray &Content, QFileDevice::Permissions Mode)
{
    const QString folder = QFileInfo(FileName).absolutePath();
    QSaveFile file(FileName);
    // The order matters: the folder must exist before the open, and the mode is set before any
    // content is written. commit() comes last and puts the new file in place; if a step fails, the
    // old file stays.
    const bool ok = QDir().mkpath(folder) && file.open(QIODevice::WriteOnly) &&
                    (!Mode || file.setPermissions(Mode)) && file.write(Content) == Content.size() &&
                    file.commit();
    if (!ok)
        throw EFileError(QStringLiteral("Cannot write file %1").arg(QDir::toNativeSeparators(FileName)), 0,
                         file.errorString());
}

QByteArray ReadWholeFile(const QString &FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(QStringLiteral("Cannot open file %1").arg(QDir::toNativeSeparators(FileName)), 0,
                         file.errorString());
    QByteArray content = file.readAll();
    // readAll returns what it got before an error, so without this check a partial read would pass
    // for the whole file.
    if (file.error() != QFileDevice::NoError)
        throw EFileError(QStringLiteral("Cannot read file %1").arg(QDir::toNativeSeparators(FileName)), 0,
                         file.errorString());
    return content;
}

QFileDevice::Permissions FileMode(const QString &FileName)
{
    return QFile::permissions(FileName) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
}

void NarrowFileMode(const QString &FileName, QFileDevice::Permissions Mode)
{
    const QFileDevice::Permissions mode = FileMode(FileName);
    if (!QFileInfo::exists(FileName) || !(mode & ~Mode)) return;
    const QString name = QDir::toNativeSeparators(FileName);
    // Rights are only taken away: with owner read and write allowed, a file readable by all but
    // writable by none ends up readable by its owner alone.
    if (QFile::setPermissions(FileName, Mode & mode))
        DebugTrace(QStringLiteral("%1 was open to more users than it should be: narrowed").arg(name));
    else
        DebugTrace(
            QStringLiteral("%1 is open to more users than it should be and cannot be narrowed").arg(name));
}
