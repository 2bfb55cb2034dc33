#pragma once
#include <QByteArray>
#include <QString>

// The cipher of card data kept for later processing: Blowfish in CBC mode under a random 256-bit key, with a
// fresh random initial vector per record and an HMAC-SHA256 over the whole record, so that data of another key
// is recognised as such. The key (64 random bytes: the cipher's and the check's halves) lies in the file the
// installation's CardDataKeyFile names, never in the database or the code; the file is made at its first use,
// readable and writable by its owner only.

// The key file's full path (a relative name is taken from the data folder).
QString CardDataKeyFileName();
// Base64 of version, initial vector, cipher text and check. Raises AppError when the key cannot be had.
QString EncipherCardData(const QByteArray &Plain);
// The plain bytes; raises AppError when Stored is not a record of this key.
QByteArray DecipherCardData(const QString &Stored);
