#include "reports/server/IntServer.h"
#include "data/Prefs.h"
#include "data/SettingsFile.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "logic/MoneyText.h"
#include "reports/hotel/HotelReports.h"
#include "reports/sales/SalesReports.h"
#include "tests/hotel/HotelFixture.h"
#include "tests/reports/server/ServerLoad.h"
#include "tests/reports/server/WebClients.h"
#include <QFile>
#include <QTemporaryDir>

namespace {

// The report server on 127.0.0.1 for 127.0.0.1 alone, over a database with one closed order of 2024-03-05:
// a Burger at table T1. curl with a cookie jar is the browser.
class IntServerTest : public HotelFixture
{
protected:
    void SetUp() override
    {
        HotelFixture::SetUp();
        if (HasFatalFailure()) return;
        MemIni = std::make_unique<TKeltroMemIniFile>();
        Prefs = std::make_unique<TPrefs>();
        SetCurrencyPrecision(MoneyFormat);
        RegisterHotelReports();
        RegisterSalesReports();
        const int cat =
            Value(QStringLiteral("insert into ItemCat (name) values ('Food') returning itemcatid")).toInt();
        const int item = Value(QStringLiteral("insert into Item (code, name, price, itemcatid) values ('B1', "
                                              "'Burger', 0, ?) returning itemid"),
                               {cat})
                             .toInt();
        const int table =
            Value(QStringLiteral("insert into RTable (code) values ('T1') returning tableid")).toInt();
        const int order =
            Value(QStringLiteral("insert into SOrder (orderno, status, ordertype, tableid, sdate, edate, "
                                 "subtotal, total) values (1, 1, 1, ?, ?, ?, 30, 30) returning orderid"),
                  {table, At(5, 19), At(5, 20)})
                .toInt();
        Exec(QStringLiteral(
                 "insert into MenuItem (orderid, itemid, qty, price, status) values (?, ?, 1, 30, 1)"),
             {order, item});
        server.SetServerAddress(QHostAddress::LocalHost);
        server.SetServerPort(0);
        server.SetAllowedPeers({qMakePair(QHostAddress(QHostAddress::LocalHost), 32)});
        ASSERT_TRUE(server.StartServer()) << server.ListenError().toStdString();
        jar = jarDir.filePath(QStringLiteral("cookies.txt"));
    }
    void TearDown() override
    {
        Prefs.reset();
        MemIni.reset();
        HotelFixture::TearDown();
    }
    QString Url(const QString &Path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server.ServerPort()).arg(Path);
    }
    // A browser's request with the jar: the cookies sent and those received kept.
    QByteArray Browse(const QString &Path, const QStringList &More = {})
    {
        return Curl(QStringList{QStringLiteral("-b"), jar, QStringLiteral("-c"), jar,
                                QStringLiteral("--path-as-is"), Url(Path)} +
                    More);
    }
    QByteArray JarForDate()
    {
        QFile file(jar);
        if (!file.open(QIODevice::ReadOnly)) return {};
        for (const QByteArray &line : file.readAll().split('\n'))
            if (line.contains("\tForDate\t")) return line.mid(line.lastIndexOf('\t') + 1);
        return {};
    }

    TIntServer server;
    QTemporaryDir jarDir;
    QString jar;
};

const QByteArray Today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toLatin1();

} // namespace

// A first visit shows today's index and keeps today; a posted day shows that day's report and the next page
// without a form keeps it; a path in other letters, or one that climbs, is the index.
TEST_P(IntServerTest, BrowserKeepsTheChosenDay)
{
    QByteArray page = Browse(QStringLiteral("/"));
    ASSERT_TRUE(page.startsWith("HTTP/1.0 200 OK\r\n")) << page.toStdString();
    EXPECT_TRUE(page.contains("\r\nContent-Type: text/html; charset=utf-8\r\n")) << page.toStdString();
    EXPECT_TRUE(page.contains("<h2>Reports</h2>")) << page.toStdString();
    EXPECT_TRUE(page.contains("Set-Cookie: ForDate=" + Today + "; expires=")) << page.toStdString();
    EXPECT_EQ(JarForDate(), Today);

    page =
        Browse(QStringLiteral("/salesbyitem"), {QStringLiteral("-d"), QStringLiteral("ForDate=2024-03-05")});
    EXPECT_TRUE(page.contains("<td>Burger</td>")) << page.toStdString();
    EXPECT_EQ(JarForDate(), "2024-03-05");
    page = Browse(QStringLiteral("/salesbyitem"));
    EXPECT_TRUE(page.contains("<td>Burger</td>")) << "the cookie's day: " << page.toStdString();
    EXPECT_TRUE(page.contains("value=\"2024-03-05\"")) << page.toStdString();

    for (const char *path : {"/RoomCal", "/../etc/passwd", "/roomcal/", "/roomcal%00"}) {
        page = Browse(QLatin1String(path));
        EXPECT_TRUE(page.contains("<h2>Reports</h2>")) << path << ": " << page.toStdString();
    }
    page = Browse(QStringLiteral("/roomcal"));
    EXPECT_FALSE(page.contains("<h2>Reports</h2>")) << "the room calendar";
    EXPECT_TRUE(page.startsWith("HTTP/1.0 200 OK\r\n"));
}

// A posted text that is no date shows today and keeps no cookie; the day kept before is left as it was.
TEST_P(IntServerTest, TextThatIsNoDate)
{
    Browse(QStringLiteral("/"), {QStringLiteral("-d"), QStringLiteral("ForDate=2024-03-05")});
    const QByteArray page = Browse(QStringLiteral("/salesbyitem"),
                                   {QStringLiteral("-d"), QStringLiteral("ForDate=2024-13-45;x")});
    EXPECT_TRUE(page.startsWith("HTTP/1.0 200 OK\r\n")) << page.toStdString();
    EXPECT_FALSE(page.contains("Set-Cookie")) << page.toStdString();
    EXPECT_TRUE(page.contains("value=\"" + Today + "\"")) << page.toStdString();
    EXPECT_EQ(JarForDate(), "2024-03-05");
}

// A browser on 127.0.0.2 while only 127.0.0.1 is served: closed at once, no page.
TEST_P(IntServerTest, OtherPeerForbidden)
{
    const QByteArray page =
        Curl({QStringLiteral("--interface"), QStringLiteral("127.0.0.2"), Url(QStringLiteral("/"))});
    EXPECT_TRUE(page.isEmpty()) << page.toStdString();
}

// Fifty browsers at once, twenty pages each: every page is answered, and the run ends by itself in time.
TEST_P(IntServerTest, FiftyClientsAtOnce)
{
    const TServerLoad load = RunServerLoad(Url(QStringLiteral("/salesbyitem")), 50, 20, 120000);
    EXPECT_TRUE(load.Ended);
    EXPECT_EQ(load.Failed, 0);
    EXPECT_EQ(load.TimesMs.size(), 1000);
}

INSTANTIATE_TEST_SUITE_P(Db, IntServerTest, ::testing::Values(Where::Embedded), WhereName);
