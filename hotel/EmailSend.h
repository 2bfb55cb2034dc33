#pragma once
#include "logic/SmtpMail.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

class Connection;

// The mass e-mail of the Email Sender page: one personal mail to every client, vendor or worker with an
// address. The recipients are read on the user-interface thread; SendEmailRun may then run on a worker
// thread, sharing nothing with the windows.

struct TEmailRecipient
{
    QString Email, FirstName, LastName;
};

// What the page's message asks for.
struct TEmailDraft
{
    QString Subject, Body;
    bool ReadReceipt = false, DeliveryReceipt = false;
};

// The recipients of DestId (1 vendors, 2 workers, any other value clients) whose address is not empty, in the
// order of their keys.
QList<TEmailRecipient> ReadEmailRecipients(Connection &co, int DestId);

// The names of the recipients of DestId who have no address (none or an empty one), in the order of their
// keys: the run passes them by, and says so.
QStringList ReadEmailSkipped(Connection &co, int DestId);

// The mail for one recipient: "<email>", "<firstname>", "<lastname>" and "<propertyname>" of the body filled,
// the recipient shown by first and last name, the sender by the settings' sender name (its "<propertyname>"
// filled) with the property name as organization when the two differ, and the receipt headers the draft asks
// for.
TMailMessage PersonalMail(const TMailSettings &Settings, const TEmailDraft &Draft, const TEmailRecipient &To);

// A subject with a line break could not be sent to anyone: the numbered text that says so, or empty.
QString CheckEmailDraft(const TEmailDraft &Draft);

struct TEmailRunResult
{
    int Sent = 0;
    // Each address that did not get its mail, with the server's own reason or the program's (an address
    // without "@" and a domain).
    QStringList Failures;
    // The failure of the connection or the login that ended the run early; empty when the run went through.
    QString Error;
};

// Sends every recipient its mail over one SMTP session. A message refused for its address does not stop the
// run: the address is listed with the reason and the next recipient follows. A failed connection or login
// ends the run. Sent(recipient as the To header shows it) follows each accepted mail; Stop, when set, ends
// the run between two messages.
TEmailRunResult SendEmailRun(const TMailSettings &Settings, const TEmailDraft &Draft,
                             const QList<TEmailRecipient> &Recipients,
                             const std::function<void(const QString &Recipient)> &Sent = {},
                             const std::atomic<bool> *Stop = nullptr);
