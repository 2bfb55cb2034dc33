/*
 * Asks for a quantity and a cost in a small modal dialog. The event filter limits what can be
 * typed into the two edits, and ShowChooseInvChange runs the dialog, parses both texts and passes
 * the numbers back through its reference parameters. The filter only screens keys, so the parsing
 * after OK still decides whether a text is a number.
 */
#include "pos/catalog/ChooseInvChange.h"
#include "data/services/Prompt.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/system/Errors.h"
#include "logic/MoneyText.h"
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>

TfrmChooseInvChange::TfrmChooseInvChange(const QString &Caption, QWidget *parent) : TfrmPOSDlg(parent)
{
    setObjectName(QStringLiteral("frmChooseInvChange"));
    setWindowTitle(Caption);
    auto *lblHeader = new QLabel(Caption, pnlHeader);
    lblHeader->setObjectName(QStringLiteral("lblHeader"));
    auto *header = new QVBoxLayout(pnlHeader);
    header->addWidget(lblHeader);

    const auto box = [this](const char *name) {
        auto *edit = new QLineEdit(pnlDetails);
        edit->setObjectName(QLatin1String(name));
        // The dialog watches both edits itself, so eventFilter sees each key press before the edit
        // does.
        edit->installEventFilter(this);
        return edit;
    };
    edtQty = box("edtQty");
    edtCost = box("edtCost");
    auto *form = new QFormLayout(pnlDetails);
    auto *lblQty = new QLabel(QStringLiteral("Qty"), pnlDetails);
    lblQty->setObjectName(QStringLiteral("lblQty"));
    auto *lblCost = new QLabel(QStringLiteral("Cost"), pnlDetails);
    lblCost->setObjectName(QStringLiteral("lblCost"));
    form->addRow(lblQty, edtQty);
    form->addRow(lblCost, edtCost);
    resize(300, 200);
}

bool TfrmChooseInvChange::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && (watched == edtQty || watched == edtCost)) {
        const QString text = static_cast<QKeyEvent *>(event)->text();
        // Keys without text (arrows, Tab, Delete) pass; Backspace, digits and one separator are typed.
        if (text.size() == 1 && text[0].isPrint()) {
            const QString separator = QLocale::system().decimalPoint();
            const QString held = static_cast<QLineEdit *>(watched)->text();
            const bool digit = text[0] >= QLatin1Char('0') && text[0] <= QLatin1Char('9');
            // With "." as the system's separator, "1" accepts a "." but "1.5" does not accept
            // another.
            const bool firstSeparator = text == separator && !held.contains(separator);
            // Returning true ends the event here, so the edit never receives the character.
            if (!digit && !firstSeparator) return true;
        }
    }
    return TfrmPOSDlg::eventFilter(watched, event);
}

bool ShowChooseInvChange(const QString &Caption, double &Qty, Money &Cost)
{
    TfrmChooseInvChange dialog(Caption);
    if (dialog.exec() != QDialog::Accepted) return false;
    try {
        const double qty = TextToFloat(dialog.edtQty->text());
        const QString cost = dialog.edtCost->text().trimmed();
        // The cost becomes money here once, at the money type's four decimals.
        const Money costValue = cost.isEmpty() ? Money() : Money::fromDouble(ParseFloatText(cost));
        // Both texts are parsed before either result is assigned, so a parse error leaves the
        // caller's values untouched.
        Qty = qty;
        Cost = costValue;
        // The values are already assigned here: a quantity of 0 with a cost of 2 sets both and
        // still returns false, so callers must go by the result.
        return qty > 0;
    } catch (const AppError &e) {
        ShowError(e);
        return false;
    }
}
