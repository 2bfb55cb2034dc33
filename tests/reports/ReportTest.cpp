/*
 * Checks how placeholders in a text are filled and how a report turns its fields into an HTML
 * page, a date condition and short pieces of body text. The template tests drive the engine
 * directly, one text and one list of assignments at a time. The report tests make a report through
 * NewReport or by class name, set its public fields, then call GetHTML or a single helper and
 * compare whole strings. Fields must be set before GetHTML, because the first call settles the
 * page. The default locale and the period text are shared outside the reports, so tests put them
 * back.
 */
#include "foundation/system/Errors.h"
#include "reports/engine/Report.h"
#include <QLocale>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

struct AssignCase
{
    const char *name;
    QString source;
    // Applied in order, each to the text the previous one left: {$a} with a = ({$b}) and then b =
    // 2 gives ({$b}) and then (2). A vector of pairs also allows the same name twice, which a map
    // would not.
    std::vector<std::pair<QString, QString>> assigns;
    QString expected;
};

// A report whose body is given by the test.
class TFixedReport : public TReport
{
public:
    QString Body;
    int Builds = 0;
    void BuildBody() override
    {
        TReport::BuildBody();
        ++Builds;
        // Body is read while the page is being built, so a test sets it before GetHTML; the text
        // then stands where the page template has {$childbody}.
        AddBody(Body);
    }
};

// A report class that sets its own fields after the base's, as the report classes do.
class TArrivalsLike : public TReport
{
public:
    void Create() override
    {
        // The base goes first: its starting DateField, SOrder.edate, written after the lines below
        // would replace Stay.sdate.
        TReport::Create();
        Title = QStringLiteral("Arrivals");
        DateField = QStringLiteral("Stay.sdate");
    }
};

class ReportTest : public ::testing::Test
{
protected:
    // German writes days as 05.03.2024, so the ISO dates expected below also show that reports do
    // not follow the default locale.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    // The default locale belongs to the whole process; left German, it would carry over into tests
    // that run later. This sets the C locale, whatever was the default before.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

} // namespace

// Names match without regard to letter case, letter by letter: GRÖSSE does not fill {$Größe},
// because ß is not two letters S, while größe does, hence 9. An inserted value is not searched
// again by the same call, so x = {$x}{$x} ends after one replacement, but a later call does search
// it.
TEST(TemplateEngine, AssignFillsPlaceholdersAsTheRulesSay)
{
    const std::vector<AssignCase> cases = {
        {"one call fills both letter cases", "{$amount} and {$AMOUNT}", {{"Amount", "5.00"}}, "5.00 and 5.00"},
        {"an empty value empties both places", "[{$amount}|{$Amount}]", {{"AMOUNT", ""}}, "[|]"},
        {"an unassigned placeholder stays", "{$a} {$b}", {{"a", "1"}}, "1 {$b}"},
        {"a name that does not occur changes nothing", "no placeholders", {{"x", "1"}}, "no placeholders"},
        {"a value holding its own placeholder does not repeat", "<{$x}>", {{"x", "{$x}{$x}"}}, "<{$x}{$x}>"},
        {"a later call fills what an earlier value brought in", "{$a}", {{"a", "({$b})"}, {"b", "2"}}, "(2)"},
        {"the second call for a name finds nothing", "{$a}", {{"a", "1"}, {"a", "2"}}, "1"},
        {"adjacent occurrences do not overlap", "{$a}{$a}{$a}", {{"a", "x"}}, "xxx"},
        {"a longer name is not a match", "{$ab} {$a}", {{"a", "1"}}, "{$ab} 1"},
        {"a name with letters outside ASCII", "{$Größe}", {{"GRÖSSE", "no"}, {"größe", "9"}}, "9"},
        {"a placeholder right after an opening", "{${$a}}", {{"a", "1"}}, "{$1}"},
        {"a placeholder cut by the end", "{$a} {$a", {{"a", "1"}}, "1 {$a"},
        // A value longer than the text, given up by its caller, becomes the text's storage.
        {"a long value in the middle", "<b>{$a}</b>", {{"a", "a value longer than its text"}},
         "<b>a value longer than its text</b>"},
        {"a long value at the start", "{$a}.", {{"A", "longer value"}}, "longer value."},
        {"a long value at the end", "x{$a}", {{"a", "longer value"}}, "xlonger value"},
        {"a long value holding its own placeholder", "({$a})", {{"a", "{$a} and {$a}"}}, "({$a} and {$a})"},
        {"a long value for two places", "{$a}{$a}", {{"a", "longer value"}}, "longer valuelonger value"},
    };
    // Each case as a value kept by its caller, and as one given up.
    for (const bool moved : {false, true})
        for (const AssignCase &c : cases) {
            // Assigning uses up placeholders, so each case gets a new engine in both passes.
            TTemplateEngine engine(c.source);
            // The copy made by QString(value) is a temporary whose storage the engine may take,
            // while the table keeps its own value for the other cases. The result is 1 even when
            // the name does not occur, as with x in "no placeholders".
            for (const auto &[name, value] : c.assigns)
                EXPECT_EQ(moved ? engine.Assign(name, QString(value)) : engine.Assign(name, value), 1)
                    << c.name;
            QString result;
            engine.GetResult(result);
            EXPECT_EQ(result, c.expected) << c.name << (moved ? ", moved" : "");
        }
}

TEST(TemplateEngine, RowTemplateServesEveryRowAfterReset)
{
    TTemplateEngine row(QStringLiteral("<tr><td>{$name}</td></tr>"));
    QString body;
    for (const QString &name : {QStringLiteral("Ann"), QStringLiteral("Bob")}) {
        // Brings the placeholder back into WorkText. Without it the second Assign would find no
        // {$name}, and Ann's row would appear twice.
        row.Reset();
        row.Assign(QStringLiteral("name"), name);
        body += row.WorkText;
    }
    EXPECT_EQ(body, "<tr><td>Ann</td></tr><tr><td>Bob</td></tr>");
    // Source must stay as given through the assignments, since Reset starts each row from it.
    EXPECT_EQ(row.Source, "<tr><td>{$name}</td></tr>");

    row.Clear();
    EXPECT_TRUE(row.Source.isEmpty());
    EXPECT_TRUE(row.WorkText.isEmpty());
    TTemplateEngine empty;
    EXPECT_TRUE(empty.Source.isEmpty() && empty.WorkText.isEmpty());
}

TEST_F(ReportTest, CreateGivesTheStartingFields)
{
    auto report = NewReport<TFixedReport>();
    EXPECT_TRUE(report->Title.isEmpty());
    EXPECT_TRUE(report->ChildBody.isEmpty());
    EXPECT_EQ(report->Style,
              "table {border: 1px solid black; background-color: gray; box-shadow: 5px 5px 3px #888888;}\n"
              "th {padding:3px; text-align: center; background-color: #E6E6E6;}\n"
              "td {padding:3px; text-align: center; background-color: #F6F6F6;}\n"
              "h1 { box-shadow: 5px 5px 3px #888888;}\n");
    EXPECT_EQ(report->DateField, "SOrder.edate");
    EXPECT_TRUE(report->ShowDateForm);
    EXPECT_EQ(report->Page.Source, "<html><head><style>{$style}</style></head><body><h1>{$title}</h1>"
                                   "{$childbody}</body></html>");
}

// The order decides what happens to placeholders inside values. The title "T {$style}" is in place
// before the style is filled, so the heading becomes "T S"; the body comes after the title, so its
// {$title} is left as text.
TEST_F(ReportTest, PageIsFilledWithTitleStyleAndBodyInThatOrder)
{
    struct Case
    {
        const char *name;
        QString title;
        QString body;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"plain", "Sales", "<p>x</p>",
         "<html><head><style>S</style></head><body><h1>Sales</h1><p>x</p></body></html>"},
        {"a title holding the style placeholder shows the style in the heading", "T {$style}", "",
         "<html><head><style>S</style></head><body><h1>T S</h1></body></html>"},
        {"a body holding the title placeholder keeps it", "T", "<p>{$title}</p>",
         "<html><head><style>S</style></head><body><h1>T</h1><p>{$title}</p></body></html>"},
    };
    for (const Case &c : cases) {
        auto report = NewReport<TFixedReport>();
        report->Style = QStringLiteral("S");
        report->Title = c.title;
        report->Body = c.body;
        EXPECT_EQ(report->GetHTML(), c.expected) << c.name;
    }
}

TEST_F(ReportTest, GetHtmlTwiceGivesTheSamePage)
{
    auto report = NewReport<TFixedReport>();
    report->Title = QStringLiteral("Journal");
    report->Body = QStringLiteral("<table></table>");
    const QString first = report->GetHTML();
    // Changed after the first call, so an equal result shows that the second call gives the
    // finished page and ignores the new Body.
    report->Body = QStringLiteral("<p>changed</p>");
    EXPECT_EQ(report->GetHTML(), first);
    EXPECT_TRUE(first.contains("<h1>Journal</h1><table></table>"));
}

TEST_F(ReportTest, CustomerDocumentsUseTheirOwnPageTemplate)
{
    auto report = NewReport<TFixedReport>();
    // The template has no {$style}, so the style appears nowhere; {$TITLE} is filled despite its
    // capitals, and {$guest}, which nothing assigns, stays in the page.
    report->SetPageTemplate(QStringLiteral("<p>{$TITLE}</p>{$childbody}{$guest}"));
    report->Title = QStringLiteral("Folio");
    report->Body = QStringLiteral("<b>1</b>");
    EXPECT_EQ(report->GetHTML(), "<p>Folio</p><b>1</b>{$guest}");
}

// The day is a range on the date field, given as values: the statement's text is the same every day.
TEST_F(ReportTest, DateConditionTakesTheDayAsValues)
{
    struct Case
    {
        QString field;
        QDateTime day;
        QDate first;
    };
    // The times are the last minute and the first moment of a day, and both must give the whole
    // day: 2024-03-05 23:59 becomes from 2024-03-05 up to, but not including, 2024-03-06.
    const Case cases[] = {
        {"SOrder.edate", QDateTime(QDate(2024, 3, 5), QTime(23, 59)), QDate(2024, 3, 5)},
        {"Stay.sdate", QDateTime(QDate(1999, 12, 31), QTime(0, 0)), QDate(1999, 12, 31)},
    };
    for (const Case &c : cases) {
        auto report = NewReport<TFixedReport>();
        report->DateField = c.field;
        report->ForDate = c.day;
        report->BuildDateCondition();
        EXPECT_EQ(report->DateCondition, " where " + c.field + " >= ? and " + c.field + " < ? ");
        // The upper bound is the start of the next calendar day rather than 24 hours later, so a
        // day on which the clocks change is still covered exactly. For 1999-12-31 it falls in the
        // next year.
        EXPECT_EQ(report->DateValues,
                  QVariantList({c.first.startOfDay(), c.first.addDays(1).startOfDay()}));
    }
}

TEST_F(ReportTest, BodyHelpersWriteTheirLiterals)
{
    auto report = NewReport<TFixedReport>();
    report->ForDate = QDateTime(QDate(2024, 3, 5), QTime(10, 0));
    report->AddDateForm();
    EXPECT_EQ(report->ChildBody, "<form method=\"post\" action=\"\">Date: <input name=\"ForDate\" size=\"20\" "
                                 "type=\"text\" value=\"2024-03-05\"> <input value=\"Set\" type=\"submit\"></form>");
    // The viewer's page: every such form as the day's text, the rest as it was.
    EXPECT_EQ(DateFormsAsText("<h1>T</h1>" + report->ChildBody + "<p>x</p>" + report->ChildBody),
              "<h1>T</h1><p>Date: 2024-03-05</p><p>x</p><p>Date: 2024-03-05</p>");
    // A form with the same opening tag but without the date field must pass through unchanged.
    EXPECT_EQ(DateFormsAsText("<form method=\"post\" action=\"\">Other</form>"),
              "<form method=\"post\" action=\"\">Other</form>");
    // Removes the form added above, so that the empty check below tells whether the hidden form
    // added something.
    report->ChildBody.clear();
    report->ShowDateForm = false;
    report->AddDateForm();
    EXPECT_TRUE(report->ChildBody.isEmpty());

    report->AddForDate();
    EXPECT_EQ(report->ChildBody, "<p>For 2024-03-05</p>");
    report->ChildBody.clear();
    SetPeriodText(QStringLiteral("From 2024-03-01 to 2024-03-31"));
    report->AddPeriodText();
    // The period text is kept outside the report, so it is emptied for later tests. ChildBody
    // already holds its own text and does not change with it.
    SetPeriodText(QString());
    EXPECT_EQ(report->ChildBody, "<p>From 2024-03-01 to 2024-03-31</p>");
}

TEST_F(ReportTest, ClassesAreCreatedByNameInAnyLetterCase)
{
    RegisterReportClass<TArrivalsLike>(QStringLiteral("TArrivalsLike"));
    const std::unique_ptr<TReport> report = CreateReport(QStringLiteral("tarrivalslike"));
    // The pointer is of the base type, so the cast proves which class was made. ASSERT ends the
    // test on a null pointer, which the lines below would dereference.
    ASSERT_NE(dynamic_cast<TArrivalsLike *>(report.get()), nullptr);
    EXPECT_EQ(report->Title, "Arrivals");
    EXPECT_EQ(report->DateField, "Stay.sdate");
    EXPECT_EQ(report->Style, DefaultReportStyle());

    try {
        // An unknown name raises an error instead of giving a null pointer; the message repeats
        // the name in the letter case the caller used.
        CreateReport(QStringLiteral("TNoSuchReport"));
        FAIL() << "no error";
    } catch (const AppError &e) {
        EXPECT_EQ(e.message(), "There is no report \"TNoSuchReport\".");
    }
}
