/*
 * Calculates an order's subtotal, discount, tips, taxes, total and loyalty points, and formats
 * them for display. ReadOrderTotalsInput gathers what the calculation needs from the database into
 * a TOrderTotalsInput; CalcOrderTotals sums its lines through Accumulate and then branches. An
 * open order is computed afresh by ComputeOpenOrder, a closed one takes its saved figures through
 * LoadStoredTotals. Rates, tax switches and rounding come from global settings and Prefs, so the
 * same input can give other results after a settings change. Arrays of six hold tax 1 at index 0
 * up to tax 6 at index 5.
 */
#include "logic/OrderTotals.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/LoginValues.h"
#include "data/Prefs.h"
#include "data/SettingsGlobals.h"
#include "data/services/DeviceServices.h"
#include "data/services/Services.h"
#include "foundation/text/Translator.h"
#include "logic/MoneyText.h"
#include "logic/OrderModel.h"
#include "logic/SharedLookups.h"
#include "logic/Taxes.h"
#include <cmath>

// Shared by other units, such as the tag replacement in OrderTags.cpp. CalcOrderTotals does not
// name it: it fills the object its caller passes, so this one is current only after a call that
// was given it.
TOrderTotals CurrentOrderTotals;

namespace {

// Percents as exact decimals: ten-thousandths of a percent, so a fraction is that over a million.
constexpr std::int64_t PercentScale = 10000;
// A rate of 12.5 percent is 125000 units, and 125000 / 1000000 = 0.125. Working with whole units
// keeps binary fractions out of the money arithmetic.
constexpr std::int64_t FractionScale = 100 * PercentScale;

// Rounds to the nearest unit, halves away from zero, so noise in the double beyond the fourth
// decimal is dropped.
std::int64_t PercentUnits(double Percent)
{
    return std::llround(Percent * PercentScale);
}

// This array and the three below must keep the same order, since index i means tax i + 1 in all of
// them.
std::array<bool, 6> CalcTaxSettings()
{
    return {CalcTax, CalcTax2, CalcTax3, CalcTax4, CalcTax5, CalcTax6};
}

std::array<double, 6> TaxRateSettings()
{
    return {TaxRate, TaxRate2, TaxRate3, TaxRate4, TaxRate5, TaxRate6};
}

// The exemption limit of each tax; tax 1 has none.
std::array<Money, 6> ExemLimitSettings()
{
    return {Money(), ExemLimit2, ExemLimit3, ExemLimit4, ExemLimit5, ExemLimit6};
}

std::array<QString, 6> TaxNameSettings()
{
    return {TaxName, TaxName2, TaxName3, TaxName4, TaxName5, TaxName6};
}

// The taxes the order pays: those the settings charge, limited by the order type where it applies to the
// order (with tables chosen automatically, or for an order of a client type).
std::array<bool, 6> OrderTaxes(const TOrderTotalsInput &Input)
{
    std::array<bool, 6> taxes = CalcTaxSettings();
    const bool typeApplies = Input.OrderTypeId != 0 && (Prefs->AutoSelectTable || Input.HasClientType);
    // The order type can switch a tax off but not on. If its row was not found, the settings alone
    // decide.
    if (typeApplies && Input.OrderType)
        for (int i = 0; i < 6; ++i)
            taxes[i] = taxes[i] && Input.OrderType->CalcTax[i];
    return taxes;
}

// The running sums of the lines, before the order is divided into parts.
struct TLineSums
{
    Money Subtotal, Discountable;
    std::array<Money, 6> Taxable, DiscountableTaxable;
};

// Adds one amount, a line or one of its modifiers, to the sums. Discountable sums skip lines
// marked NonDisc, and the taxable sums get an amount once for each tax that applies, so they
// overlap and must not be added together.
void Accumulate(TLineSums &Sums, const TOrderLine &Line, const std::array<bool, 6> &Taxes, bool Taxed,
                bool NetForFiscal, Money Amount)
{
    Sums.Subtotal += Amount;
    if (!Line.NonDisc) Sums.Discountable += Amount;
    if (!Taxed) return;
    // Has to follow the two additions above: the subtotal and the discountable sum keep the full
    // price, and only the taxable sums are reduced to net.
    if (NetForFiscal) Amount = NetOfIncludedTaxes(Taxes, Amount);
    for (int i = 0; i < 6; ++i) {
        if (!Taxes[i]) continue;
        Sums.Taxable[i] += Amount;
        if (!Line.NonDisc) Sums.DiscountableTaxable[i] += Amount;
    }
}

// The line's unit price without the taxes it includes; with taxes added on top the price is already net.
Money LineNetPrice(const TOrderLine &Line, const std::array<bool, 6> &Taxes)
{
    if (!TaxesAreIncluded) return Line.Price;
    const std::array<double, 6> rates = TaxRateSettings();
    TOrderTaxBase own; // a line passes no order discount or tips; tax 2's formula takes the line's own tax 1
    Money taxes;
    for (int i = 0; i < 6; ++i) {
        Money base = Line.Price;
        const Money tax = TaxAmount(i + 1, Taxes[i], base, Money(), rates[i], Money(), false, own);
        // Tax 1 must be calculated first, as the later rounds of the loop pass it on in own.
        if (i == 0) own.Tax1 = tax;
        taxes += tax;
    }
    return Line.Price - taxes;
}

// Part as a percent of Whole at four decimals; 0 of nothing.
double PercentOf(Money Part, Money Whole)
{
    if (Whole.isZero()) return 0;
    // Both signs are turned so that the divisor is positive; the ratio is unchanged. Tips of 15 on
    // 120 give 12.5, and so do -15 on -120, as in a refund.
    if (Whole < Money()) {
        Part = -Part;
        Whole = -Whole;
    }
    return Part.MulDiv(100 * Money::Scale, Whole.raw()).toDouble();
}

// Value / Parts, rounded to the currency.
Money PerPart(Money Value, int Parts)
{
    return RoundRatioToCurrency(Value, 1, Parts);
}

// Total rounded to a multiple of Step: to the nearest (halves to even) with method 0, towards zero otherwise.
Money RoundTotal(Money Total, Money Step, int Method)
{
    if (Step < Money()) Step = -Step;
    const std::int64_t steps = Method == 0 ? Total.MulDiv(Money::Scale, Step.raw(), 0).raw() / Money::Scale
                                           : Total.raw() / Step.raw();
    return Step * steps;
}

// Needs a freshly reset T, because OrderTaxTotal is added up in place. The order of steps matters:
// the discount gives the base of the tips, and the taxes need both the discount rate and the tips.
// All figures are those of one part of a divided order.
void ComputeOpenOrder(const TOrderTotalsInput &Input, const TLineSums &Sums, TOrderTotals &T)
{
    const int parts = Input.PartsCount > 0 ? Input.PartsCount : 1;
    const Money discountable = PerPart(Sums.Discountable, parts);
    std::array<Money, 6> taxable, discountableTaxable;
    for (int i = 0; i < 6; ++i) {
        taxable[i] = PerPart(Sums.Taxable[i], parts);
        discountableTaxable[i] = PerPart(Sums.DiscountableTaxable[i], parts);
    }
    T.OrderSubtotal = PerPart(Sums.Subtotal, parts);

    T.OrderDiscTypeID = Input.DiscTypeID;
    // A discount in currency is taken as entered, not divided by the parts, and its rate is
    // derived from it: 5.00 on a discountable 50.00 gives 0.1. With nothing discountable the rate
    // is 0, which also avoids dividing by zero.
    if (Input.DiscTypeID == dtCurrency) {
        T.OrderDiscount = Input.Discount;
        T.OrderDiscRate =
            discountable.isZero() ? 0 : double(Input.Discount.raw()) / double(discountable.raw());
    } else {
        // DiscRate is a fraction, not a percent: 0.125 becomes 125000 units, and a discountable
        // 80.00 gives a discount of 10.00. The rate is stored back from the rounded units so that
        // it matches the amount.
        const std::int64_t rate = std::llround(Input.DiscRate * FractionScale);
        T.OrderDiscRate = double(rate) / FractionScale;
        T.OrderDiscount = RoundRatioToCurrency(discountable, rate, FractionScale);
    }
    T.OrderDiscountedSubtotal = T.OrderSubtotal - T.OrderDiscount;
    T.OrderTipsBase = TipsAreDiscountable ? T.OrderDiscountedSubtotal : T.OrderSubtotal;

    // With method 0 the tips are a charge worked out from a rate; with any other they are what was
    // paid as tips, and the rate is derived for information.
    if (TipsCalcMethod == 0) {
        if (Input.OrderType && !Input.OrderType->ChargeTips) {
            T.OrderTipsRate = 0;
            T.OrderTips = Money();
        } else {
            double rate = CalcTips ? TipsRate : 0;
            // Individual rates replace the general one even when CalcTips is off. The waitress's
            // rate needs both the setting and a waitress who was found; otherwise the current
            // worker's rate counts.
            if (UseIndividualTips)
                rate = ApplyWaitressTipsRate && Input.HasWaitress ? Input.WaitressTipsRate
                                                                  : Input.WorkerTipsRate;
            T.OrderTipsRate = PercentAtFourDecimals(rate);
            // A base equal to the limit is still exempt, and a limit of zero means there is no
            // exemption. The rate stays set for an exempt order, so TotalsPanelText then shows a
            // tips line of zero.
            const bool exempt = !TipsExemLimit.isZero() && T.OrderTipsBase <= TipsExemLimit;
            T.OrderTips =
                exempt ? Money() : RoundRatioToCurrency(T.OrderTipsBase, PercentUnits(rate), FractionScale);
        }
    } else {
        T.OrderTips = Input.TipPayments;
        T.OrderTipsRate = PercentOf(T.OrderTips, T.OrderTipsBase);
    }

    const std::array<bool, 6> calc = OrderTaxes(Input);
    const std::array<double, 6> rates = TaxRateSettings();
    const std::array<Money, 6> limits = ExemLimitSettings();
    // Carries the discount rate, the tips and tax 1 to TaxAmount; tax 1 is zero until the first
    // round of the loop has set it.
    TOrderTaxBase order{T.OrderDiscRate, T.OrderTips, Money()};
    for (int i = 0; i < 6; ++i) {
        Money base = taxable[i];
        T.OrderTax[i] =
            TaxAmount(i + 1, calc[i], base, limits[i], rates[i], discountableTaxable[i], true, order);
        if (i == 0) order.Tax1 = T.OrderTax[i];
        // Stored after the call, so that the taxable total is the base as TaxAmount leaves it.
        T.OrderTaxableTotal[i] = base;
        T.OrderNetTaxable[i] = TaxesAreIncluded ? base - T.OrderTax[i] : base;
        T.OrderTaxTotal += T.OrderTax[i];
    }

    // Tips count as a charge with method 0 only; tips taken from payments stay outside the order's
    // total.
    const Money charges = TipsCalcMethod == 0 ? T.OrderTaxTotal + T.OrderTips : T.OrderTaxTotal;
    // Included taxes are taken out of the price: 110.00 with 10.00 tax gives a total of 110.00 and
    // a net of 100.00. Added taxes go on top: 100.00 with 10.00 tax and 5.00 tips gives a total of
    // 115.00 and a net of 100.00.
    if (TaxesAreIncluded) {
        T.OrderTotal = T.OrderDiscountedSubtotal;
        T.OrderNetTotal = T.OrderDiscountedSubtotal - charges;
    } else {
        T.OrderNetTotal = T.OrderDiscountedSubtotal;
        T.OrderTotal = T.OrderDiscountedSubtotal + charges;
    }
    // Only the total is rounded, so it may differ from net plus charges by part of a step. The
    // check for zero guards the division in RoundTotal.
    if (!Prefs->TotalRoundAmount.isZero())
        T.OrderTotal = RoundTotal(T.OrderTotal, Prefs->TotalRoundAmount, Prefs->TotalRoundMethod);
    // Points follow the rounded total: 47.00 at a rate of 10 is 4.7 and gives 5 points. The rate
    // must be above 0 because it is the divisor.
    if (Prefs->UseLoyaltyPointsProgram && Input.HasClient && Prefs->CurrToPointsRate > 0)
        T.OrderPoints = int(T.OrderTotal.MulDiv(1, Prefs->CurrToPointsRate, 0).raw() / Money::Scale);
}

// Copies the saved figures and derives the sum of the taxes and the net total. The discounted
// subtotal, the tips base and the net taxable amounts are not set here and keep their reset
// values.
void LoadStoredTotals(const TStoredOrderTotals &S, TOrderTotals &T)
{
    T.OrderSubtotal = S.Subtotal;
    T.OrderDiscount = S.Discount;
    // The stored discount is a percent, while OrderDiscRate is a fraction: 12.5 becomes 0.125.
    // Without a discount the stored type and percent are ignored.
    T.OrderDiscRate = S.Discount.isZero() ? 0 : PercentAtFourDecimals(S.DiscPerc) / 100;
    T.OrderDiscTypeID = S.Discount.isZero() ? dtPercent : S.DiscTypeID;
    T.OrderTax = S.Tax;
    T.OrderTips = S.Tips;
    T.OrderTipsRate = S.TipsPerc;
    T.OrderTotal = S.Total;
    T.OrderPoints = S.Points;
    for (const Money &tax : S.Tax)
        T.OrderTaxTotal += tax;
    T.OrderNetTotal = S.Total - (TipsCalcMethod == 0 ? T.OrderTaxTotal + S.Tips : T.OrderTaxTotal);
}

// Reads six columns: the bare prefix for tax 1, then the prefix with 2 to 6. The dataset must have
// all of them under these names.
std::array<bool, 6> Flags(Dataset &ds, const QString &Prefix)
{
    std::array<bool, 6> flags{};
    for (int i = 0; i < 6; ++i)
        flags[i] = IsTrueField(ds.FieldByName(i == 0 ? Prefix : Prefix + QString::number(i + 1)));
    return flags;
}

} // namespace

bool UsesInvoiceSigningDriver()
{
    if (!IsFiscalPrinter) return false;
    const TFiscalPrinterService *printer = Services::Slot<TFiscalPrinterService>();
    return printer && printer->FiscalDriverName() == QLatin1String("FijiSDC");
}

// Takes and returns a percent: 8.12346 becomes 81235 units and then 8.1235.
double PercentAtFourDecimals(double Percent)
{
    return double(PercentUnits(Percent)) / PercentScale;
}

// Clears Totals and Model before anything else, so nothing of an earlier order remains. Returns
// the subtotal: for an open order that of one part, for a closed one the sum of its lines, which
// may differ from the stored Totals.OrderSubtotal.
Money CalcOrderTotals(const TOrderTotalsInput &Input, TOrderTotals &Totals, TOrderModel &Model)
{
    Totals = TOrderTotals();
    Model.ClearModel();
    // Asked once for the whole order: with the invoice-signing driver the taxable sums are built
    // from net amounts.
    const bool fiscalNet = UsesInvoiceSigningDriver();
    const std::array<bool, 6> calc = OrderTaxes(Input);
    TLineSums sums;
    for (const TOrderLine &line : Input.Lines) {
        const bool taxed = !line.NonTaxable && !Input.IsTaxFree;
        std::array<bool, 6> taxes{};
        for (int i = 0; i < 6; ++i)
            taxes[i] = calc[i] && line.ApplyTax[i];
        // Modifiers share the tax and discount flags of their line but have a quantity of their
        // own, which is not multiplied by the line's. A line of 3.00 x 1.5 with a modifier of 0.50
        // x 2 adds 4.50 + 1.00 = 5.50.
        for (const TOrderModifierLine &mod : line.Modifiers)
            Accumulate(sums, line, taxes, taxed, fiscalNet, mod.Price * mod.Qty);
        Accumulate(sums, line, taxes, taxed, fiscalNet, line.Price.MulHalfEven(line.Qty));
        if (taxed && Prefs->UseTickets) Model.AddLine(line.MenuItemId, LineNetPrice(line, taxes));
    }
    if (Input.IsOrderOpen) {
        ComputeOpenOrder(Input, sums, Totals);
        return Totals.OrderSubtotal;
    }
    // A closed order keeps the figures it was closed with; the line sums stand as the taxable totals.
    Totals.OrderTaxableTotal = sums.Taxable;
    LoadStoredTotals(Input.Stored, Totals);
    return sums.Subtotal;
}

// Reads the current row and leaves Modifiers empty; ReadOrderTotalsInput adds those from this row
// and the ones that follow.
TOrderLine OrderLineOfRow(Dataset &Row)
{
    TOrderLine line;
    line.MenuItemId = Row.FieldByName(QStringLiteral("menuitemid")).AsInteger();
    line.Price = Row.FieldByName(QStringLiteral("price")).AsMoney();
    line.Qty = Row.FieldByName(QStringLiteral("qty")).AsFloat();
    line.NonDisc = IsTrueField(Row.FieldByName(QStringLiteral("nondisc")));
    line.NonTaxable = IsTrueField(Row.FieldByName(QStringLiteral("nontaxable")));
    line.ApplyTax = Flags(Row, QStringLiteral("applytax"));
    return line;
}

// Order 0 or an order that is not found gives an input with its default values, not an error.
// WithLines set to false skips the second query and leaves Lines empty, which is enough for the
// header and payments.
TOrderTotalsInput ReadOrderTotalsInput(Connection &co, int OrderId,
                                       const std::function<void(Dataset &)> &EachLineRow, bool WithLines)
{
    TOrderTotalsInput in;
    if (OrderId == 0) return in;
    // The order with what its totals depend on (its order type, client type, waitress, the worker's tips
    // rate, the tips paid) in one statement; a key left empty looks for the row of key 0.
    Dataset order(co);
    order.SetSQL(QStringLiteral(
        "select o.status, o.istaxfree, o.partscount, o.disctypeid, o.disc_perc, o.discount, o.clientid, "
        "o.ordertypeid, o.subtotal, o.tax, o.tax2, o.tax3, o.tax4, o.tax5, o.tax6, o.tips, o.tips_perc, "
        "o.total, o.points, o.orderno, o.tableid, o.persons, o.chit, o.duedate, o.pricelevelid, "
        "o.waitressid, "
        "o.ticketstatus, o.clienttypeid, o.clienttypeno, o.orderdiscid, o.linesver, t.ordertypeid as "
        "typefound, "
        "t.calctax, t.calctax2, t.calctax3, "
        "t.calctax4, t.calctax5, t.calctax6, t.chargetips, ct.clienttypeid as clienttypefound, "
        "w.workerid as waitressfound, coalesce(w.tipsrate, 0) as waitressrate, "
        "(select coalesce(tipsrate, 0) from Worker where workerid = :workerid) as workerrate, "
        "(select sum(net) from OrderPmnt where orderid = o.orderid and paidforid = 1) as tippayments, "
        "(select sum(net) from OrderPmnt where orderid = o.orderid and paidforid = 0) as orderpayments "
        "from SOrder o left join OrderType t on t.ordertypeid = coalesce(o.ordertypeid, 0) "
        "left join ClientType ct on ct.clienttypeid = coalesce(o.clienttypeid, 0) "
        "left join Worker w on w.workerid = coalesce(o.waitressid, 0) where o.orderid = :orderid"));
    order.ParamByName(QStringLiteral("workerid")).SetAsInteger(CurrentWorkerID);
    order.ParamByName(QStringLiteral("orderid")).SetAsInteger(OrderId);
    order.Open();
    if (order.IsEmpty()) return in;
    auto f = [&order](const char *name) { return order.FieldByName(QString::fromLatin1(name)); };
    in.IsOrderOpen = f("status").AsInteger() == 0;
    in.IsTaxFree = IsTrueField(f("istaxfree"));
    in.PartsCount = f("partscount").AsInteger();
    in.DiscTypeID = f("disctypeid").AsInteger();
    in.Discount = f("discount").AsMoney();
    // Turned into a fraction for ComputeOpenOrder, while Stored.DiscPerc below keeps the percent
    // as saved.
    in.DiscRate = PercentAtFourDecimals(f("disc_perc").AsFloat()) / 100;
    in.ClientId = f("clientid").AsInteger();
    in.HasClient = in.ClientId != 0;
    in.OrderNo = f("orderno").AsInteger();
    in.LinesDigest = f("linesver").AsLargeInt();
    in.OrderTypeId = f("ordertypeid").AsInteger();
    TOrderHeader &h = in.Header;
    h.OrderId = OrderId;
    h.TableId = f("tableid").AsInteger();
    h.Persons = QString::number(f("persons").AsInteger());
    h.Chit = f("chit").AsString();
    if (!f("duedate").IsNull()) h.DueDate = f("duedate").AsDateTime().date();
    h.PriceLevelId = f("pricelevelid").AsInteger();
    h.WaitressId = f("waitressid").AsInteger();
    h.OrderTypeId = in.OrderTypeId;
    h.TicketStatus = f("ticketstatus").AsInteger();
    h.ClientTypeId = f("clienttypeid").AsInteger();
    h.ClientTypeNo = f("clienttypeno").AsInteger();
    h.OrderDiscId = f("orderdiscid").AsInteger();
    TStoredOrderTotals &s = in.Stored;
    s.Subtotal = f("subtotal").AsMoney();
    s.Discount = in.Discount;
    s.DiscPerc = f("disc_perc").AsFloat();
    s.DiscTypeID = in.DiscTypeID;
    for (int i = 0; i < 6; ++i)
        s.Tax[i] =
            order.FieldByName(i == 0 ? QStringLiteral("tax") : QStringLiteral("tax%1").arg(i + 1)).AsMoney();
    s.Tips = f("tips").AsMoney();
    s.TipsPerc = f("tips_perc").AsFloat();
    s.Total = f("total").AsMoney();
    s.Points = f("points").AsInteger();
    // The left join gives null flags when the order type does not exist. The separate key column
    // tells that case from a type whose flags are off, and OrderType then stays unset.
    if (!f("typefound").IsNull())
        in.OrderType = TOrderTypeFlags{Flags(order, QStringLiteral("calctax")), IsTrueField(f("chargetips"))};
    in.HasClientType = !f("clienttypefound").IsNull();
    in.HasWaitress = !f("waitressfound").IsNull();
    in.WaitressTipsRate = f("waitressrate").AsFloat();
    in.WorkerTipsRate = f("workerrate").AsFloat();
    in.TipPayments = f("tippayments").AsMoney();
    in.OrderPayments = f("orderpayments").AsMoney();
    // The sum is null when there are no payments, which AsMoney() alone could not tell from
    // payments that add up to zero.
    in.HasOrderPayments = !f("orderpayments").IsNull();
    if (!WithLines) return in;

    // The lines with their modifiers, in line order and each line's modifiers in the order they were made.
    Dataset lines(co);
    lines.SetSQL(QStringLiteral(
        "select m.menuitemid, m.price, m.qty, i.nondisc, i.nontaxable, i.applytax, i.applytax2, i.applytax3, "
        "i.applytax4, i.applytax5, i.applytax6, mm.menumodid, mm.price as modprice, mm.qty as modqty, "
        "i.name, i.altname, m.status, m.notes, md.name as modname, "
        "m.itemid, m.serialn, m.expdate, i.isstockitem, i.returntostock, (select first 1 1 from ItemComp c "
        "where c.itemid = m.itemid and c.compitemid <> c.itemid) as hascomps, md.itemid as moditemid, "
        "md.qty as modperuse "
        "from MenuItem m left join Item i on i.itemid = m.itemid "
        "left join MenuMod mm on mm.menuitemid = m.menuitemid "
        "left join Modifier md on md.modifierid = mm.modifierid "
        "where m.orderid = :orderid order by m.menuitemid, mm.menumodid"));
    lines.ParamByName(QStringLiteral("orderid")).SetAsInteger(OrderId);
    lines.Open();
    for (; !lines.Eof(); lines.Next()) {
        // Runs for each joined row, not each line: a line with three modifiers calls it three
        // times. It must not move the dataset, as the code below reads the same row.
        if (EachLineRow) EachLineRow(lines);
        const int lineId = lines.FieldByName(QStringLiteral("menuitemid")).AsInteger();
        // Comparing with the last line is enough because the query sorts by menuitemid; with
        // another order a line could be added twice.
        if (in.Lines.empty() || in.Lines.back().MenuItemId != lineId)
            in.Lines.push_back(OrderLineOfRow(lines));
        // A line without modifiers still has one row, with a null menumodid, and must not get an
        // empty modifier from it.
        if (!lines.FieldByName(QStringLiteral("menumodid")).IsNull())
            in.Lines.back().Modifiers.push_back({lines.FieldByName(QStringLiteral("modprice")).AsMoney(),
                                                 lines.FieldByName(QStringLiteral("modqty")).AsInteger()});
    }
    return in;
}

QString TotalsPanelText(const TOrderTotals &Totals)
{
    constexpr int LineWidth = 42;
    QStringList lines;
    auto add = [&lines](const QString &Name, Money Amount) {
        // The amount is padded to the width the name leaves: "SubTotal" has 8 characters, so the
        // amount gets 34 of the 42.
        lines.append(Name + PadText(FormatMoneyWithSymbol(Amount), LineWidth - int(Name.size()), false,
                                    QLatin1Char(' ')));
    };
    add(TranslateText(71, QStringLiteral("SubTotal")), Totals.OrderSubtotal);
    // A negative discount is a surcharge and is shown with its sign turned; a zero one gets no
    // line.
    if (Totals.OrderDiscount > Money())
        add(TranslateText(217, QStringLiteral("Discount")), Totals.OrderDiscount);
    else if (Totals.OrderDiscount < Money())
        add(TranslateText(927, QStringLiteral("Surcharge")), -Totals.OrderDiscount);
    const std::array<bool, 6> calc = CalcTaxSettings();
    const std::array<QString, 6> names = TaxNameSettings();
    for (int i = 0; i < 6; ++i)
        if (calc[i]) add(names[i], Totals.OrderTax[i]);
    if (Totals.OrderTipsRate != 0) add(TipsName, Totals.OrderTips);
    return lines.join(QLatin1Char('\n'));
}

QString ShowDiscountText(const TOrderTotals &Totals)
{
    if (Totals.OrderDiscTypeID == dtCurrency) return FormatMoneyWithSymbol(Totals.OrderDiscount);
    // Money serves here as a number with four decimals: a rate of 0.125 becomes 125000 raw units,
    // which read as 12.5 percent. The scale turns fraction into percent in the same step.
    const Money percent = Money::fromRaw(std::llround(Totals.OrderDiscRate * FractionScale));
    return percent.toText() + QStringLiteral(" %");
}
