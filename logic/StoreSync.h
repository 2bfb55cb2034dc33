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

// Copies into the database of co another store's stock and sales locations, workers, workstations, tables,
// item categories, items and payment options that co lacks (by their exact names, logins or codes), and then
// the store's orders with their lines and payments from the date of co's newest order of that store on; an
// order already here (same number, start time and workstation name) is not copied again.
//
// The store file StorePath is opened by the embedded engine with co's account and only read; it must be at
// this program's schema version. Each master-data step is one unit of work, and so are the orders between
// two progress updates, each order whole with its lines and payments. The first failure rolls back its unit
// and ends the run with an AppError the user reads; what was committed before stays, and a new run goes on
// from there. A worker made here gets a password nobody knows, so it cannot log in until an administrator
// sets one. Keys of new rows come from the generators.
void SyncStores(Connection &co, const QString &StorePath, TStoreSyncProgress &Progress);
