#pragma once
#include "foundation/controls/POSDlg.h"
#include <memory>

class Dataset;
class DatasetModelAccess;
class QDateTime;
class QLabel;
class TKeltroDBGrid;

// The free rooms of a period, for a stay or a reservation to take one: every room that no checked-in stay
// occupies and no active reservation holds for a night of the period ("Add" takes the current one), each with
// the rate its first night is charged at.
class TfrmAvRooms : public TfrmPOSDlg
{
    Q_OBJECT
public:
    TfrmAvRooms(bool RequireClean, const QDateTime &FromDate, const QDateTime &ToDate, QWidget *parent = nullptr);
    ~TfrmAvRooms() override;

    Dataset *qryAvRooms;
    TKeltroDBGrid *grdAvRooms;
    QLabel *lblTaken; // the rooms held for a night of the period, each with the booking that holds it

private:
    std::unique_ptr<DatasetModelAccess> m_access;
};

// Shows the free rooms of FromDate to ToDate (clean ones only with RequireClean) modally; true and the chosen
// room's key when closed with "Add" on a room. A To Date before the From Date is refused (AppError 13480).
bool AvRoomsPick(int &RoomId, bool RequireClean, const QDateTime &FromDate, const QDateTime &ToDate);
