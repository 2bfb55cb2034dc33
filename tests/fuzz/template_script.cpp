// Templates with script blocks, built into a script and run in the sandbox under small limits: any template
// ends, with its text, the script's error or the limit's error text, never a hang or a crash. Any value put
// into a template with a loop comes out once per pass, as it was.
#include "data/services/Services.h"
#include "devices/CompanionLib.h"
#include "foundation/system/Errors.h"
#include "logic/Templates.h"
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static TKeltroCompanionLib library(TKeltroCompanionLib::Limits{200'000, 200, 8u << 20, 64u << 10});
    static const bool registered = (Services::Register<TCompanionLib>(&library), true);
    (void)registered;
    const QString input = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    QString text = input;
    try {
        RunTemplateScript(text);
    } catch (const AppError &) {
    }
    // The word joiner is what keeps a value's marks from opening a block; a value that holds it already is
    // not looked at here.
    if (input.contains(QChar(0x2060)) || input.size() > 10000) return 0;
    QString loop = QStringLiteral("<% for i=1,2 do %>[") + TemplateValue(input, 1) + QStringLiteral("]<% end %>");
    RunTemplateScript(loop);
    if (loop != QLatin1Char('[') + input + QStringLiteral("][") + input + QLatin1Char(']')) std::abort();
    return 0;
}
