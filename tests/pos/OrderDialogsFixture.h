#pragma once
#include "pos/orders/ChooseDiscount.h"
#include "pos/orders/ChooseMod.h"
#include "pos/orders/ChooseWorker.h"
#include "pos/orders/OrderDialogs.h"
#include "tests/pos/FakeScanDevices.h"
#include "tests/pos/OrderScreenFixture.h"
#include "tests/support/TestSupport.h"
#include "data/Dataset.h"
#include "data/services/DeviceServices.h"
#include "data/services/LogicServices.h"
#include "foundation/controls/KeltroButton.h"
#include "logic/OrderLines.h"
#include "logic/OrderTotals.h"
#include "logic/SqlValues.h"
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QTest>

// The order screen on its fresh database, with helpers for the order dialogs: lines written directly, a
// modifier category and the dialogs' controls found by name.
class OrderDialogsFixture : public OrderScreenFixture
{
protected:
    void SetUp() override
    {
        OrderScreenFixture::SetUp();
        Services::Register<TOrderDialogs>(&dialogs);
        RegisterSharedLogic(); // the scheduled prices of the modifiers

    }
    void TearDown() override
    {
        // The session's dialogs read this test's database: a dialog made before the screen had an owner dies here.
        delete frmChooseMod.data();
        delete frmChooseWorker.data();
        delete frmChooseDiscount.data();
        Services::Register<TSharedLogic>(nullptr);
        Services::Register<TOrderDialogs>(nullptr);
        OrderScreenFixture::TearDown();
    }
    int Line(int OrderId, int ItemId, double Qty, const char *Price, int Status = 0)
    {
        return Value(QStringLiteral("insert into MenuItem (orderid, itemid, qty, price, status) values (?, ?, ?, ?, ?) "
                                    "returning menuitemid"),
                     {OrderId, ItemId, Qty, QVariant::fromValue(Money::fromText(QString::fromLatin1(Price))), Status})
            .toInt();
    }
    int ModCat()
    {
        return Value(QStringLiteral("insert into ModCat (name) values ('Extras') returning modcatid")).toInt();
    }
    int Modifier(int Cat, const char *Name, const char *Price, const char *Barcode = "")
    {
        return Value(QStringLiteral("insert into Modifier (modcatid, name, price, barcode, usepricesched) "
                                    "values (?, ?, ?, ?, '0') returning modifierid"),
                     {Cat, QString::fromLatin1(Name), QVariant::fromValue(Money::fromText(QString::fromLatin1(Price))),
                      QString::fromLatin1(Barcode)})
            .toInt();
    }
    // A money column of the stored order row.
    Money Stored(int OrderId, const char *Column)
    {
        return MoneyValue(Value(QStringLiteral("select %1 from SOrder where orderid = ?").arg(QLatin1String(Column)),
                                {OrderId}));
    }
    // The order's totals as its lines give them now.
    TOrderTotals Computed(int OrderId)
    {
        TOrderTotals totals;
        TOrderModel model;
        CalcOrderTotals(ReadOrderTotalsInput(dm->co, OrderId), totals, model);
        return totals;
    }
    template <class T = QWidget> static T *Find(QWidget *Dialog, const char *Name)
    {
        T *child = Dialog->findChild<T *>(QLatin1String(Name));
        EXPECT_NE(child, nullptr) << Name;
        return child;
    }
    static void Click(QWidget *Dialog, const char *Name)
    {
        if (auto *b = Find<QAbstractButton>(Dialog, Name)) QTest::mouseClick(b, Qt::LeftButton);
    }

    // A double click on a row, as a user gives it: the press that makes the row the pressed one first.
    static void DoubleClick(QAbstractItemView *View, int Row)
    {
        const QPoint at = View->visualRect(View->model()->index(Row, 0)).center();
        QTest::mouseClick(View->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(View->viewport(), Qt::LeftButton, {}, at);
    }

    TOrderDialogsService dialogs;
};

