#pragma once
#include <QByteArray>

// The cipher of the settings and theme files: Blowfish keyed with the RIPEMD-256 digest of a key text, in a
// feedback chain that starts from the encipherment of eight 0xFF bytes, with no initial vector and no
// padding: the cipher text has exactly the length of the plain text. The chain starts afresh on every call,
// so the same plain text always gives the same bytes.
QByteArray EncipherBytes(const QByteArray &Plain, const QByteArray &KeyText);
QByteArray DecipherBytes(const QByteArray &Cipher, const QByteArray &KeyText);

// The enciphered file form: one line E;D and CR LF, where E is the Base64 of the cipher text and D the Base64
// of the MD5 digest of E's characters.
QByteArray EncipheredFileText(const QByteArray &Plain, const QByteArray &KeyText);

// Reads the enciphered file form from a file's whole content (any line ends). False when the digest does not
// match E, or E is no valid Base64; Plain is then empty. Blanks and line breaks around the digest are
// ignored.
bool DecipherFileText(const QByteArray &Content, const QByteArray &KeyText, QByteArray &Plain);
