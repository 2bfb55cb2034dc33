#pragma once
#include "data/SettingKeys.h"
#include "data/TurnoverDiscount.h"
#include "foundation/text/Money.h"
#include "foundation/text/TextHelpers.h"
#include <QString>
#include <QTime>
#include <array>
#include <memory>
#include <optional>

class TKeltroMemIniFile;

// One FTP upload target of the daily sales. Its keys are its Name (the key prefix) followed by the field's
// name: "FTPSite" for the main target, "SecondaryFTPSite" for the secondary one.
class TFTPServer
{
public:
    QString Name;
    QString FTPSite;
    QString FTPPort = QStringLiteral("21");
    bool FTPPassive = false;
    QString FTPUserName;
    QString FTPUserPassword;
    QString FTPRemoteFolder;
    QString FTPFileName;   // "<yyyy><mm><dd>.csv" when the settings lack it
    int FTPReportType = 0; // 0 "Type A", 1 "Type B", 2 "Type C"
};

using TFont = std::optional<TStoredFont>; // absent until the settings give one

// The settings object: the settings of section "Main" as typed fields, read directly by every part of the
// program. Created with every field at its key's default; LoadPrefs and SavePrefs move all of them from and
// to the in-memory settings through one table of keys. Coded integers hold the position of the chosen entry
// of a fixed list.
class TPrefs
{
public:
    TPrefs();
    TPrefs(const TPrefs &) = delete;
    TPrefs &operator=(const TPrefs &) = delete;

    // Every key of section "Main"; a missing or unreadable one gives its default (a colour keeps its current
    // value, a font stays as it is). The turnover-discount text is appended to the list.
    void LoadPrefs(const TKeltroMemIniFile &Ini);
    void SavePrefs(TKeltroMemIniFile &Ini) const;

    bool GetUseClientAccounts() const { return UseClientAccounts; }
    // The length of a full scanned barcode: 18 with Is18DigitsBarcode, else 13.
    int GetBarcodeLength() const { return Is18DigitsBarcode ? 18 : 13; }
    // The trailing characters of an in-store barcode that hold its value, check digit included: 11 or 6.
    int GetBarcodeValueWidth() const { return Is18DigitsBarcode ? 11 : 6; }
    // 0 the main target, 1 the secondary one.
    TFTPServer &GetFTPServer(int Index) { return FTPServers.at(Index); }

    // General
    bool UseTables, UseWebServer, UseAPIServer, ShowHelpButtons, AllowCheckoutWithDueBalance,
        AllowChargingToRoom, UseWorkerLogging, AutoCalcTaxesOnPurchases, UseTickets;
    QString WorkerLogggingEvents;
    // Order
    bool ShowFlaggedOrders, PrintBillsForCashOrders, GroupSameItems, AskForPrintBill, UseDueDates,
        KeepOldOrderEDate, AutoResetOrderNo;
    int WindowAfterCloseOrder; // 0 order screen, 1 orders list, 2 clients
    int OrderNoResetPeriod;    // 0 year, 1 month, 2 week, 3 day
    // Order buttons
    bool ShowDiscountField, ShowChooseDiscount, CanTypeDiscount, ShowChooseWaitress, ShowOrderTypeButton,
        ShowClientTypeButton, ShowTaxFreeButton, ShowPrintBillButton, AllowCurrencyDiscounts,
        ShowPrintInvoiceButton, ShowDocProduced, AwaysNewOrder, ShowItemCodeField, ShowNewOrderButton;
    // Order details
    bool ShowChooseItemQty, ShowItemsCatsLeft, ClearItemQty, ShowItemsCats, UseInvoiceTemplate,
        AutoSearchItem, SearchItemName, AutoSelectTable, AutoPrintInvoice, AskForItemNote,
        DisplayItemNoteInsteadOfName, AutoSelectTag, ShowAltName, AutoSelectOrderType;
    QString InvoiceCustomSummary, OrderNoFormat, ItemsInfoTemplate;
    Money TotalRoundAmount;
    int TotalRoundMethod; // 0 to the nearest step, 1 down
    // Item buttons
    bool ShowRemoveItem, OnlyAdminsCanRemoveItem, ShowRefundItem, OnlyAdminsCanRefundItem, ShowNoteItem,
        OnlyAdminsCanNoteItem, ShowChangePrice, OnlyAdminsCanChangePrice, ShowRemoveModifier,
        OnlyAdminsCanRemoveModifier, ShowItemBtnsLeft, CPAllowNegativePrices, RemoveAllItemsOnePress,
        CanRemoveNotifiedItems, ShowChangeQty;
    // Orders
    bool ShowChitNumber, ShowDailyTotals, UseShortNumbers;
    int MaxShortNo;
    // Clients
    QString ClientTypeOrderNoFormat;
    bool UseClientAccounts, UseAccountLimits;
    int DefaultCAccountLimit; // whole currency units
    QString ClientCField1Name, ClientCField2Name, ClientCField3Name, ClientCField4Name, ClientCField5Name;
    // Take payment
    bool ShowOpenCashDrawer, OnlyAdminsOpenCashDrawer, ShowMoreButton, ClearAmountPaid, AlwaysMultiPayments,
        AutoChooseDefPmntMethod, ClearAmountPaidCash, AutoPutToClientAccount, RequireClientChoosingForTotal,
        RequireVATID, RequireClientChoosingForRefunds;
    Money RequireMinTotal;
    // Colours and fonts of the orders list and the order screen
    qint32 OrdersOpenSelFillColor, OrdersOpenNormalFillColor, OrdersClosedSelFillColor,
        OrdersClosedNormalFillColor, OrderFlaggedItemsColor;
    TFont OrdersOpenSelFont, OrdersOpenNormalFont, OrdersClosedSelFont, OrdersClosedNormalFont,
        OrderOrderedItemsFont, OrderTotalSummaryFont, OrderGrandTotalFont, OrderFlaggedItemsFont,
        KitchenBarItemsFont, ChooseItemFont;
    // Shifts
    int TillLocation;  // 0 the workstation's cash drawer, 1 the server's change apron
    int ZOutPrintMode; // 0 ask, 1 yes, 2 no
    bool ShowListOfOrders, TillStartServer, LoginByPasswordOnly, XZOutShowOrderTypesForPayMeth,
        XZOutShowDepositsForPayMeth;
    // End of day
    bool ShowBackupDataOption, ShowUploadSalesDataOption, CreateEJournal, CreateTwoEJournals,
        UseLeftAlignZOut;
    QString BackupFolder, BackupFileName;
    // Menu items
    bool UseSalesLocations, AllowItemsWithSameName, ForbidDupItemsOnImport;
    // Inventory
    bool UseInventoryModule, AllowSellWithZeroQty, SpreadDiscount, UnlimitedPropagation,
        CreateNewItemsOnImport, UsePriceLevels, AutoSelectExpItems;
    int InvMethod; // 0 weighted average, 1 FIFO, 2 LIFO
    QString InvQtyFormat;
    int DefaultPriceLevel; // 0 the regular price, else a price level's key
    double DefaultReorderPoint;
    // E-mail
    QString EmailFromAddress, EmailFromName, SMTPServer, EmailUserName, EmailPassword, NotifEmail;
    bool EmailDoAuth, SendEmailOnCloseOrder, SendEmailOnEndOfDay;
    // Barcode reader
    bool UseBarcodeReader, LoginEmplBarcodeCard, UseBarcodeReaderForClientCards, PriceInBarcode,
        BarcodeHasCheckDigit, BarcodeQtyOne, Is18DigitsBarcode, ProcVarLenBarcodes, KeepNonFoundBarcode;
    QString BarcodeReaderLDN;
    int BarcodeDigitsAfterDecimal;
    // Card reader
    bool UseMSR, LoginEmplSwipeCard, UseMSRForClientCards;
    QString MSRLDN;
    // Caller ID
    bool UseCallerID;
    QString CallerIDComPort, CallerIDDevice, CallerIDInitCmd;
    int CallerIDComSpeed;
    // Credit cards
    bool ProcessCreditCards, ReadCardsByMSR, CCAllowManualEntry, CCAcceptOffline, CCIsTestMode;
    int CCGateway; // 0 the XML card gateway, 1 the NETePay server
    int CCCOMPort;
    QString CCAPILoginID, CCTransKey, CCMarketType, CCPOSTtoURL, CCMerchantID, CCTerminalID, CCPadType,
        CCSecureDevice, CCHostList, CCClientServerPassword;
    // Reports
    int MidnightMinutes;
    bool WSShowPropertyName;
    // Custom item fields
    QString ItemCField1Name, ItemCField2Name, ItemCField3Name, ItemCField4Name, ItemCField5Name,
        ItemCField6Name, ItemCField7Name, ItemCField8Name, ItemCField9Name;
    // Gift cards
    bool UseGiftCards;
    // Loyalty
    bool SetClientDiscountOnTurnover, UseLoyaltyPointsProgram;
    int CurrToPointsRate;
    TTurnoverDiscount TurnoverDiscount;
    // Accounting
    int AccExportType; // 0 none, 1 the second accounting program's format, 2 "QuickBooks"
                       // (AccExportQuickBooks)
    QString AccountTax, AccountTax2, AccountTax3, AccountTax4, AccountTax5, AccountTax6;
    QString TaxVendorName, Tax2VendorName, Tax3VendorName, Tax4VendorName, Tax5VendorName, Tax6VendorName;
    QString AccountServiceCharge, AccountSales, AccountInvAsset, AccountCOGS, AccountAR, AccountAP;
    bool AutoCreateTransNumbers;
    // Hotel
    QTime CheckOutTime, CheckInTime;
    bool UseLockSystem, SetRoomDirtyAfterCheckOut;
    int LockSystemConnectionType; // 0 "USB", 1 "proUSB"

    // The main target (no key prefix) and the secondary one (prefix "Secondary").
    std::array<TFTPServer, 2> FTPServers;

    // Every key of section "Main" but the turnover-discount text and the FTP targets, in the order they are
    // written. The keys refer to the fields both ways, so that one table serves reading, writing and the
    // preferences dialog.
    TSettingKeys keys() const;
};

// The stored value of the Preferences' "QuickBooks" entry of AccExportType: the end of day then writes its
// general-journal export.
constexpr int AccExportQuickBooks = 2;

// The settings object of the running program; empty until the settings are loaded.
extern std::unique_ptr<TPrefs> Prefs;
