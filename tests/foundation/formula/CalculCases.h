#pragma once
#include "foundation/formula/Calcul.h"
#include <gtest/gtest.h>
#include <ostream>

// One row of a formula table: the formula, and either its Result (with the quotes of a text result) or the
// error text it fails with.
struct FormulaCase
{
    const char *name;
    const char *formula;
    const char *result; // nullptr: the evaluation fails
    const char *error = nullptr;
};

inline std::ostream &operator<<(std::ostream &os, const FormulaCase &c)
{
    return os << c.name;
}

inline void ExpectFormula(const FormulaCase &c, const QString &variables = QString())
{
    TCalcul calc;
    if (!variables.isEmpty()) calc.SetVariablesText(variables);
    calc.SetFormula(QString::fromUtf8(c.formula));
    QString result = QStringLiteral("<unset>");
    const bool ok = calc.Evaluate(result);
    if (c.result) {
        EXPECT_TRUE(ok) << c.formula << " failed: " << calc.ErrorText().toStdString();
        EXPECT_EQ(result.toStdString(), c.result) << c.formula;
        EXPECT_TRUE(calc.ErrorText().isEmpty());
    } else {
        EXPECT_FALSE(ok) << c.formula << " gave " << result.toStdString();
        EXPECT_EQ(calc.ErrorText().toStdString(), c.error) << c.formula;
        EXPECT_EQ(result, QStringLiteral("<unset>")) << "a failed evaluation assigns no result";
    }
}

// Names each row of a parameterised test after its case.
inline std::string CaseName(const ::testing::TestParamInfo<FormulaCase> &info)
{
    return info.param.name;
}
