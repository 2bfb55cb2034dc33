/*
 * Reads and writes single MenuItem rows through the shared connection frmDM->co, passing ids and
 * values as parameters of the statements. The commission path looks up the item's price, computes
 * the amount and stores it together with hostess and rate. The two refund functions share a sign
 * convention for the price: reading turns it positive and writing turns it negative, so a refund
 * that is read and written back keeps its stored amount.
 */
#include "logic/LineEdits.h"
#include "data/Connection.h"
#include "data/DM.h"
#include "logic/MoneyText.h"
#include "logic/SqlValues.h"
#include <QSqlQuery>

QString HostessText(const QString &FirstName, const QString &LastName, const QString &Company)
{
    QString text = FirstName;
    if (!LastName.isEmpty()) text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + LastName;
    if (!Company.isEmpty())
        text += text.isEmpty() ? Company : QStringLiteral(" (") + Company + QLatin1Char(')');
    return text;
}

int LastCommissionRate(int ItemId, int HostessId)
{
    return frmDM->co
        .SelectValue(QStringLiteral("select first 1 comrate from MenuItem where itemid = ? and hostessid = ? "
                                    "and comrate is not null and comrate <> 0 order by menuitemid desc"),
                     {ItemId, HostessId})
        .toInt();
}

Money LineCommissionAmount(int Rate, Money CataloguePrice)
{
    // Multiplies and divides in one step with a single rounding: 15 percent of 9.90 is 1.485,
    // which at two decimals goes to the even neighbour 1.48.
    return RoundRatioToCurrency(CataloguePrice, Rate, 100);
}

void SetLineCommission(int MenuItemId, int HostessId, int Rate)
{
    const Money price = MoneyValue(frmDM->co.SelectValue(
        QStringLiteral("select i.price from MenuItem m join Item i on i.itemid = m.itemid where m.menuitemid = ?"),
        {MenuItemId}));
    frmDM->co.Run(
        QStringLiteral("update MenuItem set hostessid = ?, comrate = ?, comamount = ? where menuitemid = ?"),
        {HostessId, Rate, QVariant::fromValue(LineCommissionAmount(Rate, price)), MenuItemId});
}

void SetLineNote(int MenuItemId, const QString &Note)
{
    frmDM->co.Run(QStringLiteral("update MenuItem set notes = ? where menuitemid = ?"), {Note, MenuItemId});
}

void SetLinePrice(int MenuItemId, Money Price)
{
    frmDM->co.Run(QStringLiteral("update MenuItem set price = ? where menuitemid = ?"),
                  {QVariant::fromValue(Price), MenuItemId});
}

bool ReadLineRefund(int MenuItemId, TLineRefund &Refund, QString &ItemName, int &ItemId)
{
    QSqlQuery q = frmDM->co.Run(
        QStringLiteral("select m.orderid, m.refundorderid, m.refundmenuitemid, m.refundreason, m.price, m.qty, "
                       "i.name, m.itemid from MenuItem m join Item i on i.itemid = m.itemid where m.menuitemid = ?"),
        {MenuItemId});
    // Without a row the output parameters keep what the caller had in them.
    if (!q.next()) return false;
    // Starting from the defaults drops whatever the caller's Refund held; a line without a
    // refundorderid then has no refund line and an empty reason.
    Refund = TLineRefund();
    if (q.value(1).isNull()) {
        Refund.OrderId = q.value(0).toInt();
    } else {
        Refund.OrderId = q.value(1).toInt();
        if (!q.value(2).isNull()) Refund.RefundMenuItemId = q.value(2).toInt();
        Refund.Reason = q.value(3).toString();
    }
    const Money price = MoneyValue(q.value(4));
    Refund.Price = price < Money() ? -price : price;
    Refund.Qty = q.value(5).toDouble();
    ItemName = q.value(6).toString();
    ItemId = q.value(7).toInt();
    return true;
}

void WriteLineRefund(int MenuItemId, const TLineRefund &Refund)
{
    // Either sign is accepted: 4.50 and -4.50 are both stored as -4.50.
    const Money price = Refund.Price < Money() ? Refund.Price : -Refund.Price;
    // An absent line id becomes a null parameter, which coalesce below replaces with the stored
    // refundmenuitemid; the cast gives that parameter an explicit type.
    const QVariant line = Refund.RefundMenuItemId ? QVariant(*Refund.RefundMenuItemId) : QVariant();
    frmDM->co.Run(QStringLiteral("update MenuItem set refundorderid = ?, "
                                 "refundmenuitemid = coalesce(cast(? as integer), refundmenuitemid), price = ?, "
                                 "refundreason = ?, qty = ?, status = 4 where menuitemid = ?"),
                  {Refund.OrderId, line, QVariant::fromValue(price), Refund.Reason, Refund.Qty, MenuItemId});
}
