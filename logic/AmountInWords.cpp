/*
 * Spells money amounts in English, Spanish and Arabic for bills. An amount first goes through
 * split, which turns the fixed-point value into a sign, whole units and a rounded fraction. The
 * units then go to the recursive speller of the language, which breaks the number at its scales
 * and leaves groups under 1000 to a helper. The spellers give an empty text for zero, so a round
 * number ends without a leftover word. English and Spanish words carry their own trailing blank,
 * while the Arabic ones are joined by separate texts that hold the blanks.
 */
#include "logic/AmountInWords.h"
#include "data/SettingsGlobals.h"
#include "logic/MoneyText.h"

namespace {

// Every word ends with a blank, or with a hyphen where the unit word follows it.
const char *const EnglishUnits[] = {"",      "one ", "two ",   "three ", "four ",
                                    "five ", "six ", "seven ", "eight ", "nine "};
// The index is the last two digits less 10, so 10 takes the first entry and 19 the last.
const char *const EnglishTeens[] = {"ten ",     "eleven ",  "twelve ",    "thirteen ", "fourteen ",
                                    "fifteen ", "sixteen ", "seventeen ", "eighteen ", "nineteen "};
// The first two entries only keep the index equal to the tens digit; anything under 20 takes the
// teens or the units.
const char *const EnglishTens[] = {"",       "",       "twenty-",  "thirty-", "forty-",
                                   "fifty-", "sixty-", "seventy-", "eighty-", "ninety-"};

const char *const SpanishUnits[] = {"",       "un ",   "dos ",   "tres ", "cuatro ",
                                    "cinco ", "seis ", "siete ", "ocho ", "nueve "};
const char *const SpanishTeens[] = {"diez ",   "once ",      "doce ",       "trece ",     "catorce ",
                                    "quince ", "dieciseis ", "diecisiete ", "dieciocho ", "diecinueve "};
// The entry for 20 serves that number alone, since 21 to 29 are built from "veinti" and the unit.
const char *const SpanishTens[] = {"",           "",         "veinte ",  "treinta ", "cuarenta ",
                                   "cincuenta ", "sesenta ", "setenta ", "ochenta ", "noventa "};
const char *const SpanishHundreds[] = {"",
                                       "ciento ",
                                       "doscientos ",
                                       "trescientos ",
                                       "cuatrocientos ",
                                       "quinientos ",
                                       "seiscientos ",
                                       "setecientos ",
                                       "ochocientos ",
                                       "novecientos "};

QString words(const char *Word)
{
    // Latin-1 is enough because the words passed in are plain ASCII; the accented Spanish scale
    // names are read with fromUtf8 instead.
    return QString::fromLatin1(Word);
}

// 1 to 999 in English.
QString englishBelowThousand(int N)
{
    // 342 gives "three ", " hundred " and "forty-two ", so two blanks stand before "hundred".
    const int hundreds = N / 100, last = N % 100, unit = last % 10;
    QString s;
    if (hundreds) s = words(EnglishUnits[hundreds]) + QStringLiteral(" hundred ");
    if (last >= 20) {
        QString tens = words(EnglishTens[last / 10]);
        // Without a unit the hyphen has nothing to join: 42 gives "forty-two ", 40 gives "forty ".
        s += unit ? tens + words(EnglishUnits[unit]) : tens.replace(QLatin1Char('-'), QLatin1Char(' '));
    } else if (last >= 10) {
        s += words(EnglishTeens[last - 10]);
    } else {
        // For 300 the last part is 0 and adds the empty first entry, so the text ends after the
        // hundreds.
        s += words(EnglishUnits[last]);
    }
    return s;
}

// Splits at the largest scale that fits and spells the count and the remainder by recursion:
// 1234000 is 1 million and 234000, which is 234 thousand and nothing. The scales must stay in
// falling order, or 1000000 would be counted as a thousand thousands.
QString englishWords(std::uint64_t N)
{
    static const struct
    {
        std::uint64_t Size;
        const char *Name;
    } Scales[] = {{1000000000000ULL, " trillion "},
                  {1000000000ULL, " billion "},
                  {1000000ULL, " million "},
                  {1000ULL, " thousand "}};
    for (const auto &scale : Scales)
        if (N >= scale.Size)
            return englishWords(N / scale.Size) + words(scale.Name) + englishWords(N % scale.Size);
    // The loop has returned for 1000 and above, so the cast loses no digits.
    return N ? englishBelowThousand(int(N)) : QString();
}

// 1 to 999 in Spanish.
QString spanishBelowThousand(int N)
{
    // 45 gives "cuarenta y cinco ", 23 "veintitres ". The hundreds table starts with an empty
    // entry, so a number under 100 needs no test.
    const int last = N % 100, unit = last % 10;
    QString s = words(SpanishHundreds[N / 100]);
    if (last >= 30)
        s += words(SpanishTens[last / 10]) +
             (unit ? QStringLiteral("y ") + words(SpanishUnits[unit]) : QString());
    else if (last >= 21)
        s += QStringLiteral("veinti") + words(SpanishUnits[unit]);
    else if (last == 20)
        s += words(SpanishTens[2]);
    else if (last >= 10)
        s += words(SpanishTeens[last - 10]);
    else
        s += words(SpanishUnits[last]);
    return s;
}

// No scale stands for a thousand millions, because Spanish counts them in millions: 2500000000 is
// spelt "dos mil quinientos millones ".
QString spanishWords(std::uint64_t N)
{
    // One of a scale has its own word ("mil", "un millón"); more of it are counted in front of the plural.
    static const struct
    {
        std::uint64_t Size;
        const char *One;
        const char *Many;
    } Scales[] = {{1000000000000ULL, "un billón ", "billones "},
                  {1000000ULL, "un millón ", "millones "},
                  {1000ULL, "mil ", "mil "}};
    for (const auto &scale : Scales)
        if (N >= scale.Size) {
            // The count can exceed 999, which is why it goes back through spanishWords and not to
            // the helper for three digits.
            const std::uint64_t count = N / scale.Size;
            return (count == 1 ? QString::fromUtf8(scale.One)
                               : spanishWords(count) + QString::fromUtf8(scale.Many)) +
                   spanishWords(N % scale.Size);
        }
    return N ? spanishBelowThousand(int(N)) : QString();
}

// An amount's magnitude split into whole units and its fraction in 1/Parts, rounded half to even; a fraction
// that rounds up to a whole unit is carried into the units.
struct Split
{
    bool Negative;
    std::uint64_t Units;
    std::uint64_t Fraction;
};

// Parts is 100 or 1000 in the calls here and must divide Money::Scale without remainder, or the
// step below would be inexact.
Split split(Money Value, std::uint64_t Parts)
{
    const std::int64_t raw = Value.raw();
    // Negating after the conversion to unsigned also works for the smallest 64-bit value, whose
    // magnitude does not fit the signed type.
    const std::uint64_t magnitude = raw < 0 ? 0 - std::uint64_t(raw) : std::uint64_t(raw);
    const std::uint64_t step = Money::Scale / Parts;
    const std::uint64_t rest = magnitude % Money::Scale;
    std::uint64_t fraction = rest / step;
    const std::uint64_t remainder = rest % step;
    // Doubling the remainder compares it with half a step in whole numbers. With a scale of 10000
    // and 100 parts, raw 12350 is 23 and a half hundredths and goes up to 24, while 12450 stays at
    // 24.
    if (remainder * 2 > step || (remainder * 2 == step && fraction % 2 == 1)) ++fraction;
    std::uint64_t units = magnitude / Money::Scale;
    // Raw 19950 rounds from 99 to 100 hundredths, which becomes 2 units and no fraction.
    if (fraction == Parts) {
        ++units;
        fraction = 0;
    }
    // A negative amount that rounds to nothing loses its sign, so no "minus" stands before a zero.
    return {raw < 0 && (units || fraction), units, fraction};
}

// Arabic words, each list from its first value (1, 10, 20, 100, 1000).
const char *const ArabicUnits[] = {"واحِد", "إثْنان", "ثَلاثة",  "أربَعة", "خَمْسة",
                                   "سِتّة",  "سَبعة",  "ثَمانية", "تِسعة"};
const char *const ArabicTeens[] = {"عَشْرة",     "أحَد عَشر", "اِثنا عشر", "ثَلاثة عشر",  "أربَعة عشر",
                                   "خَمْسة عشر", "سِتّة عشر", "سَبعة عشر", "ثَمانية عشر", "تِسعة عشر"};
// Starts at twenty, so the index is the tens digit less 2.
const char *const ArabicTens[] = {"عَشرون", "ثَلاثون", "أربَعون", "خَمسون", "سِتّون", "سَبعون", "ثَمانون", "تِسعون"};
const char *const ArabicHundreds[] = {"مِئة",    "مئتان",   "ثلاث مئة", "أربع مئة", "خمس مئة",
                                      "ستّ مئة", "سبع مئة", "ثمان مئة", "تسع مئة"};
// The first word also follows counts above ten.
const char *const ArabicThousands[] = {"ألف", "ألفان"};
const char *const ArabicThousandsWord = " أَلاف";
const char *const ArabicDinar = " دينار ";
const char *const ArabicFils = " فلس";
const char *const ArabicAnd = " و ";
const char *const ArabicMinus = "سالب ";

QString arabic(const char *Word)
{
    return QString::fromUtf8(Word);
}

// Units before tens, each group joined to the next by the conjunction.
QString arabicBelowThousand(int N)
{
    // 345 gives three hundred, then five, then forty, with the conjunction between them; 0 gives
    // the empty text.
    const int last = N % 100, unit = last % 10, hundreds = N / 100;
    QString s;
    if (last >= 10 && last <= 19)
        s = arabic(ArabicTeens[last - 10]);
    else if (last >= 1 && last <= 9)
        s = arabic(ArabicUnits[last - 1]);
    else if (last >= 20)
        s = (unit ? arabic(ArabicUnits[unit - 1]) + arabic(ArabicAnd) : QString()) +
            arabic(ArabicTens[last / 10 - 2]);
    if (hundreds)
        s = arabic(ArabicHundreds[hundreds - 1]) + (s.isEmpty() ? QString() : arabic(ArabicAnd) + s);
    return s;
}

// One, two, three to ten and more thousands: ten is counted like three to nine, beyond that the count is
// spelt whole before the word of one thousand.
QString arabicWords(std::uint64_t N)
{
    // There is no scale above the thousand, so larger counts nest: 2500000 is 2500 thousands, and
    // that 2500 is spelt by the same method.
    const std::uint64_t thousands = N / 1000;
    const QString rest = arabicBelowThousand(int(N % 1000));
    if (!thousands) return rest;
    QString s;
    if (thousands <= 2)
        s = arabic(ArabicThousands[thousands - 1]);
    else if (thousands <= 10)
        s = arabicWords(thousands) + arabic(ArabicThousandsWord);
    else
        s = arabicWords(thousands) + QLatin1Char(' ') + arabic(ArabicThousands[0]);
    // A multiple of 1000 has no rest and must not end in a conjunction.
    return rest.isEmpty() ? s : s + arabic(ArabicAnd) + rest;
}

} // namespace

QString AmountInWordsEnglish(Money Value)
{
    // The country decides both the unit words and the precision: thousandths with it, hundredths
    // otherwise.
    const bool dinars = PropertyCountryId == 117;
    const Split a = split(Value, dinars ? 1000 : 100);
    QString s;
    if (a.Units)
        s = englishWords(a.Units) + QLatin1Char(' ') + (dinars ? QStringLiteral("dinars") : QString());
    if (a.Fraction) {
        if (a.Units) s += QStringLiteral(", ");
        s += QString::number(a.Fraction);
        if (dinars) s += QStringLiteral(" fils");
    }
    if (a.Negative) s.prepend(QStringLiteral("minus "));
    // Runs after the sign is put in front, so a negative amount starts with "Minus".
    return CapitalizeFirst(s);
}

QString AmountInWordsSpanish(bool WithCentavos, Money Value)
{
    // Without WithCentavos the fraction is written even when it is zero, as "00/100". With it,
    // 0.07 gives "7 centavos", since "con" needs units before it.
    const Split a = split(Value, 100);
    QString tail;
    if (!WithCentavos)
        tail = QStringLiteral("%1/100").arg(a.Fraction, 2, 10, QLatin1Char('0'));
    else if (a.Fraction)
        tail = (a.Units ? QStringLiteral("con ") : QString()) + QString::number(a.Fraction) +
               QStringLiteral(" centavos");
    QString s = spanishWords(a.Units) + tail;
    if (a.Negative) s.prepend(QStringLiteral("menos "));
    return CapitalizeFirst(s);
}

QString NumberInWordsArabic(int N)
{
    // The remainder is taken before spelling, so 12005 is spelt as 2005 and 10000 gives the empty
    // text.
    return N > 0 ? arabicWords(std::uint64_t(N % 10000)) : QString();
}

QString AmountInWordsArabic(Money Value)
{
    const Split a = split(Value, 1000);
    QString s;
    if (a.Units) s = arabicWords(a.Units) + arabic(ArabicDinar);
    if (a.Fraction) {
        if (a.Units) s += arabic(ArabicAnd);
        s += arabicWords(a.Fraction) + arabic(ArabicFils);
    }
    // No capital is set afterwards, as Arabic script has no letter case.
    if (a.Negative) s.prepend(arabic(ArabicMinus));
    return s;
}
