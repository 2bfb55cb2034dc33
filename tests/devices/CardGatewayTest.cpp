#include "data/Prefs.h"
#include "data/services/CompanionLib.h"
#include "data/services/Services.h"
#include "devices/CompanionLib.h"
#include "devices/payment/CardProcessing.h"
#include "devices/payment/CardTransData.h"
#include "devices/payment/ProcessCard.h"
#include "devices/payment/TakePayment.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/system/AppFolder.h"
#include "foundation/system/Errors.h"
#include "foundation/system/FileHelpers.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "logic/MoneyText.h"
#include "logic/OrderTotals.h"
#include "logic/PaymentValues.h"
#include "tests/dbsupport/DMTestBase.h"
#include "tests/devices/CardTestSupport.h"
#include "tests/support/NetServers.h"
#include "tests/support/TestSupport.h"
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTimer>
#include <QtTest/QTest>
#include <functional>

namespace {

const QString Number = QStringLiteral("4111111111111111");
const QString Track = QStringLiteral("B4111111111111111^GUEST/A^2512");

QByteArray GatewayAnswer(const char *Code, const char *Details)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?><createTransactionResponse><messages>"
                      "<resultCode>Ok</resultCode></messages><transactionResponse><responseCode>") +
           Code + "</responseCode>" + Details +
           "<accountNumber>XXXX1111</accountNumber></transactionResponse>"
           "</createTransactionResponse>";
}

} // namespace

// The processing window against a local HTTPS gateway that the test authority certifies, on a data module
// with its database, and what is left of the card afterwards.
class CardGatewayTest : public DMTestBase
{
protected:
    void SetUp() override
    {
        DMTestBase::SetUp();
        if (HasFatalFailure()) return;
        UseTestNetwork(programDir.filePath(QStringLiteral("installation.ini")));
        Prefs = std::make_unique<TPrefs>();
        Prefs->CCAPILoginID = QStringLiteral("L");
        Prefs->CCTransKey = QStringLiteral("tr4nsKey");
        ClearCardTransData();
        CardTrans.Amount = Money::fromText(u"10.5");
        CardTrans.OrderId = 5;
    }
    void TearDown() override
    {
        EndTestNetwork();
        ClearCardTransData();
        Prefs.reset();
        DMTestBase::TearDown();
    }

    // A gateway on 127.0.0.1 that answers every post with Answer.
    std::unique_ptr<NetServer> Gateway(const QByteArray &Answer, bool Silent = false)
    {
        const QString file = answers.filePath(QStringLiteral("answer.xml"));
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(Answer);
        out.close();
        QStringList arguments{certs.File(QStringLiteral("server.pem")),
                              certs.File(QStringLiteral("server.key")), QStringLiteral("--answer"), file};
        if (Silent) arguments << QStringLiteral("--silent");
        auto server = std::make_unique<NetServer>(QStringLiteral("https_server.py"), arguments);
        UseGateway(server->Port());
        return server;
    }
    void UseGateway(int Port)
    {
        Prefs->CCPOSTtoURL = QStringLiteral("https://127.0.0.1:%1/xml/v1/request.api").arg(Port);
    }

    // A card payment of 10.50 on order 5 kept offline, its track enciphered, as the payment window writes it.
    void StoreOfflinePayment()
    {
        Prefs->CCAcceptOffline = true;
        Prefs->ProcessCreditCards = true;
        CardTrans.Track = Track;
        const QString stored = EncodeCardInfo();
        ClearCardTransData();
        Exec(QStringLiteral("insert into payoption (payoptionid, name, mediatype) values (71, 'Card', 0)"));
        Exec(QStringLiteral(
                 "insert into orderpmnt (orderpmntid, orderid, paidforid, payoptionid, paid, net, change, "
                 "workerid, status, mediainfo) values (gen_id(gen_orderpmntid, 1), 5, 0, 71, 10.5, 10.5, "
                 "0, 1, 0, ?)"),
             {stored});
        CurrentOrderTotals.OrderTotal = Money::fromText(u"10.5");
    }
    // The payment window of order 5 with OK pressed: the processing window runs (its lines taken; closed with
    // Cancel when it stays open), then AfterOK sees the payment window, which is cancelled when still open.
    bool PayWithOK(const std::function<void(TfrmTakePayment &)> &AfterOK = {})
    {
        OnNextModal([this, AfterOK](QWidget *Modal) {
            auto *form = qobject_cast<TfrmTakePayment *>(Modal);
            ASSERT_TRUE(form);
            OnNextModal([this](QWidget *Card) {
                auto *process = qobject_cast<TfrmProcessCard *>(Card);
                ASSERT_TRUE(process);
                const QDeadlineTimer deadline(30000);
                while (process->Busy() && !deadline.hasExpired())
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                lines = process->StatusLines();
                if (process->isVisible()) QTest::mouseClick(process->btnCancel, Qt::LeftButton);
            });
            QTest::mouseClick(form->btnOK, Qt::LeftButton);
            if (AfterOK) AfterOK(*form);
            if (form->isVisible()) QTest::mouseClick(form->btnCancel, Qt::LeftButton);
        });
        const bool paid = ShowTakePayment(5, 0, 0, 0);
        CurrentOrderTotals = TOrderTotals();
        return paid;
    }

    // Runs the payment. A window left open (decline or error) has its lines taken, is saved as a picture when
    // Picture is named, and is closed with Cancel.
    bool Pay(const QString &Picture = QString())
    {
        OnNextModal([this, Picture](QWidget *Modal) {
            auto *form = qobject_cast<TfrmProcessCard *>(Modal);
            ASSERT_TRUE(form);
            const QDeadlineTimer deadline(30000);
            while (form->Busy() && !deadline.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            lines = form->StatusLines();
            if (!form->isVisible()) return;
            EXPECT_TRUE(form->btnCancel->isVisible());
            if (!Picture.isEmpty()) SaveRendering(Picture, form);
            QTest::mouseClick(form->btnCancel, Qt::LeftButton);
        });
        return ProcessCardPayment();
    }

    // Writes the payment row as the payment window does, with what the exchange left, and the settings; then
    // neither the database, nor the files of the data and program folders, nor the log hold the card.
    void ExpectNoCardLeft()
    {
        EXPECT_TRUE(CardTrans.Track.isEmpty() && CardTrans.AccountNo.isEmpty() &&
                    CardTrans.ExpDate.isEmpty());
        Exec(QStringLiteral("insert into orderpmnt (orderpmntid, orderid, paidforid, payoptionid, paid, net, "
                            "change, workerid, status, authcode, transid, medianumber, mediainfo) values "
                            "(gen_id(gen_orderpmntid, 1), 5, 0, 1, ?, ?, 0, 1, 0, ?, ?, ?, ?)"),
             {QVariant::fromValue(CardTrans.Amount), QVariant::fromValue(CardTrans.Amount),
              CardTrans.AuthCode, CardTrans.TransId, CardTrans.MaskedNo, CardTrans.MediaInfo});
        TKeltroMemIniFile settings(dm->DataFolder + QStringLiteral("plain.cfg"));
        Prefs->SavePrefs(settings);
        settings.UpdateFile();

        for (const QString &needle : {Number, Track}) {
            for (const QString &where : DatabaseColumnsHolding(needle))
                ADD_FAILURE() << "the database holds the card in " << where.toStdString();
            for (const QString &folder : {dm->DataFolder, AppFolder}) {
                for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
                    const QString file = it.next();
                    if (file == Path) continue; // searched by its columns
                    EXPECT_FALSE(ReadTestFile(file).contains(needle.toUtf8())) << file.toStdString();
                }
            }
            EXPECT_FALSE(log.Text().contains(needle)) << log.Text().toStdString();
            for (const QString &error : prompt.ErrorTexts())
                EXPECT_FALSE(error.contains(needle)) << error.toStdString();
        }
        EXPECT_FALSE(log.Text().contains(Prefs->CCTransKey));
    }

    // "TABLE.COLUMN" of every text column of the user tables that contains Needle.
    QStringList DatabaseColumnsHolding(const QString &Needle)
    {
        QStringList columns;
        QSqlQuery query = dm->co.Run(
            QStringLiteral(
                "select trim(rf.rdb$relation_name), trim(rf.rdb$field_name) from rdb$relation_fields rf "
                "join rdb$relations r on r.rdb$relation_name = rf.rdb$relation_name "
                "join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
                "where coalesce(r.rdb$system_flag, 0) = 0 and r.rdb$view_blr is null and "
                "(f.rdb$field_type in (14, 37) or (f.rdb$field_type = 261 and f.rdb$field_sub_type = 1))"),
            {});
        QStringList all;
        while (query.next())
            all.append(query.value(0).toString() + QLatin1Char('.') + query.value(1).toString());
        EXPECT_GT(all.size(), 100);
        for (const QString &column : all) {
            const QStringList parts = column.split(QLatin1Char('.'));
            // The needle is typed on its own: a parameter takes the column's type, and a short column's
            // would refuse it.
            if (Value(QStringLiteral(
                          "select count(*) from \"%1\" where \"%2\" containing cast(? as varchar(200))")
                          .arg(parts[0], parts[1]),
                      {Needle})
                    .toInt() > 0)
                columns.append(column);
        }
        return columns;
    }

    const TestCertificates &certs = TestCertificates::Get();
    QTemporaryDir answers;
    LogCapture log;
    QStringList lines;
};

INSTANTIATE_TEST_SUITE_P(Db, CardGatewayTest, ::testing::Values(Where::Embedded), WhereName);

// A swiped card approved: the gateway gets the track and the exact amount; the payment keeps the codes and
// the masked number, nothing else of the card.
TEST_P(CardGatewayTest, SwipedCardApproved)
{
    const auto server =
        Gateway(GatewayAnswer("1", "<authCode>A1B2C3</authCode><avsResultCode>P</avsResultCode>"
                                   "<transId>60012345</transId>"));
    CardTrans.Track = Track;
    EXPECT_TRUE(Pay());
    EXPECT_EQ(lines,
              QStringList({"Sending card data to card processor...", "Card was successfully processed."}));
    EXPECT_EQ(CardTrans.AuthCode, QStringLiteral("A1B2C3"));
    EXPECT_EQ(CardTrans.TransId, QStringLiteral("60012345"));
    EXPECT_EQ(CardTrans.MaskedNo, QStringLiteral("************1111"));
    const QJsonObject request = server->NextRecord();
    EXPECT_EQ(request.value("path").toString(), QStringLiteral("/xml/v1/request.api"));
    const QString body = request.value("body").toString();
    EXPECT_TRUE(body.contains(QStringLiteral("<amount>10.5</amount><payment><trackData><track1>") + Track))
        << body.toStdString();
    EXPECT_TRUE(log.Text().contains(QStringLiteral("companion: POST"))) << "the trace was captured";
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
    ExpectNoCardLeft();
}

// Declines and gateway errors show their reason lines and "Cancel"; the payment is not approved.
TEST_P(CardGatewayTest, DeclinedAndErrorLines)
{
    const struct
    {
        const char *name, *code, *details, *picture;
        QStringList lines;
    } cases[] = {
        {"declined",
         "2",
         "<errors><error><errorCode>2</errorCode><errorText>This transaction has been declined.</errorText>"
         "</error></errors>",
         "process-card-declined",
         {"Sending card data to card processor...", "Card was declined.", "Reason code: 2",
          "Reason text: This transaction has been declined."}},
        {"error without a code",
         "3",
         "<errors><error><errorText>Bad &amp; worse</errorText></error></errors>",
         "",
         {"Sending card data to card processor...", "Error during card processing.",
          "Reason code: ", "Reason text: Bad & worse"}},
    };
    for (const auto &c : cases) {
        const auto server = Gateway(GatewayAnswer(c.code, c.details));
        CardTrans.AccountNo = Number;
        CardTrans.ExpDate = QStringLiteral("12/25");
        EXPECT_FALSE(Pay(QString::fromLatin1(c.picture))) << c.name;
        EXPECT_EQ(lines, c.lines) << c.name;
        EXPECT_TRUE(server->NextRecord().value("body").toString().contains(
            QStringLiteral("<cardNumber>%1</cardNumber><expirationDate>12/25</expirationDate>").arg(Number)))
            << c.name;
        EXPECT_TRUE(CardTrans.AuthCode.isEmpty() && CardTrans.TransId.isEmpty()) << c.name;
    }
    EXPECT_TRUE(prompt.Errors.isEmpty());
    ExpectNoCardLeft();
}

// A gateway that is down, or silent until the time limit, ends the exchange with an error box; the window
// went on painting meanwhile.
TEST_P(CardGatewayTest, GatewayDownOrSilent)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    UseGateway(closed.serverPort());
    closed.close();
    CardTrans.Track = Track;
    EXPECT_FALSE(Pay());
    EXPECT_EQ(lines, QStringList({"Sending card data to card processor..."}));
    ASSERT_EQ(prompt.Errors.size(), 1);
    EXPECT_EQ(prompt.Errors[0].message(), QStringLiteral("The card could not be processed."));
    EXPECT_TRUE(prompt.Errors[0].detail().contains(QStringLiteral("failed")))
        << prompt.Errors[0].detail().toStdString();

    SetInstallationValues(programDir.filePath(QStringLiteral("installation.ini")),
                          {{QStringLiteral("NetRequestTimeout"), QStringLiteral("2")}});
    const auto server = Gateway(GatewayAnswer("1", ""), true);
    CardTrans.AccountNo = Number;
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(50);
    EXPECT_FALSE(Pay());
    EXPECT_GT(ticks, 30) << "the window stopped answering while the gateway was silent";
    ASSERT_EQ(prompt.Errors.size(), 2);
    EXPECT_TRUE(prompt.Errors[1].detail().contains(QStringLiteral("imeout")) ||
                prompt.Errors[1].detail().contains(QStringLiteral("timed out")))
        << prompt.Errors[1].detail().toStdString();
    ExpectNoCardLeft();
}

// Offline with CCAcceptOffline the card is kept enciphered under the data folder's key file, and only that
// key reads it back; without CCAcceptOffline nothing is kept.
TEST_P(CardGatewayTest, OfflinePaymentKeepsTheCardEnciphered)
{
    SetInternetConnectedAnswer(false);
    CardTrans.AccountNo = Number;
    CardTrans.ExpDate = QStringLiteral("12/25");
    EXPECT_FALSE(Pay());
    EXPECT_EQ(lines, QStringList({"Error: computer is not connected to Internet."}));
    EXPECT_TRUE(CardTrans.MediaInfo.isEmpty());
    EXPECT_EQ(CardTrans.MaskedNo, QStringLiteral("************1111"));

    Prefs->CCAcceptOffline = true;
    CardTrans.Track = Track;
    EXPECT_FALSE(Pay(QStringLiteral("process-card-offline")));
    EXPECT_EQ(lines, QStringList({"Error: computer is not connected to Internet.",
                                  "Credit card information was saved for later processing."}));
    const QString stored = CardTrans.MediaInfo;
    EXPECT_FALSE(stored.isEmpty());
    EXPECT_TRUE(QFile::exists(dm->DataFolder + QStringLiteral("carddata.key")));
    EXPECT_TRUE(prompt.Errors.isEmpty());
    ExpectNoCardLeft();

    ASSERT_TRUE(DecodeCardInfo(stored));
    EXPECT_EQ(CardTrans.Track, Track);
    SetInstallationValues(programDir.filePath(QStringLiteral("installation.ini")),
                          {{QStringLiteral("CardDataKeyFile"), QStringLiteral("second.key")}});
    EncodeCardInfo();
    EXPECT_THROW(DecodeCardInfo(stored), AppError);
    EXPECT_TRUE(CardTrans.Track.isEmpty());
}

// A card kept offline is processed at a later OK of the payment window, once the computer is connected and
// the cashier agrees; the payment then holds the approval and no card data, and the order is paid.
TEST_P(CardGatewayTest, OfflinePaymentProcessedAtLaterOK)
{
    StoreOfflinePayment();
    const auto server = Gateway(GatewayAnswer("1", "<authCode>OFF123</authCode><transId>777</transId>"));
    prompt.Answer = true;
    EXPECT_TRUE(PayWithOK());
    EXPECT_EQ(prompt.YesNoQuestions, QStringList({"There is unprocessed credit card payment for this order.\n"
                                                  "Do you want to process it right now?"}));
    EXPECT_EQ(prompt.YesNoCaptions, QStringList({"Confirmation"}));
    EXPECT_EQ(lines,
              QStringList({"Sending card data to card processor...", "Card was successfully processed."}));
    EXPECT_TRUE(Value(QStringLiteral("select mediainfo from orderpmnt where orderid = 5")).isNull());
    EXPECT_EQ(Value(QStringLiteral("select authcode from orderpmnt where orderid = 5")).toString(), "OFF123");
    EXPECT_EQ(Value(QStringLiteral("select medianumber from orderpmnt where orderid = 5")).toString(),
              "************1111");
    EXPECT_TRUE(DatabaseColumnsHolding(Track).isEmpty());
}

// A card kept offline that the processor then declines is asked about once: the payment goes with its stored
// card data, the amount is due again and the window stays open.
TEST_P(CardGatewayTest, DeclinedOfflinePaymentIsRemovedAndDueAgain)
{
    StoreOfflinePayment();
    const auto server = Gateway(GatewayAnswer(
        "2", "<errors><error><errorCode>2</errorCode><errorText>declined</errorText></error></errors>"));
    prompt.Answer = true;
    Money dueAfterOK;
    EXPECT_FALSE(PayWithOK([&dueAfterOK](TfrmTakePayment &Form) {
        EXPECT_TRUE(Form.isVisible()) << "the order is not paid";
        dueAfterOK = PaymentAmountDue;
    }));
    EXPECT_EQ(prompt.YesNoQuestions, QStringList({"There is unprocessed credit card payment for this order.\n"
                                                  "Do you want to process it right now?"}))
        << "one question only";
    EXPECT_EQ(lines.value(1), "Card was declined.");
    EXPECT_EQ(prompt.ErrorTexts(),
              QStringList(
                  {QStringLiteral("The card payment of %1 was not approved; it is removed and the amount is "
                                  "due again.")
                       .arg(FormatMoney(Money::fromText(u"10.5")))}));
    EXPECT_EQ(Value(QStringLiteral("select count(*) from orderpmnt where orderid = 5")).toInt(), 0);
    EXPECT_EQ(dueAfterOK, Money::fromText(u"10.5"));
    EXPECT_TRUE(DatabaseColumnsHolding(Track).isEmpty());
}
