#pragma once
#include "reports/engine/Report.h"
#include "reports/engine/ReportPeriod.h"

class Dataset;

// The hotel's day as report pages: bookings and guests in the house on ForDate, arrivals and departures, the
// folios of the reports page's period, the night audit, the daily sales sheet and the month of rooms against
// days. A booking covers a day when it begins on or before that day and ends after it (times ignored), so its
// departure day is not covered. Every database value enters the page escaped.

// "Reservation List": the rooms of active reservations covering ForDate, by room code.
class TReservationList : public TReport
{
public:
    void Create() override;
    void BuildBody() override;
};

// "Stays List": the rooms of checked-in stays covering ForDate with the stay's notes, and the number of such
// rooms as the number of guests.
class TStaysList : public TReport
{
public:
    void Create() override;
    void BuildBody() override;
};

// "Arrivals": the rooms of active reservations beginning on ForDate.
class TArrivals : public TReport
{
public:
    QString SelectSql; // its parameters are :fordate and :nextday

    void Create() override;
    void BuildBody() override;
};

// "Departures": the rooms of checked-in stays ending on ForDate.
class TDepartures : public TArrivals
{
public:
    void Create() override;
};

// "Folio List": the stays checked in during the reports page's period (the page's period as it was at
// Create) with their charges, payments, balance and the payment options of their deposits.
class TFolioList : public TReport
{
public:
    QString SelectSql;

    void Create() override;
    void BuildBody() override;

private:
    TReportPeriod m_period;
};

// "Night Audit Summary": rooms occupied, available, checked in and out on ForDate, and the day's revenue.
class TNightAuditSummary : public TReport
{
public:
    void Create() override;
    void BuildBody() override;
};

// "Daily Sales Report": the day's accommodation and category sales, the credit given and received, and the
// net total. Category sales are each order's lines of the category scaled by its total to its subtotal and
// shared by its parts, in exact money.
class THotelDailySales : public TReport
{
public:
    void Create() override;
    void BuildBody() override;
};

// The month of ForDate: a row per room, a column per day, reserved and occupied cells with the guest's name
// in the first cell of each booking in the month; stays drawn over reservations. With Links the booked cells
// link to "#res=N" or "#stay=N".
class TRoomCalendar : public TReport
{
public:
    bool Links = false;

    void Create() override;
    void BuildBody() override;
};

// Registers the eight classes by their names.
void RegisterHotelReports();

// The guest's name as the hotel reports show it: first name and a blank when there is one, then the last.
QString HotelGuestName(const QString &FirstName, const QString &LastName);
// The report's own query q opened on Sql with :fordate, the day of ForDate at midnight, and :nextday, the
// day after, where the statement has them. Never the shared qryBatch: the report server builds pages while a
// window may hold that open.
Dataset &OpenDayQuery(Dataset &q, const QString &Sql, const QDateTime &ForDate);
