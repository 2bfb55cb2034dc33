/*
 * Drives the print commands from an order on the screen to the bytes that leave the CUPS queues
 * and the serial line, then checks what they leave in the database. An order of Soup and two Colas
 * splits into a kitchen and a bar ticket, and a line keeps status 0 in MenuItem until its ticket
 * is out. The bill goes its own way to another queue, and opening the drawer or asking to close
 * the order comes after it. The failure tests break one station on the way and check that the
 * steps behind it stay undone. Errors pile up in the shared prompt, so tests with several rounds
 * clear it or count on.
 */
#include "devices/printing/PrintCommands.h"
#include "tests/devices/PrintCommandsFixture.h"
#include "tests/logic/PaymentRows.h"

// Print Notifications sends each printer the ticket of its new lines and marks them sent; Print Bill puts the
// bill on its queue and opens the drawer afterwards.
TEST_P(PrintCommandsTest, TicketsAndBillReachTheirPrinters)
{
    const int order = OrderSoupAndColas();
    // Two lines, not three: the two Colas are one line with quantity 2.
    ASSERT_EQ(NewLines(order), 2);
    actPrintNotificationsExecute();
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
    // A row is as wide as the dashes: "Soup" filled up to 36 places, then " 1", makes 38.
    EXPECT_EQ(cups.WaitForJobs(QStringLiteral("Kitchen"), 1, kitchenJobs),
              "KITCHEN\r\n" + TicketRow("Soup", "1") + Dashes.toLatin1() + "\r\n");
    const QByteArray bar = BarTicket(TicketRow("Cola", "2"));
    // The size tells BarReceived when to stop waiting; a short ticket costs the full five seconds
    // and then fails the comparison.
    EXPECT_EQ(BarReceived(bar.size()), bar);
    EXPECT_EQ(NewLines(order), 0);

    actPrintBillExecute();
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
    const QByteArray bill = cups.WaitForJobs(QStringLiteral("Bills"), 1, billJobs);
    // This order has no ticket number, so the placeholder comes out as it stands in the template.
    EXPECT_TRUE(bill.startsWith("BILL <ticketno>\r\n")) << bill.toStdString();
    EXPECT_TRUE(bill.contains("Soup")) << bill.toStdString();
    EXPECT_TRUE(bill.contains("Cola")) << bill.toStdString();
    // Soup at 4.50 and two Colas at 2.50 each make 9.50.
    EXPECT_TRUE(bill.contains(FormatMoneyWithSymbol(Money::fromText(u"9.50")).toLatin1()))
        << bill.toStdString();
    EXPECT_EQ(main.DrawerOpens, 1);
}

// A bar ticket that cannot reach its printer is shown with the printer's name; its line stays new while the
// kitchen's line is sent, and goes with the next Print Notifications once the printer is back.
TEST_P(PrintCommandsTest, BarPrinterAwayKeepsItsLinesNew)
{
    const int order = OrderSoupAndColas();
    actPrintNotificationsExecute();
    // Takes the first ticket off the line before the line goes away, so that the read after the
    // reconnection finds Tea's ticket alone.
    BarReceived(BarTicket(TicketRow("Cola", "2")).size());
    ASSERT_EQ(NewLines(order), 0);

    DisconnectBar();
    screen->AddItem(Tea, 1);
    screen->AddItem(Soup, 1);
    actPrintNotificationsExecute();
    const QStringList errors = prompt.ErrorTexts();
    // One failed ticket gives two messages: first the connection error, then the one that names
    // the printer.
    ASSERT_EQ(errors.size(), 2) << errors.join('\n').toStdString();
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Cannot connect to printer via ")))
        << errors[0].toStdString();
    EXPECT_TRUE(errors[1].contains(QStringLiteral("\"Bar\""))) << errors[1].toStdString();
    // Tea was added before Soup and is still new, so the failure at the bar did not hold up the
    // kitchen.
    EXPECT_EQ(Value(QStringLiteral("select i.name from MenuItem m join Item i on i.itemid = m.itemid where "
                                   "m.orderid = ? and m.status = 0"),
                    {order})
                  .toString(),
              QStringLiteral("Tea"));
    // The two jobs are one from each round. The second lists a single Soup, so a line that was
    // already sent is not printed again.
    EXPECT_EQ(cups.WaitForJobs(QStringLiteral("Kitchen"), 2, kitchenJobs),
              "KITCHEN\r\n" + TicketRow("Soup", "1") + Dashes.toLatin1() + "\r\nKITCHEN\r\n" +
                  TicketRow("Soup", "1") + Dashes.toLatin1() + "\r\n");

    prompt.Errors.clear();
    // The pair is set up again with the same folder and name, so the port stored in the bar
    // printer's params leads to it once more.
    ConnectBar();
    actPrintNotificationsExecute();
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
    // Only Tea is due now; Cola went out in the first round and must not come again.
    const QByteArray tea = BarTicket(TicketRow("Tea", "1"));
    EXPECT_EQ(BarReceived(tea.size()), tea);
    EXPECT_EQ(NewLines(order), 0);
}

// A kitchen ticket counts once its queue printed it: a job that its queue stops with, or that its device
// aborts, fails the ticket with the queue's reason and leaves the line new; once the queue prints again the
// next Print Notifications sends it.
TEST_P(PrintCommandsTest, KitchenTicketCountsOnlyOncePrinted)
{
    const int order = OrderSoupAndColas();
    // Both are CUPS error policies: stop-printer halts the queue and keeps the job, while
    // abort-job drops the job and lets the queue go on. The ticket must fail either way.
    for (const char *policy : {"stop-printer", "abort-job"}) {
        SCOPED_TRACE(policy);
        // Without this the second round would look at the first round's message in Errors[0].
        prompt.Errors.clear();
        ASSERT_TRUE(cups.MakeFailing(QStringLiteral("Kitchen"), QLatin1String(policy)));
        actPrintNotificationsExecute();
        const QStringList errors = prompt.ErrorTexts();
        ASSERT_FALSE(errors.isEmpty());
        EXPECT_TRUE(prompt.Errors[0].message().startsWith(
            QStringLiteral("The printer Kitchen did not print the job.")))
            << errors.join('\n').toStdString();
        const QString reason = prompt.Errors[0].fullText();
        // The full text has to exceed the message by more than two characters, so a bare separator
        // does not pass for a reason.
        EXPECT_GT(reason.size(), prompt.Errors[0].message().size() + 2) << "with the queue's reason";
        // Cola left for the bar in the first round, so Soup is the line that remains in both.
        EXPECT_EQ(
            Value(QStringLiteral("select i.name from MenuItem m join Item i on i.itemid = m.itemid where "
                                 "m.orderid = ? and m.status = 0"),
                  {order})
                .toString(),
            QStringLiteral("Soup"));
        // Adding the queue again makes it print normally, both for the next policy and for the
        // final attempt. It must give the same job folder, because kitchenJobs is read again at
        // the end.
        ASSERT_EQ(cups.AddQueue(QStringLiteral("Kitchen")), kitchenJobs);
    }
    prompt.Errors.clear();
    actPrintNotificationsExecute();
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
    EXPECT_EQ(NewLines(order), 0);
    // One ticket after three attempts: neither failed job may turn up once the queue works again.
    EXPECT_EQ(cups.WaitForJobs(QStringLiteral("Kitchen"), 1, kitchenJobs),
              "KITCHEN\r\n" + TicketRow("Soup", "1") + Dashes.toLatin1() + "\r\n");
}

// With the bill queue stopped the bill fails: shown, PrintBill gives false, the drawer stays shut and the
// order stays open.
TEST_P(PrintCommandsTest, StoppedBillQueue)
{
    const int order = OrderSoupAndColas();
    // A queue stopped by cupsdisable still accepts jobs, so handing the bill in is not enough to
    // count as printed.
    ASSERT_TRUE(cups.Admin(QStringLiteral("cupsdisable"), {QStringLiteral("Bills")}));
    // Called directly for its result; the command further down covers the same failure along with
    // the steps that follow a bill.
    EXPECT_FALSE(PrintBill());
    ASSERT_EQ(prompt.Errors.size(), 1) << prompt.ErrorTexts().join('\n').toStdString();
    EXPECT_TRUE(prompt.ErrorTexts()[0].contains(QLatin1String("stopped")))
        << prompt.ErrorTexts()[0].toStdString();
    actPrintBillExecute();
    // One message per attempt, so the count goes from 1 to 2.
    EXPECT_EQ(prompt.Errors.size(), 2);
    EXPECT_EQ(main.DrawerOpens, 0);
    EXPECT_EQ(Value(QStringLiteral("select status from SOrder where orderid = ?"), {order}).toInt(), 0);
    // Asks for no jobs at all: neither of the two attempts may have left output.
    EXPECT_TRUE(cups.WaitForJobs(QStringLiteral("Bills"), 0, billJobs).isEmpty());
}

// With tickets the bill takes the next number of its order type; a copy (TicketStatus 2) keeps it. The items
// block shows the order model's net prices.
TEST_P(PrintCommandsTest, TicketNumbersAndNetPrices)
{
    Prefs->UseTickets = true;
    CalcTax = true;
    TaxRate = 10;
    // The item prices contain the 10 % tax, so the net price is the smaller one: 4.50 / 1.1 is
    // about 4.09 for Soup.
    TaxesAreIncluded = true;
    MemIni->WriteBool(QStringLiteral("frmBillConfig"), QStringLiteral("ShowPrice"), true);
    Exec(QStringLiteral("update Item set applytax = '1'"));
    // The items block repeats for each order line. The bars between the cells let the test look
    // for whole padded cells further down.
    WriteBillTemplate("BILL <ticketno>\r\n<items><itemname>|<itemnetprice>|<itemnettotal>\r\n</items>");
    const int type =
        Value(QStringLiteral("insert into OrderType (name, code, series, ticketcount, calctax, calctax2, "
                             "calctax3, calctax4, calctax5, calctax6, chargetips) values ('Here', 'h', "
                             "'A', 100, '1', '0', '0', '0', '0', '0', '0') returning ordertypeid"))
            .toInt();
    OrderSoupAndColas();
    // The order type supplies the ticket numbers, so it has to be set before the first bill.
    screen->SetOrderType(type);
    ASSERT_TRUE(PrintBill()) << prompt.ErrorTexts().join('\n').toStdString();
    screen->SetTicketStatus(2);
    ASSERT_TRUE(PrintBill()) << prompt.ErrorTexts().join('\n').toStdString();
    const QByteArray bills = cups.WaitForJobs(QStringLiteral("Bills"), 2, billJobs);
    // Had the copy drawn a new number, it would read "BILL 2" and the count would be 1. The line
    // end in the pattern keeps numbers such as 10 from matching.
    EXPECT_EQ(bills.count("BILL 1\r\n"), 2) << bills.toStdString();
    const TOrderModel &model = screen->OrderModel();
    ASSERT_EQ(model.Items().size(), 2u);
    for (const TOrderItem &item : model.Items()) {
        EXPECT_LT(item.NetPrice,
                  MoneyValue(Value(QStringLiteral("select price from MenuItem where menuitemid = ?"),
                                   {item.MenuItemId})))
            << "without the included tax";
        const double qty =
            Value(QStringLiteral("select qty from MenuItem where menuitemid = ?"), {item.MenuItemId})
                .toDouble();
        // The price is padded to 8 places and the line total to 12. The total is the net price
        // times the quantity, rounded half to even, so Cola's cell holds twice its net price.
        const QByteArray cells = ("|" + FormatMoneyWithSymbol(item.NetPrice).rightJustified(8) + "|" +
                                  FormatMoneyWithSymbol(item.NetPrice.MulHalfEven(qty)).rightJustified(12))
                                     .toLatin1();
        // Once on the first bill and once on the copy.
        EXPECT_EQ(bills.count(cells), 2) << cells.toStdString() << "\n" << bills.toStdString();
    }
    EXPECT_FALSE(bills.contains("<itemnet")) << bills.toStdString();
}

// A fiscal bill whose ticket number cannot be had stops before a receipt is opened on the fiscal printer, so
// none is left open there.
TEST_P(PrintCommandsTest, FiscalBillWithoutATicketNumberOpensNoReceipt)
{
    Prefs->UseTickets = true;
    const int type =
        Value(QStringLiteral("insert into OrderType (name, code, series, ticketcount, calctax, calctax2, "
                             "calctax3, calctax4, calctax5, calctax6, chargetips) values ('Here', 'h', "
                             "'A', 1, '1', '0', '0', '0', '0', '0', '0') returning ordertypeid"))
            .toInt();
    // With the type's ticketcount of 1, this range from 1 to 1 leaves series A no number to give.
    Exec(QStringLiteral(
             "insert into OrderTypeSeq (ordertypeid, series, firstno, lastno) values (?, 'A', 1, 1)"),
         {type});
    SerialPair fiscalLine(dataDir.path(), QStringLiteral("fiscal"));
    ASSERT_TRUE(fiscalLine.Started());
    FakeSerialDevice device(fiscalLine.FarEnd, "\x06");
    RegisterFiscalDrivers();
    const QString section = QStringLiteral("frmBillConfig");
    MemIni->WriteBool(section, QStringLiteral("IsFiscalPrinter"), true);
    // The driver and port are set up in full, so silence on the line means that printing stopped
    // earlier, not that the printer was out of reach.
    MemIni->WriteString(section, QStringLiteral("FiscPrinterInterface"), QStringLiteral("SUP-80FP"));
    MemIni->WriteString(section, QStringLiteral("COMPort"), fiscalLine.Port);
    OrderSoupAndColas();
    screen->SetOrderType(type);
    EXPECT_FALSE(PrintBill());
    EXPECT_EQ(prompt.ErrorTexts(),
              QStringList{"Tickets in current series are finished. Please enter new series."});
    // Waits half a second for a single byte; one would be enough to fail.
    EXPECT_TRUE(device.Take(1, 500).isEmpty()) << "nothing reached the fiscal printer";
    // The registration is global and does not end with the test body, so it is taken back here.
    Services::Register<TFiscalPrinterService>(nullptr);
}

// The guest of an open stay pays part by card through the local TLS gateway, part to the stay and the rest in
// cash with change; the bill then goes out.
TEST_P(PrintCommandsTest, PaidByCardToTheStayAndInCash)
{
    UseTestNetwork(programDir.filePath(QStringLiteral("installation.ini")));
    Prefs->CCAPILoginID = QStringLiteral("L");
    Prefs->CCTransKey = QStringLiteral("tr4nsKey");
    Prefs->UseClientAccounts = true;
    QTemporaryDir answers;
    {
        // The inner block closes the file, which writes it out in full before the gateway is
        // started with it.
        QFile answer(answers.filePath(QStringLiteral("answer.xml")));
        ASSERT_TRUE(answer.open(QIODevice::WriteOnly));
        answer.write(
            "<?xml version=\"1.0\" encoding=\"utf-8\"?><createTransactionResponse><messages><resultCode>Ok"
            "</resultCode></messages><transactionResponse><responseCode>1</responseCode><authCode>A1B2C3"
            "</authCode><transId>60012345</transId><accountNumber>XXXX1111</accountNumber>"
            "</transactionResponse></createTransactionResponse>");
    }
    const TestCertificates &certs = TestCertificates::Get();
    NetServer gateway(QStringLiteral("https_server.py"),
                      {certs.File(QStringLiteral("server.pem")), certs.File(QStringLiteral("server.key")),
                       QStringLiteral("--answer"), answers.filePath(QStringLiteral("answer.xml"))});
    ASSERT_TRUE(gateway.Started());
    // The gateway's port is known only once it runs, so the address is put together here.
    Prefs->CCPOSTtoURL = QStringLiteral("https://127.0.0.1:%1/xml/v1/request.api").arg(gateway.Port());

    // The default options make way for three with fixed ids, which the payment rows below refer
    // to: 1 cash, 2 card, 3 room.
    Exec(QStringLiteral("delete from PayOption"));
    for (const auto &[id, name, type] :
         std::vector<std::tuple<int, const char *, int>>{{1, "Cash", 1}, {2, "Card", 0}, {3, "Room", 3}})
        Exec(QStringLiteral("insert into PayOption (payoptionid, name, mediatype) values (?, ?, ?)"),
             {id, QString::fromLatin1(name), type});
    const int guest = Value(QStringLiteral("insert into Client (lname, accountbalance, accountlimit) values "
                                           "('Guest', 0, 500) returning clientid"))
                          .toInt();
    const int stay =
        Value(QStringLiteral("insert into Stay (clientid, status) values (?, 0) returning stayid"), {guest})
            .toInt();
    const int order = OrderSoupAndColas();
    Exec(QStringLiteral("update SOrder set clientid = ? where orderid = ?"), {guest, order});
    const Money total = screen->CalcTotal();
    ASSERT_EQ(total, Money::fromText(u"9.50"));
    TPaymentTaking pay(order, guest, TPaymentKind::pkOrder, total);
    // Repeated after the card payment and before the cash one, so that the change is worked out
    // from what is already paid.
    RefreshFromRows(pay);

    // ProcessCardPayment takes no arguments: it works on this global, which is emptied first so
    // that nothing from an earlier payment is left in it.
    ClearCardTransData();
    CardTrans.Amount = Money::fromText(u"3");
    CardTrans.OrderId = order;
    CardTrans.Track = QStringLiteral("B4111111111111111^GUEST/A^2512");
    // Has to be set up before ProcessCardPayment, which does not return while its window is open.
    OnNextModal([](QWidget *Modal) {
        auto *form = qobject_cast<TfrmProcessCard *>(Modal);
        ASSERT_TRUE(form);
        const QDeadlineTimer deadline(30000);
        // Handling events here lets the gateway's answer arrive while the window is busy. After 30
        // seconds the wait ends, and a window that is still open is closed so the test cannot
        // hang.
        while (form->Busy() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (form->isVisible()) form->reject();
    });
    ASSERT_TRUE(ProcessCardPayment()) << prompt.ErrorTexts().join('\n').toStdString();
    TPaymentRow card;
    card.PayOptionId = 2;
    card.MediaType = TMediaType::mtCard;
    card.Paid = CardTrans.Amount;
    // The approval has to be copied into the row before ClearCardTransData empties the global.
    card.AuthCode = CardTrans.AuthCode;
    card.TransId = CardTrans.TransId;
    pay.AddPayment(card);
    RefreshFromRows(pay);
    ClearCardTransData();

    TPaymentRow room;
    room.PayOptionId = 3;
    room.MediaType = TMediaType::mtAccount;
    room.Paid = Money::fromText(u"4");
    ASSERT_TRUE(pay.NeedsStay(room.MediaType));
    // A payment to the account needs a stay, so the stay is set before the row is checked and
    // added.
    pay.SetStayId(stay);
    pay.CheckAdd(room);
    pay.AddPayment(room);

    RefreshFromRows(pay);
    TPaymentRow cash;
    cash.PayOptionId = 1;
    cash.Paid = Money::fromText(u"5");
    // 9.50 less 3 by card and 4 to the stay leaves 2.50, so 5 in cash gives 2.50 back.
    cash.Change = pay.ChangeFor(cash.Paid, true, false);
    pay.CheckAdd(cash);
    pay.AddPayment(cash);

    QStringList rows;
    QSqlQuery q =
        dm->co.Run(QStringLiteral("select payoptionid, paid, change, net, authcode from OrderPmnt where "
                                  "orderid = ? order by orderpmntid"),
                   {order});
    while (q.next())
        rows << QStringLiteral("%1 %2 %3 %4 %5")
                    .arg(q.value(0).toInt())
                    .arg(MoneyValue(q.value(1)).toText(2), MoneyValue(q.value(2)).toText(2),
                         MoneyValue(q.value(3)).toText(2), q.value(4).toString());
    // Net is paid less change, and the three nets, 3.00 + 4.00 + 2.50, add up to the total of
    // 9.50. Rows without an approval code end in a blank.
    EXPECT_EQ(rows, QStringList({"2 3.00 0.00 3.00 A1B2C3", "3 4.00 0.00 4.00 ", "1 5.00 2.50 2.50 "}));
    // Only the room payment is booked to the guest's account: one row of 4 that carries the stay's
    // id.
    EXPECT_EQ(Value(QStringLiteral(
                        "select count(*) || ' ' || sum(amount) || ' s' || max(stayid) from ClientAccount "
                        "where clientid = ?"),
                    {guest})
                  .toString(),
              QStringLiteral("1 4.0000 s%1").arg(stay));
    // A charge raises the balance, here from 0 to 4, well within the limit of 500.
    EXPECT_EQ(
        MoneyValue(Value(QStringLiteral("select accountbalance from Client where clientid = ?"), {guest})),
        Money::fromText(u"4"));
    EndTestNetwork();

    actPrintBillExecute();
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
    const QByteArray bill = cups.WaitForJobs(QStringLiteral("Bills"), 1, billJobs);
    EXPECT_TRUE(bill.startsWith("BILL ")) << bill.toStdString();
    EXPECT_EQ(main.DrawerOpens, 1);
}

// After the bill the question whether to close the order: Yes runs the main window's Close Order, No does
// not; the ticked box keeps the question off afterwards.
TEST_P(PrintCommandsTest, YesAfterTheBillClosesTheOrder)
{
    QWidget mainWindow;
    auto *closeOrder = new QAction(&mainWindow);
    // The object name is what links this action to the print command, since the test hands it over
    // in no other way.
    closeOrder->setObjectName(QStringLiteral("actCloseOrder"));
    int closes = 0;
    QObject::connect(closeOrder, &QAction::triggered, [&closes] { ++closes; });
    // Close Order stays enabled, as in a program whose payment window is registered.
    QObject::connect(closeOrder, &QAction::enabledChanged, closeOrder,
                     [closeOrder] { closeOrder->setEnabled(true); });
    OrderSoupAndColas();
    // The counter is not reset between rounds: No leaves it at 0, then Yes brings it to 1.
    for (const auto &[button, expected] : {std::pair{"btnNo", 0}, std::pair{"btnYes", 1}}) {
        // Set again in each round, because answering the question switches it off.
        AskForCloseOrder = true;
        // A structured binding cannot be captured by a lambda before C++20, so the name is copied
        // into a plain variable.
        const char *name = button;
        OnNextModal([name](QWidget *Modal) {
            if (auto *b = Modal->findChild<QAbstractButton *>(QLatin1String(name)))
                QTest::mouseClick(b, Qt::LeftButton);
        });
        actPrintBillExecute();
        EXPECT_EQ(closes, expected) << name;
        // The test clicks just the button, so the box must already be ticked when the question
        // opens.
        EXPECT_FALSE(AskForCloseOrder) << "the ticked box asks no more";
    }
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
}

// The fixture lives in a header, so the tests written here need their own instantiation to run;
// each runs once, on the embedded engine.
INSTANTIATE_TEST_SUITE_P(Db, PrintCommandsTest, ::testing::Values(Where::Embedded), WhereName);
