/*
 * Turns the open order, or the current notification printer's share of it, into printable text. A
 * template is chosen, its tags are replaced step by step with order, line, total and payment
 * values, and the finished text goes to the shared bill printer, to a fiscal driver or into a
 * mail. One internal function does this for print and mail, so both show the same bill. The steps
 * depend on their order: settings are loaded before the printer is configured, lines are read
 * before totals are filled, and a ticket number is taken before a fiscal receipt opens. Printer
 * name and type pass through shared globals that a rendering overwrites.
 */
#include "devices/printing/RenderTicket.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/Prefs.h"
#include "data/SettingsFile.h"
#include "data/SettingsGlobals.h"
#include "data/Transaction.h"
#include "data/services/DeviceServices.h"
#include "data/services/MainFrame.h"
#include "data/services/PosServices.h"
#include "data/services/Prompt.h"
#include "data/services/Services.h"
#include "devices/fiscal/PrinterFijiSDC.h"
#include "devices/printing/BillPrinter.h"
#include "devices/printing/BillRender.h"
#include "devices/printing/POSPrinter.h"
#include "foundation/system/Errors.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "foundation/text/TextHelpers.h"
#include "foundation/text/TextLines.h"
#include "foundation/text/Translator.h"
#include "hotel/ChooseTemplate.h"
#include "logic/BarcodeLookup.h"
#include "logic/BillTags.h"
#include "logic/ElectronicJournal.h"
#include "logic/OrderModel.h"
#include "logic/FormHelpers.h"
#include "logic/OrderNumbers.h"
#include "logic/OrderTags.h"
#include "logic/OrderTotals.h"
#include "logic/PoleMessages.h"
#include "logic/SharedLookups.h"
#include "logic/Templates.h"
#include <QFile>
#include <QSqlQuery>

namespace {

const QString CRLF = QStringLiteral("\r\n");
const QString FiscalServiceDriver = QStringLiteral("FijiSDC");

Connection &co()
{
    return frmDM->co;
}

QString fieldText(Dataset &Row, const char *Column)
{
    return Row.FieldByName(QLatin1String(Column)).AsString();
}

} // namespace

// The same printer object serves bills and tickets, so its settings are given again for each
// rendering and nothing from the previous job decides the next.
void ConfigureBillPrinter(TPOSPrinter &Printer, const TBillLayout &L, const QString &Name, int SettingsType)
{
    Printer.Copies = L.BillCopies;
    Printer.SetPrinterName(Name);
    Printer.SetPrinterType(SettingsType);
    // For type 1 the name set above is replaced by the one without the local computer prefix.
    // renderTicket repeats this rule when a printer is chosen late.
    if (SettingsType == 1) Printer.SetPrinterName(StripLocalComputerPrefix(Name));
    Printer.ShowLogo = L.ShowLogo;
    Printer.ShowLogoOnlyOnFirstCopy = L.ShowLogoOnlyOnFirstCopy;
    Printer.LogoPath = LogoPath;
    Printer.StretchLogo = L.StretchLogo;
    Printer.AutocutBill = L.AutocutBill;
    Printer.CuttingRate = L.CuttingRate;
    // An empty BillFont leaves the printer with the font it already has.
    if (!L.BillFont.isEmpty()) {
        const TStoredFont font = TextToFont(L.BillFont);
        Printer.SetFont(&font.Font);
    }
    Printer.PrintInCenter = L.PrintInCenter;
    Printer.ShowMenuItemIcons = L.ShowMenuItemIcons;
    Printer.IconScaleFactor = L.IconScaleFactor;
    Printer.LogoScaleFactor = L.LogoScaleFactor;
    Printer.QRCodeScaleFactor = L.QRCodeScaleFactor;
    Printer.PrnModule = L.PrnModule;
    Printer.PrnCOMPort = L.PrnCOMPort;
    Printer.PrnCommand = L.PrnCommand;
    Printer.MarginTop = L.MarginTop;
    Printer.MarginLeft = L.MarginLeft;
    Printer.MarginBottom = L.MarginBottom;
    Printer.MarginRight = L.MarginRight;
}

TOrderTagScreen OrderTagScreenOf(const TOrderScreen &Screen, int OrderId, quint8 Mode, int CharsCount)
{
    TOrderTagScreen s;
    s.OrderId = OrderId;
    s.PrintMode = Mode;
    s.TicketStatus = Screen.TicketStatus();
    s.CharsCount = CharsCount;
    // The left join keeps the order's row when it has no table; the table text is then empty.
    QSqlQuery q = co().Run(QStringLiteral("select t.code, o.persons, o.address, o.status from SOrder o left join "
                                          "RTable t on t.tableid = o.tableid where o.orderid = ?"),
                           {OrderId});
    if (q.next()) {
        s.TableText = q.value(0).toString();
        s.PersonsText = q.value(1).toString();
        s.AddressText = q.value(2).toString();
        // Status 0 means open; a null status also converts to 0 and so counts as open. Without a
        // row the defaults of the structure stay.
        s.IsOrderOpen = q.value(3).toInt() == 0;
    }
    return s;
}

namespace {

TBillTotalsInput totalsInput(int OrderId, double ItemsCount, int CharsCount)
{
    TBillTotalsInput in;
    in.ItemsCount = ItemsCount;
    in.CharsCount = CharsCount;
    QSqlQuery q = co().Run(QStringLiteral("select d.disc_name, o.partscount from SOrder o left join OrderDisc d "
                                          "on d.orderdiscid = o.orderdiscid where o.orderid = ?"),
                           {OrderId});
    if (q.next()) {
        in.DiscName = q.value(0).toString();
        // At least one part, so null or 0 gives 1 while 4 stays 4.
        in.PartsCount = std::max(1, q.value(1).toInt());
    }
    return in;
}

// The first "<qrcode>" … "</qrcode>" section cut out of Text; its content.
QString cutQrCode(QString &Text)
{
    const QString open = QStringLiteral("<qrcode>"), close = QStringLiteral("</qrcode>");
    const qsizetype at = Text.indexOf(open);
    // The closing tag is looked for from the opening one onwards, so a stray closing tag earlier
    // in the text is not matched.
    const qsizetype end = at < 0 ? -1 : Text.indexOf(close, at);
    // Without a complete section Text stays untouched, and the empty result looks the same as that
    // of an empty section.
    if (end < 0) return QString();
    const QString content = Text.mid(at + open.size(), end - at - open.size());
    // Both tags go with the content: for "A<qrcode>X</qrcode>B", at is 1 and end is 10, so 18
    // characters are removed, "AB" stays and "X" is returned.
    Text.remove(at, end + close.size() - at);
    return content;
}

void openDrawer()
{
    if (auto *main = Services::Slot<TMainFrame>()) main->OpenCashDrawer();
}

// Message 174 and the bill configuration; whether a bill printer is chosen afterwards.
bool askForBillPrinter()
{
    ShowMessage(TranslateText(
        174, QStringLiteral("You did not select yet a printer for printing bills.\nNow we will show Bill "
                            "Configuration window.\nPlease select there Printer tab, then press Choose button "
                            "to choose a printer.\nAfter that press Save button to save the configuration.")));
    if (auto *config = Services::Slot<TBillConfigServices>()) config->ShowBillConfig(1);
    // The settings are loaded again so that the test below sees what was saved in the window, not
    // the empty name that led here.
    LoadBillPrinterSettings(*MemIni);
    return !BillPrinterName.isEmpty();
}

// Output of a fiscal bill: the receipt ends on its device; the signing service's journal is printed.
bool endFiscalReceipt(TPOSPrinter &Printer, TPOSFiscPrinter &Driver, const QString &Text)
{
    const bool accepted = Driver.EndReceipt();
    // Both the interface name and the driver's class must match; otherwise the driver is handled
    // as an ordinary fiscal printer, whose own answer is the result.
    auto *service = Printer.FiscPrinterInterface == FiscalServiceDriver ? dynamic_cast<TPrinterFijiSDC *>(&Driver)
                                                                         : nullptr;
    if (!service) return accepted;
    Printer.QRCodeText = service->VerificationQRCode;
    // For the service the result comes from its journal: an empty one prints nothing and gives
    // false, else the print decides.
    if (service->Journal.isEmpty()) return false;
    const QString tag = QStringLiteral("<fiscaljournal>");
    const qsizetype at = Text.indexOf(tag);
    // The journal takes the place of the first tag, with the bill text around it. Without the tag
    // the journal alone is printed.
    return Printer.PrintBillText(at < 0 ? service->Journal
                                        : Text.left(at) + service->Journal + Text.mid(at + tag.size()));
}

} // namespace

int LastCashDrawerMode = 0;
int LastCharsCount = 38;

QStringList BillTemplateLines()
{
    QFile file(frmDM->DataFolder + QStringLiteral("billtemp.cfg"));
    if (!file.exists()) return DefaultBillTemplate();
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(QStringLiteral("Cannot read the file \"%1\".").arg(file.fileName()), 0, file.errorString());
    TTextEncoding encoding;
    return SplitTextLines(DecodeText(file.readAll(), DefaultCodePage, encoding));
}

namespace {

// RenderTicket; with MailText the bill alone is rendered into it for a mail: nothing is printed or taken (no
// ticket number, no fiscal receipt, no drawer or pole display).
bool renderTicket(quint8 Mode, QList<int> *TicketLines, QString *MailText)
{
    if (!BillPrinter) throw AppError(QStringLiteral("The bill printer is not ready."));
    TPOSPrinter &printer = *BillPrinter;
    TOrderScreen &screen = Services::Get<TOrderScreen>();
    const int orderId = screen.CurrentOrderId();
    const bool bill = Mode == 1;

    // 1 to 3: template, settings and printer.
    QString tmpl;
    TKeltroMemIniFile ticketIni;
    int settingsType = 0;
    if (bill) {
        int templateId = 0;
        QString body;
        // When no template is chosen, the bill falls back on this workstation's template.
        if (ChooseTemplate(9, TranslateText(948, QStringLiteral("Choose Template")), templateId, false, body))
            tmpl = body;
        else
            tmpl = BillTemplateLines().join(CRLF);
        // Has to come before PrinterType is read, because a ticket rendered earlier may have left
        // its own printer in these globals.
        LoadBillPrinterSettings(*MemIni);
        settingsType = PrinterType;
    } else {
        // The caller positions this query; template, printer and settings all come from its
        // current row.
        Dataset &row = *frmDM->qryNotifPrinters;
        tmpl = fieldText(row, "template");
        if (tmpl.isEmpty()) tmpl = DefaultTicketTemplate().join(CRLF);
        BillPrinterName = fieldText(row, "ldn");
        // The stored type is one lower than the printer type used here: cntype 0 becomes 1.
        settingsType = row.FieldByName(QStringLiteral("cntype")).AsInteger() + 1;
        PrinterType = settingsType;
        // The row's parameters are kept as ini text, so the layout of a ticket can be read by the
        // same function as that of a bill.
        ticketIni.SetStrings(SplitTextLines(fieldText(row, "params")));
    }
    NormalizeTemplateTags(tmpl);
    const TBillLayout layout = ReadBillLayout(bill ? *MemIni : ticketIni);
    LastCashDrawerMode = layout.CashDrawerMode;
    LastCharsCount = layout.CharsCount;
    ConfigureBillPrinter(printer, layout, BillPrinterName, settingsType);

    // 4: the lines. A bill's totals are those of the lines it lists, the order as stored: the screen reads it
    // whole first (a line another workstation added since counts), and shows what the bill says.
    ReplacePropertyTags(tmpl);
    if (bill) screen.CalcTotal();
    OpenBillLines(bill, orderId, layout.PrintOnlyNewItems, layout.ShowCategories, layout.PrintAllCatsItems);
    std::vector<TRenderLine> lines = ReadBillLines();
    // With tickets in use, the net price read from the database gives way to the order model's
    // amount for the line.
    if (Prefs->UseTickets)
        for (TRenderLine &line : lines)
            line.NetPrice = screen.OrderModel().GetLineAmount(line.MenuItemId);
    // Only a ticket stops here; a bill without lines is still rendered.
    if (!bill && lines.empty()) return true;
    // Filled before any output, so the list holds the lines even when printing fails later. The
    // caller needs the returned result to know whether they were printed.
    if (TicketLines)
        for (const TRenderLine &line : lines)
            TicketLines->append(line.MenuItemId);
    const TOrderTagScreen tags = OrderTagScreenOf(screen, orderId, Mode, layout.CharsCount);
    ReplaceOrderTags(tmpl, tags);
    // The printer object outlives the rendering, so the pictures of the previous one are cleared
    // before new ones are added below.
    printer.ClearBitmaps(ItemIconWidth, ItemIconHeight);

    // 13 (taken first): the ticket number of a bill. A bill that cannot have its number stops here, before a
    // receipt is opened on a fiscal device that nothing would then close.
    int ticketNo = 0;
    QString series;
    if (bill && Prefs->UseTickets && !MailText) {
        const int typeId = screen.OrderTypeId();
        // Zero means that no number could be had. For a mail this is skipped, ticketNo stays 0 and
        // the ticket tags are left unreplaced further down.
        ticketNo = RunWork(co(), [&] { return NextTicketNo(co(), typeId, series, tags.TicketStatus == 2, 0); });
        if (ticketNo == 0) return false;
    }

    // 5 to 12: rows, fiscal lines and totals.
    const bool fiscal = bill && IsFiscalPrinter && !MailText;
    std::optional<TFiscalFeed> feed;
    if (fiscal) {
        // Checked before the receipt begins, as a missing driver could not take any of the lines.
        if (!printer.FiscalPrinter) {
            ShowError(AppError(TranslateText(15400, QStringLiteral("The fiscal printer \"%1\" is not available."))
                                   .arg(printer.FiscPrinterInterface),
                               15400));
            return false;
        }
        // The service's order data is set before the receipt begins.
        SetFiscalServiceOrderData(true, orderId);
        printer.FiscalPrinter->BeginReceipt();
        const QString driver = printer.FiscPrinterInterface;
        const bool takesDiscount = driver == QLatin1String("OPOS") || driver == QLatin1String("SlpFp");
        // Only the two drivers named above follow the layout's choice of discounted prices; the
        // others get true. With ShowDiscountedPrices off, "OPOS" gets false and "FijiSDC" gets
        // true.
        feed.emplace(*printer.FiscalPrinter, layout.ShowName, layout.ShowDiscountedPrices || !takesDiscount,
                     CurrentOrderTotals);
    }
    const TBillHtml html = BillHtmlConditions(printer.PrinterType, layout, tmpl);
    // Rendering the rows also feeds the lines to the fiscal driver, so one pass serves paper and
    // device. Without an open receipt the feed is null and only text is made.
    TBillBody body = RenderBillBody(tmpl, lines, layout, Mode, html, BillHtmlPrint(printer.PrinterType, layout),
                                    feed ? &*feed : nullptr);
    for (const auto &[picture, row] : body.Bitmaps)
        printer.AddBitmap(picture, row);
    QString text = body.Text;
    // Follows the body because the item count is known only after the rows are rendered.
    FillTotalTags(text, CurrentOrderTotals, totalsInput(orderId, body.ItemsCount, layout.CharsCount), html);

    if (ticketNo != 0) {
        ReplaceTag(text, QStringLiteral("<ticketno>"), QString::number(ticketNo));
        ReplaceTag(text, QStringLiteral("<ticketseries>"), series);
        ReplaceTag(text, QStringLiteral("<ordertypecode>"),
                   co().SelectValue(QStringLiteral("select code from ordertype where ordertypeid=?"),
                                    {screen.OrderTypeId()})
                       .toString());
    }

    // 14 to 18.
    screen.SetPrintMode(Mode);
    ReplacePaymentTags(text, tags);
    if (bill && !MailText) {
        ShowPoleMessage(QStringLiteral("OnPrintBill"));
        // Pole display and drawer act before the output, so a print that fails afterwards does not
        // undo them. Drawer modes other than 0 do not open it here.
        if (layout.CashDrawerMode == 0) openDrawer();
    }
    // The script runs once order, total and payment tags are replaced, so it works on their
    // values. Leading line breaks are trimmed afterwards, which also catches those it leaves.
    RunTemplateScript(text);
    text = TrimLeadingLineBreaks(text);
    if (MailText) {
        // A QR code is a picture of the printout; the mail carries the text.
        cutQrCode(text);
        *MailText = text;
        return true;
    }
    // A fiscal bill is left out because the signing service supplies its QR text when the receipt
    // ends.
    if (bill && !fiscal && text.contains(QLatin1String("<qrcode>"))) {
        ReplaceKsaQrCodeTag(text);
        // The tag is replaced first, so the cut section carries the final content. For printer
        // type 1 with module 2 the section stays in the text instead.
        if (!(printer.PrinterType == 1 && printer.PrnModule == 2)) printer.QRCodeText = cutQrCode(text);
    }

    // 19 and 20: the output.
    if (bill && (printer.PrinterType == 0 || printer.PrinterType == 1) && BillPrinterName.isEmpty() && !fiscal) {
        if (!askForBillPrinter()) return false;
        // The printer was configured while the name was still empty, so the chosen one has to be
        // given to it now, by the same prefix rule.
        printer.SetPrinterName(settingsType == 1 ? StripLocalComputerPrefix(BillPrinterName) : BillPrinterName);
    }
    if (fiscal) return endFiscalReceipt(printer, *printer.FiscalPrinter, text);
    if (!printer.PrintBillText(text)) return false;
    // Reached only after the printer accepted the text; a fiscal bill has already returned above.
    WriteElectronicJournal(text, IsTaxInvoiceOrderType(screen.OrderTypeId()), false);
    return true;
}

} // namespace

bool RenderTicket(quint8 Mode, QList<int> *TicketLines)
{
    return renderTicket(Mode, TicketLines, nullptr);
}

QString RenderBillMailText()
{
    QString text;
    // The result can be ignored: each stop that gives false belongs to printing or to a number or
    // receipt that a mail does not take. The shared printer is still reconfigured.
    renderTicket(1, nullptr, &text);
    return text;
}
