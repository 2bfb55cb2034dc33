#include "reports/server/APIServer.h"
#include "data/DM.h"
#include "data/services/DeviceServices.h"
#include "data/services/Services.h"
#include "logic/FormHelpers.h"
#include <QAction>
#include <QApplication>

namespace {

void ApiAnswer(TWebResponse &Response, int StatusCode)
{
    Response.StatusCode = StatusCode;
    Response.Content = ReasonPhrase(StatusCode);
}

} // namespace

TAPIServer::TAPIServer()
{
    SetServerPort(8001);
}

int TAPIServer::PrintRequestOrder(const QByteArray &Body)
{
    if (!Body.startsWith("pn,")) return 0;
    const QByteArray number = Body.mid(3);
    if (number.isEmpty() || number.size() > 9) return 0;
    for (char c : number)
        if (c < '0' || c > '9') return 0;
    return number.toInt();
}

void TAPIServer::HandleRequest(const TWebRequest &Request, TWebResponse &Response)
{
    Response.Content = "OK";
    if (Request.Method != TWebRequest::mPost) return;
    const int orderId = PrintRequestOrder(Request.Body);
    if (orderId == 0) return ApiAnswer(Response, 400);
    // The order screen belongs to the user: while a dialog is open or the worker may not open orders, the
    // request is turned away before anything changes.
    QAction *orders = MainWindowAction("actOrders");
    if (QApplication::activeModalWidget() || !orders || !orders->isEnabled() ||
        !Services::IsRegistered<TPaymentServices>())
        return ApiAnswer(Response, 503);
    QSqlQuery order = frmDM->co.Run(
        QStringLiteral("select status, coalesce(tableid, 0) from sorder where orderid = ?"), {orderId});
    if (!order.next()) return ApiAnswer(Response, 404);
    // An order closed meanwhile on another workstation gets no tickets: "OK" says they went out.
    if (order.value(0).toInt() != 0) return ApiAnswer(Response, 409);
    const int tableId = order.value(1).toInt();
    order.finish();
    orders->trigger();
    OpenOrderInForm(orderId, 1, tableId);
    if (!Services::Get<TPaymentServices>().actPrintNotificationsExecute()) return ApiAnswer(Response, 500);
}
