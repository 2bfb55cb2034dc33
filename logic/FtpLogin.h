#pragma once
#include "data/services/CompanionLib.h"
#include <QByteArray>
#include <QString>
#include <functional>

// Connects to the FTP server Site:Port and logs in as UserName, then disconnects: the test of an upload
// target. The login goes only over TLS (verified); the connection and the whole call are
// bounded by the installation's network time limits. Status gets each reply of the server as it comes, on
// the calling thread; no reply, error or trace holds the password.
TCompanionResult TestFtpLogin(const QString &Site, int Port, bool Passive, const QString &UserName,
                              const QString &Password, const std::function<void(const QString &)> &Status);

// Sends Text as the file RemotePath (relative to the login's folder, replaced when it exists) to the FTP
// server Site:Port in ASCII mode, logging in as UserName over TLS only (verified; a server that offers none
// is refused before the login and nothing is sent), passive or active, within the installation's time limits. Status as for TestFtpLogin; Cancelled is asked
// while the transfer runs, and True stops it.
TCompanionResult FtpUploadText(const QString &Site, int Port, bool Passive, const QString &UserName,
                               const QString &Password, const QString &RemotePath, const QByteArray &Text,
                               const std::function<void(const QString &)> &Status,
                               const std::function<bool()> &Cancelled);
