/*
 * Tests card payments through NETePay against a scripted service. The factory set in SetUp gives
 * the processor a fake control, which logs each request in the fixture's ServiceScript and takes
 * its answers from there. The script outlives the controls, so the tests can see when the
 * processor keeps its client and when it makes a new one. They check the order of the requests,
 * the XML and its sequence numbers, the results left in CardTrans and the errors shown.
 */
#include "data/LoginValues.h"
#include "data/Prefs.h"
#include "devices/payment/CardProcessing.h"
#include "devices/payment/CardTransData.h"
#include "devices/payment/NETePay.h"
#include "foundation/system/Errors.h"
#include "logic/WorkStation.h"
#include "tests/devices/CardTestSupport.h"
#include <QLocale>
#include <QRegularExpression>

namespace {

// What the scripted service was asked, in order, and the answers it gives.
struct ServiceScript
{
    // Never cleared during a test, so the calls of a later payment follow those of the earlier
    // ones and are indexed from there.
    QStringList Calls;     // "config <hosts>" or the command's XML
    // Host configuration takes no password, so this list is shorter than Calls: three calls in a
    // first payment leave two entries.
    QStringList Passwords; // of each command
    QStringList Answers;   // taken in turn; none left: an approved answer
    // Counts constructions, not living controls: it stays the same while the client is kept and
    // grows when a new one is made.
    int Controls = 0;      // controls made
};

// Holds only a reference to the script, which must therefore outlive the control; in return the
// log is still there after the processor has freed it.
class FakeDsiPdcx : public TDsiPdcxControl
{
public:
    explicit FakeDsiPdcx(ServiceScript &Script) : m_script(Script) { ++m_script.Controls; }
    QString ServerIPConfig(const QString &HostList, int ProcessControl) override
    {
        m_script.Calls.append(QStringLiteral("config %1 %2").arg(HostList).arg(ProcessControl));
        return next();
    }
    QString ProcessTransaction(const QString &XmlCommand, int ProcessControl, const QString &Password,
                               const QString &) override
    {
        EXPECT_EQ(ProcessControl, 1);
        m_script.Calls.append(XmlCommand);
        m_script.Passwords.append(Password);
        return next();
    }

private:
    QString next()
    {
        // The default lets a test queue only the answers that matter to it: the second payment of
        // the first test finds the queue empty and is approved.
        return m_script.Answers.isEmpty() ? Answer(QStringLiteral("Success")) : m_script.Answers.takeFirst();
    }
    ServiceScript &m_script;

public:
    // Extra goes in after the command response. Nothing is escaped, so the text "DECLINED & KEEP"
    // is sent with a bare ampersand and still has to be shown as it is.
    static QString Answer(const QString &Status, const QString &Text = QString(), const QString &Extra = QString())
    {
        return QStringLiteral("<RStream><CmdResponse><CmdStatus>%1</CmdStatus><TextResponse>%2</TextResponse>"
                              "</CmdResponse>%3</RStream>")
            .arg(Status, Text, Extra);
    }
};

// Kept as text, so that the padding to eight digits is compared too; a command without the element
// gives an empty string.
QString SequenceOf(const QString &Command)
{
    static const QRegularExpression sequence(QStringLiteral("<SequenceNo>(\\d*)</SequenceNo>"));
    return sequence.match(Command).captured(1);
}

} // namespace

class NETePayTest : public CardTest
{
protected:
    void SetUp() override
    {
        CardTest::SetUp();
        Prefs->CCGateway = 1;
        Prefs->CCMerchantID = QStringLiteral("M1");
        Prefs->CCHostList = QStringLiteral("pay1;pay2");
        Prefs->CCClientServerPassword = QStringLiteral("s3cret");
        // Two different numbers, so that a mix-up would show: the worker has to appear as
        // OperatorID and the workstation as TerminalName.
        CurrentWorkerID = 7;
        CurrentWorkStationID = 3;
        SetDsiPdcxFactory([this] { return std::make_unique<FakeDsiPdcx>(script); });
    }
    void TearDown() override
    {
        // The processor goes first, because its control still refers to the script; then the
        // factory, which captured this fixture.
        FreeCardProcessor();
        SetDsiPdcxFactory({});
        CurrentWorkerID = 0;
        CurrentWorkStationID = 0;
        CardTest::TearDown();
    }
    bool Pay(int OrderId, const char *Amount)
    {
        // Starts from empty data, so what a test reads from CardTrans afterwards belongs to this
        // payment.
        ClearCardTransData();
        CardTrans.OrderId = OrderId;
        CardTrans.Amount = Money::fromText(QString::fromLatin1(Amount));
        return ProcessCardPayment();
    }

    ServiceScript script;
};

// The first payment configures the hosts (not counted), initialises the device with sequence 0 and sells with 1;
// the next payment sells at once with 2. The purchase has a point and two decimals in any locale.
TEST_F(NETePayTest, FirstPaymentInitialisesTheDevice)
{
    // German writes a decimal comma, so an amount formatted by the default locale would come out
    // as 10,50 and fail the check.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // One answer for each request, in the order configure, initialise, sell; only the sale's
    // answer carries card data.
    script.Answers = {FakeDsiPdcx::Answer(QStringLiteral("Success")), FakeDsiPdcx::Answer(QStringLiteral("Success")),
                      FakeDsiPdcx::Answer(QStringLiteral("Approved"), QStringLiteral("AP"),
                                          QStringLiteral("<TranResponse><AcctNo>XXXXXXXXXXXX1111</AcctNo>"
                                                         "<ExpDate>XXXX</ExpDate><RefNo>0042</RefNo>"
                                                         "</TranResponse>"))};
    EXPECT_TRUE(Pay(42, "10.5"));
    // Restored before the first ASSERT, which could leave the test early with the German locale
    // still set.
    QLocale::setDefault(saved);
    ASSERT_EQ(script.Calls.size(), 3);
    EXPECT_EQ(script.Calls[0], QStringLiteral("config pay1;pay2 1"));
    EXPECT_EQ(script.Calls[1],
              QStringLiteral("<?xml version=\"1.0\"?><TStream><Admin><MerchantID>M1</MerchantID><TerminalID></TerminalID>"
                             "<OperatorID>7</OperatorID><SecureDevice>PDC2</SecureDevice><ComPort>0</ComPort>"
                             "<SequenceNo>00000000</SequenceNo><TerminalName>3</TerminalName>"
                             "<TranCode>SecureDeviceInit</TranCode><TranType>Setup</TranType>"
                             "<PadType>None</PadType></Admin></TStream>"));
    EXPECT_EQ(SequenceOf(script.Calls[2]), QStringLiteral("00000001"));
    EXPECT_TRUE(script.Calls[2].contains(
        QStringLiteral("<TranCode>Sale</TranCode><TranType>Credit</TranType><InvoiceNo>42</InvoiceNo>"
                       "<RefNo>42</RefNo><Account><AcctNo>SecureDevice</AcctNo></Account>"
                       "<Amount><Purchase>10.50</Purchase></Amount></Transaction></TStream>")));
    EXPECT_EQ(script.Passwords, QStringList({"s3cret", "s3cret"}));
    // The service's X mask is turned into asterisks, and its RefNo becomes the transaction id with
    // the leading zeros kept. The answer has no authorisation code, so that field stays empty.
    EXPECT_EQ(CardTrans.MaskedNo, QStringLiteral("************1111"));
    EXPECT_EQ(CardTrans.TransId, QStringLiteral("0042"));
    EXPECT_TRUE(CardTrans.AuthCode.isEmpty());
    EXPECT_TRUE(CardTrans.AccountNo.isEmpty() && CardTrans.ExpDate.isEmpty());
    EXPECT_TRUE(prompt.Errors.isEmpty());

    EXPECT_TRUE(Pay(43, "3"));
    ASSERT_EQ(script.Calls.size(), 4);
    EXPECT_EQ(SequenceOf(script.Calls[3]), QStringLiteral("00000002"));
    EXPECT_EQ(script.Controls, 1);
}

// A declined sale shows the service's text and keeps the client; a failed initialisation frees it, so the
// next payment starts over.
TEST_F(NETePayTest, FailuresAndTheClient)
{
    const QString declined = FakeDsiPdcx::Answer(QStringLiteral("Declined"), QStringLiteral("DECLINED & KEEP"));
    // Two answers are enough: the refused initialisation ends the payment before a sale is sent.
    script.Answers = {FakeDsiPdcx::Answer(QStringLiteral("Success")),
                      FakeDsiPdcx::Answer(QStringLiteral("Error"), QStringLiteral("Pad not found"))};
    EXPECT_FALSE(Pay(1, "5"));
    EXPECT_EQ(prompt.ErrorTexts(), QStringList({"NETePay error:\nPad not found"}));
    EXPECT_EQ(script.Calls.size(), 2);

    // The new client starts over after the two calls already logged: configuration is call 2,
    // initialisation 3 and the sale 4, with sequence 1 again.
    script.Answers = {FakeDsiPdcx::Answer(QStringLiteral("Success")), FakeDsiPdcx::Answer(QStringLiteral("Success")),
                      declined};
    EXPECT_FALSE(Pay(2, "5"));
    EXPECT_EQ(script.Controls, 2);
    ASSERT_EQ(script.Calls.size(), 5);
    EXPECT_TRUE(script.Calls[2].startsWith(QStringLiteral("config")));
    EXPECT_EQ(SequenceOf(script.Calls[4]), QStringLiteral("00000001"));
    EXPECT_EQ(prompt.ErrorTexts().last(), QStringLiteral("NETePay error:\nDECLINED & KEEP"));

    // The declined sale used up sequence 1, so the same client goes on with 2; the empty queue
    // approves this one.
    EXPECT_TRUE(Pay(3, "5"));
    EXPECT_EQ(script.Controls, 2);
    EXPECT_EQ(SequenceOf(script.Calls.last()), QStringLiteral("00000002"));

    // The host configuration refused: nothing is sent.
    FreeCardProcessor();
    // With the processor freed, the next payment has to configure the hosts again and meets this
    // refusal.
    script.Answers = {FakeDsiPdcx::Answer(QStringLiteral("Error"), QStringLiteral("No host"))};
    const qsizetype calls = script.Calls.size();
    EXPECT_FALSE(Pay(4, "5"));
    // The one added call is the configuration itself.
    EXPECT_EQ(script.Calls.size(), calls + 1);
    EXPECT_EQ(prompt.ErrorTexts().last(), QStringLiteral("NETePay error:\nNo host"));
}

// The program's own backend says plainly that there is no card-processing service; every payment tries again.
TEST_F(NETePayTest, ServiceNotAvailable)
{
    // An empty factory puts the program's own backend back in place of the fake.
    SetDsiPdcxFactory({});
    EXPECT_FALSE(Pay(1, "5"));
    EXPECT_FALSE(Pay(1, "5"));
    // Two equal texts, one for each payment: the first failure must not silence the second.
    EXPECT_EQ(prompt.ErrorTexts(),
              QStringList(2, QStringLiteral("The card-processing service is not available on this computer.")));
}
