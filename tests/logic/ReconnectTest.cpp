#include "data/DM.h"
#include "data/Transaction.h"
#include "logic/OrderStock.h"
#include "tests/dbsupport/FakeStatusBar.h"
#include "tests/dbsupport/PrivateServer.h"
#include "tests/logic/OrderFixture.h"
#include <chrono>
#include <memory>
#include <thread>

namespace {

// A workstation adding to an order on a server of this test alone (port 3070), which the test stops and
// starts again under it.
class ReconnectTest : public OrderFixture
{
protected:
    void SetUp() override
    {
        server = std::make_unique<PrivateServer>(3070);
        ASSERT_TRUE(server->Started());
        OrderFixture::SetUp();
        if (HasFatalFailure()) return;
        dm->AutoReconnect = true; // as the login leaves it
    }
    void TearDown() override
    {
        OrderFixture::TearDown();
        server.reset();
    }
    double Added(int ItemId)
    {
        return Value(QStringLiteral("select coalesce(sum(qty), 0) from MenuItem where orderid = ? and itemid = ?"),
                     {screen.OrderId, ItemId})
            .toDouble();
    }

    std::unique_ptr<PrivateServer> server;
};
INSTANTIATE_TEST_SUITE_P(Db, ReconnectTest, ::testing::Values(Where::Server), WhereName);

} // namespace

// The server stops and starts again between two adds, and again while an add's unit of work is open (waiting
// for the order row that another workstation holds). Each time the add that meets it is done once the server
// is back, without a new login; the status area said what was going on while the workstation waited; the
// next add runs as before.
TEST_P(ReconnectTest, AddsGoOnOnceTheServerIsBack)
{
    using namespace std::chrono_literals;
    FakeStatusBar status;
    const int cola = Item("Cola", "2.50");
    const int tea = Item("Tea", "1.20");
    AddToOrder(cola, 1, Money());
    ASSERT_EQ(Added(cola), 1);

    server->Halt();
    std::thread back([this] {
        std::this_thread::sleep_for(1500ms);
        server->Resume();
    });
    AddToOrder(cola, 1, Money());
    back.join();
    EXPECT_EQ(Added(cola), 2);
    EXPECT_TRUE(status.MessageTexts.contains(QStringLiteral("Connection to the server lost; trying again\u2026")))
        << status.MessageTexts.join('|').toStdString();
    EXPECT_EQ(status.MessageTexts.last(), QString());
    AddToOrder(tea, 1, Money());
    EXPECT_EQ(Added(tea), 1);

    Connection other;
    place->Configure(other);
    other.Database = Path;
    other.Connect();
    {
        Transaction holding(other);
        other.Run(QStringLiteral("update SOrder set persons = 2 where orderid = ?"), {screen.OrderId});
        std::thread restart([this] {
            std::this_thread::sleep_for(1000ms);
            server->Halt();
            server->Resume();
        });
        AddToOrder(cola, 1, Money());
        restart.join();
    }
    EXPECT_EQ(Added(cola), 3);
    AddToOrder(tea, 1, Money());
    EXPECT_EQ(Added(tea), 2);
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.Errors[0].fullText().toStdString();
}
