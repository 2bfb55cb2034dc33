/*
 * Builds the page that edits room types and their price schedules, on two tabs beside the list.
 * The general fields are made with the list page's helpers, while the schedule grid, fields and
 * buttons work on the data module's shared schedules dataset. That dataset is opened when the page
 * is shown; hiding the page posts a pending edit and then closes it. The six tax checks are
 * created once, and each show names them and hides those not charged, following the current
 * settings.
 */
#include "hotel/RoomTypes.h"
#include "data/Dataset.h"
#include "data/DatasetModelAccess.h"
#include "data/FormPlacement.h"
#include "data/SettingsGlobals.h"
#include "data/controls/DBControls.h"
#include "data/controls/PageCommands.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/text/Formats.h"
#include "hotel/DMHotel.h"
#include "hotel/RoomRules.h"
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The list page and the schedule grid's layout both use this section. Layouts saved under another
// text would no longer be found.
const QString Section = QStringLiteral("RoomTypes");

Dataset &schedules()
{
    // Looked up at each call, so frmDMHotel must exist before the page is built and for as long as
    // it is used.
    return *frmDMHotel->qryPriceSchedules;
}

struct TWeekday
{
    const char *Name, *Caption, *Field;
};

// The order here is the order of the checks on the form and in chkWeekdays, so index 0 is Sunday.
// Each Field has to name a field of the schedules dataset.
const TWeekday Weekdays[] = {
    {"chkSunday", "Sunday", "dsunday"},       {"chkMonday", "Monday", "dmonday"},
    {"chkTuesday", "Tuesday", "dtuesday"},    {"chkWednesday", "Wednesday", "dwednesday"},
    {"chkThursday", "Thursday", "dthursday"}, {"chkFriday", "Friday", "dfriday"},
    {"chkSaturday", "Saturday", "dsaturday"}};

// The schedule's dates show as dates; they are picked below the grid, not typed into it.
void defineScheduleDates()
{
    // The handler is set on the shared dataset, not on this page. It captures nothing, so it stays
    // valid after the page is gone.
    for (const char *name : {"fromdate", "todate"})
        schedules().DefineField(QLatin1String(name)).OnGetText = [](const Field &field, QString &text) {
            if (!field.IsNull()) text = FormatDateTime(QLatin1String(ShortDateFormat), field.AsDateTime());
        };
}

TDBDateTimePicker *newDatePicker(QWidget *parent, const char *name, const char *field)
{
    auto *picker = new TDBDateTimePicker(parent);
    picker->setObjectName(QLatin1String(name));
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // An empty date shows the picker's epoch, which here reads as nothing: the schedule has no such date.
    picker->setMinimumDate(QDate(1899, 12, 30));
    // Qt shows this text while the value equals the minimum date. It has to be a blank, because an
    // empty text switches the feature off and the epoch date would appear.
    picker->setSpecialValueText(QStringLiteral(" "));
    picker->SetDataSource(&schedules());
    picker->SetDataField(QLatin1String(field));
    return picker;
}

} // namespace

TfrmRoomTypes::TfrmRoomTypes(QWidget *parent)
    : TListPage({"frmRoomTypes",
                 QStringLiteral("Room Types"),
                 QStringLiteral("RoomType"),
                 QString(),
                 {{QStringLiteral("name"), QStringLiteral("Name")},
                  {QStringLiteral("personsadult"), QStringLiteral("Persons")},
                  {QStringLiteral("priceday"), QStringLiteral("Price")}},
                 {TListButton::Add, TListButton::Edit, TListButton::Delete, TListButton::Save},
                 Section,
                 QString(),
                 frmDMHotel->qryRoomTypes},
                parent)
{
    // The key is taken from the current row of the dataset. For a type still in use the check
    // throws, and that exception is what refuses the deletion.
    BeforeDelete = [](Dataset &ds) {
        CheckRoomTypeUnused(ds.FieldByName(QStringLiteral("roomtypeid")).AsInteger());
    };
    defineScheduleDates();
    pgcRoomType = new QTabWidget(this);
    pgcRoomType->setObjectName(QStringLiteral("pgcRoomType"));
    pgcRoomType->addTab(NewGeneralTab(), QStringLiteral("General"));
    pgcRoomType->addTab(NewScheduleTab(), QStringLiteral("Price Schedule"));
    Splitter1->addWidget(pgcRoomType);
}

TfrmRoomTypes::~TfrmRoomTypes()
{
    // The grid is a child widget and is deleted only in the QWidget destructor, after this class's
    // own members are gone. It is detached here, while they still exist.
    grdPriceSchedules->SetDataSet(nullptr);
}

QWidget *TfrmRoomTypes::NewGeneralTab()
{
    // Made without a parent; addTab in the constructor takes the tab over, and it is then deleted
    // with the tab widget.
    auto *tab = new QWidget;
    tab->setObjectName(QStringLiteral("tabGeneral"));
    auto *form = new QFormLayout(tab);
    edtName = AddEdit("edtName", QStringLiteral("Name"), QStringLiteral("name"), form);
    edtPersonsAdult =
        AddEdit("edtPersonsAdult", QStringLiteral("Adult Persons"), QStringLiteral("personsadult"), form);
    edtPriceDay = AddEdit("edtPriceDay", QStringLiteral("Price per Day"), QStringLiteral("priceday"), form);

    auto *taxes = new QGroupBox(QStringLiteral("Taxes"), tab);
    taxes->setObjectName(QStringLiteral("grpTaxes"));
    auto *taxForm = new QFormLayout(taxes);
    // The fields count from 1 but the list from 0, so chkApplyTax[0] belongs to applytax1.
    // ShowChargedTaxes relies on this order and on all six being present.
    for (int tax = 1; tax <= 6; ++tax)
        chkApplyTax.append(AddCheck(QStringLiteral("chkApplyTax%1").arg(tax).toLatin1().constData(),
                                    QStringLiteral("Apply Tax %1").arg(tax),
                                    QStringLiteral("applytax%1").arg(tax), taxForm));
    form->addRow(taxes);
    cbxChargePeriod =
        AddDropDown("cbxChargePeriod", QStringLiteral("Charge Period"), QStringLiteral("rcperiodid"),
                    {QStringLiteral("In Check Out"), QStringLiteral("Daily")}, form);
    return tab;
}

QWidget *TfrmRoomTypes::NewScheduleTab()
{
    auto *tab = new QWidget;
    tab->setObjectName(QStringLiteral("tabPriceSchedule"));
    grdPriceSchedules = NewDatasetGrid(tab, "grdPriceSchedules", &schedules(),
                                       {{QStringLiteral("priceday"), QStringLiteral("Price per Day")},
                                        {QStringLiteral("fromdate"), QStringLiteral("From Date")},
                                        {QStringLiteral("todate"), QStringLiteral("To Date")},
                                        {QStringLiteral("daysrange"), QStringLiteral("Days of Week")}},
                                       m_schedulesAccess);
    grdPriceSchedules->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdPriceSchedules->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The index is the position in the column list above, where daysrange is the fourth. A column
    // inserted before it would receive this width instead.
    grdPriceSchedules->setColumnWidth(3, 330); // the day names

    auto *fields = new QWidget(tab);
    fields->setObjectName(QStringLiteral("pnlSchedule"));
    auto *form = new QFormLayout(fields);
    edtSchedPrice = NewBoundEdit(fields, "edtSchedPrice", &schedules(), QStringLiteral("priceday"));
    form->addRow(NewLabel(fields, "lblSchedPrice", QStringLiteral("Price")), edtSchedPrice);
    dtpFromDate = newDatePicker(fields, "dtpFromDate", "fromdate");
    form->addRow(NewLabel(fields, "lblFromDate", QStringLiteral("From Date")), dtpFromDate);
    dtpToDate = newDatePicker(fields, "dtpToDate", "todate");
    form->addRow(NewLabel(fields, "lblToDate", QStringLiteral("To Date")), dtpToDate);
    for (const TWeekday &day : Weekdays) {
        QCheckBox *check = NewBoundCheck(fields, day.Name, QLatin1String(day.Caption), &schedules(),
                                         QLatin1String(day.Field));
        form->addRow(check);
        chkWeekdays.append(check);
    }

    // The bar is given the addresses of the three button members and sets them, so it must be made
    // before ConnectDetailButtons uses them. Buttons and captions pair up by position.
    TKeltroPanel *bar = NewButtonBar(
        tab, "pnlScheduleButtons", {&btnAddSchedule, &btnSaveSchedule, &btnDeleteSchedule},
        {{"btnAddSchedule", "Add"}, {"btnSaveSchedule", "Save"}, {"btnDeleteSchedule", "Delete"}});
    ConnectDetailButtons(btnAddSchedule, btnSaveSchedule, btnDeleteSchedule, qryList, &schedules());

    auto *row = new QHBoxLayout;
    // The stretch of 1 gives spare width to the grid, while the fields keep the width they need.
    row->addWidget(grdPriceSchedules, 1);
    row->addWidget(fields);
    auto *layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(row, 1);
    layout->addWidget(bar);
    return tab;
}

void TfrmRoomTypes::ShowChargedTaxes()
{
    // The three lists pair up by position: when CalcTax3 is false, index 2 hides the row of the
    // check bound to applytax3. The names are held as pointers, so the texts are read from the
    // settings at each call.
    const bool charged[] = {CalcTax, CalcTax2, CalcTax3, CalcTax4, CalcTax5, CalcTax6};
    const QString *names[] = {&TaxName, &TaxName2, &TaxName3, &TaxName4, &TaxName5, &TaxName6};
    for (int tax = 0; tax < 6; ++tax) {
        // The checks lie in the form of the Taxes box, not in that of the tab, so the layout is
        // reached through their parent. The cast is unchecked and needs that layout to remain a
        // QFormLayout.
        static_cast<QFormLayout *>(chkApplyTax[tax]->parentWidget()->layout())
            ->setRowVisible(chkApplyTax[tax], charged[tax]);
        chkApplyTax[tax]->setText(*names[tax]);
    }
}

void TfrmRoomTypes::showEvent(QShowEvent *event)
{
    // Done at each show, so that tax settings changed while the page was hidden take effect.
    ShowChargedTaxes();
    LoadGridLayouts({grdPriceSchedules}, Section);
    TListPage::showEvent(event);
    // Opened after the list page's own show work, so a failure here does not keep the room types
    // from being shown.
    RunPageCommand([] { schedules().Open(); });
}

void TfrmRoomTypes::hideEvent(QHideEvent *event)
{
    // Saved outside the command, so the column layout does not depend on whether a pending
    // schedule can be posted.
    SaveGridLayouts({grdPriceSchedules}, Section);
    // A pending schedule is saved first; when it cannot be, the page keeps it for the user to mend.
    RunPageCommand([] {
        // The post has to come first: when it throws, Close is skipped, and the dataset stays open
        // with the user's edit.
        PostIfEditing(schedules());
        schedules().Close();
    });
    TListPage::hideEvent(event);
}
