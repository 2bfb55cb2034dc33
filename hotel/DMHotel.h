#pragma once
#include "data/Sequence.h"
#include <QDateTime>
#include <QObject>

class Connection;
class Dataset;

// The hotel data module: the datasets every front-desk window shares, on the main connection. It supplies the
// computed columns, the defaults of new rows, the cascades after posting and the display formats; the windows
// open, edit and post the datasets themselves. A dataset is its own data source for the bound controls.
class TfrmDMHotel : public QObject
{
    Q_OBJECT
public:
    explicit TfrmDMHotel(Connection &co, QObject *parent = nullptr);

    Sequence seqStays;
    Sequence seqStayRooms;
    Sequence seqStayResList;
    Sequence seqStayResRooms;
    Sequence seqRooms;
    Sequence seqRoomTypes;
    Sequence seqPriceSchedules;

    Dataset *qryRooms;
    Dataset *qryRoomTypes;
    Dataset *qryPriceSchedules; // of the current room type
    Dataset *qryRoomDiscountsLookup;
    Dataset *qryStayResList;
    Dataset *qryStayResRooms; // of the current reservation
    Dataset *qryStays;
    Dataset *qryStayRooms;   // of the current stay
    Dataset *qryStayBalance; // of the current stay
    // Every client with its fullname, for the client names of stays, reservations and payers: the clients
    // page filters frmDM.qryClients to what it last searched.
    Dataset *qryClientNames;

    // The statement of qryStays (qryStayResList) from its parts: the fixed select, Condition ("Stay.stayid>0":
    // every stay) and OrderBy ("ORDER BY <column> asc|desc"; empty: by key). Condition's parameters are the
    // caller's to set. The dataset is closed.
    void SetStaysStatement(const QString &Condition, const QString &OrderBy = QString());
    void SetStayResStatement(const QString &Condition, const QString &OrderBy = QString());
    // MoneyFormat on the room-type prices and the stay-room price.
    void SetMoneyDisplayFormat(const QString &Format);

private:
    Dataset *newDataset(const QString &sql, const QString &updateTable = QString());
    void createRoomDatasets();
    void createReservationDatasets();
    void createStayDatasets();
    // The rooms of a stay (reservation) list: the shown dataset, the list's table, the rooms' table, the
    // list's key, the rooms' own key, and the list's fields of the period.
    struct TRoomsOf
    {
        Dataset *TfrmDMHotel::*Rooms;
        QString ListTable, Table, Key, RowKey, StartField, EndField;
    };
    // What the stays and the reservations lists share: the client's name, the status label, the key from the
    // generator, and the rooms following the period in the unit of work of the post.
    void setUpList(Dataset &list, Sequence &sequence, const TRoomsOf &roomsOf);
    // A changed period: the rooms that began on the old start begin on the new one, every room ends on the
    // new end, and (checkFree) each room's nights are checked free.
    void moveRooms(Dataset &list, const TRoomsOf &roomsOf, bool checkFree);
    // A room's typed dates (or room) are checked: the end not before the start, the nights free.
    void checkRoomDates(Dataset &rooms, bool stayRooms);

    Connection &m_co;
    QString m_staysBase;
    QString m_stayResBase;
};

extern TfrmDMHotel *frmDMHotel;

// The whole days between two moments, the absolute span truncated (03-01 11:00 to 03-04 10:00 is 2).
int CalcNights(const QDateTime &FromDate, const QDateTime &ToDate);
// The difference of the two dates' day numbers, each rounded to a whole day (halves to even).
int RoundedDaysBetween(const QDateTime &FromDate, const QDateTime &ToDate);
