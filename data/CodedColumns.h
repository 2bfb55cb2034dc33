/*
 * Ties the numbers and characters stored in coded database columns to named values and to the
 * texts shown for them. An enumeration with display texts has a CodedColumn specialization holding
 * a table of rows and an optional fallback value. CodedTexts hands out the whole table, for
 * instance to fill a list, while CodedTextOf finds the row of one stored value and
 * CodedDisplayText turns a row into the final string. The tables are compile-time constants, so
 * there is no set-up and no order of calls. Worker roles work differently: each has a column of
 * its own, named by WorkerFlagColumn.
 */
#pragma once
#include <QString>
#include <optional>
#include <span>

// The coded columns of the database: each stored number (or flag character) as an enumeration with fixed
// values, and its display texts as (text number, English default) for the translator. Text number 0 marks a
// text that is shown as it stands, untranslated.

// sorder.status and orderpmnt.status
enum class TOrderStatus
{
    // The order matters as well as the values: the desktop upgrade compares payments with status <
    // 2, which relies on open and closed lying below reconciled.
    osOpen = 0,
    osClosed = 1,
    osReconciled = 2,
    osZClosed = 3
};

// sorder.ordertype
enum class TOrderKind
{
    okQuote = 0,
    okOrder = 1
};

// sorder.ticketstatus
enum class TTicketStatus
{
    tsNotPrinted = 0,
    tsPrinted = 1,
    tsCopyPrinted = 2
};

// menuitem.status, the kitchen state of an order line
enum class TLineStatus
{
    // The numbers are not consecutive: 3 and 5 to 7 name no state, so the next state cannot be
    // reached by adding 1.
    lsNew = 0,
    lsSent = 1,
    lsCooked = 2,
    lsRefund = 4,
    lsClosed = 8
};

// orderpmnt.paidforid
enum class TPaidFor
{
    pfOrder = 0,
    pfTips = 1,
    pfDeposit = 2
};

// payoption.mediatype and mediat.mediatype
enum class TMediaType
{
    mtCard = 0,
    mtCash = 1,
    mtCheck = 2,
    mtAccount = 3,
    mtGiftCard = 4,
    mtLoyaltyPoints = 5
};

// clientaccount.movetypeid
enum class TAccountMoveType
{
    amSalesOrder = 0,
    amDeposit = 1,
    amRoomCharge = 2
};

// stay.status
enum class TStayStatus
{
    ssCheckedIn = 0,
    ssCheckedOut = 1,
    ssCanceled = 2
};

// stayres.status
enum class TReservationStatus
{
    rsActive = 0,
    rsCheckedIn = 1,
    rsCanceled = 2
};

// room.isclean, a char(1) column
enum class TRoomClean : char
{
    // The values are the characters '1' and '0', not the numbers 1 and 0. Converted to int they
    // are 49 and 48, which matters when a stored value is passed to CodedTextOf.
    rcClean = '1',
    rcDirty = '0'
};

// roomtype.rcperiodid
enum class TRoomChargePeriod
{
    cpAtCheckOut = 0,
    cpDaily = 1
};

// stayroom.pricetype and stayresroom.pricetype
enum class TStayPriceType
{
    ptDefault = 0,
    ptManual = 1
};

// invchange.changetypeid: 0 to 6, 14 and 16 bring stock in, the others take it out
enum class TInvChangeType
{
    // No single limit separates stock coming in from stock going out: from 13 on the direction
    // alternates, with 13 out, 14 in, 15 out, 16 in and 17 out. Code that needs the direction has
    // to test the listed values. This enumeration has no CodedColumn, so asking for its texts does
    // not compile.
    icCountGain = 0,
    icSaleUndo = 1,
    icModSaleUndo = 2,
    icReceipt = 3,
    icRefundReturn = 4,
    icModRefundReturn = 5,
    icReturnUndo = 6,
    icCountLoss = 7,
    icSale = 8,
    icModSale = 9,
    icReceiptUndo = 10,
    icRefundUndo = 11,
    icModRefundUndo = 12,
    icVendorReturn = 13,
    icStockIn = 14,
    icStockOut = 15,
    icTransferIn = 16,
    icTransferOut = 17
};

// template.templatetype
enum class TTemplateType
{
    ttInvoice = 0,
    ttQuote = 1,
    ttClientForm = 2,
    ttZOutCashDrawer = 3,
    ttZOutPropertyClose = 4,
    ttFolio = 5,
    ttDeposit = 6,
    ttXOutStatus = 7,
    ttZOutMonthly = 8,
    ttBill = 9
};

// nprinter.cntype
enum class TNPrinterConnection
{
    pcWindowsDriver = 0,
    pcOposDriver = 1,
    pcSerialPort = 2,
    pcCommand = 3
};

// poleevent.code holds the event's name (see CodedTexts), not its number
enum class TPoleEvent
{
    // The numbers 0 to 5 follow from the order of the lines and are not what the database holds,
    // so reordering the events leaves stored rows valid.
    OnNewOrder,
    OnAddItemToOrder,
    OnShowPaymentWindow,
    OnAddPayment,
    OnClosePaymentWindow,
    OnPrintBill
};

// workerlog.eventtype
enum class TWorkerLogEvent
{
    // Counting starts at 1, so a stored 0 is no event and finds no text.
    weOrderCreated = 1,
    weOrderItemAdded = 2,
    weOrderItemRemoved = 3,
    weOrderClosed = 4,
    weOrderDeleted = 5,
    weQuoteCreated = 6,
    weQuoteDeleted = 7,
    weQuoteItemAdded = 8,
    weQuoteItemRemoved = 9
};

// The char(1) role flags of worker; WorkerFlagColumn names the column of each.
enum class TWorkerFlag
{
    // These numbers are not stored either. A new role needs three changes together: a line here,
    // an entry in WorkerFlags and a case in WorkerFlagColumn. Without the entry, code that walks
    // WorkerFlags would pass over the new column.
    wfAdmin,
    wfCashier,
    wfWaitress,
    wfHostess,
    wfInvClerk,
    wfPurchMan
};
// Every role flag: a worker written with some of them gets '0' for the others.
constexpr TWorkerFlag WorkerFlags[] = {TWorkerFlag::wfAdmin,   TWorkerFlag::wfCashier,  TWorkerFlag::wfWaitress,
                                       TWorkerFlag::wfHostess, TWorkerFlag::wfInvClerk, TWorkerFlag::wfPurchMan};

// orderdisc.disctypeid and sorder.disctypeid
enum class TDiscountType
{
    dtPercent = 0,
    dtCurrency = 1
};

// item.itemtype
enum class TItemType
{
    itOrdinal = 0,
    itGiftCard = 1
};

// item.barcodetype
enum class TBarcodeType
{
    btNormal = 0,
    btPriceBased = 1,
    btWeightBased = 2
};

// item.status
enum class TItemStatus
{
    isAvailable = 0,
    isInaccessible = 1
};

// vorder.ordertype
enum class TVendorDocKind
{
    vkPurchaseOrder = 0,
    vkReceivingVoucher = 1,
    vkReturnVoucher = 2
};

// vorder.status and tslip.status
enum class TDocStatus
{
    dsOpen = 0,
    dsClosed = 1
};

// emailmsg.destid
enum class TEmailDest
{
    edClients = 0,
    edVendors = 1,
    edWorkers = 2
};

// account.acctype
enum class TAccountType
{
    atAsset = 0,
    atLiability = 1,
    atEquity = 2,
    atIncome = 3,
    atExpense = 4
};

// task.ttype
enum class TTaskType
{
    tkAction = 0,
    tkProgress = 1
};

// The product this program is: the hotel product. Features of the other products are absent.
inline constexpr int ProductKind = 2;

// One row of a display table. It stays a plain aggregate so that the tables can be written as
// nested braces and evaluated at compile time.
template <typename E> struct CodedText
{
    E value;
    int textNo;
    // Read as Latin-1 by CodedDisplayText, so a UTF-8 sequence in here would come out as several
    // wrong characters.
    const char *text;
};

// Per enumeration: its display texts and the value whose text stands for any stored value not listed
// (none: such a value is shown unchanged).
template <typename E> struct CodedColumn;

// Each specialization has to offer the same two names, texts and other, because the functions
// below read them for whatever enumeration they are given. An enumeration without a specialization
// fails to compile there, as the general template is only declared.
template <> struct CodedColumn<TOrderStatus>
{
    using enum TOrderStatus;
    // Only the first two texts have a number. The other two are shown in English whatever the
    // language.
    static constexpr CodedText<TOrderStatus> texts[] = {{osOpen, 227, "open"},
                                                        {osClosed, 228, "closed"},
                                                        {osReconciled, 0, "reconciled"},
                                                        {osZClosed, 0, "z-closed"}};
    // A stored 7 reads "open", like a 0.
    static constexpr std::optional<TOrderStatus> other = osOpen;
};

template <> struct CodedColumn<TMediaType>
{
    using enum TMediaType;
    static constexpr CodedText<TMediaType> texts[] = {
        {mtCard, 0, "Card"},       {mtCash, 0, "Cash"},          {mtCheck, 0, "Check"},
        {mtAccount, 0, "Account"}, {mtGiftCard, 0, "Gift Card"}, {mtLoyaltyPoints, 0, "Loyalty Points"}};
    // An unlisted media type reads "Card".
    static constexpr std::optional<TMediaType> other = mtCard;
};

// A deposit move reads "Deposit into Account" below 0; from 0 up it reads WithdrawFromAccountText.
template <> struct CodedColumn<TAccountMoveType>
{
    using enum TAccountMoveType;
    // One row per value, so a deposit move has only its wording for amounts below 0 here.
    // CodedTextOf never sees the amount, so the caller has to look at the sign and take
    // WithdrawFromAccountText itself.
    static constexpr CodedText<TAccountMoveType> texts[] = {{amSalesOrder, 941, "Sales Order"},
                                                            {amDeposit, 842, "Deposit into Account"},
                                                            {amRoomCharge, 1508, "Room Charge"}};
    static constexpr std::optional<TAccountMoveType> other = amSalesOrder;
};

template <> struct CodedColumn<TStayStatus>
{
    using enum TStayStatus;
    static constexpr CodedText<TStayStatus> texts[] = {
        {ssCheckedIn, 0, "Checked In"}, {ssCheckedOut, 0, "Checked Out"}, {ssCanceled, 0, "Canceled"}};
    // An unlisted stay status reads "Checked In", the text of value 0.
    static constexpr std::optional<TStayStatus> other = ssCheckedIn;
};

template <> struct CodedColumn<TReservationStatus>
{
    using enum TReservationStatus;
    static constexpr CodedText<TReservationStatus> texts[] = {
        {rsActive, 0, "Active"}, {rsCheckedIn, 0, "Checked In"}, {rsCanceled, 0, "Canceled"}};
    static constexpr std::optional<TReservationStatus> other = rsActive;
};

template <> struct CodedColumn<TRoomClean>
{
    using enum TRoomClean;
    // The rows stand with '1' before '0', so a list filled from this table shows "Clean" first.
    static constexpr CodedText<TRoomClean> texts[] = {{rcClean, 1540, "Clean"}, {rcDirty, 1541, "Dirty"}};
    // CodedTextOf<TRoomClean>('1') finds "Clean", whereas the number 1 matches no row and, with no
    // fallback, gives nullptr.
    static constexpr std::optional<TRoomClean> other = std::nullopt;
};

template <> struct CodedColumn<TRoomChargePeriod>
{
    using enum TRoomChargePeriod;
    static constexpr CodedText<TRoomChargePeriod> texts[] = {{cpAtCheckOut, 0, "In Check Out"},
                                                             {cpDaily, 0, "Daily"}};
    // With no fallback, a stored 5 gives nullptr and the caller shows the 5 itself.
    static constexpr std::optional<TRoomChargePeriod> other = std::nullopt;
};

template <> struct CodedColumn<TStayPriceType>
{
    using enum TStayPriceType;
    static constexpr CodedText<TStayPriceType> texts[] = {{ptDefault, 0, "Default"}, {ptManual, 0, "Manual"}};
    static constexpr std::optional<TStayPriceType> other = std::nullopt;
};

template <> struct CodedColumn<TTemplateType>
{
    using enum TTemplateType;
    static constexpr CodedText<TTemplateType> texts[] = {{ttInvoice, 0, "Invoice"},
                                                         {ttQuote, 0, "Quote"},
                                                         {ttClientForm, 0, "Client's Form"},
                                                         {ttZOutCashDrawer, 0, "Z-Out Cash Drawer"},
                                                         {ttZOutPropertyClose, 0, "Z-Out Property Close"},
                                                         {ttFolio, 0, "Folio"},
                                                         {ttDeposit, 0, "Deposit"},
                                                         {ttXOutStatus, 0, "X-Out Status"},
                                                         {ttZOutMonthly, 0, "Z-Out Monthly"},
                                                         {ttBill, 0, "Bill"}};
    static constexpr std::optional<TTemplateType> other = std::nullopt;
};

template <> struct CodedColumn<TNPrinterConnection>
{
    using enum TNPrinterConnection;
    // Name and text differ for the first row: stored 0 is pcWindowsDriver, yet its English default
    // speaks of CUPS. Code should compare the value and not the text.
    static constexpr CodedText<TNPrinterConnection> texts[] = {
        {pcWindowsDriver, 202, "System Printer (CUPS)"},
        {pcOposDriver, 203, "OPOS Driver"},
        {pcSerialPort, 0, "Direct to Serial Port"},
        {pcCommand, 0, "Running Command"}};
    static constexpr std::optional<TNPrinterConnection> other = std::nullopt;
};

template <> struct CodedColumn<TPoleEvent>
{
    using enum TPoleEvent;
    // These texts double as data: they are the names held in poleevent.code. Text number 0 keeps
    // them out of translation, and a changed spelling would no longer match the rows already
    // stored.
    static constexpr CodedText<TPoleEvent> texts[] = {{OnNewOrder, 0, "OnNewOrder"},
                                                      {OnAddItemToOrder, 0, "OnAddItemToOrder"},
                                                      {OnShowPaymentWindow, 0, "OnShowPaymentWindow"},
                                                      {OnAddPayment, 0, "OnAddPayment"},
                                                      {OnClosePaymentWindow, 0, "OnClosePaymentWindow"},
                                                      {OnPrintBill, 0, "OnPrintBill"}};
    static constexpr std::optional<TPoleEvent> other = std::nullopt;
};

template <> struct CodedColumn<TWorkerLogEvent>
{
    using enum TWorkerLogEvent;
    // The text numbers run parallel to the values, as 11900 plus the value: weOrderClosed is 4 and
    // has text 11904. Lookups use the number in the row, so the pattern is a convenience and not a
    // requirement.
    static constexpr CodedText<TWorkerLogEvent> texts[] = {
        {weOrderCreated, 11901, "Created order"},
        {weOrderItemAdded, 11902, "Added item to order"},
        {weOrderItemRemoved, 11903, "Removed item from order"},
        {weOrderClosed, 11904, "Closed order"},
        {weOrderDeleted, 11905, "Deleted order"},
        {weQuoteCreated, 11906, "Created quote"},
        {weQuoteDeleted, 11907, "Deleted quote"},
        {weQuoteItemAdded, 11908, "Added item to quote"},
        {weQuoteItemRemoved, 11909, "Removed item from quote"}};
    static constexpr std::optional<TWorkerLogEvent> other = std::nullopt;
};

template <> struct CodedColumn<TDiscountType>
{
    using enum TDiscountType;
    static constexpr CodedText<TDiscountType> texts[] = {{dtPercent, 0, "Percent"},
                                                         {dtCurrency, 0, "Currency"}};
    static constexpr std::optional<TDiscountType> other = std::nullopt;
};

template <> struct CodedColumn<TItemType>
{
    using enum TItemType;
    static constexpr CodedText<TItemType> texts[] = {{itOrdinal, 0, "Ordinal Item"},
                                                     {itGiftCard, 0, "Gift Card"}};
    static constexpr std::optional<TItemType> other = std::nullopt;
};

template <> struct CodedColumn<TBarcodeType>
{
    using enum TBarcodeType;
    static constexpr CodedText<TBarcodeType> texts[] = {
        {btNormal, 0, "Normal"}, {btPriceBased, 0, "Price-based"}, {btWeightBased, 0, "Weight-based"}};
    static constexpr std::optional<TBarcodeType> other = std::nullopt;
};

template <> struct CodedColumn<TItemStatus>
{
    using enum TItemStatus;
    static constexpr CodedText<TItemStatus> texts[] = {{isAvailable, 193, "available"},
                                                       {isInaccessible, 194, "inaccessible"}};
    static constexpr std::optional<TItemStatus> other = std::nullopt;
};

template <> struct CodedColumn<TVendorDocKind>
{
    using enum TVendorDocKind;
    // The text numbers do not follow the values here: 0, 1 and 2 have 649, 645 and 647, so they
    // cannot be computed from the value.
    static constexpr CodedText<TVendorDocKind> texts[] = {{vkPurchaseOrder, 649, "Purchase Order"},
                                                          {vkReceivingVoucher, 645, "Receiving Voucher"},
                                                          {vkReturnVoucher, 647, "Return Voucher"}};
    // Unlike most tables without text for a value, this one falls back: an unlisted kind reads
    // "Purchase Order".
    static constexpr std::optional<TVendorDocKind> other = vkPurchaseOrder;
};

template <> struct CodedColumn<TDocStatus>
{
    using enum TDocStatus;
    // Shares text numbers 227 and 228 with TOrderStatus, so a changed translation shows in both
    // places.
    static constexpr CodedText<TDocStatus> texts[] = {{dsOpen, 227, "open"}, {dsClosed, 228, "closed"}};
    // A stored 2 reads "open" here but "reconciled" as a TOrderStatus, so the enumeration has to
    // match the column the value came from.
    static constexpr std::optional<TDocStatus> other = dsOpen;
};

template <> struct CodedColumn<TEmailDest>
{
    using enum TEmailDest;
    static constexpr CodedText<TEmailDest> texts[] = {
        {edClients, 0, "Clients"}, {edVendors, 0, "Vendors"}, {edWorkers, 0, "Workers"}};
    static constexpr std::optional<TEmailDest> other = std::nullopt;
};

template <> struct CodedColumn<TAccountType>
{
    using enum TAccountType;
    static constexpr CodedText<TAccountType> texts[] = {{atAsset, 0, "Asset"},
                                                        {atLiability, 0, "Liability"},
                                                        {atEquity, 0, "Equity"},
                                                        {atIncome, 0, "Income"},
                                                        {atExpense, 0, "Expense"}};
    static constexpr std::optional<TAccountType> other = std::nullopt;
};

template <> struct CodedColumn<TTaskType>
{
    using enum TTaskType;
    static constexpr CodedText<TTaskType> texts[] = {{tkAction, 0, "Action"}, {tkProgress, 0, "Progress"}};
    static constexpr std::optional<TTaskType> other = std::nullopt;
};

// Kept out of the table because it has the same value as the deposit row there. As a second row it
// would show up twice in lists, and CodedTextOf would still return only the first of the two.
inline constexpr CodedText<TAccountMoveType> WithdrawFromAccountText{TAccountMoveType::amDeposit, 940,
                                                                     "Withdraw from Account"};

// The display texts of an enumeration, in value order.
template <typename E> constexpr std::span<const CodedText<E>> CodedTexts()
{
    // The span refers to a static table, so it stays valid for the whole run and its length
    // follows the number of rows. The order is that of the table as written.
    return CodedColumn<E>::texts;
}

// The display text of a stored value: its own row, else the row of the enumeration's "other" value,
// else nullptr (the value is shown unchanged).
template <typename E> constexpr const CodedText<E> *CodedTextOf(int stored)
{
    const CodedText<E> *other = nullptr;
    // An exact match wins at once. The fallback row is only remembered, because the matching row
    // may come later: for TOrderStatus, 3 passes the remembered "open" row and returns "z-closed",
    // while 9 matches nothing and returns "open".
    for (const CodedText<E> &row : CodedColumn<E>::texts) {
        if (static_cast<int>(row.value) == stored) return &row;
        // An empty optional is equal to no value, so without a fallback this never holds and the
        // result stays nullptr.
        if (row.value == CodedColumn<E>::other) other = &row;
    }
    return other;
}

// The text users see for a row: translated when it has a number, as it stands when its number is 0 (text
// number 0 of a language file is some other text).
QString CodedDisplayText(int textNo, const char *text);
// Takes a reference, so the result of CodedTextOf has to be checked for nullptr before it is
// passed on.
template <typename E> QString CodedDisplayText(const CodedText<E> &row)
{
    return CodedDisplayText(row.textNo, row.text);
}

// The column of worker that holds a role flag.
constexpr const char *WorkerFlagColumn(TWorkerFlag flag)
{
    // There is no default case, which lets the compiler warn when a new flag has no column name.
    switch (flag) {
    case TWorkerFlag::wfAdmin:
        return "isadmin";
    case TWorkerFlag::wfCashier:
        return "iscashier";
    case TWorkerFlag::wfWaitress:
        return "iswaitress";
    case TWorkerFlag::wfHostess:
        return "ishostess";
    case TWorkerFlag::wfInvClerk:
        return "isinvclerk";
    case TWorkerFlag::wfPurchMan:
        return "ispurchman";
    }
    // Reached only by a number cast to TWorkerFlag that names no flag. Such a result is not a
    // usable column name.
    return "";
}
