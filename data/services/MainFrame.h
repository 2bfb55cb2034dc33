#pragma once
#include <functional>

class QObject;
class QString;
class QWidget;

// What the pages and the shared logic need of the main window: the client panel that holds one page at a
// time, the header above it, the status bar, and the few commands other windows run.
class TMainFrame
{
public:
    static constexpr const char *ServiceName = "main window";
    virtual ~TMainFrame() = default;

    // pnlMain, the parent of every docked page.
    virtual QWidget *ClientPanel() = 0;
    // The caption of pnlHeader: the title of the page shown.
    virtual void SetHeaderCaption(const QString &Caption) = 0;
    // Panel 0 of barStatus holds status texts, panel 1 the worker and the current locations.
    virtual void SetStatusPanel(int Panel, const QString &Text) = 0;
    // The commands shown by the worker's flags, rights and the settings; after every login.
    virtual void ApplyRoleRights() = 0;
    // Docks the page the worker starts on.
    virtual void ShowStartPage() = 0;
    // Opens the cash drawer when the bill configuration sets one up; text 520 and the configuration otherwise.
    virtual void OpenCashDrawer() = 0;
    // The order list (Kind 1: orders).
    virtual void ShowOrdersPage(int Kind) = 0;
    // Reads the settings of the profile just loaded (a profile chosen at the login) into the window and the
    // settings object.
    virtual void LoadSettings() = 0;
    // Whether the "Standard" or the "Header" tool bar is shown: the pages show their own command buttons only
    // then. Changed runs, while Receiver lives, each time that may have changed.
    virtual bool ToolbarShown() const { return true; }
    virtual void WatchToolbars(QObject * /*Receiver*/, std::function<void()> /*Changed*/) {}
};
