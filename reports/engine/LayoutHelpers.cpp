/*
 * Turns a catalogue report code into a layout with its captions, fields, number formats and header
 * texts set. PrepareCatalogueLayout looks the code up in a table of layout names, loads that
 * layout and runs the other helpers over it in numbered steps. The helpers find objects by name
 * and skip those the layout lacks, so one sequence serves layouts with different objects. Tax
 * names and flags, the logo path, the property name, number formats and preferences come from
 * program-wide settings read at the time of the call, so these must be in place first.
 */
#include "reports/engine/LayoutHelpers.h"
#include "data/Prefs.h"
#include "data/SettingsGlobals.h"
#include "foundation/system/Errors.h"
#include "foundation/text/TextHelpers.h"
#include "foundation/text/Translator.h"
#include "logic/Templates.h"
#include "reports/engine/Layout.h"
#include "reports/engine/Report.h"
#include <QFileInfo>
#include <QRegularExpression>
#include <array>

namespace {

// Accepts the null that a lookup gives for an absent object, so callers can pass a FindObject
// result straight in. Literal is set together with the text, marking it as finished wording as
// opposed to the bracketed field references written elsewhere here.
void SetLiteral(TLayoutObject *Object, const QString &Text)
{
    if (!Object) return;
    Object->Text = Text;
    Object->Literal = true;
}

void SetVisible(TLayoutObject *Object, bool Visible)
{
    if (Object) Object->Visible = Visible;
}

struct TTax
{
    const QString *Name;
    const bool *Charged;
};

// The rows hold addresses of the global settings, not copies, so a name or flag is read when a
// caller dereferences it. Position matters: row n - 1 belongs to the layout objects whose names
// end in n, for n from 1 to 6.
std::array<TTax, 6> Taxes()
{
    return {{{&TaxName, &CalcTax},
             {&TaxName2, &CalcTax2},
             {&TaxName3, &CalcTax3},
             {&TaxName4, &CalcTax4},
             {&TaxName5, &CalcTax5},
             {&TaxName6, &CalcTax6}}};
}

// The layouts of the catalogue and the codes they show.
struct TCatalogueLayout
{
    const char *Name;
    QList<int> Codes;
};

const QList<TCatalogueLayout> &CatalogueLayouts()
{
    // Built once, on first use. A code should stand in one row only, because the lookup stops at
    // the first row that contains it. Several codes may share a layout, and the later steps then
    // tell them apart by code.
    static const QList<TCatalogueLayout> layouts = {
        {"frReport", {0, 1, 2, 3, 4, 5, 6, 7, 9, 18, 34, 35, 64, 67, 68}},
        {"frTaxTips", {11}},
        {"frxJournal", {13}},
        {"frxCategories", {14}},
        {"frxMenuItems", {8}},
        {"frxDiscounts", {17}},
        {"frxWorkerHours", {20}},
        {"frxPaymentMethods", {10}},
        {"frxHostess", {16}},
        {"frxHostessDetails", {23}},
        {"frxInvOnHand", {25, 26, 27}},
        {"frxInvOnHandDetails", {71}},
        {"frxInvOnHandSales", {73}},
        {"frxProfitMargin", {28, 29, 30, 31}},
        {"frxProfitMarginDetails", {70}},
        {"frxItemsByClient", {32}},
        {"frxSalesByModifier", {33}},
        {"frxSalesByModCat", {36}},
        {"frxServTimeByWorker", {38}},
        {"frxItemPriceList", {40}},
        {"frxAvgSalesOrder", {41}},
        {"frxInvSold", {42}},
        {"frxSalesByRoom", {43}},
        {"frxSalesByRoomType", {44}},
        {"frxClientsAccountsTotals", {45}},
        {"frxExpiringItems", {46}},
        {"frxJournalCTC", {50}},
        {"frxClientsAccountsStatements", {51}},
        {"frxSalesByClientWithPayment", {52}},
        {"frxTaxesByDay", {53}},
        {"frxSalesOfClientsByClientType", {54}},
        {"frxCash", {55}},
        {"frxGiftCardsBalance", {56}},
        {"frxInvJournal", {57}},
        {"frxVouchersByVendor", {58, 59, 60}},
        {"frxInvShrinkage", {61}},
        {"frxClientsCountByPeriod", {63}},
        {"frxTaxesOnPurchases", {72}},
        {"frxWorkerActivityLog", {74}},
        {"frxHotelTaxes", {75}},
    };
    return layouts;
}

bool In(int Code, const QList<int> &Codes)
{
    return Codes.contains(Code);
}

// Step 1: the first column's caption by report code; an empty text keeps the layout's own.
QString FirstColumnCaption(int Code, const TCatalogueChoices &Choices)
{
    static const char *const units[] = {"Day", "Week", "Month", "Quarter", "Year", "Hour", "Day of Week"};
    // The range test keeps the index inside the seven units, and the text numbers run in the same
    // order. Code 3, for example, gives text 113 with "Quarter" as the default wording.
    if (Code >= 0 && Code <= 6) return TranslateText(110 + Code, QLatin1String(units[Code]));
    switch (Code) {
    case 7:
        return TranslateText(117, QStringLiteral("Table"));
    case 8:
        return TranslateText(118, QStringLiteral("Menu Item"));
    case 9:
    case 18:
        return TranslateText(119,
                             QStringLiteral("Name")); // the layout's own "Date" would name the wrong thing
    case 10:
        return TranslateText(120, QStringLiteral("Payment method"));
    case 25:
    case 71:
        return TranslateText(570, QStringLiteral("Inventory Item"));
    case 26:
        return TranslateText(571, QStringLiteral("Inventory Category"));
    case 27:
    case 29:
        return TranslateText(572, QStringLiteral("Menu Category")); // not "Item Name" over categories
    case 30:
        return TranslateText(576, QStringLiteral("Modifier"));
    case 31:
        return TranslateText(577, QStringLiteral("Modifier Category"));
    case 34:
        return TranslateText(762, QStringLiteral("Order Type"));
    case 35:
        return TranslateText(761, QStringLiteral("Client Type"));
    case 41:
    case 63:
        // These two reports group by a period the user picks, so the caption comes from the
        // choices and not from a fixed text. If it is empty, the layout keeps its own caption.
        return Choices.PeriodUnit;
    case 64:
        return TranslateText(935, QStringLiteral("Order Tag"));
    case 67:
        return TranslateText(13000, QStringLiteral("Year-Month"));
    case 68:
        return TranslateText(13001, QStringLiteral("Sales Location"));
    default:
        return {};
    }
}

// Step 2: the general layout's first data column by code.
QString FirstColumnField(int Code)
{
    if ((Code >= 0 && Code <= 6) || Code == 67) return QStringLiteral("Date");
    if (Code == 7) return QStringLiteral("TableName");
    if (Code == 8) return QStringLiteral("ItemName");
    if (In(Code, {9, 18, 34, 35, 64, 68})) return QStringLiteral("Name");
    return {};
}

// Step 3: one line per charged tax, closed up under the captions; lines of other taxes hidden and empty.
void FillTaxLines(TLayout &Layout, int Code)
{
    const auto taxes = Taxes();
    for (int n = 1; n <= 6; ++n) {
        const bool charged = *taxes[size_t(n - 1)].Charged;
        // The first tax breaks the numbering: its amount is in TaxTips, except in report 75, where
        // it is Tax1. From the second tax on, both cases agree, so n = 2 gives Tax2.
        const QString collected = Code == 75 ? QStringLiteral("Tax%1").arg(n)
                                  : n == 1   ? QStringLiteral("TaxTips")
                                             : QStringLiteral("Tax%1").arg(n);
        // The taxable amount has no number for the first tax: n = 1 gives TaxableTotal, n = 2
        // gives TaxableTotal2.
        const QString taxable =
            n == 1 ? QStringLiteral("TaxableTotal") : QStringLiteral("TaxableTotal%1").arg(n);
        TLayoutObject *name = Layout.FindObject(QStringLiteral("mmoTaxName%1").arg(n));
        TLayoutObject *tax = Layout.FindObject(QStringLiteral("mmoTax%1").arg(n));
        TLayoutObject *sales = Layout.FindObject(QStringLiteral("mmoTaxable%1").arg(n));
        SetLiteral(name, charged ? *taxes[size_t(n - 1)].Name : QString());
        for (auto [object, field] : {std::pair{tax, collected}, std::pair{sales, taxable}}) {
            if (!object) continue;
            // The brackets make this a field reference, so it is assigned directly and not through
            // SetLiteral. An uncharged tax gets an empty text, which leaves no reference to its
            // field behind.
            object->Text = charged ? QStringLiteral("[%1]").arg(field) : QString();
            object->CurrencySign = true;
        }
        for (TLayoutObject *object : {name, tax, sales})
            SetVisible(object, charged);
    }
}

} // namespace

// The layout's own picture stays unless LogoPath names an existing file. The property name is set
// either way.
void FillReportLogoAndName(TLayout &Layout)
{
    if (TLayoutObject *logo = Layout.FindObject(QStringLiteral("mHotelLogo"));
        logo && !LogoPath.isEmpty() && QFileInfo(LogoPath).isFile())
        logo->Picture.load(LogoPath);
    SetLiteral(Layout.FindObject(QStringLiteral("mHotelName")), PropertyName);
}

void FillReportPropertyInfo(TLayout &Layout)
{
    TLayoutObject *info = Layout.FindObject(QStringLiteral("mmoPropertyInfo"));
    if (!info) return;
    // The address is put together with placeholder tags first, and ReplacePropertyTags then works
    // on the whole text, so the tags must be in place before that call. The result is stored as
    // literal text.
    QString text =
        QStringLiteral("<propertyaddress>\r\n<propertyzip> <propertycity>\r\n<propertystate>\r\n") +
        TranslateText(13004, QStringLiteral("Phone")) + QStringLiteral(": <propertyphone>\r\n") +
        TranslateText(13005, QStringLiteral("Fax")) + QStringLiteral(": <propertyfax>");
    ReplacePropertyTags(text);
    SetLiteral(info, text);
}

void FillReportDocProduced(TLayout &Layout)
{
    TLayoutObject *produced = Layout.FindObject(QStringLiteral("mmoDocProduced"));
    if (!produced) return;
    SetLiteral(produced,
               TranslateText(13002, QStringLiteral("Document produced with Keltro Hotel Management System")));
    // The line shows only when preferences are loaded and ask for it; without a preferences object
    // it stays hidden.
    produced->Visible = Prefs && Prefs->ShowDocProduced;
}

// Converts a picture such as "0.00" to a printf-style format. The width is the number of
// characters before the point, thousands separators included, and at least 1; the precision is the
// number after it. So "0.000" gives "%1.3f", "#,##0.00" gives "%5.2f", and "0", having no point,
// gives "%1.0f".
QString MemoDecimalsFormat(const QString &NumberFormat)
{
    const qsizetype point = NumberFormat.indexOf(u'.');
    const QString before = point < 0 ? NumberFormat : NumberFormat.left(point);
    const qsizetype after = point < 0 ? 0 : NumberFormat.size() - point - 1;
    return QStringLiteral("%") + QString::number(std::max<qsizetype>(before.size(), 1)) + u'.' +
           QString::number(after) + u'f';
}

// Changes only text objects that already have a "%...f" format, so dates and plain texts are left
// alone. Quantity selects objects whose Field is invqty in any letter case; otherwise those with
// an empty Field are chosen. No object fits both, so the money and quantity passes can run in
// either order.
void SetReportMemoDecimals(TLayout &Layout, const QString &NumberFormat, bool Quantity)
{
    const QString format = MemoDecimalsFormat(NumberFormat);
    for (TLayoutBand &band : Layout.Bands)
        for (TLayoutObject &object : band.Objects) {
            if (object.Type != TObjectType::Text || !object.Format.startsWith(u'%') ||
                !object.Format.endsWith(u'f'))
                continue;
            // Set before the Field test, so numeric objects bound to other fields keep their own
            // decimals but still get the current separator.
            object.DecimalSeparator = DecimalSeparator();
            if (Quantity ? object.Field.compare(QLatin1String("invqty"), Qt::CaseInsensitive) == 0
                         : object.Field.isEmpty())
                object.Format = format;
        }
}

void ApplyMoneyDecimals(TLayout &Layout)
{
    SetReportMemoDecimals(Layout, MoneyFormat, false);
}

void ApplyQuantityDecimals(TLayout &Layout)
{
    // Without preferences, quantities get three decimals, as "0.000" becomes "%1.3f".
    SetReportMemoDecimals(Layout, Prefs ? Prefs->InvQtyFormat : QStringLiteral("0.000"), true);
}

// Works on taxes laid out as columns: it sets the captions but only shows or hides the amounts,
// whose texts stay as the layout has them. FillTaxLines, by contrast, also rewrites the amounts'
// field references. WithTotals extends the hiding to the total of each tax.
void FillReportTaxLabels(TLayout &Layout, bool WithTotals)
{
    const auto taxes = Taxes();
    for (int n = 1; n <= 6; ++n) {
        const bool charged = *taxes[size_t(n - 1)].Charged;
        TLayoutObject *caption = Layout.FindObject(QStringLiteral("lblTax%1").arg(n));
        SetLiteral(caption, *taxes[size_t(n - 1)].Name);
        SetVisible(caption, charged);
        SetVisible(Layout.FindObject(QStringLiteral("mmoTax%1").arg(n)), charged);
        if (WithTotals) SetVisible(Layout.FindObject(QStringLiteral("mmoTotalTax%1").arg(n)), charged);
    }
}

// Returns an empty name for a code in no row, which PrepareCatalogueLayout turns into an error.
QString CatalogueLayoutName(int Code)
{
    for (const TCatalogueLayout &layout : CatalogueLayouts())
        if (In(Code, layout.Codes)) return QLatin1String(layout.Name);
    return {};
}

TLayout PrepareCatalogueLayout(int Code, const TCatalogueChoices &Choices)
{
    const QString name = CatalogueLayoutName(Code);
    // Checked before loading, so an unknown code raises an error that gives its number and
    // LoadLayout is never called with an empty name.
    if (name.isEmpty())
        throw AppError(
            TranslateText(13003, QStringLiteral("The report %1 has no designed layout.")).arg(Code), 13003);
    TLayout layout = LoadLayout(name);
    // 1.
    if (Code == 72)
        FillReportTaxLabels(layout, true);
    else if (const QString caption = FirstColumnCaption(Code, Choices); !caption.isEmpty())
        SetLiteral(layout.FindObject(QStringLiteral("m1Column")), caption);
    // 2.
    if (name == QLatin1String("frReport")) {
        SetLiteral(layout.FindObject(QStringLiteral("lblOrders")),
                   TranslateText(122, QStringLiteral("Orders")));
        // This is the data cell beneath the m1Column caption; caption and field are both chosen by
        // code and must describe the same thing. Code 7, for instance, pairs "Table" with
        // [TableName].
        if (TLayoutObject *first = layout.FindObject(QStringLiteral("mmo1Column")))
            first->Text = QStringLiteral("[%1]").arg(FirstColumnField(Code));
        for (const char *total : {"mmoTotal", "mmoGrandTotal"})
            if (TLayoutObject *object = layout.FindObject(QLatin1String(total))) object->CurrencySign = true;
    }
    // 3.
    if (In(Code, {11, 53, 75})) FillTaxLines(layout, Code);
    // 4.
    ApplyMoneyDecimals(layout);
    ApplyQuantityDecimals(layout);
    // 5.
    if (!In(Code, {11, 12, 13}))
        if (TLayoutObject *chart = layout.FindObject(QStringLiteral("Chart1"))) {
            chart->WhiteBackground = true;
            // The chart needs both the user's ShowChart setting and a code from this list. Other
            // reports sharing the layout, such as code 7 on frReport, have it hidden even when
            // charts are switched on.
            chart->Visible = ShowChart && In(Code, {0, 1, 2, 3, 4, 5, 6, 8, 10, 14, 41, 63, 67});
        }
    // 6.
    FillReportLogoAndName(layout);
    SetLiteral(layout.FindObject(QStringLiteral("mRepName")), Choices.NodeCaption);
    SetLiteral(layout.FindObject(QStringLiteral("mSalesLocation")), Choices.SalesLocation);
    SetLiteral(layout.FindObject(QStringLiteral("mStockLocation")), Choices.StockLocation);
    // The period text is fixed at this moment, so the period must be chosen before the layout is
    // prepared.
    SetLiteral(layout.FindObject(QStringLiteral("mPeriod")), GetPeriodText());
    FillReportDocProduced(layout);
    return layout;
}
