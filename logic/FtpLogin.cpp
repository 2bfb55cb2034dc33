#include "logic/FtpLogin.h"
#include "foundation/text/Translator.h"
#include "logic/NetTransfer.h"
#include <QUrl>
#include <curl/curl.h>

TCompanionResult TestFtpLogin(const QString &Site, int Port, bool Passive, const QString &UserName,
                              const QString &Password, const std::function<void(const QString &)> &Status)
{
    // The site is a host name only: a path or a login typed into it must not change what is reached.
    QUrl url;
    url.setScheme(QStringLiteral("ftp"));
    url.setHost(Site, QUrl::StrictMode);
    url.setPort(Port);
    url.setPath(QStringLiteral("/"));
    if (Site.isEmpty() || !url.isValid() || Port < 1 || Port > 65535) {
        TCompanionResult result;
        result.Error = TranslateText(12400, QStringLiteral("'%1' port %2 is not an FTP server address."))
                           .arg(Site)
                           .arg(Port);
        return result;
    }
    TNetTransfer transfer(url.toString(), "ftp");
    if (transfer.Ready()) {
        CURL *curl = transfer.Handle();
        // The login goes only over TLS (AUTH TLS): a server that offers none is refused before the password.
        curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
        curl_easy_setopt(curl, CURLOPT_FTPSSLAUTH, long(CURLFTPAUTH_TLS));
        // Connecting logs in; nothing is transferred.
        curl_easy_setopt(curl, CURLOPT_CONNECT_ONLY, 1L);
        if (!Passive) curl_easy_setopt(curl, CURLOPT_FTPPORT, "-");
        curl_easy_setopt(curl, CURLOPT_USERNAME, UserName.toUtf8().constData());
        transfer.SetSecret(CURLOPT_PASSWORD, Password);
        transfer.KeepServerReplies();
        transfer.OnServerReply(Status);
    }
    return transfer.Perform(
        "FTP LOGIN", TranslateText(12401, QStringLiteral("The FTP server at %1 did not let us in: %2")),
        false);
}
