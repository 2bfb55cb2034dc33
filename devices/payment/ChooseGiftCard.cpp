/*
 * Lets the user look up a gift card by its code and pay an amount from it. The search keeps the
 * card's id and balance in the window; OK checks the typed amount against the amount due and that
 * balance, and either takes the money at once or leaves that to the caller. PayFromGiftCard does
 * the taking and tests the balance again in the database, since the one shown may be out of date
 * by then.
 */
#include "devices/payment/ChooseGiftCard.h"
#include "data/Connection.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/Transaction.h"
#include "data/controls/PageCommands.h"
#include "data/services/Prompt.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/RVComboBox.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Formats.h"
#include "foundation/text/TextHelpers.h"
#include "foundation/text/Translator.h"
#include "logic/MoneyText.h"
#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSqlQuery>

namespace {

// Shared by the window's own test and the database update, so the user reads the same message
// whichever refuses.
AppError exceedsBalance()
{
    return AppError(TranslateText(916, QStringLiteral("Amount paid exceeds current balance.")), 916);
}

QLineEdit *newBox(QWidget *Parent, const char *Name, bool ReadOnly)
{
    auto *edit = new QLineEdit(Parent);
    edit->setObjectName(QLatin1String(Name));
    edit->setReadOnly(ReadOnly);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

} // namespace

// Test and deduction are one statement, so two tills cannot both spend the same balance. Paying 20
// from a balance of 50 leaves 30 and the card open; paying 50 leaves 0 and sets edate, after which
// neither this update nor the search accepts the card.
void PayFromGiftCard(Connection &co, int GiftCardId, Money Amount, const std::function<void()> &Record)
{
    RunWork(co, [&] {
        const QSqlQuery q = co.Run(
            QStringLiteral("update GiftCard set balance = balance - ?, "
                           "edate = case when balance - ? = 0 then current_timestamp else edate end "
                           "where giftcardid = ? and sdate is not null and edate is null and balance >= ?"),
            {QVariant::fromValue(Amount), QVariant::fromValue(Amount), GiftCardId,
             QVariant::fromValue(Amount)});
        // No row changes when the id is unknown, the card is not sold or already ended, or the
        // balance is too low; all of these give the same message. Record runs only after a
        // successful deduction, inside the same RunWork call.
        if (q.numRowsAffected() != 1) throw exceedsBalance();
        if (Record) Record();
    });
}

TfrmChooseGiftCard::TfrmChooseGiftCard(QWidget *parent) : TfrmPOSDlg(parent)
{
    setObjectName(QStringLiteral("frmChooseGiftCard"));
    setWindowTitle(QStringLiteral("Choose Gift Card"));
    pnlHeader->SetCaption(QStringLiteral("Choose Gift Card"));
    // OK closes only once the card paid.
    btnOK->SetModalResult(mrNone);

    cbxSearch = new TRVComboBox(pnlDetails);
    cbxSearch->setObjectName(QStringLiteral("cbxSearch"));
    cbxSearch->setEditable(true);
    // Typed codes are searched for but not added to the list.
    cbxSearch->setInsertPolicy(QComboBox::NoInsert);
    btnFindNow = NewKeltroButton(pnlDetails, "btnFindNow", QStringLiteral("Find Now"));
    btnClear = NewKeltroButton(pnlDetails, "btnClear", QStringLiteral("Clear"));
    lblCode = new QLabel(QStringLiteral("Code"), pnlDetails);
    lblCode->setObjectName(QStringLiteral("lblCode"));
    lblSalesDate = new QLabel(QStringLiteral("Sales Date"), pnlDetails);
    lblSalesDate->setObjectName(QStringLiteral("lblSalesDate"));
    edtInitialBalance = newBox(pnlDetails, "edtInitialBalance", true);
    edtCurrentBalance = newBox(pnlDetails, "edtCurrentBalance", true);
    edtAmountToPay = newBox(pnlDetails, "edtAmountToPay", true);
    edtAmountPaid = newBox(pnlDetails, "edtAmountPaid", false);
    edtRemainingBalance = newBox(pnlDetails, "edtRemainingBalance", true);
    // Digits and one decimal separator; Backspace works in any line edit.
    edtAmountPaid->setValidator(new QRegularExpressionValidator(
        QRegularExpression(
            QStringLiteral("[0-9]*(%1[0-9]*)?").arg(QRegularExpression::escape(QString(DecimalSeparator())))),
        edtAmountPaid));

    auto *search = new QHBoxLayout;
    search->addWidget(cbxSearch, 1);
    search->addWidget(btnFindNow);
    search->addWidget(btnClear);
    auto *form = new QFormLayout(pnlDetails);
    form->addRow(search);
    form->addRow(lblCode, lblSalesDate);
    form->addRow(NewLabel(pnlDetails, "lblInitialBalance", QStringLiteral("Initial Balance")),
                 edtInitialBalance);
    form->addRow(NewLabel(pnlDetails, "lblCurrentBalance", QStringLiteral("Current Balance")),
                 edtCurrentBalance);
    form->addRow(NewLabel(pnlDetails, "lblAmountToPay", QStringLiteral("Amount to Pay")), edtAmountToPay);
    form->addRow(NewLabel(pnlDetails, "lblAmountPaid", QStringLiteral("Amount Paid")), edtAmountPaid);
    form->addRow(NewLabel(pnlDetails, "lblRemainingBalance", QStringLiteral("Remaining Balance")),
                 edtRemainingBalance);

    connect(btnFindNow, &QAbstractButton::clicked, this, &TfrmChooseGiftCard::btnFindNowClick);
    // Enter in the search box does the same as Find Now.
    connect(cbxSearch->lineEdit(), &QLineEdit::returnPressed, this, &TfrmChooseGiftCard::btnFindNowClick);
    connect(btnOK, &QAbstractButton::clicked, this, &TfrmChooseGiftCard::btnOKClick);
    resize(380, 330);
}

void TfrmChooseGiftCard::SetAmountToPay(Money Amount)
{
    // Kept as a number besides the text, because btnOKClick compares the payment with it.
    m_toPay = Amount;
    edtAmountToPay->setText(FormatMoney(Amount));
}

void TfrmChooseGiftCard::btnFindNowClick()
{
    const QString text = cbxSearch->currentText().trimmed();
    if (text.isEmpty()) return;
    try {
        Dataset card(frmDM->co);
        // Only a card that is sold (sdate set) and not ended (edate null) is found, the same
        // conditions PayFromGiftCard puts on its update.
        card.SetSQL(QStringLiteral(
            "select * from giftcard where code=:code and edate is null and not sdate is null"));
        card.ParamByName(QStringLiteral("code")).SetAsString(text);
        card.Open();
        if (card.IsEmpty()) return; // the fields keep what they showed
        // Id and balance change together with the shown fields, so after a search without a result
        // OK still means the card on display.
        m_cardId = card.FieldByName(QStringLiteral("giftcardid")).AsInteger();
        m_balance = card.FieldByName(QStringLiteral("balance")).AsMoney();
        lblCode->setText(card.FieldByName(QStringLiteral("code")).AsString());
        lblSalesDate->setText(FormatDateTime(QLatin1String(ShortDateFormat),
                                             card.FieldByName(QStringLiteral("sdate")).AsDateTime()));
        edtInitialBalance->setText(FormatMoney(card.FieldByName(QStringLiteral("amount")).AsMoney()));
        edtCurrentBalance->setText(FormatMoney(m_balance));
    } catch (const AppError &e) {
        ShowError(e);
    }
}

void TfrmChooseGiftCard::btnOKClick()
{
    try {
        // An empty box counts as zero, and zero just keeps the window open without a message.
        const Money paid = edtAmountPaid->text().isEmpty() ? Money() : ParseMoneyText(edtAmountPaid->text());
        if (paid <= Money()) return;
        if (paid > m_toPay)
            throw AppError(
                TranslateText(524, QStringLiteral("Amount paid cannot be greater than amount due for "
                                                  "this payment method.")),
                524);
        // An id of 0 means no card has been found yet. With 30 due and a balance of 20, typing 35
        // fails the test above, 25 fails here and 20 passes.
        if (m_cardId == 0 || paid > m_balance) throw exceedsBalance();
        // With CallerTakes set nothing is deducted here: the window only reports card and amount.
        if (!CallerTakes) PayFromGiftCard(frmDM->co, m_cardId, paid);
        // Set after the payment went through; an AppError skips it and leaves the window open for
        // another try.
        m_paid = paid;
    } catch (const AppError &e) {
        ShowError(e);
        return;
    }
    accept();
}

// Amount goes in as the sum due and comes back as the sum paid, which may be less; on cancel it is
// unchanged. With GiftCardId given, the balance is still untouched on return and the caller has to
// take the money, for which PayFromGiftCard accepts a Record step. With null the card has already
// paid.
bool ChooseGiftCardDialog(Money &Amount, int *GiftCardId)
{
    TfrmChooseGiftCard dialog(QApplication::activeWindow());
    dialog.SetAmountToPay(Amount);
    dialog.CallerTakes = GiftCardId != nullptr;
    if (dialog.exec() != QDialog::Accepted) return false;
    Amount = dialog.AmountPaid();
    if (GiftCardId) *GiftCardId = dialog.GiftCardId();
    return true;
}
