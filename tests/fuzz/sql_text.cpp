// Splitting scripts and finding parameters in any text: no crash, and every parameter found became one "?".
#include "data/SqlText.h"
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList statements = SplitScript(text);
    for (const QString &s : statements)
        if (s.isEmpty() || s != s.trimmed())
            std::abort();
    const ParsedSql parsed = ParseParams(text);
    if (parsed.Sql.count(u'?') < parsed.Names.size())
        std::abort();
    return 0;
}
