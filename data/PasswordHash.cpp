/*
 * Turns worker passwords into salted, deliberately slow hashes and checks typed passwords against
 * what is stored. HashWorkerPassword and VerifyWorkerPassword both go through derive, so a check
 * repeats the hashing with the salt and iteration count taken out of the stored text. storedForm
 * decides whether a text is a hash or a clear password, and MatchWorkerPassword picks the
 * comparison by it. MatchingPasswords spreads many such checks over a thread pool.
 */
#include "data/PasswordHash.h"
#include "foundation/system/Errors.h"
#include <QCoreApplication>
#include <QEventLoop>
#include <QRegularExpression>
#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <vector>

namespace {

constexpr int SaltBytes = 16;
constexpr int HashBytes = 16;
constexpr auto Base64 = QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals;

const QRegularExpression &storedForm()
{
    // Sixteen bytes are 128 bits, which take 22 Base64 characters without padding, so the longest
    // text is 4 + 1 + 22 + 1 + 22 = 50 characters. The count has one to four digits: Thousands has
    // to lie between 1 and 9999 for a new hash to be recognised again.
    static const QRegularExpression re(
        QStringLiteral("^([1-9][0-9]{0,3})\\$([A-Za-z0-9+/]{22})\\$([A-Za-z0-9+/]{22})$"));
    return re;
}

QByteArray derive(const QString &password, const QByteArray &salt, int iterations)
{
    const QByteArray utf8 = password.toUtf8();
    QByteArray key(HashBytes, '\0');
    if (!PKCS5_PBKDF2_HMAC(utf8.constData(), int(utf8.size()),
                           reinterpret_cast<const unsigned char *>(salt.constData()), int(salt.size()),
                           iterations, EVP_sha256(), HashBytes,
                           reinterpret_cast<unsigned char *>(key.data())))
        throw AppError(QStringLiteral("The password hash could not be computed."));
    return key;
}

} // namespace

QString HashWorkerPassword(const QString &Password, int Thousands)
{
    QByteArray salt(SaltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(salt.data()), SaltBytes) != 1)
        throw AppError(QStringLiteral("No random salt is available for the password hash."));
    const QByteArray hash = derive(Password, salt, Thousands * 1000);
    return QStringLiteral("%1$%2$%3")
        .arg(Thousands)
        .arg(QString::fromLatin1(salt.toBase64(Base64)), QString::fromLatin1(hash.toBase64(Base64)));
}

bool VerifyWorkerPassword(const QString &Password, const QString &Stored)
{
    const QRegularExpressionMatch m = storedForm().match(Stored);
    if (!m.hasMatch()) return false;
    const QByteArray salt = QByteArray::fromBase64(m.captured(2).toLatin1(), Base64);
    const QByteArray expected = QByteArray::fromBase64(m.captured(3).toLatin1(), Base64);
    // CRYPTO_memcmp below reads HashBytes from both arrays, so a shorter decoded value must not
    // reach it.
    if (salt.size() != SaltBytes || expected.size() != HashBytes) return false;
    const QByteArray actual = derive(Password, salt, m.captured(1).toInt() * 1000);
    return CRYPTO_memcmp(actual.constData(), expected.constData(), HashBytes) == 0;
}

bool IsWorkerPasswordHash(const QString &Stored)
{
    return storedForm().match(Stored).hasMatch();
}

bool MatchWorkerPassword(const QString &Password, const QString &Stored)
{
    // A stored hash is never compared as clear text, so typing the hash itself does not match.
    if (IsWorkerPasswordHash(Stored)) return VerifyWorkerPassword(Password, Stored);
    const QByteArray typed = Password.toUtf8(), stored = Stored.toUtf8();
    return typed.size() == stored.size() &&
           CRYPTO_memcmp(typed.constData(), stored.constData(), typed.size()) == 0;
}

QList<int> MatchingPasswords(const QString &Password, const QStringList &Stored, QThreadPool &Pool)
{
    // Shared with the pool's tasks, which may finish after an error has been noted.
    struct Checks
    {
        // One char per check: the tasks write different elements without the lock, which the
        // packed bits of a vector of bool would not allow.
        std::vector<char> matches;
        std::atomic<qsizetype> left;
        std::mutex lock;
        std::exception_ptr error;
    };
    auto checks = std::make_shared<Checks>();
    checks->matches.assign(size_t(Stored.size()), 0);
    // Set before the first task starts, or an early finisher could bring the count to zero too
    // soon. With an empty Stored it is zero from the start and the result is empty.
    checks->left = Stored.size();
    // The wake-up event goes to the application object's thread, so when there is an application
    // this has to be called from that thread.
    QCoreApplication *app = QCoreApplication::instance();
    for (qsizetype i = 0; i < Stored.size(); ++i) {
        Pool.start([checks, i, Password, stored = Stored[i], app] {
            try {
                checks->matches[size_t(i)] = MatchWorkerPassword(Password, stored);
            } catch (...) {
                // Only the first error is kept; the count below still falls after an error, so the
                // wait ends.
                const std::lock_guard<std::mutex> guard(checks->lock);
                if (!checks->error) checks->error = std::current_exception();
            }
            // The last check wakes the waiting thread (the application object outlives the wait).
            if (--checks->left == 0 && app)
                QMetaObject::invokeMethod(
                    app, [] {}, Qt::QueuedConnection);
        });
    }
    // Painting and timers go on meanwhile; the user's input waits until the checks are done.
    if (app)
        while (checks->left > 0)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                            QEventLoop::WaitForMoreEvents);
    else
        Pool.waitForDone();
    if (checks->error) std::rethrow_exception(checks->error);
    QList<int> rows;
    for (size_t i = 0; i < checks->matches.size(); ++i)
        if (checks->matches[i]) rows.append(int(i));
    return rows;
}

QThreadPool &PasswordCheckPool()
{
    static QThreadPool pool;
    static const bool sized = [] {
        pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
        return true;
    }();
    static_cast<void>(sized);
    return pool;
}
