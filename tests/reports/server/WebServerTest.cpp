#include "reports/server/WebServer.h"
#include "data/services/WebServerServices.h"
#include "foundation/system/AppFolder.h"
#include "foundation/system/Errors.h"
#include "reports/server/WebServers.h"
#include "tests/dbsupport/TestPrompt.h"
#include "tests/reports/server/WebClients.h"
#include "tests/support/NetServers.h"
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct RequestCase
{
    const char *Name;
    QList<QByteArray> Packets;
    QList<int> Results; // Feed's result after each packet
    quint8 Method;
    QByteArray Path, Query, Body;
    qint64 ContentLength;
};

QByteArray Post(const QByteArray &Headers, const QByteArray &Body = {})
{
    return "POST /print HTTP/1.0\r\n" + Headers + "\r\n" + Body;
}

// Answers with the path and the body; the path "/box" first runs the event loop for BoxMs, as a handler that
// shows a message box does. Counts its handlers and how many ran at once.
class EchoServer : public TWebServer
{
public:
    EchoServer()
    {
        SetServerAddress(QHostAddress::LocalHost);
        SetServerPort(0);
        SetAllowedPeers({qMakePair(QHostAddress(QHostAddress::LocalHost), 32)});
        Limits.RequestTimeoutMs = 500;
        Limits.QueueTimeoutMs = 5000;
    }
    int Handled = 0, Running = 0, MostAtOnce = 0, BoxMs = 300;
    QList<QByteArray> Order;

protected:
    void HandleRequest(const TWebRequest &Request, TWebResponse &Response) override
    {
        ++Handled;
        if (Request.Path == "/fail") throw std::runtime_error("broken");
        MostAtOnce = std::max(MostAtOnce, ++Running);
        if (Request.Path == "/box") {
            QEventLoop box;
            QTimer::singleShot(BoxMs, &box, &QEventLoop::quit);
            box.exec();
        }
        --Running;
        Order << Request.Path;
        Response.Content = Request.Path + ' ' + Request.Body;
    }
};

// An installation settings file in Folder with the values.
void WriteInstallation(const QTemporaryDir &Folder, const QMap<QString, QString> &Values)
{
    const QString file = Folder.filePath(QStringLiteral("installation.ini"));
    QFile ini(file);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Installation]\n");
    ini.close();
    SetInstallationValues(file, Values);
}

class WebServerSockets : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(server.StartServer()) << server.ListenError().toStdString(); }
    QByteArray Get(const QByteArray &Path)
    {
        return WebExchange(server.ServerPort(), {"GET " + Path + " HTTP/1.0\r\n\r\n"});
    }
    EchoServer server;
};

} // namespace

// The request line, the body in packets and the limits: each row feeds its packets and checks what the reader
// said after each and what it read.
TEST(WebRequest, ReadsRequestsPacketByPacket)
{
    const QByteArray bigHead = "GET / HTTP/1.0\r\nX-Pad: " + QByteArray(8200, 'a');
    const RequestCase cases[] = {
        {"target split into path and query",
         {"GET /salesbyitem?x=1 HTTP/1.0\r\n\r\n"},
         {200},
         0,
         "/salesbyitem",
         "x=1",
         "",
         0},
        {"query keeps its later question marks",
         {"GET /a?b?c HTTP/1.0\r\n\r\n"},
         {200},
         0,
         "/a",
         "b?c",
         "",
         0},
        {"head cut anywhere waits for its end",
         {"GET /a HT", "TP/1.0\r\n\r", "\n"},
         {0, 0, 200},
         0,
         "/a",
         "",
         "",
         0},
        {"body in two packets handled once complete",
         {Post("Content-Length: 10\r\n", "pn,4"), "2abcde"},
         {0, 200},
         1,
         "/print",
         "",
         "pn,42abcde",
         10},
        {"body past its length is cut",
         {Post("Content-Length: 4\r\n", "pn,42")},
         {200},
         1,
         "/print",
         "",
         "pn,4",
         4},
        {"POST without Content-Length complete at once",
         {Post("", "pn,7")},
         {200},
         1,
         "/print",
         "",
         "pn,7",
         0},
        {"header names in any case",
         {Post("content-LENGTH: 3\r\n"), "abc"},
         {0, 200},
         1,
         "/print",
         "",
         "abc",
         3},
        {"lines ended by a bare LF",
         {"GET /lf?a=1 HTTP/1.0\nHost: x\n", "\n"},
         {0, 200},
         0,
         "/lf",
         "a=1",
         "",
         0},
        {"a POST with bare LF and its body",
         {"POST /print HTTP/1.0\nContent-Length: 4\r\n\npn,7"},
         {200},
         1,
         "/print",
         "",
         "pn,7",
         4},
        {"other methods count as GET", {"PUT /x HTTP/1.0\r\n\r\n"}, {200}, 0, "/x", "", "", 0},
        {"no second blank: empty target", {"GET /x\r\n\r\n"}, {200}, 0, "", "", "", 0},
        {"length not a whole number", {Post("Content-Length: 12x\r\n")}, {400}, 1, "/print", "", "", 0},
        {"negative length", {Post("Content-Length: -1\r\n")}, {400}, 1, "/print", "", "", 0},
        {"length over 64 KiB", {Post("Content-Length: 65537\r\n")}, {413}, 1, "/print", "", "", 65537},
        {"body over 64 KiB without length",
         {Post("", QByteArray(65537, 'x'))},
         {413},
         1,
         "/print",
         "",
         QByteArray(65537, 'x'),
         0},
        {"head over 8 KiB", {bigHead}, {431}, 0, "", "", "", 0},
        {"nothing read after an error",
         {Post("Content-Length: x\r\n"), "more"},
         {400, 400},
         1,
         "/print",
         "",
         "",
         0},
    };
    for (const RequestCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TRequestReader reader;
        QList<int> results;
        for (const QByteArray &packet : c.Packets)
            results << reader.Feed(packet);
        EXPECT_EQ(results, c.Results);
        EXPECT_EQ(reader.Request.Method, c.Method);
        EXPECT_EQ(reader.Request.Path, c.Path);
        EXPECT_EQ(reader.Request.Query, c.Query);
        EXPECT_EQ(reader.Request.Body, c.Body);
        EXPECT_EQ(reader.Request.ContentLength, c.ContentLength);
    }
}

// The headers a request keeps, and the path as the servers compare it.
TEST(WebRequest, HeadersAndPathAsFile)
{
    TRequestReader reader;
    ASSERT_EQ(reader.Feed("GET /reports/salesbyitem HTTP/1.0\r\nhost: shop.lan:8000\r\nUSER-AGENT: curl/8\r\n"
                          "Accept: */*\r\nReferer: http://x/\r\nCookie: a=1; ForDate=2024-03-05\r\n\r\n"),
              200);
    const TWebRequest &r = reader.Request;
    EXPECT_EQ(r.Host, "shop.lan");
    EXPECT_EQ(r.Port, "8000");
    EXPECT_EQ(r.UserAgent, "curl/8");
    EXPECT_EQ(r.Accept, "*/*");
    EXPECT_EQ(r.Referer, "http://x/");
    EXPECT_EQ(TWebServer::GetPathAsFile(r), QStringLiteral("\\reports\\salesbyitem"));
    EXPECT_EQ(TWebServer::GetRequestCookie(r, QStringLiteral("ForDate")), QStringLiteral("2024-03-05"));
    EXPECT_EQ(TWebServer::GetRequestCookie(r, QStringLiteral("Date")), QString());
}

// Parameters match whole names, the first such wins, and decode "+", "%xx" and UTF-8; a GET reads its query,
// a POST its body.
TEST(WebRequest, ParametersMatchWholeNames)
{
    const struct
    {
        const char *Name;
        QByteArray Text;
        const char *Param;
        QString Expected;
    } cases[] = {
        {"whole name, not a longer one", "xForDate=1&ForDate=2", "ForDate", QStringLiteral("2")},
        {"first of two", "ForDate=1&ForDate=2", "ForDate", QStringLiteral("1")},
        {"plus and percent", "q=a+b%2Fc", "q", QStringLiteral("a b/c")},
        {"UTF-8 bytes", "q=caf%C3%A9", "q", QStringLiteral("caf\u00e9")},
        {"a stray percent stays", "q=100%", "q", QStringLiteral("100%")},
        {"missing", "a=1", "q", QString()},
        {"name without value sign", "q&r=1", "q", QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TWebRequest get, post;
        get.Query = c.Text;
        post.Method = TWebRequest::mPost;
        post.Body = c.Text;
        EXPECT_EQ(TWebServer::GetRequestParam(get, QLatin1String(c.Param)), c.Expected);
        EXPECT_EQ(TWebServer::GetRequestParam(post, QLatin1String(c.Param)), c.Expected);
    }
    TWebRequest post;
    post.Method = TWebRequest::mPost;
    post.Query = "q=1";
    EXPECT_EQ(TWebServer::GetRequestParam(post, QStringLiteral("q")), QString()) << "a POST reads its body";
}

// HTTP/1.0 with the code's own reason, the extra headers and the content type, and no Content-Length; no CR
// or LF gets into a header.
TEST(WebResponse, StatusLineHeadersAndContent)
{
    TWebResponse ok;
    EXPECT_EQ(ok.StatusCode, 200);
    EXPECT_EQ(ok.ContentType, "text/html");
    TWebServer::AddResponseHeader(ok, "X-One", "1");
    TWebServer::AddResponseHeader(ok, "X-Two\r\nSet-Cookie: a", "2\r\nX: 3");
    ok.Content = "<p>page</p>";
    EXPECT_EQ(TWebServer::GetResponseText(ok), "HTTP/1.0 200 OK\r\nX-One: 1\r\nX-TwoSet-Cookie: a: 2X: 3\r\n"
                                               "Content-Type: text/html\r\n\r\n<p>page</p>");
    for (const auto &[code, reason] : {std::pair{404, "Not Found"},
                                       {400, "Bad Request"},
                                       {403, "Forbidden"},
                                       {408, "Request Timeout"},
                                       {413, "Content Too Large"},
                                       {431, "Request Header Fields Too Large"},
                                       {500, "Internal Server Error"},
                                       {503, "Service Unavailable"}}) {
        TWebResponse r;
        r.StatusCode = code;
        EXPECT_TRUE(TWebServer::GetResponseText(r).startsWith("HTTP/1.0 " + QByteArray::number(code) + ' ' +
                                                              reason + "\r\n"))
            << code;
    }
}

// The cookie's expiry in GMT with English names from a pinned clock; its attributes; an expiry in the past is
// left out; ";" never starts another attribute.
TEST(WebResponse, CookieWithPinnedClock)
{
    const QDateTime now(QDate(2024, 6, 5), QTime(16, 30), QTimeZone(2 * 3600));
    const struct
    {
        const char *Name;
        QString Value;
        bool Secure;
        QDateTime Expires;
        QString Path, Domain;
        QByteArray Expected;
    } cases[] = {
        {"thirty minutes on",
         QStringLiteral("2024-06-05"),
         false,
         now.addSecs(1800),
         {},
         {},
         "Set-Cookie: ForDate=2024-06-05; expires=Wed, 5-Jun-2024 15:00:00 GMT\r\n"},
        {"every attribute", QStringLiteral("x"), true, now.addDays(30), QStringLiteral("/"),
         QStringLiteral("lan"),
         "Set-Cookie: ForDate=x; path=/; expires=Fri, 5-Jul-2024 14:30:00 GMT; domain=lan; secure\r\n"},
        {"expiry past", QStringLiteral("x"), false, now.addSecs(-1), {}, {}, "Set-Cookie: ForDate=x\r\n"},
        {"no new attribute from the value",
         QStringLiteral("x; secure\r\nA: b"),
         false,
         {},
         {},
         {},
         "Set-Cookie: ForDate=x secureA: b\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TWebResponse r;
        TWebServer::SetResponseCookie(r, QStringLiteral("ForDate"), c.Value, c.Secure, c.Expires, c.Path,
                                      c.Domain, now);
        EXPECT_EQ(r.ExtraHeaders, c.Expected);
    }
}

// Peers are served by network; an IPv4 peer seen through IPv6 counts as itself; a value that is no network is
// refused by name.
TEST(WebServer, AllowedPeers)
{
    const auto peers =
        ParseWebPeers(QStringLiteral("127.0.0.1, 192.168.1.0/24 ::1"), QStringLiteral("Peers"));
    ASSERT_EQ(peers.size(), 3);
    const struct
    {
        const char *Address;
        bool Allowed;
    } cases[] = {{"127.0.0.1", true},    {"127.0.0.2", false},       {"192.168.1.77", true},
                 {"192.168.2.1", false}, {"::ffff:127.0.0.1", true}, {"::ffff:127.0.0.2", false},
                 {"::1", true},          {"10.0.0.1", false}};
    for (const auto &c : cases)
        EXPECT_EQ(TWebServer::PeerAllowed(QHostAddress(QLatin1String(c.Address)), peers), c.Allowed)
            << c.Address;
    EXPECT_FALSE(TWebServer::PeerAllowed(QHostAddress(QStringLiteral("127.0.0.1")), {}))
        << "no peers, nobody";
    try {
        ParseWebPeers(QStringLiteral("192.168.1.0/24, kitchen"), QStringLiteral("ReportServerPeers"));
        ADD_FAILURE() << "no error";
    } catch (const AppError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("ReportServerPeers"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("kitchen"))) << e.message().toStdString();
    }
}

// Each breach of a limit is answered with its own status and closed in time, without a handler; a handler's
// error is a 500.
TEST_F(WebServerSockets, LimitsAnsweredAndClosedInTime)
{
    const quint16 port = server.ServerPort();
    const struct
    {
        const char *Name;
        QList<QByteArray> Packets;
        QByteArray StatusLine;
    } cases[] = {
        {"a whole request", {"GET /x HTTP/1.0\r\n\r\n"}, "HTTP/1.0 200 OK"},
        {"lines ended by a bare LF", {"GET /lf HTTP/1.0\n\n"}, "HTTP/1.0 200 OK"},
        {"body in two packets", {Post("Content-Length: 5\r\n", "ab"), "cde"}, "HTTP/1.0 200 OK"},
        {"a slow client", {"GET /x HT"}, "HTTP/1.0 408 Request Timeout"},
        {"a body that never ends",
         {Post("Content-Length: 1000000000\r\n"), QByteArray(100000, 'x')},
         "HTTP/1.0 413 Content Too Large"},
        {"a huge head",
         {"GET / HTTP/1.0\r\n" + QByteArray(20000, 'h')},
         "HTTP/1.0 431 Request Header Fields Too Large"},
        {"a length that is no number", {Post("Content-Length: 1e3\r\n")}, "HTTP/1.0 400 Bad Request"},
        {"a handler that fails", {"GET /fail HTTP/1.0\r\n\r\n"}, "HTTP/1.0 500 Internal Server Error"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        QElapsedTimer clock;
        clock.start();
        const QByteArray reply = WebExchange(port, c.Packets, 50);
        EXPECT_TRUE(reply.startsWith(c.StatusLine + "\r\n")) << reply.left(200).toStdString();
        EXPECT_LT(clock.elapsed(), 3000);
    }
    EXPECT_EQ(server.Handled, 4);
    EXPECT_EQ(server.Order, (QList<QByteArray>{"/x", "/lf", "/print"}));
    EXPECT_TRUE(Get("/x").endsWith("\r\n\r\n/x ")) << "the connection's end ends the body";
}

// A hundred idle connections of one peer: its share of the slots is held at once and each ends at the request
// limit, the next wait for their turn (past half the waiting room they are closed); all end in time and the
// server answers afterwards.
TEST_F(WebServerSockets, IdleConnectionsEndInTime)
{
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (int n = 0; n < 100; ++n) {
        idle.push_back(std::make_unique<QTcpSocket>());
        idle.back()->connectToHost(QHostAddress::LocalHost, server.ServerPort());
    }
    const auto open = [&] {
        return std::count_if(idle.begin(), idle.end(),
                             [](const auto &s) { return s->state() != QAbstractSocket::UnconnectedState; });
    };
    QTest::qWait(300);
    EXPECT_GT(open(), 60) << "only its share ended at the first limit";
    EXPECT_TRUE(QTest::qWaitFor([&] { return open() == 0; }, 20000)) << open() << " still open";
    EXPECT_TRUE(Get("/after").startsWith("HTTP/1.0 200 OK\r\n"));
}

// One request at a time: a request that comes while a handler shows a message box waits for it, and past the
// queue limit it is answered 503 without running. The browsers are curl processes, as a nested wait of this
// thread would hold up the message box.
TEST_F(WebServerSockets, OneRequestAtATime)
{
    const auto browse = [this](const char *Path, int AfterMs) {
        auto curl = std::make_unique<QProcess>();
        QTimer::singleShot(AfterMs, curl.get(), [this, process = curl.get(), Path] {
            process->start(
                QStringLiteral("curl"),
                {QStringLiteral("-s"), QStringLiteral("-i"),
                 QStringLiteral("http://127.0.0.1:%1%2").arg(server.ServerPort()).arg(QLatin1String(Path))});
        });
        return curl;
    };
    const auto ended = [](const auto &A, const auto &B) {
        return QTest::qWaitFor(
            [&] {
                return A->state() == QProcess::NotRunning && B->state() == QProcess::NotRunning &&
                       A->exitStatus() == QProcess::NormalExit && !A->program().isEmpty() &&
                       !B->program().isEmpty();
            },
            8000);
    };
    auto first = browse("/box", 0), second = browse("/next", 100);
    ASSERT_TRUE(ended(first, second));
    EXPECT_EQ(server.MostAtOnce, 1);
    EXPECT_EQ(server.Order, (QList<QByteArray>{"/box", "/next"}));

    server.Limits.QueueTimeoutMs = 200;
    server.BoxMs = 1000;
    first = browse("/box", 0);
    second = browse("/late", 100);
    ASSERT_TRUE(ended(first, second));
    const QByteArray box = first->readAllStandardOutput(), late = second->readAllStandardOutput();
    EXPECT_TRUE(box.startsWith("HTTP/1.0 200 OK\r\n")) << box.toStdString();
    EXPECT_TRUE(late.startsWith("HTTP/1.0 503 Service Unavailable\r\n")) << late.toStdString();
    EXPECT_FALSE(server.Order.contains("/late"));
}

// Idle connections that hold no request, from Local.
std::vector<std::unique_ptr<QTcpSocket>> IdleConnections(quint16 Port, int Count, const char *Local)
{
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (int n = 0; n < Count; ++n) {
        idle.push_back(std::make_unique<QTcpSocket>());
        idle.back()->bind(QHostAddress(QLatin1String(Local)));
        idle.back()->connectToHost(QHostAddress::LocalHost, Port);
    }
    QTest::qWait(300);
    return idle;
}

qsizetype OpenCount(const std::vector<std::unique_ptr<QTcpSocket>> &Sockets)
{
    return std::count_if(Sockets.begin(), Sockets.end(),
                         [](const auto &s) { return s->state() == QAbstractSocket::ConnectedState; });
}

// A peer outside the allowed networks is closed as it comes, without a reply or a slot: forty of its idle
// connections leave a served peer's request answered at once, and nothing runs for them.
TEST_F(WebServerSockets, StrangersClosedAtOnceWithoutASlot)
{
    server.Limits.RequestTimeoutMs = 10000;
    const auto strangers = IdleConnections(server.ServerPort(), 40, "127.0.0.2");
    QElapsedTimer clock;
    clock.start();
    const QByteArray reply = Get("/x");
    EXPECT_LT(clock.elapsed(), 100);
    EXPECT_TRUE(reply.startsWith("HTTP/1.0 200 OK\r\n")) << reply.toStdString();
    EXPECT_EQ(OpenCount(strangers), 0) << "the strangers were closed";
    for (const auto &s : strangers)
        EXPECT_EQ(s->bytesAvailable(), 0);

    const QByteArray refused = WebExchange(server.ServerPort(), {"GET /y HTTP/1.0\r\n\r\n"}, 0, 5000,
                                           QHostAddress(QStringLiteral("127.0.0.2")));
    EXPECT_TRUE(refused.isEmpty()) << refused.toStdString();
    EXPECT_EQ(server.Order, QList<QByteArray>{"/x"});
}

// One served peer holds its share of the slots at most: forty idle connections of one host leave another
// host's request answered at once, and its own further connections wait, open, for their turn.
TEST_F(WebServerSockets, OnePeerCannotStarveAnother)
{
    server.Limits.RequestTimeoutMs = 10000;
    server.SetAllowedPeers({qMakePair(QHostAddress(QHostAddress::LocalHost), 32),
                            qMakePair(QHostAddress(QStringLiteral("127.0.0.3")), 32)});
    const auto busy = IdleConnections(server.ServerPort(), 40, "127.0.0.1");
    QElapsedTimer clock;
    clock.start();
    const QByteArray reply = WebExchange(server.ServerPort(), {"GET /other HTTP/1.0\r\n\r\n"}, 0, 5000,
                                         QHostAddress(QStringLiteral("127.0.0.3")));
    EXPECT_LT(clock.elapsed(), 100);
    EXPECT_TRUE(reply.startsWith("HTTP/1.0 200 OK\r\n")) << reply.toStdString();
    EXPECT_EQ(OpenCount(busy), 40) << "the busy host's connections wait; none is closed";
}

// A port that is taken: the user is told once, with the port and the system's reason; the servers start and
// stop as the installation says.
TEST(WebServers, TakenPortShownOnce)
{
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::LocalHost));
    QTemporaryDir program;
    WriteInstallation(program, {{QStringLiteral("ReportServerAddress"), QStringLiteral("127.0.0.1")},
                                {QStringLiteral("ReportServerPort"), QString::number(taken.serverPort())},
                                {QStringLiteral("OrderApiServerAddress"), QStringLiteral("127.0.0.1")},
                                {QStringLiteral("OrderApiServerPort"), QStringLiteral("0")}});
    const QString savedFolder = std::exchange(AppFolder, program.path() + QLatin1Char('/'));
    TestPrompt prompt;
    RegisterWebServers();
    TWebServerServices &servers = Services::Get<TWebServerServices>();
    servers.ApplyServerSettings(true, true);
    ASSERT_EQ(prompt.Errors.size(), 1) << prompt.ErrorTexts().join('\n').toStdString();
    const QString text = prompt.Errors[0].message();
    EXPECT_TRUE(text.contains(QString::number(taken.serverPort()))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("address")) || text.contains(QStringLiteral("use")))
        << "the system's reason: " << text.toStdString();
    servers.StopServers();
    Services::Register<TWebServerServices>(nullptr);
    AppFolder = savedFolder;
}

// Without peers of its own a server serves this machine's loopback; a value that is no port is refused by
// name.
TEST(WebServers, InstallationValues)
{
    QTemporaryDir program;
    WriteInstallation(program, {{QStringLiteral("OrderApiServerAddress"), QStringLiteral("127.0.0.1")},
                                {QStringLiteral("OrderApiServerPort"), QStringLiteral("0")},
                                {QStringLiteral("OrderApiServerPeers"), QString()},
                                {QStringLiteral("ReportServerPort"), QStringLiteral("80x")}});
    const QString savedFolder = std::exchange(AppFolder, program.path() + QLatin1Char('/'));
    EchoServer server;
    ConfigureWebServer(server, QStringLiteral("OrderApiServer"), 8001, false);
    ASSERT_TRUE(server.StartServer()) << server.ListenError().toStdString();
    const QByteArray reply = WebExchange(server.ServerPort(), {"GET /x HTTP/1.0\r\n\r\n"}, 0, 5000,
                                         QHostAddress(QStringLiteral("127.0.0.2")));
    EXPECT_TRUE(reply.startsWith("HTTP/1.0 200 OK\r\n")) << reply.toStdString();
    try {
        ConfigureWebServer(server, QStringLiteral("ReportServer"), 8000, true);
        ADD_FAILURE() << "no error";
    } catch (const AppError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("ReportServerPort"))) << e.message().toStdString();
    }
    AppFolder = savedFolder;
}
