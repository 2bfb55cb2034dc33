#pragma once
// The order screen with a kitchen printer on a private CUPS queue and a bar printer on a serial line, for the
// print commands and whatever prints tickets through them.
#include "data/SettingsFile.h"
#include "data/services/DeviceServices.h"
#include "devices/fiscal/FiscalDrivers.h"
#include "devices/payment/CardProcessing.h"
#include "devices/payment/CardTransData.h"
#include "devices/payment/ProcessCard.h"
#include "devices/printing/BillPrinter.h"
#include "devices/printing/POSPrinter.h"
#include "devices/printing/PrintCommands.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "logic/SqlValues.h"
#include "logic/TakePayment.h"
#include "tests/dbsupport/FakeStatusBar.h"
#include "tests/devices/CardTestSupport.h"
#include "tests/devices/CupsTestServer.h"
#include "tests/devices/DeviceTestBase.h"
#include "tests/devices/FakeSerialDevice.h"
#include "tests/pos/OrderScreenFixture.h"
#include "tests/support/NetServers.h"
#include "tests/support/TestSupport.h"
#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QSerialPort>
#include <QSqlQuery>
#include <QTest>
#include <tuple>

inline const QString Dashes(38, QLatin1Char('-'));

inline void WriteBillTemplate(const QByteArray &Text)
{
    QFile file(frmDM->DataFolder + QStringLiteral("billtemp.cfg"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Text);
}

// A ticket or bill row of an item: its name on the left, the quantity in the last two places.
inline QByteArray TicketRow(const char *Name, const char *Qty)
{
    return QString::fromLatin1(Name).leftJustified(36).toLatin1() + QByteArray(Qty).rightJustified(2) +
           "\r\n";
}

// The order screen on a fresh database with a kitchen printer (a raw queue of a private CUPS server), a bar
// printer on a serial line (socat) that speaks ESC/POS, and the bill on another queue; Cola and Tea are the
// bar's drinks, Soup the kitchen's.
class PrintCommandsTest : public OrderScreenFixture
{
protected:
    void SetUp() override
    {
        OrderScreenFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(cups.Error.isEmpty()) << cups.Error.toStdString();
        kitchenJobs = cups.AddQueue(QStringLiteral("Kitchen"));
        billJobs = cups.AddQueue(QStringLiteral("Bills"));
        ASSERT_FALSE(kitchenJobs.isEmpty() || billJobs.isEmpty());
        ConnectBar();

        const int kitchen =
            Value(QStringLiteral("insert into NPrinter (ldn, cntype, template, params) values ('Kitchen', 0, "
                                 "'KITCHEN\r\n--\r\n', ?) returning nprinterid"),
                  {QStringLiteral(
                      "[frmBillConfig]\r\nPrnModule=3\r\nShowCategories=0\r\nShowPricesForItems=0")})
                .toInt();
        // ESC @ first, a full cut at the end.
        const int bar =
            Value(QStringLiteral("insert into NPrinter (ldn, cntype, template, params) values ('Bar', 2, "
                                 "'{$command}27,64{$/command}BAR\r\n--\r\n{$command}29,86,0{$/command}', "
                                 "?) returning nprinterid"),
                  {QStringLiteral("[frmBillConfig]\r\nShowCategories=0\r\nShowPricesForItems=0\r\n"
                                  "PrnCOMPort=") +
                   barLine->Port})
                .toInt();
        Exec(QStringLiteral("update ItemCat set nprinterid = ? where itemcatid = ?"), {bar, Cat});
        const int meals =
            Value(QStringLiteral(
                      "insert into ItemCat (name, btcolor, nprinterid) values ('Meals', 0, ?) returning "
                      "itemcatid"),
                  {kitchen})
                .toInt();
        Soup = Value(QStringLiteral(
                         "insert into Item (name, price, code, status, issaleitem, isstockitem, itemcatid) "
                         "values ('Soup', 4.5, '2001', 0, '1', '0', ?) returning itemid"),
                     {meals})
                   .toInt();

        // The bill: its own template, on the raw queue "Bills", the drawer opened once the bill is out.
        Exec(QStringLiteral("delete from Template where templatetype = 9"));
        WriteBillTemplate("BILL <ticketno>\r\n--\r\nTOTAL <total>\r\n");
        MemIni = std::make_unique<TKeltroMemIniFile>();
        MemIni->SetStrings({QStringLiteral("[frmBillConfig]"), QStringLiteral("BillPrinterName=Bills"),
                            QStringLiteral("PrinterType=1"), QStringLiteral("PrnModule=3"),
                            QStringLiteral("ShowCategories=0"), QStringLiteral("CashDrawerMode=1")});
        Prefs->AskForPrintBill = false;
        AskForCloseOrder = false;
        CloseOrderAfterPrint = false;
        BillPrinter = &printer;
    }
    void TearDown() override
    {
        BillPrinter = nullptr;
        MemIni.reset();
        OrderScreenFixture::TearDown();
        ResetSettingsGlobals();
    }
    void ConnectBar()
    {
        barLine = std::make_unique<SerialPair>(dataDir.path(), QStringLiteral("bar"));
        ASSERT_TRUE(barLine->Started());
        barEnd = std::make_unique<QSerialPort>(barLine->FarEnd);
        ASSERT_TRUE(barEnd->open(QIODevice::ReadOnly));
    }
    void DisconnectBar()
    {
        barEnd.reset();
        barLine.reset();
    }
    // What the bar printer received, once Expected bytes came or a few seconds passed.
    QByteArray BarReceived(qsizetype Expected)
    {
        QByteArray data;
        const QDeadlineTimer deadline(5000);
        while (data.size() < Expected && !deadline.hasExpired())
            if (barEnd->waitForReadyRead(100)) data += barEnd->readAll();
        return data + barEnd->readAll();
    }
    // The order on T1 with Soup and two Colas.
    int OrderSoupAndColas()
    {
        Show();
        ChooseTable(QStringLiteral("T1"));
        screen->AddItem(Soup, 1);
        screen->AddItem(Cola, 2);
        return screen->CurrentOrderId();
    }
    int NewLines(int OrderId)
    {
        return Value(QStringLiteral("select count(*) from MenuItem where orderid = ? and status = 0"),
                     {OrderId})
            .toInt();
    }
    static QByteArray BarTicket(const QByteArray &Rows)
    {
        return Bytes({27, 64}) + "BAR\r\n" + Rows + Dashes.toLatin1() + "\r\n" + Bytes({29, 86, 0}) + "\r\n";
    }

    CupsTestServer cups;
    QString kitchenJobs, billJobs;
    std::unique_ptr<SerialPair> barLine;
    std::unique_ptr<QSerialPort> barEnd;
    TPOSPrinter printer;
    FakeStatusBar main;
    int Soup = 0;
};
