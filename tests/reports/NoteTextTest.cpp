/*
 * Checks the text functions behind a note editor, mostly with tables of input and expected result.
 * The commands take a text, some with a caret, and return the new value, so no window or database
 * is needed. Stored notes end their lines with CR LF and the editor uses a lone LF, which is why
 * carets here count a line break as two characters except in editor positions.
 */
#include "reports/organizer/NoteText.h"
#include "foundation/text/TextHelpers.h"
#include <gtest/gtest.h>

// Shown readably in failure messages (found by the type's namespace).
static void PrintTo(const TNoteText &t, std::ostream *os)
{
    *os << '"' << QString(t.Text).replace("\r\n", "\\r\\n").toStdString() << "\" caret " << t.Caret;
}

namespace {

struct BodyCase
{
    // Names the row in failure messages, since the loop runs all rows inside one test.
    const char *name;
    TNoteText (*command)(const QString &, int);
    const char *body;
    // An index into body as stored: in "a\r\nbb\r\nc" the 4 lies between the two b's, as CR and LF
    // take positions 1 and 2.
    int caret;
    TNoteText expected;
};

// Gives NoteInsert the two-argument shape that the command column of the table expects.
TNoteText insertSeparator(const QString &Body, int Caret)
{
    return NoteInsert(Body, Caret, NoteLineSeparator());
}

// 72 signs and a line break of two characters make 74, so a caret at 1 ends at 1 + 74 = 75 after
// the insertion.
const QString Separator = QString(72, u'=') + "\r\n";

TEST(NoteText, LineCommandsOverTheHeadAndTail)
{
    // Deleting empties a line but keeps its break, and a last line without one gains it.
    // Duplicating leaves the caret alone and adds no break at the end.
    const BodyCase cases[] = {
        {"DeleteFirstLineLeavesAnEmptyFirstLine", NoteDeleteLine, "one\r\ntwo", 1, {"\r\ntwo", 0}},
        {"DeleteOnlyLine", NoteDeleteLine, "one", 2, {"\r\n", 0}},
        {"DeleteMiddleLine", NoteDeleteLine, "a\r\nbb\r\nc", 4, {"a\r\n\r\nc", 3}},
        {"DeleteUntilEndOfLine", NoteDeleteUntilEndOfLine, "abc\r\ndef", 1, {"a\r\ndef", 1}},
        {"DeleteUntilEndOfLastLine", NoteDeleteUntilEndOfLine, "x\r\nabc", 4, {"x\r\na\r\n", 4}},
        {"DuplicateMiddleLineCaretKept", NoteDuplicateLine, "a\r\nbc\r\nd", 4, {"a\r\nbc\r\nbc\r\nd", 4}},
        {"DuplicateFirstLine", NoteDuplicateLine, "ab\r\nc", 1, {"ab\r\nab\r\nc", 1}},
        {"DuplicateLastLine", NoteDuplicateLine, "a\r\nb", 4, {"a\r\nb\r\nb", 4}},
        {"DuplicateEmptyBody", NoteDuplicateLine, "", 0, {"\r\n", 0}},
        {"SeparatorAtTheCaret", insertSeparator, "ab", 1, {"a" + Separator + "b", 75}},
    };
    for (const BodyCase &c : cases)
        EXPECT_EQ(c.command(QString::fromLatin1(c.body), c.caret), c.expected) << c.name;
    EXPECT_EQ(Separator.size(), 74);
}

TEST(NoteText, SelectionCommands)
{
    // A selection ending in a line break gets a further number for the empty line after it; one
    // without a break does not.
    const struct
    {
        const char *name;
        QString (*command)(const QString &);
        const char *selection, *expected;
    } cases[] = {
        {"Bulleted", NoteBulletedList, "milk\r\neggs", "* milk\r\n* eggs"},
        {"Numbered", NoteNumberedList, "milk\r\neggs\r\n", "1. milk\r\n2. eggs\r\n3. "},
        {"NumberedOneLine", NoteNumberedList, "milk", "1. milk"},
        {"CapitalCase", CapitalizeWords, "hELLO wide-wORLD", "Hello Wide-World"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.command(QString::fromLatin1(c.selection)), QString::fromLatin1(c.expected)) << c.name;
}

TEST(NoteText, EvaluationInsertsTheResultOrNothing)
{
    // The equals sign belongs to the result, so an error or an empty result must insert nothing at
    // all. In copy, positions start at 1 and the rest of the text is taken.
    const struct
    {
        const char *formula, *inserted;
    } cases[] = {
        {"2*(3+4)", "=14"},
        {"upper(\"abc\")", "=ABC"},
        {"copy(\"abc\", 3)", "=c"},
        {"copy(\"abc\", 7)", ""}, // an empty text
        {"2*(3+", ""},            // an error
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NoteEvaluation(QString::fromLatin1(c.formula)), QString::fromLatin1(c.inserted))
            << c.formula;
}

TEST(NoteText, NoteLinksAreTheBracketsAroundTheClick)
{
    // The brackets stand at 4 and 15 and at 21 and 23. A position just before the closing bracket
    // still counts as inside the link.
    const QString body = "see [Menu ideas] and [x]";
    EXPECT_EQ(NoteLinkAt(body, 5), "Menu ideas");
    EXPECT_EQ(NoteLinkAt(body, 15), "Menu ideas");
    EXPECT_EQ(NoteLinkAt(body, 18), "") << "between two links";
    EXPECT_EQ(NoteLinkAt(body, 2), "");
    EXPECT_EQ(NoteLinkAt(body, 23), "x");
}

// Only web addresses open: the double-click rule picks the word, the address decides.
TEST(NoteText, WebWordsOpenOnlyAsWebAddresses)
{
    const struct
    {
        const char *body;
        int pos;
        const char *word, *address;
    } cases[] = {
        {"go to www.example.com/a.htm now", 10, "www.example.com/a.htm", "http://www.example.com/a.htm"},
        {"https://shop.example.org/p?a=1&b=2", 3, "https://shop.example.org/p?a=1&b=2",
         "https://shop.example.org/p?a=1&b=2"},
        {"HTTP://Example.com/", 0, "HTTP://Example.com/", "http://example.com/"},
        {"open file:///etc/x.php", 8, "file:///etc/x.php", ""},
        {"/home/me/page.htm", 3, "/home/me/page.htm", ""},
        {"ftp://www.example.com/x", 3, "ftp://www.example.com/x", ""},
        {"javascript:www.example.com", 3, "javascript:www.example.com", ""},
        {"plain words only", 3, "", ""},
    };
    for (const auto &c : cases) {
        const QString word = NoteWebWordAt(QString::fromLatin1(c.body), c.pos);
        EXPECT_EQ(word, QString::fromLatin1(c.word)) << c.body;
        EXPECT_EQ(NoteWebAddress(word).toString(), QString::fromLatin1(c.address)) << c.body;
    }
}

TEST(NoteText, WebLinksFoundInTheText)
{
    const QString body = "Menu at www.example.com. Or http://b.org/x?, not file:///x.htm";
    // Pairs of start and length. The full stop after the first address and the "?," after the
    // second are left out, and the file address is not found.
    const QList<std::pair<int, int>> expected{{8, 15}, {28, 14}};
    EXPECT_EQ(NoteWebLinks(body), expected);
}

TEST(NoteText, EditorAndStoredPositions)
{
    const QString body = "ab\r\ncd\r\ne";
    const QString editor = NoteToEditor(body);
    EXPECT_EQ(editor, "ab\ncd\ne");
    EXPECT_EQ(NoteFromEditor(editor), body);
    EXPECT_EQ(NoteFromEditor("a\r\nb\nc"), "a\r\nb\r\nc") << "no doubled CR";
    // Line starts, line ends and the end of the text, where an error of one would show. Position 3
    // in the editor is the c, which is stored at 4 because one line break precedes it.
    for (int pos : {0, 2, 3, 5, 7})
        EXPECT_EQ(EditorPos(body, NotePos(editor, pos)), pos) << pos;
    EXPECT_EQ(NotePos(editor, 3), 4);
}

} // namespace
