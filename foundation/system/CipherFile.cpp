// Blowfish comes from OpenSSL's low-level interface, which OpenSSL 3 marks deprecated but still ships; its
// EVP form would need the legacy provider loaded. The compatibility level is raised for this one file only.
#define OPENSSL_API_COMPAT 0x10101000L
#include "foundation/system/CipherFile.h"
#include "foundation/system/Ripemd256.h"
#include "foundation/text/TextLines.h"
#include <QCryptographicHash>
#include <openssl/blowfish.h>

namespace {

// Blowfish in a chained mode, keyed with the Ripemd256 digest of the key text. The feedback block
// changes as run() goes, so an object serves one message; EncipherBytes and DecipherBytes each
// make a new one.
class Chain
{
public:
    explicit Chain(const QByteArray &keyText)
    {
        const QByteArray key = Ripemd256(keyText);
        BF_set_key(&m_key, int(key.size()), reinterpret_cast<const unsigned char *>(key.constData()));
        std::fill(std::begin(m_feedback), std::end(m_feedback), 0xFF);
        // The first feedback is the enciphered block of 0xFF bytes, so the key must already be
        // set.
        encipherBlock(m_feedback, m_feedback);
    }

    QByteArray run(const QByteArray &in, bool encipher)
    {
        QByteArray out(in.size(), Qt::Uninitialized);
        const auto *src = reinterpret_cast<const unsigned char *>(in.constData());
        auto *dst = reinterpret_cast<unsigned char *>(out.data());
        const qsizetype full = in.size() / 8 * 8;
        unsigned char block[8];
        for (qsizetype offset = 0; offset < full; offset += 8) {
            const unsigned char *p = src + offset;
            unsigned char *c = dst + offset;
            if (encipher) {
                for (int i = 0; i < 8; ++i)
                    block[i] = p[i] ^ m_feedback[i];
                encipherBlock(block, c);
                // The cipher block is mixed into the feedback rather than replacing it, so the
                // feedback depends on all cipher blocks so far. Deciphering must update it from
                // the same bytes, which are its input.
                for (int i = 0; i < 8; ++i)
                    m_feedback[i] ^= c[i];
            } else {
                BF_ecb_encrypt(p, block, &m_key, BF_DECRYPT);
                for (int i = 0; i < 8; ++i) {
                    // The plain byte needs the old feedback, so it is made before the update.
                    c[i] = block[i] ^ m_feedback[i];
                    m_feedback[i] ^= p[i];
                }
            }
        }
        // A tail of under 8 bytes is XORed with the enciphered feedback, so the output is as long
        // as the input: 20 bytes are two blocks and 4 bytes of tail. XOR undoes itself, so both
        // directions encipher here.
        if (full < in.size()) {
            encipherBlock(m_feedback, block);
            for (qsizetype i = full; i < in.size(); ++i)
                dst[i] = src[i] ^ block[i - full];
        }
        return out;
    }

private:
    void encipherBlock(const unsigned char *in, unsigned char *out)
    {
        BF_ecb_encrypt(in, out, &m_key, BF_ENCRYPT);
    }

    BF_KEY m_key;
    unsigned char m_feedback[8];
};

QByteArray digestOf(const QByteArray &e)
{
    return QCryptographicHash::hash(e, QCryptographicHash::Md5).toBase64();
}

} // namespace

QByteArray EncipherBytes(const QByteArray &Plain, const QByteArray &KeyText)
{
    return Chain(KeyText).run(Plain, true);
}

QByteArray DecipherBytes(const QByteArray &Cipher, const QByteArray &KeyText)
{
    return Chain(KeyText).run(Cipher, false);
}

QByteArray EncipheredFileText(const QByteArray &Plain, const QByteArray &KeyText)
{
    const QByteArray e = EncipherBytes(Plain, KeyText).toBase64();
    return e + ';' + digestOf(e) + "\r\n";
}

// Plain stays empty on failure. The digest is taken over the Base64 text and does not involve the
// key, so true means the text is intact, not that KeyText is the key it was written with.
bool DecipherFileText(const QByteArray &Content, const QByteArray &KeyText, QByteArray &Plain)
{
    Plain.clear();
    const QByteArray text = JoinTextLinesCrLf(SplitTextLines(Content));
    const qsizetype semicolon = text.indexOf(';');
    const QByteArray e = semicolon < 0 ? text : text.left(semicolon);
    const QByteArray stored =
        semicolon < 0 ? QByteArray() : TrimControls(QString::fromLatin1(text.mid(semicolon + 1))).toLatin1();
    // Without a ";" the stored digest is empty and never equals a computed one, so such content is
    // refused here.
    if (digestOf(e) != stored) return false;
    const auto decoded = QByteArray::fromBase64Encoding(e, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return false;
    Plain = DecipherBytes(decoded.decoded, KeyText);
    return true;
}
