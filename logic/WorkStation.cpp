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

void RegisterWorkstation()
{
    WorkStationName = GetLocalComputerName();
    Connection &co = frmDM->co;
    Dataset &qryWorkStation = *frmDM->qryWorkStation;
    qryWorkStation.Close();
    qryWorkStation.Open();
    if (!qryWorkStation.Locate(QStringLiteral("name"), WorkStationName)) {
        qryWorkStation.Append();
        qryWorkStation.FieldByName(QStringLiteral("name")).SetAsString(WorkStationName);
        qryWorkStation.Post();
    }
    CurrentWorkStationID = qryWorkStation.FieldByName(QStringLiteral("workstationid")).AsInteger();
    WorkStationCode = qryWorkStation.FieldByName(QStringLiteral("code")).AsString();
    CurrentSalesLocID = qryWorkStation.FieldByName(QStringLiteral("saleslocid")).AsInteger();
    const QString salesLocName = SalesLocationName(CurrentSalesLocID);

    CurrentStockLocID = 1;
    QString stockLocName;
    if (CurrentSalesLocID != 0) {
        QSqlQuery q = co.Run(QStringLiteral("select s.stocklocid, l.name from salesloc s left join stockloc l "
                                            "on l.stocklocid = s.stocklocid where s.saleslocid = ?"),
                             {CurrentSalesLocID});
        // A sales location that no longer exists leaves the workstation without stock location.
        CurrentStockLocID = q.next() ? q.value(0).toInt() : 0;
        stockLocName = q.isValid() ? q.value(1).toString() : QString();
    }
    ShowWorkstationStatus(salesLocName, stockLocName);
}
