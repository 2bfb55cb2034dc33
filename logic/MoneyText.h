#pragma once
#include "foundation/text/Money.h"
#include "foundation/text/TextHelpers.h"
#include <QString>
#include <cstdint>

// Amounts, rates and quantities as the program shows them, and the tolerant parsers of typed and imported
// numbers. The formats, symbols and precision are the currency settings of data/SettingsGlobals.h; amounts
// are shown with "." as decimal separator, typed numbers are read with the user's (DecimalSeparator).

// The amount in MoneyFormat, without a symbol.
QString FormatMoney(Money Value);
// FormatMoney with CurrencySign: after the amount unless CurrencyAlign is 1; before it, with the minus sign
// in front of the symbol for a negative amount when CurrencyMinusBefore is on.
QString FormatMoneyWithSymbol(Money Value);
// The same with SecondCurrencySign.
QString FormatMoneyWithSecondSymbol(Money Value);
// CurrencySign on its side of Text.
QString AddCurrencySymbol(const QString &Text);
// Text, or FormatMoney(0) when it is empty.
QString MoneyTextOrZero(const QString &Text);
QString FormatTaxRate(double Rate);
// A whole quantity in its shortest form ("2", "-1"); one with a fraction in the settings' InvQtyFormat.
QString FormatQuantity(double Qty);

// Rounded to the currency's precision, halves to the even neighbour.
Money RoundToCurrency(Money Value);
// Value times Numerator / Denominator in exact arithmetic, rounded once to the currency's precision, halves
// to the even neighbour: taxes and other rates of an amount.
Money RoundRatioToCurrency(Money Value, std::int64_t Numerator, std::int64_t Denominator);
// Cut towards zero to the currency's precision.
Money TruncToCurrency(Money Value);
// The number of characters after the last "." of Format; 0 without one.
int DecimalsInFormat(const QString &Format);
// 10 to the power N; 1 for N of 0 or less.
int PowerOfTen(int N);
// CurrencyPrecisionFactor from a money format; called whenever MoneyFormat is set.
void SetCurrencyPrecision(const QString &Format);

// ParseFloatText (foundation/text/TextHelpers.h) reads typed numbers tolerantly.
// ParseFloatText as an amount, rounded to the currency.
Money ParseMoneyText(const QString &Text);
// The strict conversion with the decimal separator: the whole text must be a number, else EConvertError.
double TextToFloat(const QString &Text);
// Like ParseFloatText without "+"; a lone "-" gives 0 too.
double ParseImportNumber(const QString &Text);
// The integer in Text after dropping every character but "-" and the digits; 0 for nothing or a lone "-".
// What is left must be an integer that fits, else EConvertError.
int ParseIntText(const QString &Text);

// Count copies of Ch.
QString RepeatChar(QChar Ch, int Count);
// Text cut to Width characters, or filled up to Width with PadChar after it (PadRight) or before it.
QString PadText(const QString &Text, int Width, bool PadRight, QChar PadChar);
// The first character in upper case.
QString CapitalizeFirst(const QString &Text);

// Registers FormatMoneyWithSymbol for the data module's calculated columns (start-up).
void RegisterMoneyText();
