/*
 * Sends one draft as a separate personal mail to each vendor, worker or client that has an
 * address. The two read functions split the chosen table into people who can be written to and
 * names to report as skipped. SendEmailRun then takes the recipients through a single SMTP
 * session, building each mail with PersonalMail and gathering the outcome in its result.
 * CheckEmailDraft is not called by the run, so the caller asks it beforehand.
 */
#include "hotel/EmailSend.h"
#include "data/Connection.h"
#include "foundation/system/Errors.h"
#include "foundation/text/TextHelpers.h"
#include "foundation/text/Translator.h"
#include <QSqlQuery>

namespace {

// A display name goes into the header on one line.
QString headerLine(QString Text)
{
    // Each character is replaced by itself, so a CR LF pair becomes two spaces.
    return Text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

// The table of DestId with its key: 1 vendors, 2 workers, any other value clients.
std::pair<const char *, const char *> recipientTable(int DestId)
{
    return DestId == 1   ? std::pair{"Vendor", "vendorid"}
           : DestId == 2 ? std::pair{"Worker", "workerid"}
                         : std::pair{"Client", "clientid"};
}

} // namespace

QList<TEmailRecipient> ReadEmailRecipients(Connection &co, int DestId)
{
    const auto [table, key] = recipientTable(DestId);
    // The condition is the exact opposite of the one in ReadEmailSkipped, so a row appears in one
    // of the two lists and not in both; change them together.
    QSqlQuery query = co.Run(QStringLiteral("select email, fname, lname from %1 where not email is null and "
                                            "email<>'' order by %2")
                                 .arg(QLatin1String(table), QLatin1String(key)),
                             {});
    QList<TEmailRecipient> recipients;
    while (query.next())
        recipients.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toString()});
    return recipients;
}

QStringList ReadEmailSkipped(Connection &co, int DestId)
{
    const auto [table, key] = recipientTable(DestId);
    // A vendor is named as the vendor list names them: by the company where there is one.
    QSqlQuery query = co.Run(
        QStringLiteral("select fname, lname, %3 from %1 where email is null or email = '' "
                       "order by %2")
            .arg(QLatin1String(table), QLatin1String(key), QLatin1String(DestId == 1 ? "company" : "''")),
        {});
    QStringList names;
    while (query.next()) {
        const QString company = query.value(2).toString();
        // Trimming drops the joining space when one name is missing: an empty first name and
        // "Smith" give "Smith".
        names << (company.isEmpty()
                      ? (query.value(0).toString() + QLatin1Char(' ') + query.value(1).toString()).trimmed()
                      : company);
    }
    return names;
}

TMailMessage PersonalMail(const TMailSettings &Settings, const TEmailDraft &Draft, const TEmailRecipient &To)
{
    TMailMessage message;
    message.Subject = Draft.Subject;
    message.FromAddress = Settings.FromAddress;
    message.FromName = headerLine(Settings.SenderName());
    // The property is named separately only when the sender goes by another name; otherwise it
    // would appear twice.
    if (message.FromName != Settings.PropertyName) message.Organization = headerLine(Settings.PropertyName);
    if (Draft.ReadReceipt) {
        message.ReadReceiptTo = Settings.FromAddress;
        message.ReadReceiptName = message.FromName;
    }
    if (Draft.DeliveryReceipt) message.ReturnReceiptTo = Settings.FromAddress;
    message.To = {To.Email};
    // With both names empty only the joining space remains and is trimmed away; SendEmailRun
    // relies on that to report the bare address.
    message.ToName = headerLine(To.FirstName + QLatin1Char(' ') + To.LastName).trimmed();
    // Works on a copy, so the draft keeps its placeholders for the next recipient. Each occurrence
    // is replaced, but case counts: "<Email>" stays as typed.
    message.Body = QString(Draft.Body)
                       .replace(QLatin1String("<email>"), To.Email)
                       .replace(QLatin1String("<firstname>"), To.FirstName)
                       .replace(QLatin1String("<lastname>"), To.LastName)
                       .replace(QLatin1String("<propertyname>"), Settings.PropertyName);
    return message;
}

QString CheckEmailDraft(const TEmailDraft &Draft)
{
    // An empty result means the subject can be used; otherwise the text to show is returned.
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
        // Opened inside the outer try, so an AppError while connecting ends up in result.Error
        // with nothing sent.
        TSmtpSession session(Settings);
        for (const TEmailRecipient &recipient : Recipients) {
            // Looked at between mails only: one being sent is finished first. A null Stop means
            // the run cannot be stopped, and stopping sets no error.
            if (Stop && *Stop) break;
            const QString address = recipient.Email.trimmed();
            if (!IsEmailAddress(address)) {
                result.Failures << TranslateText(13617, QStringLiteral("%1: not an e-mail address"))
                                       .arg(headerLine(recipient.Email));
                continue;
            }
            // The trimmed address is used both for the delivery and for "<email>" in the body.
            TEmailRecipient to = recipient;
            to.Email = address;
            const TMailMessage message = PersonalMail(Settings, Draft, to);
            try {
                session.Send(message);
            } catch (const AppError &e) {
                // A refusal concerns this recipient alone and the run goes on; any other error
                // ends it. If of five mails the second is refused and the connection fails at the
                // fourth, the result is Sent 2, one failure and Error filled.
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
