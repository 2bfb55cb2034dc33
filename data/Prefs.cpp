/*
 * Holds the program's settings and moves them between a TPrefs object and one section of an ini
 * file. A single table, made by keys(), ties stored names to fields and defaults; the constructor,
 * LoadPrefs and SavePrefs pass it to the functions that reset, read and write. Each FTP server has
 * a smaller table of the same kind, whose key names begin with the server's name, so the names
 * must be set before loading or saving. The turnover-discount list stays outside the tables and is
 * stored as one text.
 */
#include "data/Prefs.h"
#include "foundation/system/Errors.h"
#include "foundation/system/Installation.h"
#include "foundation/text/KeltroMemIniFile.h"

// Starts out null: a TPrefs has to be assigned before anything dereferences it. Assigning another
// one destroys the old object, so pointers to its fields must not be kept across that.
std::unique_ptr<TPrefs> Prefs;

namespace {

// Loading and saving share this section name. It is a QString built while the program starts, in
// an order not fixed between source files, so another file's global initialiser must not call
// LoadPrefs or SavePrefs.
const QString Main = QStringLiteral("Main");
// Colour numbers as the settings keep them: system colours have the top byte 0xFF.
constexpr qint32 Black = 0;
// As 32 bits this is 0xFF000005, because -16777216 is 0xFF000000 and 5 is added: the marker in the
// top byte and 5 below it. The signed type is what makes the number negative.
constexpr qint32 WindowColour = -16777211;
// Likewise -16777216 + 15, or 0xFF00000F. Black, being 0, has no marker byte and is a plain
// colour.
constexpr qint32 ButtonFaceColour = -16777201;
// Named once for both LoadPrefs and SavePrefs, because the list has no entry in keys(); an entry
// of this name there would write to the same key.
const QString TurnoverDiscountKey = QStringLiteral("TurnoverDiscount");

// The card gateway's production address; its host is a value of the installation.
const QString &cardGatewayUrl()
{
    // Built on the first call, which comes from keys() while the first TPrefs is constructed, and
    // kept until the program ends; a host changed in the installation later takes effect at the
    // next start. keys() runs again at each load and save, and the static spares those another
    // look at the installation's values.
    static const QString url = QStringLiteral("https://%1/xml/v1/request.api")
                                   .arg(TInstallation().Value(QStringLiteral("CardGatewayHost")));
    return url;
}

// Each key is the server's name followed by a fixed word: for the server named Secondary the site
// is under SecondaryFTPSite and the port under SecondaryFTPPort. Two servers of the same name
// would share their keys, so the names have to differ. The entries refer to the fields of s, so s
// must outlive the returned table.
TSettingKeys ftpKeys(TFTPServer &s)
{
    const QString &p = s.Name;
    // The port's default is given as text, not as a number. The placeholders of FTPFileName are
    // stored as they stand; nothing here fills in the date.
    return {
        {p + "FTPSite", Key(s.FTPSite, "")},
        {p + "FTPPort", Key(s.FTPPort, "21")},
        {p + "FTPPassive", Key(s.FTPPassive, false)},
        {p + "FTPUserName", Key(s.FTPUserName, "")},
        {p + "FTPUserPassword", Key(s.FTPUserPassword, "")},
        {p + "FTPRemoteFolder", Key(s.FTPRemoteFolder, "")},
        {p + "FTPFileName", Key(s.FTPFileName, "<yyyy><mm><dd>.csv")},
        {p + "FTPReportType", Key(s.FTPReportType, 0)},
    };
}

} // namespace

TPrefs::TPrefs()
{
    // ftpKeys makes the key names from this text, which is not a stored setting itself. Changing
    // it would send the second server to other keys, and its saved values would no longer be read.
    FTPServers[1].Name = QStringLiteral("Secondary");
    // Puts the defaults into the fields, so that the object has defined settings before any
    // LoadPrefs. Only the entries of keys() are reached this way.
    ResetSettingKeys(keys());
}

// The turnover list is read last and its conversion error is caught here, so an unreadable list
// does not cost the settings read before it. An error out of ReadSettingKeys is not caught and
// would leave the object partly loaded.
void TPrefs::LoadPrefs(const TKeltroMemIniFile &Ini)
{
    ReadSettingKeys(Ini, Main, keys());
    for (TFTPServer &server : FTPServers)
        ReadSettingKeys(Ini, Main, ftpKeys(server));
    // Only EConvertError counts as an unreadable list; any other exception goes on to the caller.
    try {
        TurnoverDiscount.LoadFromText(Ini.ReadString(Main, TurnoverDiscountKey, QString()));
    } catch (const EConvertError &) {
        // Clearing also drops pairs that an earlier load left or that were taken in before the
        // error, so no half-read list remains. The next SavePrefs writes the list as it then is
        // over the unreadable text.
        TurnoverDiscount.ClearPairs(); // an unreadable list is the default: no pairs
    }
}

// Writes the same groups that LoadPrefs reads. They share no key, so their order does not matter,
// but a setting handled outside the tables has to be added to both methods.
void TPrefs::SavePrefs(TKeltroMemIniFile &Ini) const
{
    WriteSettingKeys(Ini, Main, keys());
    // LoadFromText has to be able to read this text back, or the next load clears the list.
    Ini.WriteString(Main, TurnoverDiscountKey, TurnoverDiscount.SaveToText());
    // ftpKeys takes a server it may change, because LoadPrefs reads into the same table. The cast
    // in this const method is right only as long as WriteSettingKeys just reads the fields.
    for (const TFTPServer &server : FTPServers)
        WriteSettingKeys(Ini, Main, ftpKeys(const_cast<TFTPServer &>(server)));
}

// A new setting needs its field and one line here, and is then reset, loaded and saved alike. The
// quoted name is what the ini file knows, so WorkerLogggingEvents and AwaysNewOrder have to be
// kept letter for letter, or saved values are passed over and the default applies. A name may
// appear only once, since two entries of one name would overwrite each other on saving.
TSettingKeys TPrefs::keys() const
{
    // SavePrefs is const and needs the table, while the constructor and LoadPrefs write through
    // it; so the method is const and the cast yields entries that can be written. A const caller
    // may pass the table only to code that reads, or it would change an object meant to stay
    // constant.
    auto &p = const_cast<TPrefs &>(*this);
    // The entries refer to this object's fields, so the table must not be kept beyond the object.
    // A colour entry carries its default number, a font entry only the field's address. Defaults
    // have to suit their fields: DefaultReorderPoint has the fraction 0.0 where MaxShortNo has the
    // whole number 100, and CheckOutTime and CheckInTime are times of day, 12:00 and 14:00.
    // Placeholders, as in BackupFileName and EmailFromName, are kept as plain text.
    return {
        // General
        {"UseTables", Key(p.UseTables, true)},
        {"UseWebServer", Key(p.UseWebServer, false)},
        {"UseAPIServer", Key(p.UseAPIServer, false)},
        {"ShowHelpButtons", Key(p.ShowHelpButtons, true)},
        {"AllowCheckoutWithDueBalance", Key(p.AllowCheckoutWithDueBalance, false)},
        {"AllowChargingToRoom", Key(p.AllowChargingToRoom, false)},
        {"UseWorkerLogging", Key(p.UseWorkerLogging, false)},
        {"WorkerLogggingEvents", Key(p.WorkerLogggingEvents, "")},
        {"AutoCalcTaxesOnPurchases", Key(p.AutoCalcTaxesOnPurchases, false)},
        {"UseTickets", Key(p.UseTickets, false)},
        // Order
        {"ShowFlaggedOrders", Key(p.ShowFlaggedOrders, false)},
        {"WindowAfterCloseOrder", Key(p.WindowAfterCloseOrder, 0)},
        {"PrintBillsForCashOrders", Key(p.PrintBillsForCashOrders, false)},
        {"GroupSameItems", Key(p.GroupSameItems, true)},
        {"AskForPrintBill", Key(p.AskForPrintBill, false)},
        {"UseDueDates", Key(p.UseDueDates, false)},
        {"KeepOldOrderEDate", Key(p.KeepOldOrderEDate, false)},
        {"AutoResetOrderNo", Key(p.AutoResetOrderNo, false)},
        {"OrderNoResetPeriod", Key(p.OrderNoResetPeriod, 0)},
        // Order buttons
        {"ShowDiscountField", Key(p.ShowDiscountField, true)},
        {"ShowChooseDiscount", Key(p.ShowChooseDiscount, true)},
        {"CanTypeDiscount", Key(p.CanTypeDiscount, true)},
        {"ShowChooseWaitress", Key(p.ShowChooseWaitress, false)},
        {"ShowOrderTypeButton", Key(p.ShowOrderTypeButton, true)},
        {"ShowClientTypeButton", Key(p.ShowClientTypeButton, false)},
        {"ShowTaxFreeButton", Key(p.ShowTaxFreeButton, true)},
        {"ShowPrintBillButton", Key(p.ShowPrintBillButton, true)},
        {"AllowCurrencyDiscounts", Key(p.AllowCurrencyDiscounts, true)},
        {"ShowPrintInvoiceButton", Key(p.ShowPrintInvoiceButton, true)},
        {"ShowDocProduced", Key(p.ShowDocProduced, true)},
        {"AwaysNewOrder", Key(p.AwaysNewOrder, false)},
        {"ShowItemCodeField", Key(p.ShowItemCodeField, true)},
        {"ShowNewOrderButton", Key(p.ShowNewOrderButton, true)},
        // Order details
        {"ShowChooseItemQty", Key(p.ShowChooseItemQty, false)},
        {"ShowItemsCatsLeft", Key(p.ShowItemsCatsLeft, false)},
        {"ClearItemQty", Key(p.ClearItemQty, false)},
        {"ShowItemsCats", Key(p.ShowItemsCats, true)},
        {"InvoiceCustomSummary", Key(p.InvoiceCustomSummary, "")},
        {"UseInvoiceTemplate", Key(p.UseInvoiceTemplate, false)},
        {"OrderNoFormat", Key(p.OrderNoFormat, "0")},
        {"TotalRoundAmount", Key(p.TotalRoundAmount, Money())},
        {"AutoSearchItem", Key(p.AutoSearchItem, false)},
        {"SearchItemName", Key(p.SearchItemName, false)},
        {"AutoSelectTable", Key(p.AutoSelectTable, true)},
        {"TotalRoundMethod", Key(p.TotalRoundMethod, 0)},
        {"AutoPrintInvoice", Key(p.AutoPrintInvoice, false)},
        {"AskForItemNote", Key(p.AskForItemNote, false)},
        {"DisplayItemNoteInsteadOfName", Key(p.DisplayItemNoteInsteadOfName, false)},
        {"AutoSelectTag", Key(p.AutoSelectTag, false)},
        {"ShowAltName", Key(p.ShowAltName, false)},
        {"AutoSelectOrderType", Key(p.AutoSelectOrderType, false)},
        {"ItemsInfoTemplate", Key(p.ItemsInfoTemplate, "")},
        // Item buttons
        {"ShowRemoveItem", Key(p.ShowRemoveItem, true)},
        {"OnlyAdminsCanRemoveItem", Key(p.OnlyAdminsCanRemoveItem, true)},
        {"ShowRefundItem", Key(p.ShowRefundItem, true)},
        {"OnlyAdminsCanRefundItem", Key(p.OnlyAdminsCanRefundItem, true)},
        {"ShowNoteItem", Key(p.ShowNoteItem, true)},
        {"OnlyAdminsCanNoteItem", Key(p.OnlyAdminsCanNoteItem, true)},
        {"ShowChangePrice", Key(p.ShowChangePrice, true)},
        {"OnlyAdminsCanChangePrice", Key(p.OnlyAdminsCanChangePrice, true)},
        {"ShowRemoveModifier", Key(p.ShowRemoveModifier, true)},
        {"OnlyAdminsCanRemoveModifier", Key(p.OnlyAdminsCanRemoveModifier, true)},
        {"ShowItemBtnsLeft", Key(p.ShowItemBtnsLeft, false)},
        {"CPAllowNegativePrices", Key(p.CPAllowNegativePrices, false)},
        {"RemoveAllItemsOnePress", Key(p.RemoveAllItemsOnePress, false)},
        {"CanRemoveNotifiedItems", Key(p.CanRemoveNotifiedItems, true)},
        {"ShowChangeQty", Key(p.ShowChangeQty, true)},
        // Orders
        {"ShowChitNumber", Key(p.ShowChitNumber, false)},
        {"ShowDailyTotals", Key(p.ShowDailyTotals, false)},
        {"UseShortNumbers", Key(p.UseShortNumbers, false)},
        {"MaxShortNo", Key(p.MaxShortNo, 100)},
        // Clients
        {"ClientTypeOrderNoFormat", Key(p.ClientTypeOrderNoFormat, "0")},
        {"UseClientAccounts", Key(p.UseClientAccounts, true)},
        {"DefaultCAccountLimit", Key(p.DefaultCAccountLimit, 0)},
        {"UseAccountLimits", Key(p.UseAccountLimits, true)},
        {"ClientCField1Name", Key(p.ClientCField1Name, "")},
        {"ClientCField2Name", Key(p.ClientCField2Name, "")},
        {"ClientCField3Name", Key(p.ClientCField3Name, "")},
        {"ClientCField4Name", Key(p.ClientCField4Name, "")},
        {"ClientCField5Name", Key(p.ClientCField5Name, "")},
        // Take payment
        {"ShowOpenCashDrawer", Key(p.ShowOpenCashDrawer, true)},
        {"OnlyAdminsOpenCashDrawer", Key(p.OnlyAdminsOpenCashDrawer, false)},
        {"ShowMoreButton", Key(p.ShowMoreButton, true)},
        {"ClearAmountPaid", Key(p.ClearAmountPaid, false)},
        {"AlwaysMultiPayments", Key(p.AlwaysMultiPayments, false)},
        {"AutoChooseDefPmntMethod", Key(p.AutoChooseDefPmntMethod, true)},
        {"ClearAmountPaidCash", Key(p.ClearAmountPaidCash, false)},
        {"AutoPutToClientAccount", Key(p.AutoPutToClientAccount, false)},
        {"RequireClientChoosingForTotal", Key(p.RequireClientChoosingForTotal, false)},
        {"RequireMinTotal", Key(p.RequireMinTotal, Money())},
        {"RequireVATID", Key(p.RequireVATID, false)},
        {"RequireClientChoosingForRefunds", Key(p.RequireClientChoosingForRefunds, false)},
        // Colours and fonts
        {"OrdersOpenSelFillColor", TColourRef{&p.OrdersOpenSelFillColor, Black}},
        {"OrdersOpenNormalFillColor", TColourRef{&p.OrdersOpenNormalFillColor, WindowColour}},
        {"OrdersClosedSelFillColor", TColourRef{&p.OrdersClosedSelFillColor, Black}},
        {"OrdersClosedNormalFillColor", TColourRef{&p.OrdersClosedNormalFillColor, ButtonFaceColour}},
        {"OrderFlaggedItemsColor", TColourRef{&p.OrderFlaggedItemsColor, ButtonFaceColour}},
        {"OrdersOpenSelFont", TFontRef{&p.OrdersOpenSelFont}},
        {"OrdersOpenNormalFont", TFontRef{&p.OrdersOpenNormalFont}},
        {"OrdersClosedSelFont", TFontRef{&p.OrdersClosedSelFont}},
        {"OrdersClosedNormalFont", TFontRef{&p.OrdersClosedNormalFont}},
        {"OrderOrderedItemsFont", TFontRef{&p.OrderOrderedItemsFont}},
        {"OrderTotalSummaryFont", TFontRef{&p.OrderTotalSummaryFont}},
        {"OrderGrandTotalFont", TFontRef{&p.OrderGrandTotalFont}},
        {"OrderFlaggedItemsFont", TFontRef{&p.OrderFlaggedItemsFont}},
        {"KitchenBarItemsFont", TFontRef{&p.KitchenBarItemsFont}},
        {"ChooseItemFont", TFontRef{&p.ChooseItemFont}},
        // Shifts
        {"TillLocation", Key(p.TillLocation, 0)},
        {"ShowListOfOrders", Key(p.ShowListOfOrders, false)},
        {"ZOutPrintMode", Key(p.ZOutPrintMode, 0)},
        {"TillStartServer", Key(p.TillStartServer, false)},
        {"LoginByPasswordOnly", Key(p.LoginByPasswordOnly, false)},
        {"XZOutShowOrderTypesForPayMeth", Key(p.XZOutShowOrderTypesForPayMeth, false)},
        {"XZOutShowDepositsForPayMeth", Key(p.XZOutShowDepositsForPayMeth, false)},
        // End of day
        {"ShowBackupDataOption", Key(p.ShowBackupDataOption, true)},
        {"ShowUploadSalesDataOption", Key(p.ShowUploadSalesDataOption, false)},
        {"CreateEJournal", Key(p.CreateEJournal, false)},
        {"CreateTwoEJournals", Key(p.CreateTwoEJournals, false)},
        {"BackupFolder", Key(p.BackupFolder, "")},
        {"BackupFileName", Key(p.BackupFileName, "backup<yyyy><mm><dd>-<hh><nn>.zip")},
        {"UseLeftAlignZOut", Key(p.UseLeftAlignZOut, false)},
        // Menu items
        {"UseSalesLocations", Key(p.UseSalesLocations, false)},
        {"AllowItemsWithSameName", Key(p.AllowItemsWithSameName, true)},
        {"ForbidDupItemsOnImport", Key(p.ForbidDupItemsOnImport, false)},
        // Inventory
        {"UseInventoryModule", Key(p.UseInventoryModule, true)},
        {"InvMethod", Key(p.InvMethod, 0)},
        {"InvQtyFormat", Key(p.InvQtyFormat, "0.000")},
        {"AllowSellWithZeroQty", Key(p.AllowSellWithZeroQty, true)},
        {"SpreadDiscount", Key(p.SpreadDiscount, true)},
        {"UnlimitedPropagation", Key(p.UnlimitedPropagation, false)},
        {"CreateNewItemsOnImport", Key(p.CreateNewItemsOnImport, false)},
        {"UsePriceLevels", Key(p.UsePriceLevels, false)},
        {"DefaultPriceLevel", Key(p.DefaultPriceLevel, 0)},
        {"AutoSelectExpItems", Key(p.AutoSelectExpItems, false)},
        {"DefaultReorderPoint", Key(p.DefaultReorderPoint, 0.0)},
        // E-mail
        {"EmailFromAddress", Key(p.EmailFromAddress, "")},
        {"EmailFromName", Key(p.EmailFromName, "<propertyname>")},
        {"SMTPServer", Key(p.SMTPServer, "")},
        {"EmailDoAuth", Key(p.EmailDoAuth, false)},
        {"EmailUserName", Key(p.EmailUserName, "")},
        {"EmailPassword", Key(p.EmailPassword, "")},
        {"NotifEmail", Key(p.NotifEmail, "")},
        {"SendEmailOnCloseOrder", Key(p.SendEmailOnCloseOrder, false)},
        {"SendEmailOnEndOfDay", Key(p.SendEmailOnEndOfDay, false)},
        // Barcode reader
        {"UseBarcodeReader", Key(p.UseBarcodeReader, false)},
        {"BarcodeReaderLDN", Key(p.BarcodeReaderLDN, "")},
        {"LoginEmplBarcodeCard", Key(p.LoginEmplBarcodeCard, false)},
        {"UseBarcodeReaderForClientCards", Key(p.UseBarcodeReaderForClientCards, false)},
        {"PriceInBarcode", Key(p.PriceInBarcode, false)},
        {"BarcodeDigitsAfterDecimal", Key(p.BarcodeDigitsAfterDecimal, 4)},
        {"BarcodeHasCheckDigit", Key(p.BarcodeHasCheckDigit, false)},
        {"BarcodeQtyOne", Key(p.BarcodeQtyOne, false)},
        {"Is18DigitsBarcode", Key(p.Is18DigitsBarcode, false)},
        {"ProcVarLenBarcodes", Key(p.ProcVarLenBarcodes, false)},
        {"KeepNonFoundBarcode", Key(p.KeepNonFoundBarcode, false)},
        // Card reader
        {"UseMSR", Key(p.UseMSR, false)},
        {"MSRLDN", Key(p.MSRLDN, "")},
        {"LoginEmplSwipeCard", Key(p.LoginEmplSwipeCard, false)},
        {"UseMSRForClientCards", Key(p.UseMSRForClientCards, false)},
        // Caller ID
        {"UseCallerID", Key(p.UseCallerID, false)},
        {"CallerIDComPort", Key(p.CallerIDComPort, "COM1")},
        {"CallerIDComSpeed", Key(p.CallerIDComSpeed, 9600)},
        {"CallerIDDevice", Key(p.CallerIDDevice, "modem")},
        {"CallerIDInitCmd", Key(p.CallerIDInitCmd, "AT#CID=1")},
        // Credit cards
        {"ProcessCreditCards", Key(p.ProcessCreditCards, false)},
        {"CCGateway", Key(p.CCGateway, 0)},
        {"ReadCardsByMSR", Key(p.ReadCardsByMSR, true)},
        {"CCAllowManualEntry", Key(p.CCAllowManualEntry, true)},
        {"CCAcceptOffline", Key(p.CCAcceptOffline, false)},
        {"CCAPILoginID", Key(p.CCAPILoginID, "")},
        {"CCTransKey", Key(p.CCTransKey, "")},
        {"CCMarketType", Key(p.CCMarketType, "2")},
        {"CCIsTestMode", Key(p.CCIsTestMode, true)},
        {"CCPOSTtoURL", Key(p.CCPOSTtoURL, cardGatewayUrl())},
        {"CCMerchantID", Key(p.CCMerchantID, "")},
        {"CCTerminalID", Key(p.CCTerminalID, "")},
        {"CCPadType", Key(p.CCPadType, "None")},
        {"CCSecureDevice", Key(p.CCSecureDevice, "PDC2")},
        {"CCCOMPort", Key(p.CCCOMPort, 0)},
        {"CCHostList", Key(p.CCHostList, "")},
        {"CCClientServerPassword", Key(p.CCClientServerPassword, "")},
        // Reports
        {"MidnightMinutes", Key(p.MidnightMinutes, 0)},
        {"WSShowPropertyName", Key(p.WSShowPropertyName, false)},
        // Custom item fields
        {"ItemCField1Name", Key(p.ItemCField1Name, "")},
        {"ItemCField2Name", Key(p.ItemCField2Name, "")},
        {"ItemCField3Name", Key(p.ItemCField3Name, "")},
        {"ItemCField4Name", Key(p.ItemCField4Name, "")},
        {"ItemCField5Name", Key(p.ItemCField5Name, "")},
        {"ItemCField6Name", Key(p.ItemCField6Name, "")},
        {"ItemCField7Name", Key(p.ItemCField7Name, "")},
        {"ItemCField8Name", Key(p.ItemCField8Name, "")},
        {"ItemCField9Name", Key(p.ItemCField9Name, "")},
        // Gift cards
        {"UseGiftCards", Key(p.UseGiftCards, true)},
        // Loyalty (the turnover-discount text is written after the table)
        {"SetClientDiscountOnTurnover", Key(p.SetClientDiscountOnTurnover, false)},
        {"UseLoyaltyPointsProgram", Key(p.UseLoyaltyPointsProgram, false)},
        {"CurrToPointsRate", Key(p.CurrToPointsRate, 10)},
        // Accounting
        {"AccExportType", Key(p.AccExportType, 0)},
        {"AccountTax", Key(p.AccountTax, "")},
        {"AccountTax2", Key(p.AccountTax2, "")},
        {"AccountTax3", Key(p.AccountTax3, "")},
        {"AccountTax4", Key(p.AccountTax4, "")},
        {"AccountTax5", Key(p.AccountTax5, "")},
        {"AccountTax6", Key(p.AccountTax6, "")},
        {"TaxVendorName", Key(p.TaxVendorName, "")},
        {"Tax2VendorName", Key(p.Tax2VendorName, "")},
        {"Tax3VendorName", Key(p.Tax3VendorName, "")},
        {"Tax4VendorName", Key(p.Tax4VendorName, "")},
        {"Tax5VendorName", Key(p.Tax5VendorName, "")},
        // The sixth tax's vendor name is kept like the other five, so that it survives a restart.
        {"Tax6VendorName", Key(p.Tax6VendorName, "")},
        {"AccountServiceCharge", Key(p.AccountServiceCharge, "")},
        {"AccountSales", Key(p.AccountSales, "")},
        {"AccountInvAsset", Key(p.AccountInvAsset, "")},
        {"AccountCOGS", Key(p.AccountCOGS, "")},
        {"AccountAR", Key(p.AccountAR, "")},
        {"AccountAP", Key(p.AccountAP, "")},
        {"AutoCreateTransNumbers", Key(p.AutoCreateTransNumbers, true)},
        // Hotel
        {"CheckOutTime", Key(p.CheckOutTime, QTime(12, 0))},
        {"CheckInTime", Key(p.CheckInTime, QTime(14, 0))},
        {"UseLockSystem", Key(p.UseLockSystem, false)},
        {"LockSystemConnectionType", Key(p.LockSystemConnectionType, 0)},
        {"SetRoomDirtyAfterCheckOut", Key(p.SetRoomDirtyAfterCheckOut, true)},
    };
}
