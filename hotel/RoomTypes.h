#pragma once
#include "data/controls/ListPage.h"

class QTabWidget;
class TKeltroButton;
class TDBDateTimePicker;

// "Room Types": each type's name, adults, day price, the taxes its charges carry and its charge period, and
// on the tab "Price Schedule" the day prices of chosen weekdays and dates (the data module's room types and
// their schedules). A tax's box shows only while that tax is charged, under the tax's name. Showing the page
// opens the types and the schedules of the current one; hiding it closes both. A type that rooms use stays;
// deleting another one deletes its schedules with it. Both grids keep their layout in section "RoomTypes".
class TfrmRoomTypes : public TListPage
{
    Q_OBJECT
public:
    explicit TfrmRoomTypes(QWidget *parent = nullptr);
    ~TfrmRoomTypes() override;

    QTabWidget *pgcRoomType;
    QLineEdit *edtName, *edtPersonsAdult, *edtPriceDay;
    QList<QCheckBox *> chkApplyTax; // taxes 1 to 6
    QComboBox *cbxChargePeriod;

    TKeltroDBGrid *grdPriceSchedules;
    QLineEdit *edtSchedPrice;
    TDBDateTimePicker *dtpFromDate, *dtpToDate;
    QList<QCheckBox *> chkWeekdays; // Sunday to Saturday
    TKeltroButton *btnAddSchedule, *btnSaveSchedule, *btnDeleteSchedule;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QWidget *NewGeneralTab();
    QWidget *NewScheduleTab();
    // Each tax's box shown only while the tax is charged, captioned with its name.
    void ShowChargedTaxes();

    std::unique_ptr<DatasetModelAccess> m_schedulesAccess;
};
