#pragma once
#include "data/LoginValues.h"
#include "devices/printing/BillPrinter.h"
#include "devices/printing/POSPrinter.h"
#include "logic/SharedLookups.h"
#include "logic/SqlValues.h"
#include "logic/WorkStation.h"
#include "tests/reports/XZOutTestBase.h"

// The till of workstation 1 and the first worker, the bill printer a command that copies the bill to
// Printed; Cash (1) and Card (2) are counted, the client's account (3) is not.
class DrawerTestBase : public XZOutTestBase
{
protected:
    static constexpr int Station = 1, OtherStation = 2;

    void SetUp() override
    {
        XZOutTestBase::SetUp();
        if (HasFatalFailure()) return;
        Exec(QStringLiteral("delete from ZMediaCount"));
        Exec(QStringLiteral("update PayOption set countmedia = '1', mediatype = 2 where payoptionid = 2"));
        CurrentWorkStationID = Station;
        CurrentWorkerID = m_worker;
        WorkStationName = QStringLiteral("FRONT-1");
        BillPrinter = new TPOSPrinter;
        Printed = dataDir.filePath(QStringLiteral("printed.txt"));
        MemIni->WriteInteger(QStringLiteral("frmBillConfig"), QStringLiteral("PrinterType"), 4);
        MemIni->WriteString(QStringLiteral("frmBillConfig"), QStringLiteral("PrnCommand"),
                            QStringLiteral("cp <billfile> ") + Printed);
        Prefs->UseTickets = true;
        Prefs->ZOutPrintMode = 1;
    }
    void TearDown() override
    {
        delete BillPrinter;
        BillPrinter = nullptr;
        if (MemIni) LoadBillPrinterSettings(*MemIni); // none when the set-up failed
        CurrentWorkStationID = 0;
        CurrentWorkerID = 0;
        XZOutTestBase::TearDown();
    }
    void PerWorker(bool On) { Prefs->TillLocation = On ? 1 : 0; }
    // A payment of an order with its status (0 open, 1 closed), made at a workstation by the first worker.
    void TillPayment(int OrderId, int PayOptionId, const char *Net, int Status, int WorkStationId = Station)
    {
        Exec(QStringLiteral("insert into OrderPmnt (orderid, paidforid, payoptionid, paid, net, change, "
                            "workerid, workstationid, status) values (?, 0, ?, ?, ?, 0, ?, ?, ?)"),
             {OrderId, PayOptionId, V(Net), V(Net), m_worker, WorkStationId, Status});
    }
    // The running counts of the till of workstation 1 as "option:begin/count/leave", by id.
    QStringList RunningCounts()
    {
        QSqlQuery q = dm->co.Run(QStringLiteral("select payoptionid, zbegin, zcount, zleave from ZMediaCount "
                                                "where zdrawerid is null order by zmediacountid"),
                                 {});
        QStringList rows;
        auto amount = [](const QVariant &v) {
            return v.isNull() ? QStringLiteral("-") : MoneyValue(v).toText();
        };
        while (q.next())
            rows << QStringLiteral("%1:%2/%3/%4")
                        .arg(q.value(0).toString(), amount(q.value(1)), amount(q.value(2)),
                             amount(q.value(3)));
        return rows;
    }
    int Count(const char *Sql, const QVariantList &Values = {})
    {
        return Value(QString::fromLatin1(Sql), Values).toInt();
    }

    QString Printed;
};
