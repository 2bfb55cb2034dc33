#pragma once

class QWidget;

// The set-up windows of the application shell that the main window opens: pages docked in its client panel
// and two modal dialogs.
enum class TSetupPage
{
    Workers,    // frmWorkers
    PayMethods, // frmPayMethods
    Tables,     // frmTables
};

class TSetupServices
{
public:
    static constexpr const char *ServiceName = "set-up windows";
    virtual ~TSetupServices() = default;

    // The page of that kind, created on the first call as a child of `parent` and the same page afterwards.
    virtual QWidget *Page(TSetupPage page, QWidget *parent) = 0;
    // The property settings dialog.
    virtual void ShowPropSettings() = 0;
    // The preferences dialog; true when it closed with OK.
    virtual bool ShowPreferences() = 0;
};
