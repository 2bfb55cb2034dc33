#pragma once
#include "data/services/CompanionLib.h"
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

using CURL = void;
struct curl_slist;

// Network calls over libcurl: the secure posts and mail of the companion library and the SMTP client of the
// mail of reports and notifications. Each call has an easy handle of its own, so mail can go out on
// notification threads while the user-interface thread works. TLS servers are always verified, peer and host
// name, against the system's store or the file of certificate authorities that the installation setting
// TlsCaFile names. The installation's NetConnectTimeout and NetRequestTimeout (seconds) bound making a
// connection and a whole call, so a dead or silent server ends in a failure. Passwords go to libcurl only; no
// message, trace or file holds one, and traced addresses carry no user information. A call that needs TLS
// (CURLOPT_USE_SSL CURLUSESSL_ALL) from a server that offers none fails with a message naming the server.

// libcurl's loading and global start, once per process. Each transfer makes sure of it as it is made; a caller
// that hands mail to a thread of its own does it first.
void StartNetTransfers();

bool HasLineBreak(const QString &Text);
// The address as traced and shown: without user name or password.
QString ShownUrl(const QString &URL);

// One call's easy handle and the lists it points at, set up for one scheme with verification and limits.
// libcurl copies the texts it is given, so none of them needs to outlive its setting. A handle that could not
// be set up (wrong scheme, unreadable settings) is not Ready and its Perform returns why.
class TNetTransfer
{
public:
    TNetTransfer(const QString &URL, const char *Scheme);
    ~TNetTransfer();
    TNetTransfer(const TNetTransfer &) = delete;
    TNetTransfer &operator=(const TNetTransfer &) = delete;

    bool Ready() const { return m_curl != nullptr; }
    CURL *Handle() const { return m_curl; }

    // The headers of a post, or the recipients of a mail; ClearList empties it for the next call.
    curl_slist *AddToList(const QByteArray &Line);
    void ClearList();
    // A secret handed to libcurl, wiped from our copy at once.
    void SetSecret(int Option, const QString &Secret);
    // Data sent from memory (the mail message); it must outlive Perform.
    void SetUpload(const QByteArray &Data);
    // The server's replies are kept, so that a failure names the server's own words (the last reply).
    void KeepServerReplies();
    // Each reply of the server as it comes (a mail's progress); runs on the calling thread.
    void OnServerReply(std::function<void(const QString &)> Handler) { m_onReply = std::move(Handler); }

    // Runs the call. Verb names it in the trace; Failure is the text shown for a failure with %1 the address
    // and %2 libcurl's message. With HttpStatus an answer outside 2xx fails as well.
    TCompanionResult Perform(const char *Verb, const QString &Failure, bool HttpStatus);
    // libcurl's code of the last Perform (0 for success).
    int LastCode() const { return m_lastCode; }

private:
    static int debugLine(CURL *, int Type, char *Data, std::size_t Size, void *Self);

    QString m_url;
    QString m_error;
    CURL *m_curl = nullptr;
    curl_slist *m_list = nullptr;
    QString m_lastReply;
    // The server's last refusal (a reply of code 4xx or 5xx): the replies after it, such as the "221 Bye" of
    // the connection's end, do not hide the reason.
    QString m_refusal;
    int m_lastCode = 0;
    std::function<void(const QString &)> m_onReply;
    struct TUpload
    {
        const QByteArray *Data = nullptr;
        qsizetype Sent = 0;
    } m_upload;
    char m_errorBuffer[256] = {};
};

// A conversation with one mail server that sends several messages: the connection and the login made by the
// first Send are kept for the next ones, and made anew when the server or a refusal has closed them. Use on
// one thread at a time.
class TSmtpConnection
{
public:
    TSmtpConnection(const QString &URL, const QString &UserName, const QString &Password,
                    std::function<void(const QString &)> Progress = {});
    ~TSmtpConnection();
    // Sends one message as SendMailData does.
    TCompanionResult Send(const QByteArray &Message, const QString &FromAddress,
                          const QStringList &Recipients);
    // Whether the last Send failed because the server refused its sender or a recipient, while the server
    // itself answered: another message may still go through.
    bool Refused() const { return m_refused; }

private:
    std::unique_ptr<TNetTransfer> m_transfer;
    bool m_plain = true;
    bool m_refused = false;
};

// Sends Message (headers, an empty line and the body) through the mail server of URL ("smtp://host:port" or
// "smtps://host:port") from FromAddress to each of Recipients, logging in when UserName is given. On
// "smtp://" the connection turns to TLS when the server offers STARTTLS (and is then verified); with a login
// it must, and a server that offers no STARTTLS is refused before the login. An address
// with a line break is refused before anything is sent. Progress gets each reply of the server. Safe to call
// on any thread.
TCompanionResult SendMailData(const QString &URL, const QByteArray &Message, const QString &FromAddress,
                              const QStringList &Recipients, const QString &UserName, const QString &Password,
                              const std::function<void(const QString &)> &Progress = {});
