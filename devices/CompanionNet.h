#pragma once
#include "data/services/CompanionLib.h"
#include <QByteArray>
#include <QString>
#include <functional>

// The network side of the companion library (procedures 2, 4 and 5) over libcurl. Each call has an easy
// handle of its own, so mail can go out on notification threads while the user-interface thread posts.
// TLS servers are always verified, peer and host name, against the system's store or the file of
// certificate authorities that the installation setting TlsCaFile names. The installation's NetConnectTimeout
// and NetRequestTimeout (seconds) bound making a connection and a whole call, so a dead or silent server
// ends in a failure. Passwords go to libcurl only; no message, trace or file holds one, and traced addresses
// carry no user information.

// The message that procedure 5 sends: "Subject: " + Subject, a content type when one is needed, an empty
// line and the body, all separated by CR LF. For an Arabic user locale the content type names ISO-8859-6 and
// the text is encoded in it; any other text that is not plain ASCII is sent as UTF-8 with an encoded subject
// (as is Arabic-locale text that ISO-8859-6 cannot hold). A plain-ASCII message in another locale is exactly
// "Subject: " + Subject + "\r\n\r\n" + Body. A subject with CR or LF raises AppError.
QByteArray BuildSmtpsMessage(const QString &Subject, const QString &Body);

// Runs Call (a post of the companion library) on a thread of its own while the event loop runs, so that the
// windows keep painting while the server thinks; the time limits above end a silent server.
TCompanionResult WhilePainting(const std::function<TCompanionResult()> &Call);
// Runs Work on a thread of its own while the event loop runs; an AppError it raises is raised here.
void RunWhilePainting(const std::function<void()> &Work);
