/*
 * Stands in for the main window in tests that dock pages: it registers itself as the TMainFrame
 * service while it lives, offers a panel to dock into and records the header's caption.
 */
#pragma once
#include "data/services/MainFrame.h"
#include "data/services/Services.h"
#include <QStackedLayout>
#include <QWidget>

// The main window as far as docked pages go: a real client panel and the header's caption.
struct PlanFrame : TMainFrame
{
    QWidget Window;
    // Panel takes Window as its parent, so Window has to be declared first.
    QWidget *Panel = new QWidget(&Window);
    QString Header;
    PlanFrame()
    {
        new QStackedLayout(Panel);
        Window.resize(1000, 640);
        Panel->resize(1000, 640);
        Window.show();
        Services::Register<TMainFrame>(this);
    }
    // Unregisters, so that no pointer to a destroyed frame stays behind.
    ~PlanFrame() override { Services::Register<TMainFrame>(nullptr); }
    QWidget *ClientPanel() override { return Panel; }
    void SetHeaderCaption(const QString &Caption) override { Header = Caption; }
    void SetStatusPanel(int, const QString &) override {}
    void ApplyRoleRights() override {}
    void ShowStartPage() override {}
    void OpenCashDrawer() override {}
    void ShowOrdersPage(int) override {}
    void LoadSettings() override {}
};
