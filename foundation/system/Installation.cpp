/*
 * Gives access to the values of one ini file that is loaded at construction. The constructor first
 * checks that the file exists, then narrows its mode, and only then reads it. Value builds on
 * OptionalValue and turns an empty answer into an exception, and ConfigKeyText goes through Value,
 * so a key text is never empty.
 */
#include "foundation/system/Installation.h"
#include "foundation/system/AppFolder.h"
#include "foundation/system/AtomicFile.h"
#include "foundation/system/Errors.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "foundation/text/Translator.h"
#include <QDir>
#include <QFileInfo>

TInstallation::TInstallation(const QString &FileName) : m_fileName(FileName)
{
    if (!QFileInfo::exists(FileName))
        throw EFileError(TranslateText(3002, QStringLiteral("The installation settings file %s is missing."))
                             .replace(QStringLiteral("%s"), QDir::toNativeSeparators(FileName)),
                         3002);
    // It holds the database password: for the installation's owner and group alone.
    NarrowFileMode(FileName, DataFileMode);
    m_ini = std::make_unique<TKeltroMemIniFile>(FileName);
}

// Defined here, where TKeltroMemIniFile is complete, as the unique_ptr needs it for the deletion.
TInstallation::~TInstallation() = default;

QString TInstallation::DefaultFileName()
{
    return AppFolder + QStringLiteral("installation.ini");
}

QString TInstallation::OptionalValue(const QString &Key) const
{
    return m_ini->ReadString(QStringLiteral("Installation"), Key, QString());
}

QString TInstallation::Value(const QString &Key) const
{
    const QString value = OptionalValue(Key);
    // OptionalValue's default is empty too, so a missing key and an empty value look alike here.
    if (value.isEmpty())
        throw AppError(
            TranslateText(3003, QStringLiteral("The installation settings file has no value for %s."))
                .replace(QStringLiteral("%s"), Key),
            3003, QDir::toNativeSeparators(m_fileName));
    return value;
}

QByteArray TInstallation::ConfigKeyText() const
{
    return Value(QStringLiteral("ConfigKeyText")).toUtf8();
}
