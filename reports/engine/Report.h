#pragma once
#include "reports/engine/TemplateEngine.h"
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>

// The base of every HTML report page: a report object is made through its class (NewReport or CreateReport
// by name), given ForDate and its own fields, asked once for its page with GetHTML, and freed. Report classes
// put every database value into their page through HtmlEscape. Database errors while a report reads its rows
// reach the caller of GetHTML.
class TReport
{
public:
    TReport();
    virtual ~TReport();
    TReport(const TReport &) = delete;
    TReport &operator=(const TReport &) = delete;

    QString Title;           // the page heading
    QString Style;           // the page's CSS
    QString ChildBody;       // the body gathered by AddBody, moved into the page by GetHTML
    TTemplateEngine Page;    // the whole page, filled by GetHTML
    QString DateCondition;   // the SQL "where" for ForDate, its values as positional parameters
    QVariantList DateValues; // the values of DateCondition's parameters, in their order
    QString DateField;       // the date column BuildDateCondition tests
    QDateTime ForDate;       // the report's day, set by the caller
    bool ShowDateForm;       // AddDateForm writes the date form only when set

    // DateCondition and DateValues for the day of ForDate on DateField: the field from the day's first
    // instant to the next day's, not included. The day's values are parameters, so that the statement's text
    // is the same every day. The business-day shift is not applied here.
    virtual void BuildDateCondition();
    // Fills ChildBody; the base clears it.
    virtual void BuildBody();
    // The field values a new report starts with; a report class sets its own after the base's.
    virtual void Create();

    void AddBody(const QString &Text);
    // The form that posts a new ForDate back to the same page (the report server reads its field "ForDate").
    void AddDateForm();
    void AddForDate();
    // The period chosen in the reports catalogue.
    void AddPeriodText();
    // The whole page template (customer documents fill a user's template themselves).
    void SetPageTemplate(const QString &Text);
    // BuildBody, then the page with its title, style and body, assigned in that order; ChildBody is left
    // empty. The page is not reset, so a second call gives the same page.
    QString GetHTML();
};

// A table row of cells, and one of column captions; each ends with a line feed.
QString ReportRow(const QStringList &Cells);
// ReportRow appended to Out.
void AppendReportRow(QString &Out, const QStringList &Cells);
QString ReportHeaderRow(const QStringList &Captions);

// The page as the program's own viewer, its print and its exports show it: each date form that AddDateForm
// wrote becomes a paragraph "Date: " + the day, since the viewer draws no form fields. Web pages keep the
// form.
QString DateFormsAsText(const QString &Html);

// The name of the row under which reports that group sales by item category count the items without one.
QString NoCategoryText();

// The default CSS of a report page.
QString DefaultReportStyle();

// The period text that the reports catalogue sets for AddPeriodText.
QString GetPeriodText();
void SetPeriodText(const QString &Text);

// A report of class T, made as every report is made: constructed, then Create.
template <class T> std::unique_ptr<T> NewReport()
{
    auto report = std::make_unique<T>();
    report->Create();
    return report;
}

// Report classes by name, for the report server and the catalogue, which choose a class at run time.
using TReportClass = std::function<std::unique_ptr<TReport>()>;
// Registers a class under its name; names are matched in any letter case.
void RegisterReportClass(const QString &Name, TReportClass Class);
template <class T> void RegisterReportClass(const QString &Name)
{
    RegisterReportClass(Name, [] { return std::unique_ptr<TReport>(NewReport<T>()); });
}
// A new report of the class registered under Name. Throws AppError naming the class when there is none.
std::unique_ptr<TReport> CreateReport(const QString &Name);
