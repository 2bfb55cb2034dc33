#include "tests/support/TestSupport.h"
#include <QCoreApplication>
#include <QDir>

QString FixturePath(const QString &name)
{
    const QString dir = qEnvironmentVariable("KELTRO_FIXTURES", QStringLiteral(KELTRO_SOURCE_DIR "/tests/fixtures"));
    return name.isEmpty() ? dir : QDir(dir).filePath(name);
}

QString ProgramDir()
{
    return qEnvironmentVariable("KELTRO_PROGRAM_DIR", QStringLiteral(KELTRO_PROGRAM_DIR));
}

QString TestBinDir()
{
    return QCoreApplication::applicationDirPath();
}
