#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

// Mail as the program sends it: the message builder and the SMTP client of the mail of reports, the
// notifications and the mass e-mail.

// The subject the send-mail window offers, set by the caller that shows a report just before; and the text of
// the last X/Z-out report, which its notification mails (a closed order's mail renders its own bill).
extern QString MailSubject;
extern QString NotifyMailBody;

// The mail settings of the Preferences with the property name, copied: a notification thread works on its own
// copy, taken on the main thread.
struct TMailSettings
{
    QString FromName, FromAddress, SMTPServer;
    bool DoAuth = false;
    QString UserName, Password;
    QString NotifEmail;
    QString PropertyName;

    // The settings object's values and the property name of now.
    static TMailSettings Current();
    // EmailFromName with "<propertyname>" replaced by the property name.
    QString SenderName() const;
};

// One message: a plain-text body and at most one attached file.
struct TMailMessage
{
    QString Subject;
    QString FromAddress, FromName;
    QString Organization; // empty: no header
    QStringList To;
    // The display name of a single recipient in To, shown with its address in the header; empty for none.
    QString ToName;
    // Recipients of the envelope only; no header names them.
    QStringList Bcc;
    QString Body;
    // "X-Confirm-Reading-To" and a disposition-notification request to ReadReceiptName <ReadReceiptTo>.
    QString ReadReceiptTo, ReadReceiptName;
    // "Return-Receipt-To".
    QString ReturnReceiptTo;
    // The file attached; empty for none. It goes under AttachmentName, or under its own name without one.
    QString AttachmentPath;
    QString AttachmentName;
};

// The message as sent: headers (non-ASCII texts as encoded words), then the body as UTF-8 text, with the
// attachment in a multipart message. A line break in any header value raises AppError (14500), and so does
// an attachment that cannot be read (EFileError).
QByteArray BuildMailMessage(const TMailMessage &Message);

class TSmtpConnection;

// One SMTP session of the settings' server for several messages (the mass e-mail): the connection and the
// login made by the first Send serve the next ones. Use on one thread at a time.
class TSmtpSession
{
public:
    explicit TSmtpSession(const TMailSettings &Settings, std::function<void(const QString &)> Progress = {});
    ~TSmtpSession();
    TSmtpSession(const TSmtpSession &) = delete;
    TSmtpSession &operator=(const TSmtpSession &) = delete;

    // Sends one message as SendSmtpMail does.
    void Send(const TMailMessage &Message);
    // Whether the last Send failed on this message alone (an address the server refused or that cannot be
    // sent), so that the session may go on with the next one; false after a failure of the connection or
    // the login.
    bool Refused() const { return m_refused; }

private:
    std::unique_ptr<TSmtpConnection> m_connection;
    bool m_refused = false;
};

// Sends the message through the SMTP server of the settings: SMTPServer is a host, optionally with ":port"
// (25 without one); TLS through STARTTLS when the server offers it; a login with the user name and password
// when DoAuth is set. Progress gets the server's replies as they come. A failure raises AppError with the
// server's own error; the password is never part of it.
void SendSmtpMail(const TMailSettings &Settings, const TMailMessage &Message,
                  const std::function<void(const QString &)> &Progress = {});

// Text helpers of mail headers.
bool IsAscii(const QString &Text);
// Text in the charset, or nothing when the charset cannot hold all of it.
std::optional<QByteArray> EncodeIn(const char *Charset, const QString &Text);
// RFC 2047 encoded words of at most 75 characters each, folded onto continuation lines; a character is never
// split between two words.
QByteArray EncodedWords(const char *Charset, const QString &Text);
