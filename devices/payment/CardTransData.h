#pragma once
#include "foundation/text/Money.h"
#include <QString>

// The card payment in progress (CardTrans). The card's own data (Track, AccountNo, ExpDate) lives only for one
// exchange with the gateway: EndCardExchange wipes it and keeps what a payment row may hold.
struct TCardTransData
{
    Money Amount;    // to charge: the payment's paid amount
    int OrderId = 0; // the order (or deposit) id
    QString Track;   // track 1 of a swiped card, without its "%" and "?" sentinels
    QString AccountNo;
    QString ExpDate; // as entered ("12/25") or read
    QString AuthCode;
    QString TransId;
    // What outlives the exchange: the masked number of an approved card, and the enciphered card data of a
    // payment accepted while the computer was offline (EncodeCardInfo).
    QString MaskedNo;
    QString MediaInfo;
};

extern TCardTransData CardTrans;

// Empties (and wipes) the strings; Amount and OrderId stay.
void ClearCardTransData();
// The end of an exchange: MaskedNo from the card number (or the number in the track), then Track, AccountNo
// and ExpDate wiped.
void EndCardExchange();
// Every character but the last four as "*"; four characters or fewer stay as they are.
QString MaskCardNumber(const QString &Number);
// The card number of a track 1 ("B4111...^NAME^2512..."): the text between its format code and the first "^".
QString TrackAccountNumber(const QString &Track);
// Overwrites the characters before letting the text go, so that card data does not linger in freed memory.
void WipeText(QString &Text);

// The stored card data of CardTrans: "CCT;" + Track when a track was read, else "CCA;" + AccountNo + ";" +
// ExpDate, enciphered under the card-data key (CardDataCipher.h). Raises AppError when the key cannot be had.
QString EncodeCardInfo();
// Clears the strings of CardTrans and fills them from stored data. False for an empty result. Data that the
// key of this computer cannot decipher raises AppError with a clear message.
bool DecodeCardInfo(const QString &Text);
