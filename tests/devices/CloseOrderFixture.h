/*
 * Prepares an unpaid order that can be paid, printed and closed through the real services, so that
 * tests can check what a close writes. SetUp configures printing, payment, stock and preferences
 * before it shows the screen, then builds the order on it. PayAndClose answers the nested modal
 * windows, OrderOnT1 readies an order for the next round of a looped test, and the small readers
 * fetch the results from the database. They share the Order field: Row and Paid look only at that
 * order, so it must be updated when a test moves to another one.
 */
#pragma once
#include "data/SettingsFile.h"
#include "data/services/DeviceServices.h"
#include "devices/payment/TakePayment.h"
#include "devices/printing/BillPrinter.h"
#include "devices/printing/POSPrinter.h"
#include "devices/printing/PrintCommands.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/Tip.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "logic/BillTags.h"
#include "logic/InvChange.h"
#include "logic/SqlValues.h"
#include "logic/WorkerLog.h"
#include "tests/pos/OrderScreenFixture.h"
#include "tests/support/TestSupport.h"
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

// The order screen with the real payment window and bill printing; the bill printer is a command that
// leaves the bill in the data folder's "bill.txt". Table T1 holds an order of a client: two colas and a
// stock item.
class CloseOrderTest : public OrderScreenFixture
{
protected:
    void SetUp() override
    {
        OrderScreenFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(LoadConfigFile());
        MemIni->WriteInteger(QStringLiteral("frmBillConfig"), QStringLiteral("PrinterType"), 4);
        // The command "true" succeeds without doing anything; tests of failing printers put
        // another command here.
        MemIni->WriteString(QStringLiteral("frmBillConfig"), QStringLiteral("PrnCommand"),
                            QStringLiteral("true"));
        // The built-in bill with the payment block.
        QFile bill(dm->DataFolder + QStringLiteral("billtemp.cfg"));
        ASSERT_TRUE(bill.open(QIODevice::WriteOnly));
        bill.write(
            (DefaultBillTemplate() << QStringLiteral("<payment>")).join(QStringLiteral("\r\n")).toUtf8());
        // Closed before the printer is created, so the whole template is on disk by then.
        bill.close();
        RegisterTakePayment();
        RegisterPrintCommands();
        RegisterBillPrinter();
        Services::Get<TBillPrinterService>().CreateBillPrinter();
        // With cash as the only option and the default chosen automatically, a test can enter an
        // amount and press OK without picking a method.
        Exec(QStringLiteral("delete from PayOption"));
        Exec(QStringLiteral("insert into PayOption (payoptionid, name, mediatype) values (1, 'Cash', 1)"));
        Prefs->AutoChooseDefPmntMethod = true;
        Prefs->ShowOrderTypeButton = Prefs->ShowClientTypeButton = false;
        Prefs->UseInventoryModule = true;
        Prefs->UseLoyaltyPointsProgram = true;
        Prefs->UseWorkerLogging = true;
        // The close of an order is logged as event type 4, which tests look up in WorkerLog.
        Prefs->WorkerLogggingEvents = QStringLiteral("4");
        WorkerLogger = std::make_unique<TWorkerLog>(dm->co);
        CurrentStockLocID = 1;
        RegisterStockJournal(dm->co);
        ShowPaymentOnClose = true;
        AskForPrintBillAfterCloseOrder = true;
        PrintBillAfterCloseOrder = false;
        Soap = Item("Soap", "4.00", "2001");
        Exec(QStringLiteral("update Item set isstockitem = '1' where itemid = ?"), {Soap});
        // Ten soaps in stock: closing the order with one soap leaves 9, and opening it again
        // brings back 10.
        StockJournal->AddChange(Soap, TInvChangeType::icReceipt, 10, 0, Money::fromText(u"1"));
        // At this rate the order of 9.00 earns 9 / 3 = 3 points.
        Prefs->CurrToPointsRate = 3;
        Client =
            Value(QStringLiteral("insert into Client (lname) values ('Lee') returning clientid")).toInt();
        Show();
        ChooseTable(QStringLiteral("T1"));
        screen->AddItem(Cola, 2);
        screen->AddItem(Soap, 1);
        Order = screen->CurrentOrderId();
        // The client is written straight to the table, behind the screen's back, so the order has
        // to be read again for the screen to know about it.
        Exec(QStringLiteral("update SOrder set clientid = ? where orderid = ?"), {Client, Order});
        screen->GetOrder();
    }
    void TearDown() override
    {
        // The screen goes first, while the services, stock journal and logger it works with still
        // exist.
        screen.reset();
        // The printer is freed through its service, so this must come before the service is
        // unregistered below.
        Services::Get<TBillPrinterService>().FreeBillPrinter();
        Services::Register<TTakePaymentService>(nullptr);
        Services::Register<TPaymentServices>(nullptr);
        Services::Register<TBillTextService>(nullptr);
        Services::Register<TBillPrinterService>(nullptr);
        FreeStockJournal();
        WorkerLogger.reset();
        MemIni.reset();
        ResetSettingsGlobals();
        // The journal and the logger were built on the connection dm->co, so the base fixture is
        // torn down only after them.
        OrderScreenFixture::TearDown();
    }
    // Pays Paid in cash in the payment window, then answers the question about the bill (Yes: print it).
    void PayAndClose(const char *Paid, bool PrintBill)
    {
        // Registered before PayAndCloseOrder, because that call does not return while the payment
        // window is open.
        OnNextModal([&](QWidget *Modal) {
            auto *form = qobject_cast<TfrmTakePayment *>(Modal);
            if (!form) {
                ADD_FAILURE() << "not the payment window: " << Modal->metaObject()->className();
                // Closing an unexpected window lets the modal call return, so the test fails
                // instead of hanging.
                Modal->close();
                return;
            }
            form->edtAmountPaid->setText(QString::fromLatin1(Paid));
            // Registered before OK is clicked, since the question opens from within that click.
            OnNextModal([&](QWidget *Question) {
                auto *tip = qobject_cast<TfrmTip *>(Question);
                if (!tip) {
                    ADD_FAILURE() << "not the question: " << Question->metaObject()->className();
                    Question->close();
                    return;
                }
                EXPECT_FALSE(tip->chkDontShow->isChecked()) << "asked again unless the user ticks it";
                Asked = tip->lblMessage->text();
                SaveRendering(QStringLiteral("close-order-question"), tip);
                QTest::mouseClick(PrintBill ? tip->btnYes : tip->btnNo, Qt::LeftButton);
            });
            QTest::mouseClick(form->btnOK, Qt::LeftButton);
        });
        screen->PayAndCloseOrder();
    }
    // The order on the screen while it is open, else a new one on T1 of two colas and a soap; no error shown
    // yet.
    void OrderOnT1()
    {
        // The id can be 0, or the order of the previous round can still be on the screen but
        // closed, as after a close on another workstation. An open order is kept with whatever
        // lines it has; nothing is added to it.
        if (screen->CurrentOrderId() == 0 || !screen->IsOrderOpen()) {
            ChooseTable(QStringLiteral("T1"));
            screen->AddItem(Cola, 2);
            screen->AddItem(Soap, 1);
        }
        Order = screen->CurrentOrderId();
        prompt.Errors.clear();
    }
    // Order is the one bound value, so Sql needs exactly one "?" placeholder.
    QString Row(const char *Sql) { return Value(QString::fromLatin1(Sql), {Order}).toString(); }
    // The last bill the printer command got, its lines ended by LF.
    static QString PrintedBill()
    {
        return QString::fromUtf8(ReadTestFile(BillWorkFolder() + QStringLiteral("bill.txt")))
            .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    }
    Money Paid()
    {
        // Without payment rows the sum is null; tests compare that case with a default Money().
        return MoneyValue(Value(QStringLiteral("select sum(net) from OrderPmnt where orderid = ?"), {Order}));
    }
    int Points()
    {
        // Counts the points of all clients, not just this order's; coalesce gives 0 when the table
        // is empty.
        return Value(QStringLiteral("select coalesce(sum(points), 0) from LoyaltyPoint")).toInt();
    }

    int Soap = 0, Client = 0, Order = 0;
    QString Asked;
};
