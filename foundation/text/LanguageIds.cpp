/*
 * Translates between locales, Windows language identifiers and the code pages of older language
 * files. One path turns a QLocale into an identifier through the table, and IsUserLocaleInList
 * compares that with a file's list. The other path pulls the first identifier out of a file's raw
 * bytes and maps it to a code page, before the text can be decoded properly. The two paths do not
 * depend on each other: AnsiCodePage works on the number itself and also knows languages that have
 * no row in the table.
 */
#include "foundation/text/LanguageIds.h"
#include "foundation/text/TextLines.h"
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

namespace {

// One row of the table. The order of a language's rows does not matter, because an exact territory
// beats the default row wherever it stands; a language should have just one default row, since a
// later one would replace it.
struct LanguageId
{
    QLocale::Language language;
    QLocale::Territory territory; // AnyTerritory: the language's default
    // Must not be 0, which WindowsLanguageId uses for "nothing found". 0x0c0a, for example, is
    // primary language 0x0a with sub-language 3.
    int id;
};

// Language files name the languages they serve by these identifiers (primary language | sub-language << 10).
constexpr LanguageId Table[] = {
    {QLocale::English, QLocale::AnyTerritory, 0x0409},
    {QLocale::English, QLocale::UnitedKingdom, 0x0809},
    {QLocale::English, QLocale::Australia, 0x0c09},
    {QLocale::English, QLocale::Canada, 0x1009},
    {QLocale::English, QLocale::NewZealand, 0x1409},
    {QLocale::English, QLocale::Ireland, 0x1809},
    {QLocale::English, QLocale::SouthAfrica, 0x1c09},
    {QLocale::Spanish, QLocale::AnyTerritory, 0x0c0a},
    {QLocale::Spanish, QLocale::Mexico, 0x080a},
    {QLocale::Spanish, QLocale::Argentina, 0x2c0a},
    {QLocale::Spanish, QLocale::Colombia, 0x240a},
    {QLocale::Spanish, QLocale::Chile, 0x340a},
    {QLocale::German, QLocale::AnyTerritory, 0x0407},
    {QLocale::German, QLocale::Switzerland, 0x0807},
    {QLocale::German, QLocale::Austria, 0x0c07},
    {QLocale::French, QLocale::AnyTerritory, 0x040c},
    {QLocale::French, QLocale::Belgium, 0x080c},
    {QLocale::French, QLocale::Canada, 0x0c0c},
    {QLocale::French, QLocale::Switzerland, 0x100c},
    {QLocale::Italian, QLocale::AnyTerritory, 0x0410},
    {QLocale::Portuguese, QLocale::AnyTerritory, 0x0816},
    {QLocale::Portuguese, QLocale::Brazil, 0x0416},
    {QLocale::Dutch, QLocale::AnyTerritory, 0x0413},
    {QLocale::Dutch, QLocale::Belgium, 0x0813},
    {QLocale::Russian, QLocale::AnyTerritory, 0x0419},
    {QLocale::Ukrainian, QLocale::AnyTerritory, 0x0422},
    {QLocale::Belarusian, QLocale::AnyTerritory, 0x0423},
    {QLocale::Polish, QLocale::AnyTerritory, 0x0415},
    {QLocale::Czech, QLocale::AnyTerritory, 0x0405},
    {QLocale::Slovak, QLocale::AnyTerritory, 0x041b},
    {QLocale::Hungarian, QLocale::AnyTerritory, 0x040e},
    {QLocale::Romanian, QLocale::AnyTerritory, 0x0418},
    {QLocale::Bulgarian, QLocale::AnyTerritory, 0x0402},
    {QLocale::Croatian, QLocale::AnyTerritory, 0x041a},
    {QLocale::Serbian, QLocale::AnyTerritory, 0x081a},
    {QLocale::Slovenian, QLocale::AnyTerritory, 0x0424},
    {QLocale::Macedonian, QLocale::AnyTerritory, 0x042f},
    {QLocale::Albanian, QLocale::AnyTerritory, 0x041c},
    {QLocale::Greek, QLocale::AnyTerritory, 0x0408},
    {QLocale::Turkish, QLocale::AnyTerritory, 0x041f},
    {QLocale::Swedish, QLocale::AnyTerritory, 0x041d},
    {QLocale::Danish, QLocale::AnyTerritory, 0x0406},
    {QLocale::NorwegianBokmal, QLocale::AnyTerritory, 0x0414},
    {QLocale::Finnish, QLocale::AnyTerritory, 0x040b},
    {QLocale::Estonian, QLocale::AnyTerritory, 0x0425},
    {QLocale::Latvian, QLocale::AnyTerritory, 0x0426},
    {QLocale::Lithuanian, QLocale::AnyTerritory, 0x0427},
    {QLocale::Catalan, QLocale::AnyTerritory, 0x0403},
    {QLocale::Georgian, QLocale::AnyTerritory, 0x0437},
    {QLocale::Armenian, QLocale::AnyTerritory, 0x042b},
    {QLocale::Azerbaijani, QLocale::AnyTerritory, 0x042c},
    {QLocale::Hebrew, QLocale::AnyTerritory, 0x040d},
    {QLocale::Arabic, QLocale::AnyTerritory, 0x0401},
    {QLocale::Persian, QLocale::AnyTerritory, 0x0429},
    {QLocale::Hindi, QLocale::AnyTerritory, 0x0439},
    {QLocale::Thai, QLocale::AnyTerritory, 0x041e},
    {QLocale::Vietnamese, QLocale::AnyTerritory, 0x042a},
    {QLocale::Indonesian, QLocale::AnyTerritory, 0x0421},
    {QLocale::Chinese, QLocale::AnyTerritory, 0x0804},
    {QLocale::Chinese, QLocale::Taiwan, 0x0404},
    {QLocale::Chinese, QLocale::HongKong, 0x0c04},
    {QLocale::Japanese, QLocale::AnyTerritory, 0x0411},
    {QLocale::Korean, QLocale::AnyTerritory, 0x0412},
};

} // namespace

// Walks the whole table unless it meets the exact territory, remembering the default row on the
// way. German in Switzerland passes 0x0407 and returns "0807"; Spanish in Peru has no row of its
// own and ends with the default, "0c0a".
QString WindowsLanguageId(const QLocale &Locale)
{
    int found = 0;
    for (const LanguageId &entry : Table) {
        if (entry.language != Locale.language()) continue;
        // The width of 4 with "0" as fill keeps the leading zero, so 0x0409 becomes "0409" and can
        // be compared as text with the items of a list.
        if (entry.territory == Locale.territory())
            return QStringLiteral("%1").arg(entry.id, 4, 16, QLatin1Char('0'));
        if (entry.territory == QLocale::AnyTerritory) found = entry.id;
    }
    return found ? QStringLiteral("%1").arg(found, 4, 16, QLatin1Char('0')) : QString();
}

QByteArray AnsiCodePage(int LanguageId)
{
    // The low ten bits are the primary language, so all the territories of a language share a
    // case: 0x0407 and 0x0807 both give 0x07. Only where the script differs within one primary
    // language do the cases below look at the whole identifier.
    const int primary = LanguageId & 0x3ff;
    switch (primary) {
    case 0x05: case 0x0e: case 0x15: case 0x18: case 0x1b: case 0x1c: case 0x24:
        return "windows-1250"; // Czech, Hungarian, Polish, Romanian, Slovak, Albanian, Slovenian
    case 0x1a: // Croatian and Serbian in Latin letters, Serbian and Bosnian in Cyrillic
        // These languages share one primary number, so only the full identifier tells the scripts
        // apart: 0x041a and 0x081a give windows-1250.
        return LanguageId == 0x0c1a || LanguageId == 0x1c1a || LanguageId == 0x201a ? "windows-1251"
                                                                                    : "windows-1250";
    case 0x02: case 0x19: case 0x22: case 0x23: case 0x2f: case 0x3f: case 0x40: case 0x44: case 0x50:
        return "windows-1251"; // Bulgarian, Russian, Ukrainian, Belarusian, Macedonian, Kazakh, Kyrgyz, ...
    case 0x08:
        return "windows-1253"; // Greek
    case 0x1f: case 0x2c: case 0x43:
        return "windows-1254"; // Turkish, Azerbaijani, Uzbek
    case 0x0d:
        return "windows-1255"; // Hebrew
    case 0x01: case 0x20: case 0x29:
        return "windows-1256"; // Arabic, Urdu, Persian
    case 0x25: case 0x26: case 0x27:
        return "windows-1257"; // Estonian, Latvian, Lithuanian
    case 0x2a:
        return "windows-1258"; // Vietnamese
    case 0x1e:
        return "windows-874"; // Thai
    // Japanese. Its characters take one or two bytes, as do those of the Korean and Chinese code
    // pages below.
    case 0x11:
        return "Shift_JIS";
    case 0x12:
        return "windows-949";
    case 0x04: // Chinese: simplified in China and Singapore, traditional elsewhere
        return LanguageId == 0x0804 || LanguageId == 0x1004 ? "GBK" : "Big5";
    default:
        // Also reached for 0, which LanguageFileCodePage passes when the digits do not fit an int.
        return DefaultCodePage;
    }
}

QByteArray LanguageFileCodePage(const QByteArray &Bytes)
{
    // Built once and kept for later calls. Multiline mode lets "^" match at the start of any line,
    // not just of the file, and the capture stops at the first character that is no hexadecimal
    // digit: "LanguageLocales=0419,0422" yields 0419 and so windows-1251.
    static const QRegularExpression locales(QStringLiteral("^\\s*LanguageLocales\\s*=\\s*([0-9A-Fa-f]+)"),
                                            QRegularExpression::MultilineOption |
                                                QRegularExpression::CaseInsensitiveOption);
    // Latin-1 turns each byte into exactly one character and cannot fail, so the ASCII line can be
    // found before the real code page is known.
    const QRegularExpressionMatch m = locales.match(QString::fromLatin1(Bytes));
    return m.hasMatch() ? AnsiCodePage(m.captured(1).toInt(nullptr, 16)) : QByteArray(DefaultCodePage);
}

bool IsUserLocaleInList(const QString &Locales)
{
    const QString user = WindowsLanguageId(QLocale()).toLower();
    // Needed because splitting an empty list gives one empty piece, which would equal an empty
    // identifier and report a match.
    if (user.isEmpty()) return false;
    const QStringList pieces = Locales.split(QLatin1Char(','));
    // Both sides are lowered, so "0C0A" in a file matches; the whole item must agree, so "409"
    // does not match "0409".
    return std::any_of(pieces.begin(), pieces.end(), [&](const QString &p) { return p.toLower() == user; });
}
