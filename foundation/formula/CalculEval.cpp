// Evaluation of a parsed formula's nodes: operators, variables and nested evaluations.
#include "foundation/formula/Calcul.h"
#include "foundation/formula/CalculInternal.h"
#include "foundation/formula/CalculText.h"
#include <QLocale>
#include <algorithm>
#include <cmath>

using namespace CalculInternal;

// Evaluates a parsed formula by walking its node tree from EvalNode; values travel as text and are
// converted to numbers where an operator needs them. Left-nested operators go through EvalChain
// and ApplyOperator, function codes to EvalFunction, and other operators to EvalOperator. Errors
// are not thrown: Fail leaves m_failed set, and code that evaluates an operand must test it before
// relying on the text it got back. Work, depth and value length are limited, and formulas run by
// EvaluateNested count against the same limits. NumberResult turns a NaN or infinity into an error
// instead of a value.
QString TCalcul::NumberResult(TCalcNode &node, double value)
{
    node.ResultType = NumberType;
    if (!std::isfinite(value)) {
        Fail(kInvalidFormule);
        return QString();
    }
    return NumberToValue(value);
}

// The length is not tested here; EvalNode and EvalChain pass the value through CheckedValue.
QString TCalcul::TextResult(TCalcNode &node, const QString &value)
{
    node.ResultType = TextType;
    return value;
}

namespace {

// Binary operators whose left operand may be a long chain of the same level (a sum of many terms): they are
// evaluated along the chain without recursion, so that only nesting counts against the depth limit.
bool IsChainOperator(int kind)
{
    switch (kind) {
    case TCalcul::Plus:
    case TCalcul::Minus:
    case TCalcul::Times:
    case TCalcul::Divide:
    case TCalcul::Power:
    case TCalcul::Div:
    case TCalcul::Mod:
    case TCalcul::Concat:
    case TCalcul::In:
    case TCalcul::And:
    case TCalcul::Or:
    case TCalcul::Comma:
    case TCalcul::Sequence:
        return true;
    default:
        return false;
    }
}

// Of those, the ones that take their right operand before their left one.
bool TakesRightFirst(int kind)
{
    return kind == TCalcul::Div || kind == TCalcul::Mod || kind == TCalcul::Concat || kind == TCalcul::Comma;
}

} // namespace

QString TCalcul::EvalNode(int index)
{
    if (m_failed) return QString();
    // m_depthBase carries the depth of the enclosing evaluator, so a nested formula does not start
    // again at zero.
    if (m_depthBase + m_depth >= kMaxDepth) {
        Fail(kTooDeep);
        return QString();
    }
    if (IsChainOperator(m_nodes[size_t(index)].Kind)) return EvalChain(index);
    if (!Charge(1)) return QString();
    // Raised only after the early returns, and no case returns before the matching decrement, so
    // the count stays balanced even when an operand fails.
    ++m_depth;
    TCalcNode &node = m_nodes[size_t(index)];
    QString value;
    switch (node.Kind) {
    case Number:
    case Text:
        value = node.Text;
        break;
    case Name:
        // A name starting with "[" is literal text, the bracketed form EvalIn expects on its right
        // side; other names are looked up as variables.
        value = node.Text.startsWith(QLatin1Char('[')) ? node.Text.trimmed() : ReadVariable(node);
        break;
    default:
        value = IsFunctionCode(node.Kind) ? EvalFunction(node) : EvalOperator(node);
    }
    --m_depth;
    return CheckedValue(value);
}

// Charges one unit of work per full 16 characters, so 40 characters cost 2 and 15 cost nothing.
// After a failure the caller gets an empty text.
QString TCalcul::CheckedValue(const QString &value)
{
    if (value.size() > kMaxValueLength) Fail(kTooLong);
    if (m_failed || !Charge(value.size() / 16)) return QString();
    return value;
}

// For 10-4-3, held as (10-4)-3, the outer and then the inner minus are stacked, 10 is evaluated,
// and the way back gives 6 and then 3. The descent ends at the first left operand that is no chain
// operator.
QString TCalcul::EvalChain(int index)
{
    // Down the left operands: a right operand taken first is taken on the way down, in the order recursion
    // would take it; the others on the way back up.
    struct Step
    {
        int Node;
        QString Right;
    };
    std::vector<Step> chain;
    while (IsChainOperator(m_nodes[size_t(index)].Kind)) {
        // EvalNode hands chain nodes over before charging, so each link is paid for here.
        if (!Charge(1)) return QString();
        const TCalcNode &node = m_nodes[size_t(index)];
        QString right;
        if (TakesRightFirst(node.Kind)) {
            right = EvalNode(node.Right);
            // Converted only for its error, so that a bad right operand stops the formula before
            // the left one is evaluated; ApplyOperator converts it again for the result.
            if (node.Kind == Div || node.Kind == Mod) ValueToInteger(right);
            // For a,b,c this pushes c and then b; a comes back as the value of the chain and
            // EvalListFunction pushes it last.
            if (node.Kind == Comma) PushArgument(right);
            if (m_failed) return QString();
        }
        chain.push_back({index, right});
        index = node.Left;
    }
    QString value = EvalNode(index);
    for (auto step = chain.rbegin(); step != chain.rend() && !m_failed; ++step)
        value = CheckedValue(ApplyOperator(m_nodes[size_t(step->Node)], value, step->Right));
    return m_failed ? QString() : value;
}

// rightFirst holds the right operand only for the kinds in TakesRightFirst and is empty for the
// others, which evaluate node.Right here, after the left side.
QString TCalcul::ApplyOperator(TCalcNode &node, const QString &leftValue, const QString &rightFirst)
{
    if (m_failed) return QString();
    switch (node.Kind) {
    case Plus:
    case Minus:
    case Times:
    case Divide:
    case Power: {
        const QString rightValue = EvalNode(node.Right);
        if (m_failed) return QString();
        const double left = ValueToNumber(leftValue);
        const double right = ValueToNumber(rightValue);
        if (m_failed) return QString();
        switch (node.Kind) {
        case Plus:
            return NumberResult(node, left + right);
        case Minus:
            return NumberResult(node, left - right);
        case Times:
            return NumberResult(node, left * right);
        case Divide:
            // A divisor closer to zero than 1e-8 gives 0 instead of an error, so 5 / 0 is 0.
            return NumberResult(node, std::fabs(right) < 1e-8 ? 0.0 : left / right);
        default:
            if (right == 0) return NumberResult(node, 1);
            // 0 to a negative power, or a negative base with a fractional exponent, reaches
            // std::pow, and NumberResult turns its infinity or NaN into a failure.
            return NumberResult(node, left == 0 && right > 0 ? 0.0 : std::pow(left, right));
        }
    }
    case Div:
    case Mod: {
        const qint64 right = ValueToInteger(rightFirst);
        const qint64 left = ValueToInteger(leftValue);
        if (m_failed) return QString();
        // Div by zero yields 0, as Divide does, while Mod by zero fails and the 0 returned with it
        // is discarded.
        if (right == 0) {
            if (node.Kind == Mod) Fail(kInvalidFormule);
            return NumberResult(node, 0);
        }
        // Both cut toward zero: for -7 and 2, Div gives -3 and Mod gives -1.
        return NumberResult(node, double(node.Kind == Div ? left / right : left % right));
    }
    case Concat:
        // Tested before joining, so that an oversized text is never built.
        if (leftValue.size() + rightFirst.size() > kMaxValueLength) {
            Fail(kTooLong);
            return QString();
        }
        return TextResult(node, leftValue + rightFirst);
    case In: {
        const QString right = EvalNode(node.Right);
        node.ResultType = NumberType;
        return m_failed ? QString() : EvalIn(leftValue, right);
    }
    case And:
    case Or: {
        // A value counts as true from 1 upward, so 0.5 is false.
        const bool left = ValueToNumber(leftValue) >= 1;
        if (m_failed) return QString();
        // A true left side settles Or and a false one settles And; the right operand is then not
        // evaluated, so its errors and assignments do not happen.
        if (left == (node.Kind == Or)) return NumberResult(node, left ? 1 : 0);
        return NumberResult(node, ValueToNumber(EvalNode(node.Right)) >= 1 ? 1 : 0);
    }
    case Comma:
        return leftValue;
    default: // Sequence
        // The left side has already run for its effects, such as assignments, and its value is
        // dropped.
        return EvalNode(node.Right);
    }
}

QString TCalcul::EvalOperator(TCalcNode &node)
{
    switch (node.Kind) {
    case Negate:
        return NumberResult(node, -ValueToNumber(EvalNode(node.Left)));
    case Equal:
    case NotEqual:
    case Less:
    case LessEqual:
    case Greater:
    case GreaterEqual:
        return EvalComparison(node);
    case Like:
    case Wildcard:
        return EvalLike(node);
    default:
        Fail(QStringLiteral("Internal error oper code ") + QString::number(node.Kind));
        return QString();
    }
}

QString TCalcul::EvalComparison(TCalcNode &node)
{
    const QString leftValue = EvalNode(node.Left);
    const QString rightValue = EvalNode(node.Right);
    if (m_failed) return QString();
    int order = 0;
    if (node.Kind == Equal || node.Kind == NotEqual) {
        // Equality compares the texts exactly, so "1" and "1.0" are unequal although LessEqual and
        // GreaterEqual both hold for them.
        order = leftValue == rightValue ? 0 : 1;
        return NumberResult(node, (order == 0) == (node.Kind == Equal) ? 1 : 0);
    }
    // Numbers compare as numbers; when either side is no number both compare as texts by the user's locale.
    double left = 0, right = 0;
    // A decimal comma is accepted, so "2,5" reads as 2.5; a value that is not finite is refused
    // and falls back to text comparison.
    const auto asNumber = [](const QString &text, double &value) {
        return ReadNumberText(text.trimmed().replace(QLatin1Char(','), QLatin1Char('.')), value) &&
               std::isfinite(value);
    };
    if (asNumber(leftValue, left) && asNumber(rightValue, right))
        order = left < right ? -1 : (left > right ? 1 : 0);
    else
        order = QString::localeAwareCompare(leftValue, rightValue);
    bool result = false;
    switch (node.Kind) {
    case Less:
        result = order < 0;
        break;
    case LessEqual:
        result = order <= 0;
        break;
    case Greater:
        result = order > 0;
        break;
    default:
        result = order >= 0;
        break;
    }
    return NumberResult(node, result ? 1 : 0);
}

QString TCalcul::EvalIn(const QString &left, const QString &set)
{
    if (!set.startsWith(QLatin1Char('[')) || !set.endsWith(QLatin1Char(']'))) {
        Fail(QStringLiteral("Invalid parameter for operation in [..]"));
        return QString();
    }
    // Members lose the blanks and quotes around them and a ".0" or ".00" ending, so 3.0 is found as 3.
    auto normalise = [](QString member) {
        // One ending is cut at most, and only these two: "3.000" stays as it is.
        if (member.endsWith(QStringLiteral(".00")))
            member.chop(3);
        else if (member.endsWith(QStringLiteral(".0")))
            member.chop(2);
        return member;
    };
    // The empty set [] still splits into one empty member, so an empty left value is found in it.
    QStringList members = set.mid(1, set.size() - 2).split(QLatin1Char(','));
    for (QString &member : members) {
        int from = 0, to = member.size();
        while (from < to && (member[from] == QLatin1Char(' ') || member[from] == QLatin1Char('"')))
            ++from;
        while (to > from && (member[to - 1] == QLatin1Char(' ') || member[to - 1] == QLatin1Char('"')))
            --to;
        member = normalise(member.mid(from, to - from));
    }
    const QString wanted = normalise(left);
    return NumberToValue(members.contains(wanted) ? 1 : 0);
}

QString TCalcul::EvalLike(TCalcNode &node)
{
    const QString text = EvalNode(node.Left);
    QString pattern = EvalNode(node.Right);
    if (m_failed) return QString();
    // Like patterns are rewritten into the * and ? form MatchesMask works with; Wildcard patterns
    // are passed as written.
    if (node.Kind == Like)
        pattern.replace(QLatin1Char('%'), QLatin1Char('*')).replace(QLatin1Char('_'), QLatin1Char('?'));
    // One unit of work buys 16 matching steps, so the matcher may use only what the formula has
    // left; the lower bound of 0 covers a counter already past the limit.
    const qint64 budget = std::max<qint64>(kMaxWork - m_shared->work, 0) * 16;
    qint64 steps = budget;
    const MaskResult match = MatchesMask(text, pattern, steps);
    // Only the steps used are paid for: 160 steps cost 10 units.
    Charge((budget - steps) / 16);
    if (match == MaskResult::Malformed)
        Fail(kInvalidFormule);
    else if (match == MaskResult::TooLong)
        Fail(kTooComplex);
    return m_failed ? QString() : NumberToValue(match == MaskResult::Match ? 1 : 0);
}

// The first line whose text before its first "=" equals the name, ignoring case, wins; a line
// without "=" is all name. Returns -1 when there is none.
int TCalcul::FindVariable(const QString &name) const
{
    for (int i = 0; i < m_variables.size(); ++i) {
        const QString &line = m_variables[i];
        const int eq = line.indexOf(QLatin1Char('='));
        if (QStringView(line).left(eq < 0 ? line.size() : eq).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// An existing entry is replaced in place, keeping its index but taking the spelling of the new
// name.
void TCalcul::SetVariable(const QString &name, const QString &value)
{
    const int i = FindVariable(name);
    const QString line = name + QLatin1Char('=') + value;
    if (i < 0)
        m_variables.append(line);
    else
        m_variables[i] = line;
}

// The nested evaluator works on a copy of the variables, so its assignments and removals do not
// come back. Its error text is passed on, and result and type count only when true is returned.
bool TCalcul::EvaluateNested(const QString &formula, QString &result, int &type)
{
    TCalcul nested(m_shared, m_depthBase + m_depth + 1);
    nested.m_variables = m_variables;
    nested.SetFormula(formula);
    if (!nested.Evaluate(result)) {
        Fail(nested.ErrorText());
        return false;
    }
    type = nested.ResultType();
    return true;
}

QString TCalcul::ReadVariable(TCalcNode &node)
{
    const QString &name = node.Text;
    const int i = FindVariable(name);
    if (i < 0) {
        const bool validStart = !name.isEmpty() && (name[0].isLetter() || name[0] == QLatin1Char('\'') ||
                                                    name.startsWith(QStringLiteral("@@")));
        Fail(QStringLiteral("Unknown variable:") + name +
             (validStart ? QString() : QStringLiteral(", invalid character in name")));
        return QString();
    }
    const QString &line = m_variables[i];
    QString value = line.mid(line.indexOf(QLatin1Char('=')) + 1);
    if (name.startsWith(QStringLiteral("@@"))) {
        // An assignment: its expression is evaluated now, on a copy of the variables.
        const int open = value.indexOf(QLatin1Char('['));
        // Up to the last bracket, so brackets inside the expression survive; without a pair the
        // expression is empty.
        const int close = value.lastIndexOf(QLatin1Char(']'));
        const QString expression =
            open >= 0 && close > open ? value.mid(open + 1, close - open - 1).trimmed() : QString();
        QString result;
        int type = NumberType;
        if (!EvaluateNested(expression, result, type)) return QString();
        // The entry "@@x=[1+2]" is replaced by "x=3", so it is evaluated once and later reads must
        // use x. Index i is still valid because the nested run changed only its own copy.
        m_variables.removeAt(i);
        SetVariable(name.mid(2), result);
        node.ResultType = type;
        return result;
    }
    int start = 0;
    while (start < value.size() && value[start] == QLatin1Char(' '))
        ++start;
    value = value.mid(start);
    // Only leading blanks are skipped before this test. An enclosed value is a text and loses its
    // first and last character; anything else that is not empty is typed as a number without being
    // parsed here.
    if (IsEnclosed(value)) {
        node.ResultType = TextType;
        return value.mid(1, value.size() - 2);
    }
    node.ResultType = value.isEmpty() ? TextType : NumberType;
    return value;
}
