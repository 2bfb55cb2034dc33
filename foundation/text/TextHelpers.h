#pragma once
#include <QFont>
#include <QString>
#include <QStringList>

class QDateTime;
class QObject;

// Plain routines on texts. Positions count from 1; 0 means "not found". Comparisons are case-sensitive
// unless a routine says otherwise. A delimiter set is a text whose characters are the delimiters.

QString ReplaceAll(const QString &S, const QString &OldText, const QString &NewText);
QString StripChar(const QString &S, QChar Ch);
void DeleteCharOccurrences(QString &S, QChar Ch);
int CountCharOccurrences(QChar Ch, const QString &S);
// The text before the first Ch (all of S without one) and after it (empty without one).
QString TextBeforeChar(const QString &S, QChar Ch);
QString TextAfterChar(const QString &S, QChar Ch);
QString PairName(const QString &S);
QString PairValue(const QString &S);
// Sets the line "Name=Value" of List: the first line with that name changes, else one is added at the end.
void SetPairValue(QStringList &List, const QString &Name, const QString &Value,
                  Qt::CaseSensitivity NameCase = Qt::CaseInsensitive);

// Words are the runs of characters outside the delimiter set; no word is empty.
int NthWordStart(int N, const QString &S, const QString &Delimiters);
QString NthWord(int N, const QString &S, const QString &Delimiters);
QString LeftChars(const QString &S, int N);
// Head := the text before the first Delimiter, which S loses with the delimiter; without one Head := S, S :=
// "".
void SplitAtDelimiter(QString &S, const QString &Delimiter, QString &Head);
int LastPos(const QString &SubStr, const QString &S);
// The last occurrence of SubStr that ends at or before character Limit.
int LastPosBefore(const QString &SubStr, const QString &S, int Limit);
// Tail := the text after the last Delimiter and S keeps the text before it; without one Tail := S, S := "".
void SplitAtLastDelimiter(QString &S, const QString &Delimiter, QString &Tail);
bool IsInDelimitedList(const QString &List, const QString &Item, const QString &Delimiter);
// Lower case, then upper case for the first character and every one that follows a character below "A".
QString CapitalizeWords(const QString &S);
// Replaces every "<pattern>" by Now formatted with FormatDateTime (foundation/text/Formats.h); a last tag
// without ">" takes the rest of the text as its pattern.
void ExpandDateTags(QString &S, const QDateTime &Now);
void ExpandDateTags(QString &S);

QString BoolToText(bool Value);
// False only for "false" in any letter case, with blanks around it; every other text is True.
bool TextToBool(const QString &S);

// A font as the settings keep it: "charset;color;name;pitch;size;styles", e.g. "1;0;Arial;0;10;".
// The pitch is 0 unless the font's fixed-pitch property was set (1 variable, 2 fixed).
struct TStoredFont
{
    QFont Font;       // face, point size, pitch, bold/italic/underline/strike-out
    qint32 Color = 0; // the stored colour value as it is; system colours are negative
    int Charset = 1;  // kept for the text form only; Qt fonts carry no character set
};
QString FontToText(const TStoredFont &Font);
// Raises EConvertError for a text with fewer than five ";" or a field 1, 2, 4 or 5 that is not an integer.
TStoredFont TextToFont(const QString &S);

// Cuts the next field of a delimited line (double quotes around a field, doubled quotes inside it) off Line.
void ExtractCsvField(QString &Line, QChar Delimiter, QString &Field);

// A whole number as typed, blanks around it allowed; anything else raises EConvertError.
int StrToInt(const QString &S);
// Hexadecimal digits without prefix, of either case ("1b" gives 27); an empty text gives 0 and any other
// character raises EConvertError. More than eight digits keep the low 32 bits.
int HexTextToInt(const QString &Text);

// Numbers with "." as decimal separator and no grouping. StrToFloatDot raises EConvertError for a text
// that is not a number.
double StrToFloatDot(const QString &S);
QString FloatToStrDot(double Value);
QString FormatFloatDot(const QString &Pattern, double Value);

// The decimal separator of numbers that users type: the system locale's unless one was set (tests). Files
// and settings keep ".".
QChar DecimalSeparator();
// Sets the separator of typed numbers; a null character returns to the system locale's.
void SetDecimalSeparator(QChar Separator);
// StrToFloatDot with the current decimal separator in place of ".".
double StrToFloat(const QString &S);
// Text without the characters that are neither digits nor in Keep.
QString KeepDigitsAnd(const QString &Text, const QString &Keep);
// The number in Text after dropping every character but "+", "-", the digits and the two separators; 0
// when none is left. The separator that is not the decimal one groups thousands where whole groups of three
// digits follow it ("1.250,00"); elsewhere a "." is taken as the decimal point ("12.50" with ","), and a ","
// with "." makes the text no number ("100,50").
// What is left must be a number, else EConvertError ("1-2").
double ParseFloatText(const QString &Text);

// An e-mail address as a mail server takes it: a name, one "@" and a domain of two or more dot-separated
// labels, nothing blank or beyond ("name@example.com"; not "dora.home", "a@b", "a b@c.d").
bool IsEmailAddress(const QString &Text);

// Sets the string property PropName of Component to Value; a missing, read-only or non-string property is
// left alone.
void SetTextProperty(QObject *Component, const QString &PropName, const QString &Value);
