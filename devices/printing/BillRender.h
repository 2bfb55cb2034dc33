#pragma once
#include "devices/fiscal/POSFiscPrinter.h"
#include "foundation/text/Money.h"
#include "logic/BillTags.h"
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QPair>
#include <QString>
#include <array>
#include <optional>
#include <vector>

class TKeltroMemIniFile;
struct TOrderTotals;

// The body of a bill or kitchen ticket: one row per order line, modifier and category in the columns of the
// layout, and the fiscal driver fed line by line when the bill goes to a fiscal printer. Works on lines
// already read, so that it runs without a database.

// The layout keys of section "frmBillConfig" of a settings source (the settings object for a bill, a
// notification printer's own params for its tickets).
struct TBillLayout
{
    bool ShowPricesForItems = true, ShowLogo = true, StretchLogo = true, ShowCategories = true,
         ShowQuantity = true, ShowPrice = false, CalcQtyForCats = false, ShowMenuItemIcons = false,
         ShowTimeAdded = false;
    int IconScaleFactor = 50, LogoScaleFactor = 100, QRCodeScaleFactor = 100;
    bool ShowName = true, ShowDiscountedPrices = false, ShowAltName = false, ShowNote = false,
         UseHTMLTags = true, ShowNotesForItems = false;
    int CashDrawerMode = 0; // 0 the drawer opens before the bill prints, 1 after, 2 on Close Order
    bool AutocutBill = false;
    int CuttingRate = 0;
    bool ShowMenuItems = true, WrapItemNames = false, ShowLogoOnlyOnFirstCopy = false;
    int MaxItemNameLen = 15, CharsCount = 38, BillCopies = 1;
    int PrnModule = 0; // without the key: 1 by "UseAltPrnModule", else 2 by "UseHTMLPrnModule", else 0
    QString PrnCOMPort = QStringLiteral("COM1"), PrnCommand;
    double MarginTop = 1.0, MarginLeft = 1.0, MarginBottom = 1.0, MarginRight = 1.0;
    bool ShowFreeModifiers = true, ShowTaxName = false, PrintInCenter = false;
    QString BillFont; // empty: the printer keeps its font
    bool PrintAllCatsItems = false, PrintOnlyNewItems = true;
};
TBillLayout ReadBillLayout(const TKeltroMemIniFile &Ini);

struct TRenderModifier
{
    QString Name;
    int Qty = 1;
    Money Price;
};

// One order line with its item's data and its modifiers.
struct TRenderLine
{
    int MenuItemId = 0;
    int ItemCatId = 0;
    QString CatName, Name, Code, AltName, Note, CField1, RefundReason, Notes;
    int VatId = 0;
    std::array<QString, 6> ApplyTax; // the stored flags, '1' for a tax the item pays
    bool NonTaxable = false;
    Money Price;
    double Qty = 0;
    QDateTime AddTime; // invalid when not known
    QImage Picture;
    std::vector<TRenderModifier> Modifiers;
    std::optional<Money> NetPrice; // with tickets: the order model's net unit price
};

// The lines of frmDM's qryBill as OpenBillLines left it, each with its modifiers (read in one statement); the
// cursor goes back to the row it was on.
std::vector<TRenderLine> ReadBillLines();

// The line's record for the fiscal driver: its VAT id, the taxes the settings charge and it pays, its product
// code.
TItemRec LineItemRec(const TRenderLine &Line);

// The tax names (TaxName … TaxName6) of the taxes the settings charge and the item pays, joined by ",".
QString LineTaxNames(const TRenderLine &Line);

// The column widths of one rendering; TaxW is the tax-name column of plain item rows.
struct TBillColumns : TBillWidths
{
    int TaxW = 0;
    int ItemNameW() const { return CharsCount - QtyW - PriceW - TaxW - TotalW; }
    int RowNameW() const { return CharsCount - QtyW - PriceW - TotalW; }
};
// Mode 1 a bill, 0 a ticket.
TBillColumns BillColumnWidths(const std::vector<TRenderLine> &Lines, const TBillLayout &Layout, quint8 Mode);

// The fiscal driver's side of a bill: lines go to it as the bill is built.
class TFiscalFeed
{
public:
    // DiscountedPrices: the order discount goes inside the line prices (ShowDiscountedPrices, or a driver
    // that takes no order discount), so that the receipt's total is the bill's.
    TFiscalFeed(TPOSFiscPrinter &Driver, bool ShowName, bool DiscountedPrices, const TOrderTotals &Totals);
    // A negative price goes as a voided line of its absolute value.
    void SendFiscalLine(const QString &Name, const TItemRec &Item, Money Price, double Quantity);
    // After the lines: the order discount (0 when inside the prices; a single line of the discounted subtotal
    // without the item lines).
    void Finish(bool ShowMenuItems);
    // Last: the tips line when there are tips, then the subtotal.
    void SendTipsAndSubtotal();

private:
    TPOSFiscPrinter &m_driver;
    bool m_showName, m_discountedPrices;
    const TOrderTotals &m_totals;
};

// What a rendering gives besides the text.
struct TBillBody
{
    QString Text;          // the template with the lines in place of its blocks or of "--"
    double ItemsCount = 0; // sum of the line quantities
    QList<QPair<QImage, QString>> Bitmaps; // item pictures and the rows they go with
};

// Steps of the lines: the blocks of the template ("<itemcats>", "<items>", "<mods>"), or its "--" lines,
// replaced by the rows of Lines. Fiscal is the bill's fiscal driver (none otherwise); it gets the lines,
// discount, tips and subtotal. Values of the lines are put in as template values (no script marks).
TBillBody RenderBillBody(const QString &Template, const std::vector<TRenderLine> &Lines,
                         const TBillLayout &Layout, quint8 Mode, const TBillHtml &Html, bool HtmlPrint,
                         TFiscalFeed *Fiscal);

// HTML print: the HTML print module on a printer queue (the bill printer's PrinterType 1).
bool BillHtmlPrint(int PrinterType, const TBillLayout &Layout);
// The HTML conditions: HTML print with UseHTMLTags, and then a table in the template.
TBillHtml BillHtmlConditions(int PrinterType, const TBillLayout &Layout, const QString &Template);
