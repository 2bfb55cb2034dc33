/*
 * Fills an HTML invoice template with the data of the open order and hands the page to the report
 * viewer, or opens a preview layout when templates are off. PrintInvoice runs the sequence: it
 * saves and totals the order, opens the bill lines, reads them and replaces the tags group by
 * group in one text. If a fiscal printer is in use, the pass that builds the item rows also sends
 * the lines to its driver, so page and receipt come from the same reading. With the signing
 * service the filled page goes through the driver, and it is shown only if that leaves a journal.
 */
#include "devices/printing/PrintInvoice.h"
#include "data/CodedColumns.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/Prefs.h"
#include "data/SettingsFile.h"
#include "data/SettingsGlobals.h"
#include "data/services/DeviceServices.h"
#include "data/services/DocumentServices.h"
#include "data/services/PosServices.h"
#include "data/services/Services.h"
#include "devices/fiscal/PrinterFijiSDC.h"
#include "devices/printing/BillPrinter.h"
#include "devices/printing/POSPrinter.h"
#include "devices/printing/RenderTicket.h"
#include "foundation/text/Formats.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "foundation/text/TextHelpers.h"
#include "foundation/text/Translator.h"
#include "hotel/ChooseTemplate.h"
#include "logic/AmountInWords.h"
#include "logic/BarcodeLookup.h"
#include "logic/MoneyText.h"
#include "logic/OrderTags.h"
#include "logic/OrderTotals.h"
#include "logic/SecondCurrencyPrices.h"
#include "logic/SharedLookups.h"
#include "logic/SmtpMail.h"
#include "logic/Templates.h"
#include <QSqlQuery>
#include <unordered_map>

namespace {

const QString ItemsTag = QStringLiteral("<items>"), ItemsEndTag = QStringLiteral("</items>");

// Prepares names, notes and other free texts for the page, in the same mode that PrintInvoice
// gives the client and order tags. Formatted amounts and quantities are put in without it.
QString page(const QString &Value)
{
    return TemplateValue(Value, 2);
}

// The exact rate, as the bill has it: a rate of more than four decimals is not cut.
Money timesSecondRate(Money Amount)
{
    return SecondCurrencyAmount(Amount, SecondCurrencyRate);
}

// The money text of Amount cut at the decimal separator: the part before and the part after.
std::pair<QString, QString> wholeAndFraction(Money Amount)
{
    // With "." as the separator, the text 12.50 gives "12" and "50". A text without a separator is
    // returned whole, with an empty second part.
    const QString text = FormatMoney(Amount);
    const qsizetype at = text.indexOf(DecimalSeparator());
    return at < 0 ? std::pair{text, QString()} : std::pair{text.left(at), text.mid(at + 1)};
}

// Row is taken by value, because each line starts from an untouched copy of the template.
QString lineRow(QString Row, const TInvoiceLine &Line, int ItemNo, const QString &TaxLabels)
{
    // The price times the quantity, rounded half to even. The modifiers' prices are not added;
    // they get rows of their own below.
    const Money total = Line.Price.MulHalfEven(Line.Qty);
    const auto [priceI, priceF] = wholeAndFraction(Line.Price);
    const auto [totalI, totalF] = wholeAndFraction(total);
    const std::pair<const char *, QString> tags[] = {
        {"<itemno>", QString::number(ItemNo)},
        {"<itemcode>", page(Line.Code)},
        {"<itemname>", page(Line.Name)},
        {"<itemqty>", FormatQuantity(Line.Qty)},
        {"<itemprice>", FormatMoneyWithSymbol(Line.Price)},
        {"<itemtotal>", FormatMoneyWithSymbol(total)},
        {"<itempricei>", priceI},
        {"<itempricef>", priceF},
        {"<itemtotali>", totalI},
        {"<itemtotalf>", totalF},
        {"<itemprice2>", FormatMoneyWithSecondSymbol(timesSecondRate(Line.Price))},
        {"<itemtotal2>", FormatMoneyWithSecondSymbol(timesSecondRate(total))},
        {"<itemnote>", page(Line.Note)},
        {"<itemnotes>", page(Line.Notes)},
        {"<itemaltname>", page(Line.AltName)},
        {"<itemrecipe>", page(Line.Recipe)},
    };
    // The closing bracket is part of each tag, so "<itemprice>" is not found inside "<itemprice2>"
    // or "<itempricei>".
    for (const auto &[tag, value] : tags)
        ReplaceTag(Row, QLatin1String(tag), value);
    // The tags count from 1 and the fields from 0: CFields[0] fills "<itemcfield1>".
    for (size_t n = 0; n < Line.CFields.size(); ++n)
        ReplaceTag(Row, QStringLiteral("<itemcfield%1>").arg(n + 1), page(Line.CFields[n]));
    // A null text means that no labels were fetched for this row, and the tag then stays in place.
    // A text that is empty but not null would replace it.
    if (!TaxLabels.isNull()) ReplaceTag(Row, QStringLiteral("<itemtaxlabels>"), TaxLabels);
    // The modifier rows follow the item's row and have four fixed cells (name, quantity, price,
    // total), whatever columns the template's row has.
    for (const TRenderModifier &m : Line.Modifiers)
        Row += QStringLiteral("<tr><td>") + page(m.Name) + QStringLiteral("</td><td>") +
               FormatQuantity(m.Qty) + QStringLiteral("</td><td>") + FormatMoneyWithSymbol(m.Price) +
               QStringLiteral("</td><td>") + FormatMoneyWithSymbol(m.Price * m.Qty) +
               QStringLiteral("</td></tr>");
    return Row;
}

// Sends the line and its priced modifiers to the driver; with the signing service, the labels of its taxes.
QString sendLine(const TInvoiceLine &Line, const TInvoiceFiscal &Fiscal)
{
    TItemRec item = LineItemRec(Line);
    // The driver gets a positive price either way: a line at -3.00 goes out as a void item at
    // 3.00. A price of zero counts as a normal item.
    if (Line.Price >= Money())
        Fiscal.Driver->PrintItem(Line.Name, item, Line.Qty, Line.Price);
    else
        Fiscal.Driver->PrintVoidItem(Line.Name, item, Line.Qty, -Line.Price);
    QString labels;
    // Read before the modifiers go to the same driver, so that the labels are those of the line
    // itself. The cast holds because PrintInvoice sets SigningService only when the driver is of
    // this type. A list such as "A","B" in quotes becomes A, B.
    if (Fiscal.SigningService)
        labels = QString(static_cast<TPrinterFijiSDC *>(Fiscal.Driver)->TaxLabels)
                     .remove(QLatin1Char('"'))
                     .replace(QLatin1String(","), QLatin1String(", "));
    // The modifiers are sent with the item's record, apart from CField1.
    item.CField1.clear();
    // A negative ModifierIndent counts as no indent.
    const QString indent(qMax(0, ModifierIndent), QLatin1Char(' '));
    // Modifiers that are free or have a negative price are not sent. The quantity covers the whole
    // line: 2 items with 3 of a modifier each send 6.
    for (const TRenderModifier &m : Line.Modifiers)
        if (m.Price > Money()) Fiscal.Driver->PrintItem(indent + m.Name, item, Line.Qty * m.Qty, m.Price);
    return labels;
}

QString pageWithRate(double Percent)
{
    return FormatTaxRate(Percent) + QLatin1Char('%');
}

// The invoice's tags: an HTML page, with the bill's characters a line for the payment lines.
TOrderTagScreen invoiceTagScreen(int OrderId)
{
    // The width is 38 both without loaded settings and as the default for a missing entry.
    const int chars =
        MemIni ? MemIni->ReadInteger(QStringLiteral("frmBillConfig"), QStringLiteral("CharsCount"), 38) : 38;
    return OrderTagScreenOf(Services::Get<TOrderScreen>(), OrderId, 2, chars);
}

} // namespace

std::vector<TInvoiceLine> ReadInvoiceLines()
{
    std::vector<TInvoiceLine> lines;
    std::vector<TRenderLine> read = ReadBillLines();
    // With no lines there is nothing to complete, and the second query is spared.
    if (read.empty()) return lines;
    // The items' custom fields and recipes, which only the invoice shows, in one statement here rather than
    // as columns of every bill's lines.
    std::unordered_map<int, TInvoiceLine> extras;
    // Takes the order id from the parameter of qryBill, so that query must already have been
    // opened for the wanted order and both readings cover the same one.
    QSqlQuery rows = frmDM->co.Run(
        QStringLiteral(
            "select m.menuitemid, i.cfield1, i.cfield2, i.cfield3, i.cfield4, i.cfield5, i.cfield6, "
            "i.cfield7, i.cfield8, i.cfield9, i.recipe from MenuItem m join Item i on i.itemid = "
            "m.itemid where m.orderid = ?"),
        {frmDM->qryBill->ParamByName(QStringLiteral("orderid")).Value()});
    while (rows.next()) {
        TInvoiceLine &extra = extras[rows.value(0).toInt()];
        // Column 0 is the line's id, so cfield1 to cfield9 are read from columns 1 to 9 and the
        // recipe from column 10. The select list, the size of CFields and these numbers have to
        // change together.
        for (size_t n = 0; n < extra.CFields.size(); ++n)
            extra.CFields[n] = rows.value(int(n) + 1).toString();
        extra.Recipe = rows.value(10).toString();
    }
    for (TRenderLine &line : read) {
        // A line without a row in the query gets a new entry with empty fields here, so it still
        // appears on the invoice.
        TInvoiceLine l = std::move(extras[line.MenuItemId]);
        // Assigns the base part alone. Assigning a whole TInvoiceLine would wipe the custom fields
        // and the recipe just moved in.
        static_cast<TRenderLine &>(l) = std::move(line);
        lines.push_back(std::move(l));
    }
    return lines;
}

void FillInvoiceItems(QString &Text, const std::vector<TInvoiceLine> &Lines, const TInvoiceFiscal &Fiscal)
{
    // The driver takes the lines once, however many sections show them.
    bool sent = false;
    // The text changes length with every section, so the search starts over from the beginning; it
    // ends because each pass replaces the tag it found.
    for (qsizetype at = Text.indexOf(ItemsTag); at >= 0; at = Text.indexOf(ItemsTag)) {
        const qsizetype start = at + ItemsTag.size();
        const qsizetype end = Text.indexOf(ItemsEndTag, start);
        // Used when no end tag follows the start tag: a row of name, quantity, price and total.
        QString rowTemplate =
            QStringLiteral("<tr><td><itemname></td><td><itemqty></td><td><itemprice></td><td>"
                           "<itemtotal></td></tr>");
        // The part between the tags becomes the row template and is cut out together with the end
        // tag. The cut lies behind the start tag, so the position in "at" stays right for the
        // replacement below.
        if (end >= 0) {
            rowTemplate = Text.mid(start, end - start);
            Text.remove(start, end + ItemsEndTag.size() - start);
        }
        QString rows;
        // Numbering starts at 1 again in every section.
        int itemNo = 0;
        for (const TInvoiceLine &line : Lines) {
            // Lines go to the driver during the first section. In later sections the labels are
            // null, so lineRow leaves the tax label tag alone there.
            const QString labels = Fiscal.Driver && !sent ? sendLine(line, Fiscal) : QString();
            rows += lineRow(rowTemplate, line, ++itemNo, Fiscal.SigningService ? labels : QString());
        }
        sent = true;
        Text.replace(at, ItemsTag.size(), rows);
    }
}

void FillInvoiceTotals(QString &Text, const TOrderTotals &Totals, const QString &DiscName, int PartsCount)
{
    const auto money = [](Money m) { return FormatMoneyWithSymbol(m); };
    // For the tags that begin with p, which show amounts without their sign: a total of -5.00
    // appears as 5.00 in "<ptotal>" and keeps its minus in "<total>".
    const auto abs = [](Money m) { return m < Money() ? -m : m; };
    const auto [totalI, totalF] = wholeAndFraction(Totals.OrderTotal);
    // The surcharge is the discount with its sign turned, so a discount of -2.00 reads as a
    // surcharge of 2.00. A discount rate of 0.1 is shown as 10 percent; a discount given as an
    // amount has no rate, and its tag becomes empty.
    const std::pair<const char *, QString> tags[] = {
        {"<subtotal>", money(Totals.OrderSubtotal)},
        {"<psubtotal>", money(abs(Totals.OrderSubtotal))},
        {"<totalnet>", money(Totals.OrderNetTotal)},
        {"<disctotal>", money(Totals.OrderDiscount)},
        {"<pdisctotal>", money(abs(Totals.OrderDiscount))},
        {"<surchargetotal>", money(-Totals.OrderDiscount)},
        {"<discrate>", Totals.OrderDiscTypeID == dtCurrency
                           ? QString()
                           : FormatMoney(Money::fromDouble(Totals.OrderDiscRate * 100)) + QLatin1Char('%')},
        {"<discname>", page(DiscName)},
        {"<partscount>", QString::number(PartsCount)},
        {"<taxestotal>", money(Totals.OrderTaxTotal)},
        {"<ptaxestotal>", money(abs(Totals.OrderTaxTotal))},
        {"<tipstotal>", money(Totals.OrderTips)},
        {"<tipsrate>", pageWithRate(Totals.OrderTipsRate)},
        {"<total>", money(Totals.OrderTotal)},
        {"<ptotal>", money(abs(Totals.OrderTotal))},
        {"<totali>", totalI},
        {"<totalf>", totalF},
        {"<total2>", FormatMoneyWithSecondSymbol(timesSecondRate(Totals.OrderTotal))},
        {"<totalen>", AmountInWordsEnglish(Totals.OrderTotal)},
        {"<totales>", AmountInWordsSpanish(true, Totals.OrderTotal)},
        {"<totalar>", AmountInWordsArabic(Totals.OrderTotal)},
        {"<orderloyaltypoints>", QString::number(Totals.OrderPoints)},
    };
    for (const auto &[tag, value] : tags)
        ReplaceTag(Text, QLatin1String(tag), value);
    // These arrays and OrderTax share one index, so their order must agree. The first tax is
    // always on.
    const bool calcTax[] = {true, CalcTax2, CalcTax3, CalcTax4, CalcTax5, CalcTax6};
    const double taxRate[] = {TaxRate, TaxRate2, TaxRate3, TaxRate4, TaxRate5, TaxRate6};
    for (size_t n = 0; n < 6; ++n) {
        // The tags of a tax that is switched off are not replaced here.
        if (!calcTax[n]) continue;
        // The first tax has no number in its tags: index 0 fills "<taxtotal>", index 2 fills
        // "<taxtotal3>".
        const QString suffix = n ? QString::number(n + 1) : QString();
        ReplaceTag(Text, QStringLiteral("<taxtotal%1>").arg(suffix), money(Totals.OrderTax[n]));
        ReplaceTag(Text, QStringLiteral("<taxrate%1>").arg(suffix), pageWithRate(taxRate[n]));
    }
}

QString InvoiceMailSubject(double OrderNo)
{
    return QStringLiteral("Invoice #") + FormatFloat(Prefs->OrderNoFormat, OrderNo) +
           QStringLiteral(" from ") + GetPropertyName();
}

void PrintInvoice()
{
    TOrderScreen &screen = Services::Get<TOrderScreen>();
    const int orderId = screen.CurrentOrderId();
    if (orderId == 0) return;
    // An order that cannot be saved ends here, before a template is chosen or the fiscal printer
    // gets a line.
    if (!screen.SaveOrder()) return;
    // CurrentOrderTotals is used further down for the tips and the totals, so it is brought up to
    // date first.
    screen.CalcTotal();
    // Has to come before ReadInvoiceLines, which takes up the lines and the order id from this
    // query.
    OpenBillLines(true, orderId, false, false, false);
    if (!Prefs->UseInvoiceTemplate) {
        // The preview's Send Mail offers the invoice's subject as the template's viewer does.
        MailSubject = InvoiceMailSubject(
            frmDM->co.SelectValue(QStringLiteral("select orderno from SOrder where orderid = ?"), {orderId})
                .toDouble());
        Services::Get<TCustomerDocuments>().PreviewInvoiceLayout(orderId);
        return;
    }
    // Static, so the id is still there at the next invoice while the program runs.
    static int lastTemplateId = 0;
    QString text;
    if (!ChooseTemplate(int(TTemplateType::ttInvoice),
                        TranslateText(910, QStringLiteral("Choose Invoice Template")), lastTemplateId, true,
                        text))
        return;
    const std::vector<TInvoiceLine> lines = ReadInvoiceLines();
    // Comes ahead of the replacements: FillInvoiceItems, for one, looks for its tags letter by
    // letter.
    NormalizeTemplateTags(text);
    ReplacePropertyTags(text);
    ReplaceClientTags(screen.qryClient(), text, 2);
    TOrderTagScreen tags = invoiceTagScreen(orderId);
    ReplaceOrderTags(text, tags);

    TInvoiceFiscal fiscal;
    // Without a fiscal printer Driver stays unset, and the later steps test for that. If one is
    // demanded but has no driver, the exception comes before any line is sent.
    if (IsFiscalPrinter) {
        if (!BillPrinter || !BillPrinter->FiscalPrinter)
            throw AppError(TranslateText(15400, QStringLiteral("The fiscal printer \"%1\" is not available."))
                               .arg(BillPrinter ? BillPrinter->FiscPrinterInterface : QString()),
                           15400);
        // A borrowed pointer: BillPrinter keeps the ownership, so the driver must not be replaced
        // until the invoice is done.
        fiscal.Driver = BillPrinter->FiscalPrinter.get();
        // Goes by the driver's real type, not its name. The static casts to TPrinterFijiSDC here
        // and in sendLine rest on this test.
        fiscal.SigningService = dynamic_cast<TPrinterFijiSDC *>(fiscal.Driver) != nullptr;
        // Only the signing service has its receipt opened here, after it was given the order's
        // data and before the first line is sent.
        if (fiscal.SigningService) {
            SetFiscalServiceOrderData(false, orderId);
            fiscal.Driver->BeginReceipt();
        }
    }
    FillInvoiceItems(text, lines, fiscal);
    // Follows the item lines, so that the subtotal comes after everything it covers. Tips are sent
    // as one more item, quantity 1, with a VAT id of their own, and only when they are above zero.
    if (fiscal.Driver && screen.PrintMode() == 1) {
        if (CurrentOrderTotals.OrderTips > Money()) {
            TItemRec tips;
            InitItemRec(tips);
            tips.VatId = TipsVATID;
            fiscal.Driver->PrintItem(TipsName, tips, 1, CurrentOrderTotals.OrderTips);
        }
        fiscal.Driver->PrintSubtotal();
    }
    // The left join keeps the row of an order without a discount; its name is then null and
    // becomes an empty text on the page.
    QSqlQuery order =
        frmDM->co.Run(QStringLiteral("select d.disc_name, o.partscount, o.orderno from SOrder o left "
                                     "join OrderDisc d on d.orderdiscid = o.orderdiscid where "
                                     "o.orderid = ?"),
                      {orderId});
    order.next();
    FillInvoiceTotals(text, CurrentOrderTotals, order.value(0).toString(), order.value(1).toInt());
    ReplaceKsaQrCodeTag(text);
    ReplaceQrCodeTag(text);
    // Set after the tips and subtotal block, which asks for mode 1; any earlier, that block would
    // be skipped.
    screen.SetPrintMode(2);
    // Works with the same tags object as ReplaceOrderTags above.
    ReplacePaymentTags(text, tags);
    if (fiscal.SigningService) {
        auto *service = static_cast<TPrinterFijiSDC *>(fiscal.Driver);
        // The service is handed the page with the item, total and payment tags already replaced,
        // so this block has to stay behind those steps.
        service->BillText = text;
        service->EndReceipt();
        // A refused signature was shown by the driver; an unsigned invoice is not shown.
        if (service->Journal.isEmpty()) return;
        // Read back because the page now lives in the driver's BillText; the local copy is the one
        // from before EndReceipt.
        text = service->BillText;
    }
    // Runs on the page as it will be shown, after the tags and the signing.
    RunTemplateScript(text);
    // Set before the viewer opens, so that a mail sent from there has this invoice's subject.
    MailSubject = InvoiceMailSubject(order.value(2).toDouble());
    Services::Get<TReportViewer>().ShowReport(text, Prefs->AutoPrintInvoice);
}

void RegisterInvoicePrinting()
{
    struct TInvoicePrinting : TInvoiceService
    {
        // The :: calls the free function; an unqualified name would make the method call itself.
        void PrintInvoice() override { ::PrintInvoice(); }
    };
    static TInvoicePrinting service;
    Services::Register<TInvoiceService>(&service);
}
