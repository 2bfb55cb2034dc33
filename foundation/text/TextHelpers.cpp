/*
 * Cuts, searches and converts texts: name/value pairs, words, delimited lists, CSV fields, date
 * tags, stored fonts and numbers. SplitAtDelimiter does much of the cutting: IsInDelimitedList,
 * ExpandDateTags, TextToFont and the unquoted fields of ExtractCsvField use up their text with it
 * piece by piece. Typed numbers pass from ParseFloatText through StrToFloat to StrToFloatDot,
 * which knows "." as the only decimal point. The separator stored by SetDecimalSeparator is kept
 * between calls and steers the first two. Number and font conversions report unusable text by
 * throwing EConvertError.
 */
#include "foundation/text/TextHelpers.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Formats.h"
#include "foundation/text/Translator.h"
#include <QDateTime>
#include <QLocale>
#include <QMetaProperty>
#include <QObject>
#include <QRegularExpression>
#include <algorithm>
#include <charconv>

QString ReplaceAll(const QString &S, const QString &OldText, const QString &NewText)
{
    // QString::replace finds an empty OldText between the characters and would insert NewText
    // there, so S goes back unchanged.
    if (OldText.isEmpty()) return S;
    QString result = S;
    return result.replace(OldText, NewText);
}

QString StripChar(const QString &S, QChar Ch)
{
    QString result = S;
    return result.remove(Ch);
}

void DeleteCharOccurrences(QString &S, QChar Ch)
{
    S.remove(Ch);
}

int CountCharOccurrences(QChar Ch, const QString &S)
{
    return int(S.count(Ch));
}

QString TextBeforeChar(const QString &S, QChar Ch)
{
    const qsizetype at = S.indexOf(Ch);
    return at < 0 ? S : S.left(at);
}

QString TextAfterChar(const QString &S, QChar Ch)
{
    const qsizetype at = S.indexOf(Ch);
    return at < 0 ? QString() : S.mid(at + 1);
}

QString PairName(const QString &S)
{
    return TextBeforeChar(S, QLatin1Char('='));
}

QString PairValue(const QString &S)
{
    return TextAfterChar(S, QLatin1Char('='));
}

// The whole line is written anew, so the stored name takes the letter case of Name. With the
// default case rule, setting "a" to "3" in the lines "A=1", "a=2" gives "a=3", "a=2": the search
// stops at the first match.
void SetPairValue(QStringList &List, const QString &Name, const QString &Value, Qt::CaseSensitivity NameCase)
{
    const QString line = Name + QLatin1Char('=') + Value;
    for (QString &existing : List) {
        if (PairName(existing).compare(Name, NameCase) == 0) {
            existing = line;
            return;
        }
    }
    List.append(line);
}

int NthWordStart(int N, const QString &S, const QString &Delimiters)
{
    if (N < 1) return 0;
    int word = 0;
    for (int i = 0; i < S.size(); ++i) {
        // A word starts at a non-delimiter that is first in S or follows a delimiter: in "ab, cd"
        // with the set ", " the second word starts at index 4, returned as 5.
        const bool startsWord = !Delimiters.contains(S[i]) && (i == 0 || Delimiters.contains(S[i - 1]));
        if (startsWord && ++word == N) return i + 1;
    }
    return 0;
}

QString NthWord(int N, const QString &S, const QString &Delimiters)
{
    const int start = NthWordStart(N, S, Delimiters);
    if (start == 0) return QString();
    int end = start - 1;
    while (end < S.size() && !Delimiters.contains(S[end]))
        ++end;
    return S.mid(start - 1, end - (start - 1));
}

QString LeftChars(const QString &S, int N)
{
    // QString::left gives the whole text for a negative count, so that case is caught first.
    return N <= 0 ? QString() : S.left(N);
}

void SplitAtDelimiter(QString &S, const QString &Delimiter, QString &Head)
{
    // An empty Delimiter counts as not found: a match of length zero would cut nothing off, and
    // loops that run until S is empty would not end.
    const qsizetype at = Delimiter.isEmpty() ? -1 : S.indexOf(Delimiter);
    if (at < 0) {
        Head = S;
        S.clear();
        return;
    }
    Head = S.left(at);
    S.remove(0, at + Delimiter.size());
}

int LastPos(const QString &SubStr, const QString &S)
{
    if (SubStr.isEmpty()) return 0;
    return int(S.lastIndexOf(SubStr)) + 1;
}

int LastPosBefore(const QString &SubStr, const QString &S, int Limit)
{
    // The last index where SubStr can start and still end by Limit: for "ab" in "abcab" with Limit
    // 4 it is 4 - 2 = 2, so the match at index 0 is found and the result is 1. lastIndexOf would
    // count a negative start from the end, hence the check below.
    const qsizetype from = std::min<qsizetype>(Limit, S.size()) - SubStr.size();
    if (SubStr.isEmpty() || from < 0) return 0;
    return int(S.lastIndexOf(SubStr, from)) + 1;
}

void SplitAtLastDelimiter(QString &S, const QString &Delimiter, QString &Tail)
{
    const qsizetype at = Delimiter.isEmpty() ? -1 : S.lastIndexOf(Delimiter);
    if (at < 0) {
        Tail = S;
        S.clear();
        return;
    }
    Tail = S.mid(at + Delimiter.size());
    S.truncate(at);
}

bool IsInDelimitedList(const QString &List, const QString &Item, const QString &Delimiter)
{
    QString rest = List;
    QString piece;
    while (!rest.isEmpty()) {
        SplitAtDelimiter(rest, Delimiter, piece);
        if (piece == Item) return true;
    }
    return false;
}

// "o'neil-smith" becomes "O'Neil-Smith", as "'" and "-" have codes below "A"; after "_", which
// lies above it, a letter stays small.
QString CapitalizeWords(const QString &S)
{
    QString result = S.toLower();
    for (int i = 0; i < result.size(); ++i)
        if (i == 0 || S[i - 1].unicode() < 'A') result[i] = result[i].toUpper();
    return result;
}

void ExpandDateTags(QString &S, const QDateTime &Now)
{
    QString result;
    QString rest = S;
    QString pattern;
    while (!rest.isEmpty()) {
        const qsizetype open = rest.indexOf(QLatin1Char('<'));
        if (open < 0) {
            result += rest;
            break;
        }
        // Finished text moves to result and is not scanned again, so a "<" in a formatted date
        // opens no tag.
        result += rest.left(open);
        rest.remove(0, open + 1);
        SplitAtDelimiter(rest, QStringLiteral(">"), pattern);
        result += FormatDateTime(pattern, Now);
    }
    S = result;
}

void ExpandDateTags(QString &S)
{
    ExpandDateTags(S, QDateTime::currentDateTime());
}

QString BoolToText(bool Value)
{
    return Value ? QStringLiteral("true") : QStringLiteral("false");
}

bool TextToBool(const QString &S)
{
    return S.trimmed().toLower() != QLatin1String("false");
}

QString FontToText(const TStoredFont &Font)
{
    const QFont &f = Font.Font;
    int pitch = 0;
    // The resolve mask tells a pitch that was set from the default one; fixedPitch() alone could
    // not separate 0 from 1.
    if (f.resolveMask() & QFont::FixedPitchResolved) pitch = f.fixedPitch() ? 2 : 1;
    QString styles;
    if (f.bold()) styles += QLatin1Char('b');
    if (f.italic()) styles += QLatin1Char('i');
    if (f.underline()) styles += QLatin1Char('u');
    if (f.strikeOut()) styles += QLatin1Char('s');
    // Bold italic Arial of 10 points with the default colour and charset gives
    // "1;0;Arial;0;10;bi". A font sized in pixels has the point size -1, for which TextToFont
    // keeps the default size.
    return QStringLiteral("%1;%2;%3;%4;%5;%6")
        .arg(Font.Charset)
        .arg(Font.Color)
        .arg(f.family())
        .arg(pitch)
        .arg(f.pointSize())
        .arg(styles);
}

namespace {

int FontField(const QString &Text, const QString &Field)
{
    bool ok = false;
    const int value = Field.toInt(&ok, 10);
    if (!ok)
        throw EConvertError(
            QStringLiteral("'%1' is not a valid integer value in the font '%2'").arg(Field, Text));
    return value;
}

} // namespace

TStoredFont TextToFont(const QString &S)
{
    // Five separators make six fields; whatever follows the fifth, more ";" included, is read as
    // styles.
    if (S.count(QLatin1Char(';')) < 5) throw EConvertError(QStringLiteral("'%1' is not a valid font").arg(S));
    QString rest = S;
    QString charset, color, name, pitch, size;
    const QString semicolon = QStringLiteral(";");
    SplitAtDelimiter(rest, semicolon, charset);
    SplitAtDelimiter(rest, semicolon, color);
    SplitAtDelimiter(rest, semicolon, name);
    SplitAtDelimiter(rest, semicolon, pitch);
    SplitAtDelimiter(rest, semicolon, size);

    TStoredFont result;
    result.Charset = charset.isEmpty() ? 1 : FontField(S, charset);
    result.Color = FontField(S, color);
    const int points = FontField(S, size);
    const int pitchValue = FontField(S, pitch);
    QFont &f = result.Font;
    f.setFamily(name);
    // A size of 0 or below keeps the default size.
    if (points > 0) f.setPointSize(points);
    // Pitch 0 must not reach setFixedPitch: the call would mark the property as set, and
    // FontToText would then write 1 or 2.
    if (pitchValue == 1 || pitchValue == 2) f.setFixedPitch(pitchValue == 2);
    f.setBold(rest.contains(QLatin1Char('b')));
    f.setItalic(rest.contains(QLatin1Char('i')));
    f.setUnderline(rest.contains(QLatin1Char('u')));
    f.setStrikeOut(rest.contains(QLatin1Char('s')));
    return result;
}

void ExtractCsvField(QString &Line, QChar Delimiter, QString &Field)
{
    Field.clear();
    if (Line.isEmpty()) return;
    const QChar quote = QLatin1Char('"');
    if (Line[0] == quote) {
        bool closed = false;
        for (int p = 1; p + 1 < Line.size() && !closed; ++p) {
            // A quote before a delimiter closes the field only if it ends an odd run of quotes,
            // since pairs stand for quotes in the text. In "a"";b";c the quote at index 3 ends a
            // run of two, so the ";" after it belongs to the field; the one at index 6 stands
            // alone and closes it. Field becomes a";b after the pairs are reduced, and Line keeps
            // c. The opening quote at index 0 is left out of the run, so that an empty quoted
            // field closes too.
            if (Line[p] != quote || Line[p + 1] != Delimiter) continue;
            int run = 0;
            while (p - run >= 1 && Line[p - run] == quote)
                ++run;
            if (run % 2 == 1) {
                Field = Line.mid(1, p - 1);
                Line.remove(0, p + 2);
                closed = true;
            }
        }
        if (!closed) {
            // No closing quote stands before a delimiter, so this is the last field; its last
            // character is taken as the closing quote.
            Field = Line.mid(1, Line.size() - 2);
            Line.clear();
        }
    } else {
        SplitAtDelimiter(Line, QString(Delimiter), Field);
    }
    Field.replace(QStringLiteral("\"\""), QStringLiteral("\""));
}

int StrToInt(const QString &S)
{
    bool ok = false;
    const int value = S.trimmed().toInt(&ok, 10);
    if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(S));
    return value;
}

int HexTextToInt(const QString &Text)
{
    // Wraps around past 32 bits, as the callers keep only the low bits.
    quint32 value = 0;
    for (const QChar c : Text.toUpper()) {
        const qsizetype digit = QStringLiteral("0123456789ABCDEF").indexOf(c);
        if (digit < 0)
            throw EConvertError(
                TranslateText(15000, QStringLiteral("'%1' is not a valid hexadecimal value")).arg(Text), 15000);
        value = value * 16 + quint32(digit);
    }
    return int(value);
}

double StrToFloatDot(const QString &S)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    const QString text = S.trimmed();
    const auto fail = [&S]() {
        return EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(S));
    };
    // The pattern comes first because from_chars would also accept words such as "inf" and "nan".
    if (!number.match(text).hasMatch()) throw fail();
    const QByteArray latin = text.toLatin1();
    // from_chars reads a leading "-" but not a "+", which is therefore skipped.
    const char *begin = latin.constData() + (latin.startsWith('+') ? 1 : 0);
    const char *end = latin.constData() + latin.size();
    double value = 0;
    const auto res = std::from_chars(begin, end, value);
    // A number beyond the range of double, such as "1e999", passes the pattern and fails here.
    if (res.ec != std::errc() || res.ptr != end) throw fail();
    return value;
}

namespace {
QChar decimalSeparatorSet;
} // namespace

QChar DecimalSeparator()
{
    if (!decimalSeparatorSet.isNull()) return decimalSeparatorSet;
    const QString point = QLocale::system().decimalPoint();
    return point.isEmpty() ? QLatin1Char('.') : point.front();
}

void SetDecimalSeparator(QChar Separator)
{
    decimalSeparatorSet = Separator;
}

double StrToFloat(const QString &S)
{
    const QChar separator = DecimalSeparator();
    if (separator == QLatin1Char('.')) return StrToFloatDot(S);
    // A "." is no decimal point here: with it the text is no number, as any other stray character.
    if (S.contains(QLatin1Char('.')))
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(S));
    QString dotted = S;
    dotted.replace(separator, QLatin1Char('.'));
    try {
        return StrToFloatDot(dotted);
    } catch (const EConvertError &) {
        // Thrown anew so that the message shows the text as typed, not the one with the separator
        // replaced.
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(S));
    }
}

QString KeepDigitsAnd(const QString &Text, const QString &Keep)
{
    QString kept;
    for (const QChar c : Text)
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || Keep.contains(c)) kept += c;
    return kept;
}

double ParseFloatText(const QString &Text)
{
    // The other one of "." and "," groups thousands only where whole groups of three digits follow it; any
    // other dot is a decimal point typed in a comma locale, and any other comma is refused below, so that
    // neither "12.50" nor "100,50" is read a hundred times too large.
    const QChar decimal = DecimalSeparator();
    const QChar group = decimal == u'.' ? u',' : u'.';
    QString kept = KeepDigitsAnd(Text.trimmed(), QStringLiteral("+-") + decimal + group);
    // With "," as decimal separator "1.250,00" has three digits between "." and ",", so the dot
    // goes and 1250 results; in "12.50" two digits follow, the dot becomes "," and 12.5 results.
    // After a removal i stays, as the next character has moved to that index.
    for (qsizetype i = kept.indexOf(group); i >= 0; i = kept.indexOf(group, i)) {
        qsizetype digits = 0;
        while (i + 1 + digits < kept.size() && kept[i + 1 + digits].isDigit())
            ++digits;
        const qsizetype next = i + 1 + digits;
        const bool wholeGroup = i > 0 && kept[i - 1].isDigit() && digits == 3 &&
                                (next == kept.size() || kept[next] == decimal || kept[next] == group);
        if (wholeGroup)
            kept.remove(i, 1);
        else if (group == u'.')
            kept[i++] = decimal;
        else
            ++i;
    }
    return kept.isEmpty() ? 0 : StrToFloat(kept);
}

QString FloatToStrDot(double Value)
{
    return FormatFloat(QString(), Value);
}

QString FormatFloatDot(const QString &Pattern, double Value)
{
    return FormatFloat(Pattern, Value);
}

void SetTextProperty(QObject *Component, const QString &PropName, const QString &Value)
{
    if (!Component) return;
    const QMetaObject *meta = Component->metaObject();
    const int index = meta->indexOfProperty(PropName.toLatin1().constData());
    if (index < 0) return;
    const QMetaProperty property = meta->property(index);
    // QMetaProperty::write would try to convert the text for a property of another type, so the
    // type is compared first.
    if (property.metaType().id() == QMetaType::QString && property.isWritable())
        property.write(Component, Value);
}

bool IsEmailAddress(const QString &Text)
{
    const qsizetype at = Text.indexOf(u'@');
    if (at <= 0 || Text.indexOf(u'@', at + 1) >= 0) return false;
    if (std::any_of(Text.begin(), Text.end(), [](QChar c) { return c.isSpace() || c.unicode() < 0x20; }))
        return false;
    // split keeps empty parts, so "a@b..c" and "a@.com" are refused for their empty label.
    const QStringList labels = Text.mid(at + 1).split(u'.');
    return labels.size() >= 2 &&
           std::none_of(labels.begin(), labels.end(), [](const QString &label) { return label.isEmpty(); });
}
