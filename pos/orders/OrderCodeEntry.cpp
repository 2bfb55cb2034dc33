// The order screen's item-code box, barcodes, order-grid keys and line commands.
#include "data/DM.h"
#include "data/Prefs.h"
#include "data/services/Prompt.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Translator.h"
#include "logic/BarcodeLookup.h"
#include "logic/ItemCodeEntry.h"
#include "logic/OrderLines.h"
#include "logic/OrderStock.h"
#include "pos/catalog/ChooseItem.h"
#include "pos/orders/AskForPrice.h"
#include "pos/orders/ChooseCommission.h"
#include "pos/orders/MenuItemNote.h"
#include "pos/orders/Order.h"
#include "pos/orders/RefundItem.h"
#include <QAction>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Empty text gives false, since all_of alone would pass it.
bool AllDigits(const QString &Text)
{
    return !Text.isEmpty() && std::all_of(Text.begin(), Text.end(), [](QChar c) { return c.isDigit(); });
}

} // namespace

// The line entries share lineCommand, while Remove Modifier makes the same checks itself because
// it needs a modifier row.
void TfrmOrder::setupLineCommands()
{
    struct Command
    {
        const char *Name, *Caption;
        std::function<void()> Run;
    };
    const Command commands[] = {
        {"actRemoveModifier", "Remove Modifier",
         [this] {
             int modifier = 0;
             if (SelectedModifierId(modifier) && !OrderNoLongerOpen() && RemoveOneModifier(modifier))
                 RefreshOrder();
         }},
        {"actNoteItem", "Note", [this] { lineCommand([](int Line) { return ::EditLineNote(Line); }); }},
        {"actChangePrice", "Change Price",
         [this] { lineCommand([](int Line) { return ::AskLinePrice(Line); }); }},
        {"actChangeQty", "Change Qty", [this] { lineCommand([](int Line) { return ChangeLineQty(Line); }); }},
        {"actRefundItem", "Refund Item",
         [this] { lineCommand([](int Line) { return RefundOrderItem(Line); }); }},
        {"actChooseCommission", "Choose Commission", [this] {
             // False tells lineCommand to skip the refresh, whatever the chooser did.
             lineCommand([](int Line) {
                 ChooseLineCommission(Line);
                 return false;
             });
         }}};
    for (const Command &c : commands) {
        auto *a = new QAction(QLatin1String(c.Caption), this);
        a->setObjectName(QLatin1String(c.Name));
        // The function is copied into the slot because the commands array is gone once this method
        // returns.
        connect(a, &QAction::triggered, this, [this, run = c.Run] { runCommand(run); });
    }
}

// The tests run left to right: a selected line, the order still open, then the command, whose true
// result asks for a refresh.
void TfrmOrder::lineCommand(const std::function<bool(int Line)> &Command)
{
    int line = 0;
    // A line of an order closed on another workstation is not changed.
    if (SelectedLineId(line) && !OrderNoLongerOpen() && Command(line)) RefreshOrder();
}

// Handles Enter in the item-code box. The early returns leave the typed text in place, so it can
// be corrected and entered again.
void TfrmOrder::edtItemCodeKeyDown()
{
    const TItemCodeText t = ParseItemCodeText(edtItemCode->text());
    if (t.Code.isEmpty()) return;
    if (t.Removing) {
        const int line = m_currentOrderId == 0 ? 0 : FindOrderLineByCode(m_currentOrderId, t.Code);
        if (line == 0) return;
        RemoveSelectedLine(line, t.Count);
        edtItemCode->clear();
        return;
    }
    const QList<int> items = FindSaleItemsByCode(t.Code, Prefs->SearchItemName);
    if (items.isEmpty()) {
        ShowError(AppError(
            TranslateText(15650, QStringLiteral("There is no item with the code \"%1\".")).arg(t.Code),
            15650));
        edtItemCode->selectAll();
        return;
    }
    // Refused before the box is emptied: the code typed stays for the add once the table is chosen.
    CheckTableOfNewOrder();
    int item = items.first();
    // A name search can match several items, so the user picks one; a cancelled choice keeps the
    // text. Otherwise the first match is taken.
    if (Prefs->SearchItemName && items.size() > 1 && !ShowChooseItem(t.Code, item, cimSaleItems)) return;
    edtItemCode->clear();
    // Without a typed count AddItem receives no quantity and asks for one.
    AddItem(item, t.CountTyped ? std::optional<double>(t.Count) : std::nullopt);
}

void TfrmOrder::edtItemCodeChange()
{
    const QString text = edtItemCode->text().trimmed();
    if (!AllDigits(text)) return;
    // The fixed length is tested first. If it is 13, 13 digits go to BarcodeScanned, while 6 to 12
    // or more than 13 are looked up as plain barcodes when ProcVarLenBarcodes is on.
    if (text.size() == Prefs->GetBarcodeLength()) {
        BarcodeScanned(text);
        if (m_lastScanFound || !Prefs->KeepNonFoundBarcode) edtItemCode->clear();
    } else if (Prefs->ProcVarLenBarcodes && text.size() > 5) {
        // A miss leaves the digits, so a longer code can still be completed and looked up on the
        // next change.
        if (AddItemByBarcodeWithPrice(text)) edtItemCode->clear();
    }
}

void TfrmOrder::BarcodeScanned(const QString &Code)
{
    runCommand([&] {
        int item = 0;
        double qty = 0;
        Money price;
        m_lastScanFound = FindSaleItemByBarcode(Code, item, qty, price);
        if (!m_lastScanFound) {
            // A second code not found while the box is red shows for the full time again.
            m_scanFlash = true;
            styleItemCode();
            tmrScanFlash->start();
            return;
        }
        std::optional<double> quantity = qty;
        // A negative quantity from the lookup drops the price found as well, and AddItem then asks
        // for the quantity.
        if (qty < 0) {
            price = Money();
            quantity.reset();
        }
        AddItem(item, quantity, price);
    });
}

bool TfrmOrder::AddItemByBarcodeWithPrice(const QString &Code)
{
    int item = 0;
    Money price;
    if (!FindSaleItemByPlainBarcode(Code, item, price)) return false;
    AddItem(item, 1, price);
    return true;
}

void TfrmOrder::styleItemCode()
{
    // The whole style is rebuilt from both states each time, so neither the disabled look nor the
    // red one overwrites the other.
    QString style = edtPersons->isEnabled() ? QString() : QStringLiteral("background: palette(button);");
    if (m_scanFlash) style += QStringLiteral("color: red; font-weight: bold;");
    edtItemCode->setStyleSheet(style);
}

// True means the key was used, and eventFilter then passes it no further. Plus and minus only set
// the mode for the next digit: minus then 3 removes three of the selected line, and the following
// digit adds again.
bool TfrmOrder::grdOrderKeyPress(int Key, const QString &Text)
{
    if (Key == Qt::Key_Delete) {
        m_actRemoveItem->trigger();
        return true;
    }
    if (Text == QLatin1String("+") || Text == QLatin1String("-")) {
        m_digitKeyAdds = Text == QLatin1String("+");
        return true;
    }
    if (Text.size() != 1 || Text[0] < QLatin1Char('1') || Text[0] > QLatin1Char('9')) return false;
    const int digit = Text[0].digitValue();
    int line = 0;
    // With no line selected, as on a modifier row, the digit is swallowed and a pending minus
    // stays.
    if (!SelectedLineId(line)) return true;
    const bool adding = m_digitKeyAdds;
    m_digitKeyAdds = true;
    if (adding) {
        const int item =
            frmDM->co.SelectValue(QStringLiteral("select itemid from MenuItem where menuitemid=?"), {line})
                .toInt();
        if (item != 0) AddItem(item, digit);
    } else {
        runCommand([&] { RemoveSelectedLine(line, digit); });
    }
    return true;
}
