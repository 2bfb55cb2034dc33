#pragma once
#include "foundation/text/Money.h"
#include <QDateTime>
#include <array>

class Connection;

// Room rates and the posting of room charges: the only writer of RoomCharge rows and of their client-account
// movements. Each function works on the connection it is given (the main one by default); database errors and
// AppError reach the caller.

// The nightly rate of the room type for the night that begins at ForDate: the first schedule row of that
// weekday that is either undated or whose date range holds ForDate (both ends included); DefaultPrice when
// none applies. A row with only one of its dates set never applies. Where several rows apply, a dated one
// wins over an undated one, the earliest start first, then the first entered.
Money RoomSchedPrice(int RoomTypeId, const QDateTime &ForDate, Money DefaultPrice);
Money RoomSchedPrice(Connection &Co, int RoomTypeId, const QDateTime &ForDate, Money DefaultPrice);

// The taxes charged on a room of a type with those applytax flags: each tax whose setting is on and whose
// flag is set.
std::array<bool, 6> RoomTypeTaxes(const std::array<bool, 6> &ApplyTax);
// The six taxes of a room charge of Subtotal (Applies from RoomTypeTaxes) into Taxes, and the charge's total:
// Subtotal plus the taxes, or Subtotal alone when TaxesAreIncluded. With the invoice-signing fiscal driver the
// taxes are taken on Subtotal net of the included taxes.
Money RoomChargeTaxes(const std::array<bool, 6> &Applies, Money Subtotal, std::array<Money, 6> &Taxes);

// The text number of the refusal of a write to a stay that is no longer checked in.
constexpr int StayNotOpenTextNo = 13414;
// Locks the stay's row until the unit of work ends and reads its status there: -1 when the stay is gone.
// Work on one stay's rooms and charges is so done one workstation at a time.
int HoldStay(Connection &Co, int StayId);
// HoldStay for a command that writes the stay, its rooms or their charges: a stay checked out, canceled or
// deleted meanwhile (on another workstation, or behind a window opened before) is read only, and the command
// is refused with AppError StayNotOpenTextNo before anything is written.
void HoldOpenStay(Connection &Co, int StayId);

// Posts every not yet charged span of every room of the stay, up to each room's planned end: one row per
// night for a daily type, one row for the whole span otherwise, each with its taxes and a room-charge move
// on the payer's account. One unit of work that begins by holding the stay's row, so two workstations posting
// the same stay post each night once; on a failure nothing is posted. A closed stay is read only: nothing is
// posted for it. A room without a room type stops the posting with a message naming the room. The nights
// posted.
int ChargeStayRooms(int StayId);
int ChargeStayRooms(Connection &Co, int StayId);

// What the daily run did: the nights posted, the stays they were posted for, the checked-in stays with a
// daily charged room, and the business day it posted up to.
struct TDailyCharges
{
    int Nights = 0;
    int Stays = 0;
    int DailyStays = 0;
    QDate BusinessDay;
};
// For each checked-in stay that has a daily charged room, posts its rooms' nights up to the one that begins
// on the business day (logic/BusinessDay.h), never a night still to come; one unit of work per stay.
TDailyCharges ChargeDailyStays();
TDailyCharges ChargeDailyStays(Connection &Co);
// "Posted N nights for M stays", or why nothing was posted.
QString DailyChargesReport(const TDailyCharges &Charges);
