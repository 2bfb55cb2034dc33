/*
 * Asks for the discount of the current order, as a percent or an amount. The dialog opens with the
 * discount in the totals it is given, the event filter limits what can be typed, and TakeDiscount
 * writes the result back. AskOrderDiscount runs these steps on CurrentOrderTotals and changes them
 * only when the dialog is accepted.
 */
#include "pos/orders/AskForDiscount.h"
#include "data/Prefs.h"
#include "data/controls/PageCommands.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/controls/ModalResult.h"
#include "foundation/controls/TouchPanel.h"
#include "foundation/system/Errors.h"
#include "logic/MoneyText.h"
#include "logic/OrderTotals.h"
#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// The dialog's own result for "Choose Discount", apart from QDialog's.
constexpr int ChooseDiscountResult = 100;

} // namespace

// Totals is only read here, to fill the box and choose the kind; it is not kept.
TfrmAskForDiscount::TfrmAskForDiscount(const TOrderTotals &Totals, QWidget *parent) : TfrmPOSDlg(parent)
{
    setObjectName(QStringLiteral("frmAskForDiscount"));
    setWindowTitle(QStringLiteral("Discount"));
    auto *header = new QVBoxLayout(pnlHeader);
    header->addWidget(NewLabel(pnlHeader, "lblHeader", windowTitle()));
    edtDiscount = new QLineEdit(pnlDetails);
    edtDiscount->setObjectName(QStringLiteral("edtDiscount"));
    cbxDiscType = new QComboBox(pnlDetails);
    cbxDiscType->setObjectName(QStringLiteral("cbxDiscType"));
    cbxDiscType->addItems({QStringLiteral("Percent"), QStringLiteral("Currency")});
    lblDiscType = NewLabel(pnlDetails, "lblDiscType", QStringLiteral("Discount Type"));
    btnChooseDiscount = NewKeltroButton(pnlButtons, "btnChooseDiscount", QStringLiteral("Choose Discount"));
    auto *form = new QFormLayout(pnlDetails);
    form->addRow(NewLabel(pnlDetails, "lblDiscount", QStringLiteral("Discount:")), edtDiscount);
    form->addRow(lblDiscType, cbxDiscType);
    FitButtonsToCaptions({btnChooseDiscount});

    const bool currency = Totals.OrderDiscTypeID == dtCurrency;
    // The discount type serves directly as the combo index, so Percent and Currency must be added
    // above in the order of dtPercent and dtCurrency.
    cbxDiscType->setCurrentIndex(currency ? dtCurrency : dtPercent);
    const bool currencies = Prefs && Prefs->AllowCurrencyDiscounts;
    // Hiding the combo does not change its index: an order that already has a currency discount
    // keeps that kind even when the choice is not shown.
    cbxDiscType->setVisible(currencies);
    lblDiscType->setVisible(currencies);
    btnChooseDiscount->setVisible(Prefs && Prefs->ShowChooseDiscount);
    // The rate is kept as a fraction and shown as a percent, so 0.125 opens as 12.5; TakeDiscount
    // divides by 100 again.
    edtDiscount->setText(currency ? Totals.OrderDiscount.toText()
                                  : QString::number(Totals.OrderDiscRate * 100));
    edtDiscount->installEventFilter(this);
    connect(btnChooseDiscount, &QAbstractButton::clicked, this, [this] { done(ChooseDiscountResult); });
    setFocusProxy(edtDiscount);
    resize(340, 200);
}

// The kind is set before the text is read, so it stands even if the text is unreadable. Only the
// value of the chosen kind is written: "7.5" as Percent sets the rate to 0.075 and leaves the
// amount alone.
void TfrmAskForDiscount::TakeDiscount(TOrderTotals &Totals) const
{
    Totals.OrderDiscTypeID = cbxDiscType->currentIndex() == dtCurrency ? dtCurrency : dtPercent;
    const QString text =
        edtDiscount->text().trimmed().isEmpty() ? QStringLiteral("0") : edtDiscount->text().trimmed();
    try {
        // Read as a number for both kinds, so that unreadable text ends in the catch below for a
        // currency discount as well.
        const double value = TextToFloat(text);
        if (Totals.OrderDiscTypeID == dtCurrency)
            Totals.OrderDiscount = ParseMoneyText(text);
        else
            Totals.OrderDiscRate = value / 100;
    } catch (const EConvertError &) {
        // Unreadable text means no discount of either kind, without a message.
        Totals.OrderDiscount = Money();
        Totals.OrderDiscRate = 0;
    }
}

bool TfrmAskForDiscount::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtDiscount) {
        if (event->type() == QEvent::MouseButtonPress && isVisible()) ShowTouchPanel(edtDiscount);
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            const QString text = key->text();
            // Printable characters other than digits and the decimal separator are swallowed, a
            // minus sign included. Keys without printable text, such as arrows and Backspace, pass
            // through.
            if (!text.isEmpty() && text.at(0).isPrint() && !text.at(0).isDigit() &&
                text.at(0) != DecimalSeparator())
                return true;
            // The first figure typed replaces the discount the box opened with ("10", not "010"); Backspace
            // takes one character off it.
            if (m_shownValue && !text.isEmpty() && text.at(0).isPrint()) edtDiscount->clear();
            // Arrow keys leave the flag set, so a figure typed after moving the cursor still
            // replaces the opening value. Once it is cleared, figures are added: 5 on an opening
            // "10" gives "5", and a following 0 gives "50".
            if (key->key() == Qt::Key_Backspace || (!text.isEmpty() && text.at(0).isPrint()))
                m_shownValue = false;
        }
    }
    return TfrmPOSDlg::eventFilter(watched, event);
}

TAskDiscountResult AskOrderDiscount()
{
    TfrmAskForDiscount dialog(CurrentOrderTotals);
    const int result = dialog.exec();
    // This result is neither Accepted nor Rejected, so it is tested before the check that counts
    // everything but Accepted as a cancel. In both cases the totals stay untouched.
    if (result == ChooseDiscountResult) return adrChoose;
    if (result != QDialog::Accepted) return adrCancel;
    dialog.TakeDiscount(CurrentOrderTotals);
    return adrTyped;
}
