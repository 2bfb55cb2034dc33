/*
 * Turns a signing service's JSON answer into the text of a printed bill by replacing tags in
 * place. Plain members are copied through a table of tag and member names, while the time of issue
 * and the tax rows are formatted first.
 */
#include "devices/fiscal/SignedInvoiceTags.h"
#include "foundation/text/Formats.h"
#include "logic/MoneyText.h"
#include "logic/Templates.h"
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

namespace {

// A member holding a number also gives the empty text, since toString converts strings only.
QString Text(const QJsonObject &Answer, const char *Name)
{
    return Answer.value(QLatin1String(Name)).toString();
}

} // namespace

void FillSignedInvoiceTags(QString &BillText, const QJsonObject &Answer)
{
    const struct
    {
        const char *Tag, *Member;
    } plain[] = {
        {"<tin>", "TIN"},      {"<businessname>", "BusinessName"}, {"<locationname>", "LocationName"},
        {"<addr>", "Address"}, {"<district>", "District"},         {"<in>", "IN"},
        {"<ic>", "IC"}};
    for (const auto &tag : plain)
        ReplaceTag(BillText, QLatin1String(tag.Tag), Text(Answer, tag.Member));
    ReplaceTag(BillText, QStringLiteral("<qrcode>"), QStringLiteral("qrcode.gif"));
    // The service's time of issue, to the second, in the program's date-time format.
    const QDateTime issued =
        QDateTime::fromString(Text(Answer, "DT").left(19), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    ReplaceTag(BillText, QStringLiteral("<dt>"),
               issued.isValid() ? FormatDateTime(QString(), issued) : QString());
    QString rows;
    for (const QJsonValue &value : Answer.value(QLatin1String("TaxItems")).toArray()) {
        const QJsonObject item = value.toObject();
        rows += QStringLiteral("<tr><td>") + Text(item, "Label") + QStringLiteral("</td><td>") +
                Text(item, "CategoryName") + QStringLiteral("</td><td class=\"number\">") +
                FormatFloat(QString(), item.value(QLatin1String("Rate")).toDouble()) +
                QStringLiteral("%</td><td class=\"number\">") +
                FormatMoneyWithSymbol(Money::fromDouble(item.value(QLatin1String("Amount")).toDouble())) +
                QStringLiteral("</td></tr>");
    }
    ReplaceTag(BillText, QStringLiteral("<taxitems>"), rows);
}
