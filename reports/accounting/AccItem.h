#pragma once
#include "data/CodedColumns.h"
#include "foundation/text/Money.h"
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

class Connection;

// The small general ledger's shared part: the account tree, the home currency and the dated exchange rates.

// The names of the types in TAccountType's order, as the type lists show them.
QStringList AccountTypeNames();

// One account as a node of the account tree.
class TAccItem
{
public:
    int Level = 0; // 0 the tree's invisible root, 1 a top-level account
    int AccountId = 0;
    int ParentAccountId = 0; // 0 for a top-level account
    int AccType = 0;         // a TAccountType
    int CurrencyId = 0;
    QString Name;
    QString CurrSymbol;
    Money TrTotal;  // the home-currency amounts of the account's splits (reports)
    Money AccTotal; // the account-currency amounts of the account's splits (reports)
};

// The currency with the lowest id; 0 without one. Read by GetDefaultCurrencyId whenever a ledger page or
// report is shown, so that it follows the currencies as they are now.
extern int HomeCurrencyId;
void GetDefaultCurrencyId(Connection &co);

// An exchange rate held exactly: a whole number of millionths (1.1 is 1100000).
constexpr std::int64_t RateScale = 1000000;
// The latest rate of exactly that pair dated on or before Date's day (of two on one date the later entered);
// 0 when there is none: the opposite pair is never turned around.
std::int64_t GetExchangeRate(Connection &co, int FromCurrencyId, int ToCurrencyId, const QDateTime &Date);
// "0.000000" with the decimal separator of typed numbers.
QString FormatExchangeRate(std::int64_t Rate);
// 0 for an empty text, else the text as a number with the decimal separator of typed numbers; any other
// text raises EConvertError.
double StrToFloatOrZero(const QString &Text);
// StrToFloatOrZero in millionths, rounded to the nearest.
std::int64_t RateFromText(const QString &Text);
// The amount of one unit's worth at Rate in the other currency, rounded once, half to even, to the
// currency's precision: Home / Rate, and Foreign * Rate. Rate above 0.
Money ToAccountCurrency(Money Home, std::int64_t Rate);
Money ToHomeCurrency(Money Foreign, std::int64_t Rate);
// The rate that turns Foreign into Home, to the nearest millionth (halves to even); 0 when either is 0.
std::int64_t RateOfAmounts(Money Home, Money Foreign);

// Every account once, depth first: each one after its parent with Level one deeper, siblings in the order
// given. An account whose parent is not among them (or in a loop of parents) stands at the top level. The
// ParentAccountId of each item is that of the tree: 0 at the top level.
QList<TAccItem> TreeOrder(const QList<TAccItem> &Accounts);
// TreeOrder of every account, those of each type ordered by parent and name. CurrSymbol is the account's
// currency's symbol.
QList<TAccItem> AccountTree(Connection &co);
// The account's name indented by three blanks per level below the top.
QString AccountTreeText(const TAccItem &Item);
