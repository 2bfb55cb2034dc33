// The signing service's JSON answers fill the bill text of a signed invoice: any answer either fills it or is
// refused with the program's own error, never a crash.
#include "devices/fiscal/SignedInvoiceTags.h"
#include "foundation/system/Errors.h"
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonDocument answer = QJsonDocument::fromJson(
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!answer.isObject()) return 0;
    QString bill = QStringLiteral("<tin> <businessname> <locationname> <addr> <district> <in> <ic>\r\n"
                                  "<qrcode> <dt>\r\n<table><taxitems></table>");
    try {
        FillSignedInvoiceTags(bill, answer.object());
    } catch (const AppError &) {
    }
    return 0;
}
