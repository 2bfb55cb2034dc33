/*
 * Posts the nights of checked-in stays as RoomCharge rows and books each to the payer's account.
 * ChargeStayRooms handles one stay up to its planned end, ChargeDailyStays all stays with a
 * daily-charged room up to the business day. Both go through ChargeStay, which locks the stay,
 * reads its rooms and lets ChargeRoom price, tax and insert the spans. The latest todate in
 * RoomCharge marks how far a room is charged, so a repeated call goes on from there and does not
 * post a night twice.
 */
#include "hotel/HotelDBLogic.h"
#include "data/CodedColumns.h"
#include "data/DM.h"
#include "data/SettingsGlobals.h"
#include "data/Transaction.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Translator.h"
#include "hotel/DMHotel.h"
#include "logic/BusinessDay.h"
#include "logic/ClientAccount.h"
#include "logic/MoneyText.h"
#include "logic/OrderTotals.h"
#include "logic/SqlValues.h"
#include "logic/Taxes.h"
#include <QSqlQuery>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// The flag column of each weekday, Monday first as Qt counts them.
const char *const WeekdayFlags[] = {"dmonday", "dtuesday",  "dwednesday", "dthursday",
                                    "dfriday", "dsaturday", "dsunday"};

constexpr std::int64_t PercentScale = 100 * 10000; // 100 % in ten-thousandths

// One room of the stay as the posting reads it, with its type.
struct TStayRoom
{
    int RoomId = 0;
    QString RoomCode;
    QVariant RoomTypeId; // null: the room's type is missing
    // The room's own payer, or the stay's client when the room names none.
    int Payer = 0;
    // Empty when the room has no discount; ChargeRoom then uses the full price.
    std::optional<double> DiscPerc;
    // Set only when the price type is manual and a price is stored; otherwise the price comes from
    // RoomSched or TypePrice.
    std::optional<Money> ManualPrice;
    QDateTime FromDate, ToDate;
    bool Daily = false;
    // The fallback when no RoomSched row fits the night.
    Money TypePrice;
    std::array<bool, 6> Apply{};
};

std::vector<TStayRoom> ReadStayRooms(Connection &co, int StayId)
{
    std::vector<TStayRoom> rooms;
    // RoomType is joined from the left so that a room without a type still comes back, with a null
    // key. An inner join would drop it unnoticed, and ChargeStay could not refuse it by name.
    QSqlQuery q = co.Run(
        QStringLiteral(
            "select StayRoom.roomid, Room.code, RoomType.roomtypeid, coalesce(StayRoom.payerid, "
            "Stay.clientid), RoomDisc.disc_perc, StayRoom.pricetype, StayRoom.price, StayRoom.fromdate, "
            "StayRoom.todate, RoomType.rcperiodid, RoomType.priceday, RoomType.applytax1, "
            "RoomType.applytax2, RoomType.applytax3, RoomType.applytax4, RoomType.applytax5, "
            "RoomType.applytax6 from StayRoom inner join Room on StayRoom.roomid = Room.roomid "
            "inner join Stay on Stay.stayid = StayRoom.stayid "
            "left join RoomType on RoomType.roomtypeid = Room.roomtypeid "
            "left join RoomDisc on StayRoom.roomdiscid = RoomDisc.roomdiscid "
            "where Stay.stayid = ? order by StayRoom.stayroomid"),
        {StayId});
    while (q.next()) {
        TStayRoom room;
        room.RoomId = q.value(0).toInt();
        room.RoomCode = q.value(1).toString();
        room.RoomTypeId = q.value(2);
        room.Payer = q.value(3).toInt();
        if (!q.value(4).isNull()) room.DiscPerc = q.value(4).toDouble();
        if (q.value(5).toInt() == int(TStayPriceType::ptManual) && !q.value(6).isNull())
            room.ManualPrice = MoneyValue(q.value(6));
        room.FromDate = q.value(7).toDateTime();
        room.ToDate = q.value(8).toDateTime();
        room.Daily = q.value(9).toInt() != int(TRoomChargePeriod::cpAtCheckOut);
        room.TypePrice = MoneyValue(q.value(10));
        for (int n = 0; n < 6; ++n)
            room.Apply[size_t(n)] = FlagValue(q.value(11 + n));
        rooms.push_back(room);
    }
    return rooms;
}

// Index 0 holds tax 1. The rates are read from the settings at each call, and ChargeRoom stores
// them with the charge, so later changes do not alter what a row says.
std::array<double, 6> TaxRates()
{
    return {TaxRate, TaxRate2, TaxRate3, TaxRate4, TaxRate5, TaxRate6};
}

// Posts the spans of one room from its last charged date up to its planned end, or up to Until when that
// comes first; the nights posted.
int ChargeRoom(Connection &co, int StayId, const TStayRoom &room, const QDateTime &Until)
{
    const std::array<double, 6> rates = TaxRates();
    const std::array<bool, 6> applies = RoomTypeTaxes(room.Apply);

    // A room never charged starts at its arrival; otherwise the end of its latest charge is the
    // start of the next one.
    QDateTime start = room.FromDate;
    {
        QSqlQuery last = co.Run(QStringLiteral("select first 1 todate from RoomCharge where stayid = ? and "
                                               "roomid = ? order by todate desc"),
                                {StayId, room.RoomId});
        if (last.next()) start = last.value(0).toDateTime();
    }
    if (start.isNull() || room.ToDate.isNull()) return 0;
    // An invalid Until means no limit, so the planned end counts alone.
    const QDateTime last = Until.isValid() && Until < room.ToDate ? Until : room.ToDate;
    // A daily room is posted one night per row, any other in a single row over all nights still
    // open.
    const int count = room.Daily ? 1 : CalcNights(start, last);
    // With a count of 0 the end would never move past the start, and the loop below would not
    // finish.
    if (count == 0) return 0;
    int posted = 0;
    // The discount factor as an exact decimal, in ten-thousandths of a percent.
    const std::int64_t factor =
        room.DiscPerc ? PercentScale - std::llround(*room.DiscPerc * 10000) : PercentScale;
    // Only whole spans are posted. A daily room from 1 to 4 March, all at midnight, gives the rows
    // 1 to 2, 2 to 3 and 3 to 4; the next would end on the 5th, past the last date, and the loop
    // stops.
    QDateTime end = start.addDays(count);
    while (last >= end) {
        // The whole span is priced by the weekday and date of its first night.
        const Money price = room.ManualPrice
                                ? *room.ManualPrice
                                : RoomSchedPrice(co, room.RoomTypeId.toInt(), start, room.TypePrice);
        // Rounded once for the span, not per night. Three nights at 80.00 with 12.5 % off: the
        // factor is 1000000 - 125000 = 875000, and 240.00 * 875000 / 1000000 gives 210.00.
        const Money subtotal = RoundRatioToCurrency(price * count, factor, PercentScale);
        std::array<Money, 6> taxes;
        const Money total = RoomChargeTaxes(applies, subtotal, taxes);
        QVariantList values{StayId,
                            room.RoomId,
                            room.Payer,
                            QDateTime::currentDateTime(),
                            start,
                            end,
                            QVariant::fromValue(subtotal)};
        // Values are bound by position: seven leading ones, then tax and rate in turn for the six
        // taxes, then the total, 20 in all. The column list of the insert must keep this order.
        for (int n = 0; n < 6; ++n)
            values << QVariant::fromValue(taxes[size_t(n)]) << rates[size_t(n)];
        values << QVariant::fromValue(total);
        QSqlQuery insert = co.Run(
            QStringLiteral(
                "insert into RoomCharge (stayid, roomid, clientid, sdate, fromdate, todate, subtotal, "
                "tax1, tax_perc1, tax2, tax_perc2, tax3, tax_perc3, tax4, tax_perc4, tax5, tax_perc5, "
                "tax6, tax_perc6, total) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                "?, ?) returning roomchargeid"),
            values);
        // Fetches the key from the returning clause, which the account entry needs to refer to its
        // charge.
        insert.next();
        AddClientAccountMove(co, room.Payer, TAccountMoveType::amRoomCharge, insert.value(0).toInt(), StayId,
                             total);
        posted += count;
        // The next span starts exactly where this one ended, so the rows leave no gap and do not
        // overlap.
        start = end;
        end = end.addDays(count);
    }
    return posted;
}

int ChargeStay(Connection &Co, int StayId, const QDateTime &Until)
{
    // All rooms of the stay are posted in one unit of work. A stay that is not checked in gives 0,
    // the same answer as one with no night due.
    return RunWork(Co, [&] {
        // The stay's row first: a second workstation posting the same stay waits here and then sees this
        // one's charges.
        if (HoldStay(Co, StayId) != int(TStayStatus::ssCheckedIn)) return 0;
        int nights = 0;
        for (const TStayRoom &room : ReadStayRooms(Co, StayId)) {
            // Without a type there is neither a price nor a tax flag to charge by, so the posting
            // stops with the room's code.
            if (room.RoomTypeId.isNull())
                throw AppError(
                    TranslateText(12600, QStringLiteral("The room %1 has no room type, so its nights "
                                                        "cannot be charged. Choose its type in the "
                                                        "rooms list."))
                        .arg(room.RoomCode),
                    12600);
            nights += ChargeRoom(Co, StayId, room, Until);
        }
        return nights;
    });
}

} // namespace

// The lock lasts until the transaction ends, so the caller needs one that also covers its own
// changes. A null status is read as 0 by the query, which leaves null to mean that no such stay
// exists, answered with -1.
int HoldStay(Connection &Co, int StayId)
{
    const QVariant status =
        Co.SelectValue(QStringLiteral("select coalesce(status, 0) from Stay where stayid = ? with lock"), {StayId});
    return status.isNull() ? -1 : status.toInt();
}

// To be called before the changes it protects, in the same transaction. A deleted stay is refused
// too, since its -1 is not the checked-in status.
void HoldOpenStay(Connection &Co, int StayId)
{
    if (HoldStay(Co, StayId) != int(TStayStatus::ssCheckedIn))
        throw AppError(TranslateText(StayNotOpenTextNo,
                                     QStringLiteral("This stay is no longer checked in: it was checked out, "
                                                    "canceled or deleted on another workstation. Nothing was "
                                                    "changed.")),
                       StayNotOpenTextNo);
}

// A tax applies only when it is switched on in the settings and the room type asks for it; index 0
// is tax 1.
std::array<bool, 6> RoomTypeTaxes(const std::array<bool, 6> &ApplyTax)
{
    const bool calc[] = {CalcTax, CalcTax2, CalcTax3, CalcTax4, CalcTax5, CalcTax6};
    std::array<bool, 6> applies{};
    for (size_t n = 0; n < 6; ++n)
        applies[n] = calc[n] && ApplyTax[n];
    return applies;
}

// Returns the amount to pay and overwrites all six entries of Taxes. With a subtotal of 100.00 and
// taxes of 10.00 and 5.00 the result is 115.00, or 100.00 when prices include their taxes.
Money RoomChargeTaxes(const std::array<bool, 6> &Applies, Money Subtotal, std::array<Money, 6> &Taxes)
{
    const std::array<double, 6> rates = TaxRates();
    // Tax 1 has no exemption limit of its own in this list, hence the zero in the first place.
    const Money thresholds[] = {Money(), ExemLimit2, ExemLimit3, ExemLimit4, ExemLimit5, ExemLimit6};
    // With the invoice signing driver the taxes are worked out on the net amount, while the total
    // still starts from the full subtotal.
    const Money taxBase = UsesInvoiceSigningDriver() ? NetOfIncludedTaxes(Applies, Subtotal) : Subtotal;
    Money total = Subtotal;
    Taxes = {};
    // The order matters: Taxes[0] is filled in the first pass, and the later passes hand it on as
    // tax 1. Each pass starts from a fresh copy of the base.
    for (int n = 0; n < 6; ++n) {
        Money base = taxBase;
        // Tax 2 on tax 1 takes this row's own tax 1.
        Taxes[size_t(n)] = TaxAmount(n + 1, Applies[size_t(n)], base, thresholds[n], rates[size_t(n)],
                                     Money(), false, TOrderTaxBase{0, Money(), Taxes[0]});
        // Included taxes are recorded in Taxes but already sit in the subtotal; adding them would
        // charge them twice.
        if (!TaxesAreIncluded) total += Taxes[size_t(n)];
    }
    return total;
}

Money RoomSchedPrice(int RoomTypeId, const QDateTime &ForDate, Money DefaultPrice)
{
    return RoomSchedPrice(frmDM->co, RoomTypeId, ForDate, DefaultPrice);
}

Money RoomSchedPrice(Connection &Co, int RoomTypeId, const QDateTime &ForDate, Money DefaultPrice)
{
    // ForDate must be valid. Qt counts Monday as 1, so a Wednesday, 3, takes index 2,
    // "dwednesday"; an invalid date gives 0 and would read before the array.
    const QString flag = QLatin1String(WeekdayFlags[ForDate.date().dayOfWeek() - 1]);
    // A column name cannot be bound as a parameter, so it is put into the text, from the fixed
    // list only. The first row wins: dated rows before undated ones, then the earliest start, then
    // the lowest key. A row with just one of its two dates set never matches.
    QSqlQuery q =
        Co.Run(QStringLiteral("select priceday from RoomSched where roomtypeid = ? and %1 = '1' and "
                              "(((fromdate is null) and (todate is null)) or (? between fromdate and "
                              "todate)) order by fromdate nulls last, roomschedid")
                   .arg(flag),
               {RoomTypeId, ForDate});
    return q.next() ? MoneyValue(q.value(0)) : DefaultPrice;
}

int ChargeStayRooms(int StayId)
{
    return ChargeStayRooms(frmDM->co, StayId);
}

int ChargeStayRooms(Connection &Co, int StayId)
{
    // The invalid date stands for no limit: every whole span up to the planned end is posted.
    return ChargeStay(Co, StayId, QDateTime());
}

TDailyCharges ChargeDailyStays()
{
    return ChargeDailyStays(frmDM->co);
}

TDailyCharges ChargeDailyStays(Connection &Co)
{
    TDailyCharges result;
    // The shift decides which date the hours around midnight belong to, so the business day can
    // differ from the calendar date.
    result.BusinessDay = ShiftByMidnightMinutes(QDateTime::currentDateTime()).date();
    // The night that begins on the business day is the last one posted.
    const QDateTime until(result.BusinessDay.addDays(1), QTime(0, 0));
    // The keys are collected first, so the query is finished before ChargeStay starts its own work
    // for each stay.
    std::vector<int> stays;
    {
        // A stay with several daily rooms would otherwise appear once per room and be counted that
        // often in DailyStays.
        QSqlQuery q =
            Co.Run(QStringLiteral("select distinct Stay.stayid from Stay, Room, RoomType, StayRoom where "
                                  "Stay.stayid = StayRoom.stayid and StayRoom.roomid = Room.roomid and "
                                  "Room.roomtypeid = RoomType.roomtypeid and RoomType.rcperiodid = ? "
                                  "and Stay.status = ? order by Stay.stayid"),
                   {int(TRoomChargePeriod::cpDaily), int(TStayStatus::ssCheckedIn)});
        while (q.next())
            stays.push_back(q.value(0).toInt());
    }
    result.DailyStays = int(stays.size());
    for (int stay : stays) {
        // Each stay is its own unit of work. An exception ends the loop and reaches the caller,
        // and the stays after it are not tried.
        const int nights = ChargeStay(Co, stay, until);
        result.Nights += nights;
        // Counts only stays that got a new night, unlike DailyStays, which counts all that were
        // looked at.
        if (nights > 0) ++result.Stays;
    }
    return result;
}

QString DailyChargesReport(const TDailyCharges &Charges)
{
    if (Charges.Nights > 0)
        return TranslateText(13486, QStringLiteral("Posted %1 for %2."))
            .arg(CountedText(Charges.Nights, 13491, QStringLiteral("%1 night"), 13492, QStringLiteral("%1 nights")),
                 CountedText(Charges.Stays, 13493, QStringLiteral("%1 stay"), 13494, QStringLiteral("%1 stays")));
    // Zero nights has two causes, told apart by DailyStays: no stay qualified at all, or those
    // that did had no night left to post.
    if (Charges.DailyStays == 0)
        return TranslateText(13487,
                             QStringLiteral("Nothing was posted: no checked-in stay has a room of a type "
                                            "charged daily. Rooms of types charged at check-out are "
                                            "posted at check-out."));
    return TranslateText(13488, QStringLiteral("Nothing was posted: every night up to the business day %1 is "
                                               "posted already."))
        .arg(Charges.BusinessDay.toString(Qt::ISODate));
}
