#include "data/Prefs.h"
#include "data/services/DeviceServices.h"
#include "data/services/Services.h"
#include "devices/opos/ScanDeviceServices.h"
#include "devices/payment/CardTransData.h"
#include "devices/payment/EnterCardData.h"
#include "devices/payment/ReadCard.h"
#include "foundation/controls/KeltroButton.h"
#include "tests/devices/CardTestSupport.h"
#include "tests/support/TestSupport.h"
#include <QLabel>
#include <QLineEdit>
#include <QtTest/QTest>

namespace {

TKeltroButton *Button(QWidget *Window, const char *Name)
{
    return Window->findChild<TKeltroButton *>(QLatin1String(Name));
}

} // namespace

// The card-read and card-entry dialogs, with the program's card reader on a serial line or a scripted device.
class CardDialogsTest : public CardTest
{
protected:
    void SetUp() override
    {
        CardTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(readerLine.Started()) << "socat did not start";
        WriteDeviceFile("[MSR]\nDesk=serial," + readerLine.Port.toUtf8() + "\nScripted=fake,scripted\n");
        RegisterScanDeviceServices();
    }
    void TearDown() override
    {
        Reader().CloseScanDevices();
        Reader().CardReader().SetLDN(QString());
        Services::Register<TScanDeviceServices>(nullptr);
        CardTest::TearDown();
    }
    static TScanDeviceServices &Reader() { return Services::Get<TScanDeviceServices>(); }
    void UseReader(const QString &Name)
    {
        Prefs->MSRLDN = Name;
        Reader().CardReader().SetLDN(Name);
    }

    QTemporaryDir lines;
    SerialPair readerLine{lines.path(), QStringLiteral("reader")};
};

// A real swipe through the serial card reader fills the card and closes the dialog; the page below gets the
// reader back with its own handler and goes on receiving.
TEST_F(CardDialogsTest, SwipeThroughTheCardReader)
{
    UseReader(QStringLiteral("Desk"));
    QStringList pageCards;
    TCardReaderDevice &reader = Reader().CardReader();
    reader.SetDataHandler([&](const TMSRData &Card) { pageCards.append(Card.Surname); });
    reader.EnableDevice();
    ASSERT_TRUE(reader.IsReceiving());

    OnNextModal([this](QWidget *Modal) {
        EXPECT_EQ(Modal->objectName(), QStringLiteral("frmReadCard"));
        EXPECT_EQ(Modal->windowTitle(), QStringLiteral("Reading Card"));
        SaveRendering(QStringLiteral("read-card"), Modal);
        readerLine.Write("%B4111111111111111^GUEST/A^2512101?;4111111111111111=2512101?\r");
    });
    EXPECT_TRUE(ReadCardDialog());
    EXPECT_EQ(CardTrans.Track, QStringLiteral("B4111111111111111^GUEST/A^2512101"));
    EXPECT_EQ(CardTrans.AccountNo, QStringLiteral("4111111111111111"));
    EXPECT_EQ(CardTrans.ExpDate, QStringLiteral("2512"));
    EXPECT_TRUE(pageCards.isEmpty());

    ASSERT_TRUE(reader.IsReceiving());
    readerLine.Write("%B5500000000000004^HOST/B^2601?\r");
    ASSERT_TRUE(WaitFor([&] { return !pageCards.isEmpty(); }));
    EXPECT_EQ(pageCards, QStringList({"HOST"}));
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
}

// A read error is shown in the dialog with its codes; Cancel gives false and a reader that was not receiving
// stays off.
TEST_F(CardDialogsTest, ReadErrorAndCancel)
{
    FakeOposDevice device(QStringLiteral("scripted"));
    UseReader(QStringLiteral("Scripted"));
    OnNextModal([&](QWidget *Modal) {
        device.SendError(111, 201);
        auto *error = Modal->findChild<QLabel *>(QStringLiteral("lblError"));
        WaitFor([&] { return !error->text().isEmpty(); });
        EXPECT_EQ(error->text(),
                  QStringLiteral("Error reading card. Error code: 111,201"));
        EXPECT_EQ(Modal->findChild<QLabel *>(QStringLiteral("lblInfo"))->text(),
                  QStringLiteral("Try to swipe the card again..."));
        SaveRendering(QStringLiteral("read-card-error"), Modal);
        QTest::mouseClick(Button(Modal, "btnCancel"), Qt::LeftButton);
    });
    EXPECT_FALSE(ReadCardDialog());
    EXPECT_FALSE(Reader().CardReader().IsReceiving());
}

// Without a reader, a keyboard-wedge reader types the card into the input box, which shows none of it; its
// Enter closes the dialog with the track.
TEST_F(CardDialogsTest, WedgeReaderTypesTheTrack)
{
    OnNextModal([](QWidget *Modal) {
        auto *input = Modal->findChild<QLineEdit *>(QStringLiteral("edtInput"));
        EXPECT_EQ(input->echoMode(), QLineEdit::Password);
        Modal->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(Modal));
        EXPECT_EQ(Modal->focusWidget(), input);
        QTest::keyClicks(input, QStringLiteral("%B4111^GUEST/A^2512?;4111=2512?"));
        EXPECT_EQ(input->text(), QStringLiteral("%B4111^GUEST/A^2512?;4111=2512?"));
        EXPECT_EQ(CardTrans.Track, QStringLiteral("B4111^GUEST/A^2512"));
        QTest::keyClick(input, Qt::Key_Return);
    });
    EXPECT_TRUE(ReadCardDialog());
    EXPECT_EQ(CardTrans.Track, QStringLiteral("B4111^GUEST/A^2512"));
}

// "Manual Entry" leads to the card-entry dialog, which types digits only, refuses a card that cannot be sent
// and keeps the expiry as month "/" year.
TEST_F(CardDialogsTest, ManualEntry)
{
    OnNextModal([this](QWidget *ReadCard) {
        OnNextModal([this](QWidget *Modal) {
            EXPECT_EQ(Modal->windowTitle(), QStringLiteral("Enter Card Data"));
            auto *form = qobject_cast<TfrmEnterCardData *>(Modal);
            ASSERT_TRUE(form);
            QTest::keyClicks(form->edtAccountNo, QStringLiteral("4111 1111-1111x1111"));
            QTest::keyClicks(form->edtMonth, QStringLiteral("13"));
            QTest::keyClicks(form->edtYear, QStringLiteral("25"));
            EXPECT_EQ(form->edtAccountNo->text(), QStringLiteral("4111111111111111"));
            QTest::mouseClick(form->btnOK, Qt::LeftButton);
            EXPECT_TRUE(form->isVisible());
            EXPECT_EQ(prompt.ErrorTexts(), QStringList({"The month of the expiration date must be 01 to 12."}));
            EXPECT_TRUE(CardTrans.AccountNo.isEmpty());
            form->edtMonth->clear();
            QTest::keyClicks(form->edtMonth, QStringLiteral("7"));
            SaveRendering(QStringLiteral("enter-card-data"), form);
            QTest::mouseClick(form->btnOK, Qt::LeftButton);
        });
        QTest::mouseClick(Button(ReadCard, "btnManualEntry"), Qt::LeftButton);
    });
    EXPECT_TRUE(ReadCardDialog());
    EXPECT_EQ(CardTrans.AccountNo, QStringLiteral("4111111111111111"));
    EXPECT_EQ(CardTrans.ExpDate, QStringLiteral("07/25"));
    EXPECT_TRUE(CardTrans.Track.isEmpty());

    OnNextModal([](QWidget *Modal) { QTest::mouseClick(Button(Modal, "btnCancel"), Qt::LeftButton); });
    EXPECT_FALSE(EnterCardDataDialog());
}
