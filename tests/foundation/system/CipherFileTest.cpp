/*
 * Checks the RIPEMD-256 digest against known results, then the enciphering of settings files that
 * uses a text key. A file's content is Base64 text, a semicolon and the Base64 MD5 digest of the
 * text before it. The tests cover exact bytes against a stored fixture, the way back to the plain
 * text, and which changes to the content must be refused.
 */
#include "foundation/system/CipherFile.h"
#include "foundation/system/Ripemd256.h"
#include "tests/support/TestSupport.h"
#include <QCryptographicHash>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// The stored fixture was enciphered with this key, so changing it means making the fixture again.
const QByteArray KeyText = "kH7#vQ2m!Lr9$Tx4pW8z@Nc3bF6^Yd1gJ5&Us0eA%Mq7iK2oR8w";

QByteArray fixture(const QString &name)
{
    return ReadTestFile(FixturePath(name));
}

} // namespace

TEST(Ripemd256, PublishedTestVectors)
{
    // The lengths matter as well as the letters: the digest works on blocks of 64 bytes and
    // appends an 8-byte length, so the 56-byte message needs a second block for its padding, and
    // the million letters run through many blocks.
    const struct
    {
        QByteArray message;
        const char *digest;
    } cases[] = {
        {"", "02ba4c4e5f8ecd1877fc52d64d30e37a2d9774fb1e5d026380ae0168e3c5522d"},
        {"a", "f9333e45d857f5d90a91bab70a1eba0cfb1be4b0783c9acfcd883a9134692925"},
        {"abc", "afbd6e228b9d8cbbcef5ca2d03e6dba10ac0bc7dcbe4680e1e42d2e975459b65"},
        {"message digest", "87e971759a1ce47a514d5c914c392c9018c7c46bc14465554afcdf54a5070c0e"},
        {"abcdefghijklmnopqrstuvwxyz", "649d3034751ea216776bf9a18acc81bc7896118a5197968782dd1fd97d8d5133"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "3843045583aac6c8c8d9128573e7a9809afb2a0f34ccc36ea9e72f16f6368e3f"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "5740a408ac16b720b84424ae931cbb1fe363d1d0bf4017f1a89f7ea6de77a0b8"},
        {QByteArray("1234567890").repeated(8),
         "06fdcc7a409548aaf91368c06a6275b553e3f099bf0ea4edfd6778df89a890dd"},
        {QByteArray(1000000, 'a'), "ac953744e10e31514c150d4d8d7b677342e33399788296e43ae4850ce4f97978"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Ripemd256(c.message).toHex(), QByteArray(c.digest)) << c.message.left(20).constData();
}

// The fixture was made by an independent implementation of the chain over a stock Blowfish; the plain text is
// 110 bytes, so the last block is a partial one of 6 bytes.
TEST(CipherFile, EnciphersByteExactlyAndBack)
{
    const QByteArray plain = fixture(QStringLiteral("settings/plain.ini"));
    const QByteArray enciphered = fixture(QStringLiteral("settings/enciphered.cfg"));
    // Stops the test if the plain fixture has changed length, for instance through converted line
    // ends.
    ASSERT_EQ(plain.size() % 8, 6);
    EXPECT_EQ(EncipheredFileText(plain, KeyText), enciphered);
    EXPECT_EQ(EncipheredFileText(plain, KeyText), enciphered) << "a second run starts from the same state";
    QByteArray back;
    ASSERT_TRUE(DecipherFileText(enciphered, KeyText, back));
    EXPECT_EQ(back, plain);
}

TEST(CipherFile, CipherTextHasThePlainTextsLength)
{
    // The sizes lie on and around multiples of the 8-byte block, plus the empty input: 7, 8 and 9
    // cover a partial block, a full one, and a full one with a byte left over. No padding may be
    // added.
    for (int size : {0, 1, 7, 8, 9, 15, 16, 17, 1000}) {
        const QByteArray plain(size, 'x');
        const QByteArray cipher = EncipherBytes(plain, KeyText);
        EXPECT_EQ(cipher.size(), size);
        EXPECT_EQ(DecipherBytes(cipher, KeyText), plain) << size;
    }
    EXPECT_NE(EncipherBytes("[Main]\r\nA=1\r\n", KeyText), EncipherBytes("[Main]\r\nA=1\r\n", "other key"));
}

TEST(CipherFile, DigestCheck)
{
    const QByteArray good = fixture(QStringLiteral("settings/enciphered.cfg"));
    const qsizetype semicolon = good.indexOf(';');
    QByteArray changedE = good;
    // Picks a letter that differs from the present one and is still valid Base64, so only the
    // digest can reveal the change.
    changedE[5] = changedE[5] == 'A' ? 'B' : 'A';
    // The digest is correct for "%%%%", so the refusal has to come from decoding the Base64.
    const QByteArray notBase64 =
        "%%%%;" + QCryptographicHash::hash("%%%%", QCryptographicHash::Md5).toBase64();
    const struct
    {
        const char *name;
        QByteArray content;
        bool ok;
    } cases[] = {
        {"as written", good, true},
        {"blanks and line breaks around the digest",
         good.left(semicolon + 1) + " \t\r\n" + good.mid(semicolon + 1) + "\n\n  ", true},
        {"LF line end", good.left(good.size() - 2) + "\n", true},
        {"no line end", good.left(good.size() - 2), true},
        {"one character of E changed", changedE, false},
        {"blank before the semicolon", good.left(semicolon) + " " + good.mid(semicolon), false},
        {"digest in lower case", good.left(semicolon + 1) + good.mid(semicolon + 1).toLower(), false},
        {"no semicolon", good.left(semicolon), false},
        {"empty file", QByteArray(), false},
        {"digest matches but E is no Base64", notBase64, false},
    };
    for (const auto &c : cases) {
        // Filled beforehand to show that a refused file empties the output instead of leaving old
        // content in it.
        QByteArray plain = "left over";
        EXPECT_EQ(DecipherFileText(c.content, KeyText, plain), c.ok) << c.name;
        if (!c.ok) {
            EXPECT_TRUE(plain.isEmpty()) << c.name;
        }
    }
}
