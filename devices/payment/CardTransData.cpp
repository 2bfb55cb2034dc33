/*
 * Holds the one shared record of the card payment in progress and turns its card data into stored
 * text and back. Encoding and decoding pass through the card-data cipher, and working copies of
 * the text are overwritten after use. EndCardExchange derives the masked number first, as the wipe
 * that follows removes its source.
 */
#include "devices/payment/CardTransData.h"
#include "devices/payment/CardDataCipher.h"

TCardTransData CardTrans;

void WipeText(QString &Text)
{
    Text.fill(QChar(u'\0'));
    Text.clear();
}

void ClearCardTransData()
{
    for (QString *text : {&CardTrans.Track, &CardTrans.AccountNo, &CardTrans.ExpDate, &CardTrans.AuthCode,
                          &CardTrans.TransId, &CardTrans.MaskedNo, &CardTrans.MediaInfo})
        WipeText(*text);
}

// In "B4111^GUEST" the "^" is at 5, so the 4 characters from 1 on are taken. No "^", or nothing
// before it but the format code, gives an empty string.
QString TrackAccountNumber(const QString &Track)
{
    const qsizetype end = Track.indexOf(QLatin1Char('^'));
    return end > 1 ? Track.mid(1, end - 1) : QString();
}

void EndCardExchange()
{
    QString number = CardTrans.AccountNo.isEmpty() ? TrackAccountNumber(CardTrans.Track) : CardTrans.AccountNo;
    // Without a number the earlier MaskedNo stays.
    if (!number.isEmpty()) CardTrans.MaskedNo = MaskCardNumber(number);
    WipeText(number);
    WipeText(CardTrans.Track);
    WipeText(CardTrans.AccountNo);
    WipeText(CardTrans.ExpDate);
}

QString MaskCardNumber(const QString &Number)
{
    if (Number.size() <= 4) return Number;
    return QString(Number.size() - 4, QLatin1Char('*')) + Number.right(4);
}

QString EncodeCardInfo()
{
    QString text = CardTrans.Track.isEmpty()
                       ? QStringLiteral("CCA;") + CardTrans.AccountNo + QLatin1Char(';') + CardTrans.ExpDate
                       : QStringLiteral("CCT;") + CardTrans.Track;
    QByteArray plain = text.toUtf8();
    WipeText(text);
    const QString stored = EncipherCardData(plain);
    plain.fill('\0');
    return stored;
}

bool DecodeCardInfo(const QString &Text)
{
    // Cleared before deciphering, so a failure leaves no data of an earlier card.
    ClearCardTransData();
    if (Text.isEmpty()) return false;
    QByteArray plain = DecipherCardData(Text);
    QString text = QString::fromUtf8(plain);
    plain.fill('\0');
    if (text.isEmpty()) return false;
    const qsizetype head = text.indexOf(QLatin1Char(';'));
    // rest only points into text, so the parts are copied out with toString before text is wiped.
    // "CCA;4111;12/25" gives number 4111 and expiry 12/25.
    const QStringView rest = head < 0 ? QStringView() : QStringView(text).mid(head + 1);
    if (QStringView(text).left(head) == u"CCT") {
        CardTrans.Track = rest.toString();
    } else {
        const qsizetype cut = rest.indexOf(QLatin1Char(';'));
        CardTrans.AccountNo = rest.left(cut).toString();
        CardTrans.ExpDate = cut < 0 ? QString() : rest.mid(cut + 1).toString();
    }
    WipeText(text);
    return true;
}
