/*
 * Shows a modal dialog that stores one order line as the refund of a sale. The constructor reads
 * what is already stored for the line and fills the boxes, and with them m_itemId and m_qty, which
 * have no box. ChooseLine can fill in the item number and price from the order typed in. On OK,
 * done() gathers the boxes through Refund() and writes them before the dialog closes, so
 * RefundOrderItem gives true after a write that raised nothing.
 */
#include "pos/orders/RefundItem.h"
#include "data/controls/PageCommands.h"
#include "data/services/Prompt.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/controls/TouchPanel.h"
#include "foundation/system/Errors.h"
#include "logic/MoneyText.h"
#include "pos/orders/ChooseMenuItem.h"
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

// The whole box as a number: empty or other text raises the conversion error.
int orderNumber(const QLineEdit *Box)
{
    // toInt gives 0 for bad text too, so ok is what tells a typed "0" from a failure. " 12 " reads
    // as 12, while "", "12a" and a number too big for an int raise.
    bool ok = false;
    const int value = Box->text().trimmed().toInt(&ok);
    if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(Box->text()));
    return value;
}

} // namespace

TfrmRefundItem::TfrmRefundItem(int MenuItemId, QWidget *parent) : TfrmPOSDlg(parent), m_menuItemId(MenuItemId)
{
    setObjectName(QStringLiteral("frmRefundItem"));
    setWindowTitle(QStringLiteral("Refund Item"));
    auto *header = new QVBoxLayout(pnlHeader);
    header->addWidget(NewLabel(pnlHeader, "lblHeader", windowTitle()));
    lblItemName = NewLabel(pnlDetails, "lblItemName", QString());
    edtOrderNumber = new QLineEdit(pnlDetails);
    edtOrderNumber->setObjectName(QStringLiteral("edtOrderNumber"));
    edtItemNumber = new QLineEdit(pnlDetails);
    edtItemNumber->setObjectName(QStringLiteral("edtItemNumber"));
    // Nothing can be typed here, so the text is empty or came from QString::number. Refund()
    // relies on that when it converts the box without a check.
    edtItemNumber->setReadOnly(true);
    btnChooseLine = NewKeltroButton(pnlDetails, "btnChooseLine", QStringLiteral("..."));
    btnChooseLine->setFixedWidth(30);
    edtPrice = new QLineEdit(pnlDetails);
    edtPrice->setObjectName(QStringLiteral("edtPrice"));
    mmoReason = new QPlainTextEdit(pnlDetails);
    mmoReason->setObjectName(QStringLiteral("mmoReason"));
    auto *line = new QHBoxLayout;
    line->addWidget(edtItemNumber, 1);
    line->addWidget(btnChooseLine);
    auto *form = new QFormLayout(pnlDetails);
    form->addRow(lblItemName);
    form->addRow(NewLabel(pnlDetails, "lblOrderNumber", QStringLiteral("Order Number")), edtOrderNumber);
    form->addRow(NewLabel(pnlDetails, "lblItemNumber", QStringLiteral("Item Number")), line);
    form->addRow(NewLabel(pnlDetails, "lblPrice", QStringLiteral("Price")), edtPrice);
    form->addRow(NewLabel(pnlDetails, "lblReason", QStringLiteral("Reason")), mmoReason);
    // The memo receives mouse presses on its viewport, not on itself, so the filter is installed
    // there and eventFilter maps it back to mmoReason.
    for (QObject *box : {static_cast<QObject *>(edtOrderNumber), static_cast<QObject *>(edtPrice),
                         static_cast<QObject *>(mmoReason->viewport())})
        box->installEventFilter(this);
    connect(btnChooseLine, &QAbstractButton::clicked, this,
            [this] { RunPageCommand([this] { ChooseLine(); }); });

    TLineRefund stored;
    QString name;
    // If nothing is read, the boxes stay empty and m_qty stays 0.
    if (ReadLineRefund(MenuItemId, stored, name, m_itemId)) {
        lblItemName->setText(name);
        edtOrderNumber->setText(QString::number(stored.OrderId));
        if (stored.RefundMenuItemId) edtItemNumber->setText(QString::number(*stored.RefundMenuItemId));
        mmoReason->setPlainText(stored.Reason);
        edtPrice->setText(FormatMoney(stored.Price));
        // The quantity has no box: it is kept here so that Refund() can hand it back as it was
        // read.
        m_qty = stored.Qty;
    }
    resize(400, 340);
}

void TfrmRefundItem::ChooseLine()
{
    Money price;
    // The order number is converted before the chooser is called, so a bad box raises first. A
    // result of 0 leaves the item number and price as they were.
    const int line = ChooseOrderLine(orderNumber(edtOrderNumber), m_itemId, m_menuItemId, price);
    if (line == 0) return;
    edtItemNumber->setText(QString::number(line));
    edtPrice->setText(FormatMoney(price));
}

TLineRefund TfrmRefundItem::Refund() const
{
    TLineRefund refund;
    refund.OrderId = orderNumber(edtOrderNumber);
    if (!edtItemNumber->text().isEmpty()) refund.RefundMenuItemId = edtItemNumber->text().toInt();
    const QString price = edtPrice->text().trimmed();
    // The float is dropped: this call is there to raise on bad text before ParseMoneyText turns
    // the same trimmed text into the stored price.
    TextToFloat(price); // the whole box must be a number
    refund.Price = ParseMoneyText(price);
    refund.Reason = mmoReason->toPlainText();
    refund.Qty = m_qty;
    return refund;
}

void TfrmRefundItem::done(int Result)
{
    // Cancel skips the write and goes straight to the base class.
    if (Result == QDialog::Accepted) {
        try {
            WriteLineRefund(m_menuItemId, Refund());
        } catch (const EConvertError &e) {
            // A box that is not a number: the dialog stays for the user to put it right.
            ShowError(e);
            // Leaving without the base done() is what keeps the dialog open, since QDialog::done
            // hides it and ends exec().
            return;
        } catch (const AppError &e) {
            ShowError(e);
            // The changed result is what exec() returns, so the caller sees false although OK was
            // pressed.
            Result = QDialog::Rejected;
        }
    }
    TfrmPOSDlg::done(Result);
}

bool TfrmRefundItem::eventFilter(QObject *watched, QEvent *event)
{
    // The press is not swallowed: it goes on to the box, which still takes the focus and places
    // its cursor.
    if (event->type() == QEvent::MouseButtonPress && isVisible())
        ShowTouchPanel(watched == mmoReason->viewport() ? static_cast<QWidget *>(mmoReason)
                                                        : static_cast<QWidget *>(watched));
    if (event->type() == QEvent::KeyPress && (watched == edtOrderNumber || watched == edtPrice)) {
        // Keys without printable text, such as Backspace or Ctrl+V, pass. Pasted text is therefore
        // not filtered here, and the conversions in Refund() are still needed.
        const QString text = static_cast<QKeyEvent *>(event)->text();
        if (!text.isEmpty() && text.at(0).isPrint()) {
            const QChar c = text.at(0);
            // With "." as separator and "12" in the price box, "." passes once; after "12." a
            // second one is swallowed. The order number takes digits alone, and a minus sign is
            // swallowed in both boxes.
            const bool separator = watched == edtPrice && c == DecimalSeparator() &&
                                   !edtPrice->text().contains(DecimalSeparator());
            if (!c.isDigit() && !separator) return true;
        }
    }
    return TfrmPOSDlg::eventFilter(watched, event);
}

bool RefundOrderItem(int MenuItemId)
{
    TfrmRefundItem dialog(MenuItemId);
    return dialog.exec() == QDialog::Accepted;
}
