#pragma once
#include <QByteArray>
#include <QString>

class QLocale;

// The Windows language identifier that language files list for a locale, as four lower-case hexadecimal
// digits ("0409", "0c0a"); empty for a language the table does not know.
QString WindowsLanguageId(const QLocale &Locale);

// The single-byte code page ("windows-1251") in which older installations wrote text of the language with
// that Windows identifier; Windows-1252 for the languages of Western Europe and those not known.
QByteArray AnsiCodePage(int LanguageId);
// The code page of a language file written by an older installation: that of the first language its line
// "LanguageLocales=" lists (the line is plain ASCII in every code page); Windows-1252 without one.
QByteArray LanguageFileCodePage(const QByteArray &Bytes);
// True when the user's language identifier (WindowsLanguageId of the default locale) equals one item of the
// comma-separated Locales, letter case ignored; items are not trimmed. False for a language without one.
bool IsUserLocaleInList(const QString &Locales);
