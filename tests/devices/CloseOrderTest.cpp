#include "data/Dataset.h"
#include "data/SecRights.h"
#include "data/SettingsFile.h"
#include "data/Transaction.h"
#include "data/services/DeviceServices.h"
#include "data/services/DocumentServices.h"
#include "devices/fiscal/FiscalDrivers.h"
#include "devices/payment/TakePayment.h"
#include "devices/printing/BillPrinter.h"
#include "devices/printing/POSPrinter.h"
#include "devices/printing/PrintCommands.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBListView.h"
#include "foundation/controls/Tip.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "logic/BillTags.h"
#include "logic/InvChange.h"
#include "logic/SharedLookups.h"
#include "logic/SmtpMail.h"
#include "logic/SqlValues.h"
#include "logic/WorkerLog.h"
#include "pos/orders/Orders.h"
#include "tests/dbsupport/FakeStatusBar.h"
#include "tests/dbsupport/PrivateServer.h"
#include "tests/devices/CloseOrderFixture.h"
#include "tests/devices/SigningService.h"
#include "tests/pos/OrderScreenFixture.h"
#include "tests/pos/Workstation.h"
#include "tests/support/Amounts.h"
#include "tests/support/TestSupport.h"
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

// Paid in cash with change and closed: the order, its lines and payment closed, the stock and points booked
// once, the close logged, the bill printed with the payment and the change, and the screen moved on.
TEST_P(CloseOrderTest, PaidInCashWithChangeAndClosed)
{
    EXPECT_EQ(CurrentOrderTotals.OrderTotal, M("9.00"));
    PayAndClose("20", true);
    ASSERT_TRUE(prompt.Errors.isEmpty()) << prompt.Errors[0].fullText().toStdString();
    EXPECT_EQ(Asked,
              QStringLiteral("You just took payment in full and ready to close order. Would you like to "
                             "print bill now?\r\n\r\nYou can always change this option in main menu - "
                             "Configuration \u2013 Preferences - Order.\r\n\r\nPlease press Yes to print "
                             "bill or No in opposite case."));
    EXPECT_TRUE(PrintBillAfterCloseOrder);
    EXPECT_TRUE(AskForPrintBillAfterCloseOrder) << "the box was left unticked";
    EXPECT_EQ(Row("select status from SOrder where orderid = ?"), "1");
    EXPECT_FALSE(Row("select edate from SOrder where orderid = ?").isEmpty());
    EXPECT_EQ(Row("select list(distinct status) from MenuItem where orderid = ?"), "8");
    EXPECT_EQ(Row("select list(status) from OrderPmnt where orderid = ?"), "1");
    EXPECT_EQ(StockJournal->GetOnHandQty(Soap), 9);
    EXPECT_EQ(Points(), 3);
    EXPECT_EQ(Value(QStringLiteral("select list(msg) from WorkerLog where eventtype = 4")).toString(),
              QStringLiteral("Closed order # %1").arg(Row("select orderno from SOrder where orderid = ?")));
    const QString bill = QString::fromUtf8(ReadTestFile(BillWorkFolder() + QStringLiteral("bill.txt")));
    EXPECT_TRUE(bill.contains(QLatin1String("Payment: Cash"))) << bill.toStdString();
    EXPECT_TRUE(bill.contains(FormatMoneyWithSymbol(M("20")))) << bill.toStdString();
    EXPECT_TRUE(bill.contains(QLatin1String("Change")) && bill.contains(FormatMoneyWithSymbol(M("11"))))
        << bill.toStdString();
    EXPECT_NE(screen->CurrentOrderId(), Order);
    EXPECT_TRUE(screen->IsOrderOpen());
    SaveRendering(QStringLiteral("close-order-closed"), screen.get());

    // Opened again: the stock and points of the close are given back; closing again books them once.
    screen->SetCurrentOrderId(Order);
    screen->GetOrder();
    EXPECT_FALSE(screen->IsOrderOpen());
    screen->btnOpenOrderClick();
    EXPECT_TRUE(screen->IsOrderOpen());
    EXPECT_EQ(Row("select status from SOrder where orderid = ?"), "0");
    EXPECT_EQ(StockJournal->GetOnHandQty(Soap), 10);
    EXPECT_EQ(Points(), 0);
    AskForPrintBillAfterCloseOrder = false;
    PrintBillAfterCloseOrder = false;
    // The payment of the first close still stands: nothing is due, so the order closes without the payment
    // window.
    QObject watch;
    bool windowShown = false;
    QTimer::singleShot(0, &watch, [&windowShown] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            windowShown = true;
            modal->close();
        }
    });
    screen->PayAndCloseOrder();
    EXPECT_FALSE(windowShown);
    EXPECT_EQ(Row("select status from SOrder where orderid = ?"), "1");
    EXPECT_EQ(StockJournal->GetOnHandQty(Soap), 9);
    EXPECT_EQ(Points(), 3);
}

// Close and pay commits once: the payment, the order's close, its lines, stock, points and log are one
// transaction of the till's attachment. Counted by the engine's next transaction number, read by a second
// attachment in a transaction of its own before and after.
TEST_P(CloseOrderTest, CloseAndPayIsOneCommit)
{
    Connection observer;
    place->Configure(observer);
    observer.Database = Path;
    observer.Connect();
    const auto nextTransaction = [&observer] {
        Transaction look(observer);
        const qint64 next =
            observer.SelectValue(QStringLiteral("select mon$next_transaction from mon$database")).toLongLong();
        look.Commit();
        return next;
    };
    AskForPrintBillAfterCloseOrder = false;
    OnNextModal([](QWidget *Modal) {
        auto *form = qobject_cast<TfrmTakePayment *>(Modal);
        form->edtAmountPaid->setText(QStringLiteral("9"));
        QTest::mouseClick(form->btnOK, Qt::LeftButton);
    });
    // The client was put on the order behind the screen: its points are saved first, as leaving the order
    // would.
    screen->SaveOrder();
    const qint64 before = nextTransaction();
    screen->PayAndCloseOrder();
    const qint64 after = nextTransaction();
    ASSERT_TRUE(prompt.Errors.isEmpty()) << prompt.Errors[0].fullText().toStdString();
    EXPECT_EQ(Row("select status from SOrder where orderid = ?"), "1");
    EXPECT_EQ(Paid(), M("9"));
    EXPECT_EQ(StockJournal->GetOnHandQty(Soap), 9);
    EXPECT_EQ(after - before - 1, 1) << "transactions of the close and pay (the second look is one)";
    observer.Disconnect();
}

// Cancelling the payment window, a missing client or a failing stock booking leave the order open with
// every row as it was; the failure is shown. The booking fails in the payment's unit of work: the payment
// window shows it and stays open, and no payment is recorded.
TEST_P(CloseOrderTest, NothingClosesWithoutPaymentClientOrStock)
{
    OnNextModal([](QWidget *Modal) {
        QTest::mouseClick(qobject_cast<TfrmTakePayment *>(Modal)->btnCancel, Qt::LeftButton);
    });
    screen->PayAndCloseOrder();
    EXPECT_EQ(Row("select status from SOrder where orderid = ?"), "0");
    EXPECT_EQ(screen->CurrentOrderId(), Order);

    Prefs->RequireClientChoosingForTotal = true;
    Prefs->RequireVATID = true;
    screen->PayAndCloseOrder();
    EXPECT_EQ(prompt.Messages, QStringList{"It is required to enter VAT ID for client."});
    Prefs->RequireClientChoosingForTotal = Prefs->RequireVATID = false;

    Prefs->UnlimitedPropagation = true;
    const int loop = Item("Loop", "1.00", "3001");
    const int back = Item("Back", "1.00", "3002");
    Exec(QStringLiteral("insert into ItemComp (itemid, compitemid, qty) values (?, ?, 1)"), {loop, back});
    Exec(QStringLiteral("insert into ItemComp (itemid, compitemid, qty) values (?, ?, 1)"), {back, loop});
    screen->AddItem(loop, 1);
    bool windowStayed = false;
    OnNextModal([&windowStayed](QWidget *Modal) {
        auto *form = qobject_cast<TfrmTakePayment *>(Modal);
        form->edtAmountPaid->setText(QStringLiteral("20"));
        // The bill is asked for before the close, which prints it.
        OnNextModal([](QWidget *Question) {
            QTest::mouseClick(qobject_cast<TfrmTip *>(Question)->btnNo, Qt::LeftButton);
        });
        QTest::mouseClick(form->btnOK, Qt::LeftButton);
        windowStayed = form->isVisible();
        QTest::mouseClick(form->btnCancel, Qt::LeftButton);
    });
    screen->PayAndCloseOrder();
    EXPECT_TRUE(windowStayed);
    ASSERT_EQ(prompt.Errors.size(), 1);
    EXPECT_EQ(prompt.Errors[0].textNo(), 12106);
    EXPECT_EQ(Row("select status from SOrder where orderid = ?"), "0");
    EXPECT_TRUE(Row("select edate from SOrder where orderid = ?").isEmpty());
    EXPECT_EQ(Row("select list(distinct status) from MenuItem where orderid = ?"), "0");
    EXPECT_EQ(Row("select count(*) from OrderPmnt where orderid = ?"), "0");
    EXPECT_EQ(StockJournal->GetOnHandQty(Soap), 10);
    EXPECT_EQ(Points(), 0);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from WorkerLog")).toInt(), 0);
    EXPECT_EQ(screen->CurrentOrderId(), Order);
    EXPECT_TRUE(screen->IsOrderOpen());
}

// Delete Order asks first; the table then shows a new empty order.
TEST_P(CloseOrderTest, DeleteOrderLeavesANewEmptyOrder)
{
    prompt.Answers = {false, true};
    screen->btnDeleteOrderClick();
    EXPECT_EQ(Row("select count(*) from SOrder where orderid = ?"), "1");
    screen->btnDeleteOrderClick();
    EXPECT_EQ(prompt.YesNoQuestions.value(1), QStringLiteral("Are you sure you want to delete this order?"));
    EXPECT_EQ(Row("select count(*) from SOrder where orderid = ?"), "0");
    const int fresh = screen->CurrentOrderId();
    EXPECT_NE(fresh, 0);
    EXPECT_NE(fresh, Order);
    EXPECT_EQ(OpenOrders(T1), 1);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from MenuItem where orderid = ?"), {fresh}).toInt(), 0);
}

// Print Copy prints the bill again as a copy: the order keeps ticket status 2, so later prints keep its
// number.
TEST_P(CloseOrderTest, PrintCopyMarksTheOrderACopy)
{
    Prefs->AskForPrintBill = false;
    AskForCloseOrder = false;
    CloseOrderAfterPrint = false;
    screen->btnPrintCopyClick();
    EXPECT_EQ(prompt.ErrorTexts(), QStringList());
    EXPECT_EQ(Row("select ticketstatus from SOrder where orderid = ?"), "2");
    EXPECT_EQ(Row("select status from SOrder where orderid = ?"), "0") << "a copy does not close the order";
}

// With SendEmailOnCloseOrder the notification of the closed order carries its bill as printed; a mail that
// fails is shown and the order stays closed.
TEST_P(CloseOrderTest, MailOfTheCloseAfterTheCommit)
{
    struct Mail : TReportMail
    {
        QStringList Sent;
        bool Fail = false;
        void ShowSendMail() override {}
        void StartNotification(const QString &Subject, const QString &Body) override
        {
            if (Fail) throw AppError(QStringLiteral("The mail server refused the connection."));
            Sent << Subject << Body;
        }
    } mail;
    Services::Register<TReportMail>(&mail);
    Prefs->SendEmailOnCloseOrder = true;
    PayAndClose("9", true);
    ASSERT_EQ(mail.Sent.size(), 2);
    EXPECT_EQ(mail.Sent[0], QStringLiteral("Order # %1").arg(Order));
    EXPECT_EQ(QString(mail.Sent[1]).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).trimmed(),
              PrintedBill().trimmed());
    EXPECT_TRUE(mail.Sent[1].contains(QLatin1String("Payment: Cash"))) << mail.Sent[1].toStdString();

    screen->SetCurrentOrderId(Order);
    screen->GetOrder();
    screen->btnOpenOrderClick();
    mail.Fail = true;
    AskForPrintBillAfterCloseOrder = false;
    screen->PayAndCloseOrder(); // paid in full already: no payment window
    Services::Register<TReportMail>(nullptr);
    EXPECT_EQ(Row("select status from SOrder where orderid = ?"), "1");
    ASSERT_EQ(prompt.Errors.size(), 1);
    EXPECT_EQ(prompt.Errors[0].message(), QStringLiteral("The mail server refused the connection."));
}

// The bill or fiscal receipt the settings ask for at the close does not print: the payment window says what
// failed and that the order was not closed, and stays open with nothing of the payment written. Once the
// printer works, OK prints once and closes.
TEST_P(CloseOrderTest, FailedPrintAtTheCloseLeavesTheOrderOpen)
{
    AskForPrintBillAfterCloseOrder = false;
    PrintBillAfterCloseOrder = true;
    const QString prints = dm->DataFolder + QStringLiteral("prints.txt");
    const QString section = QStringLiteral("frmBillConfig");
    // Each bill the printer command takes is appended to "prints.txt" with an end mark.
    const auto printerWorks = [&](bool Works) {
        MemIni->WriteString(
            section, QStringLiteral("PrnCommand"),
            Works ? QStringLiteral("sh -c \"cat $0 >> %1; echo =END= >> %1\" <billfile>").arg(prints)
                  : QStringLiteral("sh -c \"exit 1\""));
    };
    std::unique_ptr<SigningService> signing;
    std::unique_ptr<NetServer> service;
    const auto signingAnswers = [&](const QByteArray &Answer) {
        auto *driver = dynamic_cast<TPrinterFijiSDC *>(BillPrinter->FiscalPrinter.get());
        ASSERT_TRUE(driver);
        service = signing->Start(*driver, Answer);
        ASSERT_TRUE(service->Started()) << service->Errors().toStdString();
        MemIni->WriteString(section, QStringLiteral("ServerURL"), driver->ServerURL);
    };
    const struct
    {
        const char *name;
        std::function<void(bool)> printer; // set up to work or to fail
        QStringList failure;               // the messages of a failed close
    } cases[] = {
        {"the bill printer fails",
         printerWorks,
         {QStringLiteral("\"sh\" ended with the code 1."),
          QStringLiteral("The bill was not printed, so the order was not closed.")}},
        {"the fiscal signing is refused",
         [&](bool Works) {
             if (!signing) {
                 signing = std::make_unique<SigningService>(
                     programDir.filePath(QStringLiteral("installation.ini")), dm->DataFolder);
                 RegisterFiscalDrivers();
                 MemIni->WriteBool(section, QStringLiteral("IsFiscalPrinter"), true);
                 MemIni->WriteString(section, QStringLiteral("FiscPrinterInterface"),
                                     QStringLiteral("FijiSDC"));
                 MemIni->WriteString(section, QStringLiteral("AdminPassword"),
                                     QLatin1String(TestCertificates::ClientPassword));
                 MemIni->WriteString(section, QStringLiteral("AccessCode"), signing->Pac);
                 LoadBillPrinterSettings(*MemIni);
                 printerWorks(true);
             }
             signingAnswers(Works ? QByteArray() : QByteArray(R"({"Message":"Invalid tax labels"})"));
         },
         {QStringLiteral("Error during sending sign invoice request to TaxCore:\nInvalid tax labels"),
          QStringLiteral("The fiscal receipt was not printed, so the order was not closed.")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(prints);
        OrderOnT1();
        c.printer(false);
        QStringList failed;
        bool stayed = false;
        Money paidMeanwhile = M("-1");
        QString statusMeanwhile;
        OnNextModal([&](QWidget *Modal) {
            auto *form = qobject_cast<TfrmTakePayment *>(Modal);
            ASSERT_TRUE(form);
            form->edtAmountPaid->setText(QStringLiteral("9"));
            QTest::mouseClick(form->btnOK, Qt::LeftButton);
            stayed = form->isVisible();
            failed = prompt.ErrorTexts();
            paidMeanwhile = Paid();
            statusMeanwhile = Row("select status from SOrder where orderid = ?");
            c.printer(true);
            form->edtAmountPaid->setText(QStringLiteral("9"));
            QTest::mouseClick(form->btnOK, Qt::LeftButton);
        });
        screen->PayAndCloseOrder();
        EXPECT_TRUE(stayed);
        EXPECT_EQ(failed, c.failure);
        EXPECT_EQ(paidMeanwhile, Money());
        EXPECT_EQ(statusMeanwhile, "0");
        EXPECT_EQ(prompt.ErrorTexts(), c.failure) << "the working printer closes without a word";
        EXPECT_EQ(Row("select status from SOrder where orderid = ?"), "1");
        EXPECT_EQ(Row("select ticketstatus from SOrder where orderid = ?"), "1");
        EXPECT_EQ(Paid(), M("9"));
        const QString printed = QString::fromUtf8(ReadTestFile(prints));
        EXPECT_EQ(printed.count(QLatin1String("=END=")), 1) << printed.toStdString();
    }
    Services::Register<TFiscalPrinterService>(nullptr);
}

// With PrintBillsForCashOrders an order paid by check takes no bill: its close asks for none and closes.
TEST_P(CloseOrderTest, NoBillAskedForAnOrderNotPaidInCash)
{
    AskForPrintBillAfterCloseOrder = false;
    PrintBillAfterCloseOrder = true;
    Prefs->PrintBillsForCashOrders = true;
    MemIni->WriteString(QStringLiteral("frmBillConfig"), QStringLiteral("PrnCommand"),
                        QStringLiteral("false"));
    Exec(QStringLiteral("insert into PayOption (payoptionid, name, mediatype) values (2, 'Check', 2)"));
    OnNextModal([](QWidget *Modal) {
        auto *form = qobject_cast<TfrmTakePayment *>(Modal);
        ASSERT_TRUE(form);
        form->lvPayOptions->SetSelectedValue(2);
        form->OptionClick();
        form->edtAmountPaid->setText(QStringLiteral("9"));
        QTest::mouseClick(form->btnOK, Qt::LeftButton);
    });
    screen->PayAndCloseOrder();
    EXPECT_EQ(prompt.ErrorTexts(), QStringList());
    EXPECT_EQ(Row("select status from SOrder where orderid = ?"), "1");
    EXPECT_EQ(Paid(), M("9"));
}

// A day as the staff live it: Ann serves table T1 and Bob takes its payment, Bob serves T2 and Ann takes its
// payment; the first order is refunded from the order list and paid back. The list shows each order with its
// server, cashier and payment method, and the day's totals add up.
TEST_P(CloseOrderTest, TwoServersTwoCashiersAndARefundFromTheOrderList)
{
    FakeMainFrame frame;
    frame.Panel.resize(1000, 640);
    frame.Panel.show();
    const int ann =
        Value(QStringLiteral("insert into Worker (fname, lname, login) values ('Ann', 'Lee', 'ann') "
                             "returning workerid"))
            .toInt();
    const int bob =
        Value(QStringLiteral("insert into Worker (fname, lname, login) values ('Bob', 'Stone', 'bob') "
                             "returning workerid"))
            .toInt();
    Exec(QStringLiteral("update SOrder set workerid = ? where orderid = ?"), {ann, Order});
    // The cashier takes what is due, or gives back the Amount of a refund.
    const auto pay = [this](int Cashier, const char *Amount = nullptr) {
        CurrentWorkerID = Cashier;
        OnNextModal([Amount](QWidget *Modal) {
            auto *form = qobject_cast<TfrmTakePayment *>(Modal);
            ASSERT_TRUE(form);
            if (Amount) {
                form->edtAmountPaid->clear();
                QTest::keyClicks(form->edtAmountPaid, QString::fromLatin1(Amount));
            }
            QTest::mouseClick(form->btnOK, Qt::LeftButton);
        });
        screen->PayAndCloseOrder();
        ASSERT_TRUE(prompt.Errors.isEmpty()) << prompt.Errors[0].fullText().toStdString();
    };
    AskForPrintBillAfterCloseOrder = false;
    pay(bob);
    CurrentWorkerID = bob;
    ChooseTable(QStringLiteral("T2"));
    screen->AddItem(Tea, 1);
    const int second = screen->CurrentOrderId();
    pay(ann);

    WorkerRights.fill(true);
    WorkerRights[srHideClosedOrders] = false;
    ShowRefundOrder = true;
    Prefs->ShowDailyTotals = true;
    dm->SetMoneyDisplayFormat(QStringLiteral("0.00"));
    TfrmOrders list;
    Services::Register<TOrderList>(&list);
    list.resize(1000, 400);
    list.show();
    Dataset &rows = *frmDM->qryOrders;
    const auto row = [&rows](int OrderId) {
        EXPECT_TRUE(rows.Locate(QStringLiteral("orderid"), OrderId));
        QStringList values;
        for (const char *field : {"statusname", "total", "WorkerFullName", "CashierFullName", "pmntname"})
            values << rows.FieldByName(QLatin1String(field)).DisplayText();
        return values.join(QLatin1Char('|'));
    };
    EXPECT_EQ(row(Order), QLatin1String("closed|9.00|Ann Lee|Bob Stone|Cash"));
    EXPECT_EQ(row(second), QLatin1String("closed|1.20|Bob Stone|Ann Lee|Cash"));
    EXPECT_EQ(frame.MessageTexts.value(frame.MessageTexts.size() - 1),
              QLatin1String("Total open: 0.00, closed: 10.20"));

    ASSERT_TRUE(rows.Locate(QStringLiteral("orderid"), Order));
    QTest::mouseClick(list.btnRefundOrder, Qt::LeftButton);
    ASSERT_TRUE(prompt.Errors.isEmpty()) << prompt.Errors[0].fullText().toStdString();
    const int refund = screen->CurrentOrderId();
    EXPECT_NE(refund, Order);
    EXPECT_EQ(screen->OrderTotal(), M("-9.00"));
    pay(ann); // the window opens with what to give back: OK alone pays it
    list.hide();
    frame.Panel.hide();
    list.show();
    EXPECT_EQ(row(refund), QLatin1String("closed|-9.00|Ann Lee|Ann Lee|Cash"));
    EXPECT_EQ(row(Order), QLatin1String("closed|9.00|Ann Lee|Bob Stone|Cash"));
    EXPECT_EQ(MoneyValue(Value(QStringLiteral("select sum(net) from OrderPmnt where orderid in (?, ?, ?)"),
                               {Order, second, refund})),
              M("1.20"));
    EXPECT_EQ(frame.MessageTexts.value(frame.MessageTexts.size() - 1),
              QLatin1String("Total open: 0.00, closed: 1.20"));
    SaveRendering(QStringLiteral("orders-after-refund"), &list);

    // Its refund paid and closed, the sale is not refunded again.
    const int orders = Value(QStringLiteral("select count(*) from SOrder")).toInt();
    const QString lines = QStringLiteral("select count(*) from MenuItem");
    const int lineCount = Value(lines).toInt();
    ASSERT_TRUE(rows.Locate(QStringLiteral("orderid"), Order));
    QTest::mouseClick(list.btnRefundOrder, Qt::LeftButton);
    ASSERT_EQ(prompt.Errors.size(), 1);
    EXPECT_EQ(prompt.Errors[0].textNo(), 16702);
    EXPECT_EQ(
        prompt.Errors[0].message(),
        QStringLiteral("This order has already been refunded by order # %1.")
            .arg(Value(QStringLiteral("select orderno from SOrder where orderid = ?"), {refund}).toInt()));
    EXPECT_EQ(Value(QStringLiteral("select count(*) from SOrder")).toInt(), orders) << "no order left behind";
    EXPECT_EQ(Value(lines).toInt(), lineCount);
    Services::Register<TOrderList>(nullptr);
    screen->setParent(nullptr); // the fixture, not the panel, frees the screen
}

INSTANTIATE_TEST_SUITE_P(Db, CloseOrderTest, ::testing::Values(Where::Embedded), WhereName);

namespace {

using CloseOrderTwoWorkstations = CloseOrderTest;

} // namespace

// Workstation B adds a tea while A's payment window is open: A's payment of the 9.00 shown is refused in the
// window (the order changed), nothing of it recorded, and the window asks for the 10.20 the lines hold now.
// Paid so, the order closes with payments equal to its total, which the order row holds. The order is never
// closed unpaid.
TEST_P(CloseOrderTwoWorkstations, LineAddedWhilePayingNeverClosedUnpaid)
{
    Workstation b(Path, programDir.path());
    b.Send("open", QStringLiteral("T1"));
    ASSERT_EQ(b.Answer().first, Order);
    PrintBillAfterCloseOrder = false;
    AskForPrintBillAfterCloseOrder = false;
    QString dueAgain;
    Money paidMeanwhile = M("-1");
    OnNextModal([&](QWidget *Modal) {
        auto *form = qobject_cast<TfrmTakePayment *>(Modal);
        b.Send("add", Tea);
        b.Answer();
        form->edtAmountPaid->setText(QStringLiteral("9"));
        QTest::mouseClick(form->btnOK, Qt::LeftButton);
        dueAgain = form->edtTotalDue->text();
        paidMeanwhile = Paid();
        form->edtAmountPaid->setText(dueAgain);
        QTest::mouseClick(form->btnOK, Qt::LeftButton);
    });
    screen->PayAndCloseOrder();
    ASSERT_EQ(prompt.Errors.size(), 1);
    EXPECT_EQ(prompt.Errors[0].textNo(), 11601);
    EXPECT_EQ(dueAgain, FormatMoney(M("10.20")));
    EXPECT_EQ(paidMeanwhile, Money());
    EXPECT_EQ(Row("select status from SOrder where orderid = ?"), "1");
    EXPECT_EQ(Paid(), M("10.20"));
    EXPECT_EQ(MoneyValue(Value(QStringLiteral("select total from SOrder where orderid = ?"), {Order})),
              M("10.20"));
    EXPECT_EQ(StockJournal->GetOnHandQty(Soap), 9);
}

// Workstation B changes the order while A's payment window shows its 9.00: B takes the soap off (5.00 due) or
// sets the colas to 9 (26.50 due). A's OK with the 9.00 shown, or its Add, writes nothing: the window says
// the order changed, with what it owes now, and shows that. Paid so, the order closes with payments equal to
// its total, never at a lower total with more taken and no change.
TEST_P(CloseOrderTwoWorkstations, PaymentWindowPaysWhatTheOrderOwesNow)
{
    Workstation b(Path, programDir.path());
    PrintBillAfterCloseOrder = false;
    AskForPrintBillAfterCloseOrder = false;
    const struct
    {
        const char *name;
        const char *change; // B's command on the line of the item
        int item;
        bool add; // A adds the payment in the payments list before OK
        const char *due;
    } cases[] = {{"due lowered, OK", "actRemoveItem", Soap, false, "5.00"},
                 {"due raised, OK", "actChangeQty", Cola, false, "26.50"},
                 {"due lowered, Add", "actRemoveItem", Soap, true, "5.00"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        OrderOnT1();
        Prefs->AlwaysMultiPayments = c.add;
        b.Send("open", QStringLiteral("T1"));
        ASSERT_EQ(b.Answer().first, Order);
        const int line =
            Value(QStringLiteral("select menuitemid from MenuItem where orderid = ? and itemid = ?"),
                  {Order, c.item})
                .toInt();
        bool stayed = false;
        QString totalShown, amountShown;
        Money paidMeanwhile = M("-1");
        OnNextModal([&](QWidget *Modal) {
            auto *form = qobject_cast<TfrmTakePayment *>(Modal);
            ASSERT_TRUE(form);
            b.Send("line", QStringLiteral("%1 %2").arg(QLatin1String(c.change)).arg(line));
            b.Answer();
            form->edtAmountPaid->setText(QStringLiteral("9"));
            QTest::mouseClick(c.add ? form->btnAdd : form->btnOK, Qt::LeftButton);
            stayed = form->isVisible();
            totalShown = form->edtTotalDue->text();
            amountShown = form->edtAmountPaid->text();
            paidMeanwhile = Paid();
            if (c.add) QTest::mouseClick(form->btnAdd, Qt::LeftButton);
            QTest::mouseClick(form->btnOK, Qt::LeftButton);
        });
        screen->PayAndCloseOrder();
        ASSERT_EQ(prompt.Errors.size(), 1);
        EXPECT_EQ(prompt.Errors[0].textNo(), 11601);
        EXPECT_EQ(prompt.Errors[0].message(),
                  QStringLiteral("This order was changed on another workstation: the amount due is now %1.")
                      .arg(FormatMoney(M(c.due))));
        EXPECT_TRUE(stayed);
        EXPECT_EQ(totalShown, FormatMoney(M(c.due)));
        EXPECT_EQ(amountShown, FormatMoney(M(c.due)));
        EXPECT_EQ(paidMeanwhile, Money());
        EXPECT_EQ(Row("select status from SOrder where orderid = ?"), "1");
        EXPECT_EQ(Paid(), M(c.due));
        EXPECT_EQ(MoneyValue(Value(QStringLiteral("select total from SOrder where orderid = ?"), {Order})),
                  M(c.due));
        EXPECT_EQ(
            MoneyValue(Value(QStringLiteral("select sum(change) from OrderPmnt where orderid = ?"), {Order})),
            Money());
    }
}

// Workstation B closes the order while A's payment window is still open, after A took 4.00 in the payments
// list or before anything: A's Add, Delete or OK writes nothing, says that the order was closed on another
// workstation and closes the window; the order screen shows the order as stored, closed, with the 4.00.
TEST_P(CloseOrderTwoWorkstations, StaleWindowAfterTheOtherTillClosed)
{
    Workstation b(Path, programDir.path());
    PrintBillAfterCloseOrder = false;
    AskForPrintBillAfterCloseOrder = false;
    const struct
    {
        const char *name;
        bool takenBefore; // A took 4.00 before B closed the order
        const char *payments;
    } cases[] = {{"btnAdd", true, "4.00 1"}, {"btnDelete", true, "4.00 1"}, {"btnOK", false, ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        OrderOnT1();
        Prefs->AlwaysMultiPayments = c.takenBefore;
        bool stayed = true;
        OnNextModal([&](QWidget *Modal) {
            auto *form = qobject_cast<TfrmTakePayment *>(Modal);
            ASSERT_TRUE(form);
            if (c.takenBefore) {
                form->edtAmountPaid->setText(QStringLiteral("4"));
                QTest::mouseClick(form->btnAdd, Qt::LeftButton);
            }
            b.Send("close", Order);
            EXPECT_EQ(b.Answer().second, 0);
            form->edtAmountPaid->setText(QStringLiteral("5"));
            QTest::mouseClick(form->findChild<TKeltroButton *>(QLatin1String(c.name)), Qt::LeftButton);
            stayed = form->isVisible();
            if (stayed) QTest::mouseClick(form->btnCancel, Qt::LeftButton);
        });
        screen->PayAndCloseOrder();
        EXPECT_FALSE(stayed);
        ASSERT_EQ(prompt.Errors.size(), 1);
        EXPECT_EQ(prompt.Errors[0].textNo(), 639);
        EXPECT_EQ(Row("select status from SOrder where orderid = ?"), "1");
        EXPECT_EQ(Row("select list(cast(paid as numeric(15, 2)) || ' ' || status) from OrderPmnt where "
                      "orderid = ?"),
                  QLatin1String(c.payments));
        EXPECT_EQ(screen->CurrentOrderId(), Order);
        EXPECT_FALSE(screen->IsOrderOpen()) << "the screen shows the order as stored";
    }
}

INSTANTIATE_TEST_SUITE_P(Db, CloseOrderTwoWorkstations, ::testing::Values(Where::Server), WhereName);

namespace {

// Close and pay on a server of this test alone (port 3072), killed while the payment and the close are
// written.
class KilledPayAndCloseTest : public CloseOrderTest
{
protected:
    void SetUp() override
    {
        server = std::make_unique<PrivateServer>(3072);
        ASSERT_TRUE(server->Started());
        CloseOrderTest::SetUp();
        if (HasFatalFailure()) return;
        dm->AutoReconnect = true; // as the login leaves it
        AskForPrintBillAfterCloseOrder = false;
    }
    void TearDown() override
    {
        CloseOrderTest::TearDown();
        server.reset();
    }

    std::unique_ptr<PrivateServer> server;
};

} // namespace

// The server is killed while the till writes the payment and the close: another workstation holds the order's
// lines, so the close waits, after the payment's insert, until the kill. Back within the wait, the work runs
// again: paid once and closed. Kept down (halted after the kill): the window shows the lost connection and
// nothing is written; closed once the server is back, the order is paid once. Never paid but open, never
// closed unpaid. The bill, printed in the close before its wait, is not printed again by the second run.
TEST_P(KilledPayAndCloseTest, PaidAndClosedOrNeither)
{
    PrintBillAfterCloseOrder = true;
    const QString prints = dm->DataFolder + QStringLiteral("prints.txt");
    MemIni->WriteString(QStringLiteral("frmBillConfig"), QStringLiteral("PrnCommand"),
                        QStringLiteral("sh -c \"echo bill >> %1\"").arg(prints));
    const struct
    {
        const char *name;
        bool backInTime; // the server comes back while the till waits for it
    } cases[] = {{"back in time", true}, {"kept down", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (screen->CurrentOrderId() == 0 || !screen->IsOrderOpen()) {
            ChooseTable(QStringLiteral("T1"));
            screen->AddItem(Soap, 1);
        }
        Order = screen->CurrentOrderId();
        const Money total = CurrentOrderTotals.OrderTotal;
        // The lines are held from the window's opening on: the screen's own writes before it are done, so the
        // kill meets the payment and the close.
        std::unique_ptr<LinesHeldUntilKilled> holder;
        bool windowStayed = false;
        OnNextModal([&](QWidget *Modal) {
            auto *form = qobject_cast<TfrmTakePayment *>(Modal);
            form->edtAmountPaid->setText(FormatMoney(total));
            holder = std::make_unique<LinesHeldUntilKilled>(*server, *place, Path, Order, !c.backInTime);
            dm->RestoreWaitMs = c.backInTime ? 30000 : 100;
            QTest::mouseClick(form->btnOK, Qt::LeftButton);
            windowStayed = form->isVisible();
            if (!windowStayed) return;
            holder->Join();
            server->Resume();
            dm->RestoreWaitMs = 30000;
            QTest::mouseClick(form->btnCancel, Qt::LeftButton);
        });
        screen->PayAndCloseOrder();
        ASSERT_TRUE(holder) << "the payment window did not open";
        holder->Join();
        dm->RestoreWaitMs = 30000;
        EXPECT_EQ(windowStayed, !c.backInTime);
        EXPECT_EQ(prompt.Errors.isEmpty(), c.backInTime) << "the lost connection is shown";
        EXPECT_EQ(Row("select status from SOrder where orderid = ?"), c.backInTime ? "1" : "0");
        EXPECT_EQ(Paid(), c.backInTime ? total : Money());
        if (c.backInTime) {
            EXPECT_EQ(QString::fromUtf8(ReadTestFile(prints)), QStringLiteral("bill\n"));
            continue;
        }

        prompt.Errors.clear();
        screen->SetCurrentOrderId(Order);
        screen->GetOrder();
        OnNextModal([&](QWidget *Modal) {
            auto *form = qobject_cast<TfrmTakePayment *>(Modal);
            form->edtAmountPaid->setText(FormatMoney(total));
            QTest::mouseClick(form->btnOK, Qt::LeftButton);
        });
        screen->PayAndCloseOrder();
        EXPECT_TRUE(prompt.Errors.isEmpty());
        EXPECT_EQ(Row("select status from SOrder where orderid = ?"), "1");
        EXPECT_EQ(Paid(), total);
    }
}

INSTANTIATE_TEST_SUITE_P(Db, KilledPayAndCloseTest, ::testing::Values(Where::Server), WhereName);
