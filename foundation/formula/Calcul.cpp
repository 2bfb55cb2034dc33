#include "foundation/formula/Calcul.h"
#include "foundation/formula/CalculText.h"
#include "foundation/formula/Stamps.h"
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <algorithm>
#include <clocale>
#include <cmath>
#include <locale.h>

namespace {

// Bounds that keep any input from exhausting the stack, the memory or the time: the depth of recursion over
// nested parentheses, nodes and nested evaluators together; the length of one value; the work of one evaluation
// (one unit per node, one per 16 characters of a value made, one per 16 steps of a pattern match, and 64 plus
// the formula's length per evaluation, nested ones included).
constexpr int kMaxDepth = 1000;
constexpr qint64 kMaxWork = 5'000'000;

const QString kTooDeep = QStringLiteral("Invalid formula (nested too deeply)");
const QString kTooComplex = QStringLiteral("Invalid formula (too complex)");
const QString kTooLong = QStringLiteral("Invalid formula (value too long)");
const QString kInvalidFormule = QStringLiteral("invalid formule");

bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool IsNameStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool IsNameChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.'); }
bool IsSkipped(QChar c)
{
    return c.unicode() <= 13 || c == QLatin1Char(' ') || c == QLatin1Char('{') || c == QLatin1Char('}');
}
bool IsProductOperator(int tok) { return tok == TCalcul::Times || tok == TCalcul::Divide || (tok >= 200 && tok <= 255); }
bool IsLeaf(int tok) { return tok == TCalcul::Number || tok == TCalcul::Text || tok == TCalcul::Name; }
bool IsTrimmed(QChar c) { return c.unicode() <= 32; }

bool IsEnclosed(const QString &value)
{
    return value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"'));
}

// Reads a number written with "." whatever the process's locale, and only in the form the language allows:
// optional sign, digits with at most one ".", optional exponent.
bool ReadNumberText(const QString &text, double &value)
{
    const int n = text.size();
    int i = 0;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    int digits = 0;
    bool point = false;
    for (; i < n; ++i) {
        if (IsDigit(text[i]))
            ++digits;
        else if (text[i] == QLatin1Char('.') && !point)
            point = true;
        else
            break;
    }
    if (digits == 0)
        return false;
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        ++i;
        if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
            ++i;
        const int start = i;
        while (i < n && IsDigit(text[i]))
            ++i;
        if (i == start)
            return false;
    }
    if (i != n)
        return false;
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    const QByteArray ascii = text.toLatin1();
    value = strtod_l(ascii.constData(), nullptr, cLocale);
    return true;
}

// Today and now as date-time values (days since 1899-12-30 plus the fraction of the day).
double CurrentDateTimeValue()
{
    const QDateTime now = QDateTime::currentDateTime();
    return double(now.date().toJulianDay() - QDate(1899, 12, 30).toJulianDay()) +
           now.time().msecsSinceStartOfDay() / 86400000.0;
}

QString Quoted(const QString &value) { return QLatin1Char('"') + value + QLatin1Char('"'); }

} // namespace

struct TCalcul::Shared
{
    qint64 work = 0;
};

TCalcul::TCalcul() : m_shared(std::make_shared<Shared>()) {}

TCalcul::TCalcul(const std::shared_ptr<Shared> &shared, int depthBase) : m_shared(shared), m_depthBase(depthBase)
{
}

TCalcul::~TCalcul() = default;

void TCalcul::SetVariablesText(const QString &Text)
{
    m_variables = Text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString &line : m_variables)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
}

void TCalcul::Fail(const QString &message)
{
    if (m_failed)
        return;
    m_failed = true;
    m_errorText = message;
}

bool TCalcul::Charge(qint64 units)
{
    m_shared->work += units;
    if (m_shared->work > kMaxWork)
        Fail(kTooComplex);
    return !m_failed;
}

bool TCalcul::Evaluate(QString &Result)
{
    m_argStack.clear();
    m_failed = false;
    m_errorText.clear();
    m_resultType = m_formula.contains(QLatin1Char('"')) ? TextType : NumberType;
    int end = m_formula.size();
    while (end > 0 && (IsTrimmed(m_formula[end - 1]) || m_formula[end - 1] == QLatin1Char(';')))
        --end;
    m_formula.truncate(end);
    if (m_depthBase == 0) // a new evaluation from the caller, not a nested one: a fresh budget
        m_shared->work = 0;
    if (!Charge(64 + m_formula.size()))
        return false;
    try {
        if (Parse(AddArgumentBrackets(m_formula), true) < 0) {
            Fail(QStringLiteral("Invalid formula (..)"));
            return false;
        }
        const QString value = EvalNode(m_root);
        if (m_failed)
            return false;
        m_resultType = m_nodes[m_root].ResultType;
        Result = m_resultType == TextType && !IsEnclosed(value) ? Quoted(value) : value;
        return true;
    } catch (const std::exception &) {
        Fail(kInvalidFormule);
        return false;
    }
}

int TCalcul::Parse(const QString &Text, bool AddPredefined)
{
    m_nodes.clear();
    m_root = -1;
    m_failed = false;
    m_errorText.clear();
    if (AddPredefined) {
        const double now = CurrentDateTimeValue();
        SetVariable(QStringLiteral("date"), Quoted(DateToStamp(now)));
        SetVariable(QStringLiteral("now"), Quoted(DateTimeToStamp(now)));
        SetVariable(QStringLiteral("time"), Quoted(TimeToStamp(now)));
    }
    m_text = Text;
    m_pos = 0;
    m_tok = Start;
    m_prevTok = Start;
    m_parenDepth = 0;
    m_depth = 0;
    NextToken();
    const int root = ParseExpression();
    if (m_failed || m_parenDepth != 0 || root < 0) {
        m_nodes.clear();
        return -1;
    }
    m_root = root;
    m_nodes[root].ResultType = m_resultType;
    return int(m_nodes.size());
}

QString TCalcul::AddArgumentBrackets(const QString &Text)
{
    if (!Text.contains(QLatin1Char(',')))
        return Text;
    // The output is only appended to; a "(" that belongs before an earlier argument is recorded by its position
    // and merged in at the end. open: positions of the "(" not yet matched; groups: depth of each open argument.
    QString out;
    out.reserve(Text.size() * 2);
    std::vector<int> open, groups, inserts;
    bool inQuote = false, inSet = false;
    for (QChar c : Text) {
        if (inSet) {
            inSet = c != QLatin1Char(']');
        } else if (c == QLatin1Char('"')) {
            inQuote = !inQuote;
        } else if (inQuote) {
        } else if (c == QLatin1Char('[')) {
            inSet = true;
        } else if (c == QLatin1Char(',')) {
            out += QLatin1Char(')');
            if (!groups.empty() && groups.back() == 0) {
                groups.pop_back();
                if (!open.empty())
                    open.pop_back();
            } else if (!open.empty()) {
                inserts.push_back(open.back() + 1);
            }
            out += QStringLiteral(",(");
            open.push_back(int(out.size()) - 1);
            groups.push_back(0);
            continue;
        } else if (c == QLatin1Char('(')) {
            if (!groups.empty())
                ++groups.back();
            open.push_back(int(out.size()));
        } else if (c == QLatin1Char(')')) {
            // An argument ends where its call's ")" comes; that ")" then counts for the enclosing argument.
            while (!groups.empty() && groups.back() == 0) {
                out += QLatin1Char(')');
                groups.pop_back();
                if (!open.empty())
                    open.pop_back();
            }
            if (!groups.empty())
                --groups.back();
            if (!open.empty())
                open.pop_back();
        }
        out += c;
    }
    if (inserts.empty())
        return out;
    std::sort(inserts.begin(), inserts.end());
    QString merged;
    merged.reserve(out.size() + qsizetype(inserts.size()));
    size_t next = 0;
    for (int i = 0; i <= out.size(); ++i) {
        while (next < inserts.size() && inserts[next] == i) {
            merged += QLatin1Char('(');
            ++next;
        }
        if (i < out.size())
            merged += out[i];
    }
    return merged;
}

// ---------------------------------------------------------------------------------------------------------------
// Tokenizer

void TCalcul::NextToken()
{
    m_prevTok = m_tok;
    m_tokText.clear();
    m_tok = End;
    if (m_failed)
        return;
    const int n = m_text.size();
    while (m_pos < n && IsSkipped(m_text[m_pos]))
        ++m_pos;
    if (m_pos >= n)
        return;
    const QChar c = m_text[m_pos];
    const QChar next = m_pos + 1 < n ? m_text[m_pos + 1] : QChar();
    auto take = [this](int tok, int length) {
        m_tok = tok;
        m_pos += length;
    };
    switch (c.unicode()) {
    case '(': return take(Open, 1);
    case ')': return take(Close, 1);
    case '+': return take(Plus, 1);
    case '*': return take(Times, 1);
    case '/': return take(Divide, 1);
    case '^': return take(Power, 1);
    case ',': return take(Comma, 1);
    case ';': return take(Sequence, 1);
    case '=': return take(Equal, 1);
    case '|': return take(Concat, next == QLatin1Char('|') ? 2 : 1);
    case '<':
        if (next == QLatin1Char('='))
            return take(LessEqual, 2);
        return next == QLatin1Char('>') ? take(NotEqual, 2) : take(Less, 1);
    case '>': return next == QLatin1Char('=') ? take(GreaterEqual, 2) : take(Greater, 1);
    case '-':
        if (IsDigit(next) && (m_prevTok == Start || m_prevTok == Open))
            return ReadNumber();
        return take(Minus, 1);
    case '"': return ReadText();
    case '[': return ReadSet();
    case '\'':
        if (m_pos + 1 >= n)
            return Fail(QStringLiteral("Invalid varaible name "));
        // Quoted names are not part of the language: the quote gives an empty name that fails when read.
        return take(Name, 1);
    default:
        if (IsDigit(c))
            return ReadNumber();
        if (IsNameStart(c))
            return ReadName();
    }
}

void TCalcul::ReadNumber()
{
    const int n = m_text.size();
    const int start = m_pos;
    if (m_text[m_pos] == QLatin1Char('-'))
        ++m_pos;
    auto digits = [&] {
        const int from = m_pos;
        while (m_pos < n && IsDigit(m_text[m_pos]))
            ++m_pos;
        return m_pos > from;
    };
    digits();
    bool ok = true;
    if (m_pos < n && m_text[m_pos] == QLatin1Char('.')) {
        ++m_pos;
        ok = digits();
    }
    if (ok && m_pos < n && (m_text[m_pos] == QLatin1Char('e') || m_text[m_pos] == QLatin1Char('E'))) {
        ++m_pos;
        if (m_pos < n && (m_text[m_pos] == QLatin1Char('+') || m_text[m_pos] == QLatin1Char('-')))
            ++m_pos;
        ok = digits();
    }
    if (!ok)
        return Fail(QStringLiteral("Wrong number in ") + m_text);
    m_tok = Number;
    m_tokText = m_text.mid(start, m_pos - start);
}

void TCalcul::ReadText()
{
    const int n = m_text.size();
    ++m_pos;
    for (;;) {
        if (m_pos >= n)
            return Fail(QStringLiteral("String value end error"));
        const QChar c = m_text[m_pos++];
        if (c != QLatin1Char('"')) {
            m_tokText += c;
        } else if (m_pos < n && m_text[m_pos] == QLatin1Char('"')) {
            m_tokText += c;
            ++m_pos;
        } else {
            break;
        }
    }
    m_tok = Text;
}

void TCalcul::ReadSet()
{
    // A set runs to the first "]" followed by a blank or ";", or to a "]" that ends the formula.
    const int n = m_text.size();
    for (int j = m_pos + 1; j < n; ++j) {
        if (m_text[j] == QLatin1Char(']') &&
            (j + 1 == n || m_text[j + 1] == QLatin1Char(' ') || m_text[j + 1] == QLatin1Char(';'))) {
            m_tok = Name;
            m_tokText = m_text.mid(m_pos, j + 1 - m_pos);
            m_pos = j + 1;
            return;
        }
    }
    Fail(QStringLiteral("Invalid set parameter [..]"));
}

void TCalcul::ReadName()
{
    const int n = m_text.size();
    const int start = m_pos;
    while (m_pos < n && IsNameChar(m_text[m_pos]))
        ++m_pos;
    const QString name = m_text.mid(start, m_pos - start);
    const QString lower = name.toLower();
    static const QHash<QString, int> words = {
        {QStringLiteral("div"), Div},   {QStringLiteral("mod"), Mod},   {QStringLiteral("in"), In},
        {QStringLiteral("and"), And},   {QStringLiteral("or"), Or},     {QStringLiteral("like"), Like},
        {QStringLiteral("wildcard"), Wildcard}};
    if (const auto word = words.constFind(lower); word != words.constEnd()) {
        m_tok = *word;
        return;
    }
    if (m_pos < n && m_text[m_pos] == QLatin1Char('(')) {
        const int code = FunctionCode(lower);
        if (code == 0)
            return Fail(QStringLiteral("Invalid function ") + name + QStringLiteral("(...)"));
        m_tok = code;
        return;
    }
    int after = m_pos;
    while (after < n && IsSkipped(m_text[after]))
        ++after;
    if (m_text.mid(after, 2) == QStringLiteral(":=")) {
        // The expression runs to the next ";" outside quotes; it is evaluated when the variable is first read.
        int end = after + 2;
        bool inQuote = false;
        for (; end < n && (inQuote || m_text[end] != QLatin1Char(';')); ++end)
            if (m_text[end] == QLatin1Char('"'))
                inQuote = !inQuote;
        m_variables.append(QStringLiteral("@@") + name + QStringLiteral("=[") + m_text.mid(after + 2, end - after - 2) +
                           QLatin1Char(']'));
        m_pos = end;
        m_tok = Name;
        m_tokText = QStringLiteral("@@") + name;
        return;
    }
    m_tok = Name;
    m_tokText = name;
}

// ---------------------------------------------------------------------------------------------------------------
// Parser

int TCalcul::AddNode(int kind, const QString &text, int left, int right)
{
    TCalcNode node;
    node.Kind = kind;
    node.Text = text;
    node.Left = left;
    node.Right = right;
    node.Index = int(m_nodes.size());
    m_nodes.push_back(node);
    return node.Index;
}

int TCalcul::ParseExpression()
{
    int node = ParseTerm();
    while (!m_failed) {
        if (m_tok == Plus || m_tok == Minus) {
            const int op = m_tok;
            NextToken();
            const int right = ParseTerm();
            node = AddNode(op, QString(), node, right);
        } else if (m_tok == End) {
            return node;
        } else if (m_tok == Close) {
            --m_parenDepth;
            return node;
        } else {
            Fail(QStringLiteral("Invalid expression"));
        }
    }
    return -1;
}

int TCalcul::ParseTerm()
{
    bool negate = false;
    if ((m_tok == Minus || m_tok == Plus) &&
        (m_prevTok == Start || m_prevTok == Open || m_prevTok == Plus || m_prevTok == Minus)) {
        negate = m_tok == Minus;
        NextToken();
    }
    int node = ParseFactor();
    while (!m_failed && IsProductOperator(m_tok)) {
        const int op = m_tok;
        NextToken();
        const int right = ParseFactor();
        node = AddNode(op, QString(), node, right);
    }
    if (m_failed)
        return -1;
    return negate ? AddNode(Negate, QString(), node) : node;
}

int TCalcul::ParseFactor()
{
    if (m_depthBase + m_parenDepth >= kMaxDepth) {
        Fail(kTooDeep);
        return -1;
    }
    int node = -1;
    if (m_tok == Open) {
        ++m_parenDepth;
        NextToken();
        node = ParseExpression();
        NextToken();
    } else if (IsLeaf(m_tok)) {
        node = AddNode(m_tok, m_tokText);
        NextToken();
    } else if (IsFunctionCode(m_tok)) {
        const int code = m_tok;
        NextToken();
        if (m_tok != Open) {
            Fail(kInvalidFormule);
            return -1;
        }
        ++m_parenDepth;
        NextToken();
        const int arguments = ParseExpression();
        NextToken();
        node = AddNode(code, QString(), arguments);
    } else {
        Fail(QStringLiteral("? operand "));
    }
    while (!m_failed && m_tok == Power) {
        // The exponent is one value, optionally in parentheses.
        NextToken();
        const bool bracketed = m_tok == Open;
        if (bracketed)
            NextToken();
        if (!IsLeaf(m_tok)) {
            Fail(QStringLiteral("Invalid values"));
            break;
        }
        const int exponent = AddNode(m_tok, m_tokText);
        NextToken();
        if (bracketed) {
            if (m_tok != Close) {
                Fail(kInvalidFormule);
                break;
            }
            NextToken();
        }
        node = AddNode(Power, QString(), node, exponent);
    }
    return m_failed ? -1 : node;
}

// ---------------------------------------------------------------------------------------------------------------
// Evaluation

QString TCalcul::NumberResult(TCalcNode &node, double value)
{
    node.ResultType = NumberType;
    if (!std::isfinite(value)) {
        Fail(kInvalidFormule);
        return QString();
    }
    return NumberToValue(value);
}

QString TCalcul::TextResult(TCalcNode &node, const QString &value)
{
    node.ResultType = TextType;
    return value;
}

QString TCalcul::EvalNode(int index)
{
    if (m_failed)
        return QString();
    if (m_depthBase + m_depth >= kMaxDepth) {
        Fail(kTooDeep);
        return QString();
    }
    if (!Charge(1))
        return QString();
    ++m_depth;
    TCalcNode &node = m_nodes[size_t(index)];
    QString value;
    switch (node.Kind) {
    case Number:
    case Text: value = node.Text; break;
    case Name:
        value = node.Text.startsWith(QLatin1Char('[')) ? node.Text.trimmed() : ReadVariable(node);
        break;
    default: value = IsFunctionCode(node.Kind) ? EvalFunction(node) : EvalOperator(node);
    }
    --m_depth;
    if (value.size() > kMaxValueLength)
        Fail(kTooLong);
    if (m_failed || !Charge(value.size() / 16))
        return QString();
    return value;
}

QString TCalcul::EvalOperator(TCalcNode &node)
{
    switch (node.Kind) {
    case Negate: return NumberResult(node, -ValueToNumber(EvalNode(node.Left)));
    case Plus:
    case Minus:
    case Times:
    case Divide:
    case Power: {
        const QString leftValue = EvalNode(node.Left);
        const QString rightValue = EvalNode(node.Right);
        if (m_failed)
            return QString();
        const double left = ValueToNumber(leftValue);
        const double right = ValueToNumber(rightValue);
        if (m_failed)
            return QString();
        switch (node.Kind) {
        case Plus: return NumberResult(node, left + right);
        case Minus: return NumberResult(node, left - right);
        case Times: return NumberResult(node, left * right);
        case Divide: return NumberResult(node, std::fabs(right) < 1e-8 ? 0.0 : left / right);
        default:
            if (right == 0)
                return NumberResult(node, 1);
            return NumberResult(node, left == 0 && right > 0 ? 0.0 : std::pow(left, right));
        }
    }
    case Div:
    case Mod: {
        const qint64 right = ValueToInteger(EvalNode(node.Right));
        const qint64 left = ValueToInteger(EvalNode(node.Left));
        if (m_failed)
            return QString();
        if (right == 0) {
            if (node.Kind == Mod)
                Fail(kInvalidFormule);
            return NumberResult(node, 0);
        }
        return NumberResult(node, double(node.Kind == Div ? left / right : left % right));
    }
    case Concat: {
        const QString right = EvalNode(node.Right);
        const QString left = EvalNode(node.Left);
        if (m_failed || left.size() + right.size() > kMaxValueLength) {
            Fail(kTooLong);
            return QString();
        }
        return TextResult(node, left + right);
    }
    case In: {
        const QString left = EvalNode(node.Left);
        const QString right = EvalNode(node.Right);
        node.ResultType = NumberType;
        return m_failed ? QString() : EvalIn(left, right);
    }
    case And:
    case Or: {
        const bool left = ValueToNumber(EvalNode(node.Left)) >= 1;
        if (m_failed)
            return QString();
        if (left == (node.Kind == Or))
            return NumberResult(node, left ? 1 : 0);
        return NumberResult(node, ValueToNumber(EvalNode(node.Right)) >= 1 ? 1 : 0);
    }
    case Equal:
    case NotEqual:
    case Less:
    case LessEqual:
    case Greater:
    case GreaterEqual: return EvalComparison(node);
    case Like:
    case Wildcard: return EvalLike(node);
    case Comma: {
        PushArgument(EvalNode(node.Right));
        return EvalNode(node.Left);
    }
    case Sequence: {
        EvalNode(node.Left);
        return EvalNode(node.Right);
    }
    default: Fail(QStringLiteral("Internal error oper code ") + QString::number(node.Kind)); return QString();
    }
}

QString TCalcul::EvalComparison(TCalcNode &node)
{
    const QString leftValue = EvalNode(node.Left);
    const QString rightValue = EvalNode(node.Right);
    if (m_failed)
        return QString();
    int order = 0;
    if (node.Kind == Equal || node.Kind == NotEqual) {
        order = leftValue == rightValue ? 0 : 1;
        return NumberResult(node, (order == 0) == (node.Kind == Equal) ? 1 : 0);
    }
    // Numbers compare as numbers; when either side is no number both compare as texts by the user's locale.
    double left = 0, right = 0;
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
    case Less: result = order < 0; break;
    case LessEqual: result = order <= 0; break;
    case Greater: result = order > 0; break;
    default: result = order >= 0; break;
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
        if (member.endsWith(QStringLiteral(".00")))
            member.chop(3);
        else if (member.endsWith(QStringLiteral(".0")))
            member.chop(2);
        return member;
    };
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
    if (m_failed)
        return QString();
    if (node.Kind == Like)
        pattern.replace(QLatin1Char('%'), QLatin1Char('*')).replace(QLatin1Char('_'), QLatin1Char('?'));
    const qint64 budget = std::max<qint64>(kMaxWork - m_shared->work, 0) * 16;
    qint64 steps = budget;
    const MaskResult match = MatchesMask(text, pattern, steps);
    Charge((budget - steps) / 16);
    if (match == MaskResult::Malformed)
        Fail(kInvalidFormule);
    else if (match == MaskResult::TooLong)
        Fail(kTooComplex);
    return m_failed ? QString() : NumberToValue(match == MaskResult::Match ? 1 : 0);
}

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

void TCalcul::SetVariable(const QString &name, const QString &value)
{
    const int i = FindVariable(name);
    const QString line = name + QLatin1Char('=') + value;
    if (i < 0)
        m_variables.append(line);
    else
        m_variables[i] = line;
}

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
        const int close = value.lastIndexOf(QLatin1Char(']'));
        const QString expression = open >= 0 && close > open ? value.mid(open + 1, close - open - 1).trimmed() : QString();
        QString result;
        int type = NumberType;
        if (!EvaluateNested(expression, result, type))
            return QString();
        m_variables.removeAt(i);
        SetVariable(name.mid(2), result);
        node.ResultType = type;
        return result;
    }
    int start = 0;
    while (start < value.size() && value[start] == QLatin1Char(' '))
        ++start;
    value = value.mid(start);
    if (IsEnclosed(value)) {
        node.ResultType = TextType;
        return value.mid(1, value.size() - 2);
    }
    node.ResultType = value.isEmpty() ? TextType : NumberType;
    return value;
}

// ---------------------------------------------------------------------------------------------------------------
// Conversions

double TCalcul::ValueToNumber(const QString &Text)
{
    double value = 0;
    QString text = Text;
    int from = 0, to = text.size();
    while (from < to && IsTrimmed(text[from]))
        ++from;
    while (to > from && IsTrimmed(text[to - 1]))
        --to;
    text = text.mid(from, to - from).replace(QLatin1Char(','), QLatin1Char('.'));
    if (!ReadNumberText(text, value)) {
        Fail(QStringLiteral("Error, convert to numeric value:") + Text);
        return 0;
    }
    if (!std::isfinite(value)) {
        Fail(kInvalidFormule);
        return 0;
    }
    return value;
}

qint64 TCalcul::ValueToInteger(const QString &Text)
{
    if (m_failed)
        return 0;
    double value = ValueToNumber(Text);
    value += value > 0 ? 1e-7 : (value < 0 ? -1e-7 : 0);
    // Whole numbers are 64-bit; a value beyond them fails as the platform's conversion does.
    if (std::fabs(value) >= 9.2e18) {
        Fail(kInvalidFormule);
        return 0;
    }
    return qint64(std::trunc(value));
}

QString TCalcul::NumberToValue(double Number)
{
    // Twelve decimals, but no more digits than a double holds (15), so that 0.1 + 0.2 reads 0.3.
    const double magnitude = std::fabs(Number);
    const int integerDigits = magnitude >= 1 ? int(std::floor(std::log10(magnitude))) + 1 : 0;
    const int decimals = std::clamp(15 - integerDigits, 0, 12);
    QString text = QString::number(Number, 'f', decimals);
    if (text.contains(QLatin1Char('.'))) {
        int end = text.size();
        while (text[end - 1] == QLatin1Char('0') && text[end - 2] != QLatin1Char('.'))
            --end;
        text.truncate(end);
        if (text.endsWith(QStringLiteral(".0")))
            text.chop(2);
    }
    if (text == QStringLiteral("-0"))
        text = QStringLiteral("0");
    return text;
}
