/*
 * Shows an incoming call and can turn it into an order for the caller. The constructor looks the
 * number up and keeps the result in m_client; after "New Order" closes the dialog, StartOrder
 * creates the order on the order screen and writes the client to it. An unknown caller becomes a
 * client only at that point, so dismissing the pop-up leaves the database unchanged.
 */
#include "devices/opos/CallerIDNotif.h"
#include "data/Connection.h"
#include "data/DM.h"
#include "data/Transaction.h"
#include "data/services/PosServices.h"
#include "data/services/Prompt.h"
#include "data/services/Services.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/controls/ModalResult.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Translator.h"
#include "logic/FormHelpers.h"
#include <QGridLayout>
#include <QLabel>
#include <QSqlQuery>
#include <QVBoxLayout>

// The number must equal the stored phone or mobile exactly; no digits are normalized. When several
// clients share it, the lowest clientid wins. An empty number gives an empty name, whereas a
// number without a match gives "Unknown client", both with ClientId 0.
TCallerClient FindCallerClient(Connection &co, const QString &Number)
{
    TCallerClient client;
    if (Number.isEmpty()) return client;
    QSqlQuery q = co.Run(QStringLiteral("select first 1 clientid, fname, lname from Client where phone=? or "
                                        "mobile=? order by clientid"),
                         {Number, Number});
    if (!q.next()) {
        client.Name = TranslateText(15006, QStringLiteral("Unknown client"));
        return client;
    }
    client.ClientId = q.value(0).toInt();
    client.Name = q.value(1).toString() + QLatin1Char(' ') + q.value(2).toString();
    return client;
}

int SetCallerOrderClient(Connection &co, int OrderId, int ClientId, const TCallerIDData &Data)
{
    if (ClientId == 0 && Data.Number.isEmpty() && Data.Name.isEmpty()) return 0;
    return RunWork(co, [&] {
        int client = ClientId;
        if (client == 0) {
            // A call from 5550100 without a name stores 5550100 as both lname and phone, so the
            // next call from that number finds this client.
            QSqlQuery q = co.Run(
                QStringLiteral("insert into Client (lname, phone) values (?, ?) returning clientid"),
                {Data.Name.isEmpty() ? Data.Number : Data.Name, Data.Number});
            q.next();
            client = q.value(0).toInt();
        }
        co.Run(QStringLiteral("update SOrder set clientid=? where orderid=?"), {client, OrderId});
        return client;
    });
}

TfrmCallerIDNotif::TfrmCallerIDNotif(const TCallerIDData &Data, QWidget *parent)
    : TfrmPOSDlg(parent), m_data(Data)
{
    setObjectName(QStringLiteral("frmCallerIDNotif"));
    setWindowTitle(QStringLiteral("Caller ID Notification"));
    auto *header = new QLabel(windowTitle(), pnlHeader);
    header->setObjectName(QStringLiteral("lblHeader"));
    (new QVBoxLayout(pnlHeader))->addWidget(header);
    btnOK->SetCaption(QStringLiteral("New Order"));

    const auto label = [this](const char *Name, const QString &Caption) {
        auto *text = new QLabel(Caption, pnlDetails);
        text->setObjectName(QLatin1String(Name));
        return text;
    };
    lblPhone = label("lblPhone", QStringLiteral("Phone"));
    lblName = label("lblName", QStringLiteral("Name"));
    lblClientName = label("lblClientName", QStringLiteral("Client's Name"));
    lblPhoneValue = label("lblPhoneValue", Data.Number);
    lblNameValue = label("lblNameValue", Data.Name);
    lblClientNameValue = label("lblClientNameValue", QString());
    for (QLabel *value : {lblPhoneValue, lblNameValue, lblClientNameValue}) {
        QFont font = value->font();
        font.setBold(true);
        value->setFont(font);
    }
    auto *grid = new QGridLayout(pnlDetails);
    grid->addWidget(lblPhone, 0, 0);
    grid->addWidget(lblPhoneValue, 0, 1);
    grid->addWidget(lblName, 1, 0);
    grid->addWidget(lblNameValue, 1, 1);
    grid->addWidget(lblClientName, 2, 0);
    grid->addWidget(lblClientNameValue, 2, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(3, 1);
    resize(380, 220);

    // A failed lookup is shown, but the pop-up still opens with the number and name of the call;
    // the client's name then stays blank.
    try {
        m_client = FindCallerClient(frmDM->co, Data.Number);
    } catch (const AppError &e) {
        ShowError(e);
    }
    lblClientNameValue->setText(m_client.Name);
    btnOK->setEnabled(Services::IsRegistered<TOrderScreen>());
}

void TfrmCallerIDNotif::StartOrder()
{
    TOrderScreen *screen = Services::Slot<TOrderScreen>();
    // StartOrder is public and can be called without the button, so it checks for the screen
    // itself.
    if (!screen) return;
    try {
        DockFormInMain(screen->Widget());
        screen->NewOrder(0);
        // Without a current order there is no row to give a client to, and no client must be
        // created for it.
        if (screen->CurrentOrderId() == 0) return;
        // Keeping the returned key makes a second StartOrder on this dialog reuse the client
        // instead of inserting it again.
        m_client.ClientId = SetCallerOrderClient(frmDM->co, screen->CurrentOrderId(), m_client.ClientId, m_data);
        // GetOrder comes last, when the order's client is already written.
        screen->GetOrder();
    } catch (const AppError &e) {
        ShowError(e);
    }
}

void ShowCallerIDNotification(const TCallerIDData &Data)
{
    TfrmCallerIDNotif dialog(Data);
    if (dialog.exec() == mrOk) dialog.StartOrder();
}
