#pragma once
#include "data/CodedColumns.h"
#include "foundation/text/Money.h"
#include <QDateTime>
#include <QString>

class Dataset;

// The date of the order as it was first saved, kept by the order screen when it reopens an order; with
// KeepOldOrderEDate the order's payments take it. Null: none.
extern QDateTime SavedOrderEDate;

// Gives back what a payment took besides its row and its account move: a gift card's balance (MediaNumber is
// the card's id) and the points a points payment spent from the client's ledger. Part of the caller's unit of
// work.
void GiveBackPayment(int ClientId, int OrderId, TMediaType MediaType, Money Net, const QString &MediaNumber);

// What the payment window is taking: the payments of an order (kind 0) or of a client deposit (kind 1).
enum class TPaymentKind
{
    pkOrder = 0,
    pkDeposit = 1
};

// One payment as the window adds it: the option, the amounts, and what card or gift-card step gave.
struct TPaymentRow
{
    int PayOptionId = 0;
    TMediaType MediaType = TMediaType::mtCash;
    Money Paid;
    Money Change;
    bool Tips = false; // a tip ("Tips" ticked where tips are entered in the window)
    QString AuthCode, TransId, MediaNumber; // an approved card; MediaNumber is a gift card's id
    QString MediaInfo;                      // a card recorded without approval: its stored data
};

// The rules of the payment window without the window: which options it offers, its totals (kept in the
// program-wide payment values of logic/PaymentValues.h), the checks of an Add, and the writes of Add and
// Delete. Add writes the row, the points and the account movement with its balance as one unit of work (a
// part of the caller's when one is open, so that a gift card's debit stands or falls with them); Delete
// undoes all of them in one. Refusals and database errors are raised as AppError; nothing is written then.
class TPaymentTaking
{
public:
    TPaymentTaking(int OrderId, int ClientId, TPaymentKind Kind, Money AmountToPay, int StayId = 0);

    int OrderId() const { return m_orderId; }
    int ClientId() const { return m_clientId; }
    bool IsDeposit() const { return m_kind == TPaymentKind::pkDeposit; }
    // An order whose total is below 0.
    bool IsRefund() const { return m_amountToPay < Money(); }
    Money AmountToPay() const { return m_amountToPay; }
    // The order's total changed while it was being paid (another workstation changed its lines).
    void SetAmountToPay(Money Amount) { m_amountToPay = Amount; }
    // The order is paid as the order screen showed it: Add and Delete first lock its row and find it open
    // (else AppError 639), and an Add finds it owing what the window shows (CheckOrderAsShown).
    void SetPaysShownOrder(bool On) { m_paysShownOrder = On; }
    // AppError 11601, with the amount due now, when the order as stored no longer owes PaymentAmountDue (its
    // total as its lines hold it now then becomes the amount to pay). Read in the caller's unit of work.
    void CheckOrderAsShown();
    // The stay the account movements go to; 0 until chosen.
    int StayId() const { return m_stayId; }
    void SetStayId(int StayId) { m_stayId = StayId; }
    // Tips are entered in this window: CalcTips with TipsCalcMethod 1, for an order.
    bool TipsHere() const;
    // The paidforid of the window's payments: 2 for a deposit, else 0.
    int PaidForId() const;

    // "select * from PayOption" with the conditions of the client, the settings and the kind.
    QString PayOptionsSQL() const;
    // The window's payment rows, oldest first, with their tips where tips are entered here; BindRows gives a
    // dataset of that statement the parameters of this payment.
    QString PaymentsSQL() const;
    void BindRows(Dataset &Rows) const;

    // The three totals and, for an order, PaymentAmountDue, from the payment rows as last read: those of the
    // payment's own kind, not its tips.
    void Refresh(const Dataset &Rows);
    // "Add" is offered: a deposit, something due, or a tip.
    bool AddAllowed(bool Tips) const;
    // The text the amount box is filled with; CashChosen: the chosen option is cash.
    QString AmountText(bool CashChosen) const;
    // The change box is shown: cash, not a deposit, no tip.
    bool ShowsChange(bool Cash, bool Tips) const;
    // The change of Amount: what exceeds the amount due when the change box is shown, else 0.
    Money ChangeFor(Money Amount, bool Cash, bool Tips) const;
    // An account movement goes with a payment of that media type.
    bool MovesAccount(TMediaType MediaType) const;
    // The stay is still to be chosen before such a payment is written.
    bool NeedsStay(TMediaType MediaType) const { return MovesAccount(MediaType) && m_stayId == 0; }

    // Every check of an Add that needs no device or dialog: nothing due (798), more than due for an option
    // other than cash (524), points short (917) or with a fraction, the account limit (794). Raises AppError.
    void CheckAdd(const TPaymentRow &Row) const;
    // Writes the payment with its points and account movement; the payment values of the last payment are
    // set on success. Gives the row's id. ClosesOrder: the order's close that follows in the caller's unit of
    // work checks the order (its state and what it owes) itself.
    int AddPayment(const TPaymentRow &Row, bool ClosesOrder = false);
    // Deletes the payment and undoes what its Add wrote: the movement and the balance, the points, and a
    // gift card's balance. A row with an authorisation code is not deleted (false).
    bool DeletePayment(int OrderPmntId);

    // Ids of the window's rows that hold stored card data, oldest first.
    QList<int> StoredCardPayments() const;
    // The stored card data and net of one payment.
    void StoredCardPayment(int OrderPmntId, QString &MediaInfo, Money &Net) const;
    // An offline card payment processed later: its stored data cleared, the approval written.
    static void CompleteCardPayment(int OrderPmntId, const QString &AuthCode, const QString &TransId,
                                    const QString &MaskedNo);

private:
    Money moveAmount(Money Net) const;
    int workerId() const;

    int m_orderId;
    int m_clientId;
    TPaymentKind m_kind;
    Money m_amountToPay;
    int m_stayId;
    bool m_paysShownOrder = false;
};
