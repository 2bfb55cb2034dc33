/*
 * Fills the tags of bill templates with formatted values by replacing text in the caller's string.
 * The item, modifier and category fillers work on a row, FillTotalTags on the text that holds the
 * totals. A column value is formatted, padded to its width and only then wrapped in markup, so
 * that the markup does not count towards the width. The flags in TBillHtml switch the markup on,
 * which lets the same fillers serve plain text and HTML. Lines for charges an order does not have
 * are mostly removed, not shown as zero.
 */
#include "logic/BillTags.h"
#include "data/SettingsGlobals.h"
#include "foundation/formula/CalculText.h"
#include "foundation/text/Translator.h"
#include "logic/AmountInWords.h"
#include "logic/MoneyText.h"
#include "logic/OrderTotals.h"
#include "logic/SecondCurrencyPrices.h"
#include "logic/Templates.h"

namespace {

// Replaces each occurrence, matching case; a tag the template does not use changes nothing, so
// callers need not check for it.
void replaceTag(QString &Text, const char *Tag, const QString &Value)
{
    Text.replace(QLatin1String(Tag), Value, Qt::CaseSensitive);
}

// Takes tags put together at run time, such as those with a tax number.
void replaceTag(QString &Text, const QString &Tag, const QString &Value)
{
    Text.replace(Tag, Value, Qt::CaseSensitive);
}

// A line tag's value in a span of its class, in a cell.
QString lineCell(const TBillHtml &Html, const QString &Value, const char *Class)
{
    // The span lies inside the cell. Each wrapper checks its own flag, so a cell, a span, both or
    // neither may result.
    return WrapHtmlTag(Html, WrapSpanClass(Html, Value, QLatin1String(Class)), QStringLiteral("td"));
}

QString lineCell(const TBillHtml &Html, const QString &Value, int Width, bool PadRight, const char *Class)
{
    // Padding comes first, while the text still has its visible length.
    return lineCell(Html, PadBillField(Html, Value, Width, PadRight), Class);
}

// Modifier cells carry no span class, unlike item cells.
QString modCell(const TBillHtml &Html, const QString &Value, int Width, bool PadRight)
{
    return WrapHtmlTag(Html, PadBillField(Html, Value, Width, PadRight), QStringLiteral("td"));
}

// The amount padded on the left to what a line of CharsCount leaves beside its name and rate.
QString besideNameAndRate(const TBillHtml &Html, Money Amount, int CharsCount, const QString &Name,
                          const QString &Rate)
{
    // The 2 stands for the blanks around the rate in a line of name, rate and amount. With 40
    // characters, a name of 3 and a rate of 3, the amount gets 32 and ends at the right edge.
    return PadBillField(Html, FormatMoneyWithSymbol(Amount),
                        CharsCount - int(Name.size()) - int(Rate.size()) - 2, false);
}

// Expects a percentage, not a fraction; the tax and tips rates are passed as they are stored.
QString rateText(double Percent)
{
    return FormatTaxRate(Percent) + QLatin1Char('%');
}

// Each "<totalnet%N>" with N a number: N percent of the net total, in the money format. A tag whose N is
// not a number stays as it is.
void fillNetPercentTags(QString &Text, Money NetTotal)
{
    const QString open = QStringLiteral("<totalnet%");
    qsizetype from = 0;
    while ((from = Text.indexOf(open, from, Qt::CaseSensitive)) >= 0) {
        const qsizetype close = Text.indexOf(QLatin1Char('>'), from + open.size());
        // An opening without a closing bracket ends the search, and the rest of the text stays as
        // it is.
        if (close < 0) return;
        const QString number = Text.mid(from + open.size(), close - from - open.size()).trimmed();
        QString value;
        try {
            // The raw value of N already contains Money::Scale, so dividing by 100 times the scale
            // leaves N percent: for N of 10 and a net total of 250 the result is 25. Rounding
            // happens once, on the final ratio.
            value = FormatMoney(
                RoundRatioToCurrency(NetTotal, Money::fromText(number).raw(), 100 * Money::Scale));
        } catch (const std::exception &) {
            // The search must move past the rejected tag, or it would find the same one forever.
            from = close + 1;
            continue;
        }
        Text.replace(from, close + 1 - from, value);
        // Continues behind the inserted value, whose length differs from that of the tag.
        from += value.size();
    }
}

QString wrapWords(const QString &Words, int CharsCount)
{
    // Lines may break at blanks, tabs and hyphens, the last of which occur in English number
    // words. If WrapText gives no result, the words are used unwrapped.
    return WrapText(Words, QStringLiteral("\r\n"), QStringLiteral(" \t-"), CharsCount).value_or(Words);
}

} // namespace

QString WrapHtmlTag(const TBillHtml &Html, const QString &Text, const QString &Tag)
{
    // Depends on Table alone, while the span and the hard blanks depend on Tags.
    if (!Html.Table) return Text;
    return QLatin1Char('<') + Tag + QLatin1Char('>') + Text + QStringLiteral("</") + Tag + QLatin1Char('>');
}

QString WrapSpanClass(const TBillHtml &Html, const QString &Text, const QString &Class)
{
    if (!Html.Tags) return Text;
    return QStringLiteral("<span class=\"") + Class + QStringLiteral("\">") + Text +
           QStringLiteral("</span>");
}

QString PadBillField(const TBillHtml &Html, const QString &Text, int Width, bool PadRight)
{
    // The width counts characters, so the blanks are replaced only after padding. HTML would
    // collapse a run of ordinary blanks and the columns would no longer line up. Blanks inside the
    // text are replaced too, which keeps a name from breaking across lines.
    QString s = PadText(Text, Width, PadRight, QLatin1Char(' '));
    if (Html.Tags) s.replace(QLatin1Char(' '), QStringLiteral("&nbsp;"));
    return s;
}

// Names are padded on the right and numbers on the left, which lines up the columns in a
// fixed-width font. The number and the code of the item are not padded.
void FillItemTags(QString &Row, const TBillLine &Line, const TBillWidths &Widths, const TBillHtml &Html)
{
    const TBillWidths &w = Widths;
    replaceTag(Row, "<itemno>", lineCell(Html, QString::number(Line.ItemNo), "itemno"));
    replaceTag(Row, "<itemcode>", lineCell(Html, Line.Code, "itemcode"));
    replaceTag(Row, "<itemname>", lineCell(Html, Line.Name, w.MaxItemNameLen, true, "itemname"));
    replaceTag(Row, "<itemqty>", lineCell(Html, FormatQuantity(Line.Qty), w.QtyW, false, "itemqty"));
    replaceTag(Row, "<itemprice>",
               lineCell(Html, FormatMoneyWithSymbol(Line.Price), w.PriceW, false, "itemprice"));
    // The total is computed from the unit price and the quantity, which may be fractional, and
    // rounded half to even.
    replaceTag(Row, "<itemtotal>",
               lineCell(Html, FormatMoneyWithSymbol(Line.Price.MulHalfEven(Line.Qty)), w.TotalW, false,
                        "itemtotal"));
    // Tags are numbered from 1 and the array from 0. These values go in as they are, without cell
    // or padding.
    for (int n = 0; n < 6; ++n)
        replaceTag(Row, QStringLiteral("<itemapplytax%1>").arg(n + 1), Line.ApplyTax[size_t(n)]);
    // NetPrice may be absent and is dereferenced below, so the net tags are filled only when it is
    // set.
    if (!Line.NetPrice) return;
    replaceTag(Row, "<itemnetprice>",
               lineCell(Html, FormatMoneyWithSymbol(*Line.NetPrice), w.PriceW, false, "itemnetprice"));
    replaceTag(Row, "<itemnettotal>",
               lineCell(Html, FormatMoneyWithSymbol(Line.NetPrice->MulHalfEven(Line.Qty)), w.TotalW, false,
                        "itemnettotal"));
}

// Uses the widths of the item columns, so that modifiers line up under their item.
void FillModTags(QString &Row, const TBillModifier &Modifier, const TBillWidths &Widths,
                 const TBillHtml &Html)
{
    replaceTag(Row, "<modname>", modCell(Html, Modifier.Name, Widths.MaxItemNameLen, true));
    replaceTag(Row, "<modqty>", modCell(Html, QString::number(Modifier.Qty), Widths.QtyW, false));
    replaceTag(Row, "<modprice>", modCell(Html, FormatMoneyWithSymbol(Modifier.Price), Widths.PriceW, false));
    replaceTag(Row, "<modtotal>",
               modCell(Html, FormatMoneyWithSymbol(Modifier.Price * Modifier.Qty), Widths.TotalW, false));
}

void FillCategoryTags(QString &Row, const QString &Name, double Qty, Money Total, const TBillWidths &Widths,
                      const TBillHtml &Html)
{
    const TBillWidths &w = Widths;
    // The name gets what the quantity, price and total columns leave: of 40 characters with widths
    // 5, 8 and 9 it takes 18.
    replaceTag(Row, "<itemcatname>",
               PadBillField(Html, Name, w.CharsCount - w.QtyW - w.PriceW - w.TotalW, true));
    replaceTag(Row, "<itemcatqty>", PadBillField(Html, FormatQuantity(Qty), w.QtyW, false));
    replaceTag(Row, "<itemcattotal>", FormatMoneyWithSymbol(Total));
}

void FillTotalTags(QString &Text, const TOrderTotals &Totals, const TBillTotalsInput &Input,
                   const TBillHtml &Html)
{
    const TOrderTotals &t = Totals;
    const int chars = Input.CharsCount;
    replaceTag(Text, "<itemscount>", FormatQuantity(Input.ItemsCount));
    // The 10 characters left free match the label "Total net " of the default bill; a longer label
    // in a template pushes the amount past the line's end.
    replaceTag(Text, "<subtotal>",
               PadBillField(Html, FormatMoneyWithSymbol(t.OrderSubtotal), chars - 10, false));
    replaceTag(Text, "<totalnet>",
               PadBillField(Html, FormatMoneyWithSymbol(t.OrderNetTotal), chars - 10, false));
    // The percent tags have a different text from the plain net tag, so the replacement above
    // leaves them for this call.
    fillNetPercentTags(Text, t.OrderNetTotal);

    // A negative discount is a surcharge and is shown here with its sign turned.
    if (t.OrderDiscount < Money())
        replaceTag(Text, "<surchargetotal>", FormatMoneyWithSymbol(-t.OrderDiscount));
    else
        RemoveTagLine(Text, QStringLiteral("<surchargetotal>"));
    // True for a surcharge as well, so the discount tags are then filled with the negative amount.
    const bool discounted = !t.OrderDiscount.isZero();
    if (discounted) {
        // The rate is stored as a fraction: 0.15 is shown as 15 percent.
        const QString rate = FormatMoney(Money::fromDouble(t.OrderDiscRate * 100)) + QLatin1Char('%');
        replaceTag(Text, "<disctotal>",
                   besideNameAndRate(Html, t.OrderDiscount, chars,
                                     TranslateText(217, QStringLiteral("Discount")), rate));
        // Only a discount given in percent shows its rate; for other types the tag becomes empty.
        replaceTag(Text, "<discrate>", t.OrderDiscTypeID != dtPercent ? QString() : rate);
    } else {
        // The default bill keeps the discount rate on the same line as the amount, so both go
        // together.
        RemoveTagLine(Text, QStringLiteral("<disctotal>"));
    }
    // Needs both a discount and a name, otherwise the line would hold an empty name.
    if (discounted && !Input.DiscName.isEmpty())
        replaceTag(Text, "<discname>", Input.DiscName);
    else
        RemoveTagLine(Text, QStringLiteral("<discname>"));
    // A bill that is not divided has no line for the number of parts.
    if (Input.PartsCount > 1)
        replaceTag(Text, "<partscount>", QString::number(Input.PartsCount));
    else
        RemoveTagLine(Text, QStringLiteral("<partscount>"));

    // The three arrays and the totals of the order share one index, 0 for tax 1, and must keep the
    // same order.
    const bool calcTax[6] = {true, CalcTax2, CalcTax3, CalcTax4, CalcTax5, CalcTax6};
    const double taxRate[6] = {TaxRate, TaxRate2, TaxRate3, TaxRate4, TaxRate5, TaxRate6};
    const QString *taxName[6] = {&TaxName, &TaxName2, &TaxName3, &TaxName4, &TaxName5, &TaxName6};
    for (size_t n = 0; n < 6; ++n) {
        // Tax 1 has tags without a number, so index 0 gives taxtotal and index 1 gives taxtotal2.
        const QString suffix = n ? QString::number(n + 1) : QString();
        const auto tag = [&](const char *Name) {
            return QLatin1Char('<') + QLatin1String(Name) + suffix + QLatin1Char('>');
        };
        // Tax 1's line always stays; the line of another tax that is not charged goes.
        if (!calcTax[n]) {
            // Removal goes by the tag of the tax total, so a template should keep the name and
            // rate of a tax on that line, as the default bill does.
            RemoveTagLine(Text, tag("taxtotal"));
            continue;
        }
        const QString rate = rateText(taxRate[n]);
        replaceTag(Text, tag("taxtotal"), besideNameAndRate(Html, t.OrderTax[n], chars, *taxName[n], rate));
        replaceTag(Text, tag("taxrate"), rate);
        replaceTag(Text, tag("taxabletotal"), FormatMoneyWithSymbol(t.OrderTaxableTotal[n]));
        replaceTag(Text, tag("nettaxabletotal"), FormatMoneyWithSymbol(t.OrderNetTaxable[n]));
    }
    replaceTag(Text, "<taxestotal>", FormatMoneyWithSymbol(t.OrderTaxTotal));
    const QString tipsRate = rateText(t.OrderTipsRate);
    // A bill without a service charge has no line for one.
    if (t.OrderTips.isZero()) RemoveTagLine(Text, QStringLiteral("<tipstotal>"));
    replaceTag(Text, "<tipstotal>", besideNameAndRate(Html, t.OrderTips, chars, TipsName, tipsRate));
    replaceTag(Text, "<tipsrate>", tipsRate);
    // Leaves 6 characters for the label "Total " of the default bill.
    replaceTag(Text, "<total>", PadBillField(Html, FormatMoneyWithSymbol(t.OrderTotal), chars - 6, false));
    // Converted from the final total at the current second currency rate, not summed from
    // converted lines.
    replaceTag(Text, "<total2>",
               FormatMoneyWithSecondSymbol(SecondCurrencyAmount(t.OrderTotal, SecondCurrencyRate)));
    // The texts in words can be longer than a line and are wrapped to the same character count as
    // the bill.
    replaceTag(Text, "<totalen>", wrapWords(AmountInWordsEnglish(t.OrderTotal), chars));
    // The flag chooses the style of the fraction: this tag names the centavos, the next one writes
    // them over 100.
    replaceTag(Text, "<totales>", wrapWords(AmountInWordsSpanish(true, t.OrderTotal), chars));
    replaceTag(Text, "<totales2>", wrapWords(AmountInWordsSpanish(false, t.OrderTotal), chars));
    replaceTag(Text, "<totalar>", wrapWords(AmountInWordsArabic(t.OrderTotal), chars));
}

QStringList DefaultBillTemplate()
{
    // One entry for each line. The labels before the net total and the total have the lengths that
    // FillTotalTags subtracts, so changing them shifts the amounts.
    return {QStringLiteral("<propertyname>"),
            QStringLiteral("<propertyaddress>"),
            QStringLiteral("<propertystate>"),
            QStringLiteral("<propertyzip> <propertycity>"),
            QStringLiteral("<propertycountry>"),
            QStringLiteral("Phone: <propertyphone>"),
            QStringLiteral("Fax: <propertyfax>"),
            QStringLiteral(" "),
            QStringLiteral("Table <tableno> <date>"),
            QStringLiteral("Waitress <server> <couverts> couverts"),
            QStringLiteral("--"),
            QStringLiteral("Discount <discrate> <disctotal>"),
            QStringLiteral("Total net <totalnet>"),
            QStringLiteral("<taxname> <taxrate> <taxtotal>"),
            QStringLiteral("<taxname2> <taxrate2> <taxtotal2>"),
            QStringLiteral("<taxname3> <taxrate3> <taxtotal3>"),
            QStringLiteral("<taxname4> <taxrate4> <taxtotal4>"),
            QStringLiteral("<taxname5> <taxrate5> <taxtotal5>"),
            QStringLiteral("<taxname6> <taxrate6> <taxtotal6>"),
            QStringLiteral("<tipsname> <tipsrate> <tipstotal>"),
            QStringLiteral("Total <total>")};
}

QStringList DefaultTicketTemplate()
{
    // Holds no amounts, so the fillers above find none of their tags in it.
    return {QStringLiteral("Table <tableno> <date> <time>"),
            QStringLiteral("Waitress <server> for <couverts> persons"), QStringLiteral("--")};
}
