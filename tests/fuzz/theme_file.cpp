// Theme files, plain or enciphered: any file is read and parsed into blocks, or refused with the program's
// own error, never a crash.
#include "foundation/controls/KeltroThemeBlocks.h"
#include "foundation/controls/KeltroThemesMan.h"
#include "foundation/system/Errors.h"
#include "tests/fuzz/InputFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = WriteInputFile("theme_file_fuzz.thm", data, size);
    try {
        QString text;
        if (ReadThemeText(path, QByteArrayLiteral("fuzz theme key"), text)) (void)ParseThemeBlocks(text);
    } catch (const AppError &) {
    }
    return 0;
}
