/*
 * Keeps a worker's rights as a set of on/off flags and converts it to and from one stored text,
 * the numbers of the rights that are on joined by semicolons. LoadSecRights reads that text
 * through HasRightToken and falls back on PresetSecRights for a null field; SecRightsText writes
 * it. Separately, a fixed table pairs the rights on offer with captions, which SecRightCaption
 * translates.
 */
#include "data/SecRights.h"
#include "foundation/text/TextHelpers.h"
#include "foundation/text/Translator.h"

const std::array<TOfferedSecRight, 38> &OfferedSecRights()
{
    // The size 38 must match the entries: one too many does not compile, one too few leaves a
    // value-initialized entry at the end.
    static const std::array<TOfferedSecRight, 38> rights{{
        {srCreateWorkers, "Create workers", 0},
        {srSetAdmin, "Set Admin attribute to worker", 0},
        {srViewReports, "View reports", 0},
        {srNewOrder, "Show New Order button", 0},
        {srOpenOrder, "Show Open Order button", 0},
        {srOrders, "Show Orders button", 0},
        {srHideClosedOrders, "Hide closed orders", 0},
        {srTransferToWorker, "Show Transfer to Worker button", 0},
        {srClients, "Show Clients button", 0},
        {srNoClientEdit, "Disable Clients editing", 0},
        {srShifts, "Show Shifts button", 0},
        {srEmailSender, "Show Email Sender button", 0},
        {srDeleteOrder, "Show Delete Order button", 497},
        {srRefundOrder, "Show Refund Order button", 0},
        {srReprintBill, "Show Print Bill button for closed orders", 0},
        {srSplitOrder, "Show Split Order button", 0},
        {srDivideOrder, "Show Divide Order button", 0},
        {srTransferOrder, "Show Transfer Order button", 0},
        {srChooseCommission, "Show Choose Commission button", 0},
        {srChangeQty, "Show Change Qty button", 0},
        {srDiscountField, "Show Discount field", 237},
        {srReservationsStays, "Show Reservations and Stays windows", 1504},
        {srHotelConfig, "Show hotel configuration windows", 1505},
        {srRoomCleaning, "Show Room Cleaning window", 1506},
        {srDeleteStay, "Show Delete button for Stays", 1507},
        {srCheckIn, "Show Check In button", 0},
        {srCheckOut, "Show Check Out button", 0},
        {srRoomDiscount, "Show Room Discount", 0},
        {srPriceType, "Show Price Type", 0},
        {srNoStayEdit, "Disable Stay editing", 0},
        {srMakeDeposit, "Show Make Deposit button", 0},
        {srDeleteDeposit, "Show Delete Deposit button", 0},
        {srPrintClientForm, "Show Print Client Form button", 0},
        {srAccounting, "Show Accounting menu", 0},
        {srItems, "Show Items window", 0},
        {srNotes, "Show Notes window", 0},
        {srTasks, "Show Tasks window", 0},
        {srNewGiftCard, "Show New button on Gift Cards window", 0},
    }};
    return rights;
}

QString SecRightCaption(const TOfferedSecRight &right)
{
    // A TextNo of 0 marks a caption without a translation number, which is shown as it stands in
    // the table.
    const QString caption = QString::fromLatin1(right.Caption);
    return right.TextNo > 0 ? TranslateText(right.TextNo, caption) : caption;
}

const TSecRights &PresetSecRights()
{
    // Starting from all on means a newly added right is granted by the preset unless it is listed
    // here. Some listed rights restrict when on, such as srNoClientEdit, so off leaves the worker
    // freer.
    static const TSecRights preset = [] {
        TSecRights rights;
        rights.fill(true);
        for (TSecRight off : {srCreateWorkers, srSetAdmin, srViewReports, srDeleteOrder, srDeleteDeposit,
                              srPrintClientForm, srItems, srOpenOrder, srNoClientEdit, srTransferToWorker,
                              srNoStayEdit, srHideClosedOrders})
            rights[off] = false;
        return rights;
    }();
    return preset;
}

bool HasRightToken(const QString &Token, const QString &List, const QString &Separator)
{
    QString rest = List;
    QString piece;
    while (!rest.isEmpty())
    {
        SplitAtDelimiter(rest, Separator, piece);
        // Whole pieces are compared, so looking for "2" in "12;20" finds nothing.
        if (piece == Token) return true;
    }
    return false;
}

void LoadSecRights(const QVariant &Field, TSecRights &Rights)
{
    if (Field.isNull())
    {
        Rights = PresetSecRights();
        return;
    }
    const QString list = Field.toString();
    // A right's number is its index, so renumbering the rights would change the meaning of texts
    // already stored. "0;12" turns on rights 0 and 12 and clears the others; an empty text clears
    // all.
    for (int n = 0; n < SecRightCount; ++n)
        Rights[n] = HasRightToken(QString::number(n), list, QStringLiteral(";"));
}

QString SecRightsText(const TSecRights &Rights)
{
    QString text = QStringLiteral(""); // stored as the empty text, never as NULL (which means the preset)
    for (int n = 0; n < SecRightCount; ++n)
    {
        if (!Rights[n]) continue;
        // The separator goes only between numbers: rights 0, 3 and 12 give "0;3;12".
        if (!text.isEmpty()) text += QLatin1Char(';');
        text += QString::number(n);
    }
    return text;
}
