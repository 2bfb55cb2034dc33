/*
 * Checks the bill printer from its text helpers down to the bytes or pages that reach a device.
 * SetPrinterType chooses the way out: 0 an OPOS device, 1 a CUPS queue, 3 a port, 4 a command. On
 * a queue, PrnModule then picks the canvas (0), the report (1), HTML (2) or raw text (3). Output
 * is caught at the far end of a serial pair, in a fake device, in a file, or by a private CUPS
 * server, whose PDF jobs are rendered to pictures and judged by pixel colours. Shown errors gather
 * in the fixture's prompt, and Errors() returns them.
 */
#include "devices/printing/POSPrinter.h"
#include "foundation/system/AtomicFile.h"
#include "data/DM.h"
#include "data/services/DeviceServices.h"
#include "data/services/Services.h"
#include "devices/printing/BillPrinter.h"
#include "foundation/system/AppFolder.h"
#include "tests/devices/CupsTestServer.h"
#include "tests/devices/POSPrinterTestBase.h"
#include "tests/support/TestSupport.h"
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSerialPort>

namespace {

TEST(POSPrinterText, ExpandCommandBlocks)
{
    // Both separators and both tag forms must give these same five bytes.
    const QByteArray kick = Bytes({27, 112, 0, 25, 250});
    struct Case
    {
        const char *name;
        QString text;
        QByteArray expected;
    } cases[] = {
        {"braces with commas", QStringLiteral("{$command}27,112,0,25,250{$/command}"), kick},
        {"braces with semicolons", QStringLiteral("{$command}27;112;0;25;250{$/command}"), kick},
        {"tags", QStringLiteral("<command>27,112,0,25,250</command>"), kick},
        {"text around stays",
         QStringLiteral("Total\r\n{$command}27,112,0,25,250{$/command}End <command>10</command>."),
         "Total\r\n" + kick + "End \n."},
        {"no block", QStringLiteral("Plain 27,112"), "Plain 27,112"},
    };
    // Latin-1 keeps each character up to 255 as one byte, so 250 survives the comparison; UTF-8
    // would make two bytes of it.
    for (const Case &c : cases)
        EXPECT_EQ(TPOSPrinter::ExpandCommandBlocks(c.text).toLatin1(), c.expected) << c.name;
    // A bad item throws instead of being skipped, both a non-number such as x1 and the empty item
    // between two semicolons. A damaged command therefore never turns into a shorter one.
    EXPECT_THROW(TPOSPrinter::ExpandCommandBlocks(QStringLiteral("{$command}27,x1{$/command}")),
                 EConvertError);
    EXPECT_THROW(TPOSPrinter::DecodeByteList(QStringLiteral("27;;112")), EConvertError);
}

TEST(POSPrinterText, FieldsAfterCreateAndPrinterTypeCodes)
{
    TPOSPrinter printer;
    EXPECT_EQ(printer.Copies, 1);
    EXPECT_EQ(printer.FiscPrinterInterface, "OPOS");
    EXPECT_EQ(printer.DeviceName, "Printer");
    EXPECT_EQ(printer.IconScaleFactor, 25);
    EXPECT_EQ(printer.LogoScaleFactor, 100);
    EXPECT_EQ(printer.QRCodeScaleFactor, 100);
    EXPECT_EQ(printer.PrinterType, 1);
    EXPECT_EQ(printer.PrnModule, 0);
    EXPECT_EQ(printer.PrnCOMPort, "COM1");
    EXPECT_EQ(printer.MarginTop + printer.MarginLeft + printer.MarginBottom + printer.MarginRight, 4.0);
    EXPECT_FALSE(printer.AutocutBill || printer.ShowLogo || printer.StretchLogo || printer.PrintInCenter);
    EXPECT_FALSE(printer.OposPrinter);
    // The first number is the code passed in, the second the PrinterType stored. They differ: 3 is
    // stored as 2 and 4 as 3, while codes without a type, such as 2, 5 and -1, end up as 0. The
    // tests below pass codes, not types.
    const std::pair<int, int> codes[] = {{1, 1}, {3, 2}, {4, 3}, {0, 0}, {2, 0}, {5, 0}, {-1, 0}};
    for (auto [code, type] : codes) {
        printer.SetPrinterType(code);
        EXPECT_EQ(printer.PrinterType, type) << "code " << code;
    }
}

TEST(POSPrinterText, BillHtmlAndRendererArguments)
{
    // In plain text each line break becomes a br tag. In an HTML bill the break between A and B
    // changes, but those outside the body stay. The last bill, with a table in its body, comes
    // back unchanged.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("Bill\r\nTotal 5.00\r\n"), QStringLiteral("Bill<br>Total 5.00<br>")},
        {QStringLiteral("<html>\r\n<body>A\r\nB</body>\r\n</html>"),
         QStringLiteral("<html>\r\n<body>A<br>B</body>\r\n</html>")},
        {QStringLiteral("<body>\r\n<table><tr><td>A</td></tr>\r\n</table></body>"),
         QStringLiteral("<body>\r\n<table><tr><td>A</td></tr>\r\n</table></body>")},
    };
    for (const auto &[text, html] : cases)
        EXPECT_EQ(TPOSPrinter::BillHtml(text), html);
    // The folder is put directly before both file names, so it has to end with a slash.
    EXPECT_EQ(TPOSPrinter::HtmlRendererArguments(2480, 9, QStringLiteral("/data/")),
              QStringList({"--quality", "100", "--width", "2480", "--zoom", "2.42", "--minimum-font-size",
                           "9", "/data/invoice.htm", "/data/invoice.jpg"}));
}

// The service makes BillPrinter with its defaults, passes the settings on, and frees it; the fiscal driver,
// the cash drawer and the bill texts are services of their own, not registered by the printer.
TEST(BillPrinterService, MakesAndFreesBillPrinter)
{
    RegisterBillPrinter();
    TBillPrinterService &service = Services::Get<TBillPrinterService>();
    EXPECT_FALSE(Services::IsRegistered<TFiscalPrinterService>());
    EXPECT_FALSE(Services::IsRegistered<TCashDrawerService>());
    service.CreateBillPrinter();
    ASSERT_TRUE(BillPrinter);
    // Code 4 is stored as type 3, which shows that the service goes through the printer's own
    // setter and does not write the field.
    service.SetPrinterType(4);
    service.SetPrinterName(QStringLiteral("Bar"));
    EXPECT_EQ(BillPrinter->PrinterType, 3);
    EXPECT_EQ(BillPrinter->PrinterName, "Bar");
    service.FreeBillPrinter();
    EXPECT_FALSE(BillPrinter);
    // The service table outlasts the test, so the entry is replaced before other tests run.
    Services::Register<TBillPrinterService>(nullptr);
}

// What arrives at the far end of a serial pair until Expected bytes came or a few seconds passed.
QByteArray ReadFarEnd(QSerialPort &FarEnd, qsizetype Expected)
{
    QByteArray data;
    // The wait goes in steps of 100 ms, so the deadline is looked at between them. After a timeout
    // the bytes received so far are returned, and the caller's comparison shows what is missing.
    const QDeadlineTimer deadline(5000);
    while (data.size() < Expected && !deadline.hasExpired())
        if (FarEnd.waitForReadyRead(100)) data += FarEnd.readAll();
    // Whatever is still buffered is added, so surplus bytes can show up as a difference too.
    return data + FarEnd.readAll();
}

TEST_F(POSPrinterTest, PortSendsExpandedLinesWithCRLF)
{
    SerialPair line(work.path(), QStringLiteral("printer"));
    ASSERT_TRUE(line.Started());
    QSerialPort far(line.FarEnd);
    // The far end is opened before printing, so a reader is there when the bytes arrive.
    ASSERT_TRUE(far.open(QIODevice::ReadOnly));
    printer.SetPrinterType(3);
    printer.PrnCOMPort = line.Port;
    ASSERT_TRUE(
        printer.PrintBillText(QStringLiteral("Bill 7\r\nTotal\r\n{$command}27,112,0,25,250{$/command}")))
        << Errors().join(QLatin1Char('\n')).toStdString();
    // The last line of the bill has no line break of its own, yet CRLF follows its five command
    // bytes as well.
    const QByteArray expected = "Bill 7\r\nTotal\r\n" + Bytes({27, 112, 0, 25, 250}) + "\r\n";
    EXPECT_EQ(ReadFarEnd(far, expected.size()), expected);
    EXPECT_TRUE(Errors().isEmpty());
}

// The device layer's POS printer on a serial line speaks ESC/POS: the text, then the cut, in one transaction.
TEST_F(POSPrinterTest, OposSerialPrinterPrintsAndCuts)
{
    SerialPair line(work.path(), QStringLiteral("receipt"));
    ASSERT_TRUE(line.Started());
    // The entry ties the name Counter to the near end of the pair, so the printer finds the line
    // by its name and not through PrnCOMPort.
    WriteDeviceFile("[POSPrinter]\nCounter=serial," + line.Port.toUtf8() + "\n");
    QSerialPort far(line.FarEnd);
    ASSERT_TRUE(far.open(QIODevice::ReadOnly));
    printer.SetPrinterType(0);
    printer.SetPrinterName(QStringLiteral("Counter"));
    printer.AutocutBill = true;
    // The last byte of the cut follows the rate: 0 for 100 and 1 for 60, which in ESC/POS are the
    // full and the partial cut.
    const struct
    {
        int rate;
        QByteArray cut;
    } cuts[] = {{100, Bytes({0x1d, 0x56, 0})}, {60, Bytes({0x1d, 0x56, 1})}};
    for (const auto &c : cuts) {
        printer.CuttingRate = c.rate;
        // The escape \x01 takes in every hex digit that follows. It ends here because T is not
        // one; a text starting with a digit or with A to F would become part of it.
        const QString text =
            QStringLiteral("Table 4\r\n") + QChar(0x1b) + QStringLiteral("E\x01Total 12.50\r\n");
        ASSERT_TRUE(printer.PrintBillText(text)) << Errors().join(QLatin1Char('\n')).toStdString();
        // The text already ends with CRLF, so nothing is added between it and the cut, and the
        // control bytes inside it arrive unchanged.
        const QByteArray expected = text.toLatin1() + c.cut;
        EXPECT_EQ(ReadFarEnd(far, expected.size()), expected) << "cutting rate " << c.rate;
    }
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(POSPrinterTest, NewOposNameReopensTheDevice)
{
    FakeOposDevice first(QStringLiteral("first")), second(QStringLiteral("second"));
    WriteDeviceFile("[POSPrinter]\nOne=fake,first\nTwo=fake,second\n");
    printer.SetPrinterType(0);
    // With two copies each text reaches the device twice, so A and then B leave AABB.
    printer.Copies = 2;
    printer.SetPrinterName(QStringLiteral("One"));
    ASSERT_TRUE(printer.PrintBillText(QStringLiteral("A")));
    ASSERT_TRUE(printer.PrintBillText(QStringLiteral("B")));
    EXPECT_EQ(first.Opens, 1);
    EXPECT_EQ(first.Printed, "AABB");
    // A new name closes the old device at once, but the new one is opened only by the next print.
    // That is why second.Opens is still 0 below.
    printer.SetPrinterName(QStringLiteral("Two"));
    EXPECT_EQ(first.Closes, 1);
    EXPECT_EQ(second.Opens, 0);
    ASSERT_TRUE(printer.PrintBillText(QStringLiteral("C")));
    EXPECT_EQ(second.Opens, 1);
    EXPECT_EQ(second.Printed, "CC");
    EXPECT_TRUE(Errors().isEmpty());

    // A device that fails a print is dropped and reopened by the next one.
    second.OutputResult = 111;
    EXPECT_FALSE(printer.PrintBillText(QStringLiteral("D")));
    EXPECT_EQ(second.Closes, 1);
    // One message although two copies were asked for: the print stops at the first failure.
    EXPECT_EQ(Errors().size(), 1);
    second.OutputResult = 0;
    ASSERT_TRUE(printer.PrintBillText(QStringLiteral("E")));
    EXPECT_EQ(second.Opens, 2);
    // Nothing of the failed D is here, and the record goes on over the reopening.
    EXPECT_EQ(second.Printed, "CCEE");
    // Closing by hand also drops the control, so a later print would have to open the device
    // again.
    printer.CloseOposPrinter();
    EXPECT_EQ(second.Closes, 2);
    EXPECT_FALSE(printer.OposPrinter);
}

TEST_F(POSPrinterTest, CommandGetsTheBillFile)
{
    printer.SetPrinterType(4);
    const QString ran = work.path() + QStringLiteral("/ran");
    // This command has no placeholder for the bill, so it shows whether a command without one
    // still runs. The bill file is written all the same, as the checks below need it.
    printer.PrnCommand = QStringLiteral("touch \"%1\"").arg(ran);
    ASSERT_TRUE(printer.PrintBillText(QStringLiteral("Bill\r\n<command>65,66</command>\r\n")))
        << Errors().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(QFile::exists(ran)) << "the command without <billfile> ran unchanged";
    // Command blocks are expanded in the file too: 65,66 becomes AB. The text already ended with a
    // line break, so no second one is added.
    EXPECT_EQ(ReadTestFile(dataFolder + QStringLiteral("bill.txt")), "Bill\r\nAB\r\n");
    EXPECT_EQ(FileMode(dataFolder + QStringLiteral("bill.txt")), DataFileMode) << "the bills are the owner's";

    const QString copy = work.path() + QStringLiteral("/copy.txt");
    for (const char *tag : {"<billfile>", "{$billfile}"}) {
        // Without this the copy made for the first tag would let the second one pass.
        QFile::remove(copy);
        printer.PrnCommand = QStringLiteral("cp %1 \"%2\"").arg(QLatin1String(tag), copy);
        ASSERT_TRUE(printer.PrintBillText(QStringLiteral("Room 12"))) << tag;
        // Here the text had no line break at its end, and the file gets one.
        EXPECT_EQ(ReadTestFile(copy), "Room 12\r\n") << tag;
    }
    EXPECT_TRUE(Errors().isEmpty());
}

// Each failure is shown once, and the print reports it.
TEST_F(POSPrinterTest, FailedPrintsSaySo)
{
    struct Case
    {
        const char *name;
        int type;
        QString command;
        QString port;
    } cases[] = {
        {"command exits non-zero", 4, QStringLiteral("sh -c \"exit 3\""), {}},
        {"command cannot start", 4, QStringLiteral("/nonexistent/printbill <billfile>"), {}},
        {"command not defined", 4, {}, {}},
        {"port missing", 3, {}, work.path() + QStringLiteral("/closed-pty")},
        {"OPOS name not configured", 0, {}, {}},
    };
    // The section is there but empty, so the name Nowhere leads to no device.
    WriteDeviceFile("[POSPrinter]\n");
    for (const Case &c : cases) {
        // The prompt is shared by all cases, so the errors of the previous one must go before this
        // one is counted.
        prompt.Errors.clear();
        // All settings are written in each case, so none is left over from the case before.
        printer.SetPrinterType(c.type);
        printer.PrnCommand = c.command;
        printer.PrnCOMPort = c.port;
        printer.SetPrinterName(QStringLiteral("Nowhere"));
        EXPECT_FALSE(printer.PrintBillText(QStringLiteral("Bill"))) << c.name;
        EXPECT_EQ(Errors().size(), 1) << c.name << ": " << Errors().join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(POSPrinterTest, ClosedPtyFailsThePrint)
{
    printer.SetPrinterType(3);
    {
        // The inner block ends the pair before the print. Only its port name remains in the
        // printer, and it then points to a line that is gone.
        SerialPair line(work.path(), QStringLiteral("gone"));
        ASSERT_TRUE(line.Started());
        printer.PrnCOMPort = line.Port;
    }
    EXPECT_FALSE(printer.PrintBillText(QStringLiteral("Bill")));
    ASSERT_EQ(Errors().size(), 1);
    EXPECT_TRUE(Errors()[0].startsWith(QStringLiteral("Cannot connect to printer via ")))
        << Errors()[0].toStdString();
}

// The bill printer on queues of a private CUPS server.
class CupsPrinterTest : public POSPrinterTest
{
protected:
    void SetUp() override
    {
        // The base sets up the printer and its folders first. If an assertion here fails,
        // GoogleTest skips the test body, so the tests can rely on a running server and an
        // existing queue.
        POSPrinterTest::SetUp();
        ASSERT_TRUE(cups.Error.isEmpty()) << cups.Error.toStdString();
        jobFile = cups.AddQueue(QStringLiteral("Bills"));
        ASSERT_FALSE(jobFile.isEmpty());
        printer.SetPrinterType(1);
        printer.SetPrinterName(QStringLiteral("Bills"));
    }
    // Each test gets its own fixture and with it its own server, so a queue stopped or refusing
    // jobs in one test does not affect the next.
    CupsTestServer cups;
    // The file in which the jobs of the queue Bills arrive; empty if the queue could not be added.
    QString jobFile;
};

TEST_F(CupsPrinterTest, RawJobsLandByteForByte)
{
    // The first line below ends with a bare LF and must arrive with CRLF, while the raw command
    // gets no line break at all.
    printer.PrnModule = 3;
    ASSERT_TRUE(printer.PrintBillText(QStringLiteral("Bill 9\nTotal  1.00\r\n")))
        << Errors().join(QLatin1Char('\n')).toStdString();
    const QString kick =
        TPOSPrinter::ExpandCommandBlocks(QStringLiteral("{$command}27,112,0,25,250{$/command}"));
    ASSERT_TRUE(printer.SendRawCommand(kick));
    // Both jobs land in the one file, in the order sent, so the expected bytes are the bill
    // followed directly by the command.
    EXPECT_EQ(cups.WaitForJobs(QStringLiteral("Bills"), 2, jobFile),
              "Bill 9\r\nTotal  1.00\r\n" + Bytes({27, 112, 0, 25, 250}));
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(CupsPrinterTest, StoppedAndUnknownQueuesFail)
{
    printer.PrnModule = 3;
    ASSERT_TRUE(cups.Admin(QStringLiteral("cupsdisable"), {QStringLiteral("Bills")}));
    EXPECT_FALSE(printer.PrintBillText(QStringLiteral("Bill")));
    EXPECT_FALSE(printer.SendRawCommand(QStringLiteral("x")));
    // The stopped queue must fail the canvas path as well, not only the raw one.
    printer.PrnModule = 0;
    EXPECT_FALSE(printer.PrintBillText(QStringLiteral("Bill")));
    // The queue is started again first, so that refusing jobs is the only reason left for the next
    // failure.
    ASSERT_TRUE(cups.Admin(QStringLiteral("cupsenable"), {QStringLiteral("Bills")}));
    ASSERT_TRUE(cups.Admin(QStringLiteral("cupsreject"), {QStringLiteral("Bills")}));
    EXPECT_FALSE(printer.SendRawCommand(QStringLiteral("x")));
    printer.SetPrinterName(QStringLiteral("NoSuchQueue"));
    EXPECT_FALSE(printer.SendRawCommand(QStringLiteral("x")));
    EXPECT_FALSE(printer.PrintBillText(QStringLiteral("Bill")));
    const QStringList errors = Errors();
    // Six calls, six messages: 0 to 2 come from the stopped queue, 3 from the one refusing jobs,
    // and 4 and 5 from the unknown name. The indexes below depend on this order.
    ASSERT_EQ(errors.size(), 6) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(errors[0].contains(QLatin1String("stopped")));
    EXPECT_TRUE(errors[3].contains(QLatin1String("does not accept")));
    EXPECT_TRUE(errors[4].startsWith(QLatin1String("Printer not found")));
    // No failed call may leave a job waiting in the queue, as it would come out once the queue is
    // started again.
    EXPECT_TRUE(cups.WaitForJobs(QStringLiteral("Bills"), 0, jobFile).isEmpty());
}

// The share of a picture's pixels that are pure-ish red.
double RedShare(const QImage &Page)
{
    qsizetype red = 0;
    for (int y = 0; y < Page.height(); ++y)
        for (int x = 0; x < Page.width(); ++x) {
            const QColor c = Page.pixelColor(x, y);
            // Limits instead of exact red let shades from scaling and rendering count. White and
            // black still do not: white has too much green, black too little red.
            if (c.red() > 200 && c.green() < 80 && c.blue() < 80) ++red;
        }
    // On a page of 1000 by 800 pixels, 8000 red ones give 0.01. A picture that failed to load has
    // no pixels and gives 0 divided by 0, which is not a number, so neither comparison in the
    // tests passes for it.
    return double(red) / (qsizetype(Page.width()) * Page.height());
}

TEST_F(CupsPrinterTest, CanvasLogoOnTheFirstCopyOnly)
{
    const QString logo = work.path() + QStringLiteral("/logo.png");
    QImage picture(200, 100, QImage::Format_RGB32);
    // The logo is the only red thing on the bill, so red pixels on a page mean that the logo was
    // drawn there.
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(logo));
    printer.Copies = 2;
    printer.ShowLogo = true;
    printer.ShowLogoOnlyOnFirstCopy = true;
    printer.LogoPath = logo;
    printer.PrintInCenter = true;
    printer.QRCodeText = QStringLiteral("https://example.org/bill?id=9&sum=12.50");
    ASSERT_TRUE(printer.PrintBillText(
        QStringLiteral("Hotel Keltro\r\nRoom 12     2 x 10.00\r\nTotal          20.00\r\n")))
        << Errors().join(QLatin1Char('\n')).toStdString();
    // Both copies come as one job, a PDF with a page for each.
    const QByteArray pdf = cups.WaitForJobs(QStringLiteral("Bills"), 1, jobFile);
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    const QStringList pages = RenderPdfPages(pdf, QStringLiteral("bill-canvas"));
    ASSERT_EQ(pages.size(), 2);
    EXPECT_GT(RedShare(QImage(pages[0])), 0.001);
    // Exactly 0, since a single red pixel would mean the logo got onto the second copy.
    EXPECT_EQ(RedShare(QImage(pages[1])), 0.0);
}

// The rows of a page that hold red, and those that hold dark (text) pixels.
void Rows(const QImage &Page, QList<int> &Red, QList<int> &Dark)
{
    // Rows are visited from top to bottom, so the first entry of a list is its highest row and the
    // last its lowest. A row can be in both lists. The lists are not cleared, so the caller passes
    // empty ones.
    for (int y = 0; y < Page.height(); ++y) {
        bool red = false, dark = false;
        for (int x = 0; x < Page.width(); ++x) {
            const QColor c = Page.pixelColor(x, y);
            red = red || (c.red() > 200 && c.green() < 80 && c.blue() < 80);
            dark = dark || (c.red() < 80 && c.green() < 80 && c.blue() < 80);
        }
        if (red) Red.append(y);
        if (dark) Dark.append(y);
    }
}

// With the invoice-signing service the verification picture (Base64 GIF) stands between the invoice and its
// "END OF FISCAL INVOICE" line.
TEST_F(CupsPrinterTest, SignedInvoicePictureBeforeItsEndLine)
{
    // One red pixel (Qt writes no GIF); stretched into the picture's square.
    const QByteArray data = QByteArray::fromHex("474946383961010001008000"
                                                "00ff0000000000"
                                                "2c00000000010001000002024401003b");
    // Makes sure that Qt can read GIF here; otherwise the missing picture would look like a fault
    // of the printer.
    ASSERT_FALSE(QImage::fromData(data, "GIF").isNull());
    printer.FiscPrinterInterface = QStringLiteral("FijiSDC");
    // With this interface the field holds the picture itself in Base64, not a text to be encoded
    // as a QR code.
    printer.QRCodeText = QString::fromLatin1(data.toBase64());
    ASSERT_TRUE(printer.PrintBillText(QStringLiteral("INVOICE 77\r\nTotal 20.00\r\n"
                                                     "---- END OF FISCAL INVOICE ----\r\n")))
        << Errors().join(QLatin1Char('\n')).toStdString();
    const QStringList pages =
        RenderPdfPages(cups.WaitForJobs(QStringLiteral("Bills"), 1, jobFile), QStringLiteral("bill-signed"));
    ASSERT_EQ(pages.size(), 1);
    // The picture gives the red rows and the text the dark ones, so comparing row numbers tells
    // what stands above what.
    QList<int> red, dark;
    Rows(QImage(pages[0]), red, dark);
    ASSERT_FALSE(red.isEmpty());
    ASSERT_FALSE(dark.isEmpty());
    EXPECT_LT(dark.first(), red.first()) << "the invoice above the picture";
    EXPECT_GT(dark.last(), red.last()) << "the end line below it";
}

TEST_F(CupsPrinterTest, ReportAndHtmlPrintTheirCopies)
{
    const struct
    {
        int module;
        const char *name;
    } modules[] = {{1, "bill-report"}, {2, "bill-html"}};
    printer.Copies = 2;
    // The wait counts all jobs of the queue since the server started, so the number goes on from 1
    // to 2 although the file is removed in between.
    int jobs = 0;
    for (const auto &m : modules) {
        // Jobs are added to the end of the file, so the first PDF would otherwise stand before the
        // second.
        QFile::remove(jobFile);
        printer.PrnModule = m.module;
        ASSERT_TRUE(printer.PrintBillText(QStringLiteral("Hotel Keltro\r\nTotal 20.00\r\n"))) << m.name;
        const QByteArray pdf = cups.WaitForJobs(QStringLiteral("Bills"), ++jobs, jobFile);
        EXPECT_EQ(RenderPdfPages(pdf, QLatin1String(m.name)).size(), 2) << m.name;
    }
    // The HTML print leaves its page behind: the line breaks have become br tags, and the file
    // itself ends with CRLF.
    EXPECT_EQ(ReadTestFile(dataFolder + QStringLiteral("invoice.htm")),
              "Hotel Keltro<br>Total 20.00<br>\r\n");
}

// The external renderer gets its arguments as a list; its one picture is printed once per copy.
TEST_F(CupsPrinterTest, HtmlRendererRendersOnce)
{
    const QString jpg = work.path() + QStringLiteral("/rendered.jpg");
    QImage rendered(400, 200, QImage::Format_RGB32);
    rendered.fill(Qt::red);
    ASSERT_TRUE(rendered.save(jpg));
    const QString record = work.path() + QStringLiteral("/arguments.txt");
    // A shell script under the renderer's name in the program folder takes its place.
    QFile script(AppFolder + QStringLiteral("wkhtmltoimage"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The script appends its arguments one to a line, so a second run would add to the record and
    // not replace it. It then copies the prepared picture to its last argument, the output file.
    // With ten arguments the eval line becomes last=${10}; the braces are needed because $10 would
    // be read as $1 followed by a 0.
    script.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done >> '%1'\neval "
                                "last=\\${$#}\ncp '%2' \"$last\"\n")
                     .arg(record, jpg)
                     .toUtf8());
    // Closing writes out the buffered text, and Linux does not run a file that is still open for
    // writing.
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    printer.PrnModule = 2;
    printer.Copies = 2;
    ASSERT_TRUE(printer.PrintBillText(QStringLiteral("<p>Bill</p>")))
        << Errors().join(QLatin1Char('\n')).toStdString();
    const QStringList arguments =
        QString::fromUtf8(ReadTestFile(record)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // One run has ten arguments, so a run for each of the two copies would leave twenty lines. The
    // check also guards the access to arguments[3] below.
    ASSERT_EQ(arguments.size(), 10) << "the renderer ran once";
    // The width is taken from the run itself, as the value after --width. The comparison then
    // shows that the zoom, the font size and the file paths go with it.
    EXPECT_EQ(arguments, TPOSPrinter::HtmlRendererArguments(arguments[3].toInt(), 10, dataFolder));
    const QStringList pages = RenderPdfPages(cups.WaitForJobs(QStringLiteral("Bills"), 1, jobFile),
                                             QStringLiteral("bill-renderer"));
    ASSERT_EQ(pages.size(), 2);
    // Red on the second page shows that the later copy uses the same rendered picture.
    EXPECT_GT(RedShare(QImage(pages[1])), 0.01);
}

} // namespace

// A text bill drawn on pages keeps its columns in a proportional bill font: the amounts of a line of narrow
// letters and of a line of wide ones end at the same place.
TEST_F(CupsPrinterTest, TextBillColumnsLineUpInAProportionalFont)
{
    printer.Font = QFont(QStringLiteral("DejaVu Sans"), 11);
    // Both lines have ten letters, five spaces and the amount, so the amounts start in the same
    // column. Drawn as plain running text, the narrow letters would let the first amount end much
    // further left. The blank line keeps the two apart for the scan below.
    ASSERT_TRUE(printer.PrintBillText(QStringLiteral("iiiiiiiiii     1.00\r\n\r\nWWWWWWWWWW     1.00\r\n")))
        << Errors().join(QLatin1Char('\n')).toStdString();
    const QByteArray pdf = cups.WaitForJobs(QStringLiteral("Bills"), 1, jobFile);
    const QStringList pages = RenderPdfPages(pdf, QStringLiteral("bill-canvas-columns"), 100);
    ASSERT_EQ(pages.size(), 1);
    const QImage page(pages[0]);
    // The rightmost dark pixel of each text line; lines are separated by rows without ink.
    QList<int> ends;
    bool inLine = false;
    for (int y = 0; y < page.height(); ++y) {
        // Stays -1 for a row without ink; otherwise it ends as the last dark column, since x only
        // grows.
        int right = -1;
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 128) right = x;
        if (right >= 0 && !inLine) ends.append(right);
        // The first inked row of a line adds its entry above, and the rows after it can only raise
        // it. Rows ending at -1, 300, 305, -1, 306 give the entries 305 and 306. The append has to
        // come first, because last() needs a list that is not empty.
        if (right >= 0) ends.last() = qMax(ends.last(), right);
        inLine = right >= 0;
    }
    ASSERT_EQ(ends.size(), 2);
    // Two pixels are allowed for rounding and smoothed edges.
    EXPECT_LE(qAbs(ends[0] - ends[1]), 2) << ends[0] << " " << ends[1];
}
