/*
 * Turns the lines of an order into the body text of a bill or ticket and feeds a fiscal driver on
 * the way. The current order is first read from the database into plain line records; column
 * widths are then measured over those records. A builder collects the rows of one category in a
 * buffer and writes them out when the category changes, and the result is set into the template.
 * The fiscal calls run in a fixed order: item lines, discount, tips, subtotal. Which taxes count
 * comes from global settings, read at the time of the call.
 */
#include "devices/printing/BillRender.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/SettingsGlobals.h"
#include "foundation/formula/CalculText.h"
#include "foundation/text/Formats.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "logic/MoneyText.h"
#include "logic/OrderTotals.h"
#include "logic/SharedLookups.h"
#include "logic/SqlValues.h"
#include "logic/Templates.h"
#include <QSqlQuery>
#include <algorithm>
#include <unordered_map>

namespace {

const QString CRLF = QStringLiteral("\r\n");
const QString Section = QStringLiteral("frmBillConfig");

// A value of the order as the template takes it: its script marks kept from opening a block.
QString value(const QString &Text)
{
    return TemplateValue(Text, 1);
}

// Breaks at blanks, tabs and hyphens; when the wrapping yields no value, the text is used as it
// is.
QString wrapped(const QString &Text, int Width)
{
    return WrapText(Text, CRLF, QStringLiteral(" \t-"), Width).value_or(Text);
}

// Text between the first Open and the next Close; empty when either is missing.
QString between(const QString &Text, const QString &Open, const QString &Close)
{
    const qsizetype at = Text.indexOf(Open);
    if (at < 0) return QString();
    const qsizetype from = at + Open.size();
    const qsizetype end = Text.indexOf(Close, from);
    return end < 0 ? QString() : Text.mid(from, end - from);
}

// Without the tag the whole text counts as lying before it, while after() gives an empty string.
QString before(const QString &Text, const QString &Tag)
{
    const qsizetype at = Text.indexOf(Tag);
    return at < 0 ? Text : Text.left(at);
}

QString after(const QString &Text, const QString &Tag)
{
    const qsizetype at = Text.indexOf(Tag);
    return at < 0 ? QString() : Text.mid(at + Tag.size());
}

// Tax counts from zero: 0 stands for CalcTax and 5 for CalcTax6. There is no range check, so
// callers must stay within 0 to 5.
bool charges(int Tax)
{
    const bool calc[] = {CalcTax, CalcTax2, CalcTax3, CalcTax4, CalcTax5, CalcTax6};
    return calc[Tax];
}

TItemRec lineItem(const TRenderLine &Line)
{
    TItemRec item;
    InitItemRec(item);
    item.VatId = Line.VatId;
    bool *flags[] = {&item.ApplyTax1, &item.ApplyTax2, &item.ApplyTax3,
                     &item.ApplyTax4, &item.ApplyTax5, &item.ApplyTax6};
    // A tax applies only when the settings charge it and the line's flag is exactly "1". With
    // CalcTax2 off, a line flagged "1" for the second tax still gets ApplyTax2 false.
    for (int n = 0; n < 6; ++n)
        *flags[n] = charges(n) && Line.ApplyTax[size_t(n)] == QLatin1String("1");
    item.NonTaxable = Line.NonTaxable;
    item.CField1 = Line.CField1;
    return item;
}

} // namespace

TItemRec LineItemRec(const TRenderLine &Line)
{
    return lineItem(Line);
}

namespace {

// Builds the rows of one rendering.
class TBodyBuilder
{
public:
    // Cuts the nested blocks out of the template once: the modifier block is looked for inside the
    // item block, not in the whole template. The layout, HTML conditions and columns are kept as
    // references, so they must outlive the builder.
    TBodyBuilder(const QString &Template, const TBillLayout &Layout, quint8 Mode, const TBillHtml &Html,
                 TFiscalFeed *Fiscal, const TBillColumns &Columns)
        : L(Layout), m_mode(Mode), H(Html), m_fiscal(Fiscal), W(Columns)
    {
        if (Template.contains(QLatin1String("</itemcats>")))
            CatTemplate = between(Template, QStringLiteral("<itemcats>"), QStringLiteral("</itemcats>"));
        HasItems = Template.contains(QLatin1String("</items>"));
        if (HasItems) {
            ItemTemplate = between(Template, QStringLiteral("<items>"), QStringLiteral("</items>"));
            if (ItemTemplate.contains(QLatin1String("</mods>")))
                ModTemplate = between(ItemTemplate, QStringLiteral("<mods>"), QStringLiteral("</mods>"));
        }
    }

    // Lines must arrive grouped by category, since a change of ItemCatId closes the open one; a
    // category that comes back later gets a second heading. First is needed because m_catId starts
    // at 0, which a line without a category can also have.
    void AddLine(const TRenderLine &Line, bool First)
    {
        Body.ItemsCount += Line.Qty;
        if (First || Line.ItemCatId != m_catId) {
            if (!First) FlushCategory();
            m_catId = Line.ItemCatId;
            m_catName = Line.CatName.trimmed();
            m_catTotal = Money();
            m_catQty = 0;
            m_buffer.clear();
        }
        // Only the line's own price times its quantity is added; modifier prices are not added
        // separately.
        m_catTotal += Line.Price.MulHalfEven(Line.Qty);
        // Two lines with quantities 2 and 3 give a category quantity of 5 with CalcQtyForCats,
        // otherwise 2, the number of lines.
        m_catQty += L.CalcQtyForCats ? Line.Qty : 1;
        // Without item rows no fiscal lines are sent from here either; TFiscalFeed::Finish then
        // sends one line for the whole order.
        if (L.ShowMenuItems) addItemRows(Line);
    }

    // Writes the open category to the body. AddLine calls it when the next category starts, and
    // RenderBillBody once more after the last line, without which the last category would be
    // missing. It leaves the buffer filled, so a second call in a row would write the same rows
    // again.
    void FlushCategory()
    {
        const int nameW = W.RowNameW();
        if (!CatTemplate.isEmpty()) {
            QString cat = CatTemplate;
            // The tags are filled before the rows go in, so the text of the rows is not searched
            // for category tags.
            FillCategoryTags(cat, value(m_catName), m_catQty, m_catTotal, W, H);
            if (HasItems)
                Body.Text += before(cat, QStringLiteral("<items>")) + m_buffer + after(cat, QStringLiteral("</items>"));
            else
                Body.Text += cat.replace(QStringLiteral("<items>"), m_buffer);
            return;
        }
        if (L.ShowCategories) {
            QString header = PadBillField(H, value(m_catName), nameW, true) +
                             PadBillField(H, FormatQuantity(m_catQty), W.QtyW, false);
            if (pricesShown()) {
                // A category has no unit price; blanks of the same width keep its total under the
                // totals of the items.
                if (L.ShowPrice) header += QString(W.PriceW, QLatin1Char(' '));
                header += PadBillField(H, FormatMoneyWithSymbol(m_catTotal), W.TotalW, false);
            }
            Body.Text += header + CRLF;
        }
        if (L.ShowMenuItems) Body.Text += m_buffer;
    }

    // Until RenderBillBody sets it into the template, Text holds just the rows written so far.
    TBillBody Body;
    QString CatTemplate, ItemTemplate, ModTemplate;
    bool HasItems = false;

private:
    // BillColumnWidths tests the same condition before it measures the money columns; change both
    // together, or the cells and their widths no longer match.
    bool pricesShown() const { return m_mode == 1 || L.ShowPricesForItems; }
    QString td(const QString &Text) const { return WrapHtmlTag(H, Text, QStringLiteral("td")); }
    // The text is padded before the tags go around it, so the width counts characters of text and
    // not of markup.
    QString cell(const QString &Text, int Width, bool PadRight, const char *Class) const
    {
        return td(WrapSpanClass(H, PadBillField(H, Text, Width, PadRight), QLatin1String(Class)));
    }
    void addRow(const QString &Row) { m_buffer += WrapHtmlTag(H, Row, QStringLiteral("tr")) + CRLF; }

    // Adds one line's rows in printing order: the item, the rest of a long name, the alternative
    // name and note, the modifiers, then the time, refund reason and notes. The fiscal line goes
    // out before the modifiers, so the driver receives them after their item.
    void addItemRows(const TRenderLine &Line)
    {
        const QString name = value(Line.Name);
        int nameW = W.ItemNameW();
        QString row;
        if (HasItems) {
            row = ItemTemplate;
            TBillLine tags;
            // Numbers run on through the whole rendering and do not restart with a category.
            tags.ItemNo = ++m_itemNo;
            tags.Code = value(Line.Code);
            tags.Name = name;
            tags.Qty = Line.Qty;
            tags.Price = Line.Price;
            tags.ApplyTax = Line.ApplyTax;
            tags.NetPrice = Line.NetPrice;
            FillItemTags(row, tags, W, H);
            // With an item template the name is limited by MaxItemNameLen rather than by what the
            // other columns leave over; the wrapping below has to continue from that same limit.
            nameW = W.MaxItemNameLen;
        } else {
            row = cell(name, nameW, true, "itemname") +
                  cell(FormatQuantity(Line.Qty), W.QtyW, false, "itemqty");
            if (pricesShown()) {
                if (L.ShowPrice) row += cell(FormatMoneyWithSymbol(Line.Price), W.PriceW, false, "itemprice");
                row += cell(FormatMoneyWithSymbol(Line.Price.MulHalfEven(Line.Qty)), W.TotalW, false,
                            "itemtotal");
            }
            if (L.ShowTaxName) row += td(QLatin1Char(' ') + PadBillField(H, LineTaxNames(Line), W.TaxW, true));
        }
        addRow(row);
        // With a width of 15, a name of 20 characters gets a second row holding its last 5.
        if (L.WrapItemNames && name.size() > nameW) addRow(td(name.mid(nameW)));
        if (L.ShowAltName && !Line.AltName.isEmpty())
            addRow(td(PadBillField(H, value(Line.AltName), W.CharsCount, true)));
        if (L.ShowNote && !Line.Note.isEmpty()) addRow(td(wrapped(value(Line.Note), W.CharsCount)));
        // The row is stored as it stands here, without the surrounding row tag that addRow puts
        // into the buffer.
        if (L.ShowMenuItemIcons && !Line.Picture.isNull()) Body.Bitmaps.append({Line.Picture, row});
        // Stays at its defaults without a fiscal feed, which does no harm because addModifiers
        // uses it only when there is one. The driver gets the raw name, not the one prepared for
        // the template.
        TItemRec item;
        if (m_fiscal) {
            item = lineItem(Line);
            m_fiscal->SendFiscalLine(Line.Name, item, Line.Price, Line.Qty);
        }
        addModifiers(Line, item);
        if (L.ShowTimeAdded && Line.AddTime.isValid())
            m_buffer += wrapped(FormatDateTime(QString(), Line.AddTime), W.CharsCount) + CRLF;
        if (m_mode == 1 && !Line.RefundReason.isEmpty())
            m_buffer += wrapped(value(Line.RefundReason), W.CharsCount) + CRLF;
        if (L.ShowNotesForItems && !Line.Notes.isEmpty())
            m_buffer += wrapped(value(Line.Notes), W.CharsCount) + CRLF;
    }

    // Item is taken by value because the record is altered for the modifiers. With a modifier
    // template the rows are gathered in modRows and put into the item's row at the end; otherwise
    // they follow as rows of their own.
    void addModifiers(const TRenderLine &Line, TItemRec Item)
    {
        const QString indent(ModifierIndent, QLatin1Char(' '));
        QString modRows;
        for (const TRenderModifier &m : Line.Modifiers) {
            // A price of zero or below counts as free: such a modifier can be hidden by
            // ShowFreeModifiers and is never sent to the fiscal driver.
            const bool priced = m.Price > Money();
            if (!priced && !L.ShowFreeModifiers) continue;
            if (HasItems && !ModTemplate.isEmpty()) {
                QString row = ModTemplate;
                FillModTags(row, {value(m.Name), m.Qty, m.Price}, W, H);
                modRows += WrapHtmlTag(H, row, QStringLiteral("tr"));
            } else {
                QString row = td(PadBillField(H, indent + value(m.Name), W.RowNameW(), true)) +
                              td(PadBillField(H, QString::number(m.Qty), W.QtyW, false));
                if (pricesShown()) {
                    if (L.ShowPrice) row += td(PadBillField(H, FormatMoneyWithSymbol(m.Price), W.PriceW, false));
                    row += td(PadBillField(H, FormatMoneyWithSymbol(m.Price * m.Qty), W.TotalW, false));
                }
                addRow(row);
            }
            if (m_fiscal && priced) {
                // The product code belongs to the item, so it is cleared for the modifier, while
                // the tax flags of the line stay.
                Item.CField1.clear();
                Item.VatId = Line.VatId;
                // The quantity covers the whole line: 2 portions with a modifier quantity of 3 are
                // sent as 6.
                m_fiscal->SendFiscalLine(indent + m.Name, Item, m.Price, Line.Qty * m.Qty);
            }
        }
        // The search runs from the end because this item's row was added last and the blocks of
        // earlier items are already replaced. It also runs when modRows is empty, so that an item
        // without modifiers does not keep the raw block in its text.
        if (HasItems && !ModTemplate.isEmpty()) {
            const QString open = QStringLiteral("<mods>"), close = QStringLiteral("</mods>");
            const qsizetype at = m_buffer.lastIndexOf(open);
            const qsizetype end = at < 0 ? -1 : m_buffer.indexOf(close, at);
            if (end >= 0) m_buffer.replace(at, end + close.size() - at, modRows);
        }
    }

    const TBillLayout &L;
    quint8 m_mode;
    const TBillHtml &H;
    TFiscalFeed *m_fiscal;
    const TBillColumns &W;
    int m_catId = 0, m_itemNo = 0;
    // m_buffer holds the rows of the open category; AddLine empties it when a new one starts.
    QString m_catName, m_buffer;
    Money m_catTotal;
    double m_catQty = 0;
};

} // namespace

TBillLayout ReadBillLayout(const TKeltroMemIniFile &Ini)
{
    TBillLayout l;
    // These helpers pass the field's present value as the default, so a missing key leaves what
    // TBillLayout was initialised with.
    const auto b = [&Ini](const char *Key, bool &Value) { Value = Ini.ReadBool(Section, QLatin1String(Key), Value); };
    const auto i = [&Ini](const char *Key, int &Value) { Value = Ini.ReadInteger(Section, QLatin1String(Key), Value); };
    const auto f = [&Ini](const char *Key, double &Value) { Value = Ini.ReadFloat(Section, QLatin1String(Key), Value); };
    const auto s = [&Ini](const char *Key, QString &Value) { Value = Ini.ReadString(Section, QLatin1String(Key), Value); };
    b("ShowPricesForItems", l.ShowPricesForItems);
    b("ShowLogo", l.ShowLogo);
    b("StretchLogo", l.StretchLogo);
    b("ShowCategories", l.ShowCategories);
    b("ShowQuantity", l.ShowQuantity);
    b("ShowPrice", l.ShowPrice);
    b("CalcQtyForCats", l.CalcQtyForCats);
    b("ShowMenuItemIcons", l.ShowMenuItemIcons);
    b("ShowTimeAdded", l.ShowTimeAdded);
    i("IconScaleFactor", l.IconScaleFactor);
    i("LogoScaleFactor", l.LogoScaleFactor);
    i("QRCodeScaleFactor", l.QRCodeScaleFactor);
    b("ShowName", l.ShowName);
    b("ShowDiscountedPrices", l.ShowDiscountedPrices);
    b("ShowAltName", l.ShowAltName);
    b("ShowNote", l.ShowNote);
    b("UseHTMLTags", l.UseHTMLTags);
    b("ShowNotesForItems", l.ShowNotesForItems);
    i("CashDrawerMode", l.CashDrawerMode);
    b("AutocutBill", l.AutocutBill);
    i("CuttingRate", l.CuttingRate);
    b("ShowMenuItems", l.ShowMenuItems);
    b("WrapItemNames", l.WrapItemNames);
    b("ShowLogoOnlyOnFirstCopy", l.ShowLogoOnlyOnFirstCopy);
    i("MaxItemNameLen", l.MaxItemNameLen);
    i("CharsCount", l.CharsCount);
    i("BillCopies", l.BillCopies);
    // -1 marks a missing key, and a stored -1 is treated alike. If both fallback switches are on,
    // UseAltPrnModule wins.
    l.PrnModule = Ini.ReadInteger(Section, QStringLiteral("PrnModule"), -1);
    if (l.PrnModule == -1) {
        if (Ini.ReadBool(Section, QStringLiteral("UseAltPrnModule"), false))
            l.PrnModule = 1;
        else
            l.PrnModule = Ini.ReadBool(Section, QStringLiteral("UseHTMLPrnModule"), false) ? 2 : 0;
    }
    s("PrnCOMPort", l.PrnCOMPort);
    s("PrnCommand", l.PrnCommand);
    f("MarginTop", l.MarginTop);
    f("MarginLeft", l.MarginLeft);
    f("MarginBottom", l.MarginBottom);
    f("MarginRight", l.MarginRight);
    b("ShowFreeModifiers", l.ShowFreeModifiers);
    b("ShowTaxName", l.ShowTaxName);
    b("PrintInCenter", l.PrintInCenter);
    s("BillFont", l.BillFont);
    b("PrintAllCatsItems", l.PrintAllCatsItems);
    b("PrintOnlyNewItems", l.PrintOnlyNewItems);
    return l;
}

// Gives an empty list when the query is closed or has no rows. The lines keep the order of the
// query, on which the grouping by category in TBodyBuilder depends.
std::vector<TRenderLine> ReadBillLines()
{
    Dataset &bill = *frmDM->qryBill;
    std::vector<TRenderLine> lines;
    if (!bill.Active() || bill.IsEmpty()) return lines;
    // The modifiers of every line of the order in one statement, put in the order they were made in here:
    // from the order's lines to their modifiers, as the outer join keeps it, where an inner one lets the
    // engine walk every modifier ever written.
    struct Made
    {
        // The menumodid, used only for sorting and dropped when the modifiers move to their line.
        int Key;
        TRenderModifier Modifier;
    };
    std::unordered_map<int, std::vector<Made>> modifiers;
    QSqlQuery rows = frmDM->co.Run(
        QStringLiteral("select mm.menuitemid, mm.menumodid, md.name, mm.qty, mm.price from MenuItem m "
                       "left join MenuMod mm on mm.menuitemid = m.menuitemid "
                       "left join Modifier md on md.modifierid = mm.modifierid "
                       "where m.orderid = ? and mm.menumodid is not null"),
        {bill.ParamByName(QStringLiteral("orderid")).Value()});
    while (rows.next())
        modifiers[rows.value(0).toInt()].push_back(
            {rows.value(1).toInt(),
             {rows.value(2).toString(), rows.value(3).toInt(), MoneyValue(rows.value(4))}});
    // The columns by number, read row by row without moving the current row.
    const auto column = [&bill](const char *Name) { return bill.FieldByName(QLatin1String(Name)).Index(); };
    const int menuItemId = column("menuitemid"), itemCatId = column("itemcatid"), catName = column("catname"),
              name = column("name"), code = column("code"), altName = column("altname"),
              note = column("note"), cField1 = column("cfield1"), refundReason = column("refundreason"),
              notes = column("notes"), vatId = column("vatid"), nonTaxable = column("nontaxable"),
              price = column("price"), qty = column("qty"), addTime = column("addtime"),
              largeIcon = column("largeicon");
    // Position 0 is the column without a number. The order must match charges() and LineTaxNames,
    // which use the same positions.
    const char *const taxes[] = {"applytax", "applytax2", "applytax3", "applytax4", "applytax5", "applytax6"};
    std::array<int, 6> applyTax{};
    for (size_t n = 0; n < applyTax.size(); ++n)
        applyTax[n] = column(taxes[n]);
    lines.reserve(size_t(bill.RecordCount()));
    for (int r = 0; r < bill.RecordCount(); ++r) {
        const auto text = [&bill, r](int Index) { return bill.ValueAt(r, Index).toString(); };
        TRenderLine l;
        l.MenuItemId = bill.ValueAt(r, menuItemId).toInt();
        l.ItemCatId = bill.ValueAt(r, itemCatId).toInt();
        l.CatName = text(catName);
        l.Name = text(name);
        l.Code = text(code);
        l.AltName = text(altName);
        l.Note = text(note);
        l.CField1 = text(cField1);
        l.RefundReason = text(refundReason);
        l.Notes = text(notes);
        l.VatId = bill.ValueAt(r, vatId).toInt();
        for (size_t n = 0; n < applyTax.size(); ++n)
            l.ApplyTax[n] = text(applyTax[n]);
        l.NonTaxable = FlagValue(bill.ValueAt(r, nonTaxable));
        l.Price = bill.ValueAt(r, price).value<Money>(); // a DECIMAL column: held as Money, null as 0
        l.Qty = bill.ValueAt(r, qty).toDouble();
        const QVariant added = bill.ValueAt(r, addTime);
        // A null leaves AddTime invalid, and addItemRows then prints no time.
        if (!added.isNull()) l.AddTime = added.toDateTime();
        const QVariant picture = bill.ValueAt(r, largeIcon);
        // Data that cannot be decoded leaves the picture null, and the line is then rendered
        // without one.
        if (!picture.isNull()) l.Picture.loadFromData(picture.toByteArray());
        // The modifiers are moved out of the map, not copied, so this relies on a menuitemid
        // occurring once among the rows.
        if (const auto found = modifiers.find(l.MenuItemId); found != modifiers.end()) {
            std::vector<Made> &made = found->second;
            std::sort(made.begin(), made.end(), [](const Made &a, const Made &b) { return a.Key < b.Key; });
            l.Modifiers.reserve(made.size());
            for (Made &m : made)
                l.Modifiers.push_back(std::move(m.Modifier));
        }
        lines.push_back(std::move(l));
    }
    return lines;
}

// With TaxName "A" and TaxName3 "C", a line that pays the first and third tax gives "A,C"; a tax
// the settings do not charge is left out even if the line is flagged for it.
QString LineTaxNames(const TRenderLine &Line)
{
    const QString names[] = {TaxName, TaxName2, TaxName3, TaxName4, TaxName5, TaxName6};
    QStringList out;
    for (int n = 0; n < 6; ++n)
        if (charges(n) && Line.ApplyTax[size_t(n)] == QLatin1String("1")) out << names[n];
    return out.join(QLatin1Char(','));
}

// Measures over the whole order before any row is built, so that the columns line up from the
// first row to the last.
TBillColumns BillColumnWidths(const std::vector<TRenderLine> &Lines, const TBillLayout &Layout, quint8 Mode)
{
    TBillColumns w;
    w.CharsCount = Layout.CharsCount;
    w.MaxItemNameLen = Layout.MaxItemNameLen;
    w.QtyW = Layout.ShowQuantity ? 2 : 0;
    if (Mode != 1 && !Layout.ShowPricesForItems && Layout.ShowQuantity)
        // A quantity wider than its two places widens the column for this ticket rather than being cut.
        for (const TRenderLine &l : Lines)
            w.QtyW = std::max(w.QtyW, int(FormatQuantity(l.Qty).size()));
    if (Mode == 1 || Layout.ShowPricesForItems) {
        int total = 0, price = 0, qty = w.QtyW, tax = 0;
        for (const TRenderLine &l : Lines) {
            total = std::max(total, int(FormatMoneyWithSymbol(l.Price.MulHalfEven(l.Qty)).size()));
            price = std::max(price, int(FormatMoneyWithSymbol(l.Price).size()));
            if (Layout.ShowQuantity) qty = std::max(qty, int(FormatQuantity(l.Qty).size()));
            if (Layout.ShowTaxName) tax = std::max(tax, int(LineTaxNames(l).size()));
        }
        // The added 1 keeps a blank between columns. A longest total of 9 characters gives max(9,
        // 11) + 1 = 12, one of 13 gives 14. With 38 characters, a quantity column of 3, a total of
        // 12 and no price or tax column, 38 - 3 - 12 = 23 remain for the name.
        w.TotalW = std::max(total, 11) + 1;
        w.PriceW = std::max(price, 7) + 1;
        if (Layout.ShowQuantity) w.QtyW = std::max(qty, 2) + 1;
        w.TaxW = tax;
    }
    // Comes last to override the measured width: the builder leaves the price cell out under the
    // same switch, and its space goes to the name.
    if (!Layout.ShowPrice) w.PriceW = 0;
    return w;
}

// Driver and Totals are held by reference and must outlive the feed.
TFiscalFeed::TFiscalFeed(TPOSFiscPrinter &Driver, bool ShowName, bool DiscountedPrices, const TOrderTotals &Totals)
    : m_driver(Driver), m_showName(ShowName), m_discountedPrices(DiscountedPrices), m_totals(Totals)
{
}

// Both items and modifiers pass through here, so they get the same treatment of name and discount.
void TFiscalFeed::SendFiscalLine(const QString &Name, const TItemRec &Item, Money Price, double Quantity)
{
    const QString name = m_showName ? Name : QString();
    // The unit price is reduced and rounded before the driver multiplies by the quantity: 10.00 at
    // a rate of 0.1 goes out as 10.00 * 0.9 = 9.00.
    if (m_discountedPrices && m_totals.OrderDiscount != Money())
        Price = RoundToCurrency(Price.MulHalfEven(1.0 - m_totals.OrderDiscRate));
    if (Price >= Money())
        m_driver.PrintItem(name, Item, Quantity, Price);
    else
        m_driver.PrintVoidItem(name, Item, Quantity, -Price);
}

void TFiscalFeed::Finish(bool ShowMenuItems)
{
    m_driver.Discount = m_discountedPrices ? Money() : m_totals.OrderDiscount;
    // No item lines were sent in this case, so one line carries the order. Its amount already has
    // the discount taken off, hence the driver's discount is reset to 0, and the line goes
    // straight to the driver because SendFiscalLine could reduce it again.
    if (!ShowMenuItems) {
        m_driver.Discount = Money();
        TItemRec item;
        InitItemRec(item);
        m_driver.PrintItem(QString(), item, 1, m_totals.OrderDiscountedSubtotal);
    }
}

void TFiscalFeed::SendTipsAndSubtotal()
{
    if (m_totals.OrderTips > Money()) {
        TItemRec item;
        InitItemRec(item);
        item.VatId = TipsVATID;
        SendFiscalLine(TipsName, item, m_totals.OrderTips, 1);
    }
    m_driver.PrintSubtotal();
}

TBillBody RenderBillBody(const QString &Template, const std::vector<TRenderLine> &Lines,
                         const TBillLayout &Layout, quint8 Mode, const TBillHtml &Html, bool HtmlPrint,
                         TFiscalFeed *Fiscal)
{
    // The builder keeps a reference to these widths, so they must exist before it and last as
    // long.
    const TBillColumns columns = BillColumnWidths(Lines, Layout, Mode);
    TBodyBuilder b(Template, Layout, Mode, Html, Fiscal, columns);
    for (size_t n = 0; n < Lines.size(); ++n)
        b.AddLine(Lines[n], n == 0);
    if (Fiscal) Fiscal->Finish(Layout.ShowMenuItems);
    // An order without lines has no open category, and a flush would print an empty heading.
    if (!Lines.empty()) b.FlushCategory();
    const bool itemCats = Template.contains(QLatin1String("</itemcats>"));
    // The closing dashed line belongs to plain templates; with item or category blocks, or an HTML
    // table in HTML print, the template itself shapes the end of the list.
    if (!(HtmlPrint && Template.contains(QLatin1String("<table"))) && !b.HasItems && !itemCats)
        b.Body.Text += QString(Layout.CharsCount, QLatin1Char('-'));
    if (Fiscal) Fiscal->SendTipsAndSubtotal();
    QString text;
    // The category block is tested first because the item block may lie inside it and has then
    // been filled by FlushCategory. A template with neither block has every "--" replaced by the
    // rows.
    if (itemCats)
        text = before(Template, QStringLiteral("<itemcats>")) + b.Body.Text + after(Template, QStringLiteral("</itemcats>"));
    else if (b.HasItems)
        text = before(Template, QStringLiteral("<items>")) + b.Body.Text + after(Template, QStringLiteral("</items>"));
    else
        text = QString(Template).replace(QStringLiteral("--"), b.Body.Text);
    b.Body.Text = text;
    // Body is a member of the local builder, so a plain return would copy it, pictures list
    // included.
    return std::move(b.Body);
}

bool BillHtmlPrint(int PrinterType, const TBillLayout &Layout)
{
    return PrinterType == 1 && Layout.PrnModule == 2;
}

TBillHtml BillHtmlConditions(int PrinterType, const TBillLayout &Layout, const QString &Template)
{
    TBillHtml h;
    // HTML print can be on while the tags are off: printer type 1 with PrnModule 2 but without
    // UseHTMLTags gives false for both fields. RenderBillBody therefore takes HtmlPrint
    // separately.
    h.Tags = BillHtmlPrint(PrinterType, Layout) && Layout.UseHTMLTags;
    h.Table = h.Tags && Template.contains(QLatin1String("<table"));
    return h;
}
