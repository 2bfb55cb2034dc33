#pragma once
#include <QObject>
#include <QString>

// This computer as a workstation of the system, loaded at every login: its WorkStation row ties it to a
// sales location and, through that, to the stock location its sales take stock from.
extern QString WorkStationName;  // the computer name; empty when the system cannot tell it
extern int CurrentWorkStationID; // WorkStation.workstationid
extern QString WorkStationCode;  // WorkStation.code, printed on documents; empty when it has none
extern int CurrentSalesLocID;    // 0 without a sales location
extern int CurrentStockLocID;    // 1 without a sales location

// Sets the current sales and stock locations: the one place they change for the rest of the run (the login,
// the location chooser, a sales location made current), which then tells CurrentLocations().
void SetCurrentLocations(int SalesLocID, int StockLocID);
// Says that the current locations changed: pages that show one location's stock read it again.
class TCurrentLocationsSignal : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void Changed();
};
TCurrentLocationsSignal &CurrentLocations();

// Books at another stock location for its lifetime: CurrentStockLocID is set to StockLocID and the
// workstation's own is restored when the object goes, on every path, so later sales never book elsewhere.
class TStockLocSwitch
{
public:
    explicit TStockLocSwitch(int StockLocID) : m_saved(CurrentStockLocID) { CurrentStockLocID = StockLocID; }
    ~TStockLocSwitch() { CurrentStockLocID = m_saved; }
    TStockLocSwitch(const TStockLocSwitch &) = delete;
    TStockLocSwitch &operator=(const TStockLocSwitch &) = delete;

private:
    int m_saved;
};

// The condition that the workstation of the alias Alias is another store's, copied by the store
// synchronisation (a DbInfo row 'storeworkstation' holds its key): never a workstation of this database,
// whatever its name.
QString StoreWorkstationCondition(const char *Alias);

// Finds this computer's row by its exact name among this database's own workstations (made with only the name
// the first time), loads the values above and shows them in the status bar. Database errors are raised.
void RegisterWorkstation();
