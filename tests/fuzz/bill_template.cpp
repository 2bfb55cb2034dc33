// The bill layout file (billtemp.cfg) as the program reads it: decoded, split into lines, its tags made
// uniform and its script built. Any file gives a script without a crash, and a file without script marks
// gives none.
#include "foundation/text/TextLines.h"
#include "logic/Templates.h"
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TTextEncoding encoding;
    QString text =
        SplitTextLines(DecodeText(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)),
                                  DefaultCodePage, encoding))
            .join(QStringLiteral("\r\n"));
    NormalizeTemplateTags(text);
    RemoveTagLine(text, QStringLiteral("<discount>"));
    text = TrimLeadingLineBreaks(text);
    const QString script = BuildTemplateScript(text);
    const bool marks = (text.contains(QLatin1String("<%")) && text.contains(QLatin1String("%>"))) ||
                       (text.contains(QLatin1String("{%")) && text.contains(QLatin1String("%}")));
    if (script.isEmpty() == marks) std::abort();
    return 0;
}
