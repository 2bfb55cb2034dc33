/*
 * Offers the rooms that are free for a date range in a modal window and returns the key of the one
 * taken. AvRoomsPick checks the range, builds the window on its stack and, after OK, reads the
 * room from the dataset's current record. The constructor opens the query before it creates the
 * grid, since the grid shows that dataset and the button's state depends on whether it has rows.
 * Rates are worked out row by row in OnCalcFields, and rooms left out because of a booking are
 * listed under the grid.
 */
#include "hotel/AvRooms.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/DatasetModelAccess.h"
#include "data/SettingsGlobals.h"
#include "data/controls/PageCommands.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/text/Formats.h"
#include "foundation/text/Translator.h"
#include "hotel/DMHotel.h"
#include "hotel/HotelDBLogic.h"
#include "hotel/RoomBookings.h"
#include "logic/SqlValues.h"
#include <QAbstractItemView>
#include <QHash>
#include <QLabel>
#include <QVBoxLayout>

TfrmAvRooms::TfrmAvRooms(bool RequireClean, const QDateTime &FromDate, const QDateTime &ToDate, QWidget *parent)
    : TfrmPOSDlg(parent)
{
    setObjectName(QStringLiteral("frmAvRooms"));
    setWindowTitle(TranslateText(13410, QStringLiteral("Available Rooms")));
    // The lookup field roomtypename below takes its names from this shared dataset, so it is
    // opened before the rooms are.
    frmDMHotel->qryRoomTypes->Open();
    qryAvRooms = new Dataset(frmDM->co, this);
    qryAvRooms->setObjectName(QStringLiteral("qryAvRooms"));
    // The optional clean test ends in "and", so it relies on RoomAvailableCondition following it.
    qryAvRooms->SetSQL(QStringLiteral("select * from Room where ") +
                       (RequireClean ? QStringLiteral(" isclean='1' and ") : QString()) + RoomAvailableCondition() +
                       QStringLiteral(" order by code"));
    // The condition uses each end of the period under two parameter names, and both names must get
    // the same value or the test would mix two periods.
    for (const char *name : {"fromdate", "fromdate1"})
        qryAvRooms->ParamByName(QLatin1String(name)).SetAsDateTime(FromDate);
    for (const char *name : {"todate", "todate1"})
        qryAvRooms->ParamByName(QLatin1String(name)).SetAsDateTime(ToDate);
    qryAvRooms->AddLookupField(QStringLiteral("roomtypename"), QStringLiteral("roomtypeid"),
                               frmDMHotel->qryRoomTypes, QStringLiteral("roomtypeid"), QStringLiteral("name"));
    // The rate of the first night asked for, as the stay will charge it: the room type's schedule for that
    // night, its base price when none applies. Each type is priced once.
    qryAvRooms->AddCalculatedField(QStringLiteral("roomrate"));
    // The handler outlives the constructor, so it holds its own copies of the date and the cache;
    // mutable lets it fill the cache between calls. Twenty rooms of two types cost two price
    // lookups, not twenty. A cached rate stays for the life of the dataset. A room without a type
    // keeps an empty rate.
    qryAvRooms->OnCalcFields = [FromDate, rates = QHash<int, Money>()](Dataset &Rooms) mutable {
        const Field type = Rooms.FieldByName(QStringLiteral("roomtypeid"));
        if (type.IsNull()) return;
        auto rate = rates.constFind(type.AsInteger());
        if (rate == rates.constEnd()) {
            const QVariant base = frmDM->co.SelectValue(
                QStringLiteral("select priceday from RoomType where roomtypeid = ?"), {type.Value()});
            // insert returns the position of the new entry, so the line that sets roomrate reads
            // the rate the same way whether it was cached or just computed.
            rate = rates.insert(type.AsInteger(),
                                RoomSchedPrice(frmDM->co, type.AsInteger(), FromDate, MoneyValue(base)));
        }
        Rooms.FieldByName(QStringLiteral("roomrate")).SetValue(QVariant::fromValue(*rate));
    };
    qryAvRooms->DefineField(QStringLiteral("roomrate")).DisplayFormat = MoneyFormat;
    qryAvRooms->Open();

    // The header says for which nights the rooms are free.
    auto *period = new QLabel(TranslateText(13497, QStringLiteral("From %1 to %2"))
                                  .arg(DateTimeToStr(FromDate), DateTimeToStr(ToDate)),
                              pnlHeader);
    period->setObjectName(QStringLiteral("lblPeriod"));
    (new QVBoxLayout(pnlHeader))->addWidget(period);
    grdAvRooms =
        NewDatasetGrid(pnlDetails, "grdAvRooms", qryAvRooms,
                       {{QStringLiteral("code"), TranslateText(13411, QStringLiteral("Room"))},
                        {QStringLiteral("roomtypename"), TranslateText(13412, QStringLiteral("Type"))},
                        {QStringLiteral("roomrate"), TranslateText(13496, QStringLiteral("Rate"))}},
                       m_access);
    grdAvRooms->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdAvRooms->setSelectionBehavior(QAbstractItemView::SelectRows);
    // A double click does what "Add" does, under the same condition that enables the button.
    connect(grdAvRooms, &QAbstractItemView::doubleClicked, this, [this] {
        if (!qryAvRooms->IsEmpty()) accept();
    });
    auto *details = new QVBoxLayout(pnlDetails);
    details->addWidget(grdAvRooms);
    // A room the user expected and does not see: the booking that holds it says why.
    const QStringList taken = TakenRooms(frmDM->co, FromDate, ToDate);
    lblTaken = new QLabel(pnlDetails);
    lblTaken->setObjectName(QStringLiteral("lblTaken"));
    lblTaken->setWordWrap(true);
    lblTaken->setText(TranslateText(13485, QStringLiteral("Not offered, booked for these nights:")) + u'\n' +
                      taken.join(u'\n'));
    // The text holds its heading even when no room is taken, so the label is hidden rather than
    // left to show a heading with nothing below it.
    lblTaken->setVisible(!taken.isEmpty());
    details->addWidget(lblTaken);
    btnOK->setText(TranslateText(13413, QStringLiteral("Add")));
    btnOK->setEnabled(!qryAvRooms->IsEmpty());
    resize(420, 420);
}

TfrmAvRooms::~TfrmAvRooms()
{
    // m_access is destroyed right after this body, but the grid, a child widget, only later in the
    // base class destructor. Detaching here keeps the grid from using an access object that is
    // gone.
    grdAvRooms->SetDataSet(nullptr);
}

bool AvRoomsPick(int &RoomId, bool RequireClean, const QDateTime &FromDate, const QDateTime &ToDate)
{
    // Runs before the window and its queries exist, so a refused range leaves RoomId untouched.
    CheckDateRange(FromDate, ToDate);
    TfrmAvRooms picker(RequireClean, FromDate, ToDate);
    if (picker.exec() != QDialog::Accepted || picker.qryAvRooms->IsEmpty()) return false;
    // Read while picker is still in scope, because the dataset belongs to the window and goes with
    // it.
    RoomId = picker.qryAvRooms->FieldByName(QStringLiteral("roomid")).AsInteger();
    return true;
}
