// Reading amounts from any text: no crash, and an amount read is written back to a text that reads the same.
#include "foundation/system/Errors.h"
#include "foundation/text/Money.h"
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const Money m = Money::fromText(text);
        if (Money::fromText(m.toText()) != m)
            std::abort();
        for (int decimals = 0; decimals <= Money::Decimals; ++decimals)
            (void)m.RoundTo(decimals).toText(decimals);
    } catch (const AppError &) {
    }
    return 0;
}
