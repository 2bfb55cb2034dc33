/*
 * Does the ledger's currency arithmetic and puts its accounts into tree order. Rates are whole
 * millionths throughout: stored and typed ones are rounded into that unit once, and the
 * conversions multiply or divide by it. The account query's rows go through TreeOrder, which
 * settles the levels and parents that indenting and roll-up rely on. HomeCurrencyId is shared
 * state and holds what the last GetDefaultCurrencyId read.
 */
#include "reports/accounting/AccItem.h"
#include "data/Connection.h"
#include "foundation/text/TextHelpers.h"
#include "logic/MoneyText.h"
#include <QHash>
#include <QSet>
#include <cmath>
#include <cstdlib>
#include <functional>

int HomeCurrencyId = 0;

QStringList AccountTypeNames()
{
    QStringList names;
    for (const CodedText<TAccountType> &type : CodedTexts<TAccountType>())
        names.append(CodedDisplayText(type));
    return names;
}

void GetDefaultCurrencyId(Connection &co)
{
    HomeCurrencyId =
        co.SelectValue(QStringLiteral("select first 1 currencyid from currency order by currencyid")).toInt();
}

std::int64_t GetExchangeRate(Connection &co, int FromCurrencyId, int ToCurrencyId, const QDateTime &Date)
{
    // The whole day counts: a rate entered at noon holds for every transaction of that date.
    const QDateTime nextDay = Date.date().addDays(1).startOfDay();
    const QVariant rate = co.SelectValue(
        QStringLiteral("select first 1 rate from exrate where fromcurrencyid = ? and tocurrencyid = ? "
                       "and edate < ? order by edate desc, exrateid desc"),
        {FromCurrencyId, ToCurrencyId, nextDay});
    // Rounded and not cut off, because a double can fall just short: 1.005 * 1000000 comes out
    // slightly under 1005000, and a cast would give 1004999.
    return rate.isNull() ? 0 : std::llround(rate.toDouble() * double(RateScale));
}

QString FormatExchangeRate(std::int64_t Rate)
{
    // The sign is taken off first, as a whole part of 0 could not carry it: -500000 gives "-", 0
    // and 500000. The fraction is padded to six digits, so 1050000 reads 1.050000 and not 1.50000.
    const std::int64_t magnitude = std::llabs(Rate);
    return QStringLiteral("%1%2%3%4")
        .arg(Rate < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / RateScale)
        .arg(DecimalSeparator())
        .arg(magnitude % RateScale, 6, 10, QLatin1Char('0'));
}

double StrToFloatOrZero(const QString &Text)
{
    return Text.isEmpty() ? 0 : StrToFloat(Text);
}

std::int64_t RateFromText(const QString &Text)
{
    return std::llround(StrToFloatOrZero(Text) * double(RateScale));
}

// A rate is the home worth of one foreign unit: at 1250000, 10.00 home gives 10.00 * 1000000 /
// 1250000 = 8.00, and ToHomeCurrency takes 8.00 back to 10.00.
Money ToAccountCurrency(Money Home, std::int64_t Rate)
{
    return RoundRatioToCurrency(Home, RateScale, Rate);
}

Money ToHomeCurrency(Money Foreign, std::int64_t Rate)
{
    return RoundRatioToCurrency(Foreign, Rate, RateScale);
}

std::int64_t RateOfAmounts(Money Home, Money Foreign)
{
    if (Home.isZero() || Foreign.isZero()) return 0;
    // Whole numbers throughout: ten-thousandths over ten-thousandths, scaled to millionths.
    __int128 numerator = __int128(Home.raw()) * RateScale, denominator = Foreign.raw();
    // With the denominator positive, the remainder tests below need to handle one sign only.
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    __int128 quotient = numerator / denominator, remainder = numerator % denominator;
    // C++ division cuts toward zero; this makes it round down, so that the remainder lies from 0
    // to below the denominator. -7 / 2 gives -3 remainder -1, which becomes -4 remainder 1.
    if (remainder < 0) {
        --quotient;
        remainder += denominator;
    }
    // Above half goes up, and exactly half goes up only from an odd quotient: 7 / 2 is 3 remainder
    // 1 and becomes 4, while 5 / 2 stays 2.
    if (2 * remainder > denominator || (2 * remainder == denominator && quotient % 2 != 0)) ++quotient;
    return std::int64_t(quotient);
}

QList<TAccItem> TreeOrder(const QList<TAccItem> &Accounts)
{
    // The ids are gathered beforehand, since a child may come before its parent in the list.
    QSet<int> ids;
    for (const TAccItem &item : Accounts)
        ids.insert(item.AccountId);
    // Children by parent, in the order given; a missing parent counts as the root.
    QHash<int, QList<int>> children;
    for (int i = 0; i < Accounts.size(); ++i) {
        const int parent = Accounts[i].ParentAccountId;
        // Key 0 stands for the root. An account that names itself as parent is filed there too.
        children[ids.contains(parent) && parent != Accounts[i].AccountId ? parent : 0].append(i);
    }
    QList<TAccItem> tree;
    QList<bool> listed(Accounts.size(), false);
    const std::function<void(int, int, int)> walk = [&](int From, int Parent, int Level) {
        for (const int i : children.value(From)) {
            if (listed[i]) continue;
            listed[i] = true;
            TAccItem item = Accounts[i];
            item.Level = Level;
            // The parent is replaced by the one the walk came from, so an account with an unknown
            // parent ends up with 0.
            item.ParentAccountId = Parent;
            tree.append(item);
            walk(item.AccountId, item.AccountId, Level + 1);
        }
    };
    walk(0, 0, 1);
    // Accounts in a loop of parents never meet the root: each comes up at the top level with what hangs on
    // it.
    for (int i = 0; i < Accounts.size(); ++i) {
        if (listed[i]) continue;
        // Marked before the walk, which would otherwise come round to it again. If 1 and 2 are
        // each other's parent, 1 stands at level 1, 2 below it at level 2, and the walk from 2
        // finds 1 already listed.
        listed[i] = true;
        TAccItem item = Accounts[i];
        item.Level = 1;
        item.ParentAccountId = 0;
        tree.append(item);
        walk(item.AccountId, item.AccountId, 2);
    }
    return tree;
}

QList<TAccItem> AccountTree(Connection &co)
{
    QList<TAccItem> accounts;
    // The left join keeps accounts without a currency, and a null parent or currency is read as 0.
    // TreeOrder keeps the order of siblings, so the sorting here is what shows within each parent.
    QSqlQuery q = co.Run(QStringLiteral("select a.accountid, coalesce(a.parentaccountid, 0), a.acctype, "
                                        "coalesce(a.currencyid, 0), a.name, c.currsymbol from account a "
                                        "left join currency c on c.currencyid = a.currencyid "
                                        "order by a.acctype, a.parentaccountid, a.name"),
                         {});
    while (q.next()) {
        TAccItem item;
        item.AccountId = q.value(0).toInt();
        item.ParentAccountId = q.value(1).toInt();
        item.AccType = q.value(2).toInt();
        item.CurrencyId = q.value(3).toInt();
        item.Name = q.value(4).toString();
        item.CurrSymbol = q.value(5).toString();
        accounts.append(item);
    }
    return TreeOrder(accounts);
}

QString AccountTreeText(const TAccItem &Item)
{
    // Levels 0 and 1 both get no indent; level 3 gets six blanks.
    return QString(3 * qMax(0, Item.Level - 1), QLatin1Char(' ')) + Item.Name;
}
