#pragma once
#include <QWidget>
#include <memory>

class Dataset;
class DatasetModelAccess;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TDBDateTimePicker;
class TKeltroButton;
class TKeltroDBGrid;
class TKeltroPanel;

// The reservation window: one reservation with its guest, period, purchase order, notes, status and booked
// rooms, turned into a stay at check-in. It works on the data module's reservation datasets, the reservation
// being the one row of qryStayResList. It is editable while the reservation is active; otherwise read only,
// and once checked in it shows the stay made from it with a link. A command's error is shown on the page.
class TfrmStayRes : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmStayRes(QWidget *parent = nullptr);
    ~TfrmStayRes() override;

    // The reservation shown; 0 makes a new one when the page is next shown.
    int StayResId = 0;

    TKeltroButton *btnStayResList, *btnNewReservation, *btnCheckIn, *btnSaveReservation, *btnPrintReservation;
    QLineEdit *edtStayResCode, *edtGuest, *edtTotalNights, *edtPONumber, *edtStayCode;
    TKeltroButton *btnChooseGuest, *btnOpenStay;
    TDBDateTimePicker *dtpFromDate, *dtpToDate, *dtpPODate;
    QLabel *lblStatus, *lblStayCode;
    QPlainTextEdit *memNotes;
    TKeltroDBGrid *grdStayResRooms;
    TKeltroButton *btnAddRoom, *btnDeleteRoom, *btnSaveRooms;
    Dataset *qryStayLookup;

    // Loads the reservation (making a new one when StayResId is 0) and applies the editability rules.
    void ShowReservation();
    bool Editable() const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void setupUi();
    QWidget *newReservationPanel();
    QWidget *newRoomsPanel();
    void ApplyEditability();
    void PostAll();

    void actCheckIn();
    void actPrintReservation();
    void actAddRoom();
    void actDeleteRoom();

    std::unique_ptr<DatasetModelAccess> m_roomsAccess;
};

// Docks the reservation window on the reservation; 0 opens a new reservation.
void OpenReservation(int StayResId);
