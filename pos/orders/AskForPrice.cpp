/*
 * Changes the price of one order line. AskLinePrice reads the line's own price and the item's
 * catalogue price, runs the dialog on them and writes the new price after OK. Inside the dialog
 * the event filter limits the keys, userEdited turns a long code into a price, and done reads the
 * final text into m_price before it lets the dialog close.
 */
#include "pos/orders/AskForPrice.h"
#include "data/DM.h"
#include "data/Prefs.h"
#include "data/controls/PageCommands.h"
#include "data/services/Prompt.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/system/Errors.h"
#include "logic/BarcodeLookup.h"
#include "logic/LineEdits.h"
#include "logic/MoneyText.h"
#include "logic/SqlValues.h"
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QVBoxLayout>

// A line price of zero opens as an empty box, so the user can type without first removing a 0. The
// catalogue price is kept only for reading barcodes.
TfrmAskForPrice::TfrmAskForPrice(Money LinePrice, Money CataloguePrice, QWidget *parent)
    : TfrmPOSDlg(parent), m_cataloguePrice(CataloguePrice)
{
    setObjectName(QStringLiteral("frmAskForPrice"));
    setWindowTitle(QStringLiteral("Change Price"));
    auto *header = new QVBoxLayout(pnlHeader);
    header->addWidget(NewLabel(pnlHeader, "lblHeader", windowTitle()));
    edtPrice = new QLineEdit(pnlDetails);
    edtPrice->setObjectName(QStringLiteral("edtPrice"));
    auto *form = new QFormLayout(pnlDetails);
    form->addRow(NewLabel(pnlDetails, "lblPrice", QStringLiteral("Price")), edtPrice);
    edtPrice->setText(LinePrice.isZero() ? QString() : FormatMoney(LinePrice));
    edtPrice->installEventFilter(this);
    // textEdited: only what the user changes is examined, not what the dialog puts in the box.
    connect(edtPrice, &QLineEdit::textEdited, this, &TfrmAskForPrice::userEdited);
    setFocusProxy(edtPrice);
    resize(320, 160);
}

// Runs on each edit, so with a reader sending 13 digits the first 12 change nothing and the 13th
// has the code replaced by its price. The setText here does not emit textEdited, so the method is
// not called again by its own change.
void TfrmAskForPrice::userEdited(const QString &Text)
{
    const QString code = Text.trimmed();
    if (!Prefs || !Prefs->UseBarcodeReader || code.length() <= 12) return;
    try {
        edtPrice->setText(FormatMoney(BarcodeEmbeddedPrice(code, m_cataloguePrice)));
    } catch (const EConvertError &) {
        // Not a price or weight code: the text stays as typed.
    }
}

bool TfrmAskForPrice::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtPrice && event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent *>(event)->text();
        if (!text.isEmpty() && text.at(0).isPrint()) {
            const QChar c = text.at(0);
            // One decimal separator is accepted: with "3.5" in the box a second one is swallowed.
            // A minus sign needs CPAllowNegativePrices, and without Prefs it is refused. Keys
            // without printable text are not checked.
            const bool allowed =
                c.isDigit() || (c == DecimalSeparator() && !edtPrice->text().contains(DecimalSeparator())) ||
                (c == QLatin1Char('-') && Prefs && Prefs->CPAllowNegativePrices);
            if (!allowed) return true;
        }
    }
    return TfrmPOSDlg::eventFilter(watched, event);
}

// Returning without calling the base keeps the dialog open after the error is shown, so the user
// can correct the text. Any other result, such as Cancel, closes without reading the box, and
// m_price is not set.
void TfrmAskForPrice::done(int Result)
{
    if (Result == QDialog::Accepted) {
        try {
            m_price = ParseMoneyText(edtPrice->text());
        } catch (const AppError &e) {
            ShowError(e);
            return;
        }
    }
    TfrmPOSDlg::done(Result);
}

// Returns false both when the line or its item is not found and when the dialog is cancelled;
// nothing is written in either case.
bool AskLinePrice(int MenuItemId)
{
    QSqlQuery line =
        frmDM->co.Run(QStringLiteral("select m.price, i.price from MenuItem m "
                                     "join Item i on i.itemid = m.itemid where m.menuitemid = ?"),
                      {MenuItemId});
    if (!line.next()) return false;
    TfrmAskForPrice dialog(MoneyValue(line.value(0)), MoneyValue(line.value(1)));
    if (dialog.exec() != QDialog::Accepted) return false;
    SetLinePrice(MenuItemId, dialog.Price());
    return true;
}
