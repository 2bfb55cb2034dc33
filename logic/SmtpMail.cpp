/*
 * Builds a mail as MIME text and hands it to an SMTP connection. TSmtpSession keeps one connection
 * for the messages sent through it, and SendSmtpMail is the short form for a single mail. Send
 * lets BuildMailMessage check the values and write headers and base64 parts, then passes the bytes
 * on with the recipients. To and Bcc are joined only in that recipient list; the headers name To
 * alone, so Bcc stays hidden from the readers. Failures reach the caller as exceptions.
 */
#include "logic/SmtpMail.h"
#include "data/Prefs.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Translator.h"
#include "logic/NetTransfer.h"
#include "logic/SharedLookups.h"
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QUuid>
#include <algorithm>
#include <cstring>

QString MailSubject;
QString NotifyMailBody;

namespace {

// A header value as it goes on the wire: ASCII as it is, anything else as UTF-8 encoded words.
QByteArray headerText(const QString &Text)
{
    return IsAscii(Text) ? Text.toLatin1() : EncodedWords("UTF-8", Text);
}

// "Name <address>", the name quoted (or encoded) when there is one.
QByteArray mailbox(const QString &Name, const QString &Address)
{
    if (Name.isEmpty()) return Address.toUtf8();
    QString quoted = Name;
    // Backslashes are doubled before the quotes are escaped; the other way round, the backslashes
    // just added would be doubled too. An encoded name is not in quotes, so it is taken from the
    // unescaped Name.
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
    const QByteArray name = IsAscii(Name) ? '"' + quoted.toLatin1() + '"' : EncodedWords("UTF-8", Name);
    return name + " <" + Address.toUtf8() + '>';
}

// Base64 in lines of 76 characters.
QByteArray base64Lines(const QByteArray &Data)
{
    const QByteArray text = Data.toBase64();
    QByteArray lines;
    // 57 bytes of data fill one line of 76 characters; 58 bytes make 80 characters, so a second
    // line holds the last 4. Empty data gives no line at all.
    for (qsizetype i = 0; i < text.size(); i += 76)
        lines += text.mid(i, 76) + "\r\n";
    return lines;
}

// The body as UTF-8 with CR LF line ends, in base64: no line of it can be read as the end of the data.
QByteArray textPart(const QString &Body)
{
    QString text = Body;
    // Existing CR LF pairs are first reduced to LF, otherwise the second step would turn them into
    // CR CR LF. "a\r\nb\nc" comes out with CR LF in both places.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"))
        .replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
           base64Lines(text.toUtf8());
}

// A line break inside a value would end its header there and make the rest a header of its own, so
// the mail is refused rather than altered.
void refuseLineBreak(const QString &Value)
{
    if (HasLineBreak(Value))
        throw AppError(TranslateText(14500, QStringLiteral("A subject or an address of the mail holds a line "
                                                           "break; the mail is not sent.")),
                       14500);
}

} // namespace

bool IsAscii(const QString &Text)
{
    return std::all_of(Text.begin(), Text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// Empty in two cases: the charset is unknown, or Text holds a character it cannot express. The
// second is known only after encoding, hence the later test.
std::optional<QByteArray> EncodeIn(const char *Charset, const QString &Text)
{
    QStringEncoder encoder(Charset);
    if (!encoder.isValid()) return std::nullopt;
    QByteArray bytes = encoder.encode(Text);
    if (encoder.hasError()) return std::nullopt;
    return bytes;
}

// An encoded word may have 75 characters, of which 7 are the fixed marks. For UTF-8 that leaves
// (75 - 5 - 7) / 4 * 3 = 45 bytes a word, which become 60 base64 characters and 72 with the frame.
QByteArray EncodedWords(const char *Charset, const QString &Text)
{
    // "=?" charset "?B?" base64 "?=": the base64 part holds 3 bytes in each 4 characters.
    const qsizetype perWord = (75 - qsizetype(std::strlen(Charset)) - 7) / 4 * 3;
    QByteArray words, chunk;
    const auto flush = [&] {
        if (chunk.isEmpty()) return;
        // Words are separated by a folded line; readers drop the white space between two encoded
        // words, so the text joins up again.
        if (!words.isEmpty()) words += "\r\n ";
        words += "=?" + QByteArray(Charset) + "?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    // Goes by code point, not by UTF-16 unit or byte, because each word is decoded by itself and a
    // character must not be split between two.
    for (const char32_t code : Text.toUcs4()) {
        // The result is used without a test, so Charset must be able to express each character of
        // Text.
        const QByteArray bytes = *EncodeIn(Charset, QString::fromUcs4(&code, 1));
        if (chunk.size() + bytes.size() > perWord) flush();
        chunk += bytes;
    }
    flush();
    return words;
}

TMailSettings TMailSettings::Current()
{
    TMailSettings settings;
    // Without Prefs the mail fields keep their defaults; the property name is read in either case.
    if (Prefs) {
        settings.FromName = Prefs->EmailFromName;
        settings.FromAddress = Prefs->EmailFromAddress;
        settings.SMTPServer = Prefs->SMTPServer;
        settings.DoAuth = Prefs->EmailDoAuth;
        settings.UserName = Prefs->EmailUserName;
        settings.Password = Prefs->EmailPassword;
        settings.NotifEmail = Prefs->NotifEmail;
    }
    settings.PropertyName = GetPropertyName();
    return settings;
}

QString TMailSettings::SenderName() const
{
    // Works on a copy, so FromName keeps its tag.
    return QString(FromName).replace(QLatin1String("<propertyname>"), PropertyName);
}

QByteArray BuildMailMessage(const TMailMessage &Message)
{
    // The checks come before anything is built or the attachment is opened.
    for (const QString &value :
         {Message.Subject, Message.FromAddress, Message.FromName, Message.ToName, Message.Organization,
          Message.ReadReceiptTo, Message.ReadReceiptName, Message.ReturnReceiptTo, Message.AttachmentName})
        refuseLineBreak(value);
    for (const QStringList &list : {Message.To, Message.Bcc})
        for (const QString &address : list)
            refuseLineBreak(address);

    QByteArray headers;
    const auto add = [&headers](const char *Name, const QByteArray &Value) {
        headers += Name + QByteArray(": ") + Value + "\r\n";
    };
    add("From", mailbox(Message.FromName, Message.FromAddress));
    // ToName can belong to one address only, so with several recipients it is left out. With Bcc
    // recipients alone, no To header is written.
    if (Message.To.size() == 1 && !Message.ToName.isEmpty())
        add("To", mailbox(Message.ToName, Message.To.constFirst()));
    else if (!Message.To.isEmpty())
        add("To", Message.To.join(QStringLiteral(", ")).toUtf8());
    add("Subject", headerText(Message.Subject));
    add("Date", QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1());
    add("Message-ID", '<' + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + "@keltro>");
    if (!Message.Organization.isEmpty()) add("Organization", headerText(Message.Organization));
    if (!Message.ReadReceiptTo.isEmpty()) {
        add("X-Confirm-Reading-To", Message.ReadReceiptTo.toUtf8());
        add("Disposition-Notification-To", mailbox(Message.ReadReceiptName, Message.ReadReceiptTo));
    }
    if (!Message.ReturnReceiptTo.isEmpty()) add("Return-Receipt-To", Message.ReturnReceiptTo.toUtf8());
    add("MIME-Version", "1.0");

    // The text part starts with its own Content-Type lines, so it can complete the mail's headers
    // here and serve as the first part of a multipart mail below.
    if (Message.AttachmentPath.isEmpty()) return headers + textPart(Message.Body);

    QFile file(Message.AttachmentPath);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(TranslateText(14501, QStringLiteral("The file %1 cannot be attached to the mail."))
                             .arg(Message.AttachmentPath),
                         14501, file.errorString());
    const QByteArray data = file.readAll();
    // The underscore is not a base64 character, so the boundary cannot turn up in the encoded text
    // or attachment.
    const QByteArray boundary = "=_" + QUuid::createUuid().toByteArray(QUuid::Id128);
    const QByteArray name = headerText(Message.AttachmentName.isEmpty()
                                           ? QFileInfo(Message.AttachmentPath).fileName()
                                           : Message.AttachmentName);
    QByteArray message = headers + "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    message += "--" + boundary + "\r\n" + textPart(Message.Body);
    message += "--" + boundary + "\r\n";
    message += "Content-Type: application/octet-stream; name=\"" + name + "\"\r\n";
    message += "Content-Transfer-Encoding: base64\r\n";
    message += "Content-Disposition: attachment; filename=\"" + name + "\"\r\n\r\n";
    message += base64Lines(data);
    message += "--" + boundary + "--\r\n";
    return message;
}

TSmtpSession::TSmtpSession(const TMailSettings &Settings, std::function<void(const QString &)> Progress)
{
    QString server = Settings.SMTPServer.trimmed();
    refuseLineBreak(server);
    // "mail" becomes "mail:25", while "mail:587" keeps its port.
    if (!server.contains(QLatin1Char(':'))) server += QStringLiteral(":25");
    m_connection = std::make_unique<TSmtpConnection>(
        QStringLiteral("smtp://") + server, Settings.DoAuth ? Settings.UserName : QString(),
        Settings.DoAuth ? Settings.Password : QString(), std::move(Progress));
}

TSmtpSession::~TSmtpSession() = default;

void TSmtpSession::Send(const TMailMessage &Message)
{
    // Set before the message is built, so it stays true when BuildMailMessage throws; after a send
    // the connection's own answer replaces it.
    m_refused = true;
    const QByteArray data = BuildMailMessage(Message);
    const TCompanionResult result = m_connection->Send(data, Message.FromAddress, Message.To + Message.Bcc);
    m_refused = m_connection->Refused();
    // Thrown after m_refused is updated, so the session's state is current when the caller catches
    // the error.
    if (!result.Ok) throw AppError(result.Error, 3743);
}

void SendSmtpMail(const TMailSettings &Settings, const TMailMessage &Message,
                  const std::function<void(const QString &)> &Progress)
{
    TSmtpSession(Settings, Progress).Send(Message);
}
