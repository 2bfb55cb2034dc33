// Both INI parsers on arbitrary text. The settings INI must render what it loaded so that loading the
// rendering again gives the same INI.
#include "foundation/text/IniFile.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "foundation/text/TextLines.h"
#include <QDir>
#include <QFile>
#include <cstdlib>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    static const QString path = QDir::temp().filePath(QStringLiteral("ini_text_fuzz_%1.ini").arg(getpid()));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            abort();
        file.write(bytes);
    }
    try {
        TagIniFile ini(path, true);
        QStringList sections, lines;
        ini.ReadSections(sections);
        for (const QString &section : std::as_const(sections)) {
            ini.ReadSectionValues(section, lines);
            ini.ReadInteger(section, QStringLiteral("A"), 0);
        }
        ini.GetStrings(lines);
    } catch (const std::exception &) {
        // Text that is not UTF-8 is refused with an exception, which is the defined outcome.
    }

    TKeltroMemIniFile mem;
    mem.SetStrings(SplitTextLines(QString::fromUtf8(bytes)));
    QStringList first;
    mem.GetStrings(first);
    mem.ReadFloat(QStringLiteral("Main"), QStringLiteral("A"), 0);
    mem.ReadInteger(QStringLiteral("Main"), QStringLiteral("A"), 0);
    mem.ReadTime(QStringLiteral("Main"), QStringLiteral("A"), QTime());
    TKeltroMemIniFile again;
    again.SetStrings(first);
    QStringList second;
    again.GetStrings(second);
    if (first != second)
        abort();
    return 0;
}
