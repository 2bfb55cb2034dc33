// Old desktop databases: any file is read table by table or refused with the program's own error, never a
// crash or a hang.
#include "data/MdbReader.h"
#include "foundation/system/Errors.h"
#include "tests/fuzz/InputFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = WriteInputFile("mdb_file_fuzz.mdb", data, size);
    try {
        const TMdbReader reader(path);
        for (const QString &table : reader.TableNames()) {
            (void)reader.Columns(table);
            reader.ReadRows(table, [](const QVariantList &) {});
        }
    } catch (const AppError &) {
    }
    return 0;
}
