/*
 * Posts data and hands on mail over libcurl, and builds the text of a mail. The two post
 * procedures each make a transfer of their own, differ in content type and client certificate, and
 * meet in one helper that sets the request options and performs the call. These calls block their
 * thread, so a caller with windows can wrap them in WhilePainting, which leaves the waiting to
 * RunWhilePainting.
 */
#include "devices/CompanionNet.h"
#include "devices/CompanionLib.h"
#include "foundation/system/Errors.h"
#include "foundation/text/LanguageIds.h"
#include "foundation/text/Translator.h"
#include "logic/CurlCalls.h"
#include "logic/NetTransfer.h"
#include "logic/SmtpMail.h"
#include <QEventLoop>
#include <QFile>
#include <QThread>
#include <optional>

namespace {

// The Windows language identifiers of the Arabic locales.
const QString ArabicLocales =
    QStringLiteral("1401,3C01,0C01,0801,2C01,3401,3001,1001,1801,2001,4001,0401,2801,1C01,3801,2401");

TCompanionResult post(TNetTransfer &Transfer, const QByteArray &Body, const char *ContentType)
{
    // Only the options need a handle: a transfer that is not ready still goes to Perform, so both
    // cases return through it.
    if (Transfer.Ready()) {
        CURL *curl = Transfer.Handle();
        Curl().easy_setopt(curl, CURLOPT_POST, 1L);
        // libcurl keeps this pointer without copying the bytes, so Body must live until Perform
        // returns; the explicit size lets it hold zero bytes.
        Curl().easy_setopt(curl, CURLOPT_POSTFIELDS, Body.constData());
        Curl().easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(Body.size()));
        Transfer.AddToList(QByteArray("Content-Type: ") + ContentType);
        // No wait for a "100 Continue" that some servers never send.
        Curl().easy_setopt(curl, CURLOPT_HTTPHEADER, Transfer.AddToList("Expect:"));
    }
    return Transfer.Perform("POST", TranslateText(3741, QStringLiteral("The request to %1 failed: %2")),
                            true);
}

} // namespace

TCompanionResult WhilePainting(const std::function<TCompanionResult()> &Call)
{
    TCompanionResult result;
    RunWhilePainting([&] { result = Call(); });
    return result;
}

void RunWhilePainting(const std::function<void()> &Work)
{
    std::optional<AppError> failure;
    QEventLoop loop;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            // An exception that left the thread function would end the program, so the AppError is
            // copied here and thrown again in the calling thread.
            Work();
        } catch (const AppError &e) {
            failure = e;
        }
    }));
    // Connected before the start, or a short Work could finish unnoticed and the loop would never
    // quit.
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec();
    // Joins the thread, so that failure is no longer written when it is read and the QThread is
    // not destroyed while running.
    worker->wait();
    if (failure) throw *failure;
}

QByteArray BuildSmtpsMessage(const QString &Subject, const QString &Body)
{
    if (HasLineBreak(Subject))
        throw AppError(
            TranslateText(3744, QStringLiteral("The mail's subject holds a line break; the mail is "
                                               "not sent.")),
            3744);
    const char *charset = nullptr;
    QByteArray subject, body;
    if (IsUserLocaleInList(ArabicLocales)) {
        const auto arabicSubject = EncodeIn("ISO-8859-6", Subject);
        const auto arabicBody = EncodeIn("ISO-8859-6", Body);
        // Both parts must fit, since one charset covers the whole mail; if either fails, both go
        // out as UTF-8.
        if (arabicSubject && arabicBody) {
            charset = "ISO-8859-6";
            subject = *arabicSubject;
            body = *arabicBody;
        }
    }
    if (!charset) {
        subject = Subject.toUtf8();
        body = Body.toUtf8();
        if (!IsAscii(Subject) || !IsAscii(Body)) charset = "UTF-8";
    }
    QByteArray message = "Subject: ";
    // A subject that is not ASCII has a charset by now, from one branch or the other, so
    // EncodedWords never gets null.
    message += IsAscii(Subject) ? subject : EncodedWords(charset, Subject);
    if (charset) message += QByteArray("\r\nContent-Type: text/plain; charset=") + charset;
    message += "\r\n\r\n";
    message += body;
    return message;
}

TCompanionResult TKeltroCompanionLib::PostWithClientCert(const QString &URL, const QString &CertFile,
                                                         const QString &CertPassword, const QByteArray &Body)
{
    TNetTransfer transfer(URL, "https");
    if (transfer.Ready() && !CertFile.isEmpty()) {
        CURL *curl = transfer.Handle();
        // The one PEM file supplies both the certificate and its key. libcurl copies these
        // strings, so the local may end before the transfer runs.
        const QByteArray file = QFile::encodeName(CertFile);
        Curl().easy_setopt(curl, CURLOPT_SSLCERT, file.constData());
        Curl().easy_setopt(curl, CURLOPT_SSLCERTTYPE, "PEM");
        Curl().easy_setopt(curl, CURLOPT_SSLKEY, file.constData());
        Curl().easy_setopt(curl, CURLOPT_SSLKEYTYPE, "PEM");
        transfer.SetSecret(CURLOPT_KEYPASSWD, CertPassword);
    }
    return post(transfer, Body, "application/json");
}

TCompanionResult TKeltroCompanionLib::PostRequest(const QString &URL, const QByteArray &Body)
{
    TNetTransfer transfer(URL, "https");
    return post(transfer, Body, "text/xml");
}

TCompanionResult TKeltroCompanionLib::SendSmtpsMail(const QString &URL, const QByteArray &Message,
                                                    const QString &FromAddress, const QString &ToAddress,
                                                    const QString &UserName, const QString &Password)
{
    return SendMailData(URL, Message, FromAddress, {ToAddress}, UserName, Password);
}
