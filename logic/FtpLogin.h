#pragma once
#include "data/services/CompanionLib.h"
#include <QString>
#include <functional>

// Connects to the FTP server Site:Port and logs in as UserName, then disconnects: the test of an upload
// target. TLS is taken when the server offers it (and then verified); the connection and the whole call are
// bounded by the installation's network time limits. Status gets each reply of the server as it comes, on
// the calling thread; no reply, error or trace holds the password.
TCompanionResult TestFtpLogin(const QString &Site, int Port, bool Passive, const QString &UserName,
                              const QString &Password, const std::function<void(const QString &)> &Status);
