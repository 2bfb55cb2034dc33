// The readers of the enciphered file form and of settings files on arbitrary content, and the round trip of
// arbitrary plain text.
#include "foundation/system/CipherFile.h"
#include "foundation/text/ConfigFileForm.h"
#include "foundation/text/KeltroMemIniFile.h"
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QByteArray key = "kH7#vQ2m!Lr9$Tx4pW8z@Nc3bF6^Yd1gJ5&Us0eA%Mq7iK2oR8w";
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QByteArray plain;
    if (!DecipherFileText(bytes, key, plain) && !plain.isEmpty())
        abort();
    TKeltroMemIniFile ini;
    ReadConfigText(bytes, key, ini);
    if (!DecipherFileText(EncipheredFileText(bytes, key), key, plain) || plain != bytes)
        abort();
    return 0;
}
