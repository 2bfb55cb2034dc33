#pragma once
#include "data/services/MainFrame.h"
#include "data/services/Services.h"
#include <QStringList>
#include <QVBoxLayout>
#include <QWidget>

// The main window as far as its status bar goes.
struct FakeStatusBar : TMainFrame
{
    QString Text;             // the last text of panel 1, the workstation's
    QStringList MessageTexts; // every text of panel 0, the messages, in order
    FakeStatusBar() { Services::Register<TMainFrame>(this); }
    ~FakeStatusBar() override { Services::Register<TMainFrame>(nullptr); }
    QWidget *ClientPanel() override { return nullptr; }
    void SetHeaderCaption(const QString &) override {}
    void SetStatusPanel(int Panel, const QString &text) override
    {
        if (Panel == 0) MessageTexts.append(text);
        if (Panel == 1) Text = text;
    }
    void ApplyRoleRights() override {}
    void ShowStartPage() override {}
    void OpenCashDrawer() override { ++DrawerOpens; }
    int DrawerOpens = 0;
    void ShowOrdersPage(int) override {}
    void LoadSettings() override {}
};

// The main window as far as docking and its status bar go: pages dock into Panel.
struct FakeMainFrame : FakeStatusBar
{
    FakeMainFrame() { Panel.setLayout(new QVBoxLayout); }
    QWidget *ClientPanel() override { return &Panel; }
    QWidget Panel;
};
