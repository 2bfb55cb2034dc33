#pragma once
#include <QString>

struct TCardTransData;

// A request and a response of a gateway that speaks XML. Values are escaped as they go in and unescaped as
// they come out, so a value can never add elements of its own.
class TXMLTrans
{
public:
    virtual ~TXMLTrans();
    // Empties (and wipes) the request: it may hold card data and keys.
    void ClearRequest();
    void AddText(const QString &Text) { m_request += Text; }
    // "<Name>" + Value escaped + "</Name>".
    static QString MakeTag(const QString &Name, const QString &Value);
    void AddTag(const QString &Name, const QString &Value) { AddText(MakeTag(Name, Value)); }
    // An element that holds other elements (Inner, made with MakeTag or MakeGroup), taken as it is.
    static QString MakeGroup(const QString &Name, const QString &Inner);
    void AddGroup(const QString &Name, const QString &Inner) { AddText(MakeGroup(Name, Inner)); }
    const QString &GetRequest() const { return m_request; }
    void SetResponse(const QString &Text) { m_response = Text; }
    const QString &GetResponse() const { return m_response; }
    // The unescaped text between the first "<Name>" of the response and the next "</Name>": empty without the
    // opening tag, the rest of the response without the closing one.
    QString GetTagValue(const QString &Name) const;

protected:
    // Replaces the request as a whole (wiping the one before).
    void SetRequest(const QString &Text);

private:
    QString m_request;
    QString m_response;
};

// The XML card gateway (setting CCGateway 0), reached by an HTTPS post of the companion library.
class TAuthorizeNet : public TXMLTrans
{
public:
    // The authorisation and capture of Card's Amount: the track when one was read, else number and expiry;
    // login, key and market type from the settings.
    void BuildAuthorizeNetRequest(const TCardTransData &Card);
};
