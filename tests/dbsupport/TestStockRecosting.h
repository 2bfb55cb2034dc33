#pragma once
#include "data/Connection.h"
#include "data/services/Services.h"
#include "data/services/StockServices.h"
#include <QStringList>

// Stands in for the stock journal where the data layer upgrades a database across version 82: books each
// change as one plain INVCHANGE row and records the calls. Registered while it lives; the registration it
// replaced comes back afterwards.
struct TestStockRecosting : TStockRecosting
{
    QStringList calls;
    TStockRecosting *replaced = Services::Slot<TStockRecosting>();

    TestStockRecosting() { Services::Register<TStockRecosting>(this); }
    ~TestStockRecosting() override { Services::Register<TStockRecosting>(replaced); }
    void AddChange(Connection &co, int StockLocID, int ItemId, int ChangeType, double Qty,
                   Money Cost) override
    {
        calls.append(QStringLiteral("%1 %2 %3 %4 %5")
                         .arg(StockLocID)
                         .arg(ItemId)
                         .arg(ChangeType)
                         .arg(Qty)
                         .arg(Cost.toText()));
        co.Run(QStringLiteral("INSERT INTO INVCHANGE (ITEMID, QTY, AVQTY, COST, CHANGETYPEID, STOCKLOCID) "
                              "VALUES (?, ?, ?, ?, ?, ?)"),
               {ItemId, Qty, Qty, QVariant::fromValue(Cost), ChangeType, StockLocID});
    }
};
