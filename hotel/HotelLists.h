#pragma once
#include "data/controls/ListPage.h"

class QCheckBox;

// The front desk's plain set-up lists, each a page over one table (TListPage), created once and kept.

// "Rooms": each room's code, type (picked by the type's name) and door-lock number, edited in the grid, on
// the data module's rooms. Showing the page reads the room types again for the pick; a room that stays or
// reservations book stays.
class TfrmRooms : public TListPage
{
    Q_OBJECT
public:
    explicit TfrmRooms(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
};

// "RoomDiscounts": the discounts a stay room can take. A discount needs its name, and its percent is from 0
// to 100.
class TfrmRoomDiscounts : public TListPage
{
    Q_OBJECT
public:
    explicit TfrmRoomDiscounts(QWidget *parent = nullptr);
};

// "Client Types": whether orders of clients of a type calculate commissions; a new type does not.
class TfrmClientTypes : public TListPage
{
    Q_OBJECT
public:
    explicit TfrmClientTypes(QWidget *parent = nullptr);
    QCheckBox *chkCalcCom;
};

// "Client Activities": a plain classification of clients.
class TfrmClientActivities : public TListPage
{
    Q_OBJECT
public:
    explicit TfrmClientActivities(QWidget *parent = nullptr);
};
