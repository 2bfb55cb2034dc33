#include "devices/fiscal/FiscalDrivers.h"
#include "data/LoginValues.h"
#include "data/services/DeviceServices.h"
#include "data/services/Services.h"
#include "devices/fiscal/PrinterCCOFP.h"
#include "devices/fiscal/PrinterFPrintFP.h"
#include "devices/fiscal/PrinterFijiSDC.h"
#include "devices/fiscal/PrinterSerialFP.h"
#include "devices/fiscal/PrinterSplFp.h"
#include "devices/fiscal/SplFpExchange.h"
#include "devices/printing/BillPrinter.h"
#include "devices/printing/POSCashDrawer.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "logic/SharedLookups.h"
#include "tests/devices/FiscalTestBase.h"
#include "tests/support/TestSupport.h"
#include <QDir>

namespace {

// The command-line tool: a script that records its arguments, its folder and the command file, and ends with
// the code a test leaves in "code".
class FPrintTest : public FiscalTest
{
protected:
    // The script has to stand in the tools folder under AppFolder before a command runs, because
    // that is where the driver looks for it. A fatal failure in here makes gtest skip the test
    // body, so tests may use driver without a check.
    void SetUp() override
    {
        FiscalTest::SetUp();
        out = work.path() + QStringLiteral("/tool-out/");
        ASSERT_TRUE(QDir().mkpath(out));
        tools = AppFolder + QStringLiteral("tools");
        ASSERT_TRUE(QDir().mkpath(tools));
        QFile tool(tools + QStringLiteral("/fprint"));
        ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
        // arg fills only %1 and leaves printf's %s alone. The second argument is copied as the
        // command file, and without a "code" file the script ends with 0. Each run overwrites what
        // the run before it recorded.
        tool.write(
            QStringLiteral("#!/bin/sh\nout='%1'\nprintf '%s\\n' \"$@\" > \"$out/args\"\npwd > \"$out/cwd\"\n"
                           "cat \"$2\" > \"$out/file\"\nexit $(cat \"$out/code\" 2>/dev/null || echo 0)\n")
                .arg(out)
                .toUtf8());
        tool.close();
        // A file made through QFile has no execute permission of its own accord, and without it
        // the script could not be started.
        tool.setPermissions(tool.permissions() | QFileDevice::ExeOwner);
        printer.SelectFiscalDriver(QStringLiteral("FPrint"));
        driver = dynamic_cast<TPrinterFPrintFP *>(printer.FiscalPrinter.get());
        ASSERT_TRUE(driver);
        driver->Port = QStringLiteral("COM2");
    }
    // Gives the record of the latest run only, so compare it before the next command is sent.
    QByteArray Seen(const char *File) const { return ReadTestFile(out + QLatin1String(File)); }

    QString out, tools;
    // Owned by printer.FiscalPrinter; the pointer dangles once another driver is selected.
    TPrinterFPrintFP *driver = nullptr;
};

// Lines with "." decimals and tax group 1 for VatId 0, a refund at a negative price, a name's separators as
// blanks; the tool runs in its folder with the port and the command file's path.
TEST_F(FPrintTest, ReceiptAndZReportRunTheTool)
{
    driver->BeginReceipt();
    driver->PrintItem(QStringLiteral("Coffee; large"), Vat(0), 2, Amount(u"1.5"));
    driver->PrintVoidItem(QStringLiteral("Tea"), Vat(2), 1, Amount(u"2.50"));
    driver->PrintPayment(QStringLiteral("Cash"), Amount(u"5"));
    ASSERT_TRUE(driver->EndReceipt()) << Errors().join(QLatin1Char('\n')).toStdString();
    // The semicolon of "Coffee; large" turns into a blank beside the one already there, hence two
    // blanks. The third number after the quantity is the tax group: VatId 0 gives 1, VatId 2 gives
    // 2. The void line keeps quantity 1.000 and carries the minus in its price.
    EXPECT_EQ(Seen("file"), "S,1,______,_,__;Coffee  large;1.50;2.000;1;1;1;0;0;\r\n"
                            "S,1,______,_,__;Tea;-2.50;1.000;1;1;2;0;0;\r\n"
                            "T,1,______,_,__;\r\n");
    // COM names count from 1 and ttyS devices from 0, so COM2 becomes /dev/ttyS1. The port comes
    // first and the file second, which the script relies on when it copies "$2".
    EXPECT_EQ(Seen("args"), "/dev/ttyS1\n" + (dataFolder + QStringLiteral("CashFile.inp")).toUtf8() + "\n");
    EXPECT_EQ(Seen("cwd"), QDir(tools).canonicalPath().toUtf8() + "\n");

    ASSERT_TRUE(driver->PrintZReport());
    // Only the Z line is there: the command file starts afresh and does not grow behind the
    // receipt's lines.
    EXPECT_EQ(Seen("file"), "Z,1,______,_,__;\r\n");
    EXPECT_EQ(ReadTestFile(dataFolder + QStringLiteral("CashFile.inp")), "Z,1,______,_,__;\r\n");
    EXPECT_TRUE(Errors().isEmpty());
}

// A tool that is missing or ends with an error fails the receipt with its messages.
TEST_F(FPrintTest, ToolFailuresFailTheReceipt)
{
    {
        // The inner block closes the file at its end, so the "3" is on disk before the script
        // reads it.
        QFile code(out + QStringLiteral("code"));
        ASSERT_TRUE(code.open(QIODevice::WriteOnly));
        code.write("3");
    }
    driver->BeginReceipt();
    driver->PrintItem(QStringLiteral("Coffee"), Vat(1), 1, Amount(u"1.5"));
    EXPECT_FALSE(driver->EndReceipt());
    ASSERT_EQ(Errors().size(), 1);
    EXPECT_TRUE(Errors()[0].contains(QStringLiteral("ended with the code 3"))) << Errors()[0].toStdString();

    // Emptied so that the count below covers the Z report alone.
    prompt.Errors.clear();
    ASSERT_TRUE(QFile::remove(tools + QStringLiteral("/fprint")));
    EXPECT_FALSE(driver->PrintZReport());
    // The missing tool gives two messages, first the specific one and then the general one about
    // the call. The "code" file still holds 3 but plays no part, as no script is left to read it.
    ASSERT_EQ(Errors().size(), 2);
    EXPECT_TRUE(Errors()[0].startsWith(QStringLiteral("FPrint.exe not found.")));
    EXPECT_TRUE(Errors()[1].startsWith(QStringLiteral("Error in calling FPrint.exe")));
}

// The device server's stand-in: records every call and answers with Results (by member name, 0 otherwise).
struct FakeSplFp : TSplFpExchange
{
    // Both references point into the fixture: the driver owns this object, yet the test can read
    // the log and change the answers while it is in use, even after it is gone.
    explicit FakeSplFp(QStringList &Log, QHash<QString, int> &Results) : log(Log), results(Results) {}
    void SetAdmPassword(const QString &Value) override { log << "AdmPassword " + Value; }
    void SetPassword(const QString &Value) override { log << "Password " + Value; }
    void SetPort(const QString &Value) override { log << "Port " + Value; }
    // Not logged, unlike the commands, so asking for the error leaves no trace in the expected
    // lists.
    int ErrorCode() const override { return results.value(QStringLiteral("ErrorCode")); }
    QString ErrorMessage() const override { return QStringLiteral("device says no"); }
    int OpenPort() override { return Call(QStringLiteral("OpenPort")); }
    int CheckItem(const QString &Name, int Quantity, Money Price, int Discount, int Section,
                  bool FirstItem) override
    {
        // The arg overload with several strings replaces all places in one pass, so a percent sign
        // with a digit in an item's name is not taken for a place of its own.
        return Call(QStringLiteral("CheckItem %1 %2 %3 %4 %5 %6")
                        .arg(Name, QString::number(Quantity), Price.toText(), QString::number(Discount),
                             QString::number(Section),
                             FirstItem ? QStringLiteral("True") : QStringLiteral("False")));
    }
    int RestoreStock(const QString &Name, int Quantity, Money Price, int Discount, int Section) override
    {
        return Call(QStringLiteral("RestoreStock %1 %2 %3 %4 %5")
                        .arg(Name, QString::number(Quantity), Price.toText(), QString::number(Discount),
                             QString::number(Section)));
    }
    int CheckClose(int Payment, int PaymentType, Money Discount) override
    {
        return Call(QStringLiteral("CheckClose %1 %2 %3")
                        .arg(QString::number(Payment), QString::number(PaymentType), Discount.toText()));
    }
    int StocksXReport() override { return Call(QStringLiteral("StocksXReport")); }
    int StocksZReport() override { return Call(QStringLiteral("StocksZReport")); }
    int OpenMoneyBox() override { return Call(QStringLiteral("OpenMoneyBox")); }
    int DoneServer() override { return Call(QStringLiteral("DoneServer")); }

    // The answer is looked up by the first word: "CheckItem Tea 1 2 0 1 False" finds the entry
    // "CheckItem". A missing entry gives 0, which the driver takes as success.
    int Call(const QString &Text)
    {
        log << Text;
        return results.value(Text.section(QLatin1Char(' '), 0, 0));
    }
    QStringList &log;
    QHash<QString, int> &results;
};

class SplFpTest : public FiscalTest
{
protected:
    void SetUp() override
    {
        FiscalTest::SetUp();
        // The factory captures this fixture, so it must not stay registered after the test.
        RegisterSplFpServer([this] { return std::make_unique<FakeSplFp>(log, results); });
    }
    void TearDown() override
    {
        // The driver's server records into this fixture's log up to its end.
        printer.FiscalPrinter.reset();
        // An empty factory means no server, the state that SplFpWithoutItsServer needs whatever
        // test ran before it.
        RegisterSplFpServer({});
        FiscalTest::TearDown();
    }
    QStringList log;
    QHash<QString, int> results;
};

// The port opens once with the installation's passwords; the first item of each receipt carries the flag.
TEST_F(SplFpTest, ReceiptsGoThroughTheServer)
{
    printer.SelectFiscalDriver(QStringLiteral("SlpFp"));
    auto &driver = dynamic_cast<TPrinterSplFp &>(*printer.FiscalPrinter);
    for (int receipt = 0; receipt < 2; ++receipt) {
        driver.BeginReceipt();
        // 2.5 is not a whole quantity, so it goes out as quantity 1 at 2.5 × 1.50 = 3.75 under the
        // name "Coffee 2.5 x 1.50". The whole quantity of the next item goes out unchanged.
        driver.PrintItem(QStringLiteral("Coffee"), Vat(1), 2.5, Amount(u"1.5"));
        driver.PrintItem(QStringLiteral("Tea"), Vat(1), 1, Amount(u"2"));
        // The amount stays positive, 3.5 × 4.00 = 14; the call RestoreStock itself marks the line
        // as a return.
        driver.PrintVoidItem(QStringLiteral("Cake"), Vat(1), 3.5, Amount(u"4"));
        // The discount has no call of its own: it arrives as the last argument of CheckClose.
        driver.Discount = Amount(u"1.5");
        driver.PrintSubtotal();
        driver.PrintPayment(QStringLiteral("Cash"), Amount(u"10"));
        EXPECT_TRUE(driver.EndReceipt());
    }
    // The server takes whole units: a fraction goes as one unit at the line's amount, named with its
    // quantity.
    const QStringList receipt = {"Password 592617", "CheckItem Coffee 2.5 x 1.50 1 3.75 0 1 True",
                                 "Password 592617", "CheckItem Tea 1 2 0 1 False",
                                 "Password 592617", "RestoreStock Cake 3.5 x 4.00 1 14 0 1",
                                 "Password 592617", "CheckClose 0 0 1.5"};
    // The four opening entries come once for both receipts, while the password is set again before
    // each receipt command. The administrator's password, the password and the port must be set
    // before OpenPort.
    EXPECT_EQ(log, QStringList({"AdmPassword 740258", "Password 592617", "Port COM1", "OpenPort"}) + receipt +
                       receipt);
    log.clear();
    // The drawer and the reports run on the port already open, and no password is set before them.
    EXPECT_TRUE(driver.OpenMoneyBox());
    EXPECT_TRUE(driver.PrintXReport() && driver.PrintZReport());
    // Choosing another driver destroys this one, which ends its server with DoneServer.
    printer.SelectFiscalDriver(QStringLiteral("OPOS"));
    EXPECT_EQ(log, QStringList({"OpenMoneyBox", "StocksXReport", "StocksZReport", "DoneServer"}));
    EXPECT_TRUE(Errors().isEmpty());
}

// A device error is shown with the table's English text and fails the receipt; no password is in it. A port
// that does not open is tried again by the next receipt.
TEST_F(SplFpTest, DeviceErrorsFailTheReceipt)
{
    printer.SelectFiscalDriver(QStringLiteral("SlpFp"));
    auto &driver = dynamic_cast<TPrinterSplFp &>(*printer.FiscalPrinter);
    // Both the port and the item are set to fail, yet one message is expected: after the first
    // failure the receipt adds no second one.
    results = {{"OpenPort", 1}, {"CheckItem", 1}, {"ErrorCode", 30}};
    driver.BeginReceipt();
    driver.PrintItem(QStringLiteral("Coffee"), Vat(1), 1, Amount(u"1.5"));
    EXPECT_FALSE(driver.EndReceipt());
    ASSERT_EQ(Errors().size(), 1);
    // The code and the message come from the server, the English line from the driver's own table,
    // looked up by the code 30.
    EXPECT_EQ(Errors()[0],
              "Error Code: 30\nError Message: device says no\nEnglish Message: Check paper in FR");
    EXPECT_FALSE(Errors()[0].contains(QStringLiteral("592617")));

    results.clear();
    log.clear();
    // An empty receipt is enough here, since the retry of the port is what counts.
    driver.BeginReceipt();
    EXPECT_TRUE(driver.EndReceipt());
    EXPECT_TRUE(log.contains(QStringLiteral("OpenPort")));
    EXPECT_EQ(TPrinterSplFp::SplFpErrorText(0), "Success");
    EXPECT_EQ(TPrinterSplFp::SplFpErrorText(31), "In FR is switched - ONLINE");
    // A code without an entry gives an empty text, not a substitute.
    EXPECT_EQ(TPrinterSplFp::SplFpErrorText(19), "");
}

// Without a device server the choice says so plainly and leaves no driver; the next choice tries again.
TEST_F(FiscalTest, SplFpWithoutItsServer)
{
    // Each attempt adds exactly one message, so the count equals the attempt. Choosing the name of
    // a driver in use would keep it, but here none was left, so the second choice is a real try.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        printer.SelectFiscalDriver(QStringLiteral("SlpFp"));
        EXPECT_FALSE(printer.FiscalPrinter);
        ASSERT_EQ(Errors().size(), attempt);
        EXPECT_TRUE(Errors().last().contains(QStringLiteral("not available")));
    }
}

// The device layer's fiscal printer: amounts as currency values, quantities in thousandths, the discount with
// text 217.
class CCOFPTest : public FiscalTest
{
protected:
    void SetUp() override
    {
        FiscalTest::SetUp();
        // Maps the logical names to the two fakes below by their names. It is written before
        // SetLDN, because setting a name tries to open the device at once.
        WriteDeviceFile("[FiscalPrinter]\nFP1=fake,first\nFP2=fake,second\n");
        driver = dynamic_cast<TPrinterCCOFP *>(printer.FiscalPrinter.get());
        ASSERT_TRUE(driver) << "the bill printer starts with the OPOS driver";
        driver->SetLDN(QStringLiteral("FP1"));
    }
    // Only EndReceipt reports the outcome; a failure in an earlier step shows up in its result.
    bool Receipt()
    {
        driver->BeginReceipt();
        driver->PrintItem(QStringLiteral("Coffee"), Vat(1), 2.5, Amount(u"1.5"));
        driver->PrintVoidItem(QStringLiteral("Tea"), Vat(2), 1, Amount(u"2"));
        driver->Discount = Amount(u"1.5");
        driver->PrintSubtotal();
        driver->PrintPayment(QStringLiteral("Cash"), Amount(u"10.25"));
        return driver->EndReceipt();
    }
    FakeOposDevice first{QStringLiteral("first")}, second{QStringLiteral("second")};
    TPrinterCCOFP *driver = nullptr;
};

TEST_F(CCOFPTest, ReceiptCallsTheDevice)
{
    ASSERT_TRUE(Receipt()) << Errors().join(QLatin1Char('\n')).toStdString();
    // Amounts are in ten-thousandths, so 1.5 is 15000 and 10.25 is 102500; the quantity 2.5 is
    // 2500. The discount follows the subtotal as an adjustment, and PrintRecTotal gets the
    // payment's amount twice.
    EXPECT_EQ(first.Printed, "BeginFiscalReceipt\t1\n"
                             "PrintRecItem\tCoffee\t15000\t2500\t1\t15000\t\n"
                             "PrintRecVoidItem\tTea\t20000\t1000\t1\t0\t2\n"
                             "PrintRecSubtotal\t0\n"
                             "PrintRecSubtotalAdjustment\t1\tDiscount\t15000\n"
                             "PrintRecTotal\t102500\t102500\tCash\n"
                             "EndFiscalReceipt\t1\n");
    first.Printed.clear();
    EXPECT_TRUE(driver->PrintXReport() && driver->PrintZReport());
    EXPECT_EQ(first.Printed, "PrintXReport\nPrintZReport\n");
    // The receipt and both reports share one opening of the device.
    EXPECT_EQ(first.Opens, 1);
    EXPECT_TRUE(Errors().isEmpty());
}

// A failing call fails the receipt with one message and closes the device, which the next receipt reopens; a
// new device name closes the open device and opens the new one.
TEST_F(CCOFPTest, ErrorsAndANewDeviceName)
{
    first.OutputResult = 111;
    EXPECT_FALSE(Receipt());
    EXPECT_EQ(Errors().size(), 1) << Errors().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(first.Closes, 1);
    first.OutputResult = 0;
    EXPECT_TRUE(Receipt());
    // One opening before the failure and one by the receipt after it.
    EXPECT_EQ(first.Opens, 2);

    driver->SetLDN(QStringLiteral("FP2"));
    // The first close came from the failed call, the second from the change of name.
    EXPECT_EQ(first.Closes, 2);
    EXPECT_EQ(second.Opens, 1);
    EXPECT_TRUE(second.Enabled);
    prompt.Errors.clear();
    driver->SetLDN(QStringLiteral("Nowhere"));
    EXPECT_FALSE(driver->HasControl());
    EXPECT_EQ(Errors().size(), 1) << "the new name is tried at once";
    EXPECT_FALSE(Receipt());
    // The failed receipt must not fall back to the device that was in use before.
    EXPECT_TRUE(second.Printed.isEmpty());
    EXPECT_EQ(Errors().size(), 2) << "and again by the receipt";
}

// The settings load chooses the driver on the bill printer and hands it its values.
class FiscalServiceTest : public SplFpTest
{
protected:
    // Builds on SplFpTest because loading "SlpFp" needs a server. BillPrinter points to the
    // fixture's printer, so the settings load and the service work on the object the test
    // inspects.
    void SetUp() override
    {
        SplFpTest::SetUp();
        RegisterFiscalDrivers();
        BillPrinter = &printer;
        WorkerPassword = QStringLiteral("op-secret");
    }
    // Undone in reverse order: the global pointer is cleared before the base fixture takes down
    // the printer it points to.
    void TearDown() override
    {
        BillPrinter = nullptr;
        WorkerPassword.clear();
        Services::Register<TFiscalPrinterService>(nullptr);
        SplFpTest::TearDown();
    }
    // Entries stay in the ini between calls, so a value written once, such as AdminPassword, is
    // seen by each later load too. FP1 is meant for the OPOS driver, COM4 for the drivers with a
    // port.
    void Load(const char *Driver)
    {
        const QString s = QStringLiteral("frmBillConfig");
        ini.WriteBool(s, QStringLiteral("IsFiscalPrinter"), true);
        ini.WriteString(s, QStringLiteral("FiscPrinterInterface"), QLatin1String(Driver));
        ini.WriteString(s, QStringLiteral("BillPrinterName"), QStringLiteral("FP1"));
        ini.WriteString(s, QStringLiteral("COMPort"), QStringLiteral("COM4"));
        ini.WriteBool(s, QStringLiteral("UseTrainingMode"), false);
        LoadBillPrinterSettings(ini);
    }
    TKeltroMemIniFile ini;
};

TEST_F(FiscalServiceTest, SettingsReachTheDrivers)
{
    TFiscalPrinterService &service = Services::Get<TFiscalPrinterService>();
    Load("OPOS");
    EXPECT_EQ(dynamic_cast<TPrinterCCOFP &>(*printer.FiscalPrinter).LDN(), "FP1");
    EXPECT_FALSE(printer.FiscalPrinter->TrainingMode);
    for (const char *serial : {"KubeFP", "QPrintFP", "SUP-80FP"}) {
        Load(serial);
        EXPECT_EQ(service.FiscalDriverName(), QLatin1String(serial));
        EXPECT_EQ(dynamic_cast<TPrinterSerialFP &>(*printer.FiscalPrinter).ComPort, "COM4") << serial;
    }
    Load("FPrint");
    EXPECT_EQ(dynamic_cast<TPrinterFPrintFP &>(*printer.FiscalPrinter).Port, "COM4");
    Load("SlpFp");
    auto *slpFp = dynamic_cast<TPrinterSplFp *>(printer.FiscalPrinter.get());
    ASSERT_TRUE(slpFp);
    EXPECT_EQ(slpFp->Port, "COM4");
    // The value comes from WorkerPassword, not from the ini.
    EXPECT_EQ(slpFp->Password, "op-secret");
    ini.WriteString(QStringLiteral("frmBillConfig"), QStringLiteral("AdminPassword"), QStringLiteral("4711"));
    Load("SlpFp");
    // The second load updates the fields of the existing object, so slpFp is still valid below.
    EXPECT_EQ(printer.FiscalPrinter.get(), slpFp) << "the same name keeps the driver";
    EXPECT_EQ(slpFp->AdminPassword, "4711");
    ini.WriteString(QStringLiteral("frmBillConfig"), QStringLiteral("ServerURL"),
                    QStringLiteral("https://sdc.example"));
    ini.WriteString(QStringLiteral("frmBillConfig"), QStringLiteral("AccessCode"), QStringLiteral("AC9"));
    Load("FijiSDC");
    auto *signing = dynamic_cast<TPrinterFijiSDC *>(printer.FiscalPrinter.get());
    ASSERT_TRUE(signing);
    // The AdminPassword written for the server's driver reaches this one as its certificate
    // password.
    EXPECT_EQ(signing->CertPassword, "4711");
    EXPECT_EQ(signing->ServerURL, "https://sdc.example");
    EXPECT_EQ(signing->AccessCode, "AC9");
    EXPECT_FALSE(signing->TrainingMode);
    EXPECT_TRUE(Errors().isEmpty());

    // A name outside the list leaves no driver and says so once.
    for (int load = 0; load < 2; ++load)
        Load("Nowhere");
    EXPECT_FALSE(printer.FiscalPrinter);
    EXPECT_TRUE(service.FiscalDriverName().isEmpty());
    // Two loads give one message, unlike a known driver whose server is missing, which complains
    // at each choice.
    ASSERT_EQ(Errors().size(), 1);
    EXPECT_TRUE(Errors()[0].startsWith(QStringLiteral("\"Nowhere\" is not a fiscal printer driver")));
}

// The order of a receipt and its payments' media types reach the invoice-signing driver only.
TEST_F(FiscalServiceTest, OrderDataReachesTheSigningDriver)
{
    TFiscalPrinterService &service = Services::Get<TFiscalPrinterService>();
    TFiscalServiceOrderData data;
    data.IsOriginal = false;
    data.IsRefund = data.IsTaxFree = true;
    data.ReferentDocumentNumber = QStringLiteral("I1");
    data.OrderId = 7;
    data.BuyerId = QStringLiteral("VAT9");
    data.Cashier = QStringLiteral("Lee");
    data.InvoiceNumber = QStringLiteral("007");
    // The driver has to be chosen first, because the order data goes to the one in use at that
    // moment.
    Load("FijiSDC");
    service.SetFiscalServiceOrderData(data);
    // The last argument is the media type, checked below as PaymentType.
    service.PrintPayment(QStringLiteral("Cash"), Money::fromText(u"5"), 1);
    auto &signing = dynamic_cast<TPrinterFijiSDC &>(*printer.FiscalPrinter);
    EXPECT_FALSE(signing.IsOriginal);
    EXPECT_TRUE(signing.IsRefund);
    EXPECT_TRUE(signing.IsTaxFree);
    EXPECT_EQ(signing.ReferentDocumentNumber, "I1");
    EXPECT_EQ(signing.OrderId, 7);
    EXPECT_EQ(signing.BuyerId, "VAT9");
    EXPECT_EQ(signing.Cashier, "Lee");
    EXPECT_EQ(signing.InvoiceNumber, "007");
    EXPECT_EQ(signing.PaymentType, 1);

    Load("FPrint");
    service.SetFiscalServiceOrderData(data); // another driver takes no order data
    EXPECT_EQ(service.FiscalDriverName(), "FPrint");
}

} // namespace

// With this driver the drawer is opened by the fiscal printer, whatever the drawer's own method.
TEST_F(SplFpTest, CashDrawerOpensThroughTheServer)
{
    printer.SelectFiscalDriver(QStringLiteral("SlpFp"));
    TPOSCashDrawer drawer;
    drawer.Printer = &printer;
    drawer.ConMethod = QStringLiteral("com");
    // No such port exists, so a drawer that used its own "com" method could not succeed here.
    drawer.ComPort = QStringLiteral("/nonexistent/port");
    log.clear();
    EXPECT_TRUE(drawer.OpenDrawer());
    EXPECT_EQ(log, QStringList({"OpenMoneyBox"}));
    // The server reads the fixture's results at each call, so the new answer counts at once: a
    // code other than 0 gives false and one message.
    results.insert(QStringLiteral("OpenMoneyBox"), 5);
    EXPECT_FALSE(drawer.OpenDrawer());
    EXPECT_EQ(Errors().size(), 1);
}
