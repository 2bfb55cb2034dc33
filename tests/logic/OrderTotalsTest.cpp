/*
 * Checks the calculation of an order's totals and their saving, on orders written to a temporary
 * database. A test sets the global settings, inserts an order with its lines, and calls Totals,
 * which reads the order back, computes the amounts and refills the shared order model. Settings
 * have to be in place before Totals is called, because the calculation takes them from globals.
 * DefaultSettings restores a known state, and table-driven tests that change settings call it
 * before each case. The later tests format totals as text and save them with UpdateOrder and
 * UpdateAll, including a save that the database refuses.
 */
#include "logic/OrderTotals.h"
#include "data/DM.h"
#include "data/LoginValues.h"
#include "data/Prefs.h"
#include "data/SettingsGlobals.h"
#include "foundation/system/AppFolder.h"
#include "logic/MoneyText.h"
#include "logic/OrderModel.h"
#include "logic/OrderUpdate.h"
#include "logic/SharedLookups.h"
#include "tests/dbsupport/SchemaDb.h"
#include "tests/dbsupport/TestDb.h"
#include "tests/dbsupport/TestPrompt.h"
#include "tests/logic/FakeBillPrinter.h"
#include "tests/support/Amounts.h"
#include "tests/support/TestSupport.h"
#include <QSqlQuery>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

// An amount as a statement's value.
QVariant MV(const char *text)
{
    // Wrapped as Money itself and not as a double, so that the amount is not changed by a binary
    // fraction on its way to the statement.
    return QVariant::fromValue(M(text));
}

// A modifier of an order line. Its quantity stands for itself and is not multiplied by the line's:
// 2 at 10.00 with a modifier of 2 at 1.50 is 23.00, not 26.00.
struct ModDef
{
    const char *Price;
    int Qty;
};

// One order line. Members after the price have defaults, so a case can write just {"9.21"} for a
// single plain dish.
struct LineDef
{
    const char *Price;
    double Qty = 1;
    const char *Flags = ""; // D: not discountable, N: not taxable
    std::vector<ModDef> Mods = {};
};

// The order row as a case writes it; the defaults are a plain open order.
struct OrderDef
{
    // 0 is an open order, whose totals are computed; 1 is a closed one, whose stored totals are
    // kept.
    int Status = 0;
    const char *IsTaxFree = "0";
    // A QVariant and not an int, so that a case can store null.
    QVariant PartsCount = 1;
    int DiscTypeId = dtPercent;
    // In percent, so 10 means 10 %. A negative value is a surcharge.
    double DiscPerc = 0;
    // The amount of a currency discount. It takes effect with DiscTypeId dtCurrency; for an open
    // order with a percent discount the amount is computed instead.
    const char *Discount = "0";
    bool WithClient = false;
    // Null means that no payment row is written.
    const char *TipPayment = nullptr;
    // An order type with these tax flags and tips flag, and whether the order has a client type.
    const char *OrderTypeTaxes = nullptr;
    // Written only together with OrderTypeTaxes, since without those flags no order type is
    // created.
    const char *ChargeTips = "1";
    bool WithClientType = false;
    double WaitressTipsRate = -1; // none: no waitress
    // Stored totals of a closed order.
    const char *Subtotal = "0", *Tax = "0", *Tips = "0", *Total = "0";
    int Points = 0;
};

// The totals of orders written to a database at the current schema, under tax 1 at 10 % added, tips taken as
// payments and default settings otherwise.
class OrderTotalsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AppFolder = ProgramDir() + QLatin1Char('/');
        OpenCurrentSchema(dm, dir.path());
        DefaultSettings();
    }
    // Also called between the cases of one test, so that settings of one case do not reach the
    // next. The reset has to come first, as it would undo the values set below it.
    void DefaultSettings()
    {
        ResetSettingsGlobals();
        SetCurrencyPrecision(MoneyFormat);
        Prefs = std::make_unique<TPrefs>();
        CalcTax = true;
        TaxRate = 10;
        TaxName = QStringLiteral("Tax");
        // With 1, tips are what guests paid as tips and are not added to the total. Cases that
        // want tips added set this to 0.
        TipsCalcMethod = 1;
        LastOrderId = 0;
        IsFiscalPrinter = false;
        CurrentWorkerID = 0;
    }
    void TearDown() override
    {
        // The global pointer is cleared before the fixture's own data module is destroyed, so it
        // cannot be left pointing to a dead object.
        frmDM = nullptr;
        Prefs.reset();
        ResetSettingsGlobals();
        IsFiscalPrinter = false;
    }

    // Returns the new row's id, which works because the statements passed in end with a
    // "returning" clause.
    int Insert(const QString &sql, const QVariantList &values)
    {
        return GivenValue(dm.co, sql, values).toInt();
    }
    // Writes the order with the rows it refers to. Those come first, because their ids go into the
    // order row; an id left at 0 means the order has none. The tip payment comes last, as it needs
    // the order's id.
    int NewOrder(const OrderDef &o)
    {
        int orderType = 0, clientType = 0, client = 0;
        if (o.OrderTypeTaxes) {
            // The tips flag goes in first, to match the column order of the statement below.
            QVariantList v{QString::fromLatin1(o.ChargeTips)};
            // One character per tax, in tax order, so the text must have six: "011111" switches
            // off tax 1 alone.
            for (int i = 0; i < 6; ++i)
                v.append(QString(QLatin1Char(o.OrderTypeTaxes[i])));
            orderType =
                Insert(QStringLiteral("insert into OrderType (name, chargetips, calctax, calctax2, calctax3, "
                                      "calctax4, calctax5, calctax6) values ('Type', ?, ?, ?, ?, ?, ?, ?) "
                                      "returning ordertypeid"),
                       v);
        }
        if (o.WithClientType)
            clientType = Insert(QStringLiteral("insert into ClientType (name, calccom) values ('Kind', '0') "
                                               "returning clienttypeid"),
                                {});
        int waitress = 0;
        // A rate of 0 still creates a waitress; only a negative one means none.
        if (o.WaitressTipsRate >= 0) waitress = NewWorker(o.WaitressTipsRate);
        if (o.WithClient)
            client =
                Insert(QStringLiteral("insert into Client (lname) values ('Client') returning clientid"), {});
        const int order =
            Insert(QStringLiteral(
                       "insert into SOrder (orderno, status, istaxfree, partscount, disctypeid, disc_perc, "
                       "discount, clientid, ordertypeid, clienttypeid, waitressid, subtotal, tax, tips, "
                       "total, points) "
                       "values (1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) returning orderid"),
                   {o.Status, QString::fromLatin1(o.IsTaxFree), o.PartsCount, o.DiscTypeId, o.DiscPerc,
                    MV(o.Discount), client, orderType, clientType, waitress, MV(o.Subtotal), MV(o.Tax),
                    MV(o.Tips), MV(o.Total), o.Points});
        // The row has paidforid 1, paid and net are equal and change is 0, so the whole amount
        // counts as tips.
        if (o.TipPayment)
            GivenValue(
                dm.co,
                QStringLiteral("insert into OrderPmnt (orderid, paidforid, payoptionid, paid, net, change, "
                               "workerid) values (?, 1, 1, ?, ?, 0, 1)"),
                {order, MV(o.TipPayment), MV(o.TipPayment)});
        return order;
    }
    int NewWorker(double TipsRate)
    {
        return Insert(
            QStringLiteral("insert into Worker (fname, tipsrate) values ('Ann', ?) returning workerid"),
            {TipsRate});
    }
    // Creates a separate item for each line, so the flags of one line do not affect another.
    // Returns the line's id, by which the order model can be asked for its amount.
    int AddLine(int order, const LineDef &l)
    {
        const QString flags = QString::fromLatin1(l.Flags);
        const int item =
            Insert(QStringLiteral("insert into Item (name, nondisc, nontaxable) values ('Dish', ?, ?) "
                                  "returning itemid"),
                   {flags.contains(QLatin1Char('D')) ? QStringLiteral("1") : QStringLiteral("0"),
                    flags.contains(QLatin1Char('N')) ? QStringLiteral("1") : QStringLiteral("0")});
        const int line = Insert(QStringLiteral("insert into MenuItem (orderid, itemid, qty, price, status) "
                                               "values (?, ?, ?, ?, 0) returning menuitemid"),
                                {order, item, l.Qty, MV(l.Price)});
        for (const ModDef &m : l.Mods)
            GivenValue(dm.co,
                       QStringLiteral(
                           "insert into MenuMod (menuitemid, modifierid, qty, price) values (?, 1, ?, ?)"),
                       {line, m.Qty, MV(m.Price)});
        return line;
    }
    int Order(const OrderDef &o, const std::vector<LineDef> &lines)
    {
        const int order = NewOrder(o);
        for (const LineDef &l : lines)
            AddLine(order, l);
        return order;
    }
    // The totals of the order as the screen computes them; the value CalcTotal returns in Returned.
    TOrderTotals Totals(int order, Money *Returned = nullptr)
    {
        // The order is read from the database on each call, so changes saved in between are
        // included. The call also refills the fixture's model, which the checks then read.
        TOrderTotals totals;
        const Money value = CalcOrderTotals(ReadOrderTotalsInput(dm.co, order), totals, model);
        if (Returned) *Returned = value;
        return totals;
    }

    // Declared before dm on purpose: members are destroyed in reverse order, so the data module
    // goes before the directory that holds its database is removed.
    QTemporaryDir dir;
    TfrmDM dm;
    // Collects the errors that would be shown to the user, so a test can inspect them.
    TestPrompt prompt;
    TOrderModel model;
};

// The amounts expected for a case, in the order the cases list them. Tax is tax 1 alone, and the
// net total is the subtotal less the discount, before tax and tips.
struct Expected
{
    const char *Subtotal, *Discount, *Tax, *Tips, *Total, *NetTotal;
    int Points = 0;
};

// One row of the table in ExactTotals. Settings and Row are functions, so a case states only what
// differs from the defaults; Also is for checks beyond the common seven and may be left out.
struct TotalsCase
{
    const char *Name;
    std::vector<LineDef> Lines;
    // Runs after DefaultSettings and before the order is inserted.
    std::function<void()> Settings;
    std::function<void(OrderDef &)> Row;
    Expected Want;
    // Receives the totals and the model left by the same calculation.
    std::function<void(const TOrderTotals &, const TOrderModel &)> Also = nullptr;
};

const std::function<void()> defaults = [] {};
const std::function<void(OrderDef &)> plainOrder = [](OrderDef &) {};

} // namespace

TEST_F(OrderTotalsTest, ExactTotals)
{
    // Static, so the lambdas below can use it without a capture. Its value is assigned separately,
    // because a static initializer would run once and keep an id from an earlier database if the
    // test were repeated.
    static int loggedInWorker;
    loggedInWorker = NewWorker(5);
    // The plain case sets the pattern: 2 at 10.00 is a subtotal of 20.00, tax at 10 % adds 2.00,
    // and the total is 22.00. Most later cases change one thing about it.
    const std::vector<TotalsCase> cases = {
        {"two at 10.00, tax added",
         {{"10.00", 2}},
         defaults,
         plainOrder,
         {"20.00", "0", "2.00", "0", "22.00", "20.00"}},
        {"percent discount reduces the tax base",
         {{"10.00", 2}},
         defaults,
         [](OrderDef &o) { o.DiscPerc = 10; },
         {"20.00", "2.00", "1.80", "0", "19.80", "18.00"},
         [](const TOrderTotals &t, const TOrderModel &) {
             // The discount is taken off before tax: 20.00 less 10 % is 18.00, tax on that is
             // 1.80, and the total is 19.80.
             EXPECT_EQ(t.OrderTaxableTotal[0], M("18.00"));
             EXPECT_EQ(t.OrderDiscountedSubtotal, M("18.00"));
         }},
        {"taxes included",
         {{"10.00", 2}},
         [] { TaxesAreIncluded = true; },
         plainOrder,
         {"20.00", "0", "1.82", "0", "20.00", "18.18"},
         [](const TOrderTotals &t, const TOrderModel &) { EXPECT_EQ(t.OrderNetTaxable[0], M("18.18")); }},
        {"tips at 15 % added, points 2.5 to even",
         {{"10.00", 2}},
         [] {
             // Tips are 15 % of 20.00, 3.00, and make the total 25.00. At 10 per point that is 2.5
             // points, and the half goes to the even number, 2.
             TipsCalcMethod = 0;
             CalcTips = true;
             TipsRate = 15;
             Prefs->UseLoyaltyPointsProgram = true;
             Prefs->CurrToPointsRate = 10;
         },
         [](OrderDef &o) { o.WithClient = true; },
         {"20.00", "0", "2.00", "3.00", "25.00", "20.00", 2},
         [](const TOrderTotals &t, const TOrderModel &) { EXPECT_EQ(t.OrderTipsRate, 15); }},
        {"no points without a client",
         {{"10.00", 2}},
         [] {
             // The total of 22.00 would be worth 2 points at this rate, but points need a client
             // to be credited to.
             Prefs->UseLoyaltyPointsProgram = true;
             Prefs->CurrToPointsRate = 10;
         },
         plainOrder,
         {"20.00", "0", "2.00", "0", "22.00", "20.00", 0}},
        {"order type with tables chosen automatically",
         {{"10.00", 2}},
         [] { Prefs->AutoSelectTable = true; },
         [](OrderDef &o) { o.OrderTypeTaxes = "011111"; },
         {"20.00", "0", "0", "0", "20.00", "20.00"}},
        {"the waitress's own tips rate",
         {{"10.00", 2}},
         [] {
             // CalcTips stays off here. The waitress's own rate is enough to charge tips: 10 % of
             // 20.00 is 2.00.
             TipsCalcMethod = 0;
             UseIndividualTips = true;
             ApplyWaitressTipsRate = true;
         },
         [](OrderDef &o) { o.WaitressTipsRate = 10; },
         {"20.00", "0", "2.00", "2.00", "24.00", "20.00"}},
        {"the logged-in worker's tips rate without a waitress",
         {{"10.00", 2}},
         [] {
             TipsCalcMethod = 0;
             UseIndividualTips = true;
             ApplyWaitressTipsRate = true;
             // The worker inserted at the top has a rate of 5, so tips are 1.00. It is set here
             // because DefaultSettings has just cleared the logged-in worker.
             CurrentWorkerID = loggedInWorker;
         },
         plainOrder,
         {"20.00", "0", "2.00", "1.00", "23.00", "20.00"}},
        {"tips exempt up to their limit",
         {{"10.00", 2}},
         [] {
             TipsCalcMethod = 0;
             CalcTips = true;
             // The limit equals the order's 20.00, which shows that an order exactly at the limit
             // is still exempt.
             TipsExemLimit = M("20");
         },
         plainOrder,
         {"20.00", "0", "2.00", "0", "22.00", "20.00"}},
        {"tips switched off give none",
         {{"10.00", 2}},
         [] { TipsCalcMethod = 0; },
         plainOrder,
         {"20.00", "0", "2.00", "0", "22.00", "20.00"}},
        {"order type without tips",
         {{"10.00", 2}},
         [] {
             TipsCalcMethod = 0;
             CalcTips = true;
         },
         [](OrderDef &o) {
             // All six taxes stay on, so the tax of 2.00 remains and just the tips disappear.
             o.OrderTypeTaxes = "111111";
             o.ChargeTips = "0";
         },
         {"20.00", "0", "2.00", "0", "22.00", "20.00"}},
        {"15 % tips of 3.30 is 0.50",
         {{"3.30"}},
         [] {
             // 15 % of 3.30 is 0.495, which becomes 0.50. Tax is switched off so that the total,
             // 3.80, shows the tips alone.
             TipsCalcMethod = 0;
             CalcTips = true;
             TipsRate = 15;
             CalcTax = false;
         },
         plainOrder,
         {"3.30", "0", "0", "0.50", "3.80", "3.30"}},
        {"tips paid as payments are not added",
         {{"10.00", 2}},
         defaults,
         [](OrderDef &o) { o.TipPayment = "3.00"; },
         {"20.00", "0", "2.00", "3.00", "22.00", "20.00"},
         [](const TOrderTotals &t, const TOrderModel &) { EXPECT_EQ(t.OrderTipsRate, 15); }},
        {"divided in three parts",
         {{"10.00"}},
         defaults,
         [](OrderDef &o) { o.PartsCount = 3; },
         {"3.33", "0", "0.33", "0", "3.66", "3.33"}},
        {"parts count 0 counts as one",
         {{"10.00"}},
         defaults,
         [](OrderDef &o) { o.PartsCount = 0; },
         {"10.00", "0", "1.00", "0", "11.00", "10.00"}},
        {"parts count null counts as one",
         {{"10.00"}},
         defaults,
         [](OrderDef &o) { o.PartsCount = QVariant(); },
         {"10.00", "0", "1.00", "0", "11.00", "10.00"}},
        {"total rounded to the nearest 0.05",
         {{"9.21"}},
         [] { Prefs->TotalRoundAmount = M("0.05"); },
         plainOrder,
         {"9.21", "0", "0.92", "0", "10.15", "9.21"}},
        {"total rounded down to 0.05",
         {{"9.21"}},
         [] {
             // 9.21 and 0.92 tax make 10.13. The nearest multiple of 0.05 is 10.15, as in the case
             // above; method 1 goes down to 10.10. Subtotal and tax keep their unrounded values.
             Prefs->TotalRoundAmount = M("0.05");
             Prefs->TotalRoundMethod = 1;
         },
         plainOrder,
         {"9.21", "0", "0.92", "0", "10.10", "9.21"}},
        {"empty order with a currency discount",
         {},
         defaults,
         [](OrderDef &o) {
             // There are no lines to take it from, yet the discount still applies in full, so the
             // total becomes negative.
             o.DiscTypeId = dtCurrency;
             o.Discount = "5";
         },
         {"0", "5.00", "0", "0", "-5.00", "-5.00"}},
        {"currency discount on items that are not discountable",
         {{"10.00", 2, "D"}},
         defaults,
         [](OrderDef &o) {
             // The discount comes off the total but not off the tax base, since no line accepts
             // it: tax stays 2.00, and 20.00 - 5.00 + 2.00 is 17.00. The rate is 0 for the same
             // reason.
             o.DiscTypeId = dtCurrency;
             o.Discount = "5";
         },
         {"20.00", "5.00", "2.00", "0", "17.00", "15.00"},
         [](const TOrderTotals &t, const TOrderModel &) { EXPECT_EQ(t.OrderDiscRate, 0); }},
        {"currency discount takes exactly its amount off the tax base",
         {{"30.00"}},
         defaults,
         [](OrderDef &o) {
             // 5 of 30 is a sixth, which no decimal rate gives exactly. The base must still be
             // 25.00, with tax 2.50 and a total of 27.50.
             o.DiscTypeId = dtCurrency;
             o.Discount = "5";
         },
         {"30.00", "5.00", "2.50", "0", "27.50", "25.00"},
         [](const TOrderTotals &t, const TOrderModel &) { EXPECT_EQ(t.OrderTaxableTotal[0], M("25.00")); }},
        {"10 % of 2.45 is 0.24",
         {{"2.45"}},
         [] { CalcTax = false; },
         [](OrderDef &o) { o.DiscPerc = 10; },
         {"2.45", "0.24", "0", "0", "2.21", "2.21"}},
        {"a stored rate is taken at four decimals",
         {{"30.00"}},
         [] { CalcTax = false; },
         [](OrderDef &o) { o.DiscPerc = 33.33; },
         {"30.00", "10.00", "0", "0", "20.00", "20.00"},
         [](const TOrderTotals &t, const TOrderModel &) { EXPECT_EQ(t.OrderDiscRate, 0.3333); }},
        {"surcharge",
         {{"10.00"}},
         defaults,
         [](OrderDef &o) { o.DiscPerc = -10; },
         {"10.00", "-1.00", "1.10", "0", "12.10", "11.00"}},
        {"modifiers count with their line",
         {{"10.00", 2, "", {{"1.50", 2}}}},
         defaults,
         plainOrder,
         {"23.00", "0", "2.30", "0", "25.30", "23.00"}},
        {"fractional quantity",
         {{"3.00", 0.5}},
         [] { CalcTax = false; },
         plainOrder,
         {"1.50", "0", "0", "0", "1.50", "1.50"}},
        {"tax-free order",
         {{"10.00", 2}},
         [] { Prefs->UseTickets = true; },
         [](OrderDef &o) { o.IsTaxFree = "1"; },
         {"20.00", "0", "0", "0", "20.00", "20.00"},
         [](const TOrderTotals &t, const TOrderModel &m) {
             // No amount is taxable, and the model gets no items either, although tickets are on.
             EXPECT_EQ(t.OrderTaxableTotal[0], Money());
             EXPECT_TRUE(m.Items().empty());
         }},
        {"non-taxable item",
         {{"10.00", 1, "N"}, {"5.00"}},
         [] { Prefs->UseTickets = true; },
         plainOrder,
         {"15.00", "0", "0.50", "0", "15.50", "15.00"},
         [](const TOrderTotals &t, const TOrderModel &m) {
             // The flagged item counts in the subtotal of 15.00 but not in the tax base, so tax is
             // 10 % of 5.00.
             EXPECT_EQ(t.OrderTaxableTotal[0], M("5.00"));
             // Fatal, because the next line reads the first item. The model holds the taxable line
             // alone.
             ASSERT_EQ(m.Items().size(), 1u);
             EXPECT_EQ(m.Items()[0].NetPrice, M("5.00"));
         }},
        {"order type without tax, for a client type",
         {{"10.00", 2}},
         [] { Prefs->AutoSelectTable = false; },
         [](OrderDef &o) {
             // The first flag switches tax 1 off. With automatic table choice off, it takes effect
             // because the order has a client type; the next case leaves that out and keeps the
             // 2.00 tax.
             o.OrderTypeTaxes = "011111";
             o.WithClientType = true;
         },
         {"20.00", "0", "0", "0", "20.00", "20.00"}},
        {"order type without a client type leaves the taxes",
         {{"10.00", 2}},
         [] { Prefs->AutoSelectTable = false; },
         [](OrderDef &o) { o.OrderTypeTaxes = "011111"; },
         {"20.00", "0", "2.00", "0", "22.00", "20.00"}},
        {"closed order keeps its stored totals",
         {{"10.00", 2}},
         [] {
             // Computed anew, these settings would give 4.00 tax and a total of 24.00. The stored
             // amounts show that neither the rate nor the rounding touches a closed order.
             TaxRate = 20;
             Prefs->TotalRoundAmount = M("1");
         },
         [](OrderDef &o) {
             o.Status = 1;
             o.Subtotal = "18.00";
             o.Tax = "1.80";
             o.Total = "19.80";
             o.Points = 1;
         },
         {"18.00", "0", "1.80", "0", "19.80", "18.00", 1}},
    };
    for (const TotalsCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // This order matters: defaults first, then the case's settings, then the order, whose
        // totals are computed under them. The cases share one database, but each inserts an order
        // of its own.
        DefaultSettings();
        c.Settings();
        OrderDef row;
        c.Row(row);
        const TOrderTotals t = Totals(Order(row, c.Lines));
        EXPECT_EQ(t.OrderSubtotal, M(c.Want.Subtotal));
        EXPECT_EQ(t.OrderDiscount, M(c.Want.Discount));
        EXPECT_EQ(t.OrderTax[0], M(c.Want.Tax));
        EXPECT_EQ(t.OrderTips, M(c.Want.Tips));
        EXPECT_EQ(t.OrderTotal, M(c.Want.Total));
        EXPECT_EQ(t.OrderNetTotal, M(c.Want.NetTotal));
        EXPECT_EQ(t.OrderPoints, c.Want.Points);
        if (c.Also) c.Also(t, model);
    }
}

TEST_F(OrderTotalsTest, TaxTwoFormulasAndExemption)
{
    // With a base of 100.00 and tax 1 at 10.00, a rate of 5 gives 5.00 on the base, 5.50 on 110.00
    // and 0.50 on tax 1 alone. The limit exempts a base of exactly 100.00; from 100.01 on, the
    // whole base is taxed and not just the part above it.
    struct Case
    {
        const char *Name;
        int Formula;
        const char *Limit, *Price, *Tax2;
    } cases[] = {
        {"standard rule", 0, "0", "100.00", "5.00"},
        {"on the base and tax 1", 1, "0", "100.00", "5.50"},
        {"the rate as a flat amount", 2, "0", "100.00", "5.00"},
        {"on tax 1", 3, "0", "100.00", "0.50"},
        {"the base itself", 4, "0", "100.00", "100.00"},
        {"exempt up to the limit", 0, "100", "100.00", "0"},
        {"whole base above the limit", 0, "100", "100.01", "5.00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        DefaultSettings();
        CalcTax2 = true;
        TaxRate2 = 5;
        TaxFormula2 = c.Formula;
        ExemLimit2 = M(c.Limit);
        const TOrderTotals t = Totals(Order({}, {{c.Price}}));
        EXPECT_EQ(t.OrderTax[1], M(c.Tax2));
        // The three cents-exact values have to agree: the tax total is the sum of the rounded
        // taxes, not a sum rounded afterwards.
        EXPECT_EQ(t.OrderTaxTotal, t.OrderTax[0] + t.OrderTax[1]);
    }
}

TEST_F(OrderTotalsTest, ModelHoldsNetPricesWithTickets)
{
    // From 11.00 with tax 1 included at 10 %, tax 1 is 1.00. Tax 2 by the standard rule is another
    // 1.00, leaving 9.00 net; by formula 3 it is 10 % of tax 1, 0.10, leaving 9.90.
    struct Case
    {
        const char *Name;
        bool Included;
        int Formula2;
        const char *Price, *Net;
    } cases[] = {
        {"taxes added: the price is net", false, 0, "10.00", "10.00"},
        {"taxes included: price less its taxes", true, 0, "11.00", "9.00"},
        {"tax 2 on the line's own tax 1", true, 3, "11.00", "9.90"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        DefaultSettings();
        Prefs->UseTickets = true;
        TaxesAreIncluded = c.Included;
        CalcTax2 = true;
        TaxRate2 = 10;
        TaxFormula2 = c.Formula2;
        const int order = NewOrder({});
        // Three pieces, while the expected amount is that of one: the model holds the price per
        // piece, not the line's sum.
        const int line = AddLine(order, {c.Price, 3});
        Totals(order);
        EXPECT_EQ(model.GetLineAmount(line), M(c.Net));
        // An id that is not in the model gives a zero amount and no error.
        EXPECT_EQ(model.GetLineAmount(line + 1000), Money());
    }
    DefaultSettings();
    Totals(Order({}, {{"10.00"}}));
    EXPECT_TRUE(model.Items().empty()) << "without tickets the model stays empty";
}

TEST_F(OrderTotalsTest, InvoiceSigningDriverSumsTaxesNet)
{
    // Taxes are set as added, so 11.00 normally gives 1.10. The signing driver takes 11.00 as
    // already containing the tax, which makes it 1.00. Both the driver and the fiscal flag are
    // needed for that.
    struct Case
    {
        const char *Name;
        bool Fiscal;
        const char *Driver; // none: no bill printer
        const char *Tax;
    } cases[] = {
        {"invoice-signing driver", true, "FijiSDC", "1.00"},
        {"another fiscal driver", true, "OPOS", "1.10"},
        {"no fiscal printer", false, "FijiSDC", "1.10"},
        {"no bill printer", true, nullptr, "1.10"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        IsFiscalPrinter = c.Fiscal;
        // Lives for one pass of the loop, so the case without a driver really runs without a bill
        // printer.
        std::optional<FiscalPrinter> printer;
        if (c.Driver) printer.emplace().Driver = QString::fromLatin1(c.Driver);
        const TOrderTotals t = Totals(Order({}, {{"11.00"}}));
        EXPECT_EQ(t.OrderSubtotal, M("11.00"));
        EXPECT_EQ(t.OrderTax[0], M(c.Tax));
    }
}

TEST_F(OrderTotalsTest, ClosedOrderReturnsTheSumOfItsLines)
{
    // The stored subtotal of 18.00 differs from the lines' 20.00, so the result shows which one
    // the return value comes from.
    OrderDef closed;
    closed.Status = 1;
    closed.Subtotal = "18.00";
    closed.DiscPerc = 10;
    closed.Discount = "2.00";
    Money returned;
    const TOrderTotals t = Totals(Order(closed, {{"10.00", 2}}), &returned);
    EXPECT_EQ(returned, M("20.00"));
    // The rate still follows from the stored 10 %, as a fraction here and as a percentage in the
    // text.
    EXPECT_EQ(t.OrderDiscRate, 0.1);
    EXPECT_EQ(ShowDiscountText(t), QStringLiteral("10 %"));

    OrderDef open;
    // For an open order the returned sum is already divided by the parts: 10.00 in three is 3.33.
    open.PartsCount = 3;
    Totals(Order(open, {{"10.00"}}), &returned);
    EXPECT_EQ(returned, M("3.33"));
}

TEST_F(OrderTotalsTest, PanelAndDiscountTexts)
{
    TaxName = QStringLiteral("VAT");
    CalcTax2 = true;
    TaxName2 = QStringLiteral("City tax");
    TipsName = QStringLiteral("Service");
    // Filled by hand and without an order, because the text functions take their amounts from this
    // record and the names from the settings.
    TOrderTotals t;
    t.OrderSubtotal = M("20");
    t.OrderDiscount = M("2.5");
    // A fraction, shown as a percentage: 0.125 becomes "12.5 %".
    t.OrderDiscRate = 0.125;
    t.OrderTax = {M("1.75"), M("0.5")};
    t.OrderTips = M("3");
    t.OrderTipsRate = 15;
    const QStringList want = {
        QStringLiteral("SubTotal                            $20.00"),
        QStringLiteral("Discount                             $2.50"),
        QStringLiteral("VAT                                  $1.75"),
        QStringLiteral("City tax                             $0.50"),
        QStringLiteral("Service                              $3.00"),
    };
    EXPECT_EQ(TotalsPanelText(t).toStdString(), want.join(QLatin1Char('\n')).toStdString());
    // Names are aligned left and amounts right within 42 characters, so the amounts line up in a
    // font of fixed width.
    for (const QString &line : TotalsPanelText(t).split(QLatin1Char('\n')))
        EXPECT_EQ(line.size(), 42);
    EXPECT_EQ(ShowDiscountText(t), QStringLiteral("12.5 %"));

    // A negative discount changes the label to Surcharge and drops the sign. The tips line goes
    // because the rate is 0, although the amount is still 3.00, and the second tax goes with its
    // setting.
    t.OrderDiscount = M("-1");
    t.OrderTipsRate = 0;
    CalcTax2 = false;
    EXPECT_EQ(TotalsPanelText(t).toStdString(), std::string("SubTotal                            $20.00\n"
                                                            "Surcharge                            $1.00\n"
                                                            "VAT                                  $1.75"));
    // Unlike the panel, this text keeps the sign of the amount.
    t.OrderDiscTypeID = dtCurrency;
    EXPECT_EQ(ShowDiscountText(t).toStdString(), "$-1.00");
    // Two lines remain, subtotal and tax 1, hence a single line break.
    t.OrderDiscount = Money();
    EXPECT_EQ(TotalsPanelText(t).count(QLatin1Char('\n')), 1) << "no discount line without a discount";
}

TEST_F(OrderTotalsTest, UpdateOrderWritesTheComputedValues)
{
    // Each preference decides whether one column is written. All four combinations are run, so
    // that neither can depend on the other.
    for (const bool dueDates : {false, true}) {
        for (const bool priceLevels : {false, true}) {
            SCOPED_TRACE(
                QStringLiteral("due dates %1, price levels %2").arg(dueDates).arg(priceLevels).toStdString());
            DefaultSettings();
            Prefs->UseDueDates = dueDates;
            Prefs->UsePriceLevels = priceLevels;
            CalcTax3 = true;
            TaxRate3 = 2.5;
            TipsCalcMethod = 0;
            CalcTips = true;
            TipsRate = 12;
            OrderDef row;
            row.DiscPerc = 33.33;
            const int order = Order(row, {{"12.34", 3}});
            // Puts in values that differ from the header's, so that a column left alone can be
            // told from one that was written.
            dm.co.Run(QStringLiteral(
                          "update SOrder set duedate = '2020-01-01', pricelevelid = 7 where orderid = ?"),
                      {order});
            const TOrderTotals t = Totals(order);
            // The ids are all different, so two columns swapped in the update statement would
            // show.
            TOrderHeader h;
            h.OrderId = order;
            h.TableId = 4;
            // The blanks around the number and the chit are to be trimmed before saving.
            h.Persons = QStringLiteral(" 3 ");
            h.Chit = QStringLiteral("  A12 ");
            h.DueDate = QDate(2024, 1, 2);
            h.PriceLevelId = 2;
            h.WaitressId = 5;
            h.OrderTypeId = 6;
            h.TicketStatus = 1;
            h.ClientTypeId = 8;
            h.ClientTypeNo = 9;
            h.OrderDiscId = 10;
            ASSERT_TRUE(UpdateAll(true, h, t));
            // DefaultSettings set this to 0 at the start of the pass, so the value comes from this
            // save.
            EXPECT_EQ(LastOrderId, order);

            QSqlQuery q = dm.co.Run(
                QStringLiteral(
                    "select tableid, persons, chit, subtotal, tax, tax3, tips, total, tax_perc, tax_perc3, "
                    "tips_perc, waitressid, ordertypeid, ticketstatus, clienttypeid, clienttypeno, "
                    "orderdiscid, disctypeid, discount, disc_perc, taxabletotal, taxabletotal3, points, "
                    "duedate, pricelevelid from SOrder where orderid = ?"),
                {order});
            ASSERT_TRUE(q.next());
            // The columns are read as doubles; turning them back into Money allows an exact
            // comparison with the computed amounts.
            auto money = [&q](int i) { return Money::fromDouble(q.value(i).toDouble()); };
            EXPECT_EQ(q.value(0).toInt(), 4);
            EXPECT_EQ(q.value(1).toInt(), 3);
            EXPECT_EQ(q.value(2).toString(), QStringLiteral("A12"));
            EXPECT_EQ(money(3), t.OrderSubtotal);
            EXPECT_EQ(money(4), t.OrderTax[0]);
            EXPECT_EQ(money(5), t.OrderTax[2]);
            EXPECT_EQ(money(6), t.OrderTips);
            EXPECT_EQ(money(7), t.OrderTotal);
            // The checks above compare with computed values, which could be wrong in the same way
            // on both sides. These fixed amounts tie them to a calculation by hand.
            EXPECT_EQ(money(3), M("37.02"));
            EXPECT_EQ(money(18), M("12.34")) << "33.33 % of 37.02";
            EXPECT_EQ(money(7), M("30.73")) << "24.68, taxes 2.47 and 0.62, tips 2.96";
            EXPECT_DOUBLE_EQ(q.value(8).toDouble(), 10);
            EXPECT_DOUBLE_EQ(q.value(9).toDouble(), 2.5);
            EXPECT_EQ(q.value(10).toInt(), 12);
            // Columns 11 to 17 follow the select list from waitressid to disctypeid, and i - 11
            // picks the matching value. A change to the select list has to be repeated here.
            for (int i = 11; i <= 17; ++i)
                EXPECT_EQ(q.value(i).toInt(), QList<int>({5, 6, 1, 8, 9, 10, dtPercent})[i - 11]);
            // Compared with a tolerance, as the rate is kept as a fraction, 0.3333, and turned
            // back into a percentage.
            EXPECT_NEAR(q.value(19).toDouble(), 33.33, 1e-5);
            EXPECT_EQ(money(20), t.OrderTaxableTotal[0]);
            EXPECT_EQ(money(21), t.OrderTaxableTotal[2]);
            EXPECT_EQ(q.value(22).toInt(), t.OrderPoints);
            // With the preference off, the value put in before the save has to survive it.
            EXPECT_EQ(q.value(23).toDate(), dueDates ? QDate(2024, 1, 2) : QDate(2020, 1, 1));
            EXPECT_EQ(q.value(24).toInt(), priceLevels ? 2 : 7);

            // Read back, the saved discount gives the same totals.
            EXPECT_EQ(Totals(order).OrderTotal, t.OrderTotal);
        }
    }
}

TEST_F(OrderTotalsTest, PersonsThatAreNoNumberAreSavedAsOne)
{
    const int order = Order({}, {{"1.00"}});
    TOrderHeader h;
    h.OrderId = order;
    h.Persons = QStringLiteral("abc");
    // Calls the saving step directly, without UpdateAll around it, so a failure here would not be
    // turned into a message.
    UpdateOrder(h, Totals(order));
    EXPECT_EQ(
        dm.co.SelectValue(QStringLiteral("select persons from SOrder where orderid = ?"), {order}).toInt(),
        1);
}

TEST_F(OrderTotalsTest, FailedSaveIsShownAndStopsTheCommand)
{
    // Inserted before the trigger exists. The trigger refuses updates only, so Totals can still
    // read the order afterwards.
    const int order = Order({}, {{"10.00"}});
    // The exception has to be created before the trigger that names it.
    dm.co.ExecSQL(QStringLiteral("create exception order_save_refused 'saving refused by the test'"));
    dm.co.ExecSQL(QStringLiteral("create trigger sorder_refuse for SOrder before update as begin "
                                 "exception order_save_refused; end"));
    TOrderHeader h;
    h.OrderId = order;
    // The database error does not leave UpdateAll: it is handed to the prompt, and the false
    // result tells the caller to stop.
    EXPECT_FALSE(UpdateAll(true, h, Totals(order)));
    // Fatal, because the checks below read the first error.
    ASSERT_EQ(prompt.Errors.size(), 1);
    EXPECT_EQ(prompt.Errors[0].textNo(), 13800);
    EXPECT_TRUE(prompt.ErrorTexts()[0].contains(QStringLiteral("saving refused by the test")))
        << prompt.ErrorTexts()[0].toStdString();
    // The order is not remembered as the last one when its save fails.
    EXPECT_EQ(LastOrderId, 0);

    // The trigger is still in place, so a true result and an unchanged error count show that no
    // update was tried.
    EXPECT_TRUE(UpdateAll(false, h, Totals(order))) << "a closed order is not saved";
    EXPECT_EQ(prompt.Errors.size(), 1);
}
