#pragma once
#include <QList>
#include <QString>
#include <QStringList>

class QThreadPool;

// Worker passwords are stored as salted PBKDF2-HMAC-SHA256 hashes in a text form that fits the 50 characters
// of WORKER.PWD: "<iterations in thousands>$<salt>$<hash>", salt and hash 16 bytes each in unpadded Base64.

// The iterations of new hashes, in thousands.
constexpr int WorkerPasswordThousands = 600;
// The stored form of Password, with a new random salt.
QString HashWorkerPassword(const QString &Password, int Thousands = WorkerPasswordThousands);
// True when Password is the one that Stored was made from; the hashes are compared in constant time. A stored
// text that is not in the hash form never matches.
bool VerifyWorkerPassword(const QString &Password, const QString &Stored);
// True when Stored has the hash form (a clear password of an older database does not).
bool IsWorkerPasswordHash(const QString &Stored);
// True when Password is the worker's password: Stored in the hash form, or a clear password of a database
// that was not upgraded to hashes (compared in constant time as well).
bool MatchWorkerPassword(const QString &Password, const QString &Stored);

// The positions in Stored of the workers whose password Password is. Each check costs a deliberately slow
// hash: they run on Pool, at most its maxThreadCount at once, while the calling thread goes on handling its
// events, so that the windows keep painting. A check that fails is raised here.
QList<int> MatchingPasswords(const QString &Password, const QStringList &Stored, QThreadPool &Pool);
// The pool of the login's password checks: one thread per processor core.
QThreadPool &PasswordCheckPool();
