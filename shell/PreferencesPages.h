#pragma once
#include <QStringList>
#include <climits>
#include <vector>

// The pages of the preferences dialog and its plain controls, as data: the dialog makes one control per row
// and moves its value from and to the setting of the same key.

// The pages in the order of the tree, the children in place; a node's number is its page's number.
enum TPrefsPage
{
    ppGeneral,
    ppOrder,
    ppOrderButtons,
    ppOrderDetails,
    ppItemButtons,
    ppOrders,
    ppClients,
    ppTakePayment,
    ppFonts,
    ppShifts,
    ppEndOfDay,
    ppMenuItems,
    ppAdvanced,
    ppInventory,
    ppEmail,
    ppHardware,
    ppBarcodeReader,
    ppMSR,
    ppCallerID,
    ppCreditCards,
    ppReports,
    ppItemsCustomFields,
    ppGiftCards,
    ppLoyaltyPrograms,
    ppAccounting,
    ppHotel,
    PrefsPageCount,
    // The card gateways' sub-pages of "Credit Cards", by gateway.
    ppGatewayXml = 100,
    ppGatewayNETePay
};

struct TPrefsPageInfo
{
    const char *Name;    // the objectName after "tsh"
    const char *Caption; // the page's and its node's caption
    int Parent;          // the page of the parent node; -1 for a top-level node
};
const TPrefsPageInfo &PrefsPageInfo(int Page);

enum class TPrefsKind
{
    Check,    // chk: a Boolean
    Edit,     // edt: a text, or a number the dialog converts by the setting's type
    Password, // edt, masked
    Number,   // spn: a whole number within Min..Max
    List,     // cbx: a coded setting, the position of the chosen entry
    Time      // dtp: a time of day
};

struct TPrefsControl
{
    int Page;
    TPrefsKind Kind;
    const char *Key; // the setting; the objectName is the kind's prefix and the key
    const char *Caption;
    int Min, Max;      // a number box's range
    QStringList Items; // the entries of a list
    bool Hidden;       // kept for the restaurant product: not shown, its value kept
};
const std::vector<TPrefsControl> &PrefsControls();
