#pragma once
#include "data/LoginValues.h"
#include "data/Prefs.h"
#include "data/SecRights.h"
#include "data/SettingsGlobals.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "shell/MainCommands.h"
#include "shell/MainWindow.h"
#include "tests/dbsupport/DMTestBase.h"
#include <QAction>
#include <memory>

// The main window on a fresh database with the preferences at their defaults and a worker logged in without
// rights; the test gives the flags, rights and services it needs. All put away at the end.
class MainWindowDbTest : public DMTestBase
{
protected:
    void SetUp() override
    {
        DMTestBase::SetUp();
        if (HasFatalFailure()) return;
        ResetSettingsGlobals();
        AskForFeedback = false;
        Prefs = std::make_unique<TPrefs>();
        Prefs->LoadPrefs(TKeltroMemIniFile());
        main = std::make_unique<TfrmMain>();
        LoginOK = true;
        WorkerRights.fill(false);
    }
    void TearDown() override
    {
        main.reset();
        Prefs.reset();
        LoginOK = IsAdmin = false;
        WorkerRights.fill(false);
        DMTestBase::TearDown();
    }
    QAction *action(const char *name) const { return main->Commands->Action(QLatin1String(name)); }

    std::unique_ptr<TfrmMain> main;
};
