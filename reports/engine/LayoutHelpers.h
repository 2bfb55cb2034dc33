#pragma once
#include <QString>

struct TLayout;

// The settings-driven adjustments of designed layouts, shared by the reports catalogue and the windows that
// print documents on a layout. Each takes a layout; an object the layout lacks is skipped. Texts taken from
// the settings or the data are shown as they are, never read as expressions.

// LogoPath, when it names a picture that loads, into mHotelLogo (else the picture stays empty); PropertyName
// into mHotelName.
void FillReportLogoAndName(TLayout &Layout);
// The property's address, zip and city, state, phone and fax on five lines in mmoPropertyInfo.
void FillReportPropertyInfo(TLayout &Layout);
// mmoDocProduced says what made the document and is shown when ShowDocProduced is on.
void FillReportDocProduced(TLayout &Layout);
// The text format "%B.Af" built from a number format ("0.00" gives "%1.2f", "#,##0.00" "%5.2f", "0" "%1.0f").
QString MemoDecimalsFormat(const QString &NumberFormat);
// Every text object with a numeric "%...f" format takes the system's decimal separator; then the format built
// from NumberFormat goes to those bound to the field "invqty" (Quantity) or to those bound to no field.
void SetReportMemoDecimals(TLayout &Layout, const QString &NumberFormat, bool Quantity);
void ApplyMoneyDecimals(TLayout &Layout);    // with MoneyFormat
void ApplyQuantityDecimals(TLayout &Layout); // with the preferences' InvQtyFormat
// The captions lblTax1 ... lblTax6 take the tax names; each caption with mmoTax1 ... (and, WithTotals,
// mmoTotalTax1 ...) is shown only when its tax is charged.
void FillReportTaxLabels(TLayout &Layout, bool WithTotals);

// What the reports catalogue has chosen for a preview.
struct TCatalogueChoices
{
    QString NodeCaption;   // the report's name
    QString SalesLocation; // the entry texts of the location lists
    QString StockLocation;
    QString PeriodUnit; // the unit chosen in the Period list (codes 41 and 63)
};

// The layout's component name for a catalogue report code; empty for a code shown without a layout.
QString CatalogueLayoutName(int Code);
// The layout of the code, loaded and made ready for its preview: captions, columns, tax lines, decimals,
// chart, logo, names and period. A code without a layout raises AppError.
TLayout PrepareCatalogueLayout(int Code, const TCatalogueChoices &Choices);
