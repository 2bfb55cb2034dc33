/*
 * Defines the process-wide settings variables and the four tables that tie them to stored key
 * names and defaults. ReadSettingKeys and WriteSettingKeys work through these tables, with the
 * caller supplying the section name, which the tables do not hold. ResetSettingsGlobals runs over
 * all four and also sets the one derived value, CurrencyPrecisionFactor. A static initialiser at
 * the end calls it once, so the defaults are in place before main starts.
 */
#include "data/SettingsGlobals.h"
#include "foundation/controls/TouchPanel.h"

// These definitions must stay above Initialised at the end of the file: within one source file,
// dynamic initialisation runs from top to bottom, and the reset assigns to strings that must
// already be constructed. Initialisers in other source files have no such order and cannot count
// on the defaults.
QString PropertyName, LogoPath, BranchCode, PropertyVATID, PropertyTaxID, PropertyWebsite, PropertyEmail;
int PropertyCountryId;
bool TaxesAreIncluded, IncludedOnSubtotal;
bool CalcTax, CalcTax2, CalcTax3, CalcTax4, CalcTax5, CalcTax6;
double TaxRate, TaxRate2, TaxRate3, TaxRate4, TaxRate5, TaxRate6;
int TaxFormula2;
// The first tax has no exemption limit, so the numbering starts at 2 to match TaxRate2 and
// TaxName2.
Money ExemLimit2, ExemLimit3, ExemLimit4, ExemLimit5, ExemLimit6;
QString TaxName, TaxName2, TaxName3, TaxName4, TaxName5, TaxName6;
bool CalcTips, TipsAreTaxable, TipsAreDiscountable;
double TipsRate;
int TipsCalcMethod, TipsVATID;
QString TipsName;
Money TipsExemLimit;
int CurrencyAlign;
// ReadSettingKeys puts the bare stored symbol here, such as "$". The blank is added after reading
// and has to come off again before WriteSettingKeys, or it would end up in the file.
QString CurrencySign, SecondCurrencySign;
bool CurrencyUseSep, CurrencyMinusBefore;
QString MoneyFormat;
// In none of the tables, so reading settings does not touch it: after MoneyFormat changes it must
// be computed again. "0.00" has two decimals and gives 100, "0.000" gives 1000 and "0" gives 1.
int CurrencyPrecisionFactor;
QString TaxRateFormat;
QString CurrencyDenominations;
double SecondCurrencyRate;
bool ShowPaymentOnClose;

bool LogOffAfterCloseOrder, LogOffAfterPrintNotifs, AskForFeedback, CloseOrderAfterPrint,
    PrintBillBeforeCloseOrder, PrintBillAfterCloseOrder, PrintInvoiceAfterCloseOrder,
    PrintNotifsAfterPrintBill, PrintNotifsBeforeCloseOrder, AskForCloseOrder, AskForPrintBillAfterCloseOrder,
    ShowDeleteOrder, OnlyAdminsCanDeleteOrder, ShowRefundOrder, OnlyAdminsCanCloseOrder, ShowClosedOrders,
    WorkerCanSeeOwnOrders, AdminsCanSeeAllOrders, CashiersCanSeeAllOrders, ShowPropertyName,
    ShowKitchenBarButton, ShowPropertyLogo, ShowChart, SortItemsByName, ShowMoreForNonAdmins, HideMainMenu,
    UseIndividualTips, ApplyWaitressTipsRate, AutoClockIn, AutoClockInOnLogon, AutoClockOutOnLogoff,
    OnlyAdminCanSeeAllShifts;
QString KitchenBarNewItemsSound;
int OrderItemsViewsType, OrderItemCatsViewsType, OrderFilterPeriod, ItemIconHeight, ItemIconWidth;

bool UsePole, PoleOnFlagged;
QString PoleConMethod, PoleLDN, PoleCOMPort, PoleCommandGroup;

bool WelcomeDontShow;

// The table is built on the first call and the same object is returned afterwards. Its entries
// keep the addresses of the globals, so a table obtained once always works on the current values.
const TSettingKeys &PropSettingsKeys()
{
    // The stored names often differ from the variables: "CurrencyFormat" fills MoneyFormat and
    // "Takepayment" fills ShowPaymentOnClose. Renaming a key here would make existing files fall
    // back to the default for it. The entry's type comes from the variable, not from the default,
    // so "" becomes a QString; a double variable is therefore read as a float whatever literal
    // stands beside it.
    static const TSettingKeys keys = {
        {"Name", Key(PropertyName, "")},
        {"LogoPath", Key(LogoPath, "")},
        {"BranchCode", Key(BranchCode, "")},
        {"VATID", Key(PropertyVATID, "")},
        {"TaxID", Key(PropertyTaxID, "")},
        {"Website", Key(PropertyWebsite, "")},
        {"Email", Key(PropertyEmail, "")},
        {"TaxesAreIncluded", Key(TaxesAreIncluded, false)},
        {"IncludedOnSubtotal", Key(IncludedOnSubtotal, false)},
        {"CalcTax", Key(CalcTax, false)},
        {"TaxRate", Key(TaxRate, 6.5)},
        {"CalcTax2", Key(CalcTax2, false)},
        {"TaxRate2", Key(TaxRate2, 6.5)},
        {"TaxFormula2", Key(TaxFormula2, 0)},
        {"ExemLimit2", Key(ExemLimit2, Money())},
        {"CalcTax3", Key(CalcTax3, false)},
        {"TaxRate3", Key(TaxRate3, 6.5)},
        {"ExemLimit3", Key(ExemLimit3, Money())},
        {"CalcTax4", Key(CalcTax4, false)},
        {"TaxRate4", Key(TaxRate4, 6.5)},
        {"ExemLimit4", Key(ExemLimit4, Money())},
        {"CalcTax5", Key(CalcTax5, false)},
        {"TaxRate5", Key(TaxRate5, 6.5)},
        {"ExemLimit5", Key(ExemLimit5, Money())},
        {"CalcTax6", Key(CalcTax6, false)},
        {"TaxRate6", Key(TaxRate6, 6.5)},
        {"ExemLimit6", Key(ExemLimit6, Money())},
        {"TaxName", Key(TaxName, "Sales tax")},
        {"TaxName2", Key(TaxName2, "State tax")},
        {"TaxName3", Key(TaxName3, "PST")},
        {"TaxName4", Key(TaxName4, "Liquor tax")},
        {"TaxName5", Key(TaxName5, "Tax")},
        {"TaxName6", Key(TaxName6, "Tax")},
        {"CalcTips", Key(CalcTips, false)},
        {"TipsRate", Key(TipsRate, 15.0)},
        {"TipsCalcMethod", Key(TipsCalcMethod, 0)},
        {"TipsName", Key(TipsName, "Service charge")},
        {"TipsAreTaxable", Key(TipsAreTaxable, false)},
        {"TipsVATID", Key(TipsVATID, 0)},
        {"TipsExemLimit", Key(TipsExemLimit, Money())},
        {"TipsAreDiscountable", Key(TipsAreDiscountable, true)},
        {"CurrencyAlign", Key(CurrencyAlign, 1)},
        {"CurrencySign", Key(CurrencySign, "$")},
        {"SecondCurrencySign", Key(SecondCurrencySign, "")},
        {"CountryId", Key(PropertyCountryId, -1)},
        {"CurrencyFormat", Key(MoneyFormat, "0.00")},
        {"TaxRateFormat", Key(TaxRateFormat, "0.00")},
        {"CurrencyUseSep", Key(CurrencyUseSep, true)},
        {"CurrencyMinusBefore", Key(CurrencyMinusBefore, false)},
        {"CurrencyDenominations", Key(CurrencyDenominations, "")},
        {"SecondCurrencyRate", Key(SecondCurrencyRate, 1.0)},
        {"Takepayment", Key(ShowPaymentOnClose, true)},
    };
    return keys;
}

// UseTouchScreen and UseTouchPanel are not defined in this file, yet listing them here makes the
// reset, the load and the save cover them like the others.
const TSettingKeys &MainWindowKeys()
{
    // The defaults are mixed, so a missing key does not simply mean off: without
    // "AskForCloseOrder" the variable becomes true, without "ShowDeleteOrder" it becomes false. A
    // new flag needs its definition, its extern declaration and an entry here; without the entry
    // it is neither reset nor stored.
    static const TSettingKeys keys = {
        {"LogOffAfterCloseOrder", Key(LogOffAfterCloseOrder, false)},
        {"LogOffAfterPrintNotifs", Key(LogOffAfterPrintNotifs, false)},
        {"AskForFeedback", Key(AskForFeedback, true)},
        {"CloseOrderAfterPrint", Key(CloseOrderAfterPrint, true)},
        {"PrintBillBeforeCloseOrder", Key(PrintBillBeforeCloseOrder, false)},
        {"PrintBillAfterCloseOrder", Key(PrintBillAfterCloseOrder, false)},
        {"PrintInvoiceAfterCloseOrder", Key(PrintInvoiceAfterCloseOrder, false)},
        {"PrintNotifsAfterPrintBill", Key(PrintNotifsAfterPrintBill, false)},
        {"PrintNotifsBeforeCloseOrder", Key(PrintNotifsBeforeCloseOrder, false)},
        {"AskForCloseOrder", Key(AskForCloseOrder, true)},
        {"AskForPrintBillAfterCloseOrder", Key(AskForPrintBillAfterCloseOrder, true)},
        {"ShowDeleteOrder", Key(ShowDeleteOrder, false)},
        {"OnlyAdminsCanDeleteOrder", Key(OnlyAdminsCanDeleteOrder, false)},
        {"ShowRefundOrder", Key(ShowRefundOrder, true)},
        {"OnlyAdminsCanCloseOrder", Key(OnlyAdminsCanCloseOrder, false)},
        {"ShowClosedOrders", Key(ShowClosedOrders, true)},
        {"WorkerCanSeeOwnOrders", Key(WorkerCanSeeOwnOrders, false)},
        {"AdminsCanSeeAllOrders", Key(AdminsCanSeeAllOrders, false)},
        {"CashiersCanSeeAllOrders", Key(CashiersCanSeeAllOrders, false)},
        {"ShowPropertyName", Key(ShowPropertyName, false)},
        {"ShowKitchenBarButton", Key(ShowKitchenBarButton, true)},
        {"ShowPropertyLogo", Key(ShowPropertyLogo, true)},
        {"ShowChart", Key(ShowChart, true)},
        {"SortItemsByName", Key(SortItemsByName, false)},
        {"ShowMoreForNonAdmins", Key(ShowMoreForNonAdmins, true)},
        {"HideMainMenu", Key(HideMainMenu, false)},
        {"UseIndividualTips", Key(UseIndividualTips, false)},
        {"ApplyWaitressTipsRate", Key(ApplyWaitressTipsRate, false)},
        {"AutoClockIn", Key(AutoClockIn, false)},
        {"AutoClockInOnLogon", Key(AutoClockInOnLogon, false)},
        {"AutoClockOutOnLogoff", Key(AutoClockOutOnLogoff, false)},
        {"OnlyAdminCanSeeAllShifts", Key(OnlyAdminCanSeeAllShifts, false)},
        {"KitchenBarNewItemsSound", Key(KitchenBarNewItemsSound, "")},
        {"UseTouchScreen", Key(UseTouchScreen, false)},
        {"UseTouchPanel", Key(UseTouchPanel, true)},
        {"OrderItemsViewsType", Key(OrderItemsViewsType, 0)},
        {"OrderItemCatsViewsType", Key(OrderItemCatsViewsType, 2)},
        {"OrderFilterPeriod", Key(OrderFilterPeriod, 0)},
        {"ItemIconHeight", Key(ItemIconHeight, 65)},
        {"ItemIconWidth", Key(ItemIconWidth, 65)},
    };
    return keys;
}

const TSettingKeys &PoleDisplayKeys()
{
    // The order of entries has no effect on the values, but a name may stand only once in a table:
    // two entries would read the same stored text, and on writing the later one would win.
    static const TSettingKeys keys = {
        {"UsePole", Key(UsePole, false)},
        {"PoleConMethod", Key(PoleConMethod, "opos")},
        {"PoleLDN", Key(PoleLDN, "")},
        {"PoleCOMPort", Key(PoleCOMPort, "COM1")},
        {"PoleCommandGroup", Key(PoleCommandGroup, "CD5220")},
        {"PoleOnFlagged", Key(PoleOnFlagged, false)},
    };
    return keys;
}

const TSettingKeys &WelcomeKeys()
{
    // The outer braces are the list and the inner pair its single entry. "DontShow" says little by
    // itself, so it relies on its section to tell it apart.
    static const TSettingKeys keys = {{"DontShow", Key(WelcomeDontShow, false)}};
    return keys;
}

// Can run during static initialisation because each table is a local static, built when its
// function is first called.
void ResetSettingsGlobals()
{
    // Pointers are listed because a braced list cannot hold references, and listing the tables by
    // value would copy them. A new table has to be added here to get its defaults.
    for (const TSettingKeys *keys :
         {&PropSettingsKeys(), &MainWindowKeys(), &PoleDisplayKeys(), &WelcomeKeys()})
        ResetSettingKeys(*keys);
    // Set by hand, since no table covers it; it has to change together with the default of
    // "CurrencyFormat".
    CurrencyPrecisionFactor = 100; // of the default format "0.00"
}

namespace {
// The variables hold their defaults from the start, before any settings are loaded.
const bool Initialised = (ResetSettingsGlobals(), true);
} // namespace
