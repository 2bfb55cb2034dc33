#pragma once
#include "foundation/system/Errors.h"
#include <QByteArray>
#include <QString>

// A template script that a limit of work, time, memory or output stopped; the message says which.
class EScriptStopped : public AppError
{
public:
    using AppError::AppError;
};

// What a post or a mail of the companion library came to. Failures come back here, never as an exception:
// the caller decides what the user sees.
struct TCompanionResult
{
    bool Ok = false;
    // The response body of a post (also of one the server refused, for the caller to read).
    QByteArray Response;
    // The server's last status: the HTTP status of a post, the SMTP reply code of a mail; 0 without one.
    long Status = 0;
    // Why it failed, with the transfer's own message; never a password. Empty when Ok.
    QString Error;
};

// The companion library: procedures the shared logic and the device drivers call by number. Procedure 3,
// which released the library's outputs, has no counterpart: outputs here are owned values.
class TCompanionLib
{
public:
    static constexpr const char *ServiceName = "companion library";
    virtual ~TCompanionLib() = default;

    // Procedure 1: runs a template script and returns what its puts calls wrote, in order. Templates come
    // from the database and run on every workstation, so the script reaches no file, process or network and
    // is held to limits of work, memory and output. A script that fails raises AppError with the script's own
    // message and line ("template:3: ..."); one that a limit stopped raises EScriptStopped, whatever the
    // script did to catch it.
    virtual QString RunScript(const QString &Script) = 0;

    // Procedure 2: HTTPS POST of a JSON Body to URL with the client certificate and key of the PEM file
    // CertFile, its key under CertPassword. Ok with a 2xx answer; Response is the answer's body.
    virtual TCompanionResult PostWithClientCert(const QString &URL, const QString &CertFile,
                                                const QString &CertPassword, const QByteArray &Body) = 0;
    // Procedure 4: HTTPS POST of an XML Body to URL. Ok with a 2xx answer; Response is the answer's body.
    virtual TCompanionResult PostRequest(const QString &URL, const QByteArray &Body) = 0;
    // Procedure 5: sends Message (headers, an empty line and the body, as BuildSmtpsMessage makes it) from
    // FromAddress to ToAddress through the server of an "smtps://" URL, logging in when UserName is given.
    // Safe to call on any thread.
    virtual TCompanionResult SendSmtpsMail(const QString &URL, const QByteArray &Message,
                                           const QString &FromAddress, const QString &ToAddress,
                                           const QString &UserName, const QString &Password) = 0;
};
