#include "data/Prefs.h"
#include "data/SettingsGlobals.h"
#include "data/Transaction.h"
#include "data/services/DeviceServices.h"
#include "logic/OrderClose.h"
#include "tests/dbsupport/PrivateServer.h"
#include "tests/pos/OrderScreenFixture.h"
#include <QHash>
#include <functional>
#include <memory>

namespace {

// The payment window as a cashier uses it: what is due paid in one payment, committed on its own.
class PayingWindow : public TTakePaymentService
{
public:
    PayingWindow() { Services::Register<TTakePaymentService>(this); }
    ~PayingWindow() override { Services::Register<TTakePaymentService>(nullptr); }
    bool ShowTakePayment(int OrderId, int, int, int) override
    {
        ++Shown[OrderId];
        if (Opened) Opened(OrderId);
        const Money due = OrderAmountDue(OrderId);
        RunWork(frmDM->co, [&] {
            frmDM->co.Run(QStringLiteral("insert into OrderPmnt (orderid, paid, change, net, payoptionid, workerid, "
                                         "status, paidforid, edate) values (?, ?, 0, ?, 1, 1, 0, 0, current_timestamp)"),
                          {OrderId, QVariant::fromValue(due), QVariant::fromValue(due)});
        });
        return true;
    }
    QHash<int, int> Shown; // per order
    std::function<void(int OrderId)> Opened;
};

// Orders closed on a server of this test alone (port 3071), which is killed while they close.
class LostCloseTest : public OrderScreenFixture
{
protected:
    void SetUp() override
    {
        server = std::make_unique<PrivateServer>(3071);
        ASSERT_TRUE(server->Started());
        OrderScreenFixture::SetUp();
        if (HasFatalFailure()) return;
        dm->AutoReconnect = true; // as the login leaves it
        Prefs->ShowOrderTypeButton = Prefs->ShowClientTypeButton = false;
        Exec(QStringLiteral("delete from PayOption"));
        Exec(QStringLiteral("insert into PayOption (payoptionid, name, mediatype) values (1, 'Cash', 1)"));
        ShowPaymentOnClose = true;
        AskForPrintBillAfterCloseOrder = PrintBillAfterCloseOrder = false;
    }
    void TearDown() override
    {
        OrderScreenFixture::TearDown();
        ResetSettingsGlobals();
        server.reset();
    }
    int Status(int OrderId)
    {
        return Value(QStringLiteral("select status from SOrder where orderid = ?"), {OrderId}).toInt();
    }
    QString Payments(int OrderId)
    {
        return Value(QStringLiteral("select list(cast(net * 100 as integer)) from OrderPmnt where orderid = ?"), {OrderId}).toString();
    }
    // Close Order on the screen showing the order; what the kill makes it report is the test's to judge.
    void Close(int OrderId)
    {
        try {
            screen->SetCurrentOrderId(OrderId);
            screen->GetOrder();
            screen->PayAndCloseOrder();
        } catch (const AppError &) {
        }
    }

    std::unique_ptr<PrivateServer> server;
};
INSTANTIATE_TEST_SUITE_P(Db, LostCloseTest, ::testing::Values(Where::Server), WhereName);

} // namespace

// The server is killed while Close Order closes a paid order: the close waits for the order's lines, which
// another workstation holds. When the server is back within the wait, the close runs again and the order ends
// closed and paid once. When it is not, the order is left paid but open, and its next Close Order closes it
// without the payment window, never refusing it.
TEST_P(LostCloseTest, KilledServerLeavesNoOrderPaidButOpen)
{
    PayingWindow window;
    Show();
    const struct
    {
        const char *name;
        int waitMs;     // for the server to come back
        int statusLeft; // by the close that met the kill
    } cases[] = {{"back in time", 30000, 1}, {"not back in time", 100, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int order = Order(T1);
        Exec(QStringLiteral("insert into MenuItem (orderid, itemid, qty, price, status) values (?, ?, 1, 2.5, 0)"),
             {order, Cola});
        // The lines are held from the payment window's opening on: the screen's own writes before it are done,
        // so the kill meets the close. Not back in time: kept down until the close gave up.
        std::unique_ptr<LinesHeldUntilKilled> holder;
        window.Opened = [&](int OrderId) {
            holder = std::make_unique<LinesHeldUntilKilled>(*server, *place, Path, OrderId, c.statusLeft == 0);
        };
        dm->RestoreWaitMs = c.waitMs;
        Close(order);
        window.Opened = nullptr;
        ASSERT_TRUE(holder) << "the payment window did not open";
        holder->Join();
        if (c.statusLeft == 0) server->Resume();
        dm->RestoreWaitMs = 30000;
        EXPECT_EQ(window.Shown.value(order), 1);
        EXPECT_EQ(Payments(order), "250");
        EXPECT_EQ(Status(order), c.statusLeft);

        if (c.statusLeft == 0) Close(order);
        EXPECT_EQ(Status(order), 1);
        EXPECT_EQ(Payments(order), "250");
        EXPECT_EQ(window.Shown.value(order), 1);
    }
}
