/*
 * Matches file masks, converts whole numbers to and from digit text, wraps lines and formats
 * floating-point values. The public functions work on their arguments alone and keep no state
 * between calls. A mask is first compiled into items and then walked against the text, while a
 * number pattern is read once from left to right, with two helpers shaping grouped and exponent
 * results. Input that cannot be handled comes back as an empty optional, an empty string or a
 * MaskResult.
 */
#include "foundation/formula/CalculText.h"
#include <QVector>
#include <cmath>

namespace {

// One element of a compiled mask: a literal character, any character, a run of characters, or a set.
struct MaskItem
{
    enum Kind
    {
        Literal,
        Any,
        Star,
        Set
    } kind = Literal;
    QChar ch;
    // First and last character of each range, both included; a single character is stored as a
    // range from itself to itself.
    QVector<QPair<QChar, QChar>> ranges;
};

QChar Folded(QChar c)
{
    return c.toCaseFolded();
}

// Star never gets here, because MatchesMask handles it first, so the default case stands for Any
// alone.
bool Matches(const MaskItem &item, QChar c)
{
    switch (item.kind) {
    case MaskItem::Literal:
        return Folded(item.ch) == Folded(c);
    case MaskItem::Set:
        for (const auto &range : item.ranges) {
            const QChar f = Folded(c);
            // Both comparisons are needed. The folded one lets "[A-Z]" take "q"; the raw one
            // serves ranges whose ends fold out of order, such as "[A-_]", where "A" folds to a
            // code above "_" but "B" still lies between the raw ends.
            if ((f >= Folded(range.first) && f <= Folded(range.second)) ||
                (c >= range.first && c <= range.second))
                return true;
        }
        return false;
    default:
        return true;
    }
}

bool Compile(const QString &mask, QVector<MaskItem> &items)
{
    for (int i = 0; i < mask.size(); ++i) {
        MaskItem item;
        const QChar c = mask[i];
        if (c == QLatin1Char('*')) {
            if (!items.isEmpty() && items.last().kind == MaskItem::Star) continue;
            item.kind = MaskItem::Star;
        } else if (c == QLatin1Char('?')) {
            item.kind = MaskItem::Any;
        } else if (c == QLatin1Char('[')) {
            item.kind = MaskItem::Set;
            int j = i + 1;
            for (; j < mask.size() && mask[j] != QLatin1Char(']'); ++j) {
                // A "-" makes a range only with a character on both sides: "[a-z]" is one range,
                // while "[a-]" holds "a" and "-" themselves.
                if (j + 2 < mask.size() && mask[j + 1] == QLatin1Char('-') &&
                    mask[j + 2] != QLatin1Char(']')) {
                    item.ranges.append({mask[j], mask[j + 2]});
                    j += 2;
                } else {
                    item.ranges.append({mask[j], mask[j]});
                }
            }
            if (j >= mask.size()) return false;
            // i stops on the "]", which the loop's own step then passes.
            i = j;
        } else {
            item.ch = c;
        }
        items.append(item);
    }
    return true;
}

// A comma goes in where the digits left before the point are a multiple of three: "-1234567.50"
// gets one with 6 left and one with 3 left, giving "-1,234,567.50". The sign is copied first so
// that no comma can follow it.
QString Grouped(const QString &fixed)
{
    const int point = fixed.indexOf(QLatin1Char('.'));
    const int intEnd = point < 0 ? int(fixed.size()) : point;
    const int intStart = fixed.startsWith(QLatin1Char('-')) ? 1 : 0;
    QString out = fixed.left(intStart);
    for (int i = intStart; i < intEnd; ++i) {
        if (i > intStart && (intEnd - i) % 3 == 0) out += QLatin1Char(',');
        out += fixed[i];
    }
    return out + fixed.mid(intEnd);
}

// "1.5e+03" as the platform writes exponents: "E", a sign and at least three digits (%e), or the shortest
// form without "+" and leading zeros (%g).
QString Exponent(QString text, bool full)
{
    const int e = text.indexOf(QLatin1Char('e'));
    if (e < 0) return text;
    const QChar sign = text[e + 1];
    QString digits = text.mid(e + 2);
    // One digit stays even if it is 0. "1.5e-07" leaves "7", which becomes "E-007" in the full
    // form and "E-7" in the short one.
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    if (full) return text.left(e) + QLatin1Char('E') + sign + digits.rightJustified(3, QLatin1Char('0'));
    return text.left(e) + QLatin1Char('E') + (sign == QLatin1Char('-') ? QStringLiteral("-") : QString()) +
           digits;
}

} // namespace

MaskResult MatchesMask(const QString &text, const QString &mask, qint64 &steps)
{
    QVector<MaskItem> items;
    if (!Compile(mask, items)) return MaskResult::Malformed;
    // Greedy match with a return to the last "*": every element but "*" takes exactly one character.
    int t = 0, m = 0, starItem = -1, starText = 0;
    const int n = text.size(), k = items.size();
    while (t < n) {
        // Retries after a star can approach the product of both lengths, so every round is paid
        // for, even one that does not advance in the text.
        if (--steps < 0) return MaskResult::TooLong;
        if (m < k && items[m].kind == MaskItem::Star) {
            starItem = m++;
            starText = t;
        } else if (m < k && Matches(items[m], text[t])) {
            ++m;
            ++t;
        } else if (starItem >= 0) {
            // The last star takes one more character and the items after it start again. With
            // "aab" and "*ab", "b" fails on the second "a", so the star takes the first "a" and
            // "ab" then fits. Earlier stars need no retry, as the last one can take whatever they
            // would.
            m = starItem + 1;
            t = ++starText;
        } else {
            return MaskResult::NoMatch;
        }
    }
    // Stars left over match an empty run, so "*" fits an empty text; any other item left over
    // means the text was too short.
    while (m < k && items[m].kind == MaskItem::Star)
        ++m;
    return m == k ? MaskResult::Match : MaskResult::NoMatch;
}

QString IntToBase(qint64 Value, int Base)
{
    if (Base < 2 || Base > 16) return QString();
    if (Value == 0) return QStringLiteral("0");
    // The magnitude as unsigned, so that the smallest 64-bit value has one too.
    quint64 rest = Value < 0 ? quint64(0) - quint64(Value) : quint64(Value);
    QString digits;
    while (rest > 0) {
        // Remainders come lowest digit first, hence the prepend: 26 in base 16 gives "A", then "1"
        // in front of it.
        digits.prepend(QLatin1Char("0123456789ABCDEF"[rest % quint64(Base)]));
        rest /= quint64(Base);
    }
    return Value < 0 ? QLatin1Char('-') + digits : digits;
}

// Each digit moves the value up one place: "1F" in base 16 is 1 * 16 + 15 = 31. The sum is a
// double, so a long text loses precision beyond 2^53 instead of overflowing. An empty text ends at
// 0 and gives nothing.
std::optional<double> BaseToInt(const QString &Text, int Base)
{
    const QString digits = Text.toUpper();
    double value = 0;
    for (QChar c : digits) {
        int digit = -1;
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digit = c.unicode() - '0';
        else if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
            digit = c.unicode() - 'A' + 10;
        if (digit < 0) return std::nullopt;
        value = value * Base + digit;
    }
    if (value < 1) return std::nullopt;
    return value;
}

// Remembers the latest break character and cuts after it once the line passes MaxCol. "ab cd ef"
// with MaxCol 4 and a blank as break character becomes "ab ", "cd ", "ef": the cut is made at "d",
// the fifth character, and goes back to the blank.
std::optional<QString> WrapText(const QString &Text, const QString &BreakStr, const QString &BreakChars,
                                qint64 MaxCol)
{
    QString out;
    int lineStart = 0, lastBreak = -1;
    const int n = Text.size();
    // The next line break already in the text, found by a substring search rather than a test at every place.
    qsizetype existing = BreakStr.isEmpty() ? -1 : Text.indexOf(BreakStr);
    for (int i = 0; i < n; ++i) {
        if (i == existing) {
            i += int(BreakStr.size()) - 1;
            out += QStringView(Text).mid(lineStart, i + 1 - lineStart);
            lineStart = i + 1;
            lastBreak = -1;
            existing = Text.indexOf(BreakStr, lineStart);
            continue;
        }
        if (BreakChars.contains(Text[i])) lastBreak = i;
        // lastBreak is -1 until the current line has a break character, which keeps a long word
        // whole; the last test avoids a break after the text's final character.
        if (i + 1 - lineStart > MaxCol && lastBreak >= lineStart && lastBreak + 1 < n) {
            out += QStringView(Text).mid(lineStart, lastBreak + 1 - lineStart);
            out += BreakStr;
            lineStart = lastBreak + 1;
            lastBreak = -1;
            // Only inserted breaks make the result longer than the text, so checking the length
            // here is enough.
            if (out.size() + (n - lineStart) > kMaxValueLength) return std::nullopt;
        }
    }
    out += QStringView(Text).mid(lineStart);
    return out;
}

std::optional<QString> FormatFloatPattern(const QString &Pattern, double Value)
{
    QString out;
    int nextArgument = 0;
    const int n = Pattern.size();
    // Reads digits at i and moves past them; -1 means there were none. It stops once the value
    // passes kMaxValueLength, which prevents overflow and still leaves a number too big for the
    // checks below.
    auto number = [&](int &i) {
        qint64 value = 0;
        const int start = i;
        while (i < n && Pattern[i].isDigit() && value <= kMaxValueLength)
            value = value * 10 + Pattern[i++].digitValue();
        return i > start ? value : -1;
    };
    for (int i = 0; i < n; ++i) {
        if (Pattern[i] != QLatin1Char('%')) {
            out += Pattern[i];
            continue;
        }
        if (++i >= n) return std::nullopt;
        if (Pattern[i] == QLatin1Char('%')) {
            out += QLatin1Char('%');
            continue;
        }
        // There is one argument: an explicit index must be 0, and only the first specifier may omit it.
        int argument = nextArgument;
        // Digits may be an index or a width, and only a following ":" tells. In "%8.2f" there is
        // none, so i goes back and 8 is read again as the width.
        const int save = i;
        const qint64 index = number(i);
        if (index >= 0 && i < n && Pattern[i] == QLatin1Char(':'))
            argument = int(index), ++i;
        else
            i = save;
        // "%f %0:f" passes, while "%f %f" asks for a second argument and gives nothing.
        if (argument != 0) return std::nullopt;
        nextArgument = 1;
        const bool leftAlign = i < n && Pattern[i] == QLatin1Char('-');
        if (leftAlign) ++i;
        const qint64 width = number(i);
        qint64 precision = -1;
        if (i < n && Pattern[i] == QLatin1Char('.')) {
            ++i;
            // "%.f" means no decimals, whereas a missing "." leaves -1 and so the type's default.
            precision = std::max<qint64>(number(i), 0);
        }
        if (i >= n || width > 1000 || precision > 1000) return std::nullopt;
        QString text;
        switch (Pattern[i].toLower().unicode()) {
        case 'f':
            text = QString::number(Value, 'f', precision < 0 ? 2 : int(precision));
            break;
        case 'n':
        case 'm':
            text = Grouped(QString::number(Value, 'f', precision < 0 ? 2 : int(precision)));
            break;
        case 'e':
            // For this type the precision counts all significant digits, one of them before the
            // point: "%.3e" of 1500 asks for two decimals and gives "1.50E+003".
            text = Exponent(QString::number(Value, 'e', std::max(int(precision < 0 ? 15 : precision) - 1, 0)),
                            true);
            break;
        case 'g':
            text = Exponent(QString::number(Value, 'g', precision < 1 ? 15 : int(precision)), false);
            break;
        default:
            return std::nullopt;
        }
        // Width only pads; a longer text is never cut.
        if (width > text.size())
            text = leftAlign ? text.leftJustified(int(width)) : text.rightJustified(int(width));
        out += text;
    }
    return out;
}
