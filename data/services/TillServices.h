#pragma once

// The cashier's till commands: the begin cash and the drawer reconciliation. The main window's commands and
// the clock-in and clock-out questions ask them; without them those commands stay disabled and the till
// questions are not asked.
class TTillServices
{
public:
    static constexpr const char *ServiceName = "till";
    virtual ~TTillServices() = default;

    // The begin-cash dialog of the current till; false when it was refused (no cash option, or a begin cash
    // not yet reconciled), true otherwise, also on Cancel.
    virtual bool EnterBeginCash() = 0;
    // The whole reconciliation of the current till; true when it ran to its last question, whatever the
    // answer (the orders list may have changed), false when it was refused or cancelled before.
    virtual bool ReconcileDrawer() = 0;
    // Prints the drawer slips of this workstation still due (a print that failed, or a run that ended before
    // it); after the login at start-up.
    virtual void PrintDueDrawerSlips() = 0;
};
