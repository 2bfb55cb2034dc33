#include "hotel/RoomCleaning.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "data/Dataset.h"
#include "data/controls/PageCommands.h"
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

void TfrmRoomCleaning::showEvent(QShowEvent *event)
{
    // A stay or reservation window may hold the rooms open: they are read again all the same, so that a
    // room checked out or added elsewhere shows as it is now.
    Dataset &rooms = *frmDMHotel->qryRooms;
    if (rooms.Active()) RunPageCommand([&rooms] { rooms.Refresh(); });
    TListPage::showEvent(event);
}
