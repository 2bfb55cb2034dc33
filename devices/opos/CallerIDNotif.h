#pragma once
#include "data/services/DeviceServices.h"
#include "foundation/controls/POSDlg.h"

class Connection;
class QLabel;

// The client a caller is: the first client (by key) whose phone or mobile is the caller's number.
struct TCallerClient
{
    int ClientId = 0; // 0: none found
    QString Name;     // fname + " " + lname, or "Unknown client"
};
// None for an empty number.
TCallerClient FindCallerClient(Connection &co, const QString &Number);
// Makes ClientId the client of the order. A caller without a client (0) first becomes one, named after the
// caller's name, or the number when no name came, with the number as phone; the client and the order's client
// are written in one unit of work. A call with neither number nor name sets no client. Returns the client.
int SetCallerOrderClient(Connection &co, int OrderId, int ClientId, const TCallerIDData &Data);

// "Caller ID Notification": the caller's number and name and the client found for them. "New Order" starts
// an order on the order screen for that client (a new one for an unknown caller); without an order screen it
// is disabled.
class TfrmCallerIDNotif : public TfrmPOSDlg
{
    Q_OBJECT
public:
    explicit TfrmCallerIDNotif(const TCallerIDData &Data, QWidget *parent = nullptr);

    QLabel *lblPhone, *lblName, *lblClientName;
    QLabel *lblPhoneValue, *lblNameValue, *lblClientNameValue;

    const TCallerIDData &Data() const { return m_data; }
    const TCallerClient &Client() const { return m_client; }
    // Docks the order screen, starts an order and gives it the caller's client; errors are shown.
    void StartOrder();

private:
    TCallerIDData m_data;
    TCallerClient m_client;
};

// Shows the pop-up modally for one call; "New Order" starts the caller's order.
void ShowCallerIDNotification(const TCallerIDData &Data);
