/*
 * Sets up the shared datasets for room types, rooms, reservations and stays, and keeps a booking's
 * room rows in step with its dates. The constructor builds them in dependency order: client names,
 * then rooms, reservations and stays, with the money format last. Posting a stay or reservation
 * draws its key, checks its period, writes any pending room edit, moves the room rows by direct
 * SQL and rereads them afterwards. Posting a single room row goes through checkRoomDates instead.
 * Both paths end in HoldFreeRoom, inside the unit of work of the post. Stays carry one more
 * condition: an edit must first pass HoldOpenStay.
 */
#include "hotel/DMHotel.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/FormPlacement.h"
#include "data/SettingsGlobals.h"
#include "foundation/text/Formats.h"
#include "foundation/text/Translator.h"
#include "hotel/HotelDBLogic.h"
#include "hotel/HotelLogic.h"
#include "hotel/RoomBookings.h"
#include "hotel/RoomRules.h"
#include <QSqlQuery>
#include <cmath>
#include <vector>

// Creating a module does not set this pointer; it stays null until the creator assigns it.
TfrmDMHotel *frmDMHotel = nullptr;

namespace {

constexpr double MillisecondsPerDay = 86'400'000.0;

// The prices of a room type (and of its schedules) that show as money.
const char *const RoomTypePrices[] = {"priceday",         "pricewe",           "priceweek", "pricemonth",
                                      "priceextraperson", "pricesingleperson", "pricechild"};

// A field given a value only when both ends of its span are set; null otherwise.
void SetSpanField(Dataset &ds, const char *target, const char *from, const char *to,
                  int (*span)(const QDateTime &, const QDateTime &))
{
    const Field fromDate = ds.FieldByName(QLatin1String(from));
    const Field toDate = ds.FieldByName(QLatin1String(to));
    const Field result = ds.FieldByName(QLatin1String(target));
    // One missing end is enough to clear the result, so a half-filled row shows no count instead
    // of one reckoned from a null date.
    if (fromDate.IsNull() || toDate.IsNull())
        result.Clear();
    else
        result.SetAsInteger(span(fromDate.AsDateTime(), toDate.AsDateTime()));
}

// The new key of a stay or reservation comes from its generator, so the window knows the row it wrote.
void KeyFromSequence(Dataset &ds, Sequence &sequence, const QString &keyField)
{
    const Field key = ds.FieldByName(keyField);
    // Edits keep their key and draw no number, and a key already filled in before the post is left
    // alone.
    if (ds.State() == DatasetState::Insert && key.IsNull()) key.SetAsLargeInt(sequence.GetNextValue());
}

// The fixed update statements of a list over Table: the key and Columns written, rows found by the key as it
// was before the edit.
void SetUpdateStatements(Dataset &ds, const QString &table, const QString &key, const QString &columns)
{
    // The split is on a comma followed by one space, so columns must be written in exactly that
    // form. "name, priceday" becomes the values ":name, :priceday" and the assignments "name =
    // :name, priceday = :priceday".
    QStringList values, assignments;
    for (const QString &column : columns.split(QStringLiteral(", "))) {
        values.append(u':' + column);
        assignments.append(column + QStringLiteral(" = :") + column);
    }
    // The key is named apart from columns and must not be repeated in them, or the insert would
    // list it twice.
    ds.InsertSQL = QStringLiteral("insert into %1 (%2, %3) values (:%2, %4)")
                       .arg(table, key, columns, values.join(QStringLiteral(", ")));
    // The key is not among the assignments, so an edit cannot renumber a row.
    ds.ModifySQL = QStringLiteral("update %1 set %2 where %3 = :OLD_%3")
                       .arg(table, assignments.join(QStringLiteral(", ")), key);
    ds.DeleteSQL = QStringLiteral("delete from %1 where %2 = :OLD_%2").arg(table, key);
}

// statuslabel := the words of the status code.
void SetStatusLabel(Dataset &ds, void (*label)(int, QString &))
{
    QString text;
    label(ds.FieldByName(QStringLiteral("status")).AsInteger(), text);
    ds.FieldByName(QStringLiteral("statuslabel")).SetValue(text);
}

} // namespace

int CalcNights(const QDateTime &FromDate, const QDateTime &ToDate)
{
    // The order of the two moments does not matter, because the span is taken as absolute. Three
    // whole days may come out as 2.9999999999, which truncation alone would turn into 2; with the
    // half millisecond added it passes 3, while a span one second short still gives 2.
    const double days = std::abs(DateTimeToSerial(ToDate) - DateTimeToSerial(FromDate));
    // Half a millisecond absorbs the binary error of the serial values.
    return int(std::trunc(days + 0.5 / MillisecondsPerDay));
}

int RoundedDaysBetween(const QDateTime &FromDate, const QDateTime &ToDate)
{
    // Rounding comes before subtracting, so the result can differ from the elapsed time: 100.4 to
    // 102.6 gives 103 - 100 = 3 for a span of 2.2 days. Unlike CalcNights, it is negative when
    // ToDate lies before FromDate.
    return int(std::nearbyint(DateTimeToSerial(ToDate)) - std::nearbyint(DateTimeToSerial(FromDate)));
}

// The sequences take the parameter co and not m_co: members are initialised in the order of their
// declaration, and m_co is declared after them, so it is not yet bound when they are built.
TfrmDMHotel::TfrmDMHotel(Connection &co, QObject *parent)
    : QObject(parent), seqStays(co, QStringLiteral("GEN_STAYID")),
      seqStayRooms(co, QStringLiteral("GEN_STAYROOMID")), seqStayResList(co, QStringLiteral("GEN_STAYRESID")),
      seqStayResRooms(co, QStringLiteral("GEN_STAYRESROOMID")), seqRooms(co, QStringLiteral("GEN_ROOMID")),
      seqRoomTypes(co, QStringLiteral("GEN_ROOMTYPEID")),
      seqPriceSchedules(co, QStringLiteral("GEN_ROOMSCHED_ID")), m_co(co)
{
    qryClientNames = newDataset(QStringLiteral("select clientid, fname, lname, company from Client"));
    qryClientNames->AddCalculatedField(QStringLiteral("fullname"));
    qryClientNames->OnCalcFields = SetClientFullName;
    // The order of these calls matters. The reservation and stay setups look up names in
    // qryClientNames, and the stay setup also hangs its handlers on qryStayResRooms, which the
    // reservation setup creates.
    createRoomDatasets();
    createReservationDatasets();
    createStayDatasets();
    // Comes last because it reaches into qryRoomTypes and qryStayRooms, which must both exist by
    // now.
    SetMoneyDisplayFormat(MoneyFormat);
}

// updateTable stays empty for lists whose statements are set by SetUpdateStatements and for
// datasets that are set up without any, such as the client names and the balance.
Dataset *TfrmDMHotel::newDataset(const QString &sql, const QString &updateTable)
{
    auto *ds = new Dataset(m_co, this);
    ds->SetSQL(sql);
    ds->UpdateTable = updateTable;
    return ds;
}

// Can be called again when the format changes. The schedule prices are not touched: they keep the
// two decimals given to them in createRoomDatasets.
void TfrmDMHotel::SetMoneyDisplayFormat(const QString &Format)
{
    for (const char *price : RoomTypePrices)
        qryRoomTypes->DefineField(QLatin1String(price)).DisplayFormat = Format;
    qryStayRooms->DefineField(QStringLiteral("price")).DisplayFormat = Format;
}

void TfrmDMHotel::createRoomDatasets()
{
    const QString twoDecimals = QStringLiteral("0.00");
    qryRoomTypes = newDataset(QStringLiteral("select * from RoomType order by roomtypeid"));
    // The room-types window edits exactly these columns; the other prices are kept as they are.
    const QString columns =
        QStringLiteral("applytax1, applytax2, applytax3, applytax4, applytax5, applytax6, "
                       "name, personsadult, priceday, rcperiodid");
    SetUpdateStatements(*qryRoomTypes, QStringLiteral("RoomType"), QStringLiteral("roomtypeid"), columns);
    // The price check runs before the key is drawn, so a check that throws uses up no generator
    // number.
    qryRoomTypes->BeforePost = [this](Dataset &ds) {
        CheckDayPrice(ds);
        KeyFromSequence(ds, seqRoomTypes, QStringLiteral("roomtypeid"));
    };
    qryRoomTypes->OnNewRecord = [](Dataset &ds) {
        // The flags are read when the new row starts, not at setup, so it takes the tax settings
        // in force at that moment. Index 0 fills applytax1 and index 5 fills applytax6.
        const bool calc[] = {CalcTax, CalcTax2, CalcTax3, CalcTax4, CalcTax5, CalcTax6};
        for (int n = 0; n < 6; ++n)
            SetBoolField(ds.FieldByName(QStringLiteral("applytax%1").arg(n + 1)), calc[n]);
        ds.FieldByName(QStringLiteral("rcperiodid")).SetAsInteger(0);
    };

    qryPriceSchedules = newDataset(
        QStringLiteral("select * from RoomSched where roomtypeid=:roomtypeid order by roomschedid"),
        QStringLiteral("RoomSched"));
    // The :roomtypeid parameter of the select follows the current room type, so moving in
    // qryRoomTypes changes which schedules are shown.
    qryPriceSchedules->SetMasterSource(qryRoomTypes);
    qryPriceSchedules->SetSequence(&seqPriceSchedules, QStringLiteral("roomschedid"));
    qryPriceSchedules->BeforePost = CheckDayPrice;
    for (const char *price : RoomTypePrices)
        qryPriceSchedules->DefineField(QLatin1String(price)).DisplayFormat = twoDecimals;
    qryPriceSchedules->AddCalculatedField(QStringLiteral("daysrange"));
    qryPriceSchedules->OnCalcFields = SetDaysRangeText;
    // A new schedule starts on all weekdays with the day price of its room type, ready to be
    // changed. The type's key is copied too; without it the row would not match the select above
    // and would vanish from its own list on the next read.
    qryPriceSchedules->OnNewRecord = [this](Dataset &ds) {
        SetAllWeekdays(ds);
        ds.FieldByName(QStringLiteral("priceday"))
            .SetValue(qryRoomTypes->FieldByName(QStringLiteral("priceday")).Value());
        ds.FieldByName(QStringLiteral("roomtypeid"))
            .SetValue(qryRoomTypes->FieldByName(QStringLiteral("roomtypeid")).Value());
    };

    qryRooms = newDataset(QStringLiteral("select * from Room order by code"), QStringLiteral("Room"));
    qryRooms->SetSequence(&seqRooms, QStringLiteral("roomid"));
    // The type's name is found through qryRoomTypes, which is why BeforeOpen below opens that
    // dataset first.
    qryRooms->AddLookupField(QStringLiteral("roomtypename"), QStringLiteral("roomtypeid"), qryRoomTypes,
                             QStringLiteral("roomtypeid"), QStringLiteral("name"));
    // The rooms page picks a room's type by its name.
    qryRooms->DefineField(QStringLiteral("roomtypename")).Pickable = true;
    qryRooms->AddCalculatedField(QStringLiteral("iscleanname"));
    qryRooms->BeforeOpen = [this](Dataset &) { qryRoomTypes->Open(); };
    qryRooms->OnCalcFields = [](Dataset &ds) {
        ds.FieldByName(QStringLiteral("iscleanname"))
            .SetValue(IsTrueField(ds.FieldByName(QStringLiteral("isclean")))
                          ? TranslateText(1540, QStringLiteral("Clean"))
                          : TranslateText(1541, QStringLiteral("Dirty")));
    };

    qryRoomDiscountsLookup = newDataset(QStringLiteral("select * from roomdisc order by roomdiscid"));
}

void TfrmDMHotel::createReservationDatasets()
{
    // The rooms are grouped to one row per reservation before the join, so a reservation with
    // three rooms is still one row, with the three codes in roomcode. The left joins keep
    // reservations that have no client or no rooms. The text ends before any where clause, since
    // Statement appends the condition and the order.
    m_stayResBase = QStringLiteral(
        "select StayRes.stayresid, StayRes.clientid, StayRes.status, StayRes.cdate, StayRes.rdate, "
        "StayRes.fromdate, StayRes.todate, StayRes.notes, StayRes.pono, StayRes.podate, "
        "Client.fname as clientfname, Client.lname as clientlname, rooms.roomcode "
        "from StayRes left join Client on Client.clientid = StayRes.clientid "
        "left join (select StayResRoom.stayresid, cast(list(Room.code) as varchar(1024)) as roomcode "
        "from StayResRoom inner join Room on Room.roomid = StayResRoom.roomid group by "
        "StayResRoom.stayresid) "
        "rooms on rooms.stayresid = StayRes.stayresid");
    // Created with an empty statement because SetStayResStatement writes into an existing dataset;
    // it also needs m_stayResBase to be filled already.
    qryStayResList = newDataset(QString());
    SetStayResStatement(QStringLiteral("StayRes.stayresid>0"));
    // cdate is selected but not listed here, so a change to it in this list is not written. The
    // client names and roomcode come from the joins and have no column in StayRes.
    const QString columns = QStringLiteral("clientid, rdate, fromdate, todate, status, notes, podate, pono");
    SetUpdateStatements(*qryStayResList, QStringLiteral("StayRes"), QStringLiteral("stayresid"), columns);
    qryStayResList->AddCalculatedField(QStringLiteral("totaldays"));
    // The rooms are passed as a pointer to member because qryStayResRooms is not created until
    // further down; the handlers look it up when they run.
    setUpList(*qryStayResList, seqStayResList,
              {&TfrmDMHotel::qryStayResRooms, QStringLiteral("StayRes"), QStringLiteral("StayResRoom"),
               QStringLiteral("stayresid"), QStringLiteral("stayresroomid"), QStringLiteral("fromdate"),
               QStringLiteral("todate")});
    // totaldays rounds each date, while a room's nights truncate the span, so the two can differ
    // for the same dates: from 100.4 to 102.3 totaldays is 102 - 100 = 2, but nights is 1.9 cut to
    // 1.
    qryStayResList->OnCalcFields = [](Dataset &ds) {
        SetSpanField(ds, "totaldays", "fromdate", "todate", RoundedDaysBetween);
        SetStatusLabel(ds, ReservationStatusLabel);
    };

    qryStayResRooms = newDataset(QStringLiteral("select * from StayResRoom where stayresid=:stayresid"),
                                 QStringLiteral("StayResRoom"));
    qryStayResRooms->SetMasterSource(qryStayResList);
    qryStayResRooms->SetSequence(&seqStayResRooms, QStringLiteral("stayresroomid"));
    // The reservation's key is drawn when it is posted, so a new reservation has to be posted
    // before rooms are added; until then there is no key to copy.
    qryStayResRooms->OnNewRecord = [this](Dataset &ds) {
        SetDefaultPersons(ds);
        ds.FieldByName(QStringLiteral("stayresid"))
            .SetValue(qryStayResList->FieldByName(QStringLiteral("stayresid")).Value());
    };
}

// Must run before a caller replaces or wraps BeforePost, as createStayDatasets does. The sequence
// is captured by reference and has to live as long as the list, which holds for the members of
// this module.
void TfrmDMHotel::setUpList(Dataset &list, Sequence &sequence, const TRoomsOf &roomsOf)
{
    list.AddLookupField(QStringLiteral("clientfullname"), QStringLiteral("clientid"), qryClientNames,
                        QStringLiteral("clientid"), QStringLiteral("fullname"));
    list.AddCalculatedField(QStringLiteral("statuslabel"));
    // The names of clients added since the list was last opened are read with it.
    list.BeforeOpen = [this](Dataset &) {
        qryClientNames->Close();
        qryClientNames->Open();
    };
    // The rooms' new dates are written, and checked free, with the row that sets them.
    list.PostAsUnitOfWork = true;
    list.BeforePost = [this, &sequence, roomsOf](Dataset &ds) {
        KeyFromSequence(ds, sequence, roomsOf.Key);
        const QDateTime start = ds.FieldByName(roomsOf.StartField).AsDateTime();
        // A checked-in stay and an active reservation (both status 0) hold their rooms.
        const bool active = ds.FieldByName(QStringLiteral("status")).AsInteger() == 0;
        if (active) CheckDateRange(start, ds.FieldByName(roomsOf.EndField).AsDateTime());
        // A row being inserted has just received its key, so there are no rooms stored under it to
        // move.
        if (ds.State() != DatasetState::Edit) return;
        Dataset &shown = *(this->*roomsOf.Rooms);
        // A room edit still open is written first, so that its row is in the table when moveRooms
        // updates it. Left pending, it could later write its old dates over the moved ones.
        if (shown.Active()) PostIfEditing(shown);
        moveRooms(ds, roomsOf, active);
    };
    // moveRooms changes the table by direct statements that the shown dataset knows nothing of, so
    // its rows are read again.
    list.AfterPost = [this, roomsOf](Dataset &) {
        Dataset &shown = *(this->*roomsOf.Rooms);
        if (shown.Active()) shown.Refresh();
    };
}

void TfrmDMHotel::moveRooms(Dataset &list, const TRoomsOf &roomsOf, bool checkFree)
{
    // Works only from BeforePost: the list's own update has not run yet, so the table still holds
    // the old start while the dataset already holds the new one.
    const QVariant key = list.FieldByName(roomsOf.Key).Value();
    // The start as stored, read in the unit of work of the post.
    const QVariant oldStart = m_co.SelectValue(QStringLiteral("select %1 from %2 where %3 = ?")
                                                   .arg(roomsOf.StartField, roomsOf.ListTable, roomsOf.Key),
                                               {key});
    // A stay of 1 to 4 May changed to 2 to 6 May turns a room held 1 to 4 May into 2 to 6, and a
    // room held 3 to 4 May into 3 to 6. If the old or the new start is null, the rooms' starts are
    // left as they are.
    const QVariant start = list.FieldByName(roomsOf.StartField).Value();
    // Rooms that began with the stay (reservation) begin with it again; rooms given their own start keep it.
    if (!oldStart.isNull() && !start.isNull() && oldStart.toDateTime() != start.toDateTime())
        m_co.Run(QStringLiteral("update %1 set fromdate = ? where %2 = ? and fromdate = ?")
                     .arg(roomsOf.Table, roomsOf.Key),
                 {start, key, oldStart});
    // The end has no such exception: each room of the booking gets the new end, even one that was
    // given an earlier end of its own.
    m_co.Run(QStringLiteral("update %1 set todate = ? where %2 = ?").arg(roomsOf.Table, roomsOf.Key),
             {list.FieldByName(roomsOf.EndField).Value(), key});
    // A booking whose status is not 0 still has its rooms' dates moved, but it holds no rooms, so
    // there is nothing to check.
    if (!checkFree) return;
    struct TRoomDates
    {
        int RowId, RoomId;
        QDateTime FromDate, ToDate;
    };
    // The rows are collected first and the inner block ends the query, so no result set is open
    // while HoldFreeRoom works on the same connection. As the updates are already done, the dates
    // read here are the new ones.
    std::vector<TRoomDates> moved;
    {
        // By room, so that two workstations moving shared rooms never wait for each other.
        QSqlQuery q =
            m_co.Run(QStringLiteral("select %1, roomid, fromdate, todate from %2 where %3 = ? order by "
                                    "roomid")
                         .arg(roomsOf.RowKey, roomsOf.Table, roomsOf.Key),
                     {key});
        while (q.next())
            moved.push_back(
                {q.value(0).toInt(), q.value(1).toInt(), q.value(2).toDateTime(), q.value(3).toDateTime()});
    }
    for (const TRoomDates &room : moved) {
        // Names the row being checked as the caller's own booking. Only one of the two ids is set,
        // chosen by ListTable, so that text must be exactly "Stay" for the stays list.
        TOwnBooking own;
        (roomsOf.ListTable == QLatin1String("Stay") ? own.StayRoomId : own.StayResRoomId) = room.RowId;
        HoldFreeRoom(m_co, room.RoomId, room.FromDate, room.ToDate, own);
    }
}

namespace {

// Condition must not be empty, since "where" is always written; a list of everything passes a
// condition that holds for each row. OrderBy brings its own "order by" words. "Stay.status=0" with
// an empty OrderBy ends the statement in "where Stay.status=0 order by Stay.stayid".
QString Statement(const QString &Base, const QString &Condition, const QString &OrderBy, const QString &KeyOrder)
{
    return Base + QStringLiteral(" where ") + Condition + QLatin1Char(' ') +
           (OrderBy.isEmpty() ? KeyOrder : OrderBy);
}

} // namespace

void TfrmDMHotel::SetStaysStatement(const QString &Condition, const QString &OrderBy)
{
    qryStays->SetSQL(Statement(m_staysBase, Condition, OrderBy, QStringLiteral("order by Stay.stayid")));
}

void TfrmDMHotel::SetStayResStatement(const QString &Condition, const QString &OrderBy)
{
    qryStayResList->SetSQL(
        Statement(m_stayResBase, Condition, OrderBy, QStringLiteral("order by StayRes.stayresid")));
}

void TfrmDMHotel::checkRoomDates(Dataset &rooms, bool stayRooms)
{
    const QString table = stayRooms ? QStringLiteral("StayRoom") : QStringLiteral("StayResRoom");
    const QString rowKey = stayRooms ? QStringLiteral("stayroomid") : QStringLiteral("stayresroomid");
    // A stay room is written only while its stay is checked in, as the stay holds it now.
    if (stayRooms) HoldOpenStay(m_co, rooms.FieldByName(QStringLiteral("stayid")).AsInteger());
    // A new row has no stored counterpart under its key, so the query below finds nothing and the
    // row goes on to the full check.
    const int id = rooms.FieldByName(rowKey).AsInteger();
    const QVariant room = rooms.FieldByName(QStringLiteral("roomid")).Value();
    const QDateTime from = rooms.FieldByName(QStringLiteral("fromdate")).AsDateTime();
    const QDateTime to = rooms.FieldByName(QStringLiteral("todate")).AsDateTime();
    // Only a change of the room or its nights is checked: notes and persons are written as they are.
    QSqlQuery stored = m_co.Run(
        QStringLiteral("select roomid, fromdate, todate from %1 where %2 = ?").arg(table, rowKey), {id});
    // With room 5 stored for 1 to 4 May, a changed note leaves all three values equal and returns
    // here; moving the end to 5 May, or choosing room 6, goes on to HoldFreeRoom.
    if (stored.next() && stored.value(0).toInt() == room.toInt() && stored.value(1).toDateTime() == from &&
        stored.value(2).toDateTime() == to)
        return;
    TOwnBooking own;
    (stayRooms ? own.StayRoomId : own.StayResRoomId) = id;
    HoldFreeRoom(m_co, room.toInt(), from, to, own);
}

void TfrmDMHotel::createStayDatasets()
{
    // Built like the reservations' select: the room codes are gathered to one row per stay, so
    // several rooms do not repeat the stay.
    m_staysBase = QStringLiteral(
        "select Stay.stayid, Stay.clientid, Stay.sdate, Stay.edate, Stay.cidate, Stay.codate, Stay.status, "
        "Stay.notes, Stay.stayresid, Client.fname as clientfname, Client.lname as clientlname, "
        "rooms.roomcode "
        "from Stay left join Client on Client.clientid = Stay.clientid "
        "left join (select StayRoom.stayid, cast(list(Room.code) as varchar(1024)) as roomcode "
        "from StayRoom inner join Room on Room.roomid = StayRoom.roomid group by StayRoom.stayid) "
        "rooms on rooms.stayid = Stay.stayid");
    qryStays = newDataset(QString());
    SetStaysStatement(QStringLiteral("Stay.stayid>0"));
    // sdate and edate belong to the stay's own records; this list never writes them.
    const QString columns = QStringLiteral("cidate, codate, status, clientid, stayresid, notes");
    SetUpdateStatements(*qryStays, QStringLiteral("Stay"), QStringLiteral("stayid"), columns);
    // The stay calls its period cidate and codate, while its rooms use fromdate and todate;
    // moveRooms copies from the one pair to the other.
    setUpList(*qryStays, seqStays,
              {&TfrmDMHotel::qryStayRooms, QStringLiteral("Stay"), QStringLiteral("StayRoom"),
               QStringLiteral("stayid"), QStringLiteral("stayroomid"), QStringLiteral("cidate"),
               QStringLiteral("codate")});
    qryStays->OnCalcFields = [](Dataset &ds) { SetStatusLabel(ds, StayStatusLabel); };
    // A stay is changed only while it is checked in, as stored now, whatever the window showed.
    qryStays->BeforePost = [this, listPost = qryStays->BeforePost](Dataset &ds) {
        if (ds.State() == DatasetState::Edit) HoldOpenStay(m_co, ds.FieldByName(QStringLiteral("stayid")).AsInteger());
        listPost(ds);
    };

    qryStayRooms =
        newDataset(QStringLiteral("select * from StayRoom where stayid=:stayid"), QStringLiteral("StayRoom"));
    qryStayRooms->SetMasterSource(qryStays);
    qryStayRooms->SetSequence(&seqStayRooms, QStringLiteral("stayroomid"));
    qryStayRooms->AddLookupField(QStringLiteral("payerfullname"), QStringLiteral("payerid"), qryClientNames,
                                 QStringLiteral("clientid"), QStringLiteral("fullname"));
    // As with reservations, the stay must be posted and have its key before a room can be added to
    // it.
    qryStayRooms->OnNewRecord = [this](Dataset &ds) {
        SetDefaultPersons(ds);
        ds.FieldByName(QStringLiteral("stayid"))
            .SetValue(qryStays->FieldByName(QStringLiteral("stayid")).Value());
    };

    // The rooms of a stay or reservation: the nights they span and their room codes. Dates typed for a room
    // are checked free in the unit of work that writes them.
    for (Dataset *rooms : {qryStayResRooms, qryStayRooms}) {
        rooms->PostAsUnitOfWork = true;
        // The captured pointer tells the two datasets apart: for qryStayRooms the flag is true and
        // selects the StayRoom table and the check that the stay is open.
        rooms->BeforePost = [this, rooms](Dataset &ds) { checkRoomDates(ds, rooms == qryStayRooms); };
        rooms->AddCalculatedField(QStringLiteral("nights"));
        rooms->AddCalculatedField(QStringLiteral("roomcode"));
        // The calculated and lookup fields read from these datasets, so they are opened before the
        // first room row is worked out. Opening qryRooms opens the room types in turn.
        rooms->BeforeOpen = [this](Dataset &) {
            qryRooms->Open();
            qryClientNames->Open();
        };
        rooms->OnCalcFields = [this](Dataset &ds) {
            SetSpanField(ds, "nights", "fromdate", "todate", CalcNights);
            SetLookupField(ds, QStringLiteral("roomcode"), QStringLiteral("roomid"), QString(),
                           QStringLiteral("code"), QStringLiteral("roomid"), *qryRooms);
        };
    }

    // A stay without account rows still gives one row, but the sum over nothing is null and not 0,
    // so code reading balancedue must expect a null.
    qryStayBalance = newDataset(
        QStringLiteral("select sum(amount) as balancedue from ClientAccount where stayid=:stayid"));
    qryStayBalance->SetMasterSource(qryStays);
    qryStayBalance->DefineField(QStringLiteral("balancedue")).DisplayFormat = QStringLiteral("0.00");
}
