#pragma once
#include "data/CodedColumns.h"
#include "data/services/DeviceServices.h"
#include "foundation/text/Money.h"
#include <QDialog>
#include <functional>
#include <memory>

class AppError;
class DatasetModelAccess;
class QCheckBox;
class QLabel;
class QLineEdit;
class TKeltroButton;
class TKeltroDBGrid;
class TKeltroDBListView;
class TKeltroPanel;
class TPaymentTaking;
class Dataset;

// "Take Payment": how an order, or a client's deposit, is paid: an option tile, the amount, and the payments
// added so far. The rules and the writes are TPaymentTaking's; the window adds the card, gift-card and stay
// dialogs around them. Made afresh for every call; its grid's layout is kept in section "TakePayment".
class TfrmTakePayment : public QDialog
{
    Q_OBJECT
public:
    // Kind 0 an order of AmountToPay, 1 a deposit; StayId other than 0: the stay of the account movements.
    TfrmTakePayment(int OrderId, int ClientId, int Kind, int StayId, Money AmountToPay, QWidget *parent = nullptr);
    ~TfrmTakePayment() override;

    TKeltroPanel *pnlHeader, *pnlPayments, *pnlButtons;
    QLabel *lblPaymentMethod, *lblTotalDue, *lblChange;
    QLabel *lblAccount; // a deposit's account and its balance
    TKeltroDBListView *lvPayOptions;
    QLineEdit *edtTotalDue, *edtAmountPaid, *edtChange, *edtTotalNet;
    TKeltroDBGrid *grdPayments = nullptr; // made when the payments panel first shows
    QCheckBox *chkTips;
    TKeltroButton *btnAdd, *btnDelete, *btnMore, *btnOK, *btnCancel, *btnOpenCashDrawer, *btnHelp;

    // Closed with OK and nothing left due (an order) or a payment taken (a deposit).
    bool Paid() const;
    // The order's close, committed by OK with the payment that leaves nothing due (see
    // TTakePaymentService::PayAndSettle); the window then pays the order as the order screen showed it.
    void SetSettle(TSettle Settle);
    bool PanelShown() const { return m_panelShown; }

    // Reads the payments and their sums again; without ReadRows the rows were read just now.
    void Refresh(bool ReadRows = true);
    void OptionClick();
    // Add with its refusals shown; true when a payment was written.
    bool btnAddClick();
    void btnDeleteClick();
    void btnOKClick();

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    // False, with a message, when the amount box holds a text that is no amount to take.
    bool amountReadable();
    bool addPayment();
    // Settle alone, once nothing is left due; false, with the refusal shown, when it failed.
    bool settle();
    // The settling unit of work: Prepare, then Work with the close.
    void runSettle(const std::function<void()> &Work);
    // Shows a refusal of Add, Delete or Settle: an order closed elsewhere closes the window (not paid); one
    // changed elsewhere shows what it owes now.
    void showRefusal(const AppError &e);
    void reRead(bool ReadRows);
    // Processes the payments kept offline, asking for each; false, with the reason shown, when one is left
    // unprocessed (no connection, No) or was not approved (then removed, its amount due again).
    bool processStoredCards();
    void setPanelShown(bool Shown);
    void updateChange();
    bool cashChosen() const;
    // From the options the window offers, as the tiles show them: an option's media type (-1 for none)
    // and the first option of a media type (0 without one).
    int mediaTypeOf(int Option) const;
    int firstOption(TMediaType MediaType) const;
    bool tips() const;

    std::unique_ptr<TPaymentTaking> m_taking;
    Dataset *m_options;
    Dataset &m_rows;
    std::unique_ptr<DatasetModelAccess> m_optionsAccess, m_rowsAccess;
    int m_mediaType = -1;
    bool m_panelShown = false;
    TSettle m_settle;
    bool m_settling = false; // OK is adding: the payment that leaves nothing due settles the order
    bool m_settled = false;
};

// Opens the window for the order (Kind 0, the amount to pay being the current order's total) or the deposit
// (Kind 1); see TTakePaymentService.
bool ShowTakePayment(int OrderId, int ClientId, int Kind, int StayId, const TSettle &Settle = {});

// Registers the payment window as the program's TTakePaymentService.
void RegisterTakePayment();
