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

// What the shell and the shared logic need of reports, end of day and the HTTP servers.

class TReportServices
{
public:
    static constexpr const char *ServiceName = "reports";
    virtual ~TReportServices() = default;

    // The HTML report server (port 8000) and the order-print server (port 8001); a server that cannot listen
    // stays in place without listening.
    virtual void StartReportServer() = 0;
    virtual void StartOrderApiServer() = 0;
    virtual void StopServers() = 0;

    // dmReports, created once at the end of start-up after the docked pages.
    virtual void CreateReportsModule() = 0;
    // The reports page with its period reset to the last 30 days.
    virtual void OpenReportsPage() = 0;

    virtual bool RunEndOfDay() = 0;
    virtual void ShowEndOfDayToolbar() = 0;
    virtual bool BackupDatabase(bool OpenFolder) = 0;
};
