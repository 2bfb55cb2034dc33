#include "reports/server/APIServer.h"
#include "logic/FormHelpers.h"
#include "tests/devices/PrintCommandsFixture.h"
#include "tests/reports/server/WebClients.h"
#include <QDialog>

namespace {

// The order-print endpoint on 127.0.0.1 over the print commands' order screen; the main window's Orders
// command is an action that counts its runs and docks a page in the screen's place. The order on T1 holds
// Soup (the kitchen's) and two Colas (the bar's); the screen shows table T2.
class APIServerTest : public PrintCommandsTest
{
protected:
    void SetUp() override
    {
        PrintCommandsTest::SetUp();
        if (HasFatalFailure()) return;
        RegisterPrintCommands();
        actOrders = new QAction(&mainWindow);
        actOrders->setObjectName(QStringLiteral("actOrders"));
        // As the real command: the orders list takes the order screen's place, which saves and leaves its
        // order.
        QObject::connect(actOrders, &QAction::triggered, [this] {
            ++ordersRuns;
            DockFormInMain(&ordersPage);
        });
        order = OrderSoupAndColas();
        ChooseTable(QStringLiteral("T2"));
        frame.Panel.show();
        DockFormInMain(screen.get());
        server.SetServerAddress(QHostAddress::LocalHost);
        server.SetServerPort(0);
        server.SetAllowedPeers({qMakePair(QHostAddress(QHostAddress::LocalHost), 32)});
        ASSERT_TRUE(server.StartServer()) << server.ListenError().toStdString();
    }
    void TearDown() override
    {
        Services::Register<TPaymentServices>(nullptr);
        Services::Register<TBillTextService>(nullptr);
        PrintCommandsTest::TearDown();
    }
    QByteArray PostBody(const QByteArray &Body)
    {
        return Curl({QStringLiteral("--data-binary"), QString::fromLatin1(Body),
                     QStringLiteral("http://127.0.0.1:%1/").arg(server.ServerPort())});
    }
    QByteArray KitchenFile()
    {
        QFile file(kitchenJobs);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    FakeMainFrame frame; // the order screen docks into its panel
    QWidget mainWindow, ordersPage;
    QAction *actOrders = nullptr;
    int ordersRuns = 0;
    int order = 0;
    TAPIServer server;
};

} // namespace

// "pn," and the order's number: the Orders command runs, the order opens, its kitchen ticket reaches the
// kitchen's queue and the bar's its line, every line counts as sent, and the answer is "OK".
TEST_P(APIServerTest, PrintsTheOrdersTickets)
{
    const QByteArray reply = PostBody("pn," + QByteArray::number(order));
    EXPECT_TRUE(reply.startsWith("HTTP/1.0 200 OK\r\n")) << reply.toStdString();
    EXPECT_TRUE(reply.endsWith("\r\n\r\nOK")) << reply.toStdString();
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
    EXPECT_EQ(ordersRuns, 1);
    EXPECT_EQ(screen->CurrentOrderId(), order);
    EXPECT_EQ(cups.WaitForJobs(QStringLiteral("Kitchen"), 1, kitchenJobs),
              "KITCHEN\r\n" + TicketRow("Soup", "1") + Dashes.toLatin1() + "\r\n");
    const QByteArray bar = BarTicket(TicketRow("Cola", "2"));
    EXPECT_EQ(BarReceived(bar.size()), bar);
    EXPECT_EQ(NewLines(order), 0);

    const QByteArray get = Curl({QStringLiteral("http://127.0.0.1:%1/pn,1").arg(server.ServerPort())});
    EXPECT_TRUE(get.startsWith("HTTP/1.0 200 OK\r\n") && get.endsWith("OK"))
        << "a GET: " << get.toStdString();
    EXPECT_EQ(ordersRuns, 1);
}

// Bodies of another form are 400, an order that does not exist 404, and none of them changes anything.
TEST_P(APIServerTest, OtherBodiesChangeNothing)
{
    const struct
    {
        QByteArray Body;
        QByteArray StatusLine;
    } cases[] = {
        {"pn,abc", "HTTP/1.0 400 Bad Request"}, {"pn,", "HTTP/1.0 400 Bad Request"},
        {"pn,12x", "HTTP/1.0 400 Bad Request"}, {"pn, 12", "HTTP/1.0 400 Bad Request"},
        {"PN,12", "HTTP/1.0 400 Bad Request"},  {"print,12", "HTTP/1.0 400 Bad Request"},
        {"pn,-12", "HTTP/1.0 400 Bad Request"}, {"pn,99999999", "HTTP/1.0 404 Not Found"},
    };
    for (const auto &c : cases) {
        const QByteArray reply = PostBody(c.Body);
        EXPECT_TRUE(reply.startsWith(c.StatusLine + "\r\n"))
            << c.Body.toStdString() << ": " << reply.toStdString();
    }
    EXPECT_EQ(ordersRuns, 0);
    EXPECT_EQ(NewLines(order), 2);
    EXPECT_TRUE(KitchenFile().isEmpty());
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
}

// An order closed meanwhile on another workstation: 409, nothing opened or printed.
TEST_P(APIServerTest, ClosedOrderIsAConflict)
{
    Exec(QStringLiteral("update SOrder set status = 1 where orderid = ?"), {order});
    const QByteArray reply = PostBody("pn," + QByteArray::number(order));
    EXPECT_TRUE(reply.startsWith("HTTP/1.0 409 Conflict\r\n")) << reply.toStdString();
    EXPECT_EQ(ordersRuns, 0);
    EXPECT_EQ(NewLines(order), 2);
    EXPECT_TRUE(KitchenFile().isEmpty());
}

// With the bar printer's line closed the bar's ticket fails: 500, and its line stays new for the next run.
TEST_P(APIServerTest, FailedTicketIs500)
{
    DisconnectBar();
    const QByteArray reply = PostBody("pn," + QByteArray::number(order));
    EXPECT_TRUE(reply.startsWith("HTTP/1.0 500 Internal Server Error\r\n")) << reply.toStdString();
    EXPECT_EQ(Value(QStringLiteral("select i.name from MenuItem m join Item i on i.itemid = m.itemid where "
                                   "m.orderid = ? and m.status = 0"),
                    {order})
                  .toString(),
              QStringLiteral("Cola"));
}

// While a dialog is open, or the worker may not run Orders, the request is 503 and nothing changes.
TEST_P(APIServerTest, BusyWorkstationIs503)
{
    {
        QDialog dialog;
        dialog.setModal(true);
        dialog.show();
        ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
        const QByteArray reply = PostBody("pn," + QByteArray::number(order));
        EXPECT_TRUE(reply.startsWith("HTTP/1.0 503 Service Unavailable\r\n")) << reply.toStdString();
    }
    actOrders->setEnabled(false);
    const QByteArray reply = PostBody("pn," + QByteArray::number(order));
    EXPECT_TRUE(reply.startsWith("HTTP/1.0 503 Service Unavailable\r\n")) << reply.toStdString();
    EXPECT_EQ(ordersRuns, 0);
    EXPECT_EQ(NewLines(order), 2);
    EXPECT_TRUE(KitchenFile().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Db, APIServerTest, ::testing::Values(Where::Embedded), WhereName);
