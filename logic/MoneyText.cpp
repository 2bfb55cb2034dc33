/*
 * Turns amounts, rates and quantities into text, and typed or imported text back into numbers,
 * following the global currency settings. The rounding functions and the truncation take their
 * number of decimals from CurrencyPrecisionFactor, which SetCurrencyPrecision derives from a money
 * format, so the two have to be set together. The parsers for imported numbers and integers first
 * drop foreign characters and then convert strictly.
 */
#include "logic/MoneyText.h"
#include "data/Prefs.h"
#include "data/SettingsGlobals.h"
#include "data/services/LogicServices.h"
#include "data/services/Services.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Formats.h"
#include "foundation/text/MoneyRounding.h"
#include "foundation/text/TextHelpers.h"
#include "logic/MoneyQuotient.h"
#include <cmath>

namespace {

QString withSymbol(Money Value, const QString &Symbol)
{
    if (CurrencyAlign != 1) return FormatMoney(Value) + Symbol;
    // The minus sign in front of the symbol; an amount that shows as zero has none, as without the symbol.
    if (CurrencyMinusBefore && Value < Money()) {
        // The texts are compared, not the values: in a format with two decimals -0.004 has the
        // magnitude "0.00", the same text as zero, so no minus sign is put in front here.
        const QString magnitude = FormatMoney(-Value);
        if (magnitude != FormatMoney(Money())) return QLatin1Char('-') + Symbol + magnitude;
    }
    return Symbol + FormatMoney(Value);
}

// The decimals of the currency's precision, as far as an amount holds them.
int currencyDecimals()
{
    int decimals = 0;
    // Counts the tens in the factor: 100 gives 2, and a factor of 1 or less gives 0. The limit of
    // Money::Decimals keeps RoundTo and the step in TruncToCurrency within the digits an amount
    // has.
    for (int f = CurrencyPrecisionFactor; f > 1 && decimals < Money::Decimals; f /= 10)
        ++decimals;
    return decimals;
}

class TProgramMoneyTexts : public TMoneyTexts
{
public:
    QString FormatMoneyWithSymbol(Money Value) override { return ::FormatMoneyWithSymbol(Value); }
};

TProgramMoneyTexts programMoneyTexts;

} // namespace

void RegisterMoneyText()
{
    Services::Register<TMoneyTexts>(&programMoneyTexts);
}

QString FormatMoney(Money Value)
{
    return FormatFloat(MoneyFormat, Value.toDouble());
}

QString FormatMoneyWithSymbol(Money Value)
{
    return withSymbol(Value, CurrencySign);
}

QString FormatMoneyWithSecondSymbol(Money Value)
{
    return withSymbol(Value, SecondCurrencySign);
}

QString AddCurrencySymbol(const QString &Text)
{
    return CurrencyAlign == 1 ? CurrencySign + Text : Text + CurrencySign;
}

QString MoneyTextOrZero(const QString &Text)
{
    return Text.isEmpty() ? FormatMoney(Money()) : Text;
}

QString FormatTaxRate(double Rate)
{
    return FormatFloat(TaxRateFormat, Rate);
}

QString FormatQuantity(double Qty)
{
    // Whole quantities do not touch Prefs and can be formatted before the settings are loaded;
    // only one with a fraction, such as 1.5, throws then.
    if (Qty == std::trunc(Qty)) return FormatFloat(QString(), Qty);
    if (!Prefs) throw AppError(QStringLiteral("Quantities are formatted once the settings are loaded."));
    return FormatFloat(Prefs->InvQtyFormat, Qty);
}

Money RoundToCurrency(Money Value)
{
    return Value.RoundTo(currencyDecimals());
}

Money RoundRatioToCurrency(Money Value, std::int64_t Numerator, std::int64_t Denominator)
{
    return Value.MulDiv(Numerator, Denominator, currencyDecimals());
}

Money RoundQuotientToCurrency(__int128 RawNumerator, __int128 Denominator)
{
    return RoundMoneyQuotient(RawNumerator, Denominator, currencyDecimals());
}

Money TruncToCurrency(Money Value)
{
    // The raw size of the currency's smallest step: raw values are ten-thousandths, so two
    // decimals give a step of 100. Raw 12399 becomes 12300 and -12399 becomes -12300, because
    // integer division cuts towards zero.
    const std::int64_t step = Money::Scale / PowerOfTen(currencyDecimals());
    return Money::fromRaw(Value.raw() / step * step);
}

int DecimalsInFormat(const QString &Format)
{
    // For "#,##0.00" the dot is at index 5 of 8 characters, which gives 8 - 5 - 1 = 2.
    const qsizetype dot = Format.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? 0 : int(Format.size() - dot - 1);
}

int PowerOfTen(int N)
{
    // An int holds no power of ten above the ninth, so N must not exceed 9; the callers here keep
    // to that.
    int result = 1;
    for (int i = 0; i < N; ++i)
        result *= 10;
    return result;
}

void SetCurrencyPrecision(const QString &Format)
{
    // Beyond nine decimals the factor would not fit; an amount holds four anyway.
    CurrencyPrecisionFactor = PowerOfTen(std::min(DecimalsInFormat(Format), 9));
}

Money ParseMoneyText(const QString &Text)
{
    return RoundToCurrency(Money::fromDouble(ParseFloatText(Text)));
}

double TextToFloat(const QString &Text)
{
    return StrToFloat(Text);
}

double ParseImportNumber(const QString &Text)
{
    // With a comma as separator "1 234,50 kg" is reduced to "1234,50" and read as 1234.5. A minus
    // sign inside the text is kept as well, so "5-3" reaches the strict conversion unchanged.
    const QString kept = KeepDigitsAnd(Text, QStringLiteral("-") + DecimalSeparator());
    return kept.isEmpty() || kept == QLatin1String("-") ? 0 : StrToFloat(kept);
}

int ParseIntText(const QString &Text)
{
    // Grouping characters go too, so "1,200" gives 1200, while "12-3" keeps its minus sign and
    // ends in the exception below.
    const QString kept = KeepDigitsAnd(Text, QStringLiteral("-"));
    if (kept.isEmpty() || kept == QLatin1String("-")) return 0;
    bool ok = false;
    const int value = kept.toInt(&ok, 10);
    if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(kept));
    return value;
}

QString RepeatChar(QChar Ch, int Count)
{
    return QString(std::max(Count, 0), Ch);
}

QString PadText(const QString &Text, int Width, bool PadRight, QChar PadChar)
{
    // Text that is too long loses its end, and a negative Width gives an empty text. "7" filled to
    // 3 with "0" in front becomes "007".
    if (Text.size() >= Width) return Text.left(std::max(Width, 0));
    const QString fill = RepeatChar(PadChar, int(Width - Text.size()));
    return PadRight ? Text + fill : fill + Text;
}

QString CapitalizeFirst(const QString &Text)
{
    return Text.isEmpty() ? Text : Text.left(1).toUpper() + Text.mid(1);
}
