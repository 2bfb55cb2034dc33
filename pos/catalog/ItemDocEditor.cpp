/*
 * Gives document pages a common way to add items and to recover when a change is refused. The
 * search box, the Add button and the scanner all end in AddItem, run through RunDocCommand. An
 * error that IsRefusal recognises cancels the pending edits, and the stored document is read again
 * through ShowStored and LoadStored. A page must call KeepOnHide before it is shown, as showing
 * and hiding use the grid, the section and the datasets set there.
 */
#include "pos/catalog/ItemDocEditor.h"
#include "data/Dataset.h"
#include "data/FormPlacement.h"
#include "data/Prefs.h"
#include "data/controls/PageCommands.h"
#include "data/services/DeviceServices.h"
#include "data/services/Services.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Translator.h"
#include "logic/BarcodeLookup.h"
#include "pos/catalog/ChooseItem.h"
#include <QHBoxLayout>
#include <QLineEdit>
#include <utility>

TItemDocEditor::TItemDocEditor(QWidget *parent) : QWidget(parent)
{
    // Created here so that the pointer is valid from the start; NewItemSearch later moves the box
    // into the search panel.
    edtSearch = new QLineEdit(this);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
}

QWidget *TItemDocEditor::NewItemSearch(TKeltroButton *Add, int ChooseMode)
{
    m_searchPanel = NewKeltroPanel(this, "pnlSearch", "searchbar", cslNone);
    auto *search = new QHBoxLayout(m_searchPanel);
    edtSearch->setParent(m_searchPanel);
    search->addWidget(NewLabel(m_searchPanel, "lblSearch", QStringLiteral("Search and add an item:")));
    search->addWidget(edtSearch, 1);
    connect(Add, &QAbstractButton::clicked, this, [this, ChooseMode] { ChooseAndAdd(ChooseMode); });
    connect(edtSearch, &QLineEdit::returnPressed, this, [this, ChooseMode] { ChooseAndAdd(ChooseMode); });
    return m_searchPanel;
}

// A ChangedNo of 0 means that the page has no such refusal. Without that test, an error with text
// number 0 would be taken for one.
bool TItemDocEditor::IsRefusal(const AppError &e) const
{
    return e.textNo() == RefusalNo || (ChangedNo != 0 && e.textNo() == ChangedNo);
}

// Cancels and schedules the reread on a refusal, then throws the error on so that the caller still
// fails. The reread is queued rather than run here, because the check's caller is not finished
// with the datasets yet.
void TItemDocEditor::GuardPost(const std::function<void()> &Check, Dataset *Header)
{
    try {
        Check();
    } catch (const AppError &e) {
        // The typed header values are copied before ShowStored, whose Cancel would drop them.
        // Read-only fields are left out because LoadStored sets each kept value again, and the key
        // is kept to recognise the document later.
        if (Header && ChangedNo != 0 && e.textNo() == ChangedNo) {
            m_typed.clear();
            for (const QString &name : Header->ModifiedFields())
                if (!Header->FieldByName(name).ReadOnly())
                    m_typed.append({name, Header->FieldByName(name).Value()});
            m_typedHeader = Header;
            m_typedKey = Header->FieldByName(Header->KeyFields).Value();
        }
        if (IsRefusal(e)) ShowStored(false);
        throw;
    }
}

void TItemDocEditor::RunDocCommand(const std::function<void()> &Command)
{
    RunPageCommand([&] {
        try {
            Command();
        } catch (const AppError &e) {
            // The command has ended by now, so the document can be read at once. If GuardPost had
            // already queued a read for the same error, this one clears m_storedDue and the queued
            // one finds nothing to do.
            if (IsRefusal(e)) ShowStored(true);
            throw;
        }
    });
}

void TItemDocEditor::ShowStored(bool Now)
{
    for (Dataset *posted : std::as_const(m_posted))
        posted->Cancel();
    m_storedDue = true;
    const auto read = [this] {
        // A hidden page reads its document when it is shown again.
        if (!m_storedDue || !isVisible()) return;
        m_storedDue = false;
        LoadStored();
    };
    // The queued read runs once control is back in the event loop. As it is bound to this page, it
    // is dropped if the page is destroyed before then.
    if (Now)
        read();
    else
        QMetaObject::invokeMethod(
            this, [read] { RunPageCommand(read); }, Qt::QueuedConnection);
}

void TItemDocEditor::LoadStored()
{
    LoadDocument();
    // Taking the values out before anything else can fail means they are put back once at most.
    const QList<std::pair<QString, QVariant>> typed = std::exchange(m_typed, {});
    if (typed.isEmpty()) return;
    Dataset &header = *m_typedHeader;
    // Values typed for document 12 must not land in document 13, so they are dropped when the
    // header is empty or has another key. Otherwise they go back as an open edit, which is not
    // posted here.
    if (header.IsEmpty() || header.FieldByName(header.KeyFields).Value() != m_typedKey) return;
    header.Edit();
    for (const auto &[name, value] : typed)
        header.FieldByName(name).SetValue(value);
    HeaderRetyped();
}

void TItemDocEditor::ChooseAndAdd(int ChooseMode)
{
    RunDocCommand([&] {
        int item = 0;
        if (ShowChooseItem(edtSearch->text(), item, quint8(ChooseMode))) AddItem(item);
    });
}

void TItemDocEditor::ApplyOpenState(bool Open, TKeltroButton *Close, std::initializer_list<QWidget *> Panels,
                                    Dataset *Lines, const QStringList &Columns, QLineEdit *Status)
{
    Close->setVisible(Open);
    for (QWidget *w : Panels)
        w->setEnabled(Open);
    // Set in both directions, so that moving from a closed document to an open one unlocks the
    // columns again.
    for (const QString &column : Columns)
        Lines->DefineField(column).ReadOnly = !Open;
    Status->setText(Open ? TranslateText(227, QStringLiteral("open"))
                         : TranslateText(228, QStringLiteral("closed")));
}

void TItemDocEditor::KeepOnHide(TKeltroDBGrid *Grid, const QString &Section,
                                std::initializer_list<Dataset *> Posted)
{
    m_grid = Grid;
    m_section = Section;
    m_posted = Posted;
}

void TItemDocEditor::ScanItem(const QString &Barcode)
{
    RunDocCommand([&] {
        int item = 0;
        double qty = 0;
        Money price;
        // The quantity and the price found with the barcode are not used; only the item goes to
        // AddItem. When nothing is found, nothing is added.
        if (FindSaleItemByBarcode(Barcode, item, qty, price)) AddItem(item);
    });
}

void TItemDocEditor::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    LoadGridLayouts({m_grid}, m_section);
    // This showing reads the document anyway, so a read left due by a refusal, even one still
    // queued, is settled here.
    m_storedDue = false;
    RunPageCommand([this] { LoadStored(); });
    auto *devices = Services::Slot<TScanDeviceServices>();
    // The flag pairs each push with one pop, so a second showing without a hide between them does
    // not push the handler twice.
    if (devices && Prefs->UseBarcodeReader && !m_scannerPushed) {
        devices->BarcodeScanner().PushHandler([this](const QString &label) { ScanItem(label); });
        m_scannerPushed = true;
    }
}

void TItemDocEditor::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    SaveGridLayouts({m_grid}, m_section);
    // The flag decides, not the preference, so the handler is also removed when UseBarcodeReader
    // was switched off while the page was visible.
    if (m_scannerPushed) {
        if (auto *devices = Services::Slot<TScanDeviceServices>()) devices->BarcodeScanner().PopHandler();
        m_scannerPushed = false;
    }
    RunPageCommand([this] {
        // Pending edits are posted in the order given to KeepOnHide; an error ends the loop and
        // leaves the later datasets unposted.
        for (Dataset *posted : std::as_const(m_posted))
            PostIfEditing(*posted);
    });
}
