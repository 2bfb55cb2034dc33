// Designed layout files: any bytes give a layout or the layout's own error (EConvertError), never a crash,
// and a layout read gives its page size.
#include "foundation/system/Errors.h"
#include "reports/engine/Layout.h"
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        const TLayout layout = ParseLayout(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)),
                                           QStringLiteral("fuzz"));
        (void)layout.PageWidth();
        (void)layout.PageHeight();
    } catch (const AppError &) {
    }
    return 0;
}
