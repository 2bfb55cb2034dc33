#pragma once
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QString>

class TWebServer;

// Where a server listens and whom it serves, from the installation's values Prefix + "Address" (empty: all
// addresses), Prefix + "Port" and Prefix + "Peers" (addresses or networks such as "192.168.1.0/24", separated
// by commas or blanks; empty: loopback, and with OwnNetworks this machine's own networks too). A value that
// is no address, network or port throws AppError naming the key.
void ConfigureWebServer(TWebServer &Server, const QString &Prefix, int DefaultPort, bool OwnNetworks);
// The networks of a peers text as ConfigureWebServer reads it; Key names the value in the error.
QList<QPair<QHostAddress, int>> ParseWebPeers(const QString &Text, const QString &Key);

// Registers the HTTP servers as the shell's web server services; start-up calls it once.
void RegisterWebServers();
