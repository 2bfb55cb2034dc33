#pragma once
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// One node of a parsed formula. Kind is the token code of TCalcul; Left is the left operand or the argument
// expression of a function, Right the right operand; -1 where there is none. Nodes refer to each other by
// their index in the evaluator's node table, so a tree of any depth is freed without recursion.
struct TCalcNode
{
    int Kind = 0;
    QString Text;
    int Left = -1;
    int Right = -1;
    int ResultType = 1;
    int Index = 0;
};
using TCalc_vek = std::vector<TCalcNode>;

// Evaluates a formula written as text and gives its value as text: numbers, double-quoted texts, variables
// with assignment (":="), sets, arithmetic, comparison, logical and text operators and a library of
// functions. Every value is carried as text. An object is made per evaluation (or series of evaluations
// sharing variables).
class TCalcul
{
public:
    // Token and node codes. The functions have their own codes (see the table in CalculFunctions.cpp).
    enum Code : int
    {
        Start = -1, // no token read yet
        End = 0,
        Open = 1,
        Close = 2,
        Plus = 3,
        Minus = 4,
        Times = 5,
        Divide = 6,
        Number = 7,
        Text = 8,
        Name = 9,
        Negate = 10,
        Power = 31,
        Div = 200,
        Mod = 201,
        Concat = 202,
        In = 203,
        And = 210,
        Or = 211,
        Equal = 220,
        Less = 221,
        LessEqual = 222,
        Greater = 223,
        GreaterEqual = 224,
        NotEqual = 225,
        Like = 230,
        Wildcard = 231,
        Comma = 250,
        Sequence = 251,
    };
    enum Type : int
    {
        NumberType = 1,
        TextType = 2
    };

    TCalcul();
    ~TCalcul();
    TCalcul(const TCalcul &) = delete;
    TCalcul &operator=(const TCalcul &) = delete;

    const QString &Formula() const { return m_formula; }
    void SetFormula(const QString &Formula) { m_formula = Formula; }

    // Evaluates Formula (trailing blanks and ";" are removed from it first). On success Result is the value,
    // in double quotes when it is a text; on failure Result is left alone and ErrorText says why.
    bool Evaluate(QString &Result);
    int ResultType() const { return m_resultType; }
    const QString &ErrorText() const { return m_errorText; }

    // Replaces the variables (lines name=value; a text value keeps its double quotes).
    void SetVariablesText(const QString &Text);
    QString VariablesText() const { return m_variables.join(QLatin1Char('\n')); }

    // Builds the node tree of Text; the number of nodes, or -1 when the parse failed.
    int Parse(const QString &Text, bool AddPredefined);

    // Each function argument wrapped in its own parentheses, since "," is an operator of the product level.
    static QString AddArgumentBrackets(const QString &Text);

    // Value conversions used by every operator and function that needs numbers.
    double ValueToNumber(const QString &Text);
    qint64 ValueToInteger(const QString &Text);
    static QString NumberToValue(double Number);

private:
    struct Shared;
    // The code of a function name (lower case), 0 for none.
    static int FunctionCode(const QString &name);
    static bool IsFunctionCode(int code);

    TCalcul(const std::shared_ptr<Shared> &shared, int depthBase);

    // Tokenizer
    void NextToken();
    void ReadNumber();
    void ReadText();
    void ReadSet();
    void ReadName();
    // Parser
    int ParseExpression();
    int ParseTerm();
    int ParseFactor();
    int AddNode(int kind, const QString &text, int left = -1, int right = -1);
    // Evaluation
    QString EvalNode(int index);
    QString EvalOperator(TCalcNode &node);
    // A chain of binary operators down its left operands, without recursion.
    QString EvalChain(int index);
    // One binary operator of a chain on its left operand's value; RightFirst is the right operand's value
    // where the operator takes it before the left one.
    QString ApplyOperator(TCalcNode &node, const QString &LeftValue, const QString &RightFirst);
    // A node's value with the limits on its length and on the work applied.
    QString CheckedValue(const QString &value);
    QString EvalComparison(TCalcNode &node);
    QString EvalIn(const QString &left, const QString &set);
    QString EvalLike(TCalcNode &node);
    QString ReadVariable(TCalcNode &node);
    bool EvaluateNested(const QString &formula, QString &result, int &type);
    QString EvalFunction(TCalcNode &node);
    QString EvalListFunction(TCalcNode &node);
    QString EvalNumberFunction(TCalcNode &node, const QString &arg);
    QString EvalStampFunction(TCalcNode &node, const QString &arg);
    // Helpers
    void Fail(const QString &message);
    bool Charge(qint64 units);
    QString NumberResult(TCalcNode &node, double value);
    QString TextResult(TCalcNode &node, const QString &value);
    int FindVariable(const QString &name) const;
    void SetVariable(const QString &name, const QString &value);
    void PushArgument(const QString &value);

    QString m_formula = QStringLiteral("0");
    int m_resultType = NumberType;
    QString m_errorText;
    bool m_failed = false;
    QStringList m_variables;
    QStringList m_argStack;
    TCalc_vek m_nodes;
    int m_root = -1;

    // Tokenizer state
    QString m_text;
    int m_pos = 0;
    int m_tok = Start;
    int m_prevTok = Start;
    QString m_tokText;
    int m_parenDepth = 0;

    // Limits shared with the nested evaluators of definitions and eval(): recursion depth and total work.
    std::shared_ptr<Shared> m_shared;
    int m_depthBase = 0;
    int m_depth = 0;
};
