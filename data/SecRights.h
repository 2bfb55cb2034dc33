#pragma once
#include <QString>
#include <QVariant>
#include <array>

// The 41 rights a security role grants; each one shows or hides a command, a button or a field, or makes a
// window read-only. The numbers are stored in SECROLE.PARAMVALUES and never change.
enum TSecRight
{
    srCreateWorkers = 0,
    srSetAdmin = 1,
    srViewReports = 2,
    srDeleteOrder = 3,
    srSplitOrder = 4,
    srDivideOrder = 5,
    srTransferOrder = 6,
    srChooseCommission = 7,
    srDeleteStay = 8,
    srNewQuote = 9,
    srQuotes = 10,
    srNewOrder = 11,
    srOrders = 12,
    srDeleteDeposit = 13,
    srPrintClientForm = 14,
    srItems = 15,
    srOpenOrder = 16,
    srNewGiftCard = 17,
    srReprintBill = 18,
    srDiscountField = 19,
    srReservationsStays = 20,
    srRoomCleaning = 21,
    srHotelConfig = 22,
    srClients = 23,
    srShifts = 24,
    srNotes = 25,
    srTasks = 26,
    srNoClientEdit = 27,
    srTransferToWorker = 28,
    srRefundOrder = 29,
    srEmailSender = 30,
    srCheckIn = 31,
    srCheckOut = 32,
    srRoomDiscount = 33,
    srPriceType = 34,
    srMakeDeposit = 35,
    srNoStayEdit = 36,
    srKitchenBar = 37,
    srAccounting = 38,
    srChangeQty = 39,
    srHideClosedOrders = 40,
};

constexpr int SecRightCount = 41;
using TSecRights = std::array<bool, SecRightCount>;

// A right the roles page offers, in the page's order; TextNo 0 shows the caption as it stands.
struct TOfferedSecRight
{
    TSecRight Right;
    const char *Caption;
    int TextNo;
};
// The 38 offered rights; quotes and the kitchen display (9, 10, 37) are absent from this system.
const std::array<TOfferedSecRight, 38> &OfferedSecRights();
// The caption of an offered right as the user reads it.
QString SecRightCaption(const TOfferedSecRight &right);

// The rights of a role without a stored list.
const TSecRights &PresetSecRights();

// True when Token equals one piece of List cut at Separator, exactly.
bool HasRightToken(const QString &Token, const QString &List, const QString &Separator);
// Writes all 41 rights from a stored list: a null value gives the preset; otherwise exactly the rights whose
// numbers the list holds ("" grants nothing; pieces that are not a number from 0 to 40 grant nothing).
void LoadSecRights(const QVariant &Field, TSecRights &Rights);
// The stored form: the granted numbers in ascending order joined by ";" ("" when none is granted).
QString SecRightsText(const TSecRights &Rights);
