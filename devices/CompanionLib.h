#pragma once
#include "data/services/CompanionLib.h"
#include <cstddef>
#include <cstdint>

// The companion library of this system. Posts and mail go over libcurl, with TLS peers and host names always
// verified (CompanionNet.h). Template scripts run in Lua 5.4: a fresh state per call with only
// the base, string, table and math libraries, nothing that loads code or reaches files, and limits on the
// instructions run, the time taken, the memory held and the text written, so an endless loop or a memory bomb
// in a template ends with EScriptStopped, which the script cannot catch, and the program runs on.
class TKeltroCompanionLib final : public TCompanionLib
{
public:
    struct Limits
    {
        std::int64_t Instructions = 20'000'000; // about a fifth of a second of plain Lua
        // The whole run on the clock: a backstop behind the instruction count, which takes in the time of
        // pattern searches as well.
        qint64 Milliseconds = 1000;
        std::size_t Memory = 64u << 20;
        std::size_t Output = 16u << 20;
    };

    TKeltroCompanionLib() = default;
    explicit TKeltroCompanionLib(const Limits &limits) : m_limits(limits) {}

    QString RunScript(const QString &Script) override;

    // Procedures 2, 4 and 5 (CompanionNet.cpp): libcurl, one easy handle per call.
    TCompanionResult PostWithClientCert(const QString &URL, const QString &CertFile,
                                        const QString &CertPassword, const QByteArray &Body) override;
    TCompanionResult PostRequest(const QString &URL, const QByteArray &Body) override;
    TCompanionResult SendSmtpsMail(const QString &URL, const QByteArray &Message, const QString &FromAddress,
                                   const QString &ToAddress, const QString &UserName,
                                   const QString &Password) override;

private:
    Limits m_limits;
};

// Registers the companion library at start-up.
void RegisterCompanionLib();
