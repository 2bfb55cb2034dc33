#pragma once
#include "pos/orders/Order.h"
#include "pos/orders/OrderItemList.h"
#include "logic/MoneyText.h"
#include "tests/dbsupport/DMTestBase.h"
#include "tests/pos/OrderScreenSettings.h"
#include <QComboBox>
#include <QSqlQuery>
#include <memory>

// The order screen on a fresh database with tables T1 and T2 and two items.
class OrderScreenFixture : public DMTestBase
{
protected:
    void SetUp() override
    {
        DMTestBase::SetUp();
        if (HasFatalFailure()) return;
        OrderScreenSettings();
        Exec(QStringLiteral("delete from MenuMod"));
        Exec(QStringLiteral("delete from MenuItem"));
        Exec(QStringLiteral("delete from SOrder"));
        Exec(QStringLiteral("delete from Item"));
        Exec(QStringLiteral("delete from ItemCat"));
        T1 = Value(QStringLiteral("insert into RTable (code) values ('T1') returning tableid")).toInt();
        T2 = Value(QStringLiteral("insert into RTable (code) values ('T2') returning tableid")).toInt();
        Cat = Value(QStringLiteral("insert into ItemCat (name, btcolor) values ('Drinks', 255) returning itemcatid"))
                  .toInt();
        Cola = Item("Cola", "2.50", "1001");
        Tea = Item("Tea", "1.20", "1002");
    }
    void TearDown() override
    {
        screen.reset();
        Prefs.reset();
        DMTestBase::TearDown();
    }
    int Item(const char *name, const char *price, const char *code)
    {
        return Value(QStringLiteral("insert into Item (name, price, code, status, issaleitem, isstockitem, itemcatid) "
                                    "values (?, ?, ?, 0, '1', '0', ?) returning itemid"),
                     {QString::fromLatin1(name), QVariant::fromValue(Money::fromText(QString::fromLatin1(price))),
                      QString::fromLatin1(code), Cat})
            .toInt();
    }
    int Order(int TableId, int Status = 0, int WorkerId = 1, const char *Sdate = "2024-01-02 10:00:00")
    {
        return Value(QStringLiteral("insert into SOrder (orderno, ordertype, tableid, status, workerid, sdate, "
                                    "persons, partscount) values (50, 1, ?, ?, ?, ?, 1, 1) returning orderid"),
                     {TableId, Status, WorkerId, QString::fromLatin1(Sdate)})
            .toInt();
    }
    void Show()
    {
        screen = std::make_unique<TfrmOrder>();
        Services::Register<TOrderScreen>(screen.get());
        screen->resize(1000, 640);
        screen->show();
    }
    // Types the code into the table box and follows it, as Enter does.
    void ChooseTable(const QString &Code)
    {
        auto *box = screen->findChild<QComboBox *>(QStringLiteral("cbxTables"));
        box->setEditText(Code);
        screen->cbxTablesChange();
    }
    int OpenOrders(int TableId)
    {
        return Value(QStringLiteral("select count(*) from SOrder where tableid=? and status=0"), {TableId}).toInt();
    }
    double Qty(int OrderId, int ItemId)
    {
        return Value(QStringLiteral("select sum(qty) from MenuItem where orderid=? and itemid=?"), {OrderId, ItemId})
            .toDouble();
    }

    int T1 = 0, T2 = 0, Cat = 0, Cola = 0, Tea = 0;
    std::unique_ptr<TfrmOrder> screen;
};
