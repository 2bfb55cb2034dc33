#pragma once
#include <QByteArray>

// The 32-byte RIPEMD-256 digest of Data (Dobbertin, Bosselaers, Preneel). Neither OpenSSL nor Qt has it.
QByteArray Ripemd256(const QByteArray &Data);
