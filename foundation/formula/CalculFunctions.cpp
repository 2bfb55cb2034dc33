// The function library of TCalcul: one-argument functions and functions with an argument list.
#include "foundation/formula/Calcul.h"
#include "foundation/formula/CalculInternal.h"
#include "foundation/formula/CalculText.h"
#include "foundation/formula/Stamps.h"
#include <QHash>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Implements the functions a formula can call: FunctionCode turns a name into one of these codes,
// and EvalFunction picks the work by the code in the node's Kind. One-argument functions evaluate
// node.Left and work on its value, some through EvalNumberFunction or EvalStampFunction. Functions
// with an argument list go to EvalListFunction, which collects arguments from m_argStack, the
// stack that the comma operator also fills through PushArgument. Several tests compare codes by
// range, so the numeric order of these values matters.
enum FunctionId : int
{
    Cos = 11,
    Sin,
    Tg,
    Ctg,
    Abs,
    Sign,
    Sqrt,
    Ln,
    Exp,
    ArcSin,
    ArcCos,
    ArcTg,
    ArcCtg,
    Sh,
    Ch,
    Th,
    Cth,
    Heaviside,
    ExistVar,
    FreeVar,
    LastDay = 32,
    Frac,
    Trunc,
    Length,
    TrimLeft = 38,
    TrimRight,
    Trim = 41,
    Eval,
    Char,
    Ascii,
    Upper,
    Lower,
    Not,
    WeekDay,
    Month,
    Year,
    Day,
    Hour,
    Minute,
    Sec,
    StrToStamp,
    StampToDateStr,
    StampToTimeStr,
    StampToStr,
    // Codes from here to Format are the list functions; EvalFunction and EvalListFunction both
    // test this range, so a new list function must lie inside it.
    Copy = 60,
    CopyTo,
    Pos,
    Delete,
    Replace,
    // MaxVal to AvgVal must stay adjacent: EvalListFunction treats this range as the aggregates,
    // which take any number of arguments.
    MaxVal,
    MinVal,
    SumVal,
    AvgVal,
    Iff,
    Insert,
    NumBase,
    BaseNum,
    WrapTextFn,
    Format,
    // Takes a single argument and therefore has to stay outside the range from Copy to Format.
    Round,
    String = 196,
    Numeric,
    Logic
};

// The table is built on first use and then shared. Its keys are lower case and the lookup is
// exact, so a name in another case is not found.
const QHash<QString, int> &Functions()
{
    static const QHash<QString, int> functions = {{QStringLiteral("cos"), Cos},
                                                  {QStringLiteral("sin"), Sin},
                                                  {QStringLiteral("tg"), Tg},
                                                  {QStringLiteral("ctg"), Ctg},
                                                  {QStringLiteral("abs"), Abs},
                                                  {QStringLiteral("sign"), Sign},
                                                  {QStringLiteral("sqrt"), Sqrt},
                                                  {QStringLiteral("ln"), Ln},
                                                  {QStringLiteral("exp"), Exp},
                                                  {QStringLiteral("arcsin"), ArcSin},
                                                  {QStringLiteral("arccos"), ArcCos},
                                                  {QStringLiteral("arctg"), ArcTg},
                                                  {QStringLiteral("arcctg"), ArcCtg},
                                                  {QStringLiteral("sh"), Sh},
                                                  {QStringLiteral("ch"), Ch},
                                                  {QStringLiteral("th"), Th},
                                                  {QStringLiteral("cth"), Cth},
                                                  {QStringLiteral("heaviside"), Heaviside},
                                                  {QStringLiteral("h"), Heaviside},
                                                  {QStringLiteral("existvar"), ExistVar},
                                                  {QStringLiteral("freevar"), FreeVar},
                                                  {QStringLiteral("lastday"), LastDay},
                                                  {QStringLiteral("frac"), Frac},
                                                  {QStringLiteral("trunc"), Trunc},
                                                  {QStringLiteral("length"), Length},
                                                  {QStringLiteral("trimleft"), TrimLeft},
                                                  {QStringLiteral("trimright"), TrimRight},
                                                  {QStringLiteral("trim"), Trim},
                                                  {QStringLiteral("eval"), Eval},
                                                  {QStringLiteral("char"), Char},
                                                  {QStringLiteral("ascii"), Ascii},
                                                  {QStringLiteral("upper"), Upper},
                                                  {QStringLiteral("lower"), Lower},
                                                  {QStringLiteral("not"), Not},
                                                  {QStringLiteral("weekday"), WeekDay},
                                                  {QStringLiteral("month"), Month},
                                                  {QStringLiteral("year"), Year},
                                                  {QStringLiteral("day"), Day},
                                                  {QStringLiteral("hour"), Hour},
                                                  {QStringLiteral("minute"), Minute},
                                                  {QStringLiteral("sec"), Sec},
                                                  {QStringLiteral("strtostamp"), StrToStamp},
                                                  {QStringLiteral("stamptodatestr"), StampToDateStr},
                                                  {QStringLiteral("stamptotimestr"), StampToTimeStr},
                                                  {QStringLiteral("stamptostr"), StampToStr},
                                                  {QStringLiteral("copy"), Copy},
                                                  {QStringLiteral("copyto"), CopyTo},
                                                  {QStringLiteral("pos"), Pos},
                                                  {QStringLiteral("delete"), Delete},
                                                  {QStringLiteral("replace"), Replace},
                                                  {QStringLiteral("maxval"), MaxVal},
                                                  {QStringLiteral("minval"), MinVal},
                                                  {QStringLiteral("sumval"), SumVal},
                                                  {QStringLiteral("avgval"), AvgVal},
                                                  {QStringLiteral("iff"), Iff},
                                                  {QStringLiteral("insert"), Insert},
                                                  {QStringLiteral("numbase"), NumBase},
                                                  {QStringLiteral("basenum"), BaseNum},
                                                  {QStringLiteral("wraptext"), WrapTextFn},
                                                  {QStringLiteral("format"), Format},
                                                  {QStringLiteral("round"), Round},
                                                  {QStringLiteral("string"), String},
                                                  {QStringLiteral("numeric"), Numeric},
                                                  {QStringLiteral("logic"), Logic}};
    return functions;
}

// Separates the calls on m_argStack: a call that collects its arguments stops at the marker of the
// call around it.
const QString kMarker = QStringLiteral("[!!!]");

// Covers tabs, line breaks and other control characters besides the blank, but not the no-break
// space, whose code is 160.
bool IsBlankOrControl(QChar c)
{
    return c.unicode() <= 32;
}

// A text made up only of such characters becomes empty.
QString TrimmedLeft(const QString &s)
{
    int i = 0;
    while (i < s.size() && IsBlankOrControl(s[i]))
        ++i;
    return s.mid(i);
}

QString TrimmedRight(const QString &s)
{
    int i = s.size();
    while (i > 0 && IsBlankOrControl(s[i - 1]))
        --i;
    return s.left(i);
}

double RoundHalfEven(double x)
{
    const double floor = std::floor(x);
    const double diff = x - floor;
    if (diff < 0.5) return floor;
    if (diff > 0.5) return floor + 1;
    return std::fmod(floor, 2) == 0 ? floor : floor + 1;
}

// The smallest number of arguments of each function with an argument list (codes 60 to 74).
int MinimumArguments(int code)
{
    switch (code) {
    case Replace:
    case Iff:
    case Insert:
        return 3;
    case WrapTextFn:
        return 4;
    case MaxVal:
    case MinVal:
    case SumVal:
    case AvgVal:
        return 1;
    // Enough for Copy, CopyTo, Delete, NumBase and BaseNum because their further arguments have
    // defaults or do not exist; Pos and Format use exactly two.
    default:
        return 2;
    }
}

// Positions are 1-based and may be any whole number; these keep them inside the text.
qint64 Clamped(qint64 v, qint64 low, qint64 high)
{
    return std::clamp(v, low, high);
}

} // namespace

using namespace CalculInternal;

// Returns 0 for an unknown name, which no function uses as its code.
int TCalcul::FunctionCode(const QString &name)
{
    return Functions().value(name, 0);
}

// The range also covers the unused codes between the groups, such as 31; EvalNumberFunction
// rejects those with an error. Power is an operator and is left to EvalChain.
bool TCalcul::IsFunctionCode(int code)
{
    return (code >= Cos && code <= Round && code != Power) || (code >= String && code <= Logic);
}

// For a call with a, b and c the pushes come in the order c, b, a and leave c, b, a, code, marker
// on the stack. With fewer than two entries the value goes to the bottom.
void TCalcul::PushArgument(const QString &value)
{
    // Below the code and the marker of the call being evaluated, so the first argument ends up highest.
    m_argStack.insert(std::max<qsizetype>(m_argStack.size() - 2, 0), value);
}

QString TCalcul::EvalFunction(TCalcNode &node)
{
    // Must come before the argument is evaluated, because EvalListFunction has to put its code and
    // marker on the stack first.
    if (node.Kind >= Copy && node.Kind <= Format) return EvalListFunction(node);
    const QString arg = EvalNode(node.Left);
    if (m_failed) return QString();
    switch (node.Kind) {
    case ExistVar:
        // The argument's value is the name to look for, so the variable itself is not read and a
        // missing one is no error.
        return NumberResult(node, FindVariable(arg) >= 0 ? 1 : 0);
    case FreeVar: {
        const int i = FindVariable(arg);
        // Inside an Eval formula this removes the variable from that evaluator's copy only.
        if (i >= 0) m_variables.removeAt(i);
        return NumberResult(node, i >= 0 ? 1 : 0);
    }
    case Length:
        return NumberResult(node, double(arg.size()));
    case TrimLeft:
        return TextResult(node, TrimmedLeft(arg));
    case TrimRight:
        return TextResult(node, TrimmedRight(arg));
    case Trim:
        return TextResult(node, TrimmedRight(TrimmedLeft(arg)));
    case Eval: {
        QString formula = arg.trimmed();
        // One enclosing pair of brackets is dropped, so "[1+2]" and "1+2" evaluate alike.
        if (formula.size() >= 2 && formula.startsWith(QLatin1Char('[')) && formula.endsWith(QLatin1Char(']')))
            formula = formula.mid(1, formula.size() - 2);
        QString result;
        int type = NumberType;
        if (!EvaluateNested(formula, result, type)) return QString();
        // The type comes from the nested formula, so Eval can yield a text or a number.
        node.ResultType = type;
        return result;
    }
    case Char: {
        const qint64 code = ValueToInteger(arg);
        // The double remainder brings any code into 0 to 255, negative ones included: 300 gives 44
        // and -1 gives 255.
        return m_failed ? QString() : TextResult(node, QString(QChar(ushort(((code % 256) + 256) % 256))));
    }
    case Ascii:
        node.ResultType = NumberType;
        // An empty text has no first character and gives an empty value, not an error. The code is
        // the full UTF-16 unit, so it can exceed 255.
        return arg.isEmpty() ? QString() : NumberToValue(arg[0].unicode());
    case Upper:
        // Follows the default QLocale, so the result for some letters depends on the locale set
        // for the program.
        return TextResult(node, QLocale().toUpper(arg));
    case Lower:
        return TextResult(node, QLocale().toLower(arg));
    case String:
        return TextResult(node, arg);
    case Numeric: {
        QString text = arg;
        // Grouping blanks go and a decimal comma becomes a point, so "1 234,5" is read as 1234.5.
        text.remove(QLatin1Char(' ')).replace(QLatin1Char(','), QLatin1Char('.'));
        const double value = ValueToNumber(text);
        return m_failed ? QString() : NumberResult(node, value);
    }
    case Logic: {
        const qint64 value = ValueToInteger(arg);
        return m_failed ? QString() : NumberResult(node, value < 1 ? 0 : 1);
    }
    case LastDay: {
        const qint64 date = ValueToInteger(arg);
        return m_failed ? QString() : NumberResult(node, DaysInMonthOf(double(date)));
    }
    case WeekDay:
    case Month:
    case Year:
    case Day:
    case Hour:
    case Minute:
    case Sec:
    case StrToStamp:
    case StampToDateStr:
    case StampToTimeStr:
    case StampToStr:
        return EvalStampFunction(node, arg);
    default:
        return EvalNumberFunction(node, arg);
    }
}

// Domain errors are not tested case by case: the square root of -1, the logarithm of 0 or the arc
// sine of 2 give NaN or infinity, which NumberResult turns into a failure.
QString TCalcul::EvalNumberFunction(TCalcNode &node, const QString &arg)
{
    const double x = ValueToNumber(arg);
    if (m_failed) return QString();
    // Computed for every function but used only by Exp and the hyperbolic ones, so an overflow
    // here, as for x = 1000, does not disturb Cos or Abs.
    const double ex = std::exp(x), emx = std::exp(-x);
    switch (node.Kind) {
    case Cos:
        return NumberResult(node, std::cos(x));
    case Sin:
        return NumberResult(node, std::sin(x));
    case Tg:
        return NumberResult(node, std::tan(x));
    case Ctg: {
        const double tangent = std::tan(x);
        // Where the tangent is nearly zero the result is 0 instead of a huge number, the same
        // threshold as Divide uses.
        return NumberResult(node, std::fabs(tangent) < 1e-8 ? 0.0 : 1 / tangent);
    }
    case Abs:
        return NumberResult(node, std::fabs(x));
    case Sign:
        return NumberResult(node, x < -1e-7 ? -1 : (x > 1e-8 ? 1 : 0));
    case Sqrt:
        return NumberResult(node, std::sqrt(x));
    case Ln:
        return NumberResult(node, std::log(x));
    case Exp:
        return NumberResult(node, ex);
    case ArcSin:
        return NumberResult(node, std::asin(x));
    case ArcCos:
        return NumberResult(node, std::acos(x));
    case ArcTg:
        return NumberResult(node, std::atan(x));
    case ArcCtg:
        // Gives one continuous range from 0 to pi: for -1 the result is three quarters of pi, not
        // a negative angle.
        return NumberResult(node, std::numbers::pi / 2 - std::atan(x));
    case Sh:
        return NumberResult(node, (ex - emx) / 2);
    case Ch:
        return NumberResult(node, (ex + emx) / 2);
    case Th:
        return NumberResult(node, (ex - emx) / (ex + emx));
    case Cth:
        // At 0 the divisor is 0 and the infinite quotient fails, unlike Ctg, which returns 0
        // there.
        return NumberResult(node, (ex + emx) / (ex - emx));
    case Heaviside:
        return NumberResult(node, x >= 0 ? 1 : 0);
    case Frac:
        // The fraction keeps the sign of x: -2.75 gives -0.75.
        return NumberResult(node, x - std::trunc(x));
    case Trunc:
        return NumberResult(node, std::trunc(x));
    case Not:
        // Uses the same threshold as And and Or, so 0.5 is false and its negation is 1.
        return NumberResult(node, x >= 1 ? 0 : 1);
    case Round:
        return NumberResult(node, RoundHalfEven(x));
    default:
        Fail(QStringLiteral("Internal error oper code ") + QString::number(node.Kind));
        return QString();
    }
}

// Works in two steps: the conversions between stamps and date numbers return from the first
// switch, and the remaining codes decode the stamp text and pick one part of it in the second.
QString TCalcul::EvalStampFunction(TCalcNode &node, const QString &arg)
{
    switch (node.Kind) {
    case StampToDateStr:
    case StampToTimeStr:
    case StampToStr: {
        const double value = ValueToNumber(arg);
        if (m_failed) return QString();
        return TextResult(node, node.Kind == StampToDateStr   ? DateToStamp(value)
                                : node.Kind == StampToTimeStr ? TimeToStamp(value)
                                                              : DateTimeToStamp(value));
    }
    case StrToStamp:
        return NumberResult(node, StampToDateTime(arg));
    default:
        break;
    }
    const TStampParts parts = DecodeStamp(StampToDateTime(arg));
    switch (node.Kind) {
    case WeekDay:
        return NumberResult(node, parts.WeekDay);
    case Month:
        return NumberResult(node, parts.Month);
    case Year:
        return NumberResult(node, double(parts.Year));
    case Day:
        return NumberResult(node, parts.Day);
    case Hour:
        return NumberResult(node, parts.Hour);
    case Minute:
        return NumberResult(node, parts.Minute);
    default:
        return NumberResult(node, parts.Second);
    }
}

// Arguments are evaluated before any are collected, and nested calls share the stack. Each call
// removes its own code and marker and then takes values down to the marker of the outer call. For
// c, b, a, code, marker this yields args in written order: a, b, c.
QString TCalcul::EvalListFunction(TCalcNode &node)
{
    // The call's code and a marker go on the argument stack; each "," of the argument expression pushes its
    // right side below them, and the first argument follows last, so it ends up highest.
    m_argStack.append(QString::number(node.Kind));
    m_argStack.append(kMarker);
    const QString first = EvalNode(node.Left);
    if (m_failed) return QString();
    PushArgument(first);
    bool ok = false;
    // The code is read back from the stack instead of from the node, which also checks that
    // evaluating the arguments left the stack as this call expects it.
    const int code = m_argStack.size() >= 2 ? m_argStack[m_argStack.size() - 2].toInt(&ok) : 0;
    if (!ok || code < Copy || code > Format) {
        Fail(QStringLiteral("Internal error, function with params"));
        return QString();
    }
    // The code and marker must go first, since otherwise the loop below would meet this call's own
    // marker and collect nothing.
    m_argStack.resize(m_argStack.size() - 2);
    QStringList args;
    const bool aggregate = code >= MaxVal && code <= AvgVal;
    // Other functions take at most five arguments, the number Replace can use; aggregates take all
    // there are.
    while (!m_argStack.isEmpty() && m_argStack.last() != kMarker && (aggregate || args.size() < 5))
        args.append(m_argStack.takeLast());
    if (aggregate && args.isEmpty()) {
        Fail(QStringLiteral("Error, not enough params"));
        return QString();
    }
    // The direct uses of args by index further down rely on this test; arguments beyond the
    // minimum are read through integer, which checks the index.
    if (args.size() < MinimumArguments(code)) {
        Fail(QStringLiteral("Not enough params"));
        return QString();
    }

    if (aggregate) {
        // Sums start from 0, while a maximum or minimum starts from the first argument; starting
        // those from 0 would give 0 as the maximum of -5 and -3.
        double result = code == SumVal || code == AvgVal ? 0 : ValueToNumber(args[0]);
        for (const QString &arg : args) {
            const double x = ValueToNumber(arg);
            result = code == MaxVal ? std::max(result, x) : code == MinVal ? std::min(result, x) : result + x;
        }
        // For 1, 2 and 6 the sum 9 is divided by 3. The list is not empty here, so the divisor is
        // at least 1.
        if (code == AvgVal) result /= double(args.size());
        return m_failed ? QString() : NumberResult(node, result);
    }

    const QString &s = args[0];
    const qint64 length = s.size();
    // Whole-number arguments read lazily and only once an earlier one has been read without error.
    auto integer = [&](int i, qint64 fallback) {
        // A missing argument takes the fallback without an error; one that is present must
        // convert.
        return i < args.size() ? ValueToInteger(args[i]) : fallback;
    };
    switch (code) {
    case Copy:
    case CopyTo: {
        const qint64 start = integer(1, 1);
        const qint64 third = integer(2, length);
        if (m_failed) return QString();
        const qint64 from = std::max<qint64>(start, 1);
        // The third argument is a length for Copy and a last position for CopyTo. With "abcdef",
        // Copy from 3 with 2 gives "cd", and CopyTo from 3 to 5 has the count 3 and gives "cde".
        const qint64 count = code == Copy ? third : third - from + 1;
        // A start past the end or a range without characters gives an empty text, not an error. A
        // start below 1 has been raised to 1.
        if (start > length || count < 1 || (code == CopyTo && third < start))
            return TextResult(node, QString());
        return TextResult(node, s.mid(from - 1, Clamped(count, 0, length)));
    }
    case Pos: {
        // The text searched for is the first argument: "c" in "abc" gives 3. Not found and an
        // empty search text both give 0, since -1 is raised by one.
        const int at = args[0].isEmpty() ? -1 : int(args[1].indexOf(args[0]));
        return NumberResult(node, at + 1);
    }
    case Delete: {
        const qint64 start = integer(1, 1);
        const qint64 count = integer(2, length);
        if (m_failed) return QString();
        // A start outside the text or a count below 1 leaves the text unchanged. Otherwise
        // "abcdef" with 2 and 3 becomes "aef", and a missing count removes everything from the
        // start on.
        if (start < 1 || start > length || count < 1) return s;
        return QString(s).remove(start - 1, Clamped(count, 0, length));
    }
    case Replace: {
        // Both switches default to 1, so without them every occurrence is replaced and case is
        // ignored.
        const qint64 all = integer(3, 1);
        const qint64 ignoreCase = integer(4, 1);
        if (m_failed) return QString();
        const QString &before = args[1], &after = args[2];
        const Qt::CaseSensitivity cs = ignoreCase == 1 ? Qt::CaseInsensitive : Qt::CaseSensitive;
        // An empty search text would match at every position, so the text is returned unchanged.
        if (before.isEmpty()) return TextResult(node, s);
        if (all != 1) {
            const qsizetype at = s.indexOf(before, 0, cs);
            return TextResult(node, at < 0 ? s : QString(s).replace(at, before.size(), after));
        }
        // Only a longer replacement can make the text grow. The size is worked out beforehand: 10
        // characters with 3 matches of 1 replaced by 5 give 10 + 3 * 4 = 22. The count includes
        // overlapping matches, so the estimate may be too high but never too low.
        if (after.size() > before.size() &&
            s.size() + s.count(before, cs) * (after.size() - before.size()) > kMaxValueLength) {
            Fail(kTooLong);
            return QString();
        }
        return TextResult(node, QString(s).replace(before, after, cs));
    }
    case Iff: {
        const qint64 condition = integer(0, 0);
        // Only exactly 1 picks the second argument; 0 and 2 both pick the third. Both branches
        // have been evaluated by now, so an error in the one not chosen still fails the formula.
        return m_failed ? QString() : TextResult(node, condition == 1 ? args[1] : args[2]);
    }
    case Insert: {
        const qint64 position = integer(2, 1);
        if (m_failed) return QString();
        if (s.isEmpty()) return TextResult(node, args[1]);
        // The position is the place the new text takes: "X" at 2 in "abc" gives "aXbc". Positions
        // below 1 insert at the front and those past the end append.
        return TextResult(node, QString(s).insert(Clamped(position, 1, length + 1) - 1, args[1]));
    }
    case NumBase: {
        const qint64 value = integer(0, 0);
        const qint64 base = integer(1, 10);
        // A base outside 2 to 16 is moved to the nearer limit instead of failing, so 20 works as
        // 16.
        return m_failed ? QString() : TextResult(node, IntToBase(value, int(Clamped(base, 2, 16))));
    }
    case BaseNum: {
        const qint64 base = integer(1, 10);
        if (m_failed) return QString();
        // Set here because the empty value for text that cannot be converted bypasses
        // NumberResult; that case is not an error.
        node.ResultType = NumberType;
        const std::optional<double> value = BaseToInt(s, int(Clamped(base, 2, 16)));
        return value ? NumberResult(node, *value) : QString();
    }
    case WrapTextFn: {
        const qint64 width = integer(1, 0);
        if (m_failed) return QString();
        // The arguments are not passed in written order: the width is the second, and the fourth
        // goes to WrapText ahead of the third.
        const std::optional<QString> wrapped = WrapText(s, args[3], args[2], width);
        if (!wrapped) Fail(kTooLong);
        return m_failed ? QString() : TextResult(node, *wrapped);
    }
    default: { // Format
        // The pattern comes first and the number second. A pattern that yields no text fails the
        // formula.
        const double value = ValueToNumber(args[1]);
        if (m_failed) return QString();
        const std::optional<QString> text = FormatFloatPattern(s, value);
        if (!text) Fail(kInvalidFormule);
        return m_failed ? QString() : TextResult(node, *text);
    }
    }
}
