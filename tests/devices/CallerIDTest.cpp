#include "data/Dataset.h"
#include "data/services/PosServices.h"
#include "data/services/Services.h"
#include "devices/opos/CallerIDNotif.h"
#include "devices/opos/POSCallerID.h"
#include "devices/opos/PosDevices.h"
#include "foundation/controls/KeltroButton.h"
#include "tests/devices/DeviceTestBase.h"
#include "tests/devices/FakeSerialDevice.h"
#include "tests/devices/SerialLineTest.h"
#include "tests/pos/OrderScreenFixture.h"
#include "tests/support/TestSupport.h"
#include <QCoreApplication>
#include <QLabel>
#include <QThread>

namespace {

// A line of the fixed-column unit: the number from character 33, the name from character 48.
QByteArray FixedLine(const QByteArray &Number, const QByteArray &Name)
{
    return QByteArray(32, '.') + Number.leftJustified(14, ' ') + ' ' + Name.leftJustified(14, ' ') + "\r\n";
}

// 80 16 | 01 08 "01011230" | 02 0A "5551234567"
QByteArray Packet()
{
    return Bytes({0x80, 0x16, 0x01, 0x08}) + "01011230" + Bytes({0x02, 0x0A}) + "5551234567";
}

// A caller-ID device on a serial line; the test writes what the device would send.
class CallerIDTest : public SerialLineTest
{
protected:
    void SetUp() override
    {
        SerialLineTest::SetUp();
        device.ComPort = line.Port;
        device.SetCallerHandler([this](const TCallerIDData &data) { Calls.append({data.Number, data.Name}); });
    }
    void Start(bool Modem)
    {
        device.IsModem = Modem;
        device.StartCallerID();
        ASSERT_EQ(far.Take(10), "AT#CID=1\r\n");
    }
    // Writes the chunks one after another, each read before the next is written.
    void Send(std::initializer_list<QByteArray> Chunks)
    {
        for (const QByteArray &chunk : Chunks) {
            line.Write(chunk);
            QThread::msleep(50);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
    }
    bool WaitForCalls(qsizetype Count)
    {
        return WaitFor([&] { return Calls.size() >= Count; });
    }

    TPOSCallerID device;
    QList<QPair<QString, QString>> Calls;
};

// Number and name from their columns; a short line still calls, with both empty; "?", "#" and LF are dropped.
TEST_F(CallerIDTest, FixedColumnLines)
{
    Start(false);
    Send({FixedLine("555-1234", "JOHN DOE").left(40), FixedLine("555-1234", "JOHN DOE").mid(40)});
    Send({"short line?#\r\n"});
    ASSERT_TRUE(WaitForCalls(2));
    EXPECT_EQ(Calls, (QList<QPair<QString, QString>>{{"555-1234", "JOHN DOE"}, {"", ""}}));
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join(QLatin1Char('\n')).toStdString();
}

// The call is made at the NMBR line: a NAME line after it is not in the call, one before it is. Lines cut
// between chunks are joined first.
TEST_F(CallerIDTest, ModemTextLines)
{
    Start(true);
    Send({"\r\nRING\r\n\r\nDATE = 0101\r\nTIME = 1230\r\nNM", "BR = 555\r\nNAME = DESK\r\n"});
    ASSERT_TRUE(WaitForCalls(1));
    Send({"RING\r\nNAME = DESK\r\nNMBR = 556\r\n"});
    ASSERT_TRUE(WaitForCalls(2));
    EXPECT_EQ(Calls, (QList<QPair<QString, QString>>{{"555", ""}, {"556", "DESK"}}));
}

// An MDMF packet split over two chunks is reported once, when the second chunk completes it.
TEST_F(CallerIDTest, MdmfPacketInTwoChunks)
{
    Start(true);
    Send({Packet().left(9), Packet().mid(9)});
    ASSERT_TRUE(WaitForCalls(1));
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_EQ(Calls, (QList<QPair<QString, QString>>{{"5551234567", ""}}));
}

TEST_F(CallerIDTest, MissingPortIsReported)
{
    TPOSCallerID missing;
    missing.ComPort = lines.path() + QStringLiteral("/none");
    missing.StartCallerID();
    ASSERT_EQ(prompt.Errors.size(), 1);
    EXPECT_EQ(prompt.Errors[0].message(), "Cannot connect to Caller ID device on port " + missing.ComPort);
}

// The packet reader's bounds: chunks of any size, lengths past the end, packets without a number.
TEST(CallerIDPackets, ChunksAndBounds)
{
    const auto calls = [](std::initializer_list<QByteArray> Chunks) {
        TPOSCallerID device;
        device.IsModem = true;
        QStringList numbers;
        device.SetCallerHandler([&](const TCallerIDData &data) { numbers.append(data.Number); });
        for (const QByteArray &chunk : Chunks)
            device.ReceiveChunk(chunk);
        return numbers;
    };
    const QByteArray packet = Packet();
    EXPECT_EQ(calls({packet}), QStringList({"5551234567"}));
    EXPECT_EQ(calls({packet.left(1), packet.mid(1)}), QStringList({"5551234567"}));
    EXPECT_EQ(calls({packet.left(1)}), QStringList());
    EXPECT_EQ(calls({packet.left(20)}), QStringList());
    EXPECT_EQ(calls({QByteArray()}), QStringList());
    // After a packet the device reads text again.
    EXPECT_EQ(calls({packet, "NMBR = 7\r\n"}), QStringList({"5551234567", "7"}));
    // A number parameter whose length runs past the packet gives no call.
    EXPECT_EQ(calls({Bytes({0x80, 0x04, 0x02, 0x09}) + "12"}), QStringList());

    const std::pair<QByteArray, QString> numbers[] = {
        {packet, QStringLiteral("5551234567")},
        {Bytes({0x80, 0x0A, 0x01, 0x08}) + "01011230", QString()},
        {Bytes({0x04, 0x05, 0x02, 0x03}) + "555", QString()},
        {Bytes({0x80, 0x05, 0x02, 0x0A}) + "555", QString()},
        {Bytes({0x80, 0x05, 0x07}), QString()},
        {Bytes({0x80}), QString()},
        {QByteArray(), QString()},
    };
    for (const auto &[bytes, number] : numbers)
        EXPECT_EQ(TPOSCallerID::MDMFNumber(bytes), number) << bytes.toHex().toStdString();
}

// The caller's client on a real database, and "New Order" on the order screen.
class CallerIDNotifTest : public OrderScreenFixture
{
protected:
    int Client(const char *FName, const char *LName, const char *Phone, const char *Mobile)
    {
        return Value(QStringLiteral("insert into Client (fname, lname, phone, mobile) values (?, ?, ?, ?) returning "
                                    "clientid"),
                     {QString::fromLatin1(FName), QString::fromLatin1(LName), QString::fromLatin1(Phone),
                      QString::fromLatin1(Mobile)})
            .toInt();
    }
    QVariant OrderClient(int OrderId)
    {
        return Value(QStringLiteral("select clientid from SOrder where orderid=?"), {OrderId});
    }
};

TEST_P(CallerIDNotifTest, ClientFoundByPhoneOrMobile)
{
    const int ann = Client("Ann", "Lee", "555", "");
    const int bob = Client("Bob", "Ray", "", "777");
    Client("Cy", "Two", "555", "");
    const struct
    {
        const char *number;
        int id;
        const char *name;
    } cases[] = {{"555", ann, "Ann Lee"}, {"777", bob, "Bob Ray"}, {"999", 0, "Unknown client"}, {"", 0, ""}};
    for (const auto &c : cases) {
        const TCallerClient client = FindCallerClient(dm->co, QString::fromLatin1(c.number));
        EXPECT_EQ(client.ClientId, c.id) << c.number;
        EXPECT_EQ(client.Name, c.name) << c.number;
    }
}

// "New Order" starts an order with the caller's client: the one found, or a new one named after the caller's
// name, or the number when no name came.
TEST_P(CallerIDNotifTest, NewOrderStartsAnOrderForTheCaller)
{
    const int ann = Client("Ann", "Lee", "", "555");
    Show();
    const struct
    {
        const char *number, *name, *rendering;
        const char *clientName; // of the client the order gets
    } cases[] = {{"555", "", "devices-caller-id-known", "Lee"},
                 {"5559876", "JOHN DOE", "devices-caller-id-unknown", "JOHN DOE"},
                 {"5550000", "", nullptr, "5550000"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.number);
        const int clients = Value(QStringLiteral("select count(*) from Client")).toInt();
        TfrmCallerIDNotif form({QString::fromLatin1(c.number), QString::fromLatin1(c.name)});
        EXPECT_EQ(form.windowTitle(), "Caller ID Notification");
        EXPECT_EQ(form.lblPhoneValue->text(), c.number);
        EXPECT_EQ(form.lblNameValue->text(), c.name);
        EXPECT_EQ(form.lblClientNameValue->text(), form.Client().ClientId ? "Ann Lee" : "Unknown client");
        EXPECT_TRUE(form.btnOK->isEnabled());
        if (c.rendering) {
            form.show();
            SaveRendering(QString::fromLatin1(c.rendering), &form);
        }
        const int before = screen->CurrentOrderId();
        form.StartOrder();
        const int order = screen->CurrentOrderId();
        ASSERT_NE(order, 0);
        EXPECT_NE(order, before);
        const int client = OrderClient(order).toInt();
        EXPECT_EQ(Value(QStringLiteral("select lname from Client where clientid=?"), {client}).toString(),
                  c.clientName);
        EXPECT_EQ(Value(QStringLiteral("select count(*) from Client")).toInt(), clients + (client == ann ? 0 : 1));
        if (client != ann) {
            EXPECT_EQ(Value(QStringLiteral("select phone from Client where clientid=?"), {client}).toString(),
                      c.number);
        }
        // The screen shows the order it started.
        EXPECT_EQ(screen->qryCurrOrders().FieldByName(QStringLiteral("orderid")).AsInteger(), order);
    }
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join(QLatin1Char('\n')).toStdString();
}

// Without an order screen "New Order" cannot be used.
TEST_P(CallerIDNotifTest, NoOrderScreenNoNewOrder)
{
    TfrmCallerIDNotif form({QStringLiteral("555"), QString()});
    EXPECT_FALSE(form.btnOK->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Db, CallerIDNotifTest, ::testing::Values(Where::Embedded), WhereName);

} // namespace

namespace {

// The program's caller-ID service: the device starts on its port with the initialisation command, and each
// call reaches the handler once the port's read has returned.
TEST_F(SerialLineTest, CallerIDServiceStartsTheDeviceAndReportsCalls)
{
    RegisterDeviceServices();
    TDeviceServices &devices = Services::Get<TDeviceServices>();
    QList<TCallerIDData> calls;
    devices.StartCallerID(line.Port, 9600, true, QStringLiteral("AT+VCID=1"),
                          [&](const TCallerIDData &Data) { calls.append(Data); });
    EXPECT_EQ(far.Take(11), "AT+VCID=1\r\n");
    line.Write("NAME = DESK\r\nNMBR = 12\r\n");
    ASSERT_TRUE(WaitFor([&] { return !calls.isEmpty(); }));
    EXPECT_EQ(calls[0].Number, "12");
    EXPECT_EQ(calls[0].Name, "DESK");
    devices.FreeDevices();
    Services::Register<TDeviceServices>(nullptr);
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join(QLatin1Char('\n')).toStdString();
}

} // namespace
