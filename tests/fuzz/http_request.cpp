// What a browser or another system sends to the built-in HTTP servers, cut at random into packets: the reader
// gives the same request however the bytes were cut (but for a POST without Content-Length, which ends with
// its first packet), keeps its limits, and nothing it read can start another header or cookie attribute.
#include "reports/server/WebServer.h"
#include <cstdint>
#include <cstdlib>

namespace {

struct HttpRead
{
    int Result = 0;
    TWebRequest Request;
};

HttpRead readInPieces(const QByteArray &Bytes, uint32_t Seed)
{
    TRequestReader reader;
    HttpRead read;
    for (qsizetype at = 0; at < Bytes.size() && read.Result == 0;) {
        // A small generator of piece sizes from 1 to 64 bytes; Seed 0 feeds everything at once.
        const qsizetype piece =
            Seed == 0 ? Bytes.size() : qsizetype((Seed = Seed * 1103515245u + 12345u) >> 16) % 64 + 1;
        read.Result = reader.Feed(Bytes.mid(at, piece));
        at += piece;
    }
    read.Request = reader.Request;
    return read;
}

bool onOneLine(const QByteArray &Header)
{
    return Header.endsWith("\r\n") && Header.count('\r') == 1 && Header.count('\n') == 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0) return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data) + 1, qsizetype(size) - 1);
    const HttpRead whole = readInPieces(bytes, 0);
    const HttpRead cut = readInPieces(bytes, uint32_t(data[0]) + 1);
    const TWebLimits limits;
    for (const HttpRead &read : {whole, cut}) {
        if (read.Result != 0 && read.Result != 200 && read.Result != 400 && read.Result != 413 &&
            read.Result != 431)
            std::abort();
        if (read.Request.Body.size() > limits.MaxBody || read.Request.Path.size() > limits.MaxHead)
            std::abort();
    }
    const TWebRequest &r = whole.Request;
    // A POST without its length ends with the packet that ends its head, and so does its body.
    const bool cutAnywhere = !(r.Method == TWebRequest::mPost && r.ContentLength == 0 &&
                               (whole.Result == 200 || whole.Result == 413));
    if (cutAnywhere &&
        (whole.Result != cut.Result ||
         (whole.Result == 200 && (r.Path != cut.Request.Path || r.Query != cut.Request.Query ||
                                  r.Body != cut.Request.Body || r.Cookie != cut.Request.Cookie))))
        std::abort();
    if (whole.Result != 200) return 0;

    // What the servers take from a request, put into a reply as they would.
    TWebResponse response;
    const QString param = TWebServer::GetRequestParam(r, QStringLiteral("ForDate"));
    const QString cookie = TWebServer::GetRequestCookie(r, QStringLiteral("ForDate"));
    TWebServer::AddResponseHeader(response, "X-Path", TWebServer::GetPathAsFile(r).toUtf8());
    if (!onOneLine(response.ExtraHeaders)) std::abort();
    response.ExtraHeaders.clear();
    TWebServer::SetResponseCookie(response, cookie, param, false, {}, {}, {});
    if (!onOneLine(response.ExtraHeaders) || response.ExtraHeaders.count(';') != 0) std::abort();
    if (!TWebServer::GetResponseText(response).startsWith("HTTP/1.0 200 OK\r\n")) std::abort();
    return 0;
}
