#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <memory>

class QTcpServer;
class QTcpSocket;

// One HTTP/1.0 request as read from a connection. The raw texts are the bytes received; GetRequestParam and
// GetRequestCookie decode them as UTF-8.
class TWebRequest
{
public:
    enum TMethod : quint8
    {
        mGet = 0,
        mPost = 1
    };
    quint8 Method = mGet;  // any method word but POST counts as GET
    QByteArray Path;       // the target up to "?"
    QByteArray Query;      // the target after its first "?"
    QByteArray Body;       // a POST's bytes after the head
    QByteArray Host, Port; // the "Host" header split at its first ":"
    QByteArray UserAgent, Accept, Referer, Cookie;
    QString RemoteAddr;
    qint64 ContentLength = 0; // a POST's "Content-Length", 0 when absent
};

// The reply to one request; HandleRequest fills it.
class TWebResponse
{
public:
    QByteArray Content;
    QByteArray ContentType = "text/html";
    int StatusCode = 200;
    QByteArray Header;       // the status line and headers, built by BuildResponseHeader
    QByteArray ExtraHeaders; // header lines, each ended by CR LF
};

// The limits a connection is held to. Each breach is answered with its status and the connection closed.
struct TWebLimits
{
    qsizetype MaxHead = 8 * 1024;  // 431 past it
    qsizetype MaxBody = 64 * 1024; // 413 past it
    int RequestTimeoutMs = 10000;  // 408 for a request still incomplete then
    int QueueTimeoutMs = 30000;    // 503 for a request still waiting for another's handler then
    int MaxConnections = 32;    // served at once
    int MaxPeerConnections = 8; // of those, one peer's at once
    // Accepted connections that wait for a slot, one peer's at most half of them (its further ones are
    // closed); as many again wait unaccepted in the system's queue, which refuses more.
    int MaxWaiting = 128;
};

// Reads one request from the bytes of a connection, packet by packet. The head is parsed once it is complete
// (up to the empty line), so a request reads the same however its bytes were cut.
class TRequestReader
{
public:
    explicit TRequestReader(const TWebLimits &Limits = TWebLimits());
    // Takes the next bytes. Gives 0 while the request is incomplete, 200 once it is complete and an error
    // status (400, 413, 431) for a request that can never be served; after a non-zero result, nothing more.
    int Feed(const QByteArray &Data);
    TWebRequest Request;

private:
    // Fills the request from its head (the lines before the empty one); 0, or the status of a request that
    // cannot be served, or 200 for a request complete with its head.
    int ParseRequest(const QByteArray &Head);
    void AppendRequestBody(const QByteArray &Data);

    TWebLimits m_limits;
    QByteArray m_head;
    bool m_headDone = false;
    int m_result = 0;
};

// The status line's reason phrase of a status code.
QByteArray ReasonPhrase(int StatusCode);

// The base of the built-in HTTP servers: a listening socket on the GUI thread that reads one request per
// connection, hands it to HandleRequest, sends the reply and closes. Only peers in the allowed list are
// served: another peer's connection is closed as it is accepted, before anything is read. Each peer holds at
// most its share of the connections served at once, its further ones waiting for their turn. One request is
// handled at a time in the whole program, since a handler may show a message box and with it run the event
// loop: the others wait, up to the queue limit.
class TWebServer : public QObject
{
public:
    TWebServer();
    ~TWebServer() override;

    // Where to listen: "0.0.0.0" and the port until changed.
    void SetServerAddress(const QHostAddress &Address);
    void SetServerPort(int Port);
    // Peers as networks (an address is a network of one); an empty list serves nobody.
    void SetAllowedPeers(const QList<QPair<QHostAddress, int>> &Peers);
    TWebLimits Limits;

    // Starts listening; false with the system's reason in ListenError when the port cannot be opened.
    bool StartServer();
    void StopServer();
    bool Listening() const;
    QString ListenError() const { return m_listenError; }
    // The port listened on (the one the system chose for port 0); the port set while not listening.
    quint16 ServerPort() const;

    static bool IsRequestComplete(const TWebRequest &Request);
    // The value of the parameter Name of a POST's body or else of the query, URL-decoded; whole names only,
    // the first such wins. Empty when absent.
    static QString GetRequestParam(const TWebRequest &Request, const QString &Name);
    static QString GetRequestCookie(const TWebRequest &Request, const QString &Name);
    // The path with every "/" as "\": the form in which the servers compare paths.
    static QString GetPathAsFile(const TWebRequest &Request);
    // Appends "Name: Value" CR LF; CR and LF never enter a header.
    static void AddResponseHeader(TWebResponse &Response, const QByteArray &Name, const QByteArray &Value);
    // A "Set-Cookie" header; the expiry is written in GMT with English names when Expires lies after Now.
    // CR, LF and ";" never enter the cookie.
    static void SetResponseCookie(TWebResponse &Response, const QString &Name, const QString &Value,
                                  bool Secure, const QDateTime &Expires, const QString &Path,
                                  const QString &Domain, const QDateTime &Now = QDateTime::currentDateTime());
    static void BuildResponseHeader(TWebResponse &Response);
    static QByteArray GetResponseText(TWebResponse &Response);
    // A URL-decoded text: "+" as a blank, "%" and two hex digits as that byte.
    static QByteArray UrlDecode(const QByteArray &Text);

    // Whether Peer lies in one of the networks (an IPv4 peer mapped into IPv6 counts as IPv4).
    static bool PeerAllowed(const QHostAddress &Peer, const QList<QPair<QHostAddress, int>> &Peers);

protected:
    // Fills the response; errors it raises are logged and answered 500.
    virtual void HandleRequest(const TWebRequest &Request, TWebResponse &Response);

private:
    struct TConnection;
    // The connections of Peer being served.
    int PeerConnections(const QHostAddress &Peer) const;
    void HandleClientConnect();
    // Waiting connections into the free slots, in the order they came, each peer within its share.
    void Admit();
    void Open(QTcpSocket *Socket);
    void HandleClientData(TConnection *Connection);
    void Dispatch(TConnection *Connection);
    void Reply(TConnection *Connection, TWebResponse &Response);
    void Answer(TConnection *Connection, int StatusCode);
    void Drop(TConnection *Connection);
    static void RunWaiting();

    std::unique_ptr<QTcpServer> m_server;
    QHostAddress m_address;
    int m_port = 0;
    QList<QPair<QHostAddress, int>> m_peers;
    QString m_listenError;
    QList<TConnection *> m_connections;
    QList<QTcpSocket *> m_waiting; // accepted, waiting for a slot
    // A request's handler runs (it may run the event loop), and the requests of all servers waiting for it.
    static bool s_busy;
    static QList<TConnection *> s_waiting;
};
