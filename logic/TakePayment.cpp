/*
 * Keeps the rules of taking money for an order or a client deposit, and the writes that go with
 * them. Refresh turns the stored payment rows into the shared totals and PaymentAmountDue, and the
 * amount text, the change and the checks of an Add all rely on those values. They are therefore
 * current only if the rows were read again and passed to Refresh after each write. AddPayment
 * checks first, then stores the row, the points and the account movement in one unit of work.
 * DeletePayment finds the stored row and takes the same effects back.
 */
#include "logic/TakePayment.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/LoginValues.h"
#include "data/Prefs.h"
#include "data/SettingsGlobals.h"
#include "data/Transaction.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Translator.h"
#include "logic/ClientAccount.h"
#include "logic/MoneyText.h"
#include "logic/OrderClose.h"
#include "logic/PaymentValues.h"
#include "logic/SqlValues.h"
#include "logic/WorkStation.h"
#include <QSqlQuery>
#include <QStringList>

QDateTime SavedOrderEDate;

namespace {

Connection &co()
{
    return frmDM->co;
}

AppError refusal(int Number, const char *Text)
{
    return AppError(TranslateText(Number, QLatin1String(Text)), Number);
}

// Points are spent whole: the amount in points, refused when it has a fraction.
int wholePoints(Money Amount)
{
    // The remainder is the part below one whole point: 12.50 is refused, while 12.00 gives 12.
    if (Amount.raw() % Money::Scale != 0)
        throw refusal(15100, "Loyalty points are spent whole: enter an amount without a fraction.");
    return int(Amount.raw() / Money::Scale);
}

} // namespace

void GiveBackPayment(int ClientId, int OrderId, TMediaType MediaType, Money Net, const QString &MediaNumber)
{
    // AddPayment books a points payment of 50 as -50 in the ledger, so the same negative figure is
    // passed here to name the entry that is taken out.
    if (ClientId > 0 && MediaType == TMediaType::mtLoyaltyPoints)
        RemoveLoyaltyPoints(ClientId, OrderId, -int(Net.raw() / Money::Scale));
    // The amount goes back as a difference computed in the database, so the balance need not be
    // read first. AddPayment does not debit the card itself; that debit belongs to its caller.
    if (MediaType == TMediaType::mtGiftCard && !MediaNumber.isEmpty())
        co().Run(
            QStringLiteral("update GiftCard set balance = balance + ?, edate = null where giftcardid = ?"),
            {QVariant::fromValue(Net), MediaNumber.toInt()});
}

// A deposit has no total to reach, so the amount passed for it is dropped. With 0 kept instead,
// IsRefund is false for a deposit unless SetAmountToPay changes it.
TPaymentTaking::TPaymentTaking(int OrderId, int ClientId, TPaymentKind Kind, Money AmountToPay, int StayId)
    : m_orderId(OrderId), m_clientId(ClientId), m_kind(Kind),
      m_amountToPay(Kind == TPaymentKind::pkDeposit ? Money() : AmountToPay), m_stayId(StayId)
{
}

bool TPaymentTaking::TipsHere() const
{
    return CalcTips && TipsCalcMethod == 1 && !IsDeposit();
}

int TPaymentTaking::PaidForId() const
{
    return int(IsDeposit() ? TPaidFor::pfDeposit : TPaidFor::pfOrder);
}

QString TPaymentTaking::PayOptionsSQL() const
{
    QStringList conditions;
    // Each condition takes away an option that cannot be used now. Paying from the account needs a
    // client and the accounts setting, and is not offered for a deposit, which is itself a
    // movement on that account.
    if (!(m_clientId >= 1 && Prefs->UseClientAccounts && !IsDeposit()))
        conditions << QStringLiteral("mediatype<>%1").arg(int(TMediaType::mtAccount));
    if (m_clientId < 1 || !Prefs->UseLoyaltyPointsProgram)
        conditions << QStringLiteral("mediatype<>%1").arg(int(TMediaType::mtLoyaltyPoints));
    if (!Prefs->UseGiftCards) conditions << QStringLiteral("mediatype<>%1").arg(int(TMediaType::mtGiftCard));
    QString sql = QStringLiteral("select * from PayOption");
    if (!conditions.isEmpty()) sql += QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
    return sql;
}

QString TPaymentTaking::PaymentsSQL() const
{
    // The inner parentheses keep the "or" for tips within this order; without them the tips of
    // other orders would be read too.
    return QStringLiteral("select * from OrderPmnt where orderid=:orderid and (paidforid=:paidforid ") +
           (TipsHere() ? QStringLiteral(" or paidforid=:paidforid2") : QString()) +
           QStringLiteral(") order by orderpmntid");
}

void TPaymentTaking::BindRows(Dataset &Rows) const
{
    Rows.ParamByName(QStringLiteral("orderid")).SetAsInteger(m_orderId);
    Rows.ParamByName(QStringLiteral("paidforid")).SetAsInteger(PaidForId());
    // The statement names paidforid2 only if TipsHere was true when PaymentsSQL built it, so both
    // calls must see the same tip settings.
    if (TipsHere()) Rows.ParamByName(QStringLiteral("paidforid2")).SetAsInteger(int(TPaidFor::pfTips));
}

void TPaymentTaking::Refresh(const Dataset &Rows)
{
    const int paidFor = Rows.FieldIndex(QStringLiteral("paidforid"));
    const int paid = Rows.FieldIndex(QStringLiteral("paid")), net = Rows.FieldIndex(QStringLiteral("net")),
              change = Rows.FieldIndex(QStringLiteral("change"));
    PaymentTotalPaid = PaymentTotalNet = PaymentTotalChange = Money();
    for (int row = 0; row < Rows.RecordCount(); ++row) {
        // Tips share the row set but not the debt: counting a tip of 5 as paid would lower the
        // amount due by 5.
        if (Rows.ValueAt(row, paidFor).toInt() != PaidForId()) continue;
        PaymentTotalPaid += MoneyValue(Rows.ValueAt(row, paid));
        PaymentTotalNet += MoneyValue(Rows.ValueAt(row, net));
        PaymentTotalChange += MoneyValue(Rows.ValueAt(row, change));
    }
    // The net counts here, not what was handed over: of 50 to pay, a note of 20 with 5 change
    // leaves 35 due. For a deposit PaymentAmountDue keeps its earlier value.
    if (!IsDeposit()) PaymentAmountDue = RoundToCurrency(m_amountToPay - PaymentTotalNet);
}

bool TPaymentTaking::AddAllowed(bool Tips) const
{
    return IsDeposit() || PaymentAmountDue > Money() || Tips;
}

QString TPaymentTaking::AmountText(bool CashChosen) const
{
    // A refund gives back what is due, typed in already: nobody tenders money to be given change.
    if (IsRefund()) return FormatMoney(PaymentAmountDue);
    // The box starts empty for a deposit, or when ClearAmountPaid is on; ClearAmountPaidCash
    // narrows that to cash, so another option is still filled with the amount due.
    if (IsDeposit() || (Prefs->ClearAmountPaid && (!Prefs->ClearAmountPaidCash || CashChosen))) return QString();
    return FormatMoney(PaymentAmountDue);
}

bool TPaymentTaking::ShowsChange(bool Cash, bool Tips) const
{
    return Cash && !IsDeposit() && !Tips;
}

Money TPaymentTaking::ChangeFor(Money Amount, bool Cash, bool Tips) const
{
    if (!ShowsChange(Cash, Tips)) return Money();
    // 50.00 given for 42.30 due makes 7.70 change; 40.00 is a part payment and makes none.
    const Money change = Amount - PaymentAmountDue;
    return change > Money() ? change : Money();
}

bool TPaymentTaking::MovesAccount(TMediaType MediaType) const
{
    // A deposit moves the account whatever it is paid with, an order only when the account itself
    // is the payment option.
    return m_clientId >= 1 && Prefs->UseClientAccounts && (IsDeposit() || MediaType == TMediaType::mtAccount);
}

Money TPaymentTaking::moveAmount(Money Net) const
{
    // The balance grows with what the client owes: 30 of an order put on the account adds 30, a
    // deposit of 30 takes 30 off. CheckAdd, AddPayment and DeletePayment share this sign, so a
    // movement and its removal match.
    return IsDeposit() ? -Net : Net;
}

void TPaymentTaking::CheckAdd(const TPaymentRow &Row) const
{
    // The tick counts only where tips are entered in this window; elsewhere the row is checked,
    // and later stored, as a payment of the order.
    const bool tips = Row.Tips && TipsHere();
    if (!IsDeposit()) {
        // A tip is not part of the amount due, so it passes both this check and the next, even on
        // an order that is fully paid.
        if (PaymentAmountDue == Money() && !IsRefund() && !tips)
            throw refusal(798, "Cannot add a payment because remaining amount due is already zero.");
        // Cash may exceed the amount due because the excess is handed back as change; other
        // options have no change to give.
        if (Row.MediaType != TMediaType::mtCash && !tips && Row.Paid > PaymentAmountDue)
            throw refusal(524, "Amount paid cannot be greater than amount due for this payment method.");
    }
    if (Row.MediaType == TMediaType::mtLoyaltyPoints) {
        const int points = wholePoints(Row.Paid);
        if (GetClientLoyaltyPoints(m_clientId) < points)
            throw refusal(917, "Amount paid is greater than total loyalty points for this client.");
    }
    if (MovesAccount(Row.MediaType) && !IsDeposit() && Prefs->UseAccountLimits) {
        Money balance, limit;
        GetClientBalanceAndLimit(m_clientId, balance, limit);
        // Reaching the limit exactly is allowed: with a balance of 80 and a limit of 100, a
        // payment of 20 passes and 20.01 is refused. Deposits skip this check, since they lower
        // the balance.
        if (balance + moveAmount(Row.Paid - Row.Change) > limit)
            throw refusal(794, "This payment overdraws client's account limit.");
    }
}

int TPaymentTaking::workerId() const
{
    // With TillStartServer on, the payment is credited to the order's worker; if the order gives
    // none, the current worker takes it.
    if (!IsDeposit() && Prefs->TillStartServer) {
        const QVariant id =
            co().SelectValue(QStringLiteral("select workerid from SOrder where orderid=?"), {m_orderId});
        if (!id.isNull()) return id.toInt();
    }
    return CurrentWorkerID;
}

void TPaymentTaking::CheckOrderAsShown()
{
    const Money due = OrderAmountDue(m_orderId);
    if (due == PaymentAmountDue) return;
    // The amount to pay is the whole total, since Refresh subtracts the payments again. With 60 to
    // pay, 20 paid and a new line of 10, the order owes 50 instead of 40, so 70 is kept here. This
    // member keeps the new total although the error ends the unit of work.
    m_amountToPay = RoundToCurrency(due + OrderPaid(m_orderId));
    throw AppError(TranslateText(11601, QStringLiteral("This order was changed on another workstation: the "
                                                       "amount due is now %1."))
                       .arg(FormatMoney(due)),
                   11601);
}

int TPaymentTaking::AddPayment(const TPaymentRow &Row, bool ClosesOrder)
{
    // Checked before the unit of work is entered, so a refusal here leaves nothing to undo.
    CheckAdd(Row);
    const Money net = Row.Paid - Row.Change;
    const int paidFor = IsDeposit()                   ? int(TPaidFor::pfDeposit)
                        : (Row.Tips && TipsHere()) ? int(TPaidFor::pfTips)
                                                    : int(TPaidFor::pfOrder);
    const QDateTime edate = Prefs->KeepOldOrderEDate && SavedOrderEDate.isValid() && !IsDeposit()
                                ? SavedOrderEDate
                                : QDateTime::currentDateTime();
    // Empty texts are stored as null, which is how StoredCardPayments tells a row without card
    // data.
    auto text = [](const QString &Value) { return Value.isEmpty() ? QVariant() : QVariant(Value); };
    int id = 0;
    // A part of the caller's unit of work without a savepoint of its own: a failure rolls the caller back
    // whole.
    RunWorkWithin(co(), [&] {
        if (m_paysShownOrder && !ClosesOrder) {
            // The lock comes before the comparison, so the amount due is read and the row inserted
            // while the order is held.
            LockOpenOrder(co(), m_orderId);
            // A card charged already is recorded whatever the order owes now: the money was taken.
            if (Row.AuthCode.isEmpty() && Row.MediaInfo.isEmpty()) CheckOrderAsShown();
        }
        // The values are bound by position. The key comes from the generator and status is the
        // fixed 0, so a column added here needs its value at the same place in the list.
        id = co().SelectValue(
                     QStringLiteral(
                         "insert into OrderPmnt (orderpmntid, orderid, paid, change, net, payoptionid, "
                         "workerid, edate, workstationid, status, paidforid, authcode, transid, "
                         "medianumber, mediainfo) values (gen_id(GEN_ORDERPMNTID, 1), ?, ?, ?, ?, ?, ?, ?, "
                         "?, 0, ?, ?, ?, ?, ?) returning orderpmntid"),
                     {m_orderId, QVariant::fromValue(Row.Paid), QVariant::fromValue(Row.Change),
                      QVariant::fromValue(net), Row.PayOptionId, workerId(), edate, CurrentWorkStationID,
                      paidFor, text(Row.AuthCode), text(Row.TransId), text(Row.MediaNumber),
                      text(Row.MediaInfo)})
                 .toInt();
        if (Row.MediaType == TMediaType::mtLoyaltyPoints && m_clientId >= 1)
            AddLoyaltyPoints(m_clientId, m_orderId, -wholePoints(Row.Paid));
        // The movement goes to m_stayId as it stands, so a caller must have settled NeedsStay
        // before. A tip paid from the account moves it as well.
        if (MovesAccount(Row.MediaType))
            AddClientAccountMove(m_clientId,
                                 IsDeposit() ? TAccountMoveType::amDeposit : TAccountMoveType::amSalesOrder,
                                 m_orderId, m_stayId, moveAmount(net));
    });
    // Reached only if the work raised nothing, so a failed Add leaves the values of the payment
    // before it.
    PaymentPaid = Row.Paid;
    PaymentChange = Row.Change;
    PaymentNet = net;
    return id;
}

// The row is found by its id alone, while client, order and kind come from this object, so the id
// must belong to the payments this object was made for. The totals are not updated here; they need
// a new Refresh.
bool TPaymentTaking::DeletePayment(int OrderPmntId)
{
    QSqlQuery q = co().Run(QStringLiteral("select p.authcode, p.net, p.medianumber, o.mediatype from OrderPmnt p "
                                          "left join PayOption o on o.payoptionid = p.payoptionid "
                                          "where p.orderpmntid = ?"),
                           {OrderPmntId});
    // False also covers a row that is no longer there, for instance one already deleted.
    if (!q.next() || !q.value(0).toString().trimmed().isEmpty()) return false;
    const Money net = MoneyValue(q.value(1));
    const QString mediaNumber = q.value(2).toString();
    const auto mediaType = TMediaType(q.value(3).toInt());
    // Everything needed has been copied out, so the query is closed before the unit of work
    // begins.
    q.finish();

    RunWork(co(), [&] {
        if (m_paysShownOrder) LockOpenOrder(co(), m_orderId);
        if (MovesAccount(mediaType))
            RemoveClientAccountMove(
                m_clientId, IsDeposit() ? TAccountMoveType::amDeposit : TAccountMoveType::amSalesOrder,
                m_orderId, moveAmount(net));
        GiveBackPayment(m_clientId, m_orderId, mediaType, net, mediaNumber);
        co().Run(QStringLiteral("delete from OrderPmnt where orderpmntid = ?"), {OrderPmntId});
    });
    return true;
}

QList<int> TPaymentTaking::StoredCardPayments() const
{
    QList<int> ids;
    QSqlQuery q = co().Run(QStringLiteral("select orderpmntid from OrderPmnt where orderid=? and paidforid in "
                                          "(?, ?) and mediainfo is not null and mediainfo <> '' "
                                          "order by orderpmntid"),
                           {m_orderId, PaidForId(), TipsHere() ? int(TPaidFor::pfTips) : PaidForId()});
    // The statement has two places for paidforid in either case; without tips the second repeats
    // the first and adds no rows.
    while (q.next())
        ids << q.value(0).toInt();
    return ids;
}

void TPaymentTaking::StoredCardPayment(int OrderPmntId, QString &MediaInfo, Money &Net) const
{
    QSqlQuery q =
        co().Run(QStringLiteral("select mediainfo, net from OrderPmnt where orderpmntid=?"), {OrderPmntId});
    // A missing row is not an error: the caller gets an empty text and 0.
    const bool found = q.next();
    MediaInfo = found ? q.value(0).toString() : QString();
    Net = found ? MoneyValue(q.value(1)) : Money();
}

void TPaymentTaking::CompleteCardPayment(int OrderPmntId, const QString &AuthCode, const QString &TransId,
                                         const QString &MaskedNo)
{
    // Clearing mediainfo takes the row off the StoredCardPayments list, and a non-blank authcode
    // makes DeletePayment refuse it from then on.
    co().Run(QStringLiteral("update OrderPmnt set mediainfo = null, authcode = ?, transid = ?, medianumber = ? "
                            "where orderpmntid = ?"),
             {AuthCode, TransId, MaskedNo, OrderPmntId});
}
