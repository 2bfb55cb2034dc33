#pragma once
#include <QString>

// What the login needs of the shared logic above it (the main window it reaches through TMainFrame). Registered
// at start-up; until then the login skips these steps.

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
