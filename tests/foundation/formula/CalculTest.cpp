/*
 * Runs formula texts through the evaluator and compares the text it returns, or the message it
 * fails with. Most checks are rows of tables that feed a single parameterized test: a row gives a
 * name, a formula and the expected text, or nullptr in place of that text followed by the expected
 * message. The plain tests further down drive a TCalcul object directly, because they look at what
 * it keeps between calls: variables, the trimmed formula, the result type and the error text.
 * There the order of statements matters, since a call can see what an earlier one left behind. The
 * last test feeds in formulas that would nest, branch or grow without end and expects a limit to
 * stop them.
 */
#include "foundation/formula/Calcul.h"
#include "tests/foundation/formula/CalculCases.h"
#include <gtest/gtest.h>

namespace {

// Holds no state; it only lets several tables share one test body. A new table needs a prefix of
// its own, and the names CaseName returns must be unique within a table and made of ASCII letters,
// digits and underscores, or GoogleTest refuses them.
class Operators : public ::testing::TestWithParam<FormulaCase>
{
};

TEST_P(Operators, GiveTheExpectedText)
{
    // In the table below the expected text shows how a formula groups. "1 + 2 = 3" gives 1 because
    // it is 1 + (2 = 3), that is 1 + 0, and "6 = 2*3" gives 0 because it is (6 = 2)*3. "-2^2" is
    // 4, as the sign belongs to the number, while "-(2)^2*3" negates the finished term 4*3 and
    // gives -12.
    ExpectFormula(GetParam());
}

// "+" and "-" bind more loosely than every other operator, comparisons and "and"/"or" included.
INSTANTIATE_TEST_SUITE_P(Precedence, Operators,
                         ::testing::Values(FormulaCase{"ProductBeforeSum", "2+3*4", "14"},
                                           FormulaCase{"ParenthesesFirst", "(2+3)*4", "20"},
                                           FormulaCase{"SumsGroupFromTheLeft", "10-2-3", "5"},
                                           FormulaCase{"PowerOfALiteral", "2^3", "8"},
                                           FormulaCase{"PowerOfABracketedValue", "2^(3)", "8"},
                                           FormulaCase{"PowersGroupFromTheLeft", "2^3^2", "64"},
                                           FormulaCase{"LeadingMinusDigitIsPartOfTheNumber", "-2^2", "4"},
                                           FormulaCase{"LeadingMinusNegatesTheWholeTerm", "-(2)^2*3", "-12"},
                                           FormulaCase{"MinusAfterMinusNegates", "1 - -3", "4"},
                                           FormulaCase{"LeadingPlus", "+3", "3"},
                                           FormulaCase{"ComparisonBindsTighterThanPlus", "1 + 2 = 3", "1"},
                                           FormulaCase{"ComparisonBindsAsTimes", "2*3 = 6", "1"},
                                           FormulaCase{"ComparisonThenTimes", "6 = 2*3", "0"},
                                           FormulaCase{"AndGroupsWithComparisons", "1 < 2 and 0", "0"},
                                           FormulaCase{"BracketedSidesCompareAsNumbersText",
                                                       "(1+0) = (1.0*1)", "1"},
                                           FormulaCase{"EqualComparesTexts", "1 = 1.0", "0"},
                                           FormulaCase{"DivAndModAreProductLevel", "1 + 7 div 2 * 3", "10"}),
                         CaseName);

// Calculated numbers are written with at most twelve decimals and without trailing zeros, so
// 0.1+0.2 gives 0.3; a lone literal is not calculated and keeps its text, as 007 does. Dividing by
// zero, or by something as small as 0.000000001, gives 0, but mod by zero fails, and so does a
// result or literal too large for a double. The negative exponent comes in through a variable
// because "2^-1" is already refused as a formula. The operand of div must fit 64 bits, which
// 99999999999999999999 does not.
INSTANTIATE_TEST_SUITE_P(
    Arithmetic, Operators,
    ::testing::Values(
        FormulaCase{"LiteralKeepsItsText", "007", "007"},
        FormulaCase{"NumberIsWrittenShort", "2.50+0", "2.5"},
        FormulaCase{"WholeResultHasNoDecimals", "3.0*1", "3"}, FormulaCase{"Quarter", "1/4", "0.25"},
        FormulaCase{"TwelveDecimals", "2/3", "0.666666666667"},
        FormulaCase{"TwelveDecimalsAfterALargeWholePart", "20000/3", "6666.666666666667"},
        FormulaCase{"NoBinaryNoise", "0.1+0.2", "0.3"},
        FormulaCase{"NoNoiseOnLargerNumbers", "1234567.1+0", "1234567.1"},
        FormulaCase{"LargeWholeNumber", "1e20*1", "100000000000000000000"},
        FormulaCase{"NegativeZeroIsZero", "-(0)", "0"},
        FormulaCase{"CommaIsADecimalPointInValues", "x := \"1,5\"; x*2", "3"},
        FormulaCase{"DivisionByZeroGivesZero", "7/0", "0"},
        FormulaCase{"DivisionByTinyGivesZero", "7/0.000000001", "0"},
        FormulaCase{"DivTruncates", "-7 div 2", "-3"}, FormulaCase{"DivByZeroGivesZero", "7 div 0", "0"},
        FormulaCase{"ModTakesTheLeftSign", "-7 mod 3", "-1"},
        FormulaCase{"ModByZeroFails", "7 mod 0", nullptr, "invalid formule"},
        FormulaCase{"ZeroExponent", "0^0", "1"}, FormulaCase{"ZeroBase", "0^2", "0"},
        FormulaCase{"NegativeBaseFractionalExponentFails", "x := -8; x^0.5", nullptr, "invalid formule"},
        FormulaCase{"ZeroBaseNegativeExponentFails", "x := -1; 0^x", nullptr, "invalid formule"},
        FormulaCase{"OverflowFails", "1e308*10", nullptr, "invalid formule"},
        FormulaCase{"HugePowerFails", "10^400", nullptr, "invalid formule"},
        FormulaCase{"HugeLiteralFails", "1e999+0", nullptr, "invalid formule"},
        FormulaCase{"WholeNumberBeyond64BitsFails", "99999999999999999999 div 1", nullptr,
                    "invalid formule"}),
    CaseName);

// The unknown variable y is a probe: "0 and y" succeeds only if the right side is never read, and
// "1 and y" must fail on it. "0.5 or 0.9" gives 0 because each side counts as a whole number, here
// 0. Texts that hold numbers are ordered as numbers, so "10" < "9" is 0 where a comparison by
// characters would give 1. A set finds 3.0 among 1, 2, 3, although "1 = 1.0" compares texts and
// gives 0.
INSTANTIATE_TEST_SUITE_P(
    TextsAndLogic, Operators,
    ::testing::Values(
        FormulaCase{"Concatenation", "\"abc\" | \"def\"", "\"abcdef\""},
        FormulaCase{"DoubledBar", "\"ab\" || 1", "\"ab1\""},
        FormulaCase{"DoubledQuoteInText", "\"a\"\"b\"", "\"a\"b\""},
        FormulaCase{"TextLessByLocale", "\"abc\" < \"abd\"", "1"},
        FormulaCase{"NumbersCompareAsNumbers", "\"10\" < \"9\"", "0"},
        FormulaCase{"GreaterOrEqual", "2 >= 2", "1"}, FormulaCase{"NotEqual", "1 <> 1.0", "1"},
        FormulaCase{"AndSkipsTheRightSide", "0 and y", "0"},
        FormulaCase{"OrSkipsTheRightSide", "1 or y", "1"},
        FormulaCase{"AndReadsTheRightSide", "1 and y", nullptr, "Unknown variable:y"},
        FormulaCase{"OrOfFractions", "0.5 or 0.9", "0"}, FormulaCase{"InSet", "3 in [1, 2, 3]", "1"},
        FormulaCase{"InSetIgnoresPointZero", "3.0 in [1,2,3]", "1"},
        FormulaCase{"InSetOfTexts", "\"b\" in [\"a\", \"b\"]", "1"},
        FormulaCase{"NotInSet", "4 in [1, 2, 3]", "0"},
        FormulaCase{"TwoSets", "(1 in [1] ) + (2 in [1] )", "1"},
        FormulaCase{"InNeedsASet", "3 in 5", nullptr, "Invalid parameter for operation in [..]"},
        // like and wildcard keep the type guessed from the formula: a text here, as it holds quotes.
        FormulaCase{"LikeWithPercent", "\"Smith\" like \"sm%\"", "\"1\""},
        FormulaCase{"LikeWithUnderscore", "\"Smith\" like \"_mith\"", "\"1\""},
        FormulaCase{"NotLike", "\"Smith\" like \"x%\"", "\"0\""},
        FormulaCase{"WildcardSet", "\"abc\" wildcard \"[a-b]?c\"", "\"1\""},
        FormulaCase{"WildcardKeepsPercent", "\"abc\" wildcard \"a%\"", "\"0\""},
        FormulaCase{"MalformedPatternFails", "\"abc\" wildcard \"[ab\"", nullptr, "invalid formule"}),
    CaseName);

// An unknown character cuts the formula off there, so "1+1 # note" is read as 1+1. Braces are no
// comment marks: they are dropped and what they enclose still counts, so "{1}+" followed by 2 on
// the next line gives 3. A semicolon between two expressions yields the value of the right one.
INSTANTIATE_TEST_SUITE_P(Tokens, Operators,
                         ::testing::Values(FormulaCase{"TrailingSemicolonsAndBlanks", "1+1; ;", "2"},
                                           FormulaCase{"UnknownCharacterEndsTheFormula", "1+1 # note", "2"},
                                           FormulaCase{"BracesAndLineBreaksAreSkipped", "{1}+\n2", "3"},
                                           FormulaCase{"WordsIgnoreCase", "7 DIV 2", "3"},
                                           FormulaCase{"FunctionNamesIgnoreCase", "ABS(-2)", "2"},
                                           FormulaCase{"ShortHeaviside", "h(0)", "1"},
                                           FormulaCase{"SequenceGivesTheRightSide", "1;2", "2"}),
                         CaseName);

// An exponent may be bracketed only when the brackets hold a single value: "2^(3)" works in the
// first table, "2^(1+2)" fails here. A sign is accepted at the start of a term but not after "*",
// hence the missing operand in "2*-3". The blank that ends "? operand " is part of the message, so
// keep it when editing rows.
INSTANTIATE_TEST_SUITE_P(
    Errors, Operators,
    ::testing::Values(
        FormulaCase{"OpenParenthesisTooMany", "(1+2", nullptr, "Invalid formula (..)"},
        FormulaCase{"CloseParenthesisTooMany", "1+2)", nullptr, "Invalid formula (..)"},
        FormulaCase{"CommaOutsideACall", "1, 2", nullptr, "Invalid formula (..)"},
        FormulaCase{"ExponentNotASingleValue", "2^(1+2)", nullptr, "invalid formule"},
        FormulaCase{"ExponentWithoutItsParenthesis", "2^(3", nullptr, "invalid formule"},
        FormulaCase{"ExponentNegated", "2^-1", nullptr, "Invalid values"},
        FormulaCase{"LeadingPoint", ".5", nullptr, "? operand "},
        FormulaCase{"MinusAfterTimes", "2*-3", nullptr, "? operand "},
        FormulaCase{"MissingOperand", "1+", nullptr, "? operand "},
        FormulaCase{"TwoValuesInARow", "1 2", nullptr, "Invalid expression"},
        FormulaCase{"PointWithoutDigits", "1.+2", nullptr, "Wrong number in 1.+2"},
        FormulaCase{"ExponentWithoutDigits", "1e+x", nullptr, "Wrong number in 1e+x"},
        FormulaCase{"TextNotClosed", "\"abc", nullptr, "String value end error"},
        FormulaCase{"SetNotClosed", "1 in [1,2", nullptr, "Invalid set parameter [..]"},
        FormulaCase{"SetClosedByParenthesis", "abs([1])", nullptr, "Invalid set parameter [..]"},
        FormulaCase{"QuoteAtTheEnd", "1+'", nullptr, "Invalid varaible name "},
        FormulaCase{"QuotedName", "'+1", nullptr, "Unknown variable:, invalid character in name"},
        FormulaCase{"NameWithUnderscoreStart", "_x+1", nullptr,
                    "Unknown variable:_x, invalid character in name"},
        FormulaCase{"UnknownVariable", "y+1", nullptr, "Unknown variable:y"},
        FormulaCase{"UnknownFunction", "foo(1)", nullptr, "Invalid function foo(...)"},
        FormulaCase{"TextIsNoNumber", "\"a\"+1", nullptr, "Error, convert to numeric value:a"},
        FormulaCase{"EmptyFormula", "", nullptr, "? operand "}),
    CaseName);

// The right side is evaluated before the name is stored, so "x := x + 1" after "x := 1" reads 1
// and stores 2. For the predefined date and time only the lengths are checked, as the values
// change with the clock: 10 for the date, 12 for the time, and 23 for both with one character
// between them.
INSTANTIATE_TEST_SUITE_P(
    Variables, Operators,
    ::testing::Values(FormulaCase{"Assignment", "x := 5; x * 2", "10"},
                      FormulaCase{"AssignmentWithoutBlanks", "x:=5;x*2", "10"},
                      FormulaCase{"AssignmentOfAText", "x := \"ab\"; x | \"c\"", "\"abc\""},
                      FormulaCase{"AssignmentUsesTheOldValue", "x := 1; x := x + 1; x", "2"},
                      FormulaCase{"AssignmentsChain", "x:=2; y:=x*3; y", "6"},
                      FormulaCase{"AssignmentWithACall", "s := copy(\"abcdef\", 2, 2); s", "\"bc\""},
                      FormulaCase{"AssignmentOfASet", "s := [1,2,3]; 2 in s", "1"},
                      FormulaCase{"AssignmentAloneGivesItsValue", "x := \"ab\"", "\"ab\""},
                      FormulaCase{"NamesIgnoreCase", "Total := 4; TOTAL", "4"},
                      FormulaCase{"FailedAssignmentReportsItsError", "x := 1/; x", nullptr, "? operand "},
                      FormulaCase{"PredefinedDate", "length(date)", "10"},
                      FormulaCase{"PredefinedNowHasDateAndTime", "length(now)", "23"},
                      FormulaCase{"PredefinedTime", "length(time)", "12"}),
    CaseName);

TEST(Calcul, VariablesTextIsReadAsValues)
{
    // One name=value pair stands on each line. Blanks before the quoted text of b do not become
    // part of it, and c has nothing after its sign, which must read as an empty text rather than
    // as an error.
    const QString variables = QStringLiteral("a=5\nb= \"hi\"\nc=");
    ExpectFormula({"Number", "a*2", "10"}, variables);
    ExpectFormula({"Text", "b", "\"hi\""}, variables);
    ExpectFormula({"EmptyIsText", "c | \"x\"", "\"x\""}, variables);
    // The name is asked for in upper case though it was set in lower case, so the lookup ignores
    // case here too.
    ExpectFormula({"Exists", "existvar(\"A\")", "1"}, variables);
    // The sum runs from the left: the first freevar removes the variable and gives 1, after that
    // existvar finds nothing and gives 0, and the second freevar has nothing to remove and gives
    // 0, in total 1.
    ExpectFormula({"Freed", "freevar(\"a\") + existvar(\"a\") + freevar(\"a\")", "1"}, variables);
}

TEST(Calcul, ResultTypeFollowsTheRootNode)
{
    // One object serves the whole test, because the last part depends on a variable kept from the
    // evaluation before it.
    TCalcul calc;
    QString result;
    calc.SetFormula(QStringLiteral("\"abc\" | \"def\""));
    ASSERT_TRUE(calc.Evaluate(result));
    EXPECT_EQ(calc.ResultType(), TCalcul::TextType);
    // The argument is a text, but the outermost operation is a call that returns a number, and
    // that decides the type.
    calc.SetFormula(QStringLiteral("length(\"abc\")"));
    ASSERT_TRUE(calc.Evaluate(result));
    EXPECT_EQ(result, QStringLiteral("3"));
    EXPECT_EQ(calc.ResultType(), TCalcul::NumberType);
    // Variables live as long as the object; the next evaluation reads them.
    calc.SetFormula(QStringLiteral("x := 7"));
    ASSERT_TRUE(calc.Evaluate(result));
    // This formula sets no x itself; 8 can only come from the 7 stored by the previous evaluation.
    calc.SetFormula(QStringLiteral("x + 1"));
    ASSERT_TRUE(calc.Evaluate(result));
    EXPECT_EQ(result, QStringLiteral("8"));
}

TEST(Calcul, EvaluateTrimsTheFormulaAndErrorsClearOnSuccess)
{
    TCalcul calc;
    QString result;
    // Fails on purpose, so that there is an error text for the later success to clear.
    calc.SetFormula(QStringLiteral("1+"));
    EXPECT_FALSE(calc.Evaluate(result));
    EXPECT_FALSE(calc.ErrorText().isEmpty());
    calc.SetFormula(QStringLiteral("1+1 ;; "));
    ASSERT_TRUE(calc.Evaluate(result));
    // Formula() returns the shortened text here, not the one passed to SetFormula: the semicolons
    // and blanks at the end are gone.
    EXPECT_EQ(calc.Formula(), QStringLiteral("1+1"));
    EXPECT_TRUE(calc.ErrorText().isEmpty());
}

TEST(Calcul, ParseCountsNodesOrFails)
{
    TCalcul calc;
    // Three nodes are the two operands and the plus that joins them. A failure gives -1, which no
    // count can equal.
    EXPECT_EQ(calc.Parse(QStringLiteral("1+2"), false), 3);
    EXPECT_EQ(calc.Parse(QStringLiteral("(1"), false), -1);
    EXPECT_EQ(calc.Parse(QStringLiteral("2*-3"), false), -1);
    // This is the message of "2*-3", not that of the unclosed parenthesis parsed before it, so a
    // new Parse does not hold on to the previous error.
    EXPECT_EQ(calc.ErrorText(), QStringLiteral("? operand "));
}

TEST(Calcul, ArgumentBracketsWrapEachArgument)
{
    // Each argument gets its own brackets, with the blanks after a comma kept inside them.
    EXPECT_EQ(TCalcul::AddArgumentBrackets(QStringLiteral("copy(s, 1+1, 2)")),
              QStringLiteral("copy((s),( 1+1),( 2))"));
    // With a single argument there is no comma to split at, so the text comes back unchanged.
    EXPECT_EQ(TCalcul::AddArgumentBrackets(QStringLiteral("abs(x)")), QStringLiteral("abs(x)"));
    // Commas in texts and sets stay; a nested call gets its own groups.
    EXPECT_EQ(TCalcul::AddArgumentBrackets(QStringLiteral("f(\",\", g(a,b))")),
              QStringLiteral("f((\",\"),( g((a),(b))))"));
    EXPECT_EQ(TCalcul::AddArgumentBrackets(QStringLiteral("x in [1,2]")), QStringLiteral("x in [1,2]"));
}

TEST(Calcul, ValueConversions)
{
    TCalcul calc;
    // Blanks around the number are ignored and a comma serves as the decimal point.
    EXPECT_EQ(calc.ValueToNumber(QStringLiteral(" 1,5 ")), 1.5);
    EXPECT_EQ(calc.ValueToNumber(QStringLiteral("-2.5E2")), -250);
    // A value a hair below a whole number counts as that number, which absorbs rounding noise;
    // others lose their fraction towards zero, so 2.5 gives 2 and -2.5 gives -2.
    EXPECT_EQ(calc.ValueToInteger(QStringLiteral("2.9999999")), 3);
    EXPECT_EQ(calc.ValueToInteger(QStringLiteral("2.5")), 2);
    EXPECT_EQ(calc.ValueToInteger(QStringLiteral("-2.5")), -2);
    // Must come before the failing conversion below, since the error stays set from there on.
    EXPECT_TRUE(calc.ErrorText().isEmpty());
    EXPECT_EQ(calc.ValueToNumber(QStringLiteral("1.2.3")), 0);
    EXPECT_EQ(calc.ErrorText(), QStringLiteral("Error, convert to numeric value:1.2.3"));
    // After an error, whole numbers read as 0 and the first message stays.
    EXPECT_EQ(calc.ValueToInteger(QStringLiteral("7")), 0);
    EXPECT_EQ(calc.ValueToNumber(QString()), 0);
    EXPECT_EQ(calc.ErrorText(), QStringLiteral("Error, convert to numeric value:1.2.3"));
    EXPECT_EQ(TCalcul::NumberToValue(-0.5), QStringLiteral("-0.5"));
    // At twelve decimals 1e-13 rounds to nothing, and it is written as a plain 0 rather than with
    // an exponent.
    EXPECT_EQ(TCalcul::NumberToValue(1e-13), QStringLiteral("0"));
}

// Input built to exhaust the stack, the memory or the time fails with a clear message instead; long flat
// formulas are no such input.
TEST(Calcul, LimitsEndRunawayFormulas)
{
    // The rows below store only the pointers from constData(), so these byte arrays need names and
    // must outlive the table; a temporary would leave a dangling pointer.
    const QByteArray deepParens = QByteArray(20000, '(') + '1' + QByteArray(20000, ')');
    // Adds 20000 ones to the first, hence 20001; in the same way the next sum gives 1500 and the
    // joined text has 5001 letters.
    const QByteArray longSum = '1' + QByteArray("+1").repeated(20000);
    const QByteArray flatSum = '1' + QByteArray("+1").repeated(1499);
    const QByteArray longText = "length(\"a\"" + QByteArray("|\"a\"").repeated(5000) + ')';
    // The failing rows reach different limits. Text that evaluates itself nests until the depth
    // limit, while two eval calls per level multiply the work and meet the complexity limit.
    // Doubling takes ten letters past a million. With n letters in x, the first replace gives n*n
    // and the second n*n*n*n, so two short calls are enough to exceed the length limit.
    const FormulaCase cases[] = {
        {"DeepParentheses", deepParens.constData(), nullptr, "Invalid formula (nested too deeply)"},
        // Only nesting counts against the depth: a flat formula of any length evaluates.
        {"LongSum", longSum.constData(), "20001"},
        {"FlatSum", flatSum.constData(), "1500"},
        {"LongConcatenation", longText.constData(), "5001"},
        {"SelfEvaluatingText", "s := \"eval(s)\"; eval(s)", nullptr, "Invalid formula (nested too deeply)"},
        {"BranchingEvaluation", "d := 0; s := \"d := d + 1; d < 40 and (eval(s) + eval(s))\"; eval(s)",
         nullptr, "Invalid formula (too complex)"},
        {"DoublingText",
         "x:=\"abcdefghij\"; x:=x|x; x:=x|x; x:=x|x; x:=x|x; x:=x|x; x:=x|x; x:=x|x; x:=x|x; "
         "x:=x|x; x:=x|x; x:=x|x; x:=x|x; x:=x|x; x:=x|x; x:=x|x; x:=x|x; x:=x|x; length(x)",
         nullptr, "Invalid formula (value too long)"},
        {"ReplaceBlowUp",
         "x:="
         "\"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
         "aa\"; "
         "y:=replace(x, \"a\", x); z:=replace(y, \"a\", y); length(z)",
         nullptr, "Invalid formula (value too long)"},
    };
    for (const FormulaCase &c : cases) {
        // Names the row in a failure message, as all rows fail at the same source position.
        SCOPED_TRACE(c.name);
        ExpectFormula(c);
    }
}

} // namespace
