#include "logic/FtpLogin.h"
#include "foundation/text/Translator.h"
#include "logic/CurlCalls.h"
#include "logic/NetTransfer.h"
#include <QUrl>

namespace {

// The address of Path on the FTP server Site:Port; empty (and Error set) when Site is no host name or Port
// no port. The site is a host name only: a path or a login typed into it must not change what is reached.
QString ftpAddress(const QString &Site, int Port, const QString &Path, TCompanionResult &Error)
{
    QUrl url;
    url.setScheme(QStringLiteral("ftp"));
    url.setHost(Site, QUrl::StrictMode);
    url.setPort(Port);
    url.setPath(QLatin1Char('/') + Path);
    if (Site.isEmpty() || !url.isValid() || Port < 1 || Port > 65535) {
        Error.Error = TranslateText(12400, QStringLiteral("'%1' port %2 is not an FTP server address."))
                          .arg(Site)
                          .arg(Port);
        return QString();
    }
    return url.toString(QUrl::FullyEncoded);
}

// Logs in as UserName with TLS as UseSsl says; Status gets each reply of the server.
void ftpLogin(TNetTransfer &Transfer, long UseSsl, bool Passive, const QString &UserName,
              const QString &Password, const std::function<void(const QString &)> &Status)
{
    CURL *curl = Transfer.Handle();
    Curl().easy_setopt(curl, CURLOPT_USE_SSL, UseSsl);
    Curl().easy_setopt(curl, CURLOPT_FTPSSLAUTH, long(CURLFTPAUTH_TLS));
    if (!Passive) Curl().easy_setopt(curl, CURLOPT_FTPPORT, "-");
    Curl().easy_setopt(curl, CURLOPT_USERNAME, UserName.toUtf8().constData());
    Transfer.SetSecret(CURLOPT_PASSWORD, Password);
    Transfer.KeepServerReplies();
    Transfer.OnServerReply(Status);
}

} // namespace

TCompanionResult TestFtpLogin(const QString &Site, int Port, bool Passive, const QString &UserName,
                              const QString &Password, const std::function<void(const QString &)> &Status)
{
    TCompanionResult result;
    const QString address = ftpAddress(Site, Port, QString(), result);
    if (address.isEmpty()) return result;
    TNetTransfer transfer(address, "ftp");
    if (transfer.Ready()) {
        // The login goes only over TLS (AUTH TLS): a server that offers none is refused before the password.
        ftpLogin(transfer, long(CURLUSESSL_ALL), Passive, UserName, Password, Status);
        // Connecting logs in; nothing is transferred.
        Curl().easy_setopt(transfer.Handle(), CURLOPT_CONNECT_ONLY, 1L);
    }
    return transfer.Perform(
        "FTP LOGIN", TranslateText(12401, QStringLiteral("The FTP server at %1 did not let us in: %2")),
        false);
}

TCompanionResult FtpUploadText(const QString &Site, int Port, bool Passive, const QString &UserName,
                               const QString &Password, const QString &RemotePath, const QByteArray &Text,
                               const std::function<void(const QString &)> &Status,
                               const std::function<bool()> &Cancelled)
{
    TCompanionResult result;
    // A line break would add commands of its own to the conversation with the server.
    if (HasLineBreak(RemotePath)) {
        result.Error = TranslateText(18140, QStringLiteral("The remote file name holds a line break; nothing "
                                                           "is sent."));
        return result;
    }
    const QString address = ftpAddress(Site, Port, RemotePath, result);
    if (address.isEmpty()) return result;
    TNetTransfer transfer(address, "ftp");
    if (transfer.Ready()) {
        // As for the test: without TLS the password would travel in clear, so nothing is sent.
        ftpLogin(transfer, long(CURLUSESSL_ALL), Passive, UserName, Password, Status);
        CURL *curl = transfer.Handle();
        Curl().easy_setopt(curl, CURLOPT_TRANSFERTEXT, 1L);
        Curl().easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        Curl().easy_setopt(
            curl, CURLOPT_XFERINFOFUNCTION,
            +[](void *Check, curl_off_t, curl_off_t, curl_off_t, curl_off_t) -> int {
                const auto &cancelled = *static_cast<const std::function<bool()> *>(Check);
                return cancelled && cancelled() ? 1 : 0;
            });
        Curl().easy_setopt(curl, CURLOPT_XFERINFODATA, &Cancelled);
        transfer.SetUpload(Text);
    }
    return transfer.Perform(
        "FTP UPLOAD", TranslateText(18141, QStringLiteral("The file was not uploaded to %1: %2")), false);
}
