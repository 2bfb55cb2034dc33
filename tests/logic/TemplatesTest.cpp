/*
 * Checks the steps that turn a document template into text: bringing both tag forms to one,
 * filling tags with values, building a script from embedded code blocks, and dropping lines and
 * leading breaks. The plain text functions are tested with tables of input and expected output and
 * need no database. The tests on TemplateTagsTest fill property, workstation and client tags from
 * rows and settings they store first. Tags are normalized before they are filled, because the
 * fillers are given the angle form.
 */
#include "logic/Templates.h"
#include "data/Dataset.h"
#include "logic/WorkStation.h"
#include "tests/dbsupport/DocumentTestBase.h"
#include <QDate>

// Every tag filler shares one rule: all occurrences in any case, left to right, nothing scanned twice, and an
// empty value removes the tag.
TEST(Templates, ReplaceTagRule)
{
    struct Case
    {
        const char *name, *text, *tag, *value, *expected;
    } cases[] = {
        {"every occurrence", "<a>-<a>", "<a>", "x", "x-x"},
        {"any letter case", "<A> <Total>", "<total>", "9", "<A> 9"},
        {"value holding the tag is not rescanned", "<a>", "<a>", "<a><a>", "<a><a>"},
        {"empty value removes the tag", "x<a>y", "<a>", "", "xy"},
        {"no tag, no change", "plain", "<a>", "v", "plain"},
    };
    for (const Case &c : cases) {
        QString text = QString::fromUtf8(c.text);
        ReplaceTag(text, QString::fromUtf8(c.tag), QString::fromUtf8(c.value));
        EXPECT_EQ(text, QString::fromUtf8(c.expected)) << c.name;
    }
    // A null variant counts as an empty value, so the tag goes and the brackets around it stay.
    QString text = QStringLiteral("[<v>]");
    ReplaceVariantTag(text, QStringLiteral("<v>"), QVariant());
    EXPECT_EQ(text, QStringLiteral("[]"));
    text = QStringLiteral("<v>");
    ReplaceVariantTag(text, QStringLiteral("<v>"), QVariant::fromValue(Money::fromText(u"2.5")));
    EXPECT_EQ(text, QStringLiteral("2.5"));
}

TEST(Templates, NormalizeTemplateTags)
{
    // Only an opening brace followed by a dollar sign starts a tag. Without a closing brace the
    // rest of the text becomes the name, and with nothing after the mark the mark itself is
    // removed.
    struct Case
    {
        const char *name, *text, *expected;
    } cases[] = {
        {"both forms", "{$propertyname} and <x>", "<propertyname> and <x>"},
        {"several", "{$a}{$b}", "<a><b>"},
        {"unclosed takes the rest", "x {$name", "x <name>"},
        {"at the very end is dropped", "x {$", "x "},
        {"plain braces stay", "{a} $}", "{a} $}"},
    };
    for (const Case &c : cases) {
        QString text = QString::fromUtf8(c.text);
        NormalizeTemplateTags(text);
        EXPECT_EQ(text, QString::fromUtf8(c.expected)) << c.name;
    }
}

TEST(Templates, ScriptBuilder)
{
    // Literal text becomes a puts call and code is copied with a space after it. The literal after
    // a closed block is written even when empty, but nothing follows an unclosed block. Angle
    // marks are chosen when both the opening and the closing one occur anywhere in the text, in
    // any order; otherwise the brace pair is tried, and the angle mark left over is plain text.
    struct Case
    {
        const char *name, *text, *script;
    } cases[] = {
        {"literal, code, literal", "Total <%x%> done", "puts(\"Total \")x puts(\" done\")"},
        {"backslash and quote escaped", "a\\b \"q\"<%x%>", "puts(\"a\\\\b \\\"q\\\"\")x puts(\"\")"},
        {"CR written \\r, LF a backslash and a real LF", "a\r\nb<%x%>", "puts(\"a\\r\\\nb\")x puts(\"\")"},
        {"starting with a block", "<%x%>", "puts(\"\")x puts(\"\")"},
        {"unclosed block runs to the end", "a<%x%>b<%y", "puts(\"a\")x puts(\"b\")y "},
        {"braces when no angle pair", "a{%x%}b", "puts(\"a\")x puts(\"b\")"},
        {"angle pair wins over braces", "{%y%}<%x%>", "puts(\"{%y%}\")x puts(\"\")"},
        {"angle close before the first open still counts", "%>a<%x", "puts(\"%>a\")x "},
        {"braces when the angle close is missing", "<%a{%x%}", "puts(\"<%a\")x puts(\"\")"},
        {"\"<%\" alone: no script", "a <% b", ""},
        {"no blocks: no script", "plain", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BuildTemplateScript(QString::fromUtf8(c.text)), QString::fromUtf8(c.script)) << c.name;
}

TEST(Templates, TemplateWithoutBlocksIsLeftAsItIs)
{
    // No companion library is registered here: a template without a pair of marks never needs one.
    QString text = QStringLiteral("Total <% 5");
    RunTemplateScript(text);
    EXPECT_EQ(text, QStringLiteral("Total <% 5"));
}

TEST(Templates, RemoveTagLineAndLeadingBreaks)
{
    // A line is cut only when it has a break before and after it, so that one of the two breaks
    // remains to keep its neighbours apart.
    struct Case
    {
        const char *name, *text, *expected;
    } cases[] = {
        {"middle line goes with one break", "a\r\nx <t> y\r\nb", "a\r\nb"},
        {"first line stays", "<t>\r\nb", "<t>\r\nb"},
        {"last line stays", "a\r\n<t>", "a\r\n<t>"},
        {"no tag", "a\r\nb", "a\r\nb"},
    };
    for (const Case &c : cases) {
        QString text = QString::fromUtf8(c.text);
        RemoveTagLine(text, QStringLiteral("<t>"));
        EXPECT_EQ(text, QString::fromUtf8(c.expected)) << c.name;
    }
    EXPECT_EQ(TrimLeadingLineBreaks(QStringLiteral("\r\n\r\nA\r\n")), QStringLiteral("A\r\n"));
    // Only whole CR LF pairs are trimmed: a lone LF at the start stops the trimming, even with a
    // pair right after it.
    EXPECT_EQ(TrimLeadingLineBreaks(QStringLiteral("\n\r\nA")), QStringLiteral("\n\r\nA"));
}

namespace {

// Adds an open client dataset to the database fixture. The caller owns it, and in a call such as
// ReplaceClientTags(*Client(901), ...) it lives until that statement ends.
class TemplateTagsTest : public DocumentTestBase
{
protected:
    // The client row as the bill renderer's client dataset holds it.
    std::unique_ptr<Dataset> Client(int ClientId)
    {
        auto ds = std::make_unique<Dataset>(dm->co);
        ds->SetSQL(QStringLiteral("select * from client where clientid = :clientid"));
        ds->ParamByName(QStringLiteral("clientid")).SetValue(ClientId);
        ds->Open();
        return ds;
    }
};

} // namespace

TEST_P(TemplateTagsTest, PropertyTagsAreReadAtTheCall)
{
    // The statement updates the row if the id is already there, so it does not depend on what the
    // database holds.
    Exec(QStringLiteral(
        "update or insert into state (stateid, name) values (9001, 'Tyrol') matching (stateid)"));
    SetProp("Name", QStringLiteral("Hotel Alpina"));
    SetProp("StateId", QStringLiteral("9001"));
    SetProp("CountryId", QStringLiteral("9002")); // no such row
    SetProp("TaxName2", QStringLiteral("City tax"));
    // A global that outlives the test, hence the clear at the end.
    WorkStationCode = QStringLiteral("W7");
    QString text = QStringLiteral("{$propertyname}|<PROPERTYNAME>|<propertystate>|<propertycountry>|"
                                  "<propertyfax>|<taxname>|<taxname2>|<tipsname>|<workstationcode>|"
                                  "<serverlogin>|<date>");
    NormalizeTemplateTags(text);
    ReplacePropertyTags(text);
    // The country id without a row and the fax number that was not set both give empty text, which
    // leaves three bars in a row. The serverlogin tag is left standing.
    EXPECT_EQ(text, QStringLiteral("Hotel Alpina|Hotel Alpina|Tyrol|||Sales tax|City tax|Service charge|W7|"
                                   "<serverlogin>|") +
                        QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));

    // A change of the settings shows in the next document without a reload.
    SetProp("Name", QStringLiteral("Hotel Bergblick"));
    text = QStringLiteral("<propertyname>");
    ReplacePropertyTags(text);
    EXPECT_EQ(text, QStringLiteral("Hotel Bergblick"));
    WorkStationCode.clear();
}

TEST_P(TemplateTagsTest, ClientTags)
{
    const QString street = QStringLiteral("Long Avenue of the Seven Chestnut Trees 1234 - Building West");
    // Guards the wrapping figures below: the street must be cut after 34 characters, which leaves
    // 26 for the second piece.
    ASSERT_EQ(street.size(), 60);
    Exec(QStringLiteral(
             "insert into client (clientid, fname, lname, street1, accountbalance, accountlimit, termc) "
             "values (901, 'Ann', 'Lee', ?, 120, 500, 30)"),
         {street});
    Exec(QStringLiteral("insert into client (clientid, lname, accountlimit) values (902, 'Roe', 500)"));
    const QString template_ =
        QStringLiteral("<clientfirstname> <CLIENTLASTNAME>|<clientphone>|<clientterm>|"
                       "<clientaccountbalance>|<clientauthorizedamount>|<clientstreet1>");

    QString text = template_;
    // With 1 as the last argument the street is broken at a space and each piece ends with a line
    // break; with 2 it stays in one piece, as checked further down.
    ReplaceClientTags(*Client(901), text, 1);
    const QString wrapped =
        QStringLiteral("Long Avenue of the Seven Chestnut \r\nTrees 1234 - Building West\r\n");
    EXPECT_EQ(text, QStringLiteral("Ann Lee||30|%1|%2|%3")
                        .arg(FormatMoneyWithSymbol(Money::fromText(u"120")),
                             FormatMoneyWithSymbol(Money::fromText(u"380")), wrapped));
    // The expected text above was made by FormatMoneyWithSymbol, so this pins the figure itself:
    // limit 500 less balance 120.
    EXPECT_TRUE(text.contains(QStringLiteral("380.00")));

    text = QStringLiteral("<clientstreet1>");
    ReplaceClientTags(*Client(901), text, 2);
    EXPECT_EQ(text, street);

    // Without a balance the authorized amount cannot be told: its tag stays.
    text = template_;
    // This client has no first name, phone, term, balance or street: the term shows as 0 and the
    // other tags are emptied, except the authorized amount.
    ReplaceClientTags(*Client(902), text, 0);
    EXPECT_EQ(text, QStringLiteral(" Roe||0||<clientauthorizedamount>|"));
}

KELTRO_DB_TESTS(TemplateTagsTest);
