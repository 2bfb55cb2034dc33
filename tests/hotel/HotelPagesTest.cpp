#include "data/Dataset.h"
#include "data/DatasetModel.h"
#include "data/SettingsFile.h"
#include "data/controls/DBControls.h"
#include "data/services/HotelServices.h"
#include "data/services/Services.h"
#include "foundation/text/Formats.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "hotel/DMHotel.h"
#include "hotel/HotelLists.h"
#include "hotel/HotelServices.h"
#include "hotel/RoomTypes.h"
#include "tests/dbsupport/ListPageProbes.h"
#include "tests/hotel/HotelFixture.h"
#include "tests/support/TestSupport.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QWindow>

namespace {

// The front desk's set-up pages on a fresh database with its own data module and settings.
class HotelPagesTest : public HotelFixture
{
public:
    void SetUp() override
    {
        HotelFixture::SetUp();
        if (HasFatalFailure()) return;
        for (const char *table : {"RoomSched", "RoomType", "StayRoom", "StayResRoom", "Room", "RoomDisc"})
            Exec(QStringLiteral("delete from %1").arg(QLatin1String(table)));
        MemIni = std::make_unique<TKeltroMemIniFile>();
        frmDMHotel = new TfrmDMHotel(dm->co);
    }
    void TearDown() override
    {
        page.reset();
        delete frmDMHotel;
        frmDMHotel = nullptr;
        MemIni.reset();
        HotelFixture::TearDown();
    }
    template <class TPage> TPage *Show()
    {
        auto *p = new TPage;
        page.reset(p);
        p->resize(720, 560);
        p->show();
        return p;
    }
    int Count(const QString &sql, const QVariantList &values = {}) { return Value(sql, values).toInt(); }

    std::unique_ptr<QWidget> page;
};

} // namespace

// With tax 3 and tax 5 off there are no boxes for them; the others carry their tax's name. A new type still
// stores every flag from the settings, starts "In Check Out", and posting writes only the type's own columns.
TEST_P(HotelPagesTest, RoomTypesShowTheChargedTaxesAndANewTypeTakesTheSettings)
{
    CalcTax = CalcTax2 = CalcTax4 = CalcTax6 = true;
    CalcTax3 = CalcTax5 = false;
    TaxName = QStringLiteral("City tax");
    TaxName4 = QStringLiteral("Tourist tax");
    const int kept = RoomType(0, 70);
    Exec(QStringLiteral("update RoomType set name = 'Suite', pricewe = 99 where roomtypeid = ?"), {kept});
    Exec(QStringLiteral("update RoomType set name = 'Single', personsadult = 1 where roomtypeid = ?"),
         {RoomType(1, 45)});

    auto *p = Show<TfrmRoomTypes>();
    EXPECT_EQ(p->windowTitle(), "Room Types");
    EXPECT_EQ(GridTitles(p->grdList), QStringList({"Name", "Persons", "Price"}));
    EXPECT_EQ(p->grdList->objectName(), "grdRoomTypes");
    EXPECT_EQ(ListPageButtons(p), QStringList({"Add", "Edit", "Delete", "Save"}));
    EXPECT_EQ(p->pgcRoomType->tabText(0), "General");
    EXPECT_EQ(p->pgcRoomType->tabText(1), "Price Schedule");
    QStringList shown;
    for (QCheckBox *box : p->chkApplyTax)
        if (box->isVisible()) shown << box->objectName() + '=' + box->text();
    EXPECT_EQ(shown, QStringList({"chkApplyTax1=City tax", "chkApplyTax2=State tax",
                                  "chkApplyTax4=Tourist tax", "chkApplyTax6=" + TaxName6}));
    SaveRendering(QStringLiteral("hotel-room-types"), p);

    // A click at a box, sent to the window as a user's, ticks that box alone.
    ClickButton(p, "btnEdit");
    for (QCheckBox *box : p->chkApplyTax) {
        if (!box->isVisible()) continue;
        QList<bool> before;
        for (QCheckBox *other : p->chkApplyTax)
            before << other->isChecked();
        const QPoint at = box->mapTo(p->window(), QPoint(8, box->height() / 2));
        QTest::mouseClick(p->window()->windowHandle(), Qt::LeftButton, {}, at);
        for (int n = 0; n < p->chkApplyTax.size(); ++n)
            EXPECT_EQ(p->chkApplyTax[n]->isChecked(), p->chkApplyTax[n] == box ? !before[n] : before[n])
                << "clicked " << box->objectName().toStdString() << ", box " << n + 1;
    }
    ClickButton(p, "btnSave");

    ClickButton(p, "btnAdd");
    EXPECT_EQ(p->cbxChargePeriod->currentText(), "In Check Out");
    QTest::keyClicks(p->edtName, QStringLiteral("Double"));
    QTest::keyClicks(p->edtPersonsAdult, QStringLiteral("2"));
    QTest::keyClicks(p->edtPriceDay, QStringLiteral("80.5"));
    ClickButton(p, "btnSave");
    EXPECT_EQ(p->qryList->State(), DatasetState::Browse);
    EXPECT_EQ(Value(QStringLiteral("select applytax1 || applytax2 || applytax3 || applytax4 || applytax5 || "
                                   "applytax6 || '/' || rcperiodid || '/' || personsadult || '/' || priceday "
                                   "from RoomType where name = 'Double'"))
                  .toString(),
              "110101/0/2/80.5000");

    // Editing a type leaves the prices this page does not show as they were.
    ASSERT_TRUE(p->qryList->Locate(QStringLiteral("roomtypeid"), kept));
    ClickButton(p, "btnEdit");
    p->cbxChargePeriod->setCurrentIndex(1);
    Q_EMIT p->cbxChargePeriod->activated(1);
    ClickButton(p, "btnSave");
    EXPECT_EQ(Value(QStringLiteral("select rcperiodid || '/' || pricewe from RoomType where roomtypeid = ?"),
                    {kept})
                  .toString(),
              "1/99.0000");
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
}

// A click on a tax's box ticks that box and no other, and the ticks are stored with the type.
TEST_P(HotelPagesTest, RoomTypeTaxBoxesTickTheBoxClicked)
{
    CalcTax = CalcTax2 = true;
    CalcTax3 = CalcTax4 = CalcTax5 = CalcTax6 = false;
    const int type = RoomType(0, 70);
    Exec(QStringLiteral("update RoomType set applytax1 = '0', applytax2 = '0' where roomtypeid = ?"), {type});
    auto *p = Show<TfrmRoomTypes>();
    ClickButton(p, "btnEdit");
    for (int tax : {0, 1}) {
        QCheckBox *box = p->chkApplyTax[tax];
        ASSERT_TRUE(box->isVisible());
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->height() / 2, box->height() / 2));
        EXPECT_TRUE(box->isChecked()) << tax;
        EXPECT_FALSE(p->chkApplyTax[1 - tax]->isChecked() && tax == 0) << "the other box is untouched";
        // No two boxes share a spot.
        EXPECT_FALSE(p->chkApplyTax[0]->geometry().intersects(p->chkApplyTax[1]->geometry()));
    }
    SaveRendering(QStringLiteral("hotel-room-types-taxes"), p);
    ClickButton(p, "btnSave");
    EXPECT_EQ(
        Value(QStringLiteral("select applytax1 || applytax2 from RoomType where roomtypeid = ?"), {type})
            .toString(),
        "11");
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
}

// A new schedule takes the type's day price and every weekday ("All Days"); cleared days leave the others'
// names. Showing the page opens the types and the schedules, hiding it closes both.
TEST_P(HotelPagesTest, ANewScheduleAppliesOnAllDaysUntilDaysAreCleared)
{
    const int type = RoomType(0, 80);
    auto *p = Show<TfrmRoomTypes>();
    Dataset &schedules = *frmDMHotel->qryPriceSchedules;
    EXPECT_TRUE(frmDMHotel->qryRoomTypes->Active());
    EXPECT_TRUE(schedules.Active());
    p->pgcRoomType->setCurrentIndex(1);
    EXPECT_EQ(GridTitles(p->grdPriceSchedules),
              QStringList({"Price per Day", "From Date", "To Date", "Days of Week"}));
    EXPECT_EQ(ListPageButtons(p, "pnlScheduleButtons"), QStringList({"Add", "Save", "Delete"}));

    ClickButton(p, "btnAddSchedule");
    EXPECT_EQ(p->edtSchedPrice->text(), "80.00");
    for (QCheckBox *day : p->chkWeekdays)
        EXPECT_TRUE(day->isChecked()) << day->text().toStdString();
    const QModelIndex days = p->grdPriceSchedules->model()->index(0, 3);
    EXPECT_EQ(days.data().toString(), "All Days");
    QTest::mouseClick(p->chkWeekdays[0], Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(p->chkWeekdays[1], Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(days.data().toString(), "Tuesday, Wednesday, Thursday, Friday, Saturday");
    ClickButton(p, "btnSaveSchedule");
    EXPECT_EQ(schedules.State(), DatasetState::Browse);
    EXPECT_EQ(
        Value(QStringLiteral("select priceday || '/' || dsunday || dmonday || dtuesday || dsaturday from "
                             "RoomSched where roomtypeid = ?"),
              {type})
            .toString(),
        "80.0000/0011");
    SaveRendering(QStringLiteral("hotel-room-types-schedules"), p);

    p->hide();
    EXPECT_FALSE(frmDMHotel->qryRoomTypes->Active());
    EXPECT_FALSE(schedules.Active());
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
}

// The first schedule of a type: the price and the dates typed into its empty boxes after "Add" stay while the
// user takes time over them, and "Save" stores them and shows them in the grid.
TEST_P(HotelPagesTest, TheFirstScheduleKeepsWhatWasTypedUntilSaved)
{
    const int type = RoomType(0, 80);
    auto *p = Show<TfrmRoomTypes>();
    p->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(p));
    p->pgcRoomType->setCurrentIndex(1);
    ClickButton(p, "btnAddSchedule");
    QTest::mouseClick(p->edtSchedPrice, Qt::LeftButton);
    p->edtSchedPrice->selectAll();
    QTest::keyClicks(p->edtSchedPrice, QStringLiteral("95.50"));
    // The dates typed into the empty boxes, then time taken before saving.
    QTest::mouseClick(p->dtpFromDate, Qt::LeftButton);
    QTest::keyClicks(p->dtpFromDate, QStringLiteral("20260701"));
    QTest::mouseClick(p->dtpToDate, Qt::LeftButton);
    QTest::keyClicks(p->dtpToDate, QStringLiteral("20260831"));
    QTest::mouseClick(p->edtSchedPrice, Qt::LeftButton);
    QTest::qWait(1300);
    EXPECT_EQ(p->edtSchedPrice->text(), "95.50");
    EXPECT_EQ(p->dtpFromDate->date(), QDate(2026, 7, 1));
    EXPECT_EQ(p->dtpToDate->date(), QDate(2026, 8, 31));

    ClickButton(p, "btnSaveSchedule");
    EXPECT_EQ(frmDMHotel->qryPriceSchedules->State(), DatasetState::Browse);
    EXPECT_EQ(
        Value(QStringLiteral("select priceday || '/' || cast(fromdate as date) || '/' || cast(todate as "
                             "date) from RoomSched where roomtypeid = ?"),
              {type})
            .toString(),
        "95.5000/2026-07-01/2026-08-31");
    const QAbstractItemModel *grid = p->grdPriceSchedules->model();
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->index(0, 0).data().toString(), "95.50");
    EXPECT_EQ(grid->index(0, 1).data().toString(),
              FormatDateTime(QLatin1String(ShortDateFormat), QDateTime(QDate(2026, 7, 1), QTime())));
    EXPECT_EQ(grid->index(0, 2).data().toString(),
              FormatDateTime(QLatin1String(ShortDateFormat), QDateTime(QDate(2026, 8, 31), QTime())));
    SaveRendering(QStringLiteral("hotel-room-types-first-schedule"), p);
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
}

// An unused type goes without a question and takes its schedules with it; a type of rooms and a booked
// room stay, and the message counts what uses them. An unused room goes.
TEST_P(HotelPagesTest, WhatRoomsStaysOrReservationsUseIsNotDeleted)
{
    const int unused = RoomType(0, 50);
    Schedule(unused, "1111111", 40);
    Schedule(unused, "0000011", 60);
    const int used = RoomType(0, 90);
    Exec(QStringLiteral("update RoomType set name = 'Double' where roomtypeid = ?"), {used});
    const int room12 = Room(QStringLiteral("12"), used);
    const int room14 = Room(QStringLiteral("14"), used);
    const int stay = Stay(Client());
    StayRoom(stay, room12, At(1), At(3));
    StayRoom(stay, room12, At(3), At(5));
    Exec(QStringLiteral(
             "insert into StayResRoom (stayresroomid, roomid) values (gen_id(GEN_STAYRESROOMID, 1), ?)"),
         {room12});

    auto *types = Show<TfrmRoomTypes>();
    ASSERT_TRUE(types->qryList->Locate(QStringLiteral("roomtypeid"), unused));
    EXPECT_EQ(ClickDelete(types, true), QString()) << "no question";
    EXPECT_EQ(Count(QStringLiteral("select count(*) from RoomType where roomtypeid = ?"), {unused}), 0);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from RoomSched where roomtypeid = ?"), {unused}), 0);
    ASSERT_TRUE(types->qryList->Locate(QStringLiteral("roomtypeid"), used));
    ClickDelete(types, true);
    EXPECT_EQ(prompt.ErrorTexts(),
              QStringList({"The room type \"Double\" cannot be deleted: 2 rooms are of this type."}));
    EXPECT_EQ(Count(QStringLiteral("select count(*) from RoomType where roomtypeid = ?"), {used}), 1);
    EXPECT_TRUE(types->qryList->Locate(QStringLiteral("roomtypeid"), used)) << "the row stays in the list";
    page.reset();

    prompt.Errors.clear();
    auto *rooms = Show<TfrmRooms>();
    ASSERT_TRUE(rooms->qryList->Locate(QStringLiteral("roomid"), room12));
    EXPECT_EQ(ClickDelete(rooms, true), QString());
    EXPECT_EQ(
        prompt.ErrorTexts(),
        QStringList({"The room \"12\" cannot be deleted: 2 stay rooms and 1 reservation rooms book it."}));
    EXPECT_EQ(Count(QStringLiteral("select count(*) from Room where roomid = ?"), {room12}), 1);
    ASSERT_TRUE(rooms->qryList->Locate(QStringLiteral("roomid"), room14));
    ClickDelete(rooms, true);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from Room where roomid = ?"), {room14}), 0);
    EXPECT_EQ(prompt.Errors.size(), 1);
}

// The rooms grid is edited in place; its type is picked from the types by name and stored as the type's key.
// A name that is no type is refused and the key stays.
TEST_P(HotelPagesTest, TheRoomsGridPicksATypeByName)
{
    const int single = RoomType(0, 50);
    Exec(QStringLiteral("update RoomType set name = 'Single' where roomtypeid = ?"), {single});
    Room(QStringLiteral("10"), single);
    auto *p = Show<TfrmRooms>();
    EXPECT_EQ(p->windowTitle(), "Rooms");
    EXPECT_EQ(p->grdList->objectName(), "grdRooms");
    EXPECT_EQ(GridTitles(p->grdList), QStringList({"Code", "Room Type", "Lock No.", "Cleaning Status"}));
    EXPECT_EQ(ListPageButtons(p), QStringList({"Add", "Edit", "Delete", "Save"}));
    p->hide();
    // A type added while the page was hidden is offered when it shows again.
    const int twin = RoomType(0, 70);
    Exec(QStringLiteral("update RoomType set name = 'Twin' where roomtypeid = ?"), {twin});
    p->show();

    ClickButton(p, "btnAdd");
    QAbstractItemModel *model = p->grdList->model();
    const int row = p->qryList->CurrentRow();
    ASSERT_TRUE(model->setData(model->index(row, 0), QStringLiteral("21")));
    ASSERT_TRUE(model->setData(model->index(row, 2), QStringLiteral("L-21")));
    const QModelIndex type = model->index(row, 1);
    EXPECT_TRUE(model->flags(type) & Qt::ItemIsEditable);
    EXPECT_EQ(type.data(DatasetModel::PickListRole).toStringList(), QStringList({"Single", "Twin"}));
    p->grdList->setCurrentIndex(type);
    p->grdList->edit(type);
    auto *list = p->grdList->findChild<QComboBox *>();
    ASSERT_TRUE(list) << "the type is picked from a list";
    list->setCurrentIndex(list->findText(QStringLiteral("Twin")));
    p->grdList->itemDelegate()->setModelData(list, model, type);
    EXPECT_FALSE(model->setData(type, QStringLiteral("Penthouse")));
    EXPECT_EQ(prompt.ErrorTexts(), QStringList({"\"Penthouse\" is not in the list."}));
    EXPECT_EQ(type.data().toString(), "Twin");
    SaveRendering(QStringLiteral("hotel-rooms"), p);
    ClickButton(p, "btnSave");
    EXPECT_EQ(
        Value(QStringLiteral("select roomtypeid || '/' || lockno || '/' || isclean from Room where code = "
                             "'21'"))
            .toString(),
        QStringLiteral("%1/L-21/1").arg(twin));
}

// The rooms list shows which rooms wait for housekeeping (a check-out made them dirty); the state is read
// only there, the room-cleaning page changes it.
TEST_P(HotelPagesTest, TheRoomsListShowsTheCleanState)
{
    const int type = RoomType(0, 50);
    Room(QStringLiteral("101"), type);
    const int dirty = Room(QStringLiteral("102"), type);
    Exec(QStringLiteral("update Room set isclean = '0' where roomid = ?"), {dirty});
    auto *p = Show<TfrmRooms>();
    QAbstractItemModel *model = p->grdList->model();
    QStringList states;
    for (int row = 0; row < model->rowCount(); ++row)
        states << model->index(row, 0).data().toString() + u' ' + model->index(row, 3).data().toString();
    EXPECT_EQ(states, QStringList({"101 Clean", "102 Dirty"}));
    EXPECT_FALSE(model->flags(model->index(0, 3)) & Qt::ItemIsEditable);
    SaveRendering(QStringLiteral("hotel-rooms-clean-state"), p);
}

// Each list with a delete question: caption, grid, buttons, a new row's defaults; Delete asks text 689, a
// blank, the row's name and "?", No keeps the row and Yes deletes it. The front desk's service offers the
// page.
TEST_P(HotelPagesTest, TheListsAskBeforeDeletingAndNewRowsTakeTheirDefaults)
{
    RegisterHotelServices();
    struct Case
    {
        const char *Name;
        THotelPage Page;
        QString ObjectName, Caption, Grid;
        QStringList Titles;
        QString Table, Key, NameField;
        QString Insert;   // a row named "Corporate", returning its key
        QString Defaults; // a count that is 1 when the new row "New row" has its defaults
    };
    const QList<Case> cases{
        {"room discounts",
         THotelPage::RoomDiscounts,
         "frmRoomDiscounts",
         "RoomDiscounts",
         "grdRoomDiscounts",
         {"Discount", "Discount name", "Note"},
         "RoomDisc",
         "roomdiscid",
         "disc_name",
         "insert into RoomDisc (disc_name, disc_perc) values ('Corporate', 10) returning roomdiscid",
         "select count(*) from RoomDisc where disc_name = 'New row' and disc_perc is null"},
        {"client types",
         THotelPage::ClientTypes,
         "frmClientTypes",
         "Client Types",
         "grdClientTypes",
         {"Name", "Code"},
         "ClientType",
         "clienttypeid",
         "name",
         "insert into ClientType (name, code, calccom) values ('Corporate', 'C', '1') returning clienttypeid",
         "select count(*) from ClientType where name = 'New row' and calccom = '0'"},
        {"client activities",
         THotelPage::ClientActivities,
         "frmClientActivities",
         "Client Activities",
         "grdClientActivities",
         {"Name", "Code"},
         "ClientAct",
         "clientactid",
         "name",
         "insert into ClientAct (name, code) values ('Corporate', 'C') returning clientactid",
         "select count(*) from ClientAct where name = 'New row'"},
    };
    THotelServices &hotel = Services::Get<THotelServices>();
    QWidget parent;
    parent.resize(640, 420);
    parent.show();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        const int id = Value(c.Insert).toInt();
        ASSERT_TRUE(hotel.HasPage(c.Page));
        auto *p = qobject_cast<TListPage *>(hotel.Page(c.Page, &parent));
        ASSERT_TRUE(p);
        EXPECT_EQ(hotel.Page(c.Page, &parent), p) << "made once and kept";
        EXPECT_EQ(p->objectName(), c.ObjectName);
        EXPECT_EQ(p->windowTitle(), c.Caption);
        EXPECT_EQ(p->grdList->objectName(), c.Grid);
        EXPECT_TRUE(p->grdList->ChangeColumnsVisibility()) << "the user can hide columns";
        EXPECT_EQ(GridTitles(p->grdList), c.Titles);
        EXPECT_EQ(ListPageButtons(p), QStringList({"New", "Edit", "Delete", "Save"}));
        p->resize(640, 420);
        p->show();

        ClickButton(p, "btnNew");
        p->qryList->FieldByName(c.NameField).SetAsString(QStringLiteral("New row"));
        ClickButton(p, "btnSave");
        EXPECT_EQ(p->qryList->State(), DatasetState::Browse);
        EXPECT_EQ(Value(c.Defaults).toInt(), 1) << "the new row with the page's defaults";
        SaveRendering(QStringLiteral("hotel-%1").arg(QString::fromLatin1(c.Name).replace(' ', '-')), p);

        const QString count = QStringLiteral("select count(*) from %1 where %2 = ?").arg(c.Table, c.Key);
        ASSERT_TRUE(p->qryList->Locate(c.Key, id));
        EXPECT_EQ(ClickDelete(p, false), "Are you sure you want to delete Corporate?");
        EXPECT_EQ(Count(count, {id}), 1) << "No keeps the row";
        EXPECT_EQ(ClickDelete(p, true), "Are you sure you want to delete Corporate?");
        EXPECT_EQ(Count(count, {id}), 0);
        p->hide();
    }
    Services::Register<THotelServices>(nullptr);
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
}

// A client type calculates commissions only once its box is ticked.
TEST_P(HotelPagesTest, ANewClientTypeCalculatesCommissionsOnlyWhenTicked)
{
    auto *p = Show<TfrmClientTypes>();
    ClickButton(p, "btnNew");
    EXPECT_FALSE(p->chkCalcCom->isChecked());
    p->qryList->FieldByName(QStringLiteral("name")).SetAsString(QStringLiteral("Agency"));
    ClickButton(p, "btnSave");
    const QString calccom = QStringLiteral("select calccom from ClientType where name = 'Agency'");
    EXPECT_EQ(Value(calccom).toString().trimmed(), "0");
    ClickButton(p, "btnEdit");
    QTest::mouseClick(p->chkCalcCom, Qt::LeftButton, {}, QPoint(5, 5));
    ClickButton(p, "btnSave");
    EXPECT_EQ(Value(calccom).toString().trimmed(), "1");
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
}

// New puts the cursor in the new type's name, so a name typed at once and Enter store it; a type saved
// without a name, or with blanks only, is refused in the program's words and nothing is stored.
TEST_P(HotelPagesTest, NewClientTypeTakesItsNameAndIsRefusedWithout)
{
    auto *p = Show<TfrmClientTypes>();
    p->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(p));
    const struct
    {
        const char *Name;
        const char *Typed;
        bool Enter; // else Save
        QStringList Errors;
    } cases[] = {
        {"a name and Enter", "Agency", true, {}},
        {"no name, Save", "", false, {"\"Name\" cannot be left empty."}},
        {"blanks, Enter", "   ", true, {"\"Name\" cannot be left empty."}},
    };
    const int before = Count(QStringLiteral("select count(*) from ClientType"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        prompt.Errors.clear();
        ClickButton(p, "btnNew");
        EXPECT_EQ(QApplication::focusWidget(), p->grdList);
        EXPECT_EQ(p->grdList->currentIndex().row(), p->qryList->CurrentRow());
        EXPECT_EQ(GridTitles(p->grdList).value(p->grdList->currentIndex().column()), "Name");
        TypeAtFocus(QLatin1String(c.Typed), c.Enter);
        if (!c.Enter) ClickButton(p, "btnSave");
        SaveRendering(QStringLiteral("hotel-clienttype-new-%1").arg(&c - cases), p);
        // Clicking Save takes the focus from the grid, which posts too: the same refusal, told by each.
        QStringList errors = prompt.ErrorTexts();
        errors.removeDuplicates();
        EXPECT_EQ(errors, c.Errors);
        EXPECT_EQ(Count(QStringLiteral("select count(*) from ClientType")), before + 1) << "Agency alone";
        EXPECT_EQ(Count(QStringLiteral("select count(*) from ClientType where name = 'Agency'")), 1);
        EXPECT_EQ(p->qryList->State(), c.Errors.isEmpty() ? DatasetState::Browse : DatasetState::Insert);
        if (!c.Errors.isEmpty()) p->qryList->Cancel();
    }
}

// Values that would post wrong room charges are refused on posting, and so is a discount without a name; a
// refused or failed post leaves the row in editing with what the user typed, and says why.
TEST_P(HotelPagesTest, RefusedAndFailedPostsKeepTheRowInEditing)
{
    struct Case
    {
        const char *Name;
        std::function<TListPage *()> Make;
        QString Field;
        QVariant Value;
        QString Error; // the start of the message
    };
    const int type = RoomType(0, 50);
    const QList<Case> cases{
        {"discount over 100", [this] { return Show<TfrmRoomDiscounts>(); }, "disc_perc", 120,
         "The discount must be from 0 to 100 percent."},
        {"negative discount", [this] { return Show<TfrmRoomDiscounts>(); }, "disc_perc", -5,
         "The discount must be from 0 to 100 percent."},
        {"discount without a name", [this] { return Show<TfrmRoomDiscounts>(); }, "disc_note", "no name",
         "The discount needs a name."},
        {"name longer than the column", [this] { return Show<TfrmRoomDiscounts>(); }, "disc_name",
         QString(300, 'x'), "arithmetic exception, numeric overflow, or string truncation"},
        {"negative day price", [this] { return Show<TfrmRoomTypes>(); }, "priceday", -1,
         "The price per day cannot be negative."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        prompt.Errors.clear();
        TListPage *p = c.Make();
        ClickButton(p, p->findChild<TKeltroButton *>(QStringLiteral("btnNew")) ? "btnNew" : "btnAdd");
        if (c.Field == "disc_perc") p->qryList->FieldByName(QStringLiteral("disc_name")).SetAsString("Staff");
        p->qryList->FieldByName(c.Field).SetValue(c.Value);
        ClickButton(p, "btnSave");
        EXPECT_EQ(p->qryList->State(), DatasetState::Insert);
        const Field typed = p->qryList->FieldByName(c.Field);
        if (c.Value.typeId() == QMetaType::QString)
            EXPECT_EQ(typed.AsString(), c.Value.toString());
        else
            EXPECT_EQ(typed.AsFloat(), c.Value.toDouble());
        ASSERT_EQ(prompt.Errors.size(), 1);
        EXPECT_TRUE(prompt.ErrorTexts()[0].contains(c.Error)) << prompt.ErrorTexts()[0].toStdString();
        page.reset();
    }
    EXPECT_EQ(Count(QStringLiteral("select count(*) from RoomDisc")), 0);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from RoomType where roomtypeid <> ?"), {type}), 0);
}

// The grids' column widths are kept in their sections when a page hides and come back on the page made again.
TEST_P(HotelPagesTest, SavedGridLayoutsComeBackWhenThePageIsMadeAgain)
{
    auto *types = Show<TfrmRoomTypes>();
    types->grdList->setColumnWidth(0, 211);
    types->grdPriceSchedules->setColumnWidth(1, 133);
    types->hide();
    EXPECT_EQ(
        MemIni->ReadInteger(QStringLiteral("RoomTypes"), QStringLiteral("grdRoomTypes.ColumnWidth.0"), 0),
        211);
    EXPECT_EQ(MemIni->ReadInteger(QStringLiteral("RoomTypes"),
                                  QStringLiteral("grdPriceSchedules.ColumnWidth.1"), 0),
              133);
    auto *discounts = Show<TfrmRoomDiscounts>();
    discounts->grdList->setColumnWidth(2, 177);
    discounts->hide();
    page.reset();

    types = Show<TfrmRoomTypes>();
    EXPECT_EQ(types->grdList->columnWidth(0), 211);
    EXPECT_EQ(types->grdPriceSchedules->columnWidth(1), 133);
    discounts = Show<TfrmRoomDiscounts>();
    EXPECT_EQ(discounts->grdList->columnWidth(2), 177);
}

INSTANTIATE_TEST_SUITE_P(Db, HotelPagesTest, ::testing::Values(Where::Embedded), WhereName);
