// Blowfish comes from OpenSSL's low-level interface, which OpenSSL 3 marks deprecated but still ships; its
// EVP form would need the legacy provider loaded. The compatibility level is raised for this one file only.
#define OPENSSL_API_COMPAT 0x10101000L
#include "devices/payment/CardDataCipher.h"
#include "data/DM.h"
#include "foundation/system/AtomicFile.h"
#include "foundation/system/Errors.h"
#include "foundation/system/Installation.h"
#include "foundation/text/Translator.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <openssl/blowfish.h>
#include <openssl/crypto.h>
#include <unistd.h>

namespace {

// First byte of a record; DecipherCardData refuses a record that starts with another value.
constexpr char Version = 1;
constexpr qsizetype KeySize = 64;    // 32 bytes of cipher key, 32 of check key
constexpr qsizetype BlockSize = 8;   // Blowfish's block and initial vector
constexpr qsizetype CheckSize = 32;  // HMAC-SHA256

// Count must be a multiple of 4, because the buffer is filled in 32-bit words; the key's 64 bytes
// and the vector's 8 both fit.
QByteArray randomBytes(qsizetype Count)
{
    QByteArray bytes(Count, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), Count / 4);
    return bytes;
}

AppError keyFileError(const QString &Path, const QString &Reason)
{
    return AppError(TranslateText(14606, QStringLiteral("The card-data key file %1 cannot be used.")).arg(Path),
                    14606, Reason);
}

// Reads errno, so it must be called right after the failed call, before another system call can
// change it.
QString systemMessage()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// A new key file in one step: written whole under a temporary name beside it, then linked to its name, which
// fails when another till made the file first (that file is then taken).
void makeKeyFile(const QString &Path)
{
    QDir().mkpath(QFileInfo(Path).absolutePath());
    // mkstemp replaces the X's in this buffer with the name it made. The file lies in the same
    // folder as Path because a hard link cannot cross file systems.
    QByteArray temp = QFile::encodeName(Path + QStringLiteral(".XXXXXX"));
    const int fd = ::mkstemp(temp.data()); // made with the owner's read and write rights only
    if (fd < 0) throw keyFileError(Path, systemMessage());
    QByteArray key = randomBytes(KeySize);
    // A short write counts as failure, and the data is flushed to disk before the link gives the
    // file its final name.
    const bool written = ::write(fd, key.constData(), std::size_t(key.size())) == key.size() && ::fsync(fd) == 0;
    // Taken before close, which could overwrite errno.
    const QString writeFailure = written ? QString() : systemMessage();
    key.fill('\0');
    ::close(fd);
    // link never replaces an existing file, so two tills starting together end up with one key:
    // the loser gets EEXIST and goes on with the winner's file.
    const bool linked = written && (::link(temp.constData(), QFile::encodeName(Path).constData()) == 0 ||
                                    errno == EEXIST);
    const QString linkFailure = linked ? QString() : systemMessage();
    ::unlink(temp.constData());
    // The errors are thrown only now, so that the temporary file is closed and removed on the
    // failing paths too.
    if (!written) throw keyFileError(Path, writeFailure);
    if (!linked) throw keyFileError(Path, linkFailure);
}

// The key of the installation's key file; made first when Create allows.
QByteArray loadKey(bool Create)
{
    const QString path = CardDataKeyFileName();
    if (Create && !QFileInfo::exists(path)) makeKeyFile(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw keyFileError(path, file.errorString());
    NarrowFileMode(path, OwnerFileMode);
    // One byte more than the key is asked for, so that a longer file is noticed: it gives 65 bytes
    // and is refused like a short one.
    QByteArray key = file.read(KeySize + 1);
    if (key.size() != KeySize) {
        key.fill('\0');
        throw keyFileError(path, TranslateText(14607, QStringLiteral("It does not hold a key of %1 bytes."))
                                     .arg(KeySize));
    }
    return key;
}

// Uses the last 32 bytes of the key, while blowfishCbc uses the first 32, so cipher and check
// never share key bytes.
QByteArray checkOf(const QByteArray &Key, const QByteArray &Data)
{
    return QMessageAuthenticationCode::hash(Data, Key.right(32), QCryptographicHash::Sha256);
}

// In must be whole blocks of 8 bytes, since the output has exactly the size of In. The vector is
// copied because BF_cbc_encrypt changes the one it is given.
QByteArray blowfishCbc(const QByteArray &Key, const QByteArray &Iv, const QByteArray &In, int Mode)
{
    BF_KEY key;
    BF_set_key(&key, 32, reinterpret_cast<const unsigned char *>(Key.constData()));
    QByteArray out(In.size(), Qt::Uninitialized);
    unsigned char iv[BlockSize];
    std::memcpy(iv, Iv.constData(), BlockSize);
    BF_cbc_encrypt(reinterpret_cast<const unsigned char *>(In.constData()),
                   reinterpret_cast<unsigned char *>(out.data()), long(In.size()), &key, iv, Mode);
    OPENSSL_cleanse(&key, sizeof key);
    return out;
}

} // namespace

QString CardDataKeyFileName()
{
    const QString name = TInstallation().Value(QStringLiteral("CardDataKeyFile"));
    const QString folder = frmDM ? frmDM->DataFolder : DefaultDataFolder();
    return QDir(folder).absoluteFilePath(name);
}

// Builds the record as version (1 byte), vector (8), cipher text and check (32), the layout
// DecipherCardData takes apart by position.
QString EncipherCardData(const QByteArray &Plain)
{
    QByteArray key = loadKey(true);
    // PKCS#7 padding to whole blocks.
    QByteArray padded = Plain;
    // There is always padding, so that the last byte can tell its length: 20 bytes get 4 more, 16
    // bytes get 8 more, and both become 24. Such a record has 1 + 8 + 24 + 32 = 65 bytes.
    const char pad = char(BlockSize - Plain.size() % BlockSize);
    padded.append(QByteArray(pad, pad));
    const QByteArray iv = randomBytes(BlockSize);
    QByteArray record = QByteArray(1, Version) + iv + blowfishCbc(key, iv, padded, BF_ENCRYPT);
    padded.fill('\0');
    // The check covers version, vector and cipher text, so it must be added after them.
    record += checkOf(key, record);
    key.fill('\0');
    return QString::fromLatin1(record.toBase64());
}

QByteArray DecipherCardData(const QString &Stored)
{
    const auto decoded = QByteArray::fromBase64Encoding(Stored.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray record = decoded.decoded;
    // Length of the cipher text; negative when the record is shorter than its fixed parts.
    const qsizetype body = record.size() - 1 - BlockSize - CheckSize;
    const AppError unreadable(TranslateText(14608, QStringLiteral("The stored card data cannot be deciphered with "
                                                                  "this computer's card-data key (%1); the "
                                                                  "payment stays unprocessed."))
                                  .arg(CardDataKeyFileName()),
                              14608);
    // The size tests come before record[0], so an empty record is never indexed. They also ensure
    // at least one whole block, which plain.back() below relies on.
    if (!decoded || body <= 0 || body % BlockSize != 0 || record[0] != Version) throw unreadable;
    // No key is made here: a new one could not decipher a record that exists already.
    QByteArray key = loadKey(false);
    const QByteArray check = checkOf(key, record.left(record.size() - CheckSize));
    // The check is compared before anything is deciphered, in a time that does not depend on where
    // the bytes differ.
    if (CRYPTO_memcmp(check.constData(), record.constData() + record.size() - CheckSize, CheckSize) != 0) {
        key.fill('\0');
        throw unreadable;
    }
    QByteArray plain = blowfishCbc(key, record.mid(1, BlockSize), record.mid(1 + BlockSize, body), BF_DECRYPT);
    key.fill('\0');
    const int pad = static_cast<unsigned char>(plain.back());
    if (pad < 1 || pad > BlockSize) throw unreadable;
    plain.chop(pad);
    return plain;
}
