/*
 * Serves HTTP on a Qt TCP server, driven by socket and timer signals. HandleClientConnect puts new
 * sockets into m_waiting, Admit moves them into a limited number of slots, and Open wires each one
 * up. Arriving bytes go through TRequestReader::Feed until it gives a status: 200 leads to
 * Dispatch and the virtual HandleRequest, an error status to Answer. After Reply the connection is
 * drained, then Drop frees it and lets the next one in. s_busy and s_waiting are shared by the
 * servers of the process, so their handlers run one at a time.
 */
#include "reports/server/WebServer.h"
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <sys/socket.h>

namespace {

// How long a reply may go without progress, or a client stay after the reply, before the socket is dropped.
constexpr int WebDrainMs = 2000;

// The value of header Name (any letter case) in the head's lines after the request line; empty when absent.
QByteArray WebHeader(const QList<QByteArray> &Lines, const QByteArray &Name)
{
    for (qsizetype n = 1; n < Lines.size(); ++n) {
        const QByteArray &line = Lines[n];
        const qsizetype colon = line.indexOf(':');
        // The colon must follow the name at once, so "Host :" with a blank does not match. Of
        // repeated headers the first counts.
        if (colon == Name.size() && line.left(colon).compare(Name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

// Text without the bytes that would end a header line or start another cookie attribute.
QByteArray WebSafe(QByteArray Text, bool InCookie)
{
    Text.replace('\r', QByteArray()).replace('\n', QByteArray());
    if (InCookie) Text.replace(';', QByteArray());
    return Text;
}

// Where the head ends (before its first empty line, the lines ended by CR LF or by a bare LF) and BodyAt where
// the body begins; -1 while the empty line has not come.
qsizetype WebHeadEnd(const QByteArray &Data, qsizetype &BodyAt)
{
    // For "GET / HTTP/1.0" followed by CR LF CR LF, the first LF is at 15, so 15 is returned and
    // BodyAt is 18. The CR at 14 stays in the head and is cut off by ParseRequest.
    for (qsizetype at = Data.indexOf('\n'); at >= 0; at = Data.indexOf('\n', at + 1)) {
        qsizetype next = at + 1;
        if (next < Data.size() && Data[next] == '\r') ++next;
        if (next < Data.size() && Data[next] == '\n') {
            BodyAt = next + 1;
            return at;
        }
    }
    return -1;
}

bool WebWholeNumber(const QByteArray &Text, qint64 &Value)
{
    // 18 digits fit a qint64, so the conversion cannot overflow; on failure Value stays as it was.
    if (Text.isEmpty() || Text.size() > 18) return false;
    for (char c : Text)
        if (c < '0' || c > '9') return false;
    Value = Text.toLongLong();
    return true;
}

} // namespace

// Static because a handler may let events run, and another server's request must not start inside
// it.
bool TWebServer::s_busy = false;
// Complete requests held back by s_busy, oldest first; they can belong to different servers.
QList<TWebServer::TConnection *> TWebServer::s_waiting;

TRequestReader::TRequestReader(const TWebLimits &Limits) : m_limits(Limits) {}

// Gives 0 while more data is needed, 200 once the request is whole, or an error status. The result
// sticks: bytes fed after it are ignored.
int TRequestReader::Feed(const QByteArray &Data)
{
    if (m_result) return m_result;
    if (m_headDone) {
        AppendRequestBody(Data);
    } else {
        m_head += Data;
        qsizetype bodyAt = 0;
        const qsizetype end = WebHeadEnd(m_head, bodyAt);
        // Without its end the head can still fit while its end may begin within the limit.
        if (end < 0) return m_head.size() >= m_limits.MaxHead + 4 ? m_result = 431 : 0;
        if (end > m_limits.MaxHead) return m_result = 431;
        m_headDone = true;
        m_result = ParseRequest(m_head.left(end));
        // ParseRequest gives 200 for a request whose body is not read, so only a POST goes on to
        // collect one.
        if (m_result) return m_result;
        AppendRequestBody(m_head.mid(bodyAt));
        m_head.clear();
    }
    TWebRequest &r = Request;
    if (r.ContentLength > 0 && r.Body.size() > r.ContentLength) r.Body.truncate(r.ContentLength);
    // A declared length was already held to MaxBody and the body cut to it, so this catches a body
    // that came under a length of 0.
    if (r.Body.size() > m_limits.MaxBody) return m_result = 413;
    return TWebServer::IsRequestComplete(r) ? m_result = 200 : 0;
}

// Gives 0 when a body is to follow, else a final status. "GET /journal?x=1 HTTP/1.0" has blanks at
// 3 and 16, so the target is 12 characters long, Path is "/journal" and Query "x=1". A method
// other than "POST" is treated as GET.
int TRequestReader::ParseRequest(const QByteArray &Head)
{
    TWebRequest &r = Request;
    QList<QByteArray> lines = Head.split('\n');
    for (QByteArray &line : lines)
        if (line.endsWith('\r')) line.chop(1);
    const QByteArray &requestLine = lines[0];
    const qsizetype blank = requestLine.indexOf(' ');
    r.Method = blank >= 0 && requestLine.left(blank) == "POST" ? TWebRequest::mPost : TWebRequest::mGet;
    const qsizetype second = blank < 0 ? -1 : requestLine.indexOf(' ', blank + 1);
    const QByteArray target = second < 0 ? QByteArray() : requestLine.mid(blank + 1, second - blank - 1);
    const qsizetype mark = target.indexOf('?');
    r.Path = mark < 0 ? target : target.left(mark);
    r.Query = mark < 0 ? QByteArray() : target.mid(mark + 1);
    const QByteArray host = WebHeader(lines, "Host");
    const qsizetype colon = host.indexOf(':');
    r.Host = colon < 0 ? host : host.left(colon);
    r.Port = colon < 0 ? QByteArray() : host.mid(colon + 1);
    r.UserAgent = WebHeader(lines, "User-Agent");
    r.Accept = WebHeader(lines, "Accept");
    r.Referer = WebHeader(lines, "Referer");
    r.Cookie = WebHeader(lines, "Cookie");
    if (r.Method != TWebRequest::mPost) return 200;
    const QByteArray length = WebHeader(lines, "Content-Length");
    if (!length.isEmpty() && !WebWholeNumber(length, r.ContentLength)) return 400;
    return r.ContentLength > m_limits.MaxBody ? 413 : 0;
}

void TRequestReader::AppendRequestBody(const QByteArray &Data)
{
    Request.Body += Data;
}

QByteArray ReasonPhrase(int StatusCode)
{
    switch (StatusCode) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 408:
        return "Request Timeout";
    case 409:
        return "Conflict";
    case 413:
        return "Content Too Large";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Unknown";
    }
}

// One client in a slot, from Open to Drop. Timer is a child of Socket and is deleted with it. Peer
// is a copy, as a Qt socket forgets its peer's address once disconnected, while PeerConnections
// may still count it.
struct TWebServer::TConnection
{
    TWebServer *Server = nullptr;
    QTcpSocket *Socket = nullptr;
    QHostAddress Peer;
    TRequestReader Reader;
    QTimer *Timer = nullptr; // the request's, the queue's, then the drain's time limit
    bool Replied = false;    // the reply went out; what comes now is drained
    bool Handling = false;   // its handler runs: it is freed once the handler returns
    // Set when Drop came while the handler ran; Dispatch then finishes the job.
    bool Dropped = false;

    explicit TConnection(const TWebLimits &Limits) : Reader(Limits) {}
};

TWebServer::TWebServer() : m_server(std::make_unique<QTcpServer>()), m_address(QHostAddress::AnyIPv4)
{
    QObject::connect(m_server.get(), &QTcpServer::newConnection, this, [this] { HandleClientConnect(); });
}

// Signals are cut before abort(), whose disconnected signal would otherwise run handlers that
// change the lists being walked. Connections must also leave s_waiting, which outlives this
// server.
TWebServer::~TWebServer()
{
    StopServer();
    for (QTcpSocket *socket : std::as_const(m_waiting)) {
        socket->disconnect(this);
        socket->abort();
        delete socket;
    }
    for (TConnection *c : std::as_const(m_connections)) {
        s_waiting.removeOne(c);
        c->Socket->disconnect(this);
        c->Timer->disconnect(this);
        c->Socket->abort();
        delete c->Socket;
        delete c;
    }
}

void TWebServer::SetServerAddress(const QHostAddress &Address)
{
    m_address = Address;
}

void TWebServer::SetServerPort(int Port)
{
    m_port = Port;
}

// Pairs of a network and its prefix length; an empty list admits nobody.
void TWebServer::SetAllowedPeers(const QList<QPair<QHostAddress, int>> &Peers)
{
    m_peers = Peers;
}

// The backlog size has to be set before listen() to count. A server that already listens is left
// as it is and reported as success.
bool TWebServer::StartServer()
{
    m_listenError.clear();
    // Past the connections that wait here for a slot, as many again wait unaccepted in the system's queue.
    m_server->setListenBacklogSize(Limits.MaxWaiting);
    m_server->setMaxPendingConnections(Limits.MaxConnections);
    if (m_server->isListening() || m_server->listen(m_address, quint16(m_port))) return true;
    m_listenError = m_server->errorString();
    return false;
}

// Ends accepting only; connections already in a slot are served to their end.
void TWebServer::StopServer()
{
    m_server->close();
}

bool TWebServer::Listening() const
{
    return m_server->isListening();
}

quint16 TWebServer::ServerPort() const
{
    return m_server->isListening() ? m_server->serverPort() : quint16(m_port);
}

bool TWebServer::IsRequestComplete(const TWebRequest &Request)
{
    return Request.Method != TWebRequest::mPost || Request.Body.size() >= Request.ContentLength;
}

// Plus signs are replaced first, so that an encoded plus survives: "a+b%2Bc" becomes "a b+c".
QByteArray TWebServer::UrlDecode(const QByteArray &Text)
{
    QByteArray plus = Text;
    plus.replace('+', ' ');
    return QByteArray::fromPercentEncoding(plus);
}

// Splitting comes before decoding, so an encoded "&" stays part of its value. The first match
// counts, and a missing name gives an empty string just as an empty value does.
QString TWebServer::GetRequestParam(const TWebRequest &Request, const QString &Name)
{
    const QByteArray &text = Request.Method == TWebRequest::mPost ? Request.Body : Request.Query;
    const QByteArray name = Name.toUtf8();
    for (const QByteArray &part : text.split('&')) {
        const qsizetype eq = part.indexOf('=');
        if (eq >= 0 && UrlDecode(part.left(eq)) == name)
            return QString::fromUtf8(UrlDecode(part.mid(eq + 1)));
    }
    return {};
}

QString TWebServer::GetRequestCookie(const TWebRequest &Request, const QString &Name)
{
    // The "=" in the prefix keeps "ForDate" from matching "ForDate2=".
    const QByteArray start = QUrl::toPercentEncoding(Name) + '=';
    for (const QByteArray &part : Request.Cookie.split(';')) {
        const QByteArray cookie = part.trimmed();
        if (cookie.startsWith(start)) return QString::fromUtf8(UrlDecode(cookie.mid(start.size())));
    }
    return {};
}

QString TWebServer::GetPathAsFile(const TWebRequest &Request)
{
    return QString::fromUtf8(Request.Path).replace(QLatin1Char('/'), QLatin1Char('\\'));
}

void TWebServer::AddResponseHeader(TWebResponse &Response, const QByteArray &Name, const QByteArray &Value)
{
    Response.ExtraHeaders += WebSafe(Name, false) + ": " + WebSafe(Value, false) + "\r\n";
}

void TWebServer::SetResponseCookie(TWebResponse &Response, const QString &Name, const QString &Value,
                                   bool Secure, const QDateTime &Expires, const QString &Path,
                                   const QString &Domain, const QDateTime &Now)
{
    // HTTP dates are in English whatever the program's language, hence the fixed names.
    // dayOfWeek() gives 1 for Monday, so the index is one less.
    static const char *const days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    QByteArray cookie = WebSafe(Name.toUtf8(), true) + '=' + WebSafe(Value.toUtf8(), true);
    if (!Path.isEmpty()) cookie += "; path=" + WebSafe(Path.toUtf8(), true);
    // An expiry not later than Now is left out, which makes it a session cookie.
    if (Expires > Now) {
        const QDateTime at = Now.toUTC().addSecs(Now.secsTo(Expires));
        const QDate d = at.date();
        cookie += QStringLiteral("; expires=%1, %2-%3-%4 %5 GMT")
                      .arg(QLatin1String(days[d.dayOfWeek() - 1]))
                      .arg(d.day())
                      .arg(QLatin1String(months[d.month() - 1]))
                      .arg(d.year())
                      .arg(at.time().toString(QStringLiteral("HH:mm:ss")))
                      .toLatin1();
    }
    if (!Domain.isEmpty()) cookie += "; domain=" + WebSafe(Domain.toUtf8(), true);
    if (Secure) cookie += "; secure";
    AddResponseHeader(Response, "Set-Cookie", cookie);
}

// No Content-Length is written, so the client learns the body's end when our side closes, which
// the bytesWritten handler in Open sees to. Lines in ExtraHeaders bring their own CR LF.
void TWebServer::BuildResponseHeader(TWebResponse &Response)
{
    Response.Header = "HTTP/1.0 " + QByteArray::number(Response.StatusCode) + ' ' +
                      ReasonPhrase(Response.StatusCode) + "\r\n" + Response.ExtraHeaders +
                      "Content-Type: " + WebSafe(Response.ContentType, false) + "\r\n\r\n";
}

QByteArray TWebServer::GetResponseText(TWebResponse &Response)
{
    BuildResponseHeader(Response);
    return Response.Header + Response.Content;
}

bool TWebServer::PeerAllowed(const QHostAddress &Peer, const QList<QPair<QHostAddress, int>> &Peers)
{
    bool ok = false;
    // An IPv4 client can show up as an IPv4-mapped IPv6 address; turned back into plain IPv4, it
    // can match the IPv4 networks.
    const quint32 v4 = Peer.toIPv4Address(&ok);
    const QHostAddress peer = ok ? QHostAddress(v4) : Peer;
    for (const auto &net : Peers)
        if (peer.isInSubnet(net)) return true;
    return false;
}

void TWebServer::HandleRequest(const TWebRequest &, TWebResponse &) {}

int TWebServer::PeerConnections(const QHostAddress &Peer) const
{
    return int(std::count_if(m_connections.begin(), m_connections.end(), [&](const TConnection *c) {
        return c->Peer.isEqual(Peer, QHostAddress::TolerantConversion);
    }));
}

// Runs for new connections and again when Drop has freed a slot. Each round admits waiting sockets
// first, so one just appended may get its slot before the next is taken.
void TWebServer::HandleClientConnect()
{
    for (;;) {
        Admit();
        if (m_waiting.size() >= Limits.MaxWaiting) {
            // Full: the next connections wait in the system's queue, and past that queue they are refused.
            m_server->pauseAccepting();
            return;
        }
        QTcpSocket *socket = m_server->nextPendingConnection();
        if (!socket) return;
        // A peer that is not served is closed before anything is read or kept; so is one that already fills
        // its half of the waiting room.
        const QHostAddress peer = socket->peerAddress();
        const auto sameWaiting = std::count_if(m_waiting.begin(), m_waiting.end(), [&](const QTcpSocket *s) {
            return s->peerAddress().isEqual(peer, QHostAddress::TolerantConversion);
        });
        // With a MaxWaiting of 8, a peer with four sockets waiting has its fifth closed.
        if (!PeerAllowed(peer, m_peers) || sameWaiting >= Limits.MaxWaiting / 2) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // What a waiting client sends stays in the system's buffers, not in ours.
        socket->setReadBufferSize(Limits.MaxHead);
        m_waiting.append(socket);
        QObject::connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            if (!m_waiting.removeOne(socket)) return;
            socket->disconnect(this);
            socket->deleteLater();
        });
    }
}

void TWebServer::Admit()
{
    // n moves on only past a socket whose peer is at its limit, so those behind it may overtake.
    // The sizes are read anew each round because Open can run a handler, during which both lists
    // may change.
    for (qsizetype n = 0; n < m_waiting.size() && m_connections.size() < Limits.MaxConnections;) {
        QTcpSocket *socket = m_waiting[n];
        // Each peer holds its share of the slots at most: one busy host cannot starve the others.
        if (PeerConnections(socket->peerAddress()) >= Limits.MaxPeerConnections) {
            ++n;
            continue;
        }
        m_waiting.removeAt(n);
        socket->disconnect(this);
        Open(socket);
    }
}

void TWebServer::Open(QTcpSocket *Socket)
{
    auto *c = new TConnection(Limits);
    c->Server = this;
    c->Socket = Socket;
    c->Timer = new QTimer(Socket);
    c->Peer = Socket->peerAddress();
    c->Reader.Request.RemoteAddr = c->Peer.toString();
    m_connections.append(c);
    c->Timer->setSingleShot(true);
    QObject::connect(c->Timer, &QTimer::timeout, this, [this, c] {
        // What a timeout means depends on the stage: after the reply it ends the drain, in the
        // queue it gives 503, and before the request is whole 408.
        if (c->Replied)
            Drop(c);
        else
            Answer(c, s_waiting.removeOne(c) ? 503 : 408);
    });
    // Arriving data does not restart it, so a client that sends byte by byte gains no time.
    c->Timer->start(Limits.RequestTimeoutMs);
    QObject::connect(Socket, &QTcpSocket::readyRead, this, [this, c] { HandleClientData(c); });
    QObject::connect(Socket, &QTcpSocket::disconnected, this, [this, c] { Drop(c); });
    QObject::connect(Socket, &QTcpSocket::bytesWritten, this, [c] {
        if (!c->Replied) return;
        // A reply on its way keeps its connection; the whole reply out, the end of our side tells the
        // client the body ended.
        c->Timer->start(WebDrainMs);
        if (c->Socket->bytesToWrite() == 0) ::shutdown(int(c->Socket->socketDescriptor()), SHUT_WR);
    });
    // Bytes that came while the socket waited raise no new readyRead, so they are read here.
    if (Socket->bytesAvailable() > 0) HandleClientData(c);
}

void TWebServer::HandleClientData(TConnection *Connection)
{
    // Read even when not wanted, as unread bytes would fill the limited buffer and stall the
    // drain.
    const QByteArray data = Connection->Socket->readAll();
    if (Connection->Replied || Connection->Handling || s_waiting.contains(Connection)) return;
    const int result = Connection->Reader.Feed(data);
    if (result == 200)
        Dispatch(Connection);
    else if (result != 0)
        Answer(Connection, result);
}

void TWebServer::Dispatch(TConnection *Connection)
{
    // A handler that lets events run can bring a second whole request here; it is queued with a
    // time limit of its own.
    if (s_busy) {
        s_waiting.append(Connection);
        Connection->Timer->start(Limits.QueueTimeoutMs);
        return;
    }
    Connection->Timer->stop();
    s_busy = true;
    Connection->Handling = true;
    TWebResponse response;
    try {
        HandleRequest(Connection->Reader.Request, response);
    } catch (const std::exception &e) {
        qWarning("The request for \"%s\" failed: %s", Connection->Reader.Request.Path.constData(), e.what());
        response = TWebResponse();
        response.StatusCode = 500;
        response.Content = ReasonPhrase(500);
    }
    Connection->Handling = false;
    s_busy = false;
    if (Connection->Dropped)
        Drop(Connection);
    else
        Reply(Connection, response);
    // Started from the event loop rather than from here, so a long queue does not nest calls.
    QTimer::singleShot(0, &TWebServer::RunWaiting);
}

void TWebServer::RunWaiting()
{
    // Another request may have started before the timer fired; its end then schedules this again.
    if (!s_busy && !s_waiting.isEmpty()) {
        TConnection *next = s_waiting.takeFirst();
        next->Server->Dispatch(next);
    }
}

void TWebServer::Answer(TConnection *Connection, int StatusCode)
{
    TWebResponse response;
    response.StatusCode = StatusCode;
    response.Content = ReasonPhrase(StatusCode);
    Reply(Connection, response);
}

void TWebServer::Reply(TConnection *Connection, TWebResponse &Response)
{
    // Set before writing, as the bytesWritten handler acts only on a replied connection.
    Connection->Replied = true;
    // A client that keeps sending is drained until it closes, or until the drain time is up.
    Connection->Timer->start(WebDrainMs);
    Connection->Socket->write(GetResponseText(Response));
}

void TWebServer::Drop(TConnection *Connection)
{
    Connection->Dropped = true;
    // The handler still uses the connection's request, so Dispatch frees it afterwards.
    if (Connection->Handling) return;
    s_waiting.removeOne(Connection);
    if (!m_connections.removeOne(Connection)) return;
    // Cut before abort(), whose disconnected signal would call Drop again. The socket goes by
    // deleteLater() because this may run inside one of its own signals.
    Connection->Socket->disconnect(this);
    Connection->Timer->stop();
    Connection->Timer->disconnect(this);
    Connection->Socket->abort();
    Connection->Socket->deleteLater();
    delete Connection;
    // After StopServer a freed slot is not filled again, not even from m_waiting.
    if (!m_server->isListening()) return;
    m_server->resumeAccepting();
    // Connections that waited for the slot, and those that waited to be accepted.
    HandleClientConnect();
}
