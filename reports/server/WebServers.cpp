/*
 * Turns the installation's settings into running HTTP servers and holds the two that the program
 * offers. ApplyServerSettings puts each through Apply, which stops it or lets Start build it,
 * configure it through ConfigureWebServer and open its port; the outcomes are joined into one
 * status text. Configuration comes before listening, so a bad value never opens a port.
 */
#include "reports/server/WebServers.h"
#include "data/services/Prompt.h"
#include "data/services/Services.h"
#include "data/services/WebServerServices.h"
#include "foundation/system/Errors.h"
#include "foundation/system/Installation.h"
#include "foundation/text/Translator.h"
#include "logic/FormHelpers.h"
#include "reports/server/APIServer.h"
#include "reports/server/IntServer.h"
#include <QNetworkInterface>
#include <QRegularExpression>
#include <memory>

QList<QPair<QHostAddress, int>> ParseWebPeers(const QString &Text, const QString &Key)
{
    QList<QPair<QHostAddress, int>> peers;
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    for (const QString &part : Text.split(separators, Qt::SkipEmptyParts)) {
        const auto net = QHostAddress::parseSubnet(part);
        if (net.second < 0)
            throw AppError(
                QStringLiteral("The installation value %1 holds \"%2\", which is no address or network.")
                    .arg(Key, part));
        peers << net;
    }
    return peers;
}

// All values are read and checked before the first setter runs, so a throw leaves Server as it
// was.
void ConfigureWebServer(TWebServer &Server, const QString &Prefix, int DefaultPort, bool OwnNetworks)
{
    const TInstallation installation;
    const QString addressKey = Prefix + QStringLiteral("Address"), portKey = Prefix + QStringLiteral("Port"),
                  peersKey = Prefix + QStringLiteral("Peers");
    const QString address = installation.OptionalValue(addressKey).trimmed();
    QHostAddress listen(QHostAddress::AnyIPv4);
    if (!address.isEmpty() && !listen.setAddress(address))
        throw AppError(QStringLiteral("The installation value %1 holds \"%2\", which is no address.")
                           .arg(addressKey, address));
    const QString portText = installation.OptionalValue(portKey).trimmed();
    bool ok = true;
    // An empty text never reaches toInt, so ok stays true for the default. Port 0 passes and lets
    // the system choose; 65536 or "80a" is refused.
    const int port = portText.isEmpty() ? DefaultPort : portText.toInt(&ok);
    if (!ok || port < 0 || port > 65535)
        throw AppError(QStringLiteral("The installation value %1 holds \"%2\", which is no port.")
                           .arg(portKey, portText));
    QList<QPair<QHostAddress, int>> peers = ParseWebPeers(installation.OptionalValue(peersKey), peersKey);
    if (peers.isEmpty()) {
        peers << qMakePair(QHostAddress(QHostAddress::LocalHost), 8)
              << qMakePair(QHostAddress(QHostAddress::LocalHostIPv6), 128);
        if (OwnNetworks)
            for (const QNetworkInterface &face : QNetworkInterface::allInterfaces())
                for (const QNetworkAddressEntry &entry : face.addressEntries())
                    peers << qMakePair(entry.ip(), entry.prefixLength());
    }
    Server.SetServerAddress(listen);
    Server.SetServerPort(port);
    Server.SetAllowedPeers(peers);
}

namespace {

class TWebServers : public TWebServerServices
{
public:
    void ApplyServerSettings(bool UseReportServer, bool UseOrderApiServer) override
    {
        QStringList said;
        Apply(m_report, UseReportServer, QStringLiteral("ReportServer"), 8000, true,
              TranslateText(8702, QStringLiteral("The report server")), said);
        Apply(m_api, UseOrderApiServer, QStringLiteral("OrderApiServer"), 8001, false,
              TranslateText(8703, QStringLiteral("The order-print server")), said);
        if (!said.isEmpty()) SetStatusText(said.join(QLatin1Char(' ')));
    }
    void StopServers() override
    {
        for (TWebServer *server :
             {static_cast<TWebServer *>(m_report.get()), static_cast<TWebServer *>(m_api.get())})
            if (server) server->StopServer();
        m_report.reset();
        m_api.reset();
    }

private:
    // Starts or stops Server as Use says; what it does is added to Said, in the words of the server's Name.
    template <class T>
    static void Apply(std::unique_ptr<T> &Server, bool Use, const QString &Prefix, int DefaultPort,
                      bool OwnNetworks, const QString &Name, QStringList &Said)
    {
        if (!Use) {
            // With no server to stop, nothing is said; when that holds for both, the status text
            // is left alone.
            if (!Server) return;
            Server->StopServer();
            Server.reset();
            Said << TranslateText(8705, QStringLiteral("%1 is stopped.")).arg(Name);
            return;
        }
        // A listening server is kept as it is: changed installation values take effect only once
        // it has been switched off and on again.
        if (!Server || !Server->Listening()) Start(Server, Prefix, DefaultPort, OwnNetworks);
        // Server is still null here when Start met a bad value and nothing was in place before.
        Said << (Server && Server->Listening()
                     ? TranslateText(8704, QStringLiteral("%1 listens on port %2."))
                           .arg(Name)
                           .arg(Server->ServerPort())
                     : TranslateText(8706, QStringLiteral("%1 does not listen.")).arg(Name));
    }
    template <class T>
    static void Start(std::unique_ptr<T> &Server, const QString &Prefix, int DefaultPort, bool OwnNetworks)
    {
        try {
            // Built aside, so that a throw from ConfigureWebServer leaves the pointer held before
            // untouched.
            auto server = std::make_unique<T>();
            ConfigureWebServer(*server, Prefix, DefaultPort, OwnNetworks);
            // A server that cannot listen stays in place, silent; the user learns why once.
            Server = std::move(server);
            if (!Server->StartServer())
                ShowError(AppError(
                    TranslateText(8701, QStringLiteral("The web server cannot listen on port %1: %2"))
                        .arg(Server->ServerPort())
                        .arg(Server->ListenError()),
                    8701));
        } catch (const AppError &e) {
            // Caught here so that one server's bad value does not keep ApplyServerSettings from
            // handling the other.
            ShowError(e);
        }
    }

    std::unique_ptr<TIntServer> m_report;
    std::unique_ptr<TAPIServer> m_api;
};

} // namespace

void RegisterWebServers()
{
    // Static, since the registry is given its address and uses it after this function returns.
    static TWebServers servers;
    Services::Register<TWebServerServices>(&servers);
}
