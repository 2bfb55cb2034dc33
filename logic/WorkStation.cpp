/*
 * Holds this computer's identity and current locations in process-wide variables.
 * RegisterWorkstation finds or appends the computer's row, reads its key and code, follows its
 * sales location to a stock location and hands both to SetCurrentLocations, which stores them and
 * emits Changed. StoreWorkstationCondition supplies the SQL that keeps another store's row out of
 * that search.
 */
#include "logic/WorkStation.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/LoginValues.h"
#include "logic/FormHelpers.h"
#include "foundation/system/FileHelpers.h"

QString WorkStationName;
int CurrentWorkStationID = 0;
QString WorkStationCode;
int CurrentSalesLocID = 0;
int CurrentStockLocID = 1;

void SetCurrentLocations(int SalesLocID, int StockLocID)
{
    // Both values are stored before the signal goes out, so a slot that runs during the emit reads
    // the new pair, not one new and one old location.
    CurrentSalesLocID = SalesLocID;
    CurrentStockLocID = StockLocID;
    Q_EMIT CurrentLocations().Changed();
}

TCurrentLocationsSignal &CurrentLocations()
{
    static TCurrentLocationsSignal signal;
    return signal;
}

QString StoreWorkstationCondition(const char *Alias)
{
    return QStringLiteral("exists (select 1 from dbinfo d where d.param = 'storeworkstation' and d.val = "
                          "cast(%1.workstationid as varchar(50)))")
        .arg(QLatin1String(Alias));
}

void RegisterWorkstation()
{
    WorkStationName = GetLocalComputerName();
    Connection &co = frmDM->co;
    Dataset &qryWorkStation = *frmDM->qryWorkStation;
    // Another store's workstation of the same name (both named after their machine) is never this one.
    const QVariant own = co.SelectValue(
        QStringLiteral("select first 1 w.workstationid from workstation w where w.name = ? and not ") +
            StoreWorkstationCondition("w") + QStringLiteral(" order by w.workstationid"),
        {WorkStationName});
    qryWorkStation.Close();
    qryWorkStation.Open();
    // No row of that name, or a key the reopened dataset does not hold, leads to an append; the
    // reads below then take the dataset's current row, located or just posted.
    if (own.isNull() || !qryWorkStation.Locate(QStringLiteral("workstationid"), own)) {
        qryWorkStation.Append();
        qryWorkStation.FieldByName(QStringLiteral("name")).SetAsString(WorkStationName);
        qryWorkStation.Post();
    }
    CurrentWorkStationID = qryWorkStation.FieldByName(QStringLiteral("workstationid")).AsInteger();
    WorkStationCode = qryWorkStation.FieldByName(QStringLiteral("code")).AsString();
    const int salesLocId = qryWorkStation.FieldByName(QStringLiteral("saleslocid")).AsInteger();
    const QString salesLocName = SalesLocationName(salesLocId);

    int stockLocId = 1;
    QString stockLocName;
    if (salesLocId != 0) {
        QSqlQuery q =
            co.Run(QStringLiteral("select s.stocklocid, l.name from salesloc s left join stockloc l "
                                  "on l.stocklocid = s.stocklocid where s.saleslocid = ?"),
                   {salesLocId});
        // A sales location that no longer exists leaves the workstation without stock location.
        stockLocId = q.next() ? q.value(0).toInt() : 0;
        // The left join still yields a row when the stock location has none, giving its key with
        // an empty name.
        stockLocName = q.isValid() ? q.value(1).toString() : QString();
    }
    SetCurrentLocations(salesLocId, stockLocId);
    ShowWorkstationStatus(salesLocName, stockLocName);
}
