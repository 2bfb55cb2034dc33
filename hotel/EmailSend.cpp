#include "hotel/EmailSend.h"
#include "data/Connection.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Translator.h"
#include <QSqlQuery>

namespace {

// A display name goes into the header on one line.
QString headerLine(QString Text)
{
    return Text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

} // namespace

QList<TEmailRecipient> ReadEmailRecipients(Connection &co, int DestId)
{
    const char *sql = DestId == 1
                          ? "select email, fname, lname from Vendor where not email is null and email<>'' "
                            "order by vendorid"
                      : DestId == 2 ? "select email, fname, lname from Worker where not email is null and "
                                      "email<>'' order by workerid"
                                    : "select email, fname, lname from Client where not email is null and "
                                      "email<>'' order by clientid";
    QSqlQuery query = co.Run(QLatin1String(sql), {});
    QList<TEmailRecipient> recipients;
    while (query.next())
        recipients.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toString()});
    return recipients;
}

TMailMessage PersonalMail(const TMailSettings &Settings, const TEmailDraft &Draft, const TEmailRecipient &To)
{
    TMailMessage message;
    message.Subject = Draft.Subject;
    message.FromAddress = Settings.FromAddress;
    message.FromName = headerLine(Settings.SenderName());
    if (message.FromName != Settings.PropertyName) message.Organization = headerLine(Settings.PropertyName);
    if (Draft.ReadReceipt) {
        message.ReadReceiptTo = Settings.FromAddress;
        message.ReadReceiptName = message.FromName;
    }
    if (Draft.DeliveryReceipt) message.ReturnReceiptTo = Settings.FromAddress;
    message.To = {To.Email};
    message.ToName = headerLine(To.FirstName + QLatin1Char(' ') + To.LastName).trimmed();
    message.Body = QString(Draft.Body)
                       .replace(QLatin1String("<email>"), To.Email)
                       .replace(QLatin1String("<firstname>"), To.FirstName)
                       .replace(QLatin1String("<lastname>"), To.LastName)
                       .replace(QLatin1String("<propertyname>"), Settings.PropertyName);
    return message;
}

QString CheckEmailDraft(const TEmailDraft &Draft)
{
    if (!Draft.Subject.contains(QLatin1Char('\r')) && !Draft.Subject.contains(QLatin1Char('\n'))) return {};
    return TranslateText(13616, QStringLiteral("The subject holds a line break; no mail is sent."));
}

TEmailRunResult SendEmailRun(const TMailSettings &Settings, const TEmailDraft &Draft,
                             const QList<TEmailRecipient> &Recipients,
                             const std::function<void(const QString &Recipient)> &Sent,
                             const std::atomic<bool> *Stop)
{
    TEmailRunResult result;
    try {
        TSmtpSession session(Settings);
        for (const TEmailRecipient &recipient : Recipients) {
            if (Stop && *Stop) break;
            const QString address = recipient.Email.trimmed();
            if (!address.contains(QLatin1Char('@')) || address.contains(QLatin1Char('\r')) ||
                address.contains(QLatin1Char('\n'))) {
                result.Failures << TranslateText(13617, QStringLiteral("%1: not an e-mail address"))
                                       .arg(headerLine(recipient.Email));
                continue;
            }
            TEmailRecipient to = recipient;
            to.Email = address;
            const TMailMessage message = PersonalMail(Settings, Draft, to);
            try {
                session.Send(message);
            } catch (const AppError &e) {
                if (!session.Refused()) throw;
                result.Failures << QStringLiteral("%1: %2").arg(address, e.message());
                continue;
            }
            ++result.Sent;
            if (Sent)
                Sent(message.ToName.isEmpty() ? address
                                              : QStringLiteral("%1 <%2>").arg(message.ToName, address));
        }
    } catch (const AppError &e) {
        result.Error = e.fullText();
    }
    return result;
}
