/*
 * Builds the XML text of a gateway request and picks single values out of the response. The helper
 * escaped guards values on the way in through MakeTag, and its counterpart unescaped restores them
 * on the way out in GetTagValue. TAuthorizeNet assembles its request from these pieces, working
 * from the inner elements outwards. The request grows by appending, so a new one has to start with
 * ClearRequest.
 */
#include "devices/payment/XMLTrans.h"
#include "data/Prefs.h"
#include "devices/payment/CardTransData.h"
#include <QHash>
#include <QRegularExpression>

namespace {

// The apostrophe is replaced last because its entity brings an ampersand of its own, which
// toHtmlEscaped would otherwise escape again: O'Neil & Co becomes O&apos;Neil &amp; Co.
QString escaped(const QString &Value)
{
    QString text = Value.toHtmlEscaped(); // & < > "
    text.replace(QLatin1Char('\''), QStringLiteral("&apos;"));
    return text;
}

// Works in one pass from left to right, so text that an entity produced is not decoded again:
// "&amp;lt;" gives "&lt;" and not "<".
QString unescaped(const QString &Value)
{
    if (!Value.contains(QLatin1Char('&'))) return Value;
    static const QRegularExpression entity(QStringLiteral("&(#x[0-9A-Fa-f]+|#[0-9]+|lt|gt|amp|quot|apos);"));
    QString text;
    qsizetype done = 0;
    for (auto it = entity.globalMatch(Value); it.hasNext();) {
        const auto match = it.next();
        text += QStringView(Value).mid(done, match.capturedStart() - done);
        const QString name = match.captured(1);
        if (name.startsWith(QLatin1Char('#'))) {
            bool ok = false;
            const uint code = name.startsWith(QLatin1String("#x")) ? name.mid(2).toUInt(&ok, 16)
                                                                  : name.mid(1).toUInt(&ok, 10);
            const char32_t character = char32_t(code);
            // A number that overflows or lies above 0x10FFFF is kept as it was written: "&#65;"
            // gives "A", while "&#x110000;" stays.
            text += ok && code <= 0x10FFFF ? QString::fromUcs4(&character, 1) : match.captured(0);
        } else {
            static const QHash<QString, QChar> named{{QStringLiteral("lt"), u'<'},   {QStringLiteral("gt"), u'>'},
                                                    {QStringLiteral("amp"), u'&'},  {QStringLiteral("quot"), u'"'},
                                                    {QStringLiteral("apos"), u'\''}};
            text += named.value(name);
        }
        done = match.capturedEnd();
    }
    text += QStringView(Value).mid(done);
    return text;
}

} // namespace

TXMLTrans::~TXMLTrans()
{
    WipeText(m_request);
}

void TXMLTrans::ClearRequest()
{
    WipeText(m_request);
}

void TXMLTrans::SetRequest(const QString &Text)
{
    // Assigning alone would let go of the previous text without overwriting it.
    WipeText(m_request);
    m_request = Text;
}

QString TXMLTrans::MakeTag(const QString &Name, const QString &Value)
{
    return MakeGroup(Name, escaped(Value));
}

QString TXMLTrans::MakeGroup(const QString &Name, const QString &Inner)
{
    return QLatin1Char('<') + Name + QLatin1Char('>') + Inner + QStringLiteral("</") + Name + QLatin1Char('>');
}

QString TXMLTrans::GetTagValue(const QString &Name) const
{
    // The closing bracket is part of the search, so an opening tag with attributes is not found.
    const QString open = QLatin1Char('<') + Name + QLatin1Char('>');
    const qsizetype start = m_response.indexOf(open);
    if (start < 0) return {};
    const qsizetype from = start + open.size();
    const qsizetype end = m_response.indexOf(QStringLiteral("</") + Name + QLatin1Char('>'), from);
    return unescaped(end < 0 ? m_response.mid(from) : m_response.mid(from, end - from));
}

void TAuthorizeNet::BuildAuthorizeNetRequest(const TCardTransData &Card)
{
    ClearRequest();
    AddText(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<createTransactionRequest "
                           "xmlns=\"AnetApi/xml/v1/schema/AnetApiSchema.xsd\">"));
    AddGroup(QStringLiteral("merchantAuthentication"),
             MakeTag(QStringLiteral("name"), Prefs->CCAPILoginID) +
                 MakeTag(QStringLiteral("transactionKey"), Prefs->CCTransKey));
    // A track, when there is one, replaces the card number and expiry, which are then left out.
    QString payment =
        Card.Track.isEmpty()
            ? MakeGroup(QStringLiteral("creditCard"), MakeTag(QStringLiteral("cardNumber"), Card.AccountNo) +
                                                          MakeTag(QStringLiteral("expirationDate"), Card.ExpDate))
            : MakeGroup(QStringLiteral("trackData"), MakeTag(QStringLiteral("track1"), Card.Track));
    QString request =
        MakeTag(QStringLiteral("transactionType"), QStringLiteral("authCaptureTransaction")) +
        // The exact amount with a point and no trailing zeros, whatever the user's locale.
        MakeTag(QStringLiteral("amount"), Card.Amount.toText()) + MakeGroup(QStringLiteral("payment"), payment) +
        MakeGroup(QStringLiteral("retail"), MakeTag(QStringLiteral("marketType"), Prefs->CCMarketType) +
                                                MakeTag(QStringLiteral("deviceType"), QStringLiteral("5")));
    AddGroup(QStringLiteral("transactionRequest"), request);
    AddText(QStringLiteral("</createTransactionRequest>"));
    // These local texts hold the card data a second time, so wiping the member alone would leave
    // it in memory.
    WipeText(request);
    WipeText(payment);
}
