#pragma once
// Shared by the evaluator's source files only.
#include "foundation/formula/Calcul.h"
#include <QString>

namespace CalculInternal {

// Bounds that keep any input from exhausting the stack, the memory or the time: the depth of recursion over
// nested parentheses, nodes and nested evaluators together; the work of one evaluation (one unit per node,
// one per 16 characters of a value made, one per 16 steps of a pattern match, and 64 plus the formula's
// length per evaluation, nested ones included). The length of one value is bounded by kMaxValueLength
// (CalculText.h).
constexpr int kMaxDepth = 1000;
constexpr qint64 kMaxWork = 5'000'000;

inline const QString kTooDeep = QStringLiteral("Invalid formula (nested too deeply)");
inline const QString kTooComplex = QStringLiteral("Invalid formula (too complex)");
inline const QString kTooLong = QStringLiteral("Invalid formula (value too long)");
inline const QString kInvalidFormule = QStringLiteral("invalid formule");

inline bool IsEnclosed(const QString &value)
{
    return value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"'));
}

// Reads a number written with "." whatever the process's locale, and only in the form the language allows:
// optional sign, digits with at most one ".", optional exponent.
bool ReadNumberText(const QString &text, double &value);

} // namespace CalculInternal

struct TCalcul::Shared
{
    qint64 work = 0;
    // The predefined variables' values, taken once per parse of the caller's formula, so that nested
    // evaluations see the same moment.
    QString date, now, time;
};
