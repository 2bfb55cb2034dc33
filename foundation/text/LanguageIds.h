#pragma once
#include <QString>

class QLocale;

// The Windows language identifier that language files list for a locale, as four lower-case hexadecimal
// digits ("0409", "0c0a"); empty for a language the table does not know.
QString WindowsLanguageId(const QLocale &Locale);

// True when the user's language identifier (WindowsLanguageId of the default locale) equals one item of the
// comma-separated Locales, letter case ignored; items are not trimmed. False for a language without one.
bool IsUserLocaleInList(const QString &Locales);
