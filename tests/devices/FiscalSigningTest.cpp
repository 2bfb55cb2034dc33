/*
 * Tests the driver TPrinterFijiSDC at two depths. FijiSDCTest takes the driver from the bill
 * printer and compares the strings it builds, its settings checks, the service address and the
 * filled bill template without a service. FijiSDCSignTest creates the driver itself, gives it an
 * order in an embedded database and lets it post to a local signing service. Both go the same way:
 * set the driver's fields, call BeginReceipt, then PrintItem for each line, then EndReceipt, which
 * signs and reports success. One driver serves a whole test, so fields set for one case stay until
 * they are set again.
 */
#include "data/services/CompanionLib.h"
#include "data/services/Services.h"
#include "devices/CompanionLib.h"
#include "devices/fiscal/PrinterFijiSDC.h"
#include "foundation/system/FileHelpers.h"
#include "logic/MoneyText.h"
#include "tests/dbsupport/DMTestBase.h"
#include "tests/devices/CardTestSupport.h"
#include "tests/devices/FiscalTestBase.h"
#include "tests/devices/SigningService.h"
#include "tests/support/NetServers.h"
#include "tests/support/TestSupport.h"
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTimer>

namespace {

// Makes the tax data of a line that is charged just the listed taxes. Charged holds tax numbers
// from 1 to 6, not indexes; a 0 or a 7 would reach outside the flags array.
TItemRec Taxes(std::initializer_list<int> Charged, bool NonTaxable = false)
{
    TItemRec item;
    // A default TItemRec counts as charged with all six taxes, as the tips line in LabelsOfALine
    // shows, so the flags are cleared before the wanted ones are set.
    item.ApplyTax1 = item.ApplyTax2 = item.ApplyTax3 = item.ApplyTax4 = item.ApplyTax5 = item.ApplyTax6 =
        false;
    bool *flags[] = {&item.ApplyTax1, &item.ApplyTax2, &item.ApplyTax3,
                     &item.ApplyTax4, &item.ApplyTax5, &item.ApplyTax6};
    // Tax 3 sets flags[2], which is ApplyTax3.
    for (int tax : Charged)
        *flags[tax - 1] = true;
    item.NonTaxable = NonTaxable;
    return item;
}

// The first lines of the two error boxes. They end in a line feed because the tests append the
// reason directly and compare the whole message.
const QString SettingsError = QStringLiteral("Error in settings:\n");
const QString SignError = QStringLiteral("Error during sending sign invoice request to TaxCore:\n");
// The reason expected when the answer brings no message of its own. It is compared letter for
// letter, so it has to change together with the driver's text.
const QString NoMessage =
    QStringLiteral("No error message was provided from TaxCore.\nVerify your certificate "
                   "password or certificate itselt.");

} // namespace

// The driver without a service: what it builds and checks before it posts.
class FijiSDCTest : public FiscalTest
{
protected:
    // The base fixture runs first because it prepares the printer and writes installation.ini. The
    // cast gives null if another driver was made, and the assertion then ends the test before the
    // pointer is used.
    void SetUp() override
    {
        FiscalTest::SetUp();
        printer.SelectFiscalDriver(QStringLiteral("FijiSDC"));
        driver = dynamic_cast<TPrinterFijiSDC *>(printer.FiscalPrinter.get());
        ASSERT_TRUE(driver) << "the bill printer makes the signing driver";
    }
    void TearDown() override
    {
        // Takes back the answer that SettingsChecks sets for the internet check. It is not a
        // member of the fixture, so it would otherwise outlast the test.
        SetInternetConnectedAnswer(std::nullopt);
        FiscalTest::TearDown();
    }
    // Borrowed: the printer's FiscalPrinter owns the driver, so this pointer is good only as long
    // as that one is kept.
    TPrinterFijiSDC *driver = nullptr;
};

TEST_F(FijiSDCTest, LabelsOfALine)
{
    // The cases fix an order of precedence. A tax-free order overrides the line, so a non-taxable
    // line gives N-TAX there and B otherwise; NonTaxable in turn overrides the flags, so taxes 1
    // and 2 add no A or P. Only then does each flag give its letter, in the order of the tax
    // numbers.
    const struct
    {
        const char *Case;
        TItemRec Item;
        bool TaxFree;
        const char *Labels;
    } cases[] = {
        {"a tax-free order whatever the flags", Taxes({1, 2}, true), true, "\"N-TAX\""},
        {"a non-taxable line", Taxes({1, 2}, true), false, "\"B\""},
        {"tax 1", Taxes({1}), false, "\"A\""},
        {"tax 2", Taxes({2}), false, "\"P\""},
        {"tax 3", Taxes({3}), false, "\"E\""},
        {"tax 4", Taxes({4}), false, "\"F\""},
        {"tax 5", Taxes({5}), false, "\"D\""},
        {"tax 6", Taxes({6}), false, "\"G\""},
        {"taxes 1 and 3", Taxes({1, 3}), false, "\"A\",\"E\""},
        {"no tax charged", Taxes({}), false, ""},
        {"a tips line", TItemRec(), false, "\"A\",\"P\",\"E\",\"F\",\"D\",\"G\""},
    };
    for (const auto &c : cases) {
        driver->IsTaxFree = c.TaxFree;
        // Empties the items of the case before, so the search in ItemsJson below cannot be met by
        // an earlier line.
        driver->BeginReceipt();
        driver->PrintItem(QStringLiteral("Line"), c.Item, 1, Amount(u"1"));
        EXPECT_EQ(driver->TaxLabels, QLatin1String(c.Labels)) << c.Case;
        // The label list goes into the item between brackets as it stands. With no tax charged it
        // is empty, and the item still carries the member as an empty array.
        EXPECT_TRUE(driver->ItemsJson.contains(QStringLiteral("\"Labels\": [%1]").arg(driver->TaxLabels)))
            << c.Case;
    }
}

// Quantities with three decimals, prices and totals with two, the total worked out exactly from what is sent,
// halves to even; a product code only when there is one.
TEST_F(FijiSDCTest, ItemObjects)
{
    // The rounding cases by number: 0.5 x 0.25 = 0.125 lies halfway and goes to the even 0.12; 1.5
    // x 0.35 = 0.525 goes to 0.52. The price 1.005 is rounded to 1.00 before it is multiplied, so
    // three of them make 3.00, where the unrounded 3.015 would have given 3.02.
    const struct
    {
        const char *Case;
        const char *CField1;
        double Quantity;
        const char16_t *Price;
        const char *Sent; // quantity, unit price and total as sent
    } cases[] = {
        {"coffee", "", 2, u"1.50", "2.000 1.50 3.00"},
        {"a half cent goes to even", "", 0.5, u"0.25", "0.500 0.25 0.12"},
        {"a double would give 0.52", "", 1.5, u"0.35", "1.500 0.35 0.52"},
        {"a price of four decimals is sent as cents", "", 3, u"1.005", "3.000 1.00 3.00"},
        {"with a product code", "5901234123457", 1, u"3", "1.000 3.00 3.00"},
    };
    for (const auto &c : cases) {
        TItemRec item = Taxes({1});
        item.CField1 = QLatin1String(c.CField1);
        driver->BeginReceipt();
        driver->PrintItem(QStringLiteral("Coffee"), item, c.Quantity, Amount(c.Price));
        // Splits into quantity, unit price and total, in that order; each case needs exactly two
        // blanks.
        const QStringList sent = QString::fromLatin1(c.Sent).split(QLatin1Char(' '));
        // The code comes first in the object and brings its own comma, so without one the object
        // starts directly with the name.
        const QString code =
            item.CField1.isEmpty() ? QString() : QStringLiteral("\"GTIN\": \"%1\",").arg(item.CField1);
        EXPECT_EQ(driver->ItemsJson,
                  QStringLiteral("{%1\"Name\": \"Coffee\",\"Quantity\": %2,\"UnitPrice\": %3,"
                                 "\"Labels\": [\"A\"],\"TotalAmount\": %4}")
                      .arg(code, sent[0], sent[1], sent[2]))
            << c.Case;
    }
    // Two lines in one receipt show how the objects are joined: a comma between them and none
    // after the last, since the closing bracket of the request follows there.
    driver->BeginReceipt();
    driver->PrintItem(QStringLiteral("Tea"), Taxes({1}), 1, Amount(u"2"));
    driver->PrintVoidItem(QStringLiteral("Cake"), Taxes({2}), 1, Amount(u"4"));
    EXPECT_EQ(driver->ItemsJson, "{\"Name\": \"Tea\",\"Quantity\": 1.000,\"UnitPrice\": 2.00,\"Labels\": "
                                 "[\"A\"],\"TotalAmount\": 2.00},"
                                 "{\"Name\": \"Cake\",\"Quantity\": 1.000,\"UnitPrice\": 4.00,\"Labels\": "
                                 "[\"P\"],\"TotalAmount\": 4.00}")
        << "a void line is an item like another, its price positive";
}

// The first line of the request: the optional members only where they belong.
TEST_F(FijiSDCTest, RequestHeader)
{
    // ReferentDocumentNumber is filled in all three cases but expected only for the refund and the
    // copy. Cashier and BD depend on their own fields and are left out when these are empty. The
    // members are compared as text, so their order counts too.
    const struct
    {
        const char *Case;
        bool Refund, Original;
        const char *Cashier, *Buyer;
        const char *Members;
    } cases[] = {
        {"a sale", false, true, "", "",
         "\"IT\": \"Normal\",\"TT\": \"Sale\",\"PAC\": \"PAC-7\",\"InvoiceNumber\": \"0042\","},
        {"a refund", true, true, "Smith", "",
         "\"IT\": \"Normal\",\"ReferentDocumentNumber\": \"REF-1\",\"TT\": \"Refund\",\"PAC\": \"PAC-7\","
         "\"Cashier\": \"Smith\",\"InvoiceNumber\": \"0042\","},
        {"a copy of a sale", false, false, "", "VAT-9",
         "\"IT\": \"Copy\",\"ReferentDocumentNumber\": \"REF-1\",\"TT\": \"Sale\",\"PAC\": \"PAC-7\","
         "\"BD\": \"VAT-9\",\"InvoiceNumber\": \"0042\","},
    };
    // The time of issue differs at each run, so only its form is checked: milliseconds and a
    // closing Z. The pattern is anchored at the start, which makes the matched length the place
    // where the comparable rest begins.
    static const QRegularExpression time(QStringLiteral(
        "^\\{\"DateAndTimeOfIssue\": \"\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z\","));
    for (const auto &c : cases) {
        // All these fields must be set before BeginReceipt, which writes them into the request at
        // once; a later change would not reach the header.
        driver->IsRefund = c.Refund;
        driver->IsOriginal = c.Original;
        driver->Cashier = QLatin1String(c.Cashier);
        driver->BuyerId = QLatin1String(c.Buyer);
        driver->ReferentDocumentNumber = QStringLiteral("REF-1");
        driver->AccessCode = QStringLiteral("PAC-7");
        driver->InvoiceNumber = QStringLiteral("0042");
        driver->BeginReceipt();
        const QRegularExpressionMatch match = time.match(driver->Request);
        // Ends the test on a mismatch, because the next check cuts the request at the length of
        // this match.
        ASSERT_TRUE(match.hasMatch()) << driver->Request.toStdString();
        EXPECT_EQ(driver->Request.mid(match.capturedLength()),
                  QLatin1String(c.Members) + QStringLiteral("\r\n"))
            << c.Case;
    }
}

// Each check alone, then all of them: the last failure is the one shown, and nothing is posted.
TEST_F(FijiSDCTest, SettingsChecks)
{
    const QString certificate = dataFolder + QStringLiteral("cert.pem");
    // The combined cases show the order of the checks: the password is checked after the access
    // code, so with both missing the password is reported, and the internet check comes after the
    // others, so with everything missing only that one is shown. A server address of its own lifts
    // the need for internet.
    const struct
    {
        const char *Case;
        bool AccessCode, Password, Certificate, ServerURL, Internet;
        QString Message;
    } cases[] = {
        {"all set", true, true, true, false, true, QString()},
        {"no access code", false, true, true, false, true, QStringLiteral("Access Code (PAC) is empty")},
        {"no password", true, false, true, false, true,
         QStringLiteral("Password for certificate is empty (See Admin Password field).")},
        {"no certificate", true, true, false, false, true,
         QStringLiteral("Certificate file not found in\n") + dataFolder},
        {"no internet", true, true, true, false, false,
         QStringLiteral("Computer is not connected to internet\nCannot communicate with V-SDC.")},
        {"no internet, but a server of our own", true, true, true, true, false, QString()},
        {"the first two", false, false, true, true, true,
         QStringLiteral("Password for certificate is empty (See Admin Password field).")},
        {"all four", false, false, false, false, false,
         QStringLiteral("Computer is not connected to internet\nCannot communicate with V-SDC.")},
    };
    for (const auto &c : cases) {
        // Every field is set in each case, to a value or to empty, because the same driver goes
        // through all of them.
        driver->AccessCode = c.AccessCode ? QStringLiteral("PAC-7") : QString();
        driver->CertPassword = c.Password ? QStringLiteral("secret") : QString();
        driver->ServerURL = c.ServerURL ? QStringLiteral("https://127.0.0.1:9") : QString();
        SetInternetConnectedAnswer(c.Internet);
        // The file of the case before must go, or the cases without a certificate would find it.
        QFile::remove(certificate);
        if (c.Certificate) {
            // Opening for writing creates an empty file. That is enough for the case with all set
            // to pass, so this check looks for the file and not at what it holds.
            QFile file(certificate);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        EXPECT_EQ(driver->SettingsError(), c.Message) << c.Case;
    }
    // The last case through EndReceipt: one box, and the receipt failed.
    driver->BeginReceipt();
    // The driver still has the last case's fields, so all four checks fail here.
    driver->PrintItem(QStringLiteral("Coffee"), TItemRec(), 1, Amount(u"1"));
    EXPECT_FALSE(driver->EndReceipt());
    // The list has one entry, so four failed checks still give a single box: the settings heading
    // and the last reason.
    EXPECT_EQ(Errors(), QStringList{SettingsError + QStringLiteral("Computer is not connected to internet\n"
                                                                   "Cannot communicate with V-SDC.")});
    EXPECT_TRUE(driver->Journal.isEmpty());
}

// The address comes from the driver's own ServerURL if it has one, else from the installation by
// training mode. The same path is added to each of them, so the configured addresses end without a
// slash.
TEST_F(FijiSDCTest, ServiceAddress)
{
    QFile installation(AppFolder + QStringLiteral("installation.ini"));
    // Appending keeps what the base fixture wrote and puts the new keys under its [Installation]
    // section, the last one in the file. Opening with WriteOnly alone would empty the file first.
    ASSERT_TRUE(installation.open(QIODevice::Append));
    installation.write("FiscalServiceStagingUrl=https://staging.example\n"
                       "FiscalServiceProductionUrl=https://production.example\n");
    // QFile buffers what is written, so the file is closed before the driver reads it.
    installation.close();
    driver->TrainingMode = true;
    EXPECT_EQ(driver->SignAddress(), "https://staging.example/api/Sign/SignInvoice");
    driver->TrainingMode = false;
    EXPECT_EQ(driver->SignAddress(), "https://production.example/api/Sign/SignInvoice");
    // Training mode is still off, so this also shows that the driver's own server goes before the
    // production address.
    driver->ServerURL = QStringLiteral("https://127.0.0.1:8443");
    EXPECT_EQ(driver->SignAddress(), "https://127.0.0.1:8443/api/Sign/SignInvoice");
}

// The invoice type of a copy by training mode and refund; every other tag from the answer.
TEST_F(FijiSDCTest, CopyTags)
{
    // An answer made by hand, so FillBillText can be tested without a post. DT has seven decimals
    // of a second and an offset; the bill shows the same clock time, 14:30:05, without either and
    // without converting it.
    const QJsonObject answer =
        QJsonDocument::fromJson(
            R"({"TIN":"100000001","BusinessName":"Keltro","LocationName":"Bar","Address":"1 Road",
                "District":"Suva","IN":"X-1","IC":"7/9NS","DT":"2026-12-16T14:30:05.1234567+12:00",
                "TaxItems":[{"Label":"A","CategoryName":"VAT","Rate":15,"Amount":0.39},
                            {"Label":"P","CategoryName":"STT","Rate":12.5,"Amount":1}]})")
            .object();
    driver->PaymentType = 1;
    driver->ReferentDocumentNumber = QStringLiteral("X-0");
    driver->Cashier = QStringLiteral("Smith");
    driver->BuyerId = QStringLiteral("VAT-9");
    // The last four tags are filled from the driver's fields set above. The tag qrcode gives a
    // fixed file name, and the others come from the answer.
    driver->BillText =
        QStringLiteral("<tin>|<businessname>|<locationname>|<addr>|<district>|<qrcode>|<in>|<ic>|"
                       "<dt>|<paymenttype>|<refno>|<cashier>|<bd>");
    // BillText is the template before the call and the result after it. The tags are gone then, so
    // a new template is needed before each further call.
    driver->FillBillText(answer);
    EXPECT_EQ(driver->BillText,
              "100000001|Keltro|Bar|1 Road|Suva|qrcode.gif|X-1|7/9NS|2026-12-16 14:30:05|Cash|X-0|"
              "Smith|VAT-9");
    driver->BillText = QStringLiteral("<taxitems>");
    driver->FillBillText(answer);
    // Each tax item becomes one table row. The rates appear without needless zeros, 15 and 12.5,
    // while the amounts go through the same money formatting as here, so the test does not depend
    // on the currency shown.
    EXPECT_EQ(
        driver->BillText,
        QStringLiteral("<tr><td>A</td><td>VAT</td><td class=\"number\">15%</td><td class=\"number\">%1</td>"
                       "</tr><tr><td>P</td><td>STT</td><td class=\"number\">12.5%</td>"
                       "<td class=\"number\">%2</td></tr>")
            .arg(FormatMoneyWithSymbol(Amount(u"0.39")), FormatMoneyWithSymbol(Amount(u"1"))));

    // Training mode replaces the word COPY, and the refund flag chooses the second word.
    const struct
    {
        bool Training, Refund;
        const char *Type;
    } types[] = {{true, false, "TRAINING SALE"},
                 {true, true, "TRAINING REFUND"},
                 {false, false, "COPY SALE"},
                 {false, true, "COPY REFUND"}};
    for (const auto &t : types) {
        driver->TrainingMode = t.Training;
        driver->IsRefund = t.Refund;
        // The tag is in capitals here and in small letters in CopyFillsTheBillText; both are
        // filled, so letter case does not matter in a template.
        driver->BillText = QStringLiteral("<INVTYPE>");
        driver->FillBillText(answer);
        EXPECT_EQ(driver->BillText, QLatin1String(t.Type));
    }
}

// The driver against the local service on a real database: the service demands the client certificate of the
// test authority, and the program checks the service's certificate.
class FijiSDCSignTest : public DMTestBase
{
protected:
    void SetUp() override
    {
        DMTestBase::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so it is asked for here
        // before dm is used.
        if (HasFatalFailure()) return;
        signing = std::make_unique<SigningService>(programDir.filePath(QStringLiteral("installation.ini")),
                                                   dm->DataFolder);
        // The order that the driver signs for. Its id must equal driver.OrderId below, and it
        // starts without an invno, which is how the failure tests can tell that nothing was
        // stored.
        Exec(QStringLiteral("insert into SOrder (orderid, orderno, status) values (5, 42, 1)"));
        driver.CertPassword = QLatin1String(TestCertificates::ClientPassword);
        driver.AccessCode = signing->Pac;
        driver.OrderId = 5;
        driver.InvoiceNumber = QStringLiteral("0042");
        driver.Cashier = QStringLiteral("Smith");
        driver.PaymentType = 1;
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the signing service was built on the data folder
        // of the base fixture, so it goes first.
        signing.reset();
        DMTestBase::TearDown();
    }

    // The service, the driver pointed at it.
    std::unique_ptr<NetServer> Service(const QByteArray &Answer = QByteArray(), const QStringList &More = {})
    {
        // The caller owns the returned server and has to hold it until its last post. A null
        // Answer lets the service sign; other bytes are sent back as the answer. The driver's
        // ServerURL is set on the way.
        return signing->Start(driver, Answer, More);
    }
    // Sends one whole receipt with the driver's present fields and gives back the result of
    // EndReceipt. It has a taxed line of 2 x 1.50 = 3.00 with label A and a non-taxable one of
    // 2.00 with label B. As it begins with BeginReceipt, a test can call it again after changing a
    // field.
    bool Sign(const QString &Name = QStringLiteral("Coffee"))
    {
        driver.BeginReceipt();
        driver.PrintItem(Name, Taxes({1}), 2, Money::fromText(u"1.50"));
        driver.PrintItem(QStringLiteral("Water"), Taxes({}, true), 1, Money::fromText(u"2"));
        return driver.EndReceipt();
    }
    // A null invno reads as an empty string, so isEmpty tells that the order has no signed number.
    QString InvNo() { return Value(QStringLiteral("select invno from SOrder where orderid = 5")).toString(); }
    // Neither the log nor a message holds the certificate password or the access code.
    void ExpectNoSecretShown()
    {
        for (const QString &secret : {QString::fromLatin1(TestCertificates::ClientPassword), signing->Pac}) {
            EXPECT_FALSE(log.Text().contains(secret)) << log.Text().toStdString();
            for (const QString &error : prompt.ErrorTexts())
                EXPECT_FALSE(error.contains(secret)) << error.toStdString();
        }
    }

    std::unique_ptr<SigningService> signing;
    LogCapture log;
    // Made directly, without a bill printer, so SetUp has to supply what the driver needs for an
    // order.
    TPrinterFijiSDC driver;
};

INSTANTIATE_TEST_SUITE_P(Db, FijiSDCSignTest, ::testing::Values(Where::Embedded), WhereName);

// A sale is signed: the service gets the invoice in its three lines with the certificate, the order keeps the
// signed number and its reference, and the journal waits for the bill with CR LF line ends.
TEST_P(FijiSDCSignTest, SaleIsSigned)
{
    const auto service = Service();
    ASSERT_TRUE(service->Started());
    // An original sale does not send this number, but the order must still get it in refno; both
    // are checked below.
    driver.ReferentDocumentNumber = QStringLiteral("REF-3");
    // A quote, a backslash and a line feed each need escaping inside a JSON string. If one went
    // out raw, the body would not parse or the name would come back changed.
    const QString name = QStringLiteral("Tea \"green\" \\ large\n");
    ASSERT_TRUE(Sign(name)) << prompt.ErrorTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(prompt.Errors.isEmpty());

    const QJsonObject seen = service->NextRecord();
    EXPECT_EQ(seen["path"].toString(), "/api/Sign/SignInvoice");
    EXPECT_EQ(seen["client"].toString(), "clerk");
    EXPECT_EQ(seen["headers"].toObject()["content-type"].toString(), "application/json");
    // The record holds each byte of the body as one Latin-1 character, so toLatin1 gives the bytes
    // back and they can then be read as UTF-8.
    const QString body = QString::fromUtf8(seen["body"].toString().toLatin1());
    const QStringList lines = body.split(QStringLiteral("\r\n"));
    // Each of the three lines ends with CR LF, the last one too, so the split gives a fourth,
    // empty part.
    ASSERT_EQ(lines.size(), 4) << body.toStdString();
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("\"Cashier\": \"Smith\",\"InvoiceNumber\": \"0042\",")));
    EXPECT_EQ(lines[1], "\"PaymentType\": \"Cash\",");
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("\"Items\": [{")));
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("}]}")));
    EXPECT_EQ(lines[3], "");
    const QJsonObject invoice = QJsonDocument::fromJson(body.toUtf8()).object();
    // The eight are DateAndTimeOfIssue, IT, TT, PAC, Cashier, InvoiceNumber, PaymentType and
    // Items. The count would catch a BD or another member sent without need.
    EXPECT_EQ(invoice.keys().size(), 8);
    EXPECT_EQ(invoice["Items"].toArray()[0].toObject()["Name"].toString(), name) << "the name arrives intact";
    EXPECT_FALSE(invoice.contains(QStringLiteral("ReferentDocumentNumber")));

    EXPECT_EQ(InvNo(), "TEST1234-TEST1234-1");
    EXPECT_EQ(Value(QStringLiteral("select refno from SOrder where orderid = 5")).toString(), "REF-3");
    EXPECT_TRUE(driver.Journal.contains(QStringLiteral("\r\nIN: TEST1234-TEST1234-1\r\n")))
        << driver.Journal.toStdString();
    EXPECT_TRUE(driver.Journal.endsWith(QStringLiteral("= END OF FISCAL INVOICE ========\r\n")));
    EXPECT_FALSE(driver.Journal.contains(QStringLiteral("\\r\\n"))) << "no escapes are left";
    // fromBase64 skips characters it does not know, so this shows only that the text decodes to
    // something, not that it is a picture.
    EXPECT_FALSE(QByteArray::fromBase64(driver.VerificationQRCode.toLatin1()).isEmpty());
    EXPECT_FALSE(QFile::exists(
        signing->AppData.filePath(QStringLiteral("Keltro Hotel Management System 12/qrcode.gif"))))
        << "only a copy keeps the picture";
    ExpectNoSecretShown();
}

// With no server of its own the training address of the installation is taken, and production otherwise.
TEST_P(FijiSDCSignTest, TrainingGoesToTheStagingAddress)
{
    const auto service = Service();
    // Must come before ServerURL is cleared below, since the running service's address is taken
    // from there. Production gets a different address, so the two can be told apart by where the
    // post goes.
    SetInstallationValues(
        programDir.filePath(QStringLiteral("installation.ini")),
        {{QStringLiteral("FiscalServiceStagingUrl"), driver.ServerURL},
         {QStringLiteral("FiscalServiceProductionUrl"), QStringLiteral("https://127.0.0.1:9")}});
    driver.ServerURL.clear();
    driver.TrainingMode = true;
    ASSERT_TRUE(Sign()) << prompt.ErrorTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(service->NextRecord()["path"].toString(), "/api/Sign/SignInvoice");
    driver.TrainingMode = false;
    // The same receipt now goes to the production address, where the post fails. The box's detail
    // names that address, which proves which of the two was chosen.
    EXPECT_FALSE(Sign());
    ASSERT_EQ(prompt.Errors.size(), 1);
    EXPECT_TRUE(prompt.Errors[0].detail().contains(QStringLiteral("127.0.0.1:9")))
        << prompt.ErrorTexts()[0].toStdString();
}

// A copy writes the verification picture into the program's application-data folder and fills the invoice
// template; the order's numbers stay as they are.
TEST_P(FijiSDCSignTest, CopyFillsTheBillText)
{
    const auto service = Service();
    // The number from the original signing. The service answers with one that ends in 1, so an
    // overwritten order would show at the end of the test.
    Exec(QStringLiteral("update SOrder set invno = 'TEST1234-TEST1234-0' where orderid = 5"));
    driver.IsOriginal = false;
    driver.TrainingMode = false;
    driver.ReferentDocumentNumber = QStringLiteral("TEST1234-TEST1234-0");
    driver.BillText = QStringLiteral("<h1><invtype></h1><p><businessname> <in> <dt></p><img src=\"<qrcode>\">"
                                     "<table><taxitems></table><p><refno> <paymenttype></p>");
    ASSERT_TRUE(Sign()) << prompt.ErrorTexts().join(QLatin1Char('\n')).toStdString();
    const QJsonObject invoice =
        QJsonDocument::fromJson(service->NextRecord()["body"].toString().toLatin1()).object();
    EXPECT_EQ(invoice["IT"].toString(), "Copy");
    EXPECT_EQ(invoice["ReferentDocumentNumber"].toString(), "TEST1234-TEST1234-0");

    // The whole file is compared byte by byte: the picture has to be written decoded, not as the
    // Base64 text in which the driver holds it.
    EXPECT_EQ(ReadTestFile(
                  signing->AppData.filePath(QStringLiteral("Keltro Hotel Management System 12/qrcode.gif"))),
              QByteArray::fromHex("47494638396101000100800000ff00000000002c00000000010001000002024401003b"));
    // The new number stands under the tag in and the original's under refno. The tax of 0.39
    // equals the 15 percent contained in the taxed line: 3.00 x 15 / 115 = 0.391. The untaxed line
    // still gets its row, with 0.
    EXPECT_EQ(driver.BillText,
              QStringLiteral(
                  "<h1>COPY SALE</h1><p>Keltro & Sons TEST1234-TEST1234-1 2026-12-16 14:30:05</p>"
                  "<img src=\"qrcode.gif\"><table><tr><td>A</td><td>VAT</td><td class=\"number\">15%</td>"
                  "<td class=\"number\">%1</td></tr><tr><td>B</td><td>Exempt</td>"
                  "<td class=\"number\">0%</td><td class=\"number\">%2</td></tr></table>"
                  "<p>TEST1234-TEST1234-0 Cash</p>")
                  .arg(FormatMoneyWithSymbol(Money::fromText(u"0.39")), FormatMoneyWithSymbol(Money())));
    EXPECT_EQ(InvNo(), "TEST1234-TEST1234-0");
}

// Every failure shows step 6's box once and leaves the journal empty, so nothing gets printed; the order
// keeps no number.
TEST_P(FijiSDCSignTest, FailuresLeaveNoJournal)
{
    const struct
    {
        const char *Case;
        QByteArray Answer; // null: the service signs
        // Empty means the right password.
        QString Password;
        QString Message; // what follows the box's first line
    } cases[] = {
        {"a wrong certificate password", QByteArray(), QStringLiteral("wrong"), NoMessage},
        {"an answer with only a message", R"({"Message":"Invalid tax labels"})", QString(),
         QStringLiteral("Invalid tax labels")},
        {"an answer with neither", "{}", QString(), NoMessage},
        {"an answer that is not JSON", "<html>Bad gateway</html>", QString(),
         QStringLiteral("The service's answer (HTTP status 200) is not JSON.")},
    };
    for (const auto &c : cases) {
        // The prompt collects errors over the whole test, so it is cleared for the count of one to
        // hold in each case.
        prompt.Errors.clear();
        const auto service = Service(c.Answer);
        // Set anew in each case, or the wrong password of the first would also fail the later ones
        // and hide what they test.
        driver.CertPassword =
            c.Password.isEmpty() ? QString::fromLatin1(TestCertificates::ClientPassword) : c.Password;
        EXPECT_FALSE(Sign()) << c.Case;
        EXPECT_TRUE(driver.Journal.isEmpty()) << c.Case;
        ASSERT_EQ(prompt.Errors.size(), 1) << c.Case;
        EXPECT_EQ(prompt.Errors[0].message(), SignError + c.Message) << c.Case;
        EXPECT_TRUE(InvNo().isEmpty()) << c.Case;
    }
    // The service refuses a wrong access code with its reason and status 400.
    prompt.Errors.clear();
    // The last case left the right password in the driver, so the access code is the only thing
    // wrong here.
    const auto service = Service();
    driver.AccessCode = QStringLiteral("PAC-0");
    EXPECT_FALSE(Sign());
    ASSERT_EQ(prompt.Errors.size(), 1);
    EXPECT_EQ(prompt.Errors[0].message(), SignError + QStringLiteral("Invalid PAC"));
    // The user reads the service's reason in the message, while the HTTP status goes into the
    // detail.
    EXPECT_TRUE(prompt.Errors[0].detail().contains(QStringLiteral("400")));
    EXPECT_TRUE(InvNo().isEmpty());
    ExpectNoSecretShown();
}

// A service that never answers: the windows keep painting while the post waits, and the time limit ends it.
TEST_P(FijiSDCSignTest, SilentServiceEndsAtTheTimeLimit)
{
    // The limit counts in seconds: the checks below want at least ten ticks of 50 ms, so half a
    // second, and an end within 8 seconds.
    SetInstallationValues(programDir.filePath(QStringLiteral("installation.ini")),
                          {{QStringLiteral("NetRequestTimeout"), QStringLiteral("2")}});
    const auto service = Service(QByteArray(), {QStringLiteral("--silent")});
    int ticks = 0;
    QTimer timer;
    // The timer belongs to this thread, which is held inside Sign. It can fire only if the driver
    // runs the event loop while it waits, so the ticks measure just that.
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(50);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(Sign());
    EXPECT_LT(clock.elapsed(), 8000);
    // Two seconds have room for about 40 ticks; asking for 10 leaves a margin for a slow machine.
    EXPECT_GE(ticks, 10) << "the event loop ran while the post waited";
    ASSERT_EQ(prompt.Errors.size(), 1);
    // With no answer there is no message from TaxCore, so the box shows the same text as for a
    // wrong password, and the detail must say something of its own.
    EXPECT_EQ(prompt.Errors[0].message(), SignError + NoMessage);
    EXPECT_FALSE(prompt.Errors[0].detail().isEmpty());
    EXPECT_TRUE(driver.Journal.isEmpty());
}
