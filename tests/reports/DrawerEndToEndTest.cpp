#include "foundation/controls/KeltroDBListView.h"
#include "reports/endofday/BeginCash.h"
#include "reports/endofday/MediaTotals.h"
#include "reports/endofday/ReconcileDrawer.h"
#include "tests/dbsupport/FakeStatusBar.h"
#include "tests/devices/CloseOrderFixture.h"
#include "tests/reports/GoldenFile.h"
#include "tests/reports/NotificationMail.h"
#include <QRegularExpression>

namespace {

// A cashier's shift at workstation 1: the begin cash, orders paid in cash and by card through the payment
// window, the counts and the reconciliation, whose Z-out goes to the bill printer (a command that copies the
// bill to a file) and to a local SMTP server with STARTTLS and a login.
class DrawerEndToEndTest : public CloseOrderTest
{
protected:
    void SetUp() override
    {
        CloseOrderTest::SetUp();
        if (HasFatalFailure()) return;
        mail.Configure(programDir);
        Prefs->SendEmailOnEndOfDay = true;
        Prefs->ZOutPrintMode = 1;
        WorkStationName = QStringLiteral("FRONT-1");
        Exec(QStringLiteral("update PayOption set countmedia = '1' where payoptionid = 1"));
        Exec(QStringLiteral("insert into PayOption (payoptionid, name, mediatype, countmedia) values "
                            "(2, 'Card', 2, '1')"));
        Printed = dataDir.filePath(QStringLiteral("zout.txt"));
        Exec(QStringLiteral("delete from ZDrawer"));
        AskForPrintBillAfterCloseOrder = false;
    }
    void TearDown() override
    {
        Services::Register<TReportMail>(nullptr);
        CloseOrderTest::TearDown();
    }
    // Pays the order on the screen with the option in the payment window; no bill.
    void PayWith(int PayOptionId, const char *Paid)
    {
        OnNextModal([=](QWidget *Modal) {
            auto *form = qobject_cast<TfrmTakePayment *>(Modal);
            ASSERT_NE(form, nullptr);
            form->lvPayOptions->SetSelectedValue(PayOptionId);
            form->OptionClick();
            form->edtAmountPaid->setText(QString::fromLatin1(Paid));
            QTest::mouseClick(form->btnOK, Qt::LeftButton);
        });
        screen->PayAndCloseOrder();
        EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
    }
    // A new order on the table with one item.
    void NewOrder(const QString &Table, int ItemId)
    {
        ChooseTable(Table);
        screen->AddItem(ItemId, 1);
    }
    // Counts each option's media in turn.
    void CountOptions(QStringList Counts)
    {
        if (Counts.isEmpty()) return;
        OnNextModal([this, Counts](QWidget *Modal) mutable {
            auto *form = qobject_cast<TfrmMediaTotals *>(Modal);
            ASSERT_NE(form, nullptr);
            form->edtCount->setText(Counts.takeFirst());
            form->accept();
            CountOptions(Counts);
        });
    }

    NotificationMail mail;
    FakeStatusBar frame;
    QString Printed;
};

} // namespace

TEST_P(DrawerEndToEndTest, ShiftReconciledPrintedAndMailed)
{
    NetServer server(QStringLiteral("smtps_server.py"), mail.ServerArguments());
    ASSERT_TRUE(server.Started()) << server.Errors().toStdString();
    NotificationMail::Use(server);

    OnNextModal([](QWidget *Modal) {
        auto *form = qobject_cast<TfrmBeginCash *>(Modal);
        ASSERT_NE(form, nullptr);
        QTest::keyClicks(form->edtCount, QStringLiteral("100"));
        form->accept();
    });
    ASSERT_TRUE(EnterBeginCash());

    PayWith(1, "9");
    NewOrder(QStringLiteral("T2"), Tea);
    PayWith(2, "1.20");
    NewOrder(QStringLiteral("T1"), Cola);
    PayWith(1, "5");
    ASSERT_EQ(Value(QStringLiteral("select count(*) from SOrder where status = 1")).toInt(), 3);

    // The drawer Z-out goes to the bill printer's file.
    MemIni->WriteString(QStringLiteral("frmBillConfig"), QStringLiteral("PrnCommand"),
                        QStringLiteral("cp <billfile> ") + Printed);
    Prefs->UseTickets = true;
    CountOptions({QStringLiteral("111.50"), QStringLiteral("1.20")});
    EXPECT_TRUE(ReconcileDrawer());
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
    EXPECT_EQ(Value(QStringLiteral("select count(*) from SOrder where status = 2")).toInt(), 3);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from OrderPmnt where status = 2")).toInt(), 3);

    // The slip as printed, its date and time of now left out.
    const QString printed =
        QString::fromUtf8(ReadTestFile(Printed)).replace(QLatin1String("\r\n"), QLatin1String("\n"));
    ExpectGoldenText(QString(printed).replace(QRegularExpression(QStringLiteral("Date/Time: [^\n]*")),
                                              QStringLiteral("Date/Time: (now)")),
                     QStringLiteral("drawer-zout.txt"), "*DrawerEndToEnd*");

    const QJsonObject received = server.NextRecord(20000);
    ASSERT_FALSE(received.isEmpty()) << server.Errors().toStdString()
                                     << frame.MessageTexts.join('\n').toStdString();
    EXPECT_EQ(NotificationMail::Subject(received), QStringLiteral("Z-Out Drawer report"));
    const QString text =
        received[QLatin1String("text")].toString().replace(QLatin1String("\r\n"), QLatin1String("\n"));
    EXPECT_EQ(text.trimmed(), printed.trimmed()) << "the slip as printed";
}

INSTANTIATE_TEST_SUITE_P(Db, DrawerEndToEndTest, ::testing::Values(Where::Embedded), WhereName);
