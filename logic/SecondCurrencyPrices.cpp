/*
 * Converts prices between the main and the second currency without multiplying or dividing by a
 * binary fraction. DecimalRatio turns the rate into a whole-number ratio, and both directions hand
 * it to RoundRatioToCurrency; the way back to the main currency swaps numerator and denominator.
 */
#include "logic/SecondCurrencyPrices.h"
#include "data/Connection.h"
#include "data/Transaction.h"
#include "logic/MoneyText.h"
#include <QSqlQuery>
#include <charconv>
#include <cmath>
#include <iterator>
#include <string_view>
#include <utility>
#include <vector>

TDecimalRatio DecimalRatio(double Rate)
{
    // NaN and infinity become 0 / 1, which CalcMainPricesFromSecondCurrency treats like a rate of
    // 0.
    if (!std::isfinite(Rate)) return {};
    // The shortest form that reads back as Rate is the text it was typed as: "8.54e-03".
    char text[64];
    const auto written = std::to_chars(std::begin(text), std::end(text), Rate, std::chars_format::scientific);
    const std::string_view form(text, size_t(written.ptr - text));
    const size_t e = form.find('e');
    std::int64_t digits = 0;
    int places = 0; // digits after the point
    bool point = false;
    // "8.54e-03" gives digits 854 and places 2; with exponent -3 the scale is 5, so the ratio is
    // 854 / 100000. The sign is skipped here and put back at the end.
    for (char c : form.substr(0, e)) {
        if (c == '.') {
            point = true;
        } else if (c >= '0' && c <= '9') {
            digits = digits * 10 + (c - '0');
            if (point) ++places;
        }
    }
    int exponent = 0;
    // from_chars does not accept a leading plus sign, so it is stepped over.
    std::from_chars(form.data() + e + 1 + (form[e + 1] == '+' ? 1 : 0), form.data() + form.size(), exponent);
    int scale = places - exponent; // Rate = digits / 10^scale
    for (; scale < 0; ++scale)
        digits *= 10;
    // 10^18 is the largest power of ten that fits the 64-bit denominator.
    for (; scale > 18; --scale)
        digits = (digits + (digits < 0 ? -5 : 5)) / 10;
    TDecimalRatio ratio{form[0] == '-' ? -digits : digits, 1};
    for (int n = 0; n < scale; ++n)
        ratio.Denominator *= 10;
    return ratio;
}

Money SecondCurrencyAmount(Money MainAmount, double Rate)
{
    const TDecimalRatio rate = DecimalRatio(Rate);
    return RoundRatioToCurrency(MainAmount, rate.Numerator, rate.Denominator);
}

int CalcMainPricesFromSecondCurrency(Connection &co, double Rate)
{
    // The exact rate, so that the division is exact before its one rounding.
    TDecimalRatio rate = DecimalRatio(Rate);
    if (rate.Numerator == 0) return 0;
    const bool negative = rate.Numerator < 0;
    // The numerator becomes the divisor below, so it is kept positive and the sign moves to the
    // price.
    if (negative) rate.Numerator = -rate.Numerator;
    Transaction work(co);
    std::vector<std::pair<QVariant, Money>> prices;
    QSqlQuery items = co.Run(
        QStringLiteral("select scprice, itemid from item where not scprice is null order by itemid"), {});
    // The prices are collected and the query finished before the first update, so no row is
    // changed while the result is still being read. With rate 0.5, that is 5 / 10, a second price
    // of 20 becomes 20 * 10 / 5 = 40.
    while (items.next()) {
        const Money second = Money::fromDouble(items.value(0).toDouble());
        prices.emplace_back(items.value(1), RoundRatioToCurrency(negative ? -second : second,
                                                                 rate.Denominator, rate.Numerator));
    }
    items.finish();
    QSqlQuery update = co.Prepare(QStringLiteral("update item set price = ? where itemid = ?"));
    for (const auto &[id, price] : prices)
        co.Exec(update, {QVariant::fromValue(price), id});
    work.Commit();
    return int(prices.size());
}
