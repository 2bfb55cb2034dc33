#pragma once
#include <QString>
#include <optional>

// Text routines of the formula evaluator's functions and operators.

// The longest value (in characters) an evaluation may make; longer ones fail instead of exhausting memory.
constexpr int kMaxValueLength = 1 << 20;

enum class MaskResult
{
    Match,
    NoMatch,
    Malformed,
    TooLong
};

// File-mask match: "*" any run of characters, "?" any one character, "[...]" one character of a set or range
// ("a-z"); letters match without regard to case. A "[" without its "]" is malformed. Steps is a budget of
// comparisons, lowered by the work done; running out gives TooLong.
MaskResult MatchesMask(const QString &text, const QString &mask, qint64 &steps);

// The digits of Value in a base from 2 to 16 (0-9, A-F); "0" for 0, a "-" before the digits of a negative
// value, empty for a base outside 2 to 16.
QString IntToBase(qint64 Value, int Base);

// Text read in Base (2 to 16): upper-cased, leading zeros dropped, each digit 0-9 or A-F weighted by the
// base's power (digits are not checked against the base). Nothing when a character is no such digit or the
// value is below 1.
std::optional<double> BaseToInt(const QString &Text, int Base);

// Text broken into lines of at most MaxCol characters after the characters listed in BreakChars, with
// BreakStr inserted at each break; a word longer than a line stays whole, and a BreakStr already in the text
// starts a new line. Nothing when the result would pass kMaxValueLength.
std::optional<QString> WrapText(const QString &Text, const QString &BreakStr, const QString &BreakChars,
                                qint64 MaxCol);

// One floating-point value formatted by a pattern of literal text, "%%" and specifiers
// %[0:][-][width][.precision] with the types e, f, g, n and m ("." as decimal point, "," between thousands
// for n and m). Nothing when the pattern does not fit one floating-point value.
std::optional<QString> FormatFloatPattern(const QString &Pattern, double Value);
