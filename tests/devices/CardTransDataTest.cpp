/*
 * Checks the path of card data through a payment: text from a card reader or the keyboard is cut
 * and checked, turned into a gateway request, enciphered for storage and wiped at the end. The
 * text tests need no setup, while those that touch Prefs, the key file or the global CardTrans run
 * on a CardTest fixture. EncodeCardInfo and DecodeCardInfo take no card argument: they work on
 * CardTrans, so a test fills its fields before encoding and reads them after decoding.
 */
#include "data/Prefs.h"
#include "devices/payment/CardDataCipher.h"
#include "devices/payment/CardTransData.h"
#include "devices/payment/EnterCardData.h"
#include "devices/payment/ReadCard.h"
#include "devices/payment/XMLTrans.h"
#include "foundation/system/Errors.h"
#include "tests/devices/CardTestSupport.h"
#include "tests/support/TestSupport.h"
#include <QFile>
#include <QFileInfo>

// The last four digits stay and each one before them becomes a star, so "12345" gives one star and
// "2345". A number of four digits or fewer has nothing before them and comes back unmasked.
TEST(CardTextsTest, MaskCardNumber)
{
    const struct
    {
        const char *number, *masked;
    } cases[] = {
        {"4111111111111111", "************1111"},
        {"1234", "1234"},
        {"123", "123"},
        {"12345", "*2345"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MaskCardNumber(QString::fromLatin1(c.number)), QString::fromLatin1(c.masked)) << c.number;
}

// The track is what follows the "%" of "%B", up to the next "?". Whatever stands before the "%" or
// after that "?" is dropped, and without a "?" the text so far is the answer, so it can be asked
// for while input is still arriving.
TEST(CardTextsTest, WedgeInputGivesTheTrack)
{
    const struct
    {
        const char *input, *track;
    } cases[] = {
        {"%B4111^GUEST/A^2512?;4111=2512?", "B4111^GUEST/A^2512"},
        {"%B4111^GUE", "B4111^GUE"}, // still typing
        {"noise%B5500^X^2601?", "B5500^X^2601"},
        {";4111=2512?", ""}, // no track 1
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WedgeTrack(QString::fromLatin1(c.input)), QString::fromLatin1(c.track)) << c.input;
}

// A typed card is refused before anything is sent unless number, month and year can be right.
TEST(CardTextsTest, TypedEntryIsChecked)
{
    const QString number = QStringLiteral("The card number must have 12 to 19 digits.");
    const QString month = QStringLiteral("The month of the expiration date must be 01 to 12.");
    const QString year = QStringLiteral("The year of the expiration date must have two digits.");
    const QString length =
        QStringLiteral("The card number does not have as many digits as a card of its kind.");
    const QString luhn = QStringLiteral("The card number is mistyped: its check digit does not match.");
    // An empty refusal means the entry is accepted. The check digit follows the Luhn sum: every
    // second digit from the right is doubled, with 9 taken off above 9, and the total must be a
    // multiple of 10. 4111111111111111 gives 8 + 14 + 8 = 30, and a final 2 makes it 31. The
    // length for the kind of card is judged before that: the Visa number of twelve digits sums to
    // 24 and is still refused for its length, and the one of fifteen digits sums to 30 and is
    // refused all the same.
    const struct
    {
        const char *name, *number, *month, *year;
        QString refusal;
    } cases[] = {
        {"sixteen digits", "4111111111111111", "12", "25", {}},
        {"twelve digits of another issuer, one-digit month", "123456789015", "1", "25", {}},
        {"nineteen digits", "4000000000000000006", "01", "30", {}},
        {"American Express", "378282246310005", "01", "30", {}},
        {"Mastercard", "5555555555554444", "01", "30", {}},
        {"one digit mistyped", "4111111111111112", "12", "25", luhn},
        {"two digits swapped", "5555555555545444", "12", "25", luhn},
        {"Visa of twelve digits", "411111111111", "12", "25", length},
        {"Visa of fifteen digits", "411111111111116", "12", "25", length},
        {"American Express of sixteen digits", "3782822463100005", "12", "25", length},
        {"Mastercard of fifteen digits", "555555555555444", "12", "25", length},
        {"eleven digits", "41111111111", "12", "25", number},
        {"twenty digits", "41111111111111111111", "12", "25", number},
        {"empty number", "", "12", "25", number},
        {"month 00", "4111111111111111", "00", "25", month},
        {"month 13", "4111111111111111", "13", "25", month},
        {"no month", "4111111111111111", "", "25", month},
        {"one-digit year", "4111111111111111", "12", "5", year},
        {"no year", "4111111111111111", "12", "", year},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CheckCardEntry(QString::fromLatin1(c.number), QString::fromLatin1(c.month),
                                 QString::fromLatin1(c.year)),
                  c.refusal)
            << c.name;
    // A month typed with one digit gets a leading zero, so the expiration date has two digits for
    // the month either way.
    EXPECT_EQ(CardEntryMonth(QStringLiteral("7")), QStringLiteral("07"));
    EXPECT_EQ(CardEntryMonth(QStringLiteral("12")), QStringLiteral("12"));
}

// Values go in escaped and come out as they were; a value cannot open an element of its own.
TEST(CardTextsTest, TagValues)
{
    EXPECT_EQ(TXMLTrans::MakeTag(QStringLiteral("name"), QStringLiteral("A&B <x> \"q\" 'a'")),
              QStringLiteral("<name>A&amp;B &lt;x&gt; &quot;q&quot; &apos;a&apos;</name>"));
    // One object takes all the responses in turn, so a value found in an earlier response must not
    // show up in a later one: "1" from the first case may not answer the second, which has no such
    // tag.
    TXMLTrans trans;
    // A missing opening tag gives an empty value, but a missing closing tag gives everything to
    // the end of the response. Named and numeric entities are resolved, so &#65; and &#x42; become
    // A and B, while an entity that is not known stays as it was written.
    const struct
    {
        const char *name, *response, *tag, *value;
    } cases[] = {
        {"first of two", "<a><b>1</b><b>2</b></a>", "b", "1"},
        {"no opening tag", "<a>1</a>", "b", ""},
        {"no closing tag", "<a><b>1 and the rest", "b", "1 and the rest"},
        {"escaped", "<t>A&amp;B &lt;x&gt; &#65;&#x42; &quot;&apos;</t>", "t", "A&B <x> AB \"'"},
        {"unknown entity kept", "<t>&nbsp;</t>", "t", "&nbsp;"},
        {"empty", "<t></t>", "t", ""},
    };
    for (const auto &c : cases) {
        trans.SetResponse(QString::fromLatin1(c.response));
        EXPECT_EQ(trans.GetTagValue(QString::fromLatin1(c.tag)), QString::fromLatin1(c.value)) << c.name;
    }
}

class CardDataTest : public CardTest
{
};

// The request of a typed card, byte for byte: declaration, authentication, transaction, in the gateway's order.
TEST_F(CardDataTest, GatewayRequestOfATypedCard)
{
    Prefs->CCAPILoginID = QStringLiteral("L");
    Prefs->CCTransKey = QStringLiteral("K");
    TCardTransData card;
    card.AccountNo = QStringLiteral("4111");
    card.ExpDate = QStringLiteral("12/25");
    // The amount is written without trailing zeros, so 10.50 appears as 10.5 in the request below;
    // 1234.5678 further down keeps all four decimals.
    card.Amount = Money::fromText(u"10.50");
    TAuthorizeNet gateway;
    gateway.BuildAuthorizeNetRequest(card);
    EXPECT_EQ(gateway.GetRequest(),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                             "<createTransactionRequest xmlns=\"AnetApi/xml/v1/schema/AnetApiSchema.xsd\">"
                             "<merchantAuthentication><name>L</name><transactionKey>K</transactionKey>"
                             "</merchantAuthentication><transactionRequest>"
                             "<transactionType>authCaptureTransaction</transactionType><amount>10.5</amount>"
                             "<payment><creditCard><cardNumber>4111</cardNumber>"
                             "<expirationDate>12/25</expirationDate></creditCard></payment>"
                             "<retail><marketType>2</marketType><deviceType>5</deviceType></retail>"
                             "</transactionRequest></createTransactionRequest>"));

    // A swiped card sends its track in place of number and expiry; a key with markup stays a value.
    Prefs->CCTransKey = QStringLiteral("K<&>");
    // AccountNo and ExpDate are still filled from above, so this also shows that the track wins
    // when both are present: trackData is the whole content of the payment element.
    card.Track = QStringLiteral("B4111^GUEST/A^2512");
    card.Amount = Money::fromText(u"1234.5678");
    gateway.BuildAuthorizeNetRequest(card);
    EXPECT_TRUE(gateway.GetRequest().contains(
        QStringLiteral("<transactionKey>K&lt;&amp;&gt;</transactionKey>")));
    EXPECT_TRUE(gateway.GetRequest().contains(QStringLiteral("<amount>1234.5678</amount><payment><trackData>"
                                                             "<track1>B4111^GUEST/A^2512</track1></trackData>"
                                                             "</payment>")));
    gateway.ClearRequest();
    EXPECT_TRUE(gateway.GetRequest().isEmpty());
}

// Stored card data comes back as it went in, in either form; each record has its own initial vector.
TEST_F(CardDataTest, StoredCardDataRoundTrips)
{
    // The letters before the first ";" tell the form. After CCT the whole rest is the track,
    // further semicolons included; after CCA come the number and, if there is one, the expiry.
    const struct
    {
        const char *name, *plain, *track, *account, *expiry;
    } cases[] = {
        {"track with further ';'", "CCT;B41^X;Y", "B41^X;Y", "", ""},
        {"typed card", "CCA;4111;12/25", "", "4111", "12/25"},
        {"typed card without expiry", "CCA;4111", "", "4111", ""},
    };
    for (const auto &c : cases) {
        // The plain text is enciphered directly, without EncodeCardInfo, so each form can be given
        // exactly. Every decoding must also empty the fields its record lacks: the second case
        // expects no track although the first has just filled it, and the third no expiry after
        // 12/25.
        ASSERT_TRUE(DecodeCardInfo(EncipherCardData(c.plain))) << c.name;
        EXPECT_EQ(CardTrans.Track, QString::fromLatin1(c.track)) << c.name;
        EXPECT_EQ(CardTrans.AccountNo, QString::fromLatin1(c.account)) << c.name;
        EXPECT_EQ(CardTrans.ExpDate, QString::fromLatin1(c.expiry)) << c.name;
    }

    CardTrans.Track = QStringLiteral("B4111111111111111^GUEST/A^2512");
    const QString first = EncodeCardInfo(), second = EncodeCardInfo();
    EXPECT_NE(first, second);
    EXPECT_FALSE(first.contains(QStringLiteral("4111")));
    ASSERT_TRUE(DecodeCardInfo(second));
    EXPECT_EQ(CardTrans.Track, QStringLiteral("B4111111111111111^GUEST/A^2512"));

    // An empty record is answered with false instead of an exception, yet the result of the
    // earlier payment is still cleared.
    CardTrans.AuthCode = QStringLiteral("A1");
    EXPECT_FALSE(DecodeCardInfo(QString()));
    EXPECT_TRUE(CardTrans.AuthCode.isEmpty());
}

// The key file is made at first use, for its owner only; another key, a damaged record or a damaged key file
// gives a clear message.
TEST_F(CardDataTest, KeyFileGuardsTheData)
{
    const QString keyFile = keyDir.filePath(QStringLiteral("carddata.key"));
    // Setup has only named the key file in the installation settings; the first EncodeCardInfo
    // below creates it.
    EXPECT_FALSE(QFileInfo::exists(keyFile));
    CardTrans.AccountNo = QStringLiteral("4111111111111111");
    CardTrans.ExpDate = QStringLiteral("12/25");
    const QString stored = EncodeCardInfo();
    EXPECT_EQ(CardDataKeyFileName(), keyFile);
    EXPECT_EQ(QFileInfo(keyFile).size(), 64);
    // Qt also reports the rights of the current user, which repeat the owner's here, so they are
    // masked out before comparing. Any right for the group or for others would still make the
    // comparison fail.
    EXPECT_EQ(QFile::permissions(keyFile) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    const QString unreadable = QStringLiteral("The stored card data cannot be deciphered with this computer's "
                                              "card-data key (%1); the payment stays unprocessed.");
    // Gives the message of the AppError, or an empty string when decoding does not throw, so a
    // record that is wrongly accepted fails the comparison with the expected message.
    const auto decodeError = [](const QString &Text) {
        try {
            DecodeCardInfo(Text);
        } catch (const AppError &e) {
            return e.fullText();
        }
        return QString();
    };
    // One bit of the deciphered base64 is flipped and the bytes are encoded again. The text is
    // still well-formed base64, so the refusal has to come from the content of the record.
    QByteArray tampered = QByteArray::fromBase64(stored.toLatin1());
    tampered[12] = char(tampered[12] ^ 1);
    EXPECT_EQ(decodeError(QString::fromLatin1(tampered.toBase64())), unreadable.arg(keyFile));
    EXPECT_EQ(decodeError(QStringLiteral("not a record")), unreadable.arg(keyFile));

    UseKeyFile(QStringLiteral("other.key"));
    EncodeCardInfo(); // makes the second key
    EXPECT_EQ(decodeError(stored), unreadable.arg(keyDir.filePath(QStringLiteral("other.key"))));
    EXPECT_TRUE(CardTrans.AccountNo.isEmpty());

    // Back on the first key the old record can be read again, so the key follows the installation
    // setting at each use and making the second key left the first file alone.
    UseKeyFile(QStringLiteral("carddata.key"));
    ASSERT_TRUE(DecodeCardInfo(stored));
    EXPECT_EQ(CardTrans.AccountNo, QStringLiteral("4111111111111111"));

    // Five bytes now stand in place of the 64. The file is reported as unusable and not quietly
    // replaced by a new key, with which the records stored so far could no longer be read.
    QFile file(keyFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("short");
    file.close();
    EXPECT_EQ(decodeError(stored),
              QStringLiteral("The card-data key file %1 cannot be used. It does not hold a key of 64 bytes.")
                  .arg(keyFile));
}

// The end of an exchange keeps the masked number, from the number or from the track, and wipes the card.
TEST_F(CardDataTest, EndOfExchangeKeepsOnlyTheMaskedNumber)
{
    // With a track and no account number, the number is taken from between the "B" and the first
    // "^". The authorization code is a result of the exchange and outlives the wipe.
    CardTrans.Track = QStringLiteral("B4111111111111111^GUEST/A^2512");
    CardTrans.AuthCode = QStringLiteral("A1");
    EndCardExchange();
    EXPECT_EQ(CardTrans.MaskedNo, QStringLiteral("************1111"));
    EXPECT_TRUE(CardTrans.Track.isEmpty());
    EXPECT_EQ(CardTrans.AuthCode, QStringLiteral("A1"));

    // The track was wiped by the first exchange, so this masked number comes from AccountNo and
    // replaces the one kept before.
    CardTrans.AccountNo = QStringLiteral("5500000000000004");
    CardTrans.ExpDate = QStringLiteral("12/25");
    EndCardExchange();
    EXPECT_EQ(CardTrans.MaskedNo, QStringLiteral("************0004"));
    EXPECT_TRUE(CardTrans.AccountNo.isEmpty() && CardTrans.ExpDate.isEmpty());
}
