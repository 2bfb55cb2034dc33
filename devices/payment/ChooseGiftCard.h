#pragma once
#include "foundation/controls/POSDlg.h"
#include "foundation/text/Money.h"

class Connection;
class QLabel;
class QLineEdit;
class TRVComboBox;

// Takes Amount from the balance of the card GiftCardId in one conditional update: only a sold card that has
// not ended and whose balance covers the amount is charged, and the card ends (edate) in the same statement
// when its balance reaches exactly 0. So two tills never take more than the balance: the one that loses the
// race gets text 916. Inside the caller's unit of work (the payment window's) the debit stands or falls with
// it.
void PayFromGiftCard(Connection &co, int GiftCardId, Money Amount);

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
    Money AmountPaid() const { return m_paid; }
    // The card that paid; 0 before OK.
    int GiftCardId() const { return m_paid > Money() ? m_cardId : 0; }

    void btnFindNowClick();
    void btnOKClick();

private:
    int m_cardId = 0;
    Money m_toPay, m_balance, m_paid;
};

// Shows the chooser for Amount; on OK Amount becomes the amount taken from the card, GiftCardId (when given)
// the card's id, and the result is True.
bool ChooseGiftCardDialog(Money &Amount, int *GiftCardId = nullptr);
