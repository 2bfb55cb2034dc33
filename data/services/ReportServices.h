#pragma once
#include <QString>

class QWidget;

// The docked pages of the organiser and the accounting.
enum class TReportPage
{
    Notes,
    Tasks,
    TransJournal,
    Accounts,
    Currencies,
};

// The pages of TReportPage, offered on their own: HasPage says which this program has, so a command whose
// page is missing stays disabled and registering them enables nothing else.
class TReportPages
{
public:
    static constexpr const char *ServiceName = "report pages";
    virtual ~TReportPages() = default;

    virtual bool HasPage(TReportPage page) const = 0;
    // The page of that kind, created on the first call as a child of `parent` and the same page afterwards;
    // only a page that HasPage names.
    virtual QWidget *Page(TReportPage page, QWidget *parent) = 0;
};

// The reports catalogue, offered on its own: registering it enables the Reports command and nothing else.
class TReportsCatalogue
{
public:
    static constexpr const char *ServiceName = "reports catalogue";
    virtual ~TReportsCatalogue() = default;

    // dmReports, created once at the end of start-up after the docked pages, and freed with them at the
    // shut-down: its queries run on the main data module's connection.
    virtual void CreateReportsModule() = 0;
    virtual void FreeReportsModule() = 0;
    // The reports page with its period reset to the last 30 days.
    virtual void OpenReportsPage() = 0;
};
