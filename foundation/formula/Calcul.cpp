/*
 * Turns a formula's text into a value's text. Evaluate trims the formula, wraps function arguments
 * in parentheses and has Parse read it token by token into a flat node table, by recursive
 * descent; EvalNode then works out the root node. The parser holds one token of lookahead in m_tok
 * and relies on m_prevTok to tell a sign from a subtraction. Errors do not unwind the calls: Fail
 * sets m_failed and keeps the message, and the steps check that flag. The work counter and the
 * date stamps live in m_shared, so nested evaluators draw on the same budget.
 */
#include "foundation/formula/Calcul.h"
#include "foundation/formula/CalculInternal.h"
#include "foundation/formula/Stamps.h"
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <algorithm>
#include <clocale>
#include <cmath>
#include <locale.h>

using namespace CalculInternal;

namespace {

// ASCII digits only. QChar::isDigit would also accept other scripts' digits, which the later
// conversion to Latin-1 for strtod_l cannot carry.
bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}
bool IsNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}
// The dot belongs to a name, so "a.b" is one name and not two.
bool IsNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.');
}
// Only the braces themselves are skipped, not what stands between them: "{1}+2" reads as 1+2.
bool IsSkipped(QChar c)
{
    return c.unicode() <= 13 || c == QLatin1Char(' ') || c == QLatin1Char('{') || c == QLatin1Char('}');
}
// Codes 200 to 255 share one precedence level with * and /, and bind tighter than + and -. So
// "1+2=3" groups as 1+(2=3), and a comparison of sums needs parentheses. A new operator code in
// this range joins the level without further change.
bool IsProductOperator(int tok)
{
    return tok == TCalcul::Times || tok == TCalcul::Divide || (tok >= 200 && tok <= 255);
}
bool IsLeaf(int tok)
{
    return tok == TCalcul::Number || tok == TCalcul::Text || tok == TCalcul::Name;
}
bool IsTrimmed(QChar c)
{
    return c.unicode() <= 32;
}

// Today and now as date-time values (days since 1899-12-30 plus the fraction of the day).
double CurrentDateTimeValue()
{
    // The clock is read once, so the day and the fraction cannot come from either side of
    // midnight.
    const QDateTime now = QDateTime::currentDateTime();
    // Noon on 1900-01-01 gives 2.5: two whole days after the base date plus half a day.
    return double(now.date().toJulianDay() - QDate(1899, 12, 30).toJulianDay()) +
           now.time().msecsSinceStartOfDay() / 86400000.0;
}

QString Quoted(const QString &value)
{
    return QLatin1Char('"') + value + QLatin1Char('"');
}

} // namespace

// Reads a number written with "." whatever the process's locale, and only in the form the language allows:
// optional sign, digits with at most one ".", optional exponent.
bool CalculInternal::ReadNumberText(const QString &text, double &value)
{
    const int n = text.size();
    int i = 0;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) ++i;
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
    // Rejects "", "+" and "." while "5." and ".5" pass, since one digit on either side of the
    // point is enough.
    if (digits == 0) return false;
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        ++i;
        if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) ++i;
        const int start = i;
        while (i < n && IsDigit(text[i]))
            ++i;
        if (i == start) return false;
    }
    // Whatever stopped the scan early is an error: "1.2.3" stops at its second point and fails
    // here.
    if (i != n) return false;
    // Made on the first call and kept for the process. Plain strtod would follow the current
    // locale and stop at "." where the decimal sign is a comma.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    const QByteArray ascii = text.toLatin1();
    // The text is pure ASCII by now, so the conversion loses nothing. A number too large for a
    // double comes out as infinity, which ValueToNumber turns into a failure.
    value = strtod_l(ascii.constData(), nullptr, cLocale);
    return true;
}

TCalcul::TCalcul() : m_shared(std::make_shared<Shared>()) {}

// Joins an existing budget instead of starting one. Evaluate and Parse take a depthBase of 0 for
// the outermost evaluation, so a nested evaluator must be given a larger one or it would reset the
// work counter.
TCalcul::TCalcul(const std::shared_ptr<Shared> &shared, int depthBase)
    : m_shared(shared), m_depthBase(depthBase)
{
}

TCalcul::~TCalcul() = default;

void TCalcul::SetVariablesText(const QString &Text)
{
    m_variables = Text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString &line : m_variables)
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
}

void TCalcul::Fail(const QString &message)
{
    // The first message wins, because later failures are mostly consequences of it. Evaluate and
    // Parse clear the flag when they start.
    if (m_failed) return;
    m_failed = true;
    m_errorText = message;
}

bool TCalcul::Charge(qint64 units)
{
    // The result is also false after an earlier failure, so a caller can stop on it without
    // testing m_failed as well.
    m_shared->work += units;
    if (m_shared->work > kMaxWork) Fail(kTooComplex);
    return !m_failed;
}

bool TCalcul::Evaluate(QString &Result)
{
    m_argStack.clear();
    m_failed = false;
    m_errorText.clear();
    // A provisional type: a double quote anywhere makes it a text. Parse copies it to the root
    // node, and the type is read back from there after evaluation.
    m_resultType = m_formula.contains(QLatin1Char('"')) ? TextType : NumberType;
    int end = m_formula.size();
    // A trailing ";" has to go because it is a binary operator: "1;" would fail for want of a
    // right operand.
    while (end > 0 && (IsTrimmed(m_formula[end - 1]) || m_formula[end - 1] == QLatin1Char(';')))
        --end;
    m_formula.truncate(end);
    if (m_depthBase == 0) // a new evaluation from the caller, not a nested one: a fresh budget
        m_shared->work = 0;
    // The fixed 64 units make even a tiny formula cost something, so a long run of small
    // evaluations on one budget still reaches the limit. "1+2" costs 67.
    if (!Charge(64 + m_formula.size())) return false;
    try {
        if (Parse(AddArgumentBrackets(m_formula), true) < 0) {
            // Shows only when Parse gave no message of its own, as with the unbalanced "(1" or
            // "1)"; otherwise Fail keeps the earlier one.
            Fail(QStringLiteral("Invalid formula (..)"));
            return false;
        }
        const QString value = EvalNode(m_root);
        if (m_failed) return false;
        m_resultType = m_nodes[m_root].ResultType;
        // A text gets its outer quotes here unless it already has them, so quotes are not added
        // twice.
        Result = m_resultType == TextType && !IsEnclosed(value) ? Quoted(value) : value;
        return true;
    } catch (const std::exception &) {
        // Exceptions such as a failed allocation end as an ordinary formula error and do not reach
        // the caller.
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
        // The stamps are taken by the outermost evaluation and reused by nested ones, so date, now
        // and time refer to one moment throughout a formula.
        if (m_depthBase == 0 || m_shared->now.isEmpty()) {
            const double now = CurrentDateTimeValue();
            m_shared->date = Quoted(DateToStamp(now));
            m_shared->now = Quoted(DateTimeToStamp(now));
            m_shared->time = Quoted(TimeToStamp(now));
        }
        SetVariable(QStringLiteral("date"), m_shared->date);
        SetVariable(QStringLiteral("now"), m_shared->now);
        SetVariable(QStringLiteral("time"), m_shared->time);
    }
    m_text = Text;
    m_pos = 0;
    // Start, as opposed to End, lets a leading sign be recognised at the first token.
    m_tok = Start;
    m_prevTok = Start;
    m_parenDepth = 0;
    m_depth = 0;
    // The parse methods expect their first token to be loaded already, and leave the token after
    // their part in m_tok.
    NextToken();
    const int root = ParseExpression();
    // A missing or surplus ")" raises no error while parsing; it shows here as a depth above or
    // below zero.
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
    // "max(1+2,3)" becomes "max((1+2),(3))". Without the inner parentheses the comma would bind
    // tighter than the plus and the argument would group as 1+(2,3). Commas inside quotes or sets
    // are left alone.
    if (!Text.contains(QLatin1Char(','))) return Text;
    // The output is only appended to; a "(" that belongs before an earlier argument is recorded by its
    // position and merged in at the end. open: positions of the "(" not yet matched; groups: depth of each
    // open argument.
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
            // Depth 0 means this argument's "(" was already written at the previous comma, so
            // closing it is enough. Otherwise this is the call's first argument, and its "("
            // belongs right behind the call's own, at open.back() + 1.
            if (!groups.empty() && groups.back() == 0) {
                groups.pop_back();
                if (!open.empty()) open.pop_back();
            } else if (!open.empty()) {
                inserts.push_back(open.back() + 1);
            }
            out += QStringLiteral(",(");
            open.push_back(int(out.size()) - 1);
            groups.push_back(0);
            continue;
        } else if (c == QLatin1Char('(')) {
            // Counts parentheses inside the argument, so that their ")" is not mistaken for the
            // end of the call.
            if (!groups.empty()) ++groups.back();
            open.push_back(int(out.size()));
        } else if (c == QLatin1Char(')')) {
            // An argument ends where its call's ")" comes; that ")" then counts for the enclosing argument.
            while (!groups.empty() && groups.back() == 0) {
                out += QLatin1Char(')');
                groups.pop_back();
                if (!open.empty()) open.pop_back();
            }
            if (!groups.empty()) --groups.back();
            if (!open.empty()) open.pop_back();
        }
        out += c;
    }
    if (inserts.empty()) return out;
    // Inner calls meet their commas first, so positions can come out of order: "f(g(1,2),3)"
    // records 4 and then 2. The merge below needs them ascending.
    std::sort(inserts.begin(), inserts.end());
    QString merged;
    merged.reserve(out.size() + qsizetype(inserts.size()));
    size_t next = 0;
    for (int i = 0; i <= out.size(); ++i) {
        while (next < inserts.size() && inserts[next] == i) {
            merged += QLatin1Char('(');
            ++next;
        }
        if (i < out.size()) merged += out[i];
    }
    return merged;
}

// ---------------------------------------------------------------------------------------------------------------
// Tokenizer

void TCalcul::NextToken()
{
    m_prevTok = m_tok;
    m_tokText.clear();
    // End is the default result, given at the end of the text and on calls after a failure.
    m_tok = End;
    if (m_failed) return;
    const int n = m_text.size();
    while (m_pos < n && IsSkipped(m_text[m_pos]))
        ++m_pos;
    if (m_pos >= n) return;
    const QChar c = m_text[m_pos];
    // At the last character this is a null QChar, which matches none of the two-character
    // operators.
    const QChar next = m_pos + 1 < n ? m_text[m_pos + 1] : QChar();
    auto take = [this](int tok, int length) {
        m_tok = tok;
        m_pos += length;
    };
    switch (c.unicode()) {
    case '(':
        return take(Open, 1);
    case ')':
        return take(Close, 1);
    case '+':
        return take(Plus, 1);
    case '*':
        return take(Times, 1);
    case '/':
        return take(Divide, 1);
    case '^':
        return take(Power, 1);
    case ',':
        return take(Comma, 1);
    case ';':
        return take(Sequence, 1);
    case '=':
        return take(Equal, 1);
    case '|':
        return take(Concat, next == QLatin1Char('|') ? 2 : 1);
    case '<':
        if (next == QLatin1Char('=')) return take(LessEqual, 2);
        return next == QLatin1Char('>') ? take(NotEqual, 2) : take(Less, 1);
    case '>':
        return next == QLatin1Char('=') ? take(GreaterEqual, 2) : take(Greater, 1);
    case '-':
        // A minus before a digit is part of the number only at the start or after "(". That makes
        // "2^(-1)" work, as an exponent must be a single token, while "2^-1" fails. It also means
        // "-2^2" raises -2, but "-x^2" negates x^2.
        if (IsDigit(next) && (m_prevTok == Start || m_prevTok == Open)) return ReadNumber();
        return take(Minus, 1);
    case '"':
        return ReadText();
    case '[':
        return ReadSet();
    case '\'':
        if (m_pos + 1 >= n) return Fail(QStringLiteral("Invalid varaible name "));
        // Quoted names are not part of the language: the quote gives an empty name that fails when read.
        return take(Name, 1);
    default:
        if (IsDigit(c)) return ReadNumber();
        if (IsNameStart(c)) return ReadName();
    }
}

void TCalcul::ReadNumber()
{
    const int n = m_text.size();
    const int start = m_pos;
    if (m_text[m_pos] == QLatin1Char('-')) ++m_pos;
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
        // Stricter than ReadNumberText: a point must be followed by a digit, so "1." in a formula
        // fails.
        ok = digits();
    }
    if (ok && m_pos < n && (m_text[m_pos] == QLatin1Char('e') || m_text[m_pos] == QLatin1Char('E'))) {
        ++m_pos;
        if (m_pos < n && (m_text[m_pos] == QLatin1Char('+') || m_text[m_pos] == QLatin1Char('-'))) ++m_pos;
        ok = digits();
    }
    if (!ok) return Fail(QStringLiteral("Wrong number in ") + m_text);
    m_tok = Number;
    // The number stays text, sign included; nothing is converted while parsing.
    m_tokText = m_text.mid(start, m_pos - start);
}

void TCalcul::ReadText()
{
    const int n = m_text.size();
    ++m_pos;
    for (;;) {
        if (m_pos >= n) return Fail(QStringLiteral("String value end error"));
        const QChar c = m_text[m_pos++];
        if (c != QLatin1Char('"')) {
            // The token holds the text without its outer quotes, and a doubled quote counts as
            // one: "a""b" gives a"b.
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
            // The set becomes a Name token that keeps its brackets. By the rule above, a blank
            // must stand between "]" and a following ")".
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
        {QStringLiteral("div"), Div},          {QStringLiteral("mod"), Mod}, {QStringLiteral("in"), In},
        {QStringLiteral("and"), And},          {QStringLiteral("or"), Or},   {QStringLiteral("like"), Like},
        {QStringLiteral("wildcard"), Wildcard}};
    // Operator words are matched first and in any case, so "Mod" or "IN" cannot serve as a
    // variable name.
    if (const auto word = words.constFind(lower); word != words.constEnd()) {
        m_tok = *word;
        return;
    }
    // The "(" must follow directly: "max (1)" reads max as a variable and then fails at the
    // parenthesis.
    if (m_pos < n && m_text[m_pos] == QLatin1Char('(')) {
        const int code = FunctionCode(lower);
        if (code == 0) return Fail(QStringLiteral("Invalid function ") + name + QStringLiteral("(...)"));
        m_tok = code;
        return;
    }
    int after = m_pos;
    while (after < n && IsSkipped(m_text[after]))
        ++after;
    if (m_text.mid(after, 2) == QStringLiteral(":=")) {
        // The expression runs to the next ";" outside quotes; it is evaluated when the variable is first
        // read.
        int end = after + 2;
        bool inQuote = false;
        for (; end < n && (inQuote || m_text[end] != QLatin1Char(';')); ++end)
            if (m_text[end] == QLatin1Char('"')) inQuote = !inQuote;
        // For "a:=1+2;a*2" this stores the line "@@a=[1+2]" and gives the Name "@@a". Scanning
        // resumes at the ";", which is then read as the Sequence operator.
        m_variables.append(QStringLiteral("@@") + name + QStringLiteral("=[") +
                           m_text.mid(after + 2, end - after - 2) + QLatin1Char(']'));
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
    // Callers keep the index and not a reference, since push_back may move the table. Operands are
    // added before their operator, so a child's index is lower than its parent's.
    node.Index = int(m_nodes.size());
    m_nodes.push_back(node);
    return node.Index;
}

int TCalcul::ParseExpression()
{
    // The loop groups to the left: 5-2-1 becomes (5-2)-1, and a product on either side is already
    // complete when ParseTerm returns.
    int node = ParseTerm();
    while (!m_failed) {
        if (m_tok == Plus || m_tok == Minus) {
            const int op = m_tok;
            NextToken();
            const int right = ParseTerm();
            // After a failed right side this node has Right -1, but the loop then ends with -1 and
            // Parse drops the table.
            node = AddNode(op, QString(), node, right);
        } else if (m_tok == End) {
            return node;
        } else if (m_tok == Close) {
            // The ")" stays the current token; the caller that counted the "(" steps over it.
            --m_parenDepth;
            return node;
        } else {
            // Reached when two values stand side by side, as in "2 3".
            Fail(QStringLiteral("Invalid expression"));
        }
    }
    return -1;
}

int TCalcul::ParseTerm()
{
    bool negate = false;
    // One sign is accepted at the start of a term, so "1--2" is 1-(-2), but "1---2" and "2*-3"
    // fail in ParseFactor.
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
    if (m_failed) return -1;
    // The sign covers the whole product: "-x*3" negates x*3.
    return negate ? AddNode(Negate, QString(), node) : node;
}

int TCalcul::ParseFactor()
{
    // The parser recurses only through parentheses, so their depth bounds the stack. m_depthBase
    // adds the levels of the enclosing evaluators.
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
        // The whole argument list is one expression, with commas as operators in it, so a function
        // node uses only Left. An empty "f()" fails for want of an operand.
        const int arguments = ParseExpression();
        NextToken();
        node = AddNode(code, QString(), arguments);
    } else {
        Fail(QStringLiteral("? operand "));
    }
    // Powers group to the left: 2^3^2 is (2^3)^2.
    while (!m_failed && m_tok == Power) {
        // The exponent is one value, optionally in parentheses.
        NextToken();
        const bool bracketed = m_tok == Open;
        if (bracketed) NextToken();
        if (!IsLeaf(m_tok)) {
            Fail(QStringLiteral("Invalid values"));
            break;
        }
        const int exponent = AddNode(m_tok, m_tokText);
        NextToken();
        if (bracketed) {
            // Only one value fits between these parentheses, so "2^(1+1)" fails here. They are
            // read on the spot and do not count in m_parenDepth.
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
    // A decimal comma is accepted, so "1,5" is 1.5; "1,234.5" turns into "1.234.5" and fails.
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
    if (m_failed) return 0;
    double value = ValueToNumber(Text);
    // Moves the value slightly away from zero before truncation, so binary noise does not cost a
    // unit: 2.99999999 gives 3 and -2.99999999 gives -3, while 2.9 still gives 2.
    value += value > 0 ? 1e-7 : (value < 0 ? -1e-7 : 0);
    // Whole numbers are 64-bit; a value beyond them fails as the platform's conversion does.
    if (std::fabs(value) >= 9.2e18) {
        Fail(kInvalidFormule);
        return 0;
    }
    // The limit above lies below 2^63, about 9.223e18, so this cast cannot overflow.
    return qint64(std::trunc(value));
}

QString TCalcul::NumberToValue(double Number)
{
    // Fixed point with up to twelve decimals whatever the size of the whole part: the shortest text that
    // reads back as the same double (so 1234567.1 shows no binary noise), rounded to twelve decimals when
    // longer (so 0.1 + 0.2 reads 0.3).
    QString text = QString::number(Number, 'f', QLocale::FloatingPointShortest);
    if (const qsizetype point = text.indexOf(QLatin1Char('.')); point >= 0 && text.size() - point - 1 > 12)
        text = QString::number(Number, 'f', 12);
    if (text.contains(QLatin1Char('.'))) {
        int end = text.size();
        // Stops with one digit left after the point, which keeps both indexes in range.
        // 1.9999999999999 has been rounded to "2.000000000000", shrinks to "2.0" here and ends as
        // "2".
        while (text[end - 1] == QLatin1Char('0') && text[end - 2] != QLatin1Char('.'))
            --end;
        text.truncate(end);
        if (text.endsWith(QStringLiteral(".0"))) text.chop(2);
    }
    // A tiny negative such as -1e-13 rounds to zero but keeps its sign, which is dropped here.
    if (text == QStringLiteral("-0")) text = QStringLiteral("0");
    return text;
}
