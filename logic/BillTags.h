#pragma once
#include "foundation/text/Money.h"
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

struct TOrderTotals;

// The tags a bill or kitchen-ticket template fills per category, line and modifier and after the lines, with
// the column widths that line the amounts up on a text bill. Each replacement replaces every occurrence of
// its tag, in exact case; templates have passed NormalizeTemplateTags before.

// The HTML conditions of one rendering: Tags holds for the HTML print module on a printer queue with
// "UseHTMLTags" on, Table when Tags holds and the template has a table. The helpers below act only under
// their condition and otherwise return their input.
struct TBillHtml
{
    bool Tags = false;
    bool Table = false;
};

// Under Table: "<Tag>Text</Tag>".
QString WrapHtmlTag(const TBillHtml &Html, const QString &Text, const QString &Tag);
// Under Tags: Text in a span of the class.
QString WrapSpanClass(const TBillHtml &Html, const QString &Text, const QString &Class);
// Text cut to Width or filled with blanks after it (PadRight) or before it; under Tags every blank of the
// result becomes "&nbsp;".
QString PadBillField(const TBillHtml &Html, const QString &Text, int Width, bool PadRight);

// The column widths of one rendering.
struct TBillWidths
{
    int QtyW = 0, PriceW = 0, TotalW = 0;
    int MaxItemNameLen = 15; // the name's width inside an items block
    int CharsCount = 38;
};

// One order line as its item tags show it.
struct TBillLine
{
    int ItemNo = 0; // running number of the printed line, from 1
    QString Code, Name;
    double Qty = 0;
    Money Price;
    std::array<QString, 6> ApplyTax; // the stored flag texts of the item's taxes 1 to 6
    // With UseTickets: the line's net unit price from the order model; without, the net tags stay.
    std::optional<Money> NetPrice;
};

// The item tags of an items block: each value padded to its width, in a span of its class, in a cell.
void FillItemTags(QString &Row, const TBillLine &Line, const TBillWidths &Widths, const TBillHtml &Html);

struct TBillModifier
{
    QString Name;
    int Qty = 0;
    Money Price;
};
// The modifier tags of a mods block, each a cell without a span.
void FillModTags(QString &Row, const TBillModifier &Modifier, const TBillWidths &Widths,
                 const TBillHtml &Html);

// The category tags of an itemcats block: the name in the width the quantity and amounts leave, the quantity
// in QtyW and the total unpadded.
void FillCategoryTags(QString &Row, const QString &Name, double Qty, Money Total, const TBillWidths &Widths,
                      const TBillHtml &Html);

// What the total tags show besides the order totals and the tax, tips and currency settings.
struct TBillTotalsInput
{
    double ItemsCount = 0; // sum of the printed lines' quantities
    QString DiscName;      // the order's discount name
    int PartsCount = 1;
    int CharsCount = 38;
};

// The total, tax, discount and counter tags after the lines, in their fixed order; the lines of a surcharge,
// discount, discount name, parts count and of taxes 2 to 6 that do not apply are removed whole.
void FillTotalTags(QString &Text, const TOrderTotals &Totals, const TBillTotalsInput &Input,
                   const TBillHtml &Html);

// The built-in bill template, for a bill printed without a template file.
QStringList DefaultBillTemplate();
// The template of a notification printer that has none of its own.
QStringList DefaultTicketTemplate();
