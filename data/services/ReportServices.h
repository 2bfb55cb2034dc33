#pragma once
#include <QString>

class QWidget;

// What the shell and the shared logic need of reports, end of day, accounting and the HTTP servers.
enum class TReportPage
{
    Notes,
    Tasks,
    TransJournal,
    Accounts,
    Currencies,
};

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
    virtual QWidget *Page(TReportPage page, QWidget *parent) = 0;

    virtual bool EnterBeginCash() = 0;
    virtual bool ReconcileDrawer() = 0;
    virtual bool RunEndOfDay() = 0;
    virtual void ShowEndOfDayToolbar() = 0;
    virtual bool BackupDatabase(bool OpenFolder) = 0;
};
