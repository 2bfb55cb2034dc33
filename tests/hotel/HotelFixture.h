/*
 * Writes front-desk rows with plain SQL, so a test can arrange rooms, clients and bookings without
 * going through the pages it checks. The insert helpers, except the one for schedules, return the
 * new row's key, and those keys feed later calls: a type for its rooms, a client for a stay, a
 * stay and a room for a stay room. The settings globals are reset both before and after a test, so
 * flags it changes do not carry over.
 */
#pragma once
#include "data/SettingsGlobals.h"
#include "tests/dbsupport/DMTestBase.h"
#include <QDateTime>

// A database with the rows of the front desk written directly, named after what they are.
class HotelFixture : public DMTestBase
{
public:
    using DMTestBase::Exec;
    using DMTestBase::Value;

    void SetUp() override
    {
        DMTestBase::SetUp();
        ResetSettingsGlobals();
        // The sample charges of a new database belong to no stay these tests write.
        Exec(QStringLiteral("delete from RoomCharge"));
    }
    void TearDown() override
    {
        ResetSettingsGlobals();
        DMTestBase::TearDown();
    }

    // Day is a day of March 2024, so it must be 1 to 31; At(3) is noon on 3 March.
    static QDateTime At(int Day, int Hour = 12) { return QDateTime(QDate(2024, 3, Day), QTime(Hour, 0)); }

    int RoomType(int Period, double Price, const char *ApplyTax1 = "1")
    {
        // The values follow the placeholders, not the parameters: Price is bound before Period.
        // RoomType(0, 70, "0") leaves tax 2 as the only one applied.
        return Value(
                   QStringLiteral("insert into RoomType (name, priceday, rcperiodid, applytax1, applytax2, "
                                  "applytax3, applytax4, applytax5, applytax6) values ('Type', ?, ?, ?, '1', "
                                  "'0', '0', '0', '0') returning roomtypeid"),
                   {Price, Period, ApplyTax1})
            .toInt();
    }
    int Room(const QString &Code, const QVariant &TypeId)
    {
        return Value(QStringLiteral(
                         "insert into Room (code, roomtypeid, isclean) values (?, ?, '1') returning roomid"),
                     {Code, TypeId})
            .toInt();
    }
    int Client(const QString &Name = QStringLiteral("Ann"))
    {
        return Value(QStringLiteral("insert into Client (fname, lname, accountbalance) values (?, 'Lee', 0) "
                                    "returning clientid"),
                     {Name})
            .toInt();
    }
    int Stay(int ClientId, const QDateTime &CheckOut = {})
    {
        return Value(QStringLiteral(
                         "insert into Stay (clientid, status, codate) values (?, 0, ?) returning stayid"),
                     {ClientId, CheckOut})
            .toInt();
    }
    int StayRoom(int StayId, int RoomId, const QDateTime &From, const QDateTime &To,
                 const QVariant &Payer = {}, const QVariant &DiscId = {}, int PriceType = 0,
                 const QVariant &Price = {})
    {
        // Dates go in as given; no check here stops reversed or overlapping bookings.
        return Value(QStringLiteral(
                         "insert into StayRoom (stayid, roomid, fromdate, todate, payerid, roomdiscid, "
                         "pricetype, price) values (?, ?, ?, ?, ?, ?, ?, ?) returning stayroomid"),
                     {StayId, RoomId, From, To, Payer, DiscId, PriceType, Price})
            .toInt();
    }
    // A schedule of the type for the weekdays in Days ("1111111" is Monday to Sunday), dated when From is
    // set.
    void Schedule(int TypeId, const char *Days, double Price, const QDateTime &From = {},
                  const QDateTime &To = {})
    {
        // The order must match the eleven placeholders below: four values, then seven day flags
        // from Monday.
        QVariantList values{TypeId, Price, From, To};
        // Days needs at least seven characters; "0000011" sets Saturday and Sunday alone.
        for (int d = 0; d < 7; ++d)
            values << QString(QLatin1Char(Days[d]));
        Exec(QStringLiteral(
                 "insert into RoomSched (roomschedid, roomtypeid, priceday, fromdate, todate, dmonday, "
                 "dtuesday, dwednesday, dthursday, dfriday, dsaturday, dsunday) values "
                 "(gen_id(GEN_ROOMSCHED_ID, 1), ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             values);
    }
};
