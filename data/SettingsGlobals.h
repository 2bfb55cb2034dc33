#pragma once
#include "data/SettingKeys.h"
#include "foundation/text/Money.h"
#include <QString>

// The settings the main window keeps outside the settings object, held in process-wide variables that every
// part of the program reads: the property, its taxes, tips and currency (section "PropSettings"), the order
// and display flags of section "Main", the customer display (section "frmBillConfig") and the welcome note.
// They hold their defaults until the settings are loaded; each load starts again from the defaults.

// The property
extern QString PropertyName, LogoPath, BranchCode, PropertyVATID, PropertyTaxID, PropertyWebsite,
    PropertyEmail;
extern int PropertyCountryId; // 117 spells amounts in dinars and fils
// Taxes: a tax that is not charged has rate 0. TaxFormula2 and the exemption limits go with their tax.
extern bool TaxesAreIncluded, IncludedOnSubtotal;
extern bool CalcTax, CalcTax2, CalcTax3, CalcTax4, CalcTax5, CalcTax6;
extern double TaxRate, TaxRate2, TaxRate3, TaxRate4, TaxRate5, TaxRate6; // percent
extern int TaxFormula2;
extern Money ExemLimit2, ExemLimit3, ExemLimit4, ExemLimit5, ExemLimit6;
extern QString TaxName, TaxName2, TaxName3, TaxName4, TaxName5, TaxName6;
// Tips (the service charge)
extern bool CalcTips, TipsAreTaxable, TipsAreDiscountable;
extern double TipsRate; // percent
extern int TipsCalcMethod, TipsVATID;
extern QString TipsName;
extern Money TipsExemLimit;
// Currency. The symbols carry the blank of CurrencyUseSep on the amount's side (the stored keys do not).
extern int CurrencyAlign; // 1: symbol before the amount; any other value: after it
extern QString CurrencySign, SecondCurrencySign;
extern bool CurrencyUseSep, CurrencyMinusBefore;
extern QString MoneyFormat;           // number format of every amount
extern int CurrencyPrecisionFactor;   // 10 to the number of decimals of MoneyFormat; computed, never stored
extern QString TaxRateFormat;         // number format of tax rates
extern QString CurrencyDenominations; // cash denominations, separated by ";"
extern double SecondCurrencyRate;
extern bool ShowPaymentOnClose; // closing an order opens the payment window

// Order handling and display (section "Main")
extern bool LogOffAfterCloseOrder, LogOffAfterPrintNotifs, AskForFeedback, CloseOrderAfterPrint,
    PrintBillBeforeCloseOrder, PrintBillAfterCloseOrder, PrintInvoiceAfterCloseOrder,
    PrintNotifsAfterPrintBill, PrintNotifsBeforeCloseOrder, AskForCloseOrder, AskForPrintBillAfterCloseOrder,
    ShowDeleteOrder, OnlyAdminsCanDeleteOrder, ShowRefundOrder, OnlyAdminsCanCloseOrder, ShowClosedOrders,
    WorkerCanSeeOwnOrders, AdminsCanSeeAllOrders, CashiersCanSeeAllOrders, ShowPropertyName,
    ShowKitchenBarButton, ShowPropertyLogo, ShowChart, SortItemsByName, ShowMoreForNonAdmins, HideMainMenu,
    UseIndividualTips, ApplyWaitressTipsRate, AutoClockIn, AutoClockInOnLogon, AutoClockOutOnLogoff,
    OnlyAdminCanSeeAllShifts;
extern QString KitchenBarNewItemsSound;
extern int OrderItemsViewsType, OrderItemCatsViewsType, OrderFilterPeriod, ItemIconHeight, ItemIconWidth;

// The customer pole display (section "frmBillConfig")
extern bool UsePole, PoleOnFlagged;
extern QString PoleConMethod, PoleLDN, PoleCOMPort, PoleCommandGroup;

// Section "Welcome": the welcome note is not shown at start-up.
extern bool WelcomeDontShow;

// The keys of the variables above, by section, with their defaults.
const TSettingKeys &PropSettingsKeys();
const TSettingKeys &MainWindowKeys(); // section "Main", every one written back at shut-down
const TSettingKeys &PoleDisplayKeys();
const TSettingKeys &WelcomeKeys();

// Every variable above takes its default.
void ResetSettingsGlobals();
