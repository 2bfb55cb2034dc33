/*
 * Shows the modifiers on offer beside those already chosen for the current order line, and adds or
 * removes them one at a time. Tiles, detail rows, buttons, typed barcodes and scans end in
 * addModifier, which stores the modifier and reopens the chosen list; Delete does the same for
 * removal. The work goes through frmDM's qryOrder, tblAvMod and tblOrderMod, whose current rows
 * decide what is changed. The dialog is reused, so showEvent refreshes what depends on the line or
 * the preferences and takes over the scanner, and hideEvent gives the scanner back.
 */
#include "pos/orders/ChooseMod.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/DatasetModel.h"
#include "data/DatasetModelAccess.h"
#include "data/Prefs.h"
#include "data/SettingsFile.h"
#include "data/SettingsGlobals.h"
#include "data/controls/PageCommands.h"
#include "data/services/DeviceServices.h"
#include "data/services/Services.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/controls/KeltroDBListView.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/controls/TouchPanel.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "logic/OrderStock.h"
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QTreeView>
#include <QVBoxLayout>

// A QPointer turns null when the dialog is destroyed, so ShowChooseMod then builds a new one.
QPointer<TfrmChooseMod> frmChooseMod;

namespace {

const QString Section = QStringLiteral("ChooseMod");

} // namespace

TfrmChooseMod::TfrmChooseMod(QWidget *parent) : TfrmPOSDlg(parent)
{
    setObjectName(QStringLiteral("frmChooseMod"));
    setWindowTitle(QStringLiteral("Choose Modifiers for selected menu item"));
    auto *header = new QVBoxLayout(pnlHeader);
    header->addWidget(NewLabel(pnlHeader, "lblHeader", windowTitle()));
    btnCancel->hide();

    auto *row = new QHBoxLayout(pnlDetails);
    pnlAvailable = new QWidget(pnlDetails);
    pnlAvailable->setObjectName(QStringLiteral("pnlAvailable"));
    auto *available = new QVBoxLayout(pnlAvailable);
    available->setContentsMargins(0, 0, 0, 0);
    auto *availableHead = new QHBoxLayout;
    availableHead->addWidget(NewLabel(pnlAvailable, "lblAvailable", QStringLiteral("Available Modifiers")),
                             1);
    btnViews = NewKeltroButton(pnlAvailable, "btnViews", QStringLiteral("Views"));
    availableHead->addWidget(btnViews);
    available->addLayout(availableHead);
    auto *barcodeRow = new QHBoxLayout;
    barcodeRow->addWidget(NewLabel(pnlAvailable, "lblBarcode", QStringLiteral("Barcode")));
    edtBarcode = new QLineEdit(pnlAvailable);
    edtBarcode->setObjectName(QStringLiteral("edtBarcode"));
    barcodeRow->addWidget(edtBarcode, 1);
    available->addLayout(barcodeRow);
    lvAvMod = new TKeltroDBListView(pnlAvailable);
    lvAvMod->setObjectName(QStringLiteral("lvAvMod"));
    // The list view needs a model and an accessor made by hand, whereas NewDatasetGrid below fills
    // m_chosenAccess itself. The model is a child of the dialog and so outlives m_avAccess, which
    // refers to it.
    m_avModel = new DatasetModel(frmDM->tblAvMod, this);
    m_avAccess = std::make_unique<DatasetModelAccess>(*m_avModel);
    lvAvMod->SetDataSet(m_avAccess.get());
    lvAvMod->IconCaptionField = QStringLiteral("name");
    lvAvMod->ValueField = QStringLiteral("modifierid");
    lvAvMod->ReportFields = QStringLiteral("price");
    // The face colour set below is the list's general one, while btcolor names a field that is
    // read per modifier.
    lvAvMod->ColorField = QStringLiteral("btcolor");
    lvAvMod->SetIconFaceColor(QColor(171, 172, 206));
    lvAvMod->SetColumns({QStringLiteral("Name"), QStringLiteral("Price")});
    available->addWidget(lvAvMod, 1);
    row->addWidget(pnlAvailable, 1);

    pnlMiddle = new QWidget(pnlDetails);
    pnlMiddle->setObjectName(QStringLiteral("pnlMiddle"));
    auto *middle = new QVBoxLayout(pnlMiddle);
    middle->addStretch();
    btnAdd = NewKeltroButton(pnlMiddle, "btnAdd", QStringLiteral("Add"));
    btnAdd->setToolTip(QStringLiteral("Add modifier to list of selected modifiers"));
    btnDelete = NewKeltroButton(pnlMiddle, "btnDelete", QStringLiteral("Delete"));
    btnDelete->setToolTip(QStringLiteral("Delete modifier from list of selected modifiers"));
    middle->addWidget(btnAdd);
    middle->addWidget(btnDelete);
    middle->addStretch();
    row->addWidget(pnlMiddle);

    auto *pnlSelected = new QWidget(pnlDetails);
    pnlSelected->setObjectName(QStringLiteral("pnlSelected"));
    auto *selected = new QVBoxLayout(pnlSelected);
    selected->setContentsMargins(0, 0, 0, 0);
    selected->addWidget(NewLabel(pnlSelected, "lblSelected", QStringLiteral("Selected Modifiers")));
    grdOrderMod = NewDatasetGrid(pnlSelected, "grdOrderMod", frmDM->tblOrderMod,
                                 {{QStringLiteral("name"), QStringLiteral("Name")},
                                  {QStringLiteral("price"), QStringLiteral("Price")},
                                  {QStringLiteral("qty"), QStringLiteral("Qty")}},
                                 m_chosenAccess);
    grdOrderMod->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdOrderMod->horizontalHeader()->setStretchLastSection(true);
    selected->addWidget(grdOrderMod, 1);
    row->addWidget(pnlSelected, 1);

    popViews = new QMenu(btnViews);
    popViews->setObjectName(QStringLiteral("popViews"));
    // Each entry ties an action's object name to a view style. The "mniDetails" name matters,
    // because showEvent and setViewStyle compare against it to set the check marks.
    for (const auto &[name, caption, style] : {std::tuple{"mniDetails", "Details", int(vsReport)},
                                               std::tuple{"mniButtons", "Buttons", int(vsIcon)}}) {
        QAction *a = popViews->addAction(QLatin1String(caption));
        a->setObjectName(QLatin1String(name));
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, s = style] { setViewStyle(s); });
    }
    connect(btnViews, &QAbstractButton::clicked, this,
            [this] { popViews->popup(btnViews->mapToGlobal(QPoint(0, btnViews->height()))); });

    connect(btnAdd, &QAbstractButton::clicked, this, [this] { RunPageCommand([this] { Add(); }); });
    connect(btnDelete, &QAbstractButton::clicked, this, [this] { RunPageCommand([this] { Delete(); }); });
    // A tile is a button: one click adds its modifier. A row of the details view is chosen by a click and
    // added by a double click (or one touch).
    connect(lvAvMod->IconView(), &QAbstractItemView::clicked, this,
            [this] { RunPageCommand([this] { Add(); }); });
    connect(lvAvMod->ReportView(), &QAbstractItemView::doubleClicked, this,
            [this] { RunPageCommand([this] { Add(); }); });
    connect(lvAvMod->ReportView(), &QAbstractItemView::clicked, this, [this] {
        if (UseTouchScreen) RunPageCommand([this] { Add(); });
    });
    connect(grdOrderMod, &QAbstractItemView::doubleClicked, this,
            [this] { RunPageCommand([this] { Delete(); }); });
    // textEdited fires on each keystroke, so a modifier is added as soon as the typed text equals
    // its barcode, without Return. It does not fire for changes made by code, so emptying the box
    // does not start another search.
    connect(edtBarcode, &QLineEdit::textEdited, this,
            [this](const QString &Text) { RunPageCommand([this, Text] { BarcodeEntered(Text); }); });
    // Return searches again for the text still in the box. After a match the box is already empty,
    // and BarcodeEntered ignores that.
    connect(edtBarcode, &QLineEdit::returnPressed, this,
            [this] { RunPageCommand([this] { BarcodeEntered(edtBarcode->text()); }); });

    // A width or height setting of 0 or less means 65 pixels.
    lvAvMod->SetIconWidth(ItemIconWidth > 0 ? ItemIconWidth : 65);
    lvAvMod->SetIconHeight(ItemIconHeight > 0 ? ItemIconHeight : 65);
    if (MemIni) lvAvMod->LoadLayout(*MemIni, Section);
    LoadGridLayouts({grdOrderMod}, Section);
    resize(640, 440);
}

// The layouts are saved while the views are still intact. Both views are then detached, because
// the accessors are destroyed before the child widgets that use them.
TfrmChooseMod::~TfrmChooseMod()
{
    if (MemIni) lvAvMod->SaveLayout(*MemIni, Section);
    SaveGridLayouts({grdOrderMod}, Section);
    grdOrderMod->SetDataSet(nullptr);
    lvAvMod->SetDataSet(nullptr);
}

// The preference alone is not enough: the scanner service must also be registered before it can be
// fetched. The barcode box needs only the preference, so codes can be typed without a scanner.
bool TfrmChooseMod::scannerUsed() const
{
    return Prefs && Prefs->UseBarcodeReader && Services::IsRegistered<TScanDeviceServices>();
}

void TfrmChooseMod::showEvent(QShowEvent *event)
{
    TfrmPOSDlg::showEvent(event);
    const bool barcodes = Prefs && Prefs->UseBarcodeReader;
    edtBarcode->setVisible(barcodes);
    findChild<QLabel *>(QStringLiteral("lblBarcode"))->setVisible(barcodes);
    // An action is checked when "is it mniDetails" equals "is the report view on". In report view
    // Details gets the mark; in icon view both sides are false for Buttons, so Buttons gets it.
    for (QAction *a : popViews->actions())
        a->setChecked((a->objectName() == QLatin1String("mniDetails")) == (lvAvMod->ViewStyle() == vsReport));
    // The tiles are loaded on each showing, since the kept dialog may still hold those of an
    // earlier order line.
    RunPageCommand([this] { lvAvMod->LoadFromDataSet(); });
    edtBarcode->clear();
    // The dialog takes the scans while it is open; the page below gets them back when it closes.
    if (scannerUsed()) {
        TBarcodeScannerDevice &scanner = Services::Get<TScanDeviceServices>().BarcodeScanner();
        scanner.PushHandler(
            [this](const QString &Label) { RunPageCommand([this, Label] { BarcodeEntered(Label); }); });
        scanner.EnableDevice();
        // Records that a handler was really pushed, so that hideEvent pops exactly when there is
        // one to pop.
        m_scannerPushed = true;
    }
    if (barcodes)
        edtBarcode->setFocus();
    else
        lvAvMod->setFocus();
}

void TfrmChooseMod::hideEvent(QHideEvent *event)
{
    TfrmPOSDlg::hideEvent(event);
    // The flag is tested and not scannerUsed(), because the preference could have changed while
    // the dialog was open and the handler would then stay behind.
    if (m_scannerPushed && Services::IsRegistered<TScanDeviceServices>())
        Services::Get<TScanDeviceServices>().BarcodeScanner().PopHandler();
    m_scannerPushed = false;
}

void TfrmChooseMod::resizeEvent(QResizeEvent *event)
{
    TfrmPOSDlg::resizeEvent(event);
    // The available panel takes half of the width beside the middle column.
    const int half = qMax(0, (pnlDetails->width() - pnlMiddle->width()) / 2);
    // With a details panel 640 wide and a middle column 100 wide this gives 270. The layout leaves
    // the rest to the selected panel, and qMax keeps a very narrow dialog from producing a
    // negative width.
    pnlAvailable->setFixedWidth(half);
}

// Switches between tiles and rows, moves the check mark and refills the list from the dataset for
// the new view.
void TfrmChooseMod::setViewStyle(int Style)
{
    lvAvMod->SetViewStyle(TViewStyle(Style));
    for (QAction *a : popViews->actions())
        a->setChecked((a->objectName() == QLatin1String("mniDetails")) == (Style == vsReport));
    RunPageCommand([this] { lvAvMod->LoadFromDataSet(); });
}

// The common end of each way to add. It does nothing without a current order line or when the
// modifier is not among those offered. Locate also makes the modifier the current row of tblAvMod,
// which is where its price is then read.
void TfrmChooseMod::addModifier(int ModifierId)
{
    Dataset &offered = *frmDM->tblAvMod;
    Dataset &lines = *frmDM->qryOrder;
    if (ModifierId <= 0 || !lines.Active() || lines.IsEmpty()) return;
    if (!offered.Locate(QStringLiteral("modifierid"), ModifierId)) return;
    // The price stored is NowPrice, not the "price" field that the details view lists.
    AddLineModifier(lines.FieldByName(QStringLiteral("menuitemid")).AsInteger(), ModifierId,
                    offered.FieldByName(QStringLiteral("NowPrice")).AsMoney());
    reopenChosen();
}

void TfrmChooseMod::Add()
{
    int modifier = lvAvMod->SelectedValue();
    Dataset &offered = *frmDM->tblAvMod;
    // A selected value of 0 means no selection, and the dataset's current row stands in. After a
    // scan that is the row Locate found, so the Add button can repeat the scanned modifier.
    if (modifier == 0 && offered.Active() && !offered.IsEmpty())
        modifier = offered.FieldByName(QStringLiteral("modifierid")).AsInteger();
    addModifier(modifier);
}

// Works on the current row of tblOrderMod, which the grid shows, and identifies it by menumodid.
// An empty or closed list is left alone.
void TfrmChooseMod::Delete()
{
    Dataset &chosen = *frmDM->tblOrderMod;
    if (!chosen.Active() || chosen.IsEmpty()) return;
    DeleteLineModifier(chosen.FieldByName(QStringLiteral("menumodid")).AsInteger());
    reopenChosen();
}

void TfrmChooseMod::BarcodeEntered(const QString &Text)
{
    const QString code = Text.trimmed();
    Dataset &offered = *frmDM->tblAvMod;
    if (code.isEmpty() || !offered.Active()) return;
    // An unknown code leaves the box as it is, so a half-typed barcode can be completed.
    if (!offered.Locate(QStringLiteral("barcode"), code)) return;
    addModifier(offered.FieldByName(QStringLiteral("modifierid")).AsInteger());
    edtBarcode->clear();
}

// The changes are made through AddLineModifier and DeleteLineModifier and not through this
// dataset, so it is closed and opened again to read them.
void TfrmChooseMod::reopenChosen()
{
    Dataset &chosen = *frmDM->tblOrderMod;
    chosen.Close();
    chosen.Open();
}

void ShowChooseMod()
{
    if (!frmChooseMod) frmChooseMod = new TfrmChooseMod;
    // The result of exec is not needed, since each change has been stored by the time the dialog
    // closes.
    frmChooseMod->exec();
}
