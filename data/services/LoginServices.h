#pragma once
#include <QString>

// What the login needs of the layers above it. Both are registered at start-up; until then the login skips
// their steps.

// The steps of the shared logic around a login: the workstation and the working time.
class TLoginSteps
{
public:
    static constexpr const char *ServiceName = "workstation and clock-in steps";
    virtual ~TLoginSteps() = default;

    // Loads this computer's workstation values (its row is made on the first login); after each login.
    virtual void RegisterWorkstation() = 0;
    // Offers to clock in and to count the begin cash; after each login.
    virtual void AskClockIn() = 0;
    // Offers to reconcile the till and to clock out; when the login dialog opens for a log-off.
    virtual void AskClockOut() = 0;
};

// The main window as the login and the workstation registration reach it.
class TLoginMainWindow
{
public:
    static constexpr const char *ServiceName = "main window";
    virtual ~TLoginMainWindow() = default;

    // Reads the settings of the profile just loaded into the main window and the settings object.
    virtual void LoadSettings() = 0;
    // The worker's panel of the status bar (the second one).
    virtual void SetWorkerStatus(const QString &Text) = 0;
};
