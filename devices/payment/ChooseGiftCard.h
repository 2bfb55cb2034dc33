#pragma once
#include "foundation/controls/POSDlg.h"
#include "foundation/text/Money.h"
#include <functional>

class Connection;
class QLabel;
class QLineEdit;
class TRVComboBox;

// Takes Amount from the balance of the card GiftCardId in one conditional update: only a sold card that has
// not ended and whose balance covers the amount is charged, and the card ends (edate) in the same statement
// when its balance reaches exactly 0. Record, when given, writes the payment's own rows in the same unit of
// work, so the debit stands or falls with them. Run outside any other unit of work, the till that loses a
// race for the card runs the whole again with a fresh view (RunWork), and gets text 916 only when the balance
// no longer covers the amount: two tills never take more than the balance.
void PayFromGiftCard(Connection &co, int GiftCardId, Money Amount, const std::function<void()> &Record = {});

// The gift-card chooser "Choose Gift Card" of the payment window: finds a sold, usable card by its code and
// takes the amount paid from it.
class TfrmChooseGiftCard : public TfrmPOSDlg
{
    Q_OBJECT
public:
    explicit TfrmChooseGiftCard(QWidget *parent = nullptr);

    TRVComboBox *cbxSearch;
    TKeltroButton *btnFindNow, *btnClear;
    QLabel *lblCode, *lblSalesDate;
    QLineEdit *edtInitialBalance, *edtCurrentBalance, *edtAmountToPay, *edtAmountPaid, *edtRemainingBalance;

    // The amount to pay, shown in "Amount to Pay".
    void SetAmountToPay(Money Amount);
    // OK checks the amount and leaves taking it to the caller (ChooseGiftCardDialog with a card id).
    bool CallerTakes = false;
    Money AmountPaid() const { return m_paid; }
    // The card that paid; 0 before OK.
    int GiftCardId() const { return m_paid > Money() ? m_cardId : 0; }

    void btnFindNowClick();
    void btnOKClick();

private:
    int m_cardId = 0;
    Money m_toPay, m_balance, m_paid;
};

// Shows the chooser for Amount; on OK Amount becomes the amount paid from the card and the result is True.
// Without GiftCardId the chooser takes the amount from the card itself; with it, it checks the amount against
// the balance shown, and GiftCardId receives the card for the caller to take the amount (PayFromGiftCard) in
// its own unit of work.
bool ChooseGiftCardDialog(Money &Amount, int *GiftCardId = nullptr);
