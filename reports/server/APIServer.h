#pragma once
#include "reports/server/WebServer.h"

// The order-print endpoint: a POST of "pn," and an order's number opens that order on the order screen, as
// the Orders command and a click on the order would, and prints its kitchen and bar tickets. "OK" means the
// order is open and every ticket was accepted; 400 a body of another form, 404 an unknown order, 503 a
// workstation that cannot take the order now (a modal window open, or the worker may not open orders; nothing
// changes), 500 a ticket that failed. Any other request is answered "OK" and does nothing.
class TAPIServer : public TWebServer
{
public:
    TAPIServer(); // port 8001

    // The order number of a body "pn,<digits>"; 0 for any other body.
    static int PrintRequestOrder(const QByteArray &Body);

protected:
    void HandleRequest(const TWebRequest &Request, TWebResponse &Response) override;
};
