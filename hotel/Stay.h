#pragma once
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <memory>

class DatasetModelAccess;
class FieldLink;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TDBDateTimePicker;
class TDBDropDownList;
class TKeltroButton;
class TKeltroDBGrid;
class TKeltroPanel;

// The stay window: one stay with its guest, dates, notes, status, balance and rooms, and every front-desk
// command on it. It works on the data module's stay datasets, the stay being the one row of qryStays. The
// stay is editable while checked in and the worker lacks the right to be kept from editing stays; otherwise
// it is shown read only. A command's error is shown on the page and the page shows the stay as stored.
class TfrmStay : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmStay(QWidget *parent = nullptr);
    ~TfrmStay() override;

    // The stay shown; 0 makes a new one when the page is next shown.
    int StayId = 0;

    TKeltroButton *btnStays, *btnNewStay, *btnSaveStay, *btnMakeDeposit, *btnPrintFolio, *btnCheckOut,
        *btnCancelStay, *btnRecalcCharges, *btnEditCharges, *btnIssueGuestCard, *btnEraseGuestCard,
        *btnReadGuestCard;
    QLineEdit *edtGuest, *edtStayCode, *edtStayResCode, *edtPrice;
    TKeltroButton *btnChooseGuest, *btnOpenReservation;
    TKeltroPanel *pnlReservation;
    QLabel *lblStatus, *lblBalanceDue;
    TDBDateTimePicker *dtpCheckIn, *dtpCheckOut;
    QPlainTextEdit *memNotes;
    TKeltroDBGrid *grdStayRooms;
    TKeltroButton *btnAddRoom, *btnDeleteRoom, *btnSaveRooms, *btnChangeRoom, *btnSetPayer, *btnClearDiscount;
    QComboBox *cbxRoomDiscount;
    TDBDropDownList *cbxPriceType;
    QLabel *lblRoomDiscount, *lblPriceType, *lblPrice;

    // Loads the stay (making a new one when StayId is 0) and applies the editability rules.
    void ShowStay();
    bool Editable() const;
    // Reads the stay's balance again (charges or deposits were posted).
    void RefreshBalance();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // A button of the window with its command; a command without Execute is connected by the caller.
    struct TCommand
    {
        TKeltroButton **Button;
        const char *Name;
        int No;
        const char *Caption;
        void (TfrmStay::*Execute)();
    };
    void addCommands(QWidget *Parent, QHBoxLayout *Bar, std::initializer_list<TCommand> Commands);
    // Runs a command of the page as RunPageCommand does; a refusal because the stay is closed meanwhile also
    // drops what was typed and shows the stay as stored.
    void runCommand(const std::function<void()> &Command);
    void setupUi();
    QWidget *newStayPanel();
    QWidget *newRoomsPanel();
    void ApplyEditability();
    void ShowPriceBox();
    // Shows "Choose a guest for the stay" and answers false when the stay has no guest.
    bool GuestChosen();
    int CurrentStayRoomId() const;

    void actSaveStay();
    void actMakeDeposit();
    void actPrintFolio();
    void actCheckOut();
    void actCancelStay();
    void actRecalcCharges();
    void actEditCharges();
    void actIssueGuestCard();
    void actAddRoom();
    void actDeleteRoom();
    void actChangeRoom();
    void actChooseGuest();
    void actSetPayer();

    std::unique_ptr<DatasetModelAccess> m_roomsAccess;
    FieldLink *m_discountLink = nullptr;
};

// Docks the stay window on the stay; 0 opens a new stay.
void OpenStay(int StayId);
// The stay window, when shown, reads its stay's balance again.
void RefreshOpenStay();
