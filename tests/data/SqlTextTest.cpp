/*
 * Checks two text scanners for SQL with tables of input and expected output. ParseParams turns
 * named parameters into question marks and lists their names, and SplitScript cuts a script into
 * statements. Both must pass over quoted texts unchanged and put one blank in place of a comment.
 */
#include "data/SqlText.h"
#include "tests/support/TestSupport.h"
#include <gtest/gtest.h>

TEST(SqlText, ParamsBecomePositionalOutsideQuotesAndComments)
{
    // Names holds one entry per question mark in order, so :x used twice is listed twice. A colon
    // before a blank or a digit is no parameter, and a quote left open runs to the end of the
    // text. The line break after a line comment stays, and the blanks around a block comment add
    // to its own, hence three before the question mark.
    struct Case
    {
        const char *name;
        const char *sql;
        const char *positional;
        QStringList names;
    } cases[] = {
        {"plain",
         "select * from t where a = :a and b=:B_2",
         "select * from t where a = ? and b=?",
         {"a", "B_2"}},
        {"twice", "select :x, :x from rdb$database", "select ?, ? from rdb$database", {"x", "x"}},
        {"quoted texts",
         "select ':a', \":b\" from t where c = :c",
         "select ':a', \":b\" from t where c = ?",
         {"c"}},
        {"doubled quote",
         "select 'it''s :a' from t where d = :d",
         "select 'it''s :a' from t where d = ?",
         {"d"}},
        {"line comment", "select 1 -- :a\nfrom t where e = :e", "select 1  \nfrom t where e = ?", {"e"}},
        {"block comment", "select /* :a */ :f from t", "select   ? from t", {"f"}},
        {"no name", "select a : b, 1:2 from t", "select a : b, 1:2 from t", {}},
        {"open quote", "select ':a from t", "select ':a from t", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ParsedSql p = ParseParams(QString::fromUtf8(c.sql));
        EXPECT_EQ(p.Sql, QString::fromUtf8(c.positional));
        EXPECT_EQ(p.Names, c.names);
    }
}

TEST(SqlText, ScriptsSplitAtTheirTerminator)
{
    // Statements come back trimmed and without their terminator, and those left empty are dropped.
    // SET TERM is obeyed but not returned: after "set term ^ ;" the semicolons inside the trigger
    // body no longer split it. The new terminator may have several characters and needs no blank
    // after it.
    struct Case
    {
        const char *name;
        const char *script;
        QStringList statements;
    } cases[] = {
        {"two",
         "create table a (x int);\n insert into a values (1);",
         {"create table a (x int)", "insert into a values (1)"}},
        {"last without terminator",
         "select 1 from t; select 2 from t",
         {"select 1 from t", "select 2 from t"}},
        {"empty ones", ";;  ; select 1 from t;;", {"select 1 from t"}},
        {"quoted terminator",
         "insert into a values (';'); insert into \"b;\" values (1);",
         {"insert into a values (';')", "insert into \"b;\" values (1)"}},
        {"comments", "-- a; b\nselect 1 /* ; */ from t; /* only a comment; */", {"select 1   from t"}},
        {"set term",
         "set term ^ ;\ncreate trigger t for a before insert as begin new.x = 1; end ^\nset term ; ^\nselect "
         "1 from t;",
         {"create trigger t for a before insert as begin new.x = 1; end", "select 1 from t"}},
        {"set term without blank",
         "SET TERM !! ;select 1; select 2 !! SET TERM ;!!select 3;",
         {"select 1; select 2", "select 3"}},
        {"only comments", "-- nothing\n/* here */", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SplitScript(QString::fromUtf8(c.script)), c.statements);
    }
}
