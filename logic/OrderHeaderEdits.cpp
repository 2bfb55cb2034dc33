/*
 * Writes an order's header choices straight to its SOrder row and, for the hostess commission, to
 * its MenuItem lines. The two edits that take several statements run them inside RunWork, so that
 * they are stored together or not at all; the order type and tax-free setters are a single update
 * each. Nothing is kept here between calls.
 */
#include "logic/OrderHeaderEdits.h"
#include "data/DM.h"
#include "data/Transaction.h"
#include "logic/MoneyText.h"
#include "logic/SqlValues.h"
#include <QSqlQuery>
#include <cmath>

int NextClientTypeNo(Connection &co, int OrderId, int ClientTypeId)
{
    // The counter is declared inside the work, so a repeated run starts from 0 again.
    return RunWork(co, [&] {
        int number = 0;
        if (ClientTypeId > 0) {
            // Workstations numbering orders of this type queue up on its row: the later one's write meets the
            // first one's and starts again with a view that holds the first one's number.
            co.Run(QStringLiteral("update ClientType set clienttypeid=clienttypeid where clienttypeid=?"),
                   {ClientTypeId});
            // With no numbered order of the type, max is null, toInt gives 0 and the number is 1.
            // The order's own number counts too: giving an order that holds the highest, 42, the
            // same type again makes it 43.
            number =
                co.SelectValue(QStringLiteral("select max(clienttypeno) from SOrder where clienttypeid=?"),
                               {ClientTypeId})
                    .toInt() +
                1;
        }
        // Type 0 or below leaves the number at 0, and both columns are then set to null instead of
        // 0.
        const QVariant none{QMetaType(QMetaType::Int)};
        co.Run(QStringLiteral("update SOrder set clienttypeid=?, clienttypeno=? where orderid=?"),
               {ClientTypeId > 0 ? QVariant(ClientTypeId) : none, number > 0 ? QVariant(number) : none,
                OrderId});
        return number;
    });
}

bool ClientTypeCalcsCommission(int ClientTypeId)
{
    return FlagValue(frmDM->co.SelectValue(
        QStringLiteral("select calccom from CLIENTTYPE where clienttypeid=?"), {ClientTypeId}));
}

// Lines whose item has no rate are not selected, so they keep the hostess and amount they had.
int SetOrderHostessCommission(int OrderId, int HostessId)
{
    return RunWork(frmDM->co, [&] {
        QSqlQuery lines = frmDM->co.Run(
            QStringLiteral(
                "select m.menuitemid, m.price, i.comrate from MenuItem m join Item i on i.itemid = "
                "m.itemid where m.orderid=? and i.comrate is not null order by m.menuitemid"),
            {OrderId});
        int changed = 0;
        while (lines.next()) {
            // The rate has two decimals: exact in hundredths of a percent.
            const std::int64_t hundredths = std::llround(lines.value(2).toDouble() * 100);
            // A rate of 12.5 is 1250 hundredths: a price of 8.00 gives 8.00 * 1250 / 10000 = 1.00.
            const Money amount = RoundRatioToCurrency(MoneyValue(lines.value(1)), hundredths, 10000);
            frmDM->co.Run(
                QStringLiteral("update menuitem set hostessid=?, comrate=?, comamount=? where menuitemid=?"),
                {HostessId, double(hundredths) / 100, QVariant::fromValue(amount), lines.value(0)});
            ++changed;
        }
        return changed;
    });
}

void SetOrderTypeId(int OrderId, int OrderTypeId)
{
    // An id of 0 or below is stored as null, meaning no order type.
    const QVariant none{QMetaType(QMetaType::Int)};
    frmDM->co.Run(QStringLiteral("update SOrder set ordertypeid=? where orderid=?"),
                  {OrderTypeId > 0 ? QVariant(OrderTypeId) : none, OrderId});
}

void SetOrderTaxFree(int OrderId, bool TaxFree)
{
    // The flag is bound as the text 1 or 0, not as a bool.
    frmDM->co.Run(QStringLiteral("update SOrder set istaxfree=? where orderid=?"),
                  {TaxFree ? QStringLiteral("1") : QStringLiteral("0"), OrderId});
}
