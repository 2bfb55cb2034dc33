/*
 * Runs network calls over libcurl, with one easy handle for each TNetTransfer. Its constructor
 * checks the scheme, reads the installation settings and configures the handle; a failure there is
 * kept in m_error and handed out by Perform. Lists, secrets and upload data are set between
 * construction and Perform, which collects the response and turns libcurl's code, the server's
 * replies and the HTTP status into one error text. TSmtpConnection keeps its transfer over several
 * Send calls so that libcurl can reuse the connection, and SendMailData wraps it for a single
 * message.
 */
#include "logic/NetTransfer.h"
#include "foundation/system/AppFolder.h"
#include "foundation/system/DebugTrace.h"
#include "foundation/system/Errors.h"
#include "foundation/system/Installation.h"
#include "foundation/text/Translator.h"
#include "logic/CurlCalls.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

// Returns milliseconds for a setting in whole seconds: "30" gives 30000. Zero is refused because
// libcurl reads a timeout of 0 as its own default, which for the whole request means no limit at
// all.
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
        // A relative path counts from AppFolder; an absolute one stays as it is.
        const QString path = QDir(AppFolder).absoluteFilePath(caFile);
        // An unreadable file ends the call with an error rather than falling back silently to the
        // system's store.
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

// libcurl may deliver a response in several pieces, so each is appended. Returning any other
// number than the bytes received would make libcurl abort the transfer with a write error.
std::size_t appendTo(char *Data, std::size_t Size, std::size_t Count, void *Target)
{
    static_cast<QByteArray *>(Target)->append(Data, qsizetype(Size * Count));
    return Size * Count;
}

} // namespace

void StartNetTransfers()
{
    static std::once_flag once;
    // Threads that arrive together wait here until the one global start is done. When the library
    // cannot be loaded nothing is started, and the constructor of TNetTransfer deals with that
    // through its own LoadCurl call.
    std::call_once(once, [] {
        if (const TCurlCalls *curl = LoadCurl()) curl->global_init(CURL_GLOBAL_DEFAULT);
    });
}

bool HasLineBreak(const QString &Text)
{
    return Text.contains(QLatin1Char('\r')) || Text.contains(QLatin1Char('\n'));
}

QString ShownUrl(const QString &URL)
{
    return QUrl(URL).adjusted(QUrl::RemoveUserInfo).toString();
}

TNetTransfer::TNetTransfer(const QString &URL, const char *Scheme) : m_url(URL)
{
    // Has to come before easy_init, which would otherwise do the global start itself, outside the
    // once flag.
    StartNetTransfers();
    if (QUrl(URL).scheme().compare(QLatin1String(Scheme), Qt::CaseInsensitive) != 0) {
        m_error = TranslateText(3740, QStringLiteral("%1 is not an address of the kind %2://."))
                      .arg(ShownUrl(URL), QLatin1String(Scheme));
        return;
    }
    TNetSettings settings;
    try {
        // An AppError from the settings becomes the stored error text, so callers get it as the
        // result of Perform and need no handler of their own around the construction.
        settings = readNetSettings();
    } catch (const AppError &e) {
        m_error = e.fullText();
        return;
    }
    const TCurlCalls *curl = LoadCurl();
    m_curl = curl ? curl->easy_init() : nullptr;
    if (!m_curl) {
        m_error = TranslateText(3749, QStringLiteral("The network library could not be started."));
        return;
    }
    // libcurl may write up to CURL_ERROR_SIZE bytes into the buffer and keeps its address for
    // later transfers, which is why the buffer is a member and its size is checked at compile
    // time.
    static_assert(sizeof(m_errorBuffer) >= CURL_ERROR_SIZE);
    Curl().easy_setopt(m_curl, CURLOPT_URL, URL.toUtf8().constData());
    // Holds libcurl itself to the scheme that was checked above.
    Curl().easy_setopt(m_curl, CURLOPT_PROTOCOLS_STR, Scheme);
    // Keeps libcurl from using signals for its timeouts, which does not go together with transfers
    // on several threads.
    Curl().easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
    Curl().easy_setopt(m_curl, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 demands that the certificate was issued for the host name in the address.
    Curl().easy_setopt(m_curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!settings.CaFile.isEmpty()) Curl().easy_setopt(m_curl, CURLOPT_CAINFO, settings.CaFile.constData());
    Curl().easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT_MS, settings.ConnectMs);
    Curl().easy_setopt(m_curl, CURLOPT_TIMEOUT_MS, settings.RequestMs);
    Curl().easy_setopt(m_curl, CURLOPT_ERRORBUFFER, m_errorBuffer);
}

TNetTransfer::~TNetTransfer()
{
    // libcurl does not take over a list given to it as an option, so the list is freed separately
    // from the handle. The two checks let a transfer that was never set up be destroyed without
    // calling into the library.
    if (m_list) Curl().slist_free_all(m_list);
    if (m_curl) Curl().easy_cleanup(m_curl);
}

curl_slist *TNetTransfer::AddToList(const QByteArray &Line)
{
    // slist_append copies the text, so Line may be a temporary, and returns the head of the list;
    // starting from null it creates the list.
    m_list = Curl().slist_append(m_list, Line.constData());
    return m_list;
}

void TNetTransfer::ClearList()
{
    if (m_list) Curl().slist_free_all(m_list);
    m_list = nullptr;
}

void TNetTransfer::SetSecret(int Option, const QString &Secret)
{
    if (!m_curl) return;
    // The conversion makes a buffer of our own, which can be overwritten right after the call
    // because libcurl has copied the string by then.
    QByteArray bytes = Secret.toUtf8();
    Curl().easy_setopt(m_curl, CURLoption(Option), bytes.constData());
    bytes.fill('\0');
}

void TNetTransfer::SetUpload(const QByteArray &Data)
{
    // Only the address of Data is kept. Sent goes back to 0, so each message on a reused handle is
    // sent from its first byte.
    m_upload = {&Data, 0};
    if (!m_curl) return;
    Curl().easy_setopt(m_curl, CURLOPT_UPLOAD, 1L);
    // The unary + turns the lambda into a plain function pointer, the form libcurl expects. It can
    // therefore capture nothing and gets its state through Source, which is the CURLOPT_READDATA
    // pointer set below.
    Curl().easy_setopt(
        m_curl, CURLOPT_READFUNCTION,
        +[](char *Buffer, std::size_t Size, std::size_t Count, void *Source) -> std::size_t {
            auto *upload = static_cast<TUpload *>(Source);
            // Hands over the next piece, at most what fits into the buffer: 100000 bytes with a
            // buffer of 65536 go out as 65536 and 34464. A further call returns 0, which libcurl
            // takes as the end of the data.
            const qsizetype n = std::min(qsizetype(Size * Count), upload->Data->size() - upload->Sent);
            std::memcpy(Buffer, upload->Data->constData() + upload->Sent, std::size_t(n));
            upload->Sent += n;
            return std::size_t(n);
        });
    Curl().easy_setopt(m_curl, CURLOPT_READDATA, &m_upload);
    Curl().easy_setopt(m_curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(Data.size()));
}

void TNetTransfer::KeepServerReplies()
{
    // Only what the server says is looked at: what we send may hold the login.
    if (!m_curl) return;
    // The function is called only while CURLOPT_VERBOSE is on, and it takes the place of libcurl's
    // own output to stderr.
    Curl().easy_setopt(m_curl, CURLOPT_DEBUGFUNCTION, &TNetTransfer::debugLine);
    Curl().easy_setopt(m_curl, CURLOPT_DEBUGDATA, this);
    Curl().easy_setopt(m_curl, CURLOPT_VERBOSE, 1L);
}

int TNetTransfer::debugLine(CURL *, int Type, char *Data, std::size_t Size, void *Self)
{
    if (Type != CURLINFO_HEADER_IN) return 0;
    auto *transfer = static_cast<TNetTransfer *>(Self);
    // Data carries no terminating zero, so its size is passed along; trimming removes the line end
    // of the reply.
    transfer->m_lastReply = QString::fromUtf8(Data, qsizetype(Size)).trimmed();
    if (transfer->m_lastReply.startsWith(u'4') || transfer->m_lastReply.startsWith(u'5'))
        transfer->m_refusal = transfer->m_lastReply;
    if (transfer->m_onReply) transfer->m_onReply(transfer->m_lastReply);
    return 0;
}

TCompanionResult TNetTransfer::Perform(const char *Verb, const QString &Failure, bool HttpStatus)
{
    TCompanionResult result;
    if (!m_curl) {
        result.Error = m_error;
        return result;
    }
    // Set anew for each run, because the buffer belongs to the result of this very call.
    Curl().easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, appendTo);
    Curl().easy_setopt(m_curl, CURLOPT_WRITEDATA, &result.Response);
    DebugTrace(QStringLiteral("companion: %1 %2").arg(QLatin1String(Verb), ShownUrl(m_url)));
    // On a reused handle a failure must not quote replies that belong to an earlier message.
    m_lastReply.clear();
    m_refusal.clear();
    const CURLcode code = Curl().easy_perform(m_curl);
    m_lastCode = int(code);
    // Filled after a failure too: for mail it is the last reply code of the server, and it stays 0
    // when no reply came.
    Curl().easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &result.Status);
    if (code == CURLE_USE_SSL_FAILED) {
        result.Error =
            TranslateText(16640, QStringLiteral("The server at %1 offers no encrypted connection (TLS); "
                                                "the password is not sent over a plain connection."))
                .arg(ShownUrl(m_url));
    } else if (code != CURLE_OK) {
        // The kind of failure, with the details libcurl noted first (which may be an earlier symptom).
        QString message = QString::fromUtf8(Curl().easy_strerror(code));
        if (m_errorBuffer[0]) message += QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(m_errorBuffer));
        if (result.Status) message += QStringLiteral(", status %1").arg(result.Status);
        // A refusal takes precedence over the last reply. A rejected recipient thus adds, for
        // example, ", status 550: 550 No such user" to libcurl's own message.
        if (const QString &reply = m_refusal.isEmpty() ? m_lastReply : m_refusal; !reply.isEmpty())
            message += QStringLiteral(": ") + reply;
        // Both texts go into a single arg call, which replaces the markers in one pass, so a "%2"
        // that happens to be in the address or the server's words is not taken for a marker.
        result.Error = QString(Failure).arg(ShownUrl(m_url), message);
    } else if (HttpStatus && (result.Status < 200 || result.Status > 299)) {
        result.Error = TranslateText(3742, QStringLiteral("The server at %1 answered with HTTP status %2."))
                           .arg(ShownUrl(m_url))
                           .arg(result.Status);
    }
    // Success is derived from the empty text, so every branch for a failure has to set Error.
    result.Ok = result.Error.isEmpty();
    DebugTrace(
        QStringLiteral("companion: %1 %2: %3")
            .arg(QLatin1String(Verb), ShownUrl(m_url), result.Ok ? QStringLiteral("done") : result.Error));
    return result;
}

TSmtpConnection::TSmtpConnection(const QString &URL, const QString &UserName, const QString &Password,
                                 std::function<void(const QString &)> Progress)
    : m_plain(QUrl(URL).scheme().compare(QLatin1String("smtp"), Qt::CaseInsensitive) == 0)
{
    m_transfer = std::make_unique<TNetTransfer>(URL, m_plain ? "smtp" : "smtps");
    if (!m_transfer->Ready()) return;
    CURL *curl = m_transfer->Handle();
    // STARTTLS whenever the server offers it. A login needs it: the password never goes over a plain
    // connection, so a server without STARTTLS (or one whose offer was stripped on the way) is refused.
    if (m_plain)
        Curl().easy_setopt(curl, CURLOPT_USE_SSL, long(UserName.isEmpty() ? CURLUSESSL_TRY : CURLUSESSL_ALL));
    // The login stays set on the handle, so a later Send that needs a new connection logs in again
    // without being given the password.
    if (!UserName.isEmpty()) {
        Curl().easy_setopt(curl, CURLOPT_USERNAME, UserName.toUtf8().constData());
        m_transfer->SetSecret(CURLOPT_PASSWORD, Password);
    }
    m_transfer->KeepServerReplies();
    m_transfer->OnServerReply(std::move(Progress));
}

TSmtpConnection::~TSmtpConnection() = default;

TCompanionResult TSmtpConnection::Send(const QByteArray &Message, const QString &FromAddress,
                                       const QStringList &Recipients)
{
    m_refused = false;
    // An address turned down here counts as Refused, just as if the server had rejected it: the
    // trouble lies in this one message, and the next may still go through.
    const auto failed = [this](const QString &Error) {
        m_refused = true;
        TCompanionResult result;
        result.Error = Error;
        return result;
    };
    // A line break would let an address add commands of its own to the conversation with the server.
    if (HasLineBreak(FromAddress))
        return failed(TranslateText(3745, QStringLiteral("The mail's sender holds a line break; the mail is "
                                                         "not sent.")));
    for (const QString &to : Recipients)
        if (HasLineBreak(to))
            return failed(TranslateText(3746, QStringLiteral("The mail's recipient holds a line break; the "
                                                             "mail is not sent.")));
    // For a transfer that is not Ready the options are skipped, and Perform below returns the
    // error kept by the constructor.
    if (m_transfer->Ready()) {
        CURL *curl = m_transfer->Handle();
        Curl().easy_setopt(curl, CURLOPT_MAIL_FROM, FromAddress.toUtf8().constData());
        // The handle still points at the freed recipients until CURLOPT_MAIL_RCPT is set again
        // below, so no transfer may run in between.
        m_transfer->ClearList();
        curl_slist *recipients = nullptr;
        for (const QString &to : Recipients)
            recipients = m_transfer->AddToList(to.toUtf8());
        Curl().easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
        // Message is held by address only; that is enough, since Perform finishes before Send
        // returns.
        m_transfer->SetUpload(Message);
    }
    // The status is an SMTP reply code here, so the HTTP check is off and libcurl's code alone
    // decides about success.
    const TCompanionResult result = m_transfer->Perform(
        "MAIL", TranslateText(3743, QStringLiteral("The mail through %1 was not sent: %2")), false);
    // libcurl ends a refused MAIL FROM or RCPT TO with a send error and the server's reply code; 421 is the
    // server closing the connection, which no other message would get through either.
    m_refused = !result.Ok && m_transfer->LastCode() == CURLE_SEND_ERROR && result.Status >= 400 &&
                result.Status != 421;
    return result;
}

TCompanionResult SendMailData(const QString &URL, const QByteArray &Message, const QString &FromAddress,
                              const QStringList &Recipients, const QString &UserName, const QString &Password,
                              const std::function<void(const QString &)> &Progress)
{
    // The temporary connection lives until Send has returned, so every call has a handle and a
    // login of its own and shares neither with other threads.
    return TSmtpConnection(URL, UserName, Password, Progress).Send(Message, FromAddress, Recipients);
}
