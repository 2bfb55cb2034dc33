/*
 * Prints an order's invoice by first changing the loaded layout (title, totals rows, custom text)
 * and then rendering it over datasets. The order and its client are queried here from OrderId,
 * while the bill lines and their modifiers come from frmDM's shared datasets, so the caller has to
 * have qryBill filled for the same order. The amounts in the tax and tips rows are taken from
 * Totals as given and not worked out again. The line quantity is looked up during rendering
 * through OnGetValue.
 */
#include "reports/documents/InvoiceLayout.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/Prefs.h"
#include "data/SettingsGlobals.h"
#include "foundation/text/Translator.h"
#include "logic/MoneyText.h"
#include "logic/OrderTotals.h"
#include "reports/engine/LayoutHelpers.h"
#include <QObject>

namespace {

// A text from the settings or the totals, shown as it stands.
void SetInvoiceText(TLayoutObject *Object, const QString &Text)
{
    // A layout without this object is accepted; the text is then dropped.
    if (!Object) return;
    Object->Text = Text;
    Object->Literal = true;
}

// The total pairs under the discount: each shown pair takes the next row, a hidden one leaves no gap, and the
// total comes last.
void PlaceInvoiceTotals(TLayout &Layout, const TOrderTotals &Totals)
{
    const TLayoutObject *discount = Layout.FindObject(QStringLiteral("mmoDiscountName"));
    // The rows start right under the discount and are as high as it is: with the discount at 40
    // and 5 high, tax 1 goes to 45; with tax 2 hidden, tax 3 goes to 50 and the next row to 55.
    double y = discount ? discount->Y + discount->H : 0;
    const double height = discount ? discount->H : 0;
    const auto pair = [&](const QString &NameObject, const QString &TotalObject, bool Shown,
                          const QString &Name, Money Amount) {
        TLayoutObject *name = Layout.FindObject(NameObject);
        TLayoutObject *total = Layout.FindObject(TotalObject);
        for (TLayoutObject *o : {name, total})
            if (o) {
                o->Visible = Shown;
                o->Y = y;
            }
        // A hidden pair returns before y moves on, which is what closes the gap.
        if (!Shown) return;
        SetInvoiceText(name, Name);
        SetInvoiceText(total, FormatMoney(Amount));
        y += height;
    };
    // Tax 1 has its row whatever the settings say; the others follow their own switches.
    const bool charged[] = {true, CalcTax2, CalcTax3, CalcTax4, CalcTax5, CalcTax6};
    const QString *names[] = {&TaxName, &TaxName2, &TaxName3, &TaxName4, &TaxName5, &TaxName6};
    for (int n = 0; n < 6; ++n)
        pair(QStringLiteral("mmoTaxName%1").arg(n + 1), QStringLiteral("mmoTaxTotal%1").arg(n + 1),
             charged[n], *names[n], Totals.OrderTax[size_t(n)]);
    // The rate decides, not the amount: tips of 0 at a rate other than 0 still get a row.
    pair(QStringLiteral("mmoTipsName"), QStringLiteral("mmoTipsTotal"), Totals.OrderTipsRate != 0, TipsName,
         Totals.OrderTips);
    for (const char *name : {"mmoTotalName", "mmoTotalTotal"})
        if (TLayoutObject *o = Layout.FindObject(QLatin1String(name))) o->Y = y;
}

// The layout's variable "SOItemsQty": the quantity of the bill line being printed, in the quantity format.
std::optional<QString> frxInvoiceGetValue(const QString &VarName)
{
    if (VarName.compare(QLatin1String("SOItemsQty"), Qt::CaseInsensitive) != 0) return std::nullopt;
    // The renderer is given this same dataset as SOItems, so its current row is the line being
    // printed.
    return FormatQuantity(frmDM->qryBill->FieldByName(QStringLiteral("qty")).AsFloat());
}

} // namespace

TRenderedLayout RenderInvoiceLayout(Connection &Co, int OrderId, const TOrderTotals &Totals,
                                    const QDateTime &PrintDate)
{
    TLayout layout = LoadLayout(QStringLiteral("frxInvoice"));
    FillReportLogoAndName(layout);
    ApplyMoneyDecimals(layout);
    ApplyQuantityDecimals(layout);
    FillReportPropertyInfo(layout);
    SetInvoiceText(layout.FindObject(QStringLiteral("mmoSOrderTitle")),
                   TranslateText(890, QStringLiteral("Invoice")));
    PlaceInvoiceTotals(layout, Totals);
    FillReportDocProduced(layout);
    SetInvoiceText(layout.FindObject(QStringLiteral("mmoCustomSummary")),
                   Prefs ? Prefs->InvoiceCustomSummary : QString());

    QObject owner;
    auto *order = new Dataset(Co, &owner);
    order->SetSQL(QStringLiteral("select * from SOrder where orderid=:orderid"));
    order->ParamByName(QStringLiteral("orderid")).SetValue(OrderId);
    order->Open();
    auto *client = new Dataset(Co, &owner);
    client->SetSQL(QStringLiteral("select * from Client where clientid=:clientid"));
    client->SetMasterSource(order);
    client->Open();

    TLayoutRenderer renderer(layout);
    renderer.OnGetValue = [](const QString &VarName, Dataset *) { return frxInvoiceGetValue(VarName); };
    renderer.SetDataset(QStringLiteral("Client"), client);
    renderer.SetDataset(QStringLiteral("SOrder"), order);
    renderer.SetDataset(QStringLiteral("SOItems"), frmDM->qryBill);
    renderer.SetDataset(QStringLiteral("SOItemMods"), frmDM->tblOrderMod);
    renderer.PrintDate = PrintDate;
    return renderer.Render();
}
