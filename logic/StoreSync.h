#pragma once

class Connection;
class QString;

// How a store synchronisation shows how far it is: the steps done of all steps, and the current step's
// part. StepProgress is also called every 100th order, where a window lets its pending events run.
class TStoreSyncProgress
{
public:
    virtual ~TStoreSyncProgress() = default;
    virtual void TotalProgress(int Position, int Max) = 0;
    virtual void StepProgress(int Position, int Max) = 0;
};

// The steps of a synchronisation: eight of master data and the orders.
constexpr int StoreSyncSteps = 9;

// Copies into the database of co another store's stock and sales locations, workers, tables, item categories,
// items and payment options that co lacks (by their exact names, logins or codes), a workstation of its own
// for each of the store's own workstations, and the store's orders at them with their lines and payments that
// are not here yet. This database's own workstations are never matched nor changed: the store's are copies
// marked as such, and the orders brought are found by the store's order keys, never by dates here. The store's
// own copies of other stores' workstations, and the orders at them, are not the store's and are left there.
//
// The store file StorePath is opened by the embedded engine with co's account and only read; it must be at
// this program's schema version and have a sales location, both checked before anything is written. Each
// master-data step is one unit of work, and so are the orders between two progress updates, each order whole
// with its lines and payments and with the mark of what was brought. The first failure rolls back its unit
// and ends the run with an AppError the user reads; what was committed before stays, and a new run goes on
// from there. A worker made here gets a password nobody knows, so it cannot log in until an administrator
// sets one. Keys of new rows come from the generators.
void SyncStores(Connection &co, const QString &StorePath, TStoreSyncProgress &Progress);
