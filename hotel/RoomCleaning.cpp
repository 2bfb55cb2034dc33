#include "hotel/RoomCleaning.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "hotel/DMHotel.h"
#include <QCheckBox>

TfrmRoomCleaning::TfrmRoomCleaning(QWidget *parent)
    : TListPage({"frmRoomCleaning",
                 QStringLiteral("Room Cleaning"),
                 QStringLiteral("Room"),
                 QString(),
                 {ListColumn("code", "Code"), ListColumn("roomtypename", "Room Type"),
                  ListColumn("iscleanname", "Cleaning Status")},
                 {},
                 QStringLiteral("RoomCleaning"),
                 QString(),
                 frmDMHotel->qryRooms},
                parent)
{
    grdList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    chkIsClean = AddCheck("chkIsClean", QStringLiteral("Is Clean"), QStringLiteral("isclean"));
}
