/*
 * Builds HTML report pages and keeps the report classes that can be made by name. GetHTML drives a
 * page: it runs the virtual BuildBody, which gathers text in ChildBody through the Add methods,
 * then hands title, style and body to the template engine. DateFormsAsText later finds the date
 * form in a finished page by the same two texts AddDateForm wrote it with. The period text and the
 * class table are shared by the whole program.
 */
#include "reports/engine/Report.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Formats.h"
#include "foundation/text/Translator.h"
#include <QHash>

namespace {

// The names in braces must match those GetHTML assigns: style, title and childbody.
const QString PageTemplate = QStringLiteral(
    "<html><head><style>{$style}</style></head><body><h1>{$title}</h1>{$childbody}</body></html>");

QString &PeriodText()
{
    static QString text;
    return text;
}

// Built at the first call, so a class may be registered while other static objects are still being
// constructed.
QHash<QString, TReportClass> &ReportClasses()
{
    static QHash<QString, TReportClass> classes;
    return classes;
}

// The date form around the day's text: the program's viewer draws no form fields, so its pages show the
// day as text in the form's place (DateFormsAsText).
const QString DateFormStart = QStringLiteral(
    "<form method=\"post\" action=\"\">Date: <input name=\"ForDate\" size=\"20\" type=\"text\" value=\"");
const QString DateFormEnd = QStringLiteral("\"> <input value=\"Set\" type=\"submit\"></form>");

QString ShortDate(const QDateTime &Value)
{
    return FormatDateTime(QString::fromLatin1(ShortDateFormat), Value);
}

// Appended piece by piece, without a text per cell: a page appends thousands of rows.
void AppendTableRow(QString &Out, QLatin1String Cell, const QStringList &Values)
{
    Out += QLatin1String("<tr>");
    // Values go in as they stand, so a cell may hold markup and a caller escapes plain text
    // beforehand.
    for (const QString &value : Values) {
        Out += QLatin1Char('<');
        Out += Cell;
        Out += QLatin1Char('>');
        Out += value;
        Out += QLatin1String("</");
        Out += Cell;
        Out += QLatin1Char('>');
    }
    Out += QLatin1String("</tr>\n");
}

} // namespace

QString ReportRow(const QStringList &Cells)
{
    QString row;
    AppendReportRow(row, Cells);
    return row;
}

void AppendReportRow(QString &Out, const QStringList &Cells)
{
    AppendTableRow(Out, QLatin1String("td"), Cells);
}

QString ReportHeaderRow(const QStringList &Captions)
{
    QString row;
    AppendTableRow(row, QLatin1String("th"), Captions);
    return row;
}

QString NoCategoryText()
{
    return TranslateText(13028, QStringLiteral("No category"));
}

QString DefaultReportStyle()
{
    return QStringLiteral(
        "table {border: 1px solid black; background-color: gray; box-shadow: 5px 5px 3px #888888;}\n"
        "th {padding:3px; text-align: center; background-color: #E6E6E6;}\n"
        "td {padding:3px; text-align: center; background-color: #F6F6F6;}\n"
        "h1 { box-shadow: 5px 5px 3px #888888;}\n");
}

TReport::TReport() : Page(PageTemplate), ShowDateForm(false) {}

TReport::~TReport() = default;

// Runs after construction, from NewReport, because a virtual call inside the constructor would not
// reach a derived class's Create.
void TReport::Create()
{
    Title.clear();
    Style = DefaultReportStyle();
    ChildBody.clear();
    DateField = QStringLiteral("SOrder.edate");
    ShowDateForm = true;
}

void TReport::BuildDateCondition()
{
    // The time in ForDate is dropped: 5 March 14:30 gives the bounds 5 March 00:00 and 6 March
    // 00:00. DateField must be set before this call.
    const QDateTime day(ForDate.date(), QTime(0, 0));
    DateCondition = QStringLiteral(" where ") + DateField + QStringLiteral(" >= ? and ") + DateField +
                    QStringLiteral(" < ? ");
    DateValues = {day, day.addDays(1)};
}

void TReport::BuildBody()
{
    ChildBody.clear();
}

void TReport::AddBody(const QString &Text)
{
    ChildBody += Text;
}

void TReport::AddDateForm()
{
    if (!ShowDateForm) return;
    AddBody(DateFormStart + ShortDate(ForDate) + DateFormEnd);
}

void TReport::AddForDate()
{
    AddBody(QStringLiteral("<p>For ") + ShortDate(ForDate) + QStringLiteral("</p>"));
}

void TReport::AddPeriodText()
{
    AddBody(QStringLiteral("<p>") + GetPeriodText() + QStringLiteral("</p>"));
}

void TReport::SetPageTemplate(const QString &Text)
{
    Page.SetTemplate(Text);
}

QString TReport::GetHTML()
{
    // Runs before Title and Style are read, so a report class may still set them while it builds
    // its body.
    BuildBody();
    Page.Assign(QStringLiteral("title"), Title);
    Page.Assign(QStringLiteral("style"), Style);
    Page.Assign(QStringLiteral("childbody"), std::move(ChildBody));
    QString html;
    Page.GetResult(html);
    return html;
}

QString DateFormsAsText(const QString &Html)
{
    QString out;
    qsizetype pos = 0;
    for (;;) {
        // The form is matched by its exact text, and what lies between its two parts is the day.
        const qsizetype start = Html.indexOf(DateFormStart, pos);
        if (start < 0) break;
        const qsizetype value = start + DateFormStart.size();
        const qsizetype end = Html.indexOf(DateFormEnd, value);
        // An opening without its end stops the search, and the text from there on is copied
        // unchanged.
        if (end < 0) break;
        out += QStringView(Html).mid(pos, start - pos);
        out += QLatin1String("<p>Date: ");
        out += QStringView(Html).mid(value, end - value);
        out += QLatin1String("</p>");
        pos = end + DateFormEnd.size();
    }
    // A replaced form always moves pos past zero, so zero means that nothing was replaced.
    if (pos == 0) return Html;
    out += QStringView(Html).mid(pos);
    return out;
}

QString GetPeriodText()
{
    return PeriodText();
}

void SetPeriodText(const QString &Text)
{
    PeriodText() = Text;
}

void RegisterReportClass(const QString &Name, TReportClass Class)
{
    // A second registration under the same name, in any letter case, replaces the first.
    ReportClasses().insert(Name.toLower(), std::move(Class));
}

std::unique_ptr<TReport> CreateReport(const QString &Name)
{
    const auto found = ReportClasses().constFind(Name.toLower());
    if (found == ReportClasses().constEnd())
        throw AppError(QStringLiteral("There is no report \"%1\".").arg(Name));
    return (*found)();
}
