#pragma once
#include <QByteArray>

class TKeltroMemIniFile;

// The two forms of a settings file. Plain: the INI text itself, recognised by "[Main]" anywhere in it (exact
// letter case). Enciphered: every other content, one line E;D (foundation/system/CipherFile.h).

// Fills Ini from a settings file's whole content (any line ends). False when the content is not plain and
// fails the enciphered form's check (an empty file too); Ini is then left empty.
bool ReadConfigText(const QByteArray &Content, const QByteArray &KeyText, TKeltroMemIniFile &Ini);

// The enciphered form of the whole INI: its text with CR LF after every line, enciphered.
QByteArray ConfigFileText(const TKeltroMemIniFile &Ini, const QByteArray &KeyText);
