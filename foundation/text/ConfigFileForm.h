#pragma once
#include <QByteArray>

class TKeltroMemIniFile;

// The two forms of a settings file. Plain: the INI text itself, recognised by "[Main]" anywhere in it (exact
// letter case). Enciphered: every other content, one line E;D (foundation/system/CipherFile.h).

// Fills Ini from a settings file's whole content (any line ends; UTF-8, or Windows-1252 text of an older
// installation, kept as Ini's encoding). False when the content is not plain and fails the enciphered form's
// check (an empty file too) or deciphers to something that is no INI text (another installation's key);
// Ini is then left empty.
bool ReadConfigText(const QByteArray &Content, const QByteArray &KeyText, TKeltroMemIniFile &Ini);

// The enciphered form of the whole INI: its text with CR LF after every line in Ini's encoding, enciphered.
QByteArray ConfigFileText(const TKeltroMemIniFile &Ini, const QByteArray &KeyText);
