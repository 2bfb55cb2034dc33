#include "foundation/system/AtomicFile.h"
#include "foundation/system/Errors.h"
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

void WriteFileAtomically(const QString &FileName, const QByteArray &Content, bool OwnerOnly)
{
    const QString folder = QFileInfo(FileName).absolutePath();
    QSaveFile file(FileName);
    const bool ok = QDir().mkpath(folder) && file.open(QIODevice::WriteOnly) &&
                    (!OwnerOnly || file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) &&
                    file.write(Content) == Content.size() && file.commit();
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
    if (file.error() != QFileDevice::NoError)
        throw EFileError(QStringLiteral("Cannot read file %1").arg(QDir::toNativeSeparators(FileName)), 0,
                         file.errorString());
    return content;
}
