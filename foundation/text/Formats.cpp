/*
 * Turns doubles and date-times into text by patterns and converts between Qt's dates and day-count
 * doubles. A number first becomes a Decimal, so rounding and output work on decimal digits and not
 * on the binary value. FormatFloat takes the scanned pattern from a one-entry cache, picks a
 * section by sign, rounds once to see whether the value shows as zero, and lets WriteSection round
 * again and write token by token. FormatDateTime has no scanned form: AppendDateTime walks the
 * pattern directly and calls itself for letters that stand for a whole format.
 */
#include "foundation/text/Formats.h"
#include <QDateTime>
#include <QLocale>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A non-negative number in decimal: 0.d0d1d2... * 10^Exp10, without trailing zeros; no digits means zero.
struct Decimal
{
    // The first digit is never '0'; zero is the empty string with Exp10 0.
    std::string Digits;
    int Exp10 = 0;

    bool IsZero() const { return Digits.empty(); }
    // Places outside the stored digits read as '0' on both sides: 0.05 is "5" with Exp10 -1, and
    // index -1 is the zero right after the point.
    QChar DigitAt(int index) const
    {
        return index >= 0 && index < int(Digits.size()) ? QChar::fromLatin1(Digits[index]) : QLatin1Char('0');
    }
    void StripTrailingZeros()
    {
        while (!Digits.empty() && Digits.back() == '0')
            Digits.pop_back();
        if (Digits.empty()) Exp10 = 0;
    }
    // Keeps Keep digits, rounding half away from zero on these decimal digits.
    void RoundToDigits(int Keep)
    {
        if (IsZero() || Keep >= int(Digits.size())) return;
        // The rounding place lies so far above the first digit that the value is below a tenth of
        // it: 0.04 without decimals gives Keep -1 and becomes zero.
        if (Keep < 0) {
            Digits.clear();
            Exp10 = 0;
            return;
        }
        // The first dropped digit decides alone. Keep 0 can still round up: 0.7 is "7" with Exp10
        // 0 and becomes "1" with Exp10 1.
        const bool up = Digits[Keep] >= '5';
        Digits.resize(Keep);
        if (up) {
            int i = Keep - 1;
            while (i >= 0 && Digits[i] == '9')
                Digits[i--] = '0';
            // The carry ran through all kept digits, so the number gains a place: "996" with Keep
            // 2 turns into "00", then "100" with Exp10 one higher.
            if (i < 0) {
                Digits.insert(Digits.begin(), '1');
                ++Exp10;
            } else {
                ++Digits[i];
            }
        }
        StripTrailingZeros();
    }
};

// The shortest decimal form that reads back as the same double: 2.675 is "2675" * 10^1, not 2.67499999...
Decimal ShortestDecimal(double Value)
{
    char buf[64];
    // Without a precision, to_chars gives the shortest digits that read back as the same double.
    // The search for 'e' below needs a finite value; FormatFloat deals with NaN and infinity
    // beforehand.
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(Value), std::chars_format::scientific);
    const std::string_view text(buf, res.ptr - buf);
    const auto e = text.find('e');
    Decimal d;
    for (char c : text.substr(0, e))
        if (c != '.') d.Digits += c;
    // The exponent as written: a sign, then digits.
    const char *exponent = buf + e + 1;
    // from_chars accepts a minus sign but no plus sign.
    if (*exponent == '+') ++exponent;
    std::from_chars(exponent, res.ptr, d.Exp10);
    // The text has one digit before the point, the stored form none, so 2.675e+00 becomes "2675"
    // with Exp10 1.
    ++d.Exp10;
    d.StripTrailingZeros();
    return d;
}

// Count digits from index From on, filled up with zeros where the number has none; a negative
// Count gives an empty text.
QString DigitsFrom(const Decimal &d, int From, int Count)
{
    QString s(std::max(0, Count), Qt::Uninitialized);
    for (int i = 0; i < Count; ++i)
        s[i] = d.DigitAt(From + i);
    return s;
}

// The general form: up to 15 significant digits, exponent form for large and small values.
QString FormatGeneral(double Value)
{
    Decimal d = ShortestDecimal(Value);
    // Fifteen digits hide the noise of binary arithmetic: 0.30000000000000004 comes out as 0.3.
    d.RoundToDigits(15);
    if (d.IsZero()) return QStringLiteral("0");
    QString s = Value < 0 ? QStringLiteral("-") : QString();
    const int n = int(d.Digits.size());
    // Plain notation covers Exp10 from -3 to 15: 0.0001 stays plain, 0.00001 becomes "1E-5", and
    // 1e15 with its Exp10 of 16 becomes "1E15".
    if (d.Exp10 > 15 || d.Exp10 < -3) {
        s += d.DigitAt(0);
        if (n > 1) s += QLatin1Char('.') + DigitsFrom(d, 1, n - 1);
        return s + QLatin1Char('E') + QString::number(d.Exp10 - 1);
    }
    if (d.Exp10 <= 0)
        return s + QStringLiteral("0.") + QString(-d.Exp10, QLatin1Char('0')) + DigitsFrom(d, 0, n);
    // Zeros fill the places the digits do not reach: 1200 is "12" with Exp10 4.
    s += DigitsFrom(d, 0, d.Exp10);
    if (n > d.Exp10) s += QLatin1Char('.') + DigitsFrom(d, d.Exp10, n - d.Exp10);
    return s;
}

// One section of a number pattern, cut into what it writes.
struct NumberToken
{
    enum Kind
    {
        Literal,
        IntDigit,
        FracDigit,
        Point,
        Exponent
    } kind;
    QString text; // the literal, or the exponent letter and sign
    // For an Exponent token, the number of zeros after its sign; the exponent is padded to that
    // many digits.
    int expDigits = 0;
};

// What ScanSection learns from one section: the tokens in pattern order, and the counts needed for
// rounding before the first character is written.
struct NumberSection
{
    std::vector<NumberToken> tokens;
    int intCount = 0;  // digit places before the point
    int minInt = 0;    // digits always shown before the point (from the first "0" on)
    int fracCount = 0; // digit places after the point
    int minFrac = 0;   // digits always shown after the point (up to the last "0")
    bool grouping = false;
    bool scientific = false;
};

// Cuts a section into tokens in one pass and counts its digit places. "#,##0.0#" gives intCount 4,
// minInt 1, fracCount 2, minFrac 1 and grouping.
NumberSection ScanSection(QStringView s)
{
    NumberSection sec;
    bool point = false;
    int firstIntZero = -1;
    const int n = int(s.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            int j = int(s.indexOf(c, i + 1));
            // An unclosed quote runs to the end of the section.
            if (j < 0) j = n;
            sec.tokens.push_back({NumberToken::Literal, s.mid(i + 1, j - i - 1).toString()});
            i = j;
        } else if ((c == QLatin1Char('0') || c == QLatin1Char('#')) && !sec.scientific) {
            if (point) {
                ++sec.fracCount;
                // The last "0" decides, so a "#" before it is shown as well: "0.#0" has minFrac 2.
                if (c == QLatin1Char('0')) sec.minFrac = sec.fracCount;
                sec.tokens.push_back({NumberToken::FracDigit, {}});
            } else {
                if (c == QLatin1Char('0') && firstIntZero < 0) firstIntZero = sec.intCount;
                ++sec.intCount;
                sec.tokens.push_back({NumberToken::IntDigit, {}});
            }
        } else if (c == QLatin1Char('.') && !point && !sec.scientific) {
            point = true;
            sec.tokens.push_back({NumberToken::Point, {}});
        } else if (c == QLatin1Char(',')) {
            // The comma writes nothing itself; one anywhere outside quotes turns grouping on for
            // the whole section.
            sec.grouping = true;
        } else if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && !sec.scientific && i + 2 < n &&
                   (s[i + 1] == QLatin1Char('+') || s[i + 1] == QLatin1Char('-')) &&
                   s[i + 2] == QLatin1Char('0')) {
            // An "E" without a sign and at least one "0" behind it does not get here and is copied
            // as a literal.
            int zeros = 0;
            while (i + 2 + zeros < n && s[i + 2 + zeros] == QLatin1Char('0'))
                ++zeros;
            sec.scientific = true;
            sec.tokens.push_back({NumberToken::Exponent, s.mid(i, 2).toString(), zeros});
            // Leaves i on the last zero; the loop's own step moves past it.
            i += 1 + zeros;
        } else {
            sec.tokens.push_back({NumberToken::Literal, QString(c)});
        }
    }
    // Counted from the first "0", so "#" places after it are shown too: "0##" gives 3, "##0" gives
    // 1.
    sec.minInt = firstIntZero < 0 ? 0 : sec.intCount - firstIntZero;
    return sec;
}

// Rounds the magnitude to what the section shows; returns the digit count before the point.
int RoundForSection(const NumberSection &sec, Decimal &d)
{
    if (sec.scientific) {
        // The places are fixed whatever the size of the value: "0.00E+00" keeps 3 digits of 12345.
        d.RoundToDigits(std::max(1, sec.intCount + sec.fracCount));
        return sec.intCount;
    }
    // Digits before the point plus decimals: 2.675 has Exp10 1 and with two decimals keeps 3
    // digits, "268". Exp10 is read again for the return value because a carry can raise it, as
    // when 9.99 becomes 10.0.
    d.RoundToDigits(d.Exp10 + sec.fracCount);
    return d.Exp10;
}

// Prepares the integer and decimal digits first, then lets the tokens place them. d comes
// unrounded and without a sign; Minus alone decides about the "-".
QString WriteSection(const NumberSection &sec, Decimal d, bool Minus)
{
    const int intPlaces = RoundForSection(sec, d);
    QString intDigits = DigitsFrom(d, 0, std::max(0, intPlaces));
    qsizetype zeros = 0;
    // A zero in a scientific section yields nothing but "0" digits here; they are removed, and
    // minInt decides how many come back.
    while (zeros < intDigits.size() && intDigits[zeros] == QLatin1Char('0'))
        ++zeros;
    intDigits.remove(0, zeros);
    if (intDigits.size() < sec.minInt)
        intDigits.prepend(QString(sec.minInt - intDigits.size(), QLatin1Char('0')));
    // intPlaces can be negative: 0.05 starts at index -1 and gives "05".
    QString frac = DigitsFrom(d, intPlaces, sec.fracCount);
    while (frac.size() > sec.minFrac && frac.endsWith(QLatin1Char('0')))
        frac.chop(1);
    // Taken after rounding, so a carry moves the exponent: 9.999 with "0.00E+00" gives 1.00E+01.
    const int exponent = d.IsZero() ? 0 : d.Exp10 - sec.intCount;

    QString out;
    // Room for the sign, the digits with their group separators and what the pattern writes besides.
    out.reserve(1 + intDigits.size() * 4 / 3 + frac.size() + qsizetype(sec.tokens.size()) + 8);
    if (Minus) out += QLatin1Char('-');
    const int len = int(intDigits.size());
    auto writeDigit = [&](int pos) {
        out += intDigits[pos];
        const int fromRight = len - 1 - pos;
        if (sec.grouping && fromRight > 0 && fromRight % 3 == 0) out += QLatin1Char(',');
    };
    // Integer digits beyond the pattern's places go in front of its first place.
    auto writeLeading = [&]() {
        // 1234567 with "#,##0" has 7 digits for 4 places: the first 3 go out here as "1,23", and
        // the places then write "4,567".
        for (int pos = 0; pos < len - sec.intCount; ++pos)
            writeDigit(pos);
    };
    int intIndex = 0;
    int fracIndex = 0;
    for (const NumberToken &t : sec.tokens) {
        switch (t.kind) {
        case NumberToken::Literal:
            out += t.text;
            break;
        case NumberToken::IntDigit: {
            if (intIndex == 0) writeLeading();
            // Negative while the pattern has more places than the number has digits; such a place
            // writes nothing.
            const int pos = len - sec.intCount + intIndex++;
            if (pos >= 0) writeDigit(pos);
            break;
        }
        case NumberToken::Point:
            // A pattern such as ".00" has no integer place, so the digits before the point are
            // written here.
            if (sec.intCount == 0) writeLeading();
            // No decimals left means no point: 3 with "0.##" gives "3".
            if (!frac.isEmpty()) out += QLatin1Char('.');
            break;
        case NumberToken::FracDigit:
            if (fracIndex < frac.size()) out += frac[fracIndex];
            ++fracIndex;
            break;
        case NumberToken::Exponent: {
            out += t.text[0];
            // "E-" shows a sign for negative exponents alone, "E+" in both cases: 12345 with
            // "0.00E+00" gives 1.23E+04.
            if (exponent < 0)
                out += QLatin1Char('-');
            else if (t.text[1] == QLatin1Char('+'))
                out += QLatin1Char('+');
            out += QString::number(std::abs(exponent)).rightJustified(t.expDigits, QLatin1Char('0'));
            break;
        }
        }
    }
    return out;
}

// The sections of a pattern: ";" inside quotes does not separate.
QStringList SplitSections(const QString &Pattern)
{
    // There is a first section even for an empty text, which Pick relies on. After the third
    // section a ";" is ordinary text.
    QStringList sections{QString()};
    QChar quote;
    for (const QChar c : Pattern) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char(';') && sections.size() < 3) {
            sections.append(QString());
            continue;
        }
        // Quote marks stay in the text, since ScanSection needs them to find the literals.
        sections.last() += c;
    }
    return sections;
}

// A pattern cut into its sections, each scanned, and which of them the pattern writes (an empty one stands
// for the first).
struct ScannedPattern
{
    QString Pattern;
    std::vector<NumberSection> Sections;
    std::vector<bool> Given;

    explicit ScannedPattern(const QString &Text) : Pattern(Text)
    {
        for (const QString &section : SplitSections(Text)) {
            Sections.push_back(ScanSection(section));
            Given.push_back(!section.isEmpty());
        }
    }
    // The section for a positive (0), negative (1) or zero (2) value: the first one where that one is
    // missing.
    int Pick(int Index) const { return Index < int(Sections.size()) && Given[Index] ? Index : 0; }
};

// The last pattern used, kept scanned: a page formats thousands of amounts with the same pattern, and
// scanning it costs more than writing a number.
const ScannedPattern &Scanned(const QString &Pattern)
{
    // One entry per thread needs no lock. The returned reference holds until the same thread asks
    // for another pattern, so callers must not keep it.
    thread_local std::optional<ScannedPattern> last;
    if (!last || last->Pattern != Pattern) last.emplace(Pattern);
    return *last;
}

} // namespace

QString FormatFloat(const QString &Pattern, double Value)
{
    if (std::isnan(Value)) return QStringLiteral("NAN");
    if (std::isinf(Value)) return Value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (Pattern.isEmpty()) return FormatGeneral(Value);

    const ScannedPattern &pattern = Scanned(Pattern);
    const int wanted = Value > 0 ? 0 : Value < 0 ? 1 : 2;
    int index = pattern.Pick(wanted);
    const NumberSection &sec = pattern.Sections[index];
    const Decimal magnitude = ShortestDecimal(Value);
    // A trial on a copy, because its outcome decides the section: -0.001 with "0.00" rounds to
    // zero and is written as 0.00. WriteSection gets the unrounded magnitude and rounds it itself.
    Decimal rounded = magnitude;
    RoundForSection(sec, rounded);
    if (rounded.IsZero() && wanted != 2) {
        // A value that shows as zero is written by the zero section, without a sign.
        index = pattern.Pick(2);
        return WriteSection(pattern.Sections[index], Decimal(), false);
    }
    // The sign is added when a negative value falls back to the first section. A negative section
    // brings its own marks: -5 with "0;(0)" gives (5).
    return WriteSection(sec, magnitude, wanted == 1 && index == 0);
}

namespace {

// Day 0 of the date-time values; 1900-01-01 is day 2.
const QDate SerialEpoch(1899, 12, 30);
constexpr qint64 MSecsPerDay = 86400000;

void AppendNumber(QString &out, int Value, int MinDigits)
{
    out += QString::number(Value).rightJustified(MinDigits, QLatin1Char('0'));
}

bool StartsWithCI(QStringView s, int at, const char *what)
{
    return s.mid(at).startsWith(QLatin1String(what), Qt::CaseInsensitive);
}

// An hour is on the 12-hour clock when an am/pm or a/p follows before the next hour letter.
bool TwelveHourClockFollows(QStringView f, int from)
{
    QChar quote;
    for (int i = from; i < f.size(); ++i) {
        const QChar c = f[i];
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char('a') || c == QLatin1Char('A')) {
            // The first unquoted "a" decides: anything else than am/pm or a/p there means the
            // 24-hour clock.
            return StartsWithCI(f, i, "am/pm") || StartsWithCI(f, i, "a/p");
        } else if (c == QLatin1Char('h') || c == QLatin1Char('H')) {
            return false;
        }
    }
    return false;
}

// Takes a run of one letter as a token whose length picks the form. The formats it calls itself
// with contain neither "t" nor "c", so the recursion ends after one level.
void AppendDateTime(QString &out, QStringView f, const QDate &date, const QTime &time)
{
    const QLocale english = QLocale::c();
    QChar lastLetter;
    const int n = int(f.size());
    int i = 0;
    while (i < n) {
        const QChar c = f[i];
        QChar token = c.toUpper();
        if (token >= QLatin1Char('A') && token <= QLatin1Char('Z')) {
            // An "m" after an hour letter means minutes, whatever separators stand between. It is
            // remembered as N, so a further "m" is a month again.
            if (token == QLatin1Char('M') && lastLetter == QLatin1Char('H')) token = QLatin1Char('N');
            lastLetter = token;
        }
        int count = 1;
        while (i + count < n && f[i + count].toUpper() == c.toUpper())
            ++count;
        switch (token.unicode()) {
        case 'Y':
            if (count <= 2)
                AppendNumber(out, date.year() % 100, 2);
            else
                AppendNumber(out, date.year(), 4);
            break;
        case 'M':
            if (count <= 2)
                AppendNumber(out, date.month(), count);
            else
                out +=
                    english.monthName(date.month(), count == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            break;
        case 'D':
            if (count <= 2)
                AppendNumber(out, date.day(), count);
            else
                out += english.dayName(date.dayOfWeek(),
                                       count == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            break;
        case 'H': {
            int hour = time.hour();
            // The search starts behind this run, so the hour's own letters do not end it. Hours 0
            // and 12 both show as 12, hour 13 as 1.
            if (TwelveHourClockFollows(f, i + count)) hour = hour % 12 == 0 ? 12 : hour % 12;
            AppendNumber(out, hour, std::min(count, 2));
            break;
        }
        case 'N':
            AppendNumber(out, time.minute(), std::min(count, 2));
            break;
        case 'S':
            AppendNumber(out, time.second(), std::min(count, 2));
            break;
        case 'Z':
            AppendNumber(out, time.msec(), std::min(count, 3));
            break;
        case 'T':
            AppendDateTime(out, QString::fromLatin1(count == 1 ? ShortTimeFormat : LongTimeFormat), date,
                           time);
            break;
        case 'C':
            AppendDateTime(out, QString::fromLatin1(ShortDateFormat), date, time);
            out += QLatin1Char(' ');
            AppendDateTime(out, QString::fromLatin1(LongTimeFormat), date, time);
            break;
        case 'A':
            // am/pm and a/p are written in the pattern's own letter case.
            if (StartsWithCI(f, i, "am/pm")) {
                out += f.mid(time.hour() >= 12 ? i + 3 : i, 2);
                // The whole marker is one token, so its length replaces that of the letter run.
                count = 5;
            } else if (StartsWithCI(f, i, "a/p")) {
                out += f[time.hour() >= 12 ? i + 2 : i];
                count = 3;
            } else {
                out += c;
                count = 1;
            }
            break;
        case '"':
        case '\'': {
            int j = int(f.indexOf(c, i + 1));
            if (j < 0) j = n;
            out += f.mid(i + 1, j - i - 1);
            // With an unclosed quote j is n, and the minimum keeps i from passing the end.
            count = std::min(n, j + 1) - i;
            break;
        }
        default:
            out += c;
            count = 1;
            break;
        }
        i += count;
    }
}

} // namespace

QString FormatDateTime(const QString &Pattern, const QDateTime &DateTime)
{
    QString out;
    AppendDateTime(out, Pattern.isEmpty() ? QStringView(u"c") : QStringView(Pattern), DateTime.date(),
                   DateTime.time());
    return out;
}

QString DateTimeToStr(const QDateTime &DateTime)
{
    if (DateTime.isNull()) return QString();
    // The test is exact to the millisecond: half a second past midnight still shows the time
    // 00:00:00.
    if (DateTime.time() == QTime(0, 0)) return FormatDateTime(QString::fromLatin1(ShortDateFormat), DateTime);
    return FormatDateTime(QString(), DateTime);
}

TDateTime DateToSerial(const QDate &Date)
{
    return double(SerialEpoch.daysTo(Date));
}

TDateTime DateTimeToSerial(const QDateTime &DateTime)
{
    const qint64 days = SerialEpoch.daysTo(DateTime.date());
    const double time = double(DateTime.time().msecsSinceStartOfDay()) / MSecsPerDay;
    // Before the epoch the time is counted away from zero: 1899-12-29 06:00 is day -1 and 0.25,
    // which gives -1.25 and not -0.75.
    return days < 0 ? double(days) - time : double(days) + time;
}

QDateTime SerialToDateTime(TDateTime Value)
{
    // The limit also keeps the conversion to qint64 in range; values outside it give a null
    // QDateTime.
    if (!std::isfinite(Value) || std::fabs(Value) > 1e9) return QDateTime();
    double whole = 0;
    // Both parts carry the sign of Value: -1.25 splits into -1 and -0.25, and the absolute
    // fraction gives 06:00 on day -1.
    const double fraction = std::modf(Value, &whole);
    qint64 day = qint64(whole);
    qint64 ms = std::llround(std::fabs(fraction) * MSecsPerDay);
    // Rounding can reach a full day, which is no valid time of day: 1.9999999999 becomes day 2 at
    // 00:00.
    if (ms >= MSecsPerDay) {
        ms = 0;
        day += Value < 0 ? -1 : 1;
    }
    return QDateTime(SerialEpoch.addDays(day), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

QDate SerialToDate(TDateTime Value)
{
    return SerialToDateTime(Value).date();
}
