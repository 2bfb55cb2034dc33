#include "devices/CompanionNet.h"
#include "devices/CompanionLib.h"
#include "foundation/system/AppFolder.h"
#include "foundation/system/DebugTrace.h"
#include "foundation/system/Errors.h"
#include "foundation/system/Installation.h"
#include "foundation/text/LanguageIds.h"
#include "foundation/text/Translator.h"
#include <QDir>
#include <QFileInfo>
#include <QStringEncoder>
#include <QUrl>
#include <algorithm>
#include <cstring>
#include <curl/curl.h>
#include <mutex>
#include <optional>

namespace {

// The Windows language identifiers of the Arabic locales.
const QString ArabicLocales =
    QStringLiteral("1401,3C01,0C01,0801,2C01,3401,3001,1001,1801,2001,4001,0401,2801,1C01,3801,2401");

bool hasLineBreak(const QString &Text)
{
    return Text.contains(QLatin1Char('\r')) || Text.contains(QLatin1Char('\n'));
}

bool isAscii(const QString &Text)
{
    return std::all_of(Text.begin(), Text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// Text in the charset, or nothing when the charset cannot hold all of it.
std::optional<QByteArray> encodeIn(const char *Charset, const QString &Text)
{
    QStringEncoder encoder(Charset);
    if (!encoder.isValid()) return std::nullopt;
    QByteArray bytes = encoder.encode(Text);
    if (encoder.hasError()) return std::nullopt;
    return bytes;
}

// RFC 2047 encoded words of at most 75 characters each, folded onto continuation lines; a character is never
// split between two words.
QByteArray encodedWords(const char *Charset, const QString &Text)
{
    // "=?" charset "?B?" base64 "?=": the base64 part holds 3 bytes in each 4 characters.
    const qsizetype perWord = (75 - qsizetype(std::strlen(Charset)) - 7) / 4 * 3;
    QByteArray words, chunk;
    const auto flush = [&] {
        if (chunk.isEmpty()) return;
        if (!words.isEmpty()) words += "\r\n ";
        words += "=?" + QByteArray(Charset) + "?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    for (const char32_t code : Text.toUcs4()) {
        const QByteArray bytes = *encodeIn(Charset, QString::fromUcs4(&code, 1));
        if (chunk.size() + bytes.size() > perWord) flush();
        chunk += bytes;
    }
    flush();
    return words;
}

// The address as traced and shown: without user name or password.
QString shownUrl(const QString &URL)
{
    return QUrl(URL).adjusted(QUrl::RemoveUserInfo).toString();
}

long secondsSetting(const TInstallation &Installation, const QString &Key)
{
    const QString text = Installation.Value(Key);
    bool ok = false;
    const uint seconds = text.trimmed().toUInt(&ok);
    if (!ok || seconds == 0)
        throw AppError(TranslateText(3747, QStringLiteral("The installation setting %1 is not a number of "
                                                          "seconds: %2"))
                           .arg(Key, text),
                       3747);
    return long(seconds) * 1000;
}

// What every call reads from the installation settings, now, so that a changed file counts from the next
// call.
struct TNetSettings
{
    QByteArray CaFile; // empty: the system's store
    long ConnectMs = 0;
    long RequestMs = 0;
};

TNetSettings readNetSettings()
{
    const TInstallation installation;
    TNetSettings settings;
    settings.ConnectMs = secondsSetting(installation, QStringLiteral("NetConnectTimeout"));
    settings.RequestMs = secondsSetting(installation, QStringLiteral("NetRequestTimeout"));
    const QString caFile = installation.OptionalValue(QStringLiteral("TlsCaFile")).trimmed();
    if (!caFile.isEmpty()) {
        const QString path = QDir(AppFolder).absoluteFilePath(caFile);
        if (!QFileInfo(path).isReadable())
            throw AppError(
                TranslateText(3748, QStringLiteral("The file of certificate authorities %1 that the "
                                                   "installation setting TlsCaFile names cannot be "
                                                   "read."))
                    .arg(QDir::toNativeSeparators(path)),
                3748);
        settings.CaFile = QFile::encodeName(path);
    }
    return settings;
}

std::size_t appendTo(char *Data, std::size_t Size, std::size_t Count, void *Target)
{
    static_cast<QByteArray *>(Target)->append(Data, qsizetype(Size * Count));
    return Size * Count;
}

struct TUpload
{
    const QByteArray &Data;
    qsizetype Sent = 0;
};

std::size_t readFrom(char *Buffer, std::size_t Size, std::size_t Count, void *Source)
{
    auto *upload = static_cast<TUpload *>(Source);
    const qsizetype n = std::min(qsizetype(Size * Count), upload->Data.size() - upload->Sent);
    std::memcpy(Buffer, upload->Data.constData() + upload->Sent, std::size_t(n));
    upload->Sent += n;
    return std::size_t(n);
}

// One call's easy handle and the lists it points at, set up for one scheme with verification and limits.
// libcurl copies the texts it is given, so none of them needs to outlive its setting.
class TTransfer
{
public:
    TTransfer(const QString &URL, const char *Scheme) : m_url(URL)
    {
        StartCompanionNet();
        if (QUrl(URL).scheme().compare(QLatin1String(Scheme), Qt::CaseInsensitive) != 0) {
            m_error = TranslateText(3740, QStringLiteral("%1 is not an address of the kind %2://."))
                          .arg(shownUrl(URL), QLatin1String(Scheme));
            return;
        }
        TNetSettings settings;
        try {
            settings = readNetSettings();
        } catch (const AppError &e) {
            m_error = e.fullText();
            return;
        }
        m_curl = curl_easy_init();
        if (!m_curl) {
            m_error = TranslateText(3749, QStringLiteral("The network library could not be started."));
            return;
        }
        curl_easy_setopt(m_curl, CURLOPT_URL, URL.toUtf8().constData());
        curl_easy_setopt(m_curl, CURLOPT_PROTOCOLS_STR, Scheme);
        curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(m_curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(m_curl, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!settings.CaFile.isEmpty()) curl_easy_setopt(m_curl, CURLOPT_CAINFO, settings.CaFile.constData());
        curl_easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT_MS, settings.ConnectMs);
        curl_easy_setopt(m_curl, CURLOPT_TIMEOUT_MS, settings.RequestMs);
        curl_easy_setopt(m_curl, CURLOPT_ERRORBUFFER, m_errorBuffer);
    }

    ~TTransfer()
    {
        curl_slist_free_all(m_list);
        if (m_curl) curl_easy_cleanup(m_curl);
    }

    TTransfer(const TTransfer &) = delete;
    TTransfer &operator=(const TTransfer &) = delete;

    bool Ready() const { return m_curl != nullptr; }
    CURL *Handle() const { return m_curl; }

    // The headers of a post, or the recipients of a mail.
    curl_slist *AddToList(const QByteArray &Line)
    {
        m_list = curl_slist_append(m_list, Line.constData());
        return m_list;
    }

    // Runs the call. Verb names it in the trace; Failure is the text shown for a failure with %1 the address
    // and %2 libcurl's message. With HttpStatus an answer outside 2xx fails as well.
    TCompanionResult Perform(const char *Verb, const QString &Failure, bool HttpStatus)
    {
        TCompanionResult result;
        if (!m_curl) {
            result.Error = m_error;
            return result;
        }
        curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, appendTo);
        curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, &result.Response);
        DebugTrace(QStringLiteral("companion: %1 %2").arg(QLatin1String(Verb), shownUrl(m_url)));
        const CURLcode code = curl_easy_perform(m_curl);
        curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &result.Status);
        if (code != CURLE_OK) {
            // The kind of failure, with the details libcurl noted first (which may be an earlier symptom).
            QString message = QString::fromUtf8(curl_easy_strerror(code));
            if (m_errorBuffer[0])
                message += QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(m_errorBuffer));
            if (result.Status) message += QStringLiteral(", status %1").arg(result.Status);
            result.Error = QString(Failure).arg(shownUrl(m_url), message);
        } else if (HttpStatus && (result.Status < 200 || result.Status > 299)) {
            result.Error =
                TranslateText(3742, QStringLiteral("The server at %1 answered with HTTP status %2."))
                    .arg(shownUrl(m_url))
                    .arg(result.Status);
        }
        result.Ok = result.Error.isEmpty();
        DebugTrace(QStringLiteral("companion: %1 %2: %3")
                       .arg(QLatin1String(Verb), shownUrl(m_url),
                            result.Ok ? QStringLiteral("done") : result.Error));
        return result;
    }

private:
    QString m_url;
    QString m_error;
    CURL *m_curl = nullptr;
    curl_slist *m_list = nullptr;
    char m_errorBuffer[CURL_ERROR_SIZE] = {};
};

TCompanionResult post(TTransfer &Transfer, const QByteArray &Body, const char *ContentType)
{
    if (Transfer.Ready()) {
        CURL *curl = Transfer.Handle();
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, Body.constData());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(Body.size()));
        Transfer.AddToList(QByteArray("Content-Type: ") + ContentType);
        // No wait for a "100 Continue" that some servers never send.
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, Transfer.AddToList("Expect:"));
    }
    return Transfer.Perform("POST", TranslateText(3741, QStringLiteral("The request to %1 failed: %2")),
                            true);
}

// A secret handed to libcurl, wiped from our copy at once.
void setSecret(CURL *Curl, CURLoption Option, const QString &Secret)
{
    QByteArray bytes = Secret.toUtf8();
    curl_easy_setopt(Curl, Option, bytes.constData());
    bytes.fill('\0');
}

TCompanionResult failed(const QString &Error)
{
    TCompanionResult result;
    result.Error = Error;
    return result;
}

} // namespace

void StartCompanionNet()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

QByteArray BuildSmtpsMessage(const QString &Subject, const QString &Body)
{
    if (hasLineBreak(Subject))
        throw AppError(
            TranslateText(3744, QStringLiteral("The mail's subject holds a line break; the mail is "
                                               "not sent.")),
            3744);
    const char *charset = nullptr;
    QByteArray subject, body;
    if (IsUserLocaleInList(ArabicLocales)) {
        const auto arabicSubject = encodeIn("ISO-8859-6", Subject);
        const auto arabicBody = encodeIn("ISO-8859-6", Body);
        if (arabicSubject && arabicBody) {
            charset = "ISO-8859-6";
            subject = *arabicSubject;
            body = *arabicBody;
        }
    }
    if (!charset) {
        subject = Subject.toUtf8();
        body = Body.toUtf8();
        if (!isAscii(Subject) || !isAscii(Body)) charset = "UTF-8";
    }
    QByteArray message = "Subject: ";
    message += isAscii(Subject) ? subject : encodedWords(charset, Subject);
    if (charset) message += QByteArray("\r\nContent-Type: text/plain; charset=") + charset;
    message += "\r\n\r\n";
    message += body;
    return message;
}

TCompanionResult TKeltroCompanionLib::PostWithClientCert(const QString &URL, const QString &CertFile,
                                                         const QString &CertPassword, const QByteArray &Body)
{
    TTransfer transfer(URL, "https");
    if (transfer.Ready() && !CertFile.isEmpty()) {
        CURL *curl = transfer.Handle();
        const QByteArray file = QFile::encodeName(CertFile);
        curl_easy_setopt(curl, CURLOPT_SSLCERT, file.constData());
        curl_easy_setopt(curl, CURLOPT_SSLCERTTYPE, "PEM");
        curl_easy_setopt(curl, CURLOPT_SSLKEY, file.constData());
        curl_easy_setopt(curl, CURLOPT_SSLKEYTYPE, "PEM");
        setSecret(curl, CURLOPT_KEYPASSWD, CertPassword);
    }
    return post(transfer, Body, "application/json");
}

TCompanionResult TKeltroCompanionLib::PostRequest(const QString &URL, const QByteArray &Body)
{
    TTransfer transfer(URL, "https");
    return post(transfer, Body, "text/xml");
}

TCompanionResult TKeltroCompanionLib::SendSmtpsMail(const QString &URL, const QByteArray &Message,
                                                    const QString &FromAddress, const QString &ToAddress,
                                                    const QString &UserName, const QString &Password)
{
    // A line break would let an address add commands of its own to the conversation with the server.
    if (hasLineBreak(FromAddress))
        return failed(
            TranslateText(3745, QStringLiteral("The mail's sender holds a line break; the mail is not "
                                               "sent.")));
    if (hasLineBreak(ToAddress))
        return failed(
            TranslateText(3746, QStringLiteral("The mail's recipient holds a line break; the mail is "
                                               "not sent.")));
    TTransfer transfer(URL, "smtps");
    TUpload upload{Message};
    if (transfer.Ready()) {
        CURL *curl = transfer.Handle();
        curl_easy_setopt(curl, CURLOPT_MAIL_FROM, FromAddress.toUtf8().constData());
        curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, transfer.AddToList(ToAddress.toUtf8()));
        if (!UserName.isEmpty()) {
            curl_easy_setopt(curl, CURLOPT_USERNAME, UserName.toUtf8().constData());
            setSecret(curl, CURLOPT_PASSWORD, Password);
        }
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, readFrom);
        curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(Message.size()));
    }
    return transfer.Perform(
        "MAIL", TranslateText(3743, QStringLiteral("The mail through %1 was not sent: %2")), false);
}
