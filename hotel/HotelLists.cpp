/*
 * Builds four set-up list pages by handing TListPage a description of the columns, buttons and
 * table of each, then adding the rules that belong to one table. The rooms page works on the data
 * module's own qryRooms, so frmDMHotel must exist before that page is made; the other three set up
 * the qryList of their page. Most rules hang on the datasets as hooks or field settings, so they
 * act when a row is added, posted or deleted.
 */
#include "hotel/HotelLists.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/controls/PageCommands.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "hotel/DMHotel.h"
#include "hotel/RoomRules.h"
#include <QCheckBox>

namespace {

using B = TListButton;

// The columns of a list of names and codes, which the user can hide.
const QList<std::pair<QString, QString>> NameAndCode{ListColumn("name", "Name"), ListColumn("code", "Code")};

} // namespace

TfrmRooms::TfrmRooms(QWidget *parent)
    : TListPage({"frmRooms",
                 QStringLiteral("Rooms"),
                 QStringLiteral("Room"),
                 QString(),
                 {ListColumn("code", "Code"), ListColumn("roomtypename", "Room Type"),
                  ListColumn("lockno", "Lock No."), ListColumn("iscleanname", "Cleaning Status")},
                 {B::Add, B::Edit, B::Delete, B::Save},
                 QStringLiteral("Rooms"),
                 QString(),
                 frmDMHotel->qryRooms},
                parent)
{
    // The front desk sees which rooms wait for housekeeping; the room-cleaning page changes the state.
    frmDMHotel->qryRooms->DefineField(QStringLiteral("iscleanname")).ReadOnly = true;
    // The id is read when the delete is asked for, so the check concerns the row about to go. The
    // lambda captures nothing and does not depend on the page.
    BeforeDelete = [](Dataset &ds) { CheckRoomUnused(ds.FieldByName(QStringLiteral("roomid")).AsInteger()); };
}

void TfrmRooms::showEvent(QShowEvent *event)
{
    // Types added since the rooms were last shown are offered too.
    RunPageCommand([] {
        // The query belongs to the data module and may already be open, so it is refreshed in that
        // case and opened only when it is not.
        Dataset &types = *frmDMHotel->qryRoomTypes;
        if (types.Active())
            types.Refresh();
        else
            types.Open();
    });
    // The base page gets the event last, so whatever it does on showing finds the room types
    // already read.
    TListPage::showEvent(event);
}

TfrmRoomDiscounts::TfrmRoomDiscounts(QWidget *parent)
    : TListPage({"frmRoomDiscounts",
                 QStringLiteral("RoomDiscounts"),
                 QStringLiteral("RoomDisc"),
                 QStringLiteral("roomdiscid"),
                 {ListColumn("disc_perc", "Discount"), ListColumn("disc_name", "Discount name"),
                  ListColumn("disc_note", "Note")},
                 NewEditDeleteSave,
                 QStringLiteral("RoomDiscounts"),
                 QStringLiteral("disc_name")},
                parent)
{
    qryList->setObjectName(QStringLiteral("tblRoomDiscounts"));
    // The rule sits on the dataset and not on the grid, so it sees the row before it is written.
    qryList->BeforePost = CheckRoomDiscount;
    grdList->SetChangeColumnsVisibility(true);
}

TfrmClientTypes::TfrmClientTypes(QWidget *parent)
    : TListPage({"frmClientTypes", QStringLiteral("Client Types"), QStringLiteral("ClientType"),
                 QStringLiteral("clienttypeid"), NameAndCode, NewEditDeleteSave,
                 QStringLiteral("ClientTypes"), QStringLiteral("name")},
                parent)
{
    qryList->setObjectName(QStringLiteral("tblClientTypes"));
    qryList->DefineField(QStringLiteral("name")).Required = true; // the type is chosen by its name
    grdList->SetChangeColumnsVisibility(true);
    // NameAndCode has no calccom column, so this box is where the page shows that field.
    chkCalcCom = AddCheck("chkCalcCom", QStringLiteral("Calculate Commission"), QStringLiteral("calccom"));
    // Writes an explicit false into a new row, so the field has a value even when the user never
    // touches the box.
    qryList->OnNewRecord = [](Dataset &ds) {
        SetBoolField(ds.FieldByName(QStringLiteral("calccom")), false);
    };
}

TfrmClientActivities::TfrmClientActivities(QWidget *parent)
    : TListPage({"frmClientActivities", QStringLiteral("Client Activities"), QStringLiteral("ClientAct"),
                 QStringLiteral("clientactid"), NameAndCode, NewEditDeleteSave,
                 QStringLiteral("ClientActivities"), QStringLiteral("name")},
                parent)
{
    qryList->setObjectName(QStringLiteral("tblClientActivities"));
    grdList->SetChangeColumnsVisibility(true);
}
