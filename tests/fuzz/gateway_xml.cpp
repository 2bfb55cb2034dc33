// The card gateway's XML answers: every tag the program reads is read from any answer without a crash, and a
// value written into a tag is read back as it was.
#include "devices/payment/XMLTrans.h"
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    TXMLTrans answer;
    answer.SetResponse(text);
    for (const char *tag : {"responseCode", "authCode", "transId", "errorCode", "errorText", "CmdStatus",
                            "TextResponse", "AcctNo", "ExpDate", "RefNo"})
        (void)answer.GetTagValue(QLatin1String(tag));

    TXMLTrans echo;
    echo.SetResponse(QStringLiteral("<a>") + TXMLTrans::MakeTag(QStringLiteral("errorText"), text) +
                     QStringLiteral("</a>"));
    if (echo.GetTagValue(QStringLiteral("errorText")) != text) std::abort();
    return 0;
}
