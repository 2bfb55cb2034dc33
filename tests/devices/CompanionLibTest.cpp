#include "devices/CompanionLib.h"
#include "data/services/Services.h"
#include "foundation/system/Errors.h"
#include "logic/Templates.h"
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

// The error message of a script that must fail, or "(no error)".
QString failureOf(const QString &Script)
{
    TKeltroCompanionLib lib;
    try {
        lib.RunScript(Script);
    } catch (const AppError &e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

} // namespace

TEST(CompanionLib, PutsWritesTheTextOfAnyValueInOrder)
{
    TKeltroCompanionLib lib;
    EXPECT_EQ(
        lib.RunScript(QStringLiteral("puts(\"a\") puts(1) puts(2.5) puts(nil) puts(true) puts(\"\\r\\n\")")),
        QStringLiteral("a12.5niltrue\r\n"));
    EXPECT_EQ(lib.RunScript(QStringLiteral("puts(\"Gr\\u{FC}\\u{DF}e \") puts(\"€\")")),
              QStringLiteral("Grüße €"));
    EXPECT_EQ(lib.RunScript(QString()), QString());
}

TEST(CompanionLib, OnlyTheSafeLibrariesAreThere)
{
    TKeltroCompanionLib lib;
    const QString absent =
        lib.RunScript(QStringLiteral("for _, n in ipairs({'io', 'os', 'load', 'loadfile', 'dofile', "
                                     "'require', 'print', 'package', 'debug'}) do "
                                     "  if _G[n] ~= nil then puts(n .. ' ') end "
                                     "end "
                                     "if string.dump ~= nil then puts('string.dump') end"));
    EXPECT_EQ(absent, QString());
    EXPECT_EQ(lib.RunScript(QStringLiteral("puts(string.format('%05.1f', math.pi)) "
                                           "puts(table.concat({1, 2, 3}, ';'))")),
              QStringLiteral("003.11;2;3"));
}

TEST(CompanionLib, BinaryChunksAreRefused)
{
    EXPECT_TRUE(failureOf(QStringLiteral("\x1bLua")).contains(QStringLiteral("binary")));
}

TEST(CompanionLib, RunawayScriptsEndWithinASecond)
{
    struct Case
    {
        const char *name;
        const char *script;
        const char *message;
    } cases[] = {
        {"endless loop", "while true do end", "ran too long"},
        {"huge string", "local s = string.rep('x', 1e9)", "memory"},
        {"growing table", "local t = {} for i = 1, 1e9 do t[i] = i end", "memory"},
        {"endless output", "while true do puts(string.rep('x', 1e6)) end", "too much text"},
        {"stopped collector", "collectgarbage('stop') local t = {} while true do t[#t + 1] = {} end",
         "memory"},
        // Finalizers run with the instruction limit off: none may be set.
        {"endless finalizer", "setmetatable({}, {__gc = function() while true do end end}) collectgarbage()",
         "finalizers"},
        {"empty text repeated", "local s = string.rep('', 1e15) puts(#s) while true do end", "ran too long"},
        {"empty slots moved", "table.move({}, 1, 1e15, 1, {})", "too many elements"},
        {"backtracking pattern", "string.find(string.rep('a', 100000), '.-.-.-b')",
         "search would take too long"},
        {"long plain search", "local s = string.rep('a', 1e7) s:find(s:sub(2) .. 'b', 1, true)",
         "search would take too long"},
    };
    for (const Case &c : cases) {
        QElapsedTimer timer;
        timer.start();
        const QString message = failureOf(QString::fromUtf8(c.script));
        // The instruction budget stops these well inside a second on an idle machine; the wall-clock guard behind
        // it is one second, and the margin is for a machine busy with the other tests.
        EXPECT_LT(timer.elapsed(), 2500) << c.name;
        // On a busy machine the one-second guard may stop a growing script before it reaches the memory cap.
        const bool stopped = message.contains(QLatin1String(c.message)) ||
                             (QLatin1String(c.message) == QLatin1String("memory") &&
                              message.contains(QLatin1String("ran too long")));
        EXPECT_TRUE(stopped) << c.name << ": " << message.toStdString();
    }
    // The program runs on: the next script works, metatables without finalizers included.
    TKeltroCompanionLib lib;
    EXPECT_EQ(
        lib.RunScript(QStringLiteral("local t = setmetatable({}, {__index = function() return 'v' end}) "
                                     "puts(t.x) puts(getmetatable(t) ~= nil)")),
        QStringLiteral("vtrue"));
    EXPECT_EQ(lib.RunScript(QStringLiteral("local s = 'Room 12, Room 7' puts((s:gsub('Room (%d+)', '#%1'))) "
                                           "puts(s:find('7', 1, true)) puts(s:match('%d+$'))")),
              QStringLiteral("#12, #7157"));
    EXPECT_EQ(lib.RunScript(QStringLiteral("puts('ok')")), QStringLiteral("ok"));
}

// A limit stops the whole run: pcall and xpcall cannot catch it, and work inside library functions counts.
TEST(CompanionLib, LimitsCannotBeCaught)
{
    struct Case
    {
        const char *name;
        const char *script;
        const char *message;
    } cases[] = {
        {"pcall in a loop", "while true do pcall(function() while true do end end) end", "ran too long"},
        {"xpcall with a handler",
         "while true do xpcall(function() while true do end end, function(m) return m end) end",
         "ran too long"},
        {"endless handler",
         "xpcall(function() while true do end end, function() while true do end end) puts('x')",
         "ran too long"},
        {"thousand pattern searches",
         "local s = string.rep('a', 8000) for i = 1, 1000 do pcall(string.find, s, '.-b') end",
         "ran too long"},
        {"large repeat caught", "while true do pcall(string.rep, 'x', 1e9) end", "memory"},
        {"output caught", "while true do pcall(puts, string.rep('x', 1e6)) end", "too much text"},
    };
    for (const Case &c : cases) {
        TKeltroCompanionLib lib;
        QElapsedTimer timer;
        timer.start();
        try {
            lib.RunScript(QString::fromUtf8(c.script));
            ADD_FAILURE() << c.name << " ran to its end";
        } catch (const EScriptStopped &e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c.message)))
                << c.name << ": " << e.message().toStdString();
        }
        // The instruction budget stops these well inside a second on an idle machine; the wall-clock guard behind
        // it is one second, and the margin is for a machine busy with the other tests.
        EXPECT_LT(timer.elapsed(), 2500) << c.name;
    }
    // An ordinary error is still the script's own to catch.
    TKeltroCompanionLib lib;
    EXPECT_EQ(lib.RunScript(
                  QStringLiteral("local ok = pcall(error, 'x') puts(tostring(ok)) "
                                 "puts(select(2, xpcall(error, function(m) return 'h:' .. m end, 'y')))")),
              QStringLiteral("falseh:y"));
}

// A stopped template still gives a text to print: the template's error, with the reason in the trace.
TEST(CompanionLib, AStoppedTemplateGivesItsErrorText)
{
    RegisterCompanionLib();
    QString text =
        QStringLiteral("Total 12.50\r\n<% while true do pcall(function() while true do end end) end %>");
    EXPECT_NO_THROW(RunTemplateScript(text));
    EXPECT_EQ(text, QStringLiteral("The template's script failed: the script ran too long"));
    QString broken = QStringLiteral("<% puts( %>");
    EXPECT_THROW(RunTemplateScript(broken), AppError);
    Services::Register<TCompanionLib>(nullptr);
}

TEST(CompanionLib, ErrorsNameTheirLine)
{
    struct Case
    {
        const char *name;
        const char *script;
        const char *message;
    } cases[] = {
        {"runtime error", "puts('a')\nputs('b')\nlocal x = nil + 1",
         "template:3: attempt to perform arithmetic"},
        {"raised error", "\n\nerror('no client')", "template:3: no client"},
        {"syntax error", "puts('a')\n\nputs(", "template:3:"},
    };
    for (const Case &c : cases)
        EXPECT_TRUE(failureOf(QString::fromUtf8(c.script)).contains(QLatin1String(c.message)))
            << c.name << ": " << failureOf(QString::fromUtf8(c.script)).toStdString();
}

TEST(CompanionLib, EachCallStartsFresh)
{
    TKeltroCompanionLib lib;
    lib.RunScript(QStringLiteral("leftover = 'x' string.upper = nil"));
    EXPECT_EQ(lib.RunScript(QStringLiteral("puts(tostring(leftover)) puts(string.upper('a'))")),
              QStringLiteral("nilA"));
}

// Script lines are template lines: a loop over three lines of the template repeats them byte for byte.
TEST(CompanionLib, LoopOverTemplateLinesKeepsTheirLineBreaks)
{
    RegisterCompanionLib();
    QString text = QStringLiteral("Head\r\n<% for i=1,3 do %>A \"<% puts(i) %>\"\r\nB\\x\r\nC\n<% end %>End");
    RunTemplateScript(text);
    Services::Register<TCompanionLib>(nullptr);
    const QString block = QStringLiteral("\"\r\nB\\x\r\nC\n");
    EXPECT_EQ(text, QStringLiteral("Head\r\nA \"1") + block + QStringLiteral("A \"2") + block +
                        QStringLiteral("A \"3") + block + QStringLiteral("End"));
}

// A value put into a template with script blocks stays text: its script marks open no block of their own.
TEST(CompanionLib, ValuesInATemplateRunNoScript)
{
    RegisterCompanionLib();
    for (quint8 mode : {quint8(1), quint8(2)}) {
        const QString note = QStringLiteral("a <% puts('x') %> b {% puts('y') %}");
        QString text = QStringLiteral("<% for i=1,2 do %>[") + TemplateValue(note, mode) + QStringLiteral("]<% end %>");
        RunTemplateScript(text);
        const QString shown = mode == 2 ? QStringLiteral("a &lt;% puts(&#39;x&#39;) %&gt; b {% puts(&#39;y&#39;) %}")
                                        : note;
        EXPECT_EQ(text, QStringLiteral("[%1][%1]").arg(shown)) << int(mode);
    }
    Services::Register<TCompanionLib>(nullptr);
}
