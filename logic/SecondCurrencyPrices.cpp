#include "logic/SecondCurrencyPrices.h"
#include "data/Connection.h"
#include "data/Transaction.h"
#include "foundation/text/Money.h"
#include "logic/MoneyText.h"
#include <QSqlQuery>
#include <utility>
#include <vector>

int CalcMainPricesFromSecondCurrency(Connection &co, double Rate)
{
    // The rate as an exact decimal of four places, so that the division is exact before its one rounding.
    std::int64_t rate = Money::fromDouble(Rate).raw();
    if (rate == 0) return 0;
    const bool negative = rate < 0;
    if (negative) rate = -rate;
    Transaction work(co);
    std::vector<std::pair<QVariant, Money>> prices;
    QSqlQuery items = co.Run(
        QStringLiteral("select scprice, itemid from item where not scprice is null order by itemid"), {});
    while (items.next()) {
        const Money second = Money::fromDouble(items.value(0).toDouble());
        prices.emplace_back(items.value(1),
                            RoundRatioToCurrency(negative ? -second : second, Money::Scale, rate));
    }
    items.finish();
    QSqlQuery update = co.Prepare(QStringLiteral("update item set price = ? where itemid = ?"));
    for (const auto &[id, price] : prices)
        co.Exec(update, {QVariant::fromValue(price), id});
    work.Commit();
    return int(prices.size());
}
