/*
 * Splits the raw text of a card swipe into up to three tracks and, on request, picks the card's
 * fields out of them. ParseSwipe cuts the tracks at their sentinels, then hands the pieces of
 * track 1 to ParseName and ParseExpiry. When track 1 lacks the expected form it falls back to
 * track 2, which gives no name.
 */
#include "devices/opos/SwipeTracks.h"

namespace {

// "SURNAME/FIRST M.TITLE"
void ParseName(const QString &Name, TMSRData &Card)
{
    // Without a slash left(-1) gives the whole text, so all of it becomes the surname. "GUEST/ANN
    // B.MR" gives surname GUEST, title MR, first name ANN and initial B.
    const qsizetype slash = Name.indexOf(QLatin1Char('/'));
    Card.Surname = Name.left(slash).trimmed();
    if (slash < 0) return;
    QString given = Name.mid(slash + 1);
    const qsizetype dot = given.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        Card.Title = given.mid(dot + 1).trimmed();
        given.truncate(dot);
    }
    const QStringList words = given.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (!words.isEmpty()) Card.FirstName = words[0];
    if (words.size() > 1) Card.MiddleInitial = words[1].left(1);
}

// "YYMM" then the three-digit service code, as both tracks end.
void ParseExpiry(const QString &Text, TMSRData &Card)
{
    Card.ExpirationDate = Text.left(4);
    Card.ServiceCode = Text.mid(4, 3);
}

} // namespace

TMSRData ParseSwipe(const QByteArray &Data, bool Parse)
{
    const QString text = QString::fromLatin1(Data);
    TMSRData card;
    bool track2Seen = false;
    for (qsizetype i = 0; i < text.size();) {
        const QChar start = text[i];
        // Track 3 may start with "+" or with a second ";", which is why track2Seen is kept.
        QString *track = nullptr;
        if (start == QLatin1Char('%'))
            track = &card.Track1Data;
        else if (start == QLatin1Char(';') && !track2Seen)
            track = &card.Track2Data, track2Seen = true;
        else if (start == QLatin1Char(';') || start == QLatin1Char('+'))
            track = &card.Track3Data;
        if (!track) {
            ++i;
            continue;
        }
        // A track without its "?" runs to the end of the text; i then lies past the size and the
        // loop ends.
        qsizetype end = text.indexOf(QLatin1Char('?'), i + 1);
        if (end < 0) end = text.size();
        *track = text.mid(i + 1, end - i - 1);
        i = end + 1;
    }
    if (!Parse) return card;
    const QStringList track1 = card.Track1Data.split(QLatin1Char('^'));
    if (track1.size() >= 3 && card.Track1Data.startsWith(QLatin1Char('B'))) {
        card.AccountNumber = track1[0].mid(1);
        ParseName(track1[1], card);
        ParseExpiry(track1[2], card);
    } else if (const qsizetype equals = card.Track2Data.indexOf(QLatin1Char('=')); equals >= 0) {
        card.AccountNumber = card.Track2Data.left(equals);
        ParseExpiry(card.Track2Data.mid(equals + 1), card);
    }
    return card;
}
