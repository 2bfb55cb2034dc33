/*
 * Asks for an item quantity in a small modal dialog with one text box. The dialog itself holds
 * only text: done() decides whether OK may close it, and AskItemQuantity turns the text into a
 * number after it has closed. A caller can pass a starting quantity, which also forces the dialog
 * to appear.
 */
#include "pos/orders/ChooseItemQty.h"
#include "data/Prefs.h"
#include "data/controls/PageCommands.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/controls/TouchPanel.h"
#include "foundation/system/Errors.h"
#include "logic/MoneyText.h"
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TfrmChooseItemQty::TfrmChooseItemQty(QWidget *parent) : TfrmPOSDlg(parent)
{
    setObjectName(QStringLiteral("frmChooseItemQty"));
    setWindowTitle(QStringLiteral("Choose Item's Quantity"));
    auto *header = new QVBoxLayout(pnlHeader);
    header->addWidget(NewLabel(pnlHeader, "lblHeader", windowTitle()));
    btnCancel->hide();
    edtQty = new QLineEdit(pnlDetails);
    edtQty->setObjectName(QStringLiteral("edtQty"));
    btnChooseQty = NewKeltroButton(pnlDetails, "btnChooseQty", QStringLiteral("Choose Quantity"));
    FitButtonsToCaptions({btnChooseQty});
    btnChooseQty->setVisible(UseTouchScreen);
    auto *row = new QHBoxLayout(pnlDetails);
    row->addWidget(edtQty, 1);
    row->addWidget(btnChooseQty);
    // With ClearItemQty on, the box starts empty and OK does nothing until something is typed.
    // Otherwise it starts at 1, selected so that typing replaces it.
    edtQty->setText(Prefs && Prefs->ClearItemQty ? QString() : QStringLiteral("1"));
    edtQty->selectAll();
    edtQty->installEventFilter(this);
    connect(btnChooseQty, &QAbstractButton::clicked, this, [this] { ShowTouchPanel(edtQty); });
    setFocusProxy(edtQty);
    resize(320, 150);
}

// Returning without the base call keeps the dialog open. " 0 " is trimmed to "0", reads as 0 and
// stays open; "abc" closes as accepted and then raises in AskItemQuantity. Other results skip the
// check.
void TfrmChooseItemQty::done(int Result)
{
    if (Result == QDialog::Accepted) {
        const QString text = edtQty->text().trimmed();
        if (text.isEmpty()) return;
        // A text that reads as 0 is no quantity; one that does not read at all fails after the dialog.
        try {
            if (TextToFloat(text) == 0) return;
        } catch (const EConvertError &) {
        }
    }
    TfrmPOSDlg::done(Result);
}

bool TfrmChooseItemQty::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtQty && event->type() == QEvent::MouseButtonPress && isVisible()) ShowTouchPanel(edtQty);
    return TfrmPOSDlg::eventFilter(watched, event);
}

std::optional<double> AskItemQuantity(std::optional<double> Start)
{
    if (!Start && (!Prefs || !Prefs->ShowChooseItemQty)) return 1;
    TfrmChooseItemQty dialog;
    if (Start) {
        dialog.edtQty->setText(FormatQuantity(*Start));
        dialog.edtQty->selectAll();
    }
    // The check comes before the conversion, so a bad text left in a cancelled dialog raises
    // nothing.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return TextToFloat(dialog.edtQty->text().trimmed());
}
