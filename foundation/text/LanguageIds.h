#pragma once
#include <QString>

class QLocale;

// The Windows language identifier that language files list for a locale, as four lower-case hexadecimal
// digits ("0409", "0c0a"); empty for a language the table does not know.
QString WindowsLanguageId(const QLocale &Locale);
