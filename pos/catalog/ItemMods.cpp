/*
 * Edits modifier categories, modifiers and their price schedules, held in three datasets of the
 * data module. The constructor binds the grids, boxes and buttons to these datasets once;
 * showEvent opens them, and hideEvent posts what is pending and closes them. The buttons act on
 * the datasets through page commands, and the bound widgets follow. MoveModifier needs no page: it
 * gives the current row and its neighbour new pos values in one transaction, then reads the
 * dataset again.
 */
#include "pos/catalog/ItemMods.h"
#include "data/Connection.h"
#include "data/DM.h"
#include "data/DataBindings.h"
#include "data/Dataset.h"
#include "data/DatasetModel.h"
#include "data/DatasetModelAccess.h"
#include "data/FormPlacement.h"
#include "data/Transaction.h"
#include "data/controls/DBControls.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/text/TextHelpers.h"
#include "pos/catalog/ChooseItem.h"
#include "data/controls/PageCommands.h"
#include "pos/catalog/CatalogParts.h"
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

// A QPointer turns null by itself when the page is destroyed, so it must be tested before use.
QPointer<QWidget> frmItemMods;

// Moves the current modifier one row up with a Step of -1 or down with 1. Returns false, with no
// position changed, when the dataset is closed or empty or when the row is already at that end;
// true once the move is stored.
bool MoveModifier(Dataset &Modifiers, int Step)
{
    if (!Modifiers.Active() || Modifiers.IsEmpty()) return false;
    PostIfEditing(Modifiers);
    // The row is taken after the post, so it is the current row's place at the time of the move.
    // The pending edit stays posted even when there is no neighbour to change with.
    const int row = Modifiers.CurrentRow(), other = row + Step;
    if (other < 0 || other >= Modifiers.RecordCount()) return false;
    const int idField = Modifiers.FieldIndex(QStringLiteral("modifierid"));
    const int posField = Modifiers.FieldIndex(QStringLiteral("pos"));
    // The ids are fetched before anything is written, because they identify the two rows whatever
    // order a later read brings.
    const QVariant id = Modifiers.ValueAt(row, idField), otherId = Modifiers.ValueAt(other, idField);
    const int pos = Modifiers.ValueAt(row, posField).toInt();
    const QString update = QStringLiteral("update Modifier set pos = ? where modifierid = ?");
    {
        // Commit is reached only after both updates have run. Storing the first alone could leave
        // two modifiers with the same position.
        Transaction work(Modifiers.Conn());
        // The moved row goes one step on and its neighbour takes the old position: with Step 1,
        // positions 3 and 4 become 4 and 3. The neighbour's own value is not used, so a gap does
        // no harm: 3 and 7 also become 4 and 3.
        Modifiers.Conn().Run(update, {pos + Step, id});
        Modifiers.Conn().Run(update, {pos, otherId});
        work.Commit();
    }
    // The updates went around the dataset, so it is read again; the moved modifier is then found
    // by its id, since its row number has changed, and can be moved again at once.
    Modifiers.Refresh();
    Modifiers.Locate(QStringLiteral("modifierid"), id);
    return true;
}

TfrmItemMods::TfrmItemMods(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmItemMods"));
    setWindowTitle(QStringLiteral("Item Modifiers"));
    Dataset *cats = frmDM->tblModCat, *mods = frmDM->tblModifier, *scheds = frmDM->qryModPriceScheds;
    // The category number is the key of its row, so it is shown but cannot be typed over.
    cats->DefineField(QStringLiteral("modcatid")).ReadOnly = true;

    // Builds a grid on a dataset: the model holds the columns, the access object wraps the model,
    // and the grid works with both. The page owns the model as its parent and the access through
    // m_access, while the grid only gets a pointer, which is why the destructor detaches the
    // grids.
    const auto grid = [this](const char *name, Dataset *ds, const QList<DatasetModel::Column> &columns) {
        auto *model = new DatasetModel(ds, this);
        model->SetColumns(columns);
        m_models.append(model);
        m_access.push_back(std::make_unique<DatasetModelAccess>(*model));
        auto *g = new TKeltroDBGrid(this);
        g->setObjectName(QLatin1String(name));
        g->SetDataSet(m_access.back().get());
        BindView(g, model);
        return g;
    };
    grdModCats = grid("grdModCats", cats,
                      {{QStringLiteral("modcatid"), QStringLiteral("Number")},
                       {QStringLiteral("name"), QStringLiteral("Name")}});
    grdModifiers = grid("grdModifiers", mods,
                        {{QStringLiteral("name"), QStringLiteral("Name")},
                         {QStringLiteral("price"), QStringLiteral("Price")}});
    grdScheds = grid("grdScheds", scheds,
                     {{QStringLiteral("price"), QStringLiteral("Price")},
                      {QStringLiteral("fromdate"), QStringLiteral("From Date")},
                      {QStringLiteral("todate"), QStringLiteral("To Date")},
                      {QStringLiteral("fromtime"), QStringLiteral("From Time")},
                      {QStringLiteral("totime"), QStringLiteral("To Time")},
                      {QStringLiteral("daysrange"), QStringLiteral("Days of Week")}});
    PostFromGrid(grdModCats, cats, true);
    PostFromGrid(grdModifiers, mods, false);

    // Modifier categories.
    auto *top = new QWidget(this);
    auto *catButtons =
        NewButtonBar(top, "pnlModCatButtons", {&btnAddModCat, &btnDeleteModCat, &btnSaveModCat},
                     {{"btnAddModCat", "Add"}, {"btnDeleteModCat", "Delete"}, {"btnSaveModCat", "Save"}});
    auto *topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->setSpacing(0);
    topLayout->addWidget(grdModCats, 1);
    topLayout->addWidget(catButtons);

    // Modifiers with their inventory item and price schedules.
    auto *bottom = new QWidget(this);
    auto *modButtons =
        NewButtonBar(bottom, "pnlModifierButtons",
                     {&btnAddModifier, &btnDeleteModifier, &btnSaveModifier, &btnMoveUp, &btnMoveDown},
                     {{"btnAddModifier", "Add"},
                      {"btnDeleteModifier", "Delete"},
                      {"btnSaveModifier", "Save"},
                      {"btnMoveUp", "Move Up"},
                      {"btnMoveDown", "Move Down"}});
    pgcModifier = new QTabWidget(bottom);
    pgcModifier->setObjectName(QStringLiteral("pgcModifier"));

    auto *shtInventory = new QWidget(pgcModifier);
    shtInventory->setObjectName(QStringLiteral("shtInventory"));
    edtItemName = new QLineEdit(shtInventory);
    edtItemName->setObjectName(QStringLiteral("edtItemName"));
    // Shows the item's name only; the item is changed through btnChooseItem, which writes itemid.
    edtItemName->setReadOnly(true);
    BindEdit(edtItemName, mods, QStringLiteral("itemname"));
    btnChooseItem = NewKeltroButton(shtInventory, "btnChooseItem", QStringLiteral("..."));
    edtQty = new QLineEdit(shtInventory);
    edtQty->setObjectName(QStringLiteral("edtQty"));
    BindEdit(edtQty, mods, QStringLiteral("qty"));
    edtBarcode = new QLineEdit(shtInventory);
    edtBarcode->setObjectName(QStringLiteral("edtBarcode"));
    BindEdit(edtBarcode, mods, QStringLiteral("barcode"));
    pnlColor = new TDBColorPanel(shtInventory);
    pnlColor->setObjectName(QStringLiteral("pnlColor"));
    pnlColor->setFixedSize(60, 24);
    // The panel shows the btcolor of the current modifier, so it changes with the row like the
    // edit boxes beside it.
    pnlColor->SetDataSource(mods);
    pnlColor->SetDataField(QStringLiteral("btcolor"));
    btnColor = NewKeltroButton(shtInventory, "btnColor", QStringLiteral("..."));
    btnChooseItem->setFixedWidth(30);
    btnColor->setFixedWidth(30);
    auto *itemRow = new QHBoxLayout;
    itemRow->addWidget(edtItemName, 1);
    itemRow->addWidget(btnChooseItem);
    auto *colorRow = new QHBoxLayout;
    colorRow->addWidget(pnlColor);
    colorRow->addWidget(btnColor);
    colorRow->addStretch();
    auto *inventory = new QFormLayout(shtInventory);
    inventory->addRow(NewLabel(shtInventory, "lblItem", QStringLiteral("Item Code")), itemRow);
    inventory->addRow(NewLabel(shtInventory, "lblQty", QStringLiteral("Qty")), edtQty);
    inventory->addRow(NewLabel(shtInventory, "lblBarcode", QStringLiteral("Barcode:")), edtBarcode);
    inventory->addRow(NewLabel(shtInventory, "lblColor", QStringLiteral("Color:")), colorRow);
    pgcModifier->addTab(shtInventory, QStringLiteral("Inventory"));

    auto *shtPriceSched = new QWidget(pgcModifier);
    shtPriceSched->setObjectName(QStringLiteral("shtPriceSched"));
    chkUsePriceSched = new QCheckBox(QStringLiteral("Use Price Schedule"), shtPriceSched);
    chkUsePriceSched->setObjectName(QStringLiteral("chkUsePriceSched"));
    BindCheck(chkUsePriceSched, mods, QStringLiteral("usepricesched"));
    // The grid helper made this grid a child of the page; it moves here to be shown and hidden
    // with its tab.
    grdScheds->setParent(shtPriceSched);
    edtSchedPrice = new QLineEdit(shtPriceSched);
    edtSchedPrice->setObjectName(QStringLiteral("edtSchedPrice"));
    BindEdit(edtSchedPrice, scheds, QStringLiteral("price"));
    // Makes a picker bound to one field of the current schedule. Dates and times are separate
    // fields, so a format shows either the date or the hours and minutes, not both.
    const auto picker = [shtPriceSched, scheds](const char *name, const char *field, const QString &format) {
        auto *p = new TDBDateTimePicker(shtPriceSched);
        p->setObjectName(QLatin1String(name));
        p->SetFormat(format);
        p->SetDataSource(scheds);
        p->SetDataField(QLatin1String(field));
        return p;
    };
    dtpFromDate = picker("dtpFromDate", "fromdate", QStringLiteral("yyyy-MM-dd"));
    dtpToDate = picker("dtpToDate", "todate", QStringLiteral("yyyy-MM-dd"));
    dtpFromTime = picker("dtpFromTime", "fromtime", QStringLiteral("HH:mm"));
    dtpToTime = picker("dtpToTime", "totime", QStringLiteral("HH:mm"));
    // Each weekday has a field of its own in the schedule, so the days can be ticked in any
    // combination.
    const auto day = [shtPriceSched, scheds](const char *name, const char *caption, const char *field) {
        auto *check = new QCheckBox(QLatin1String(caption), shtPriceSched);
        check->setObjectName(QLatin1String(name));
        BindCheck(check, scheds, QLatin1String(field));
        return check;
    };
    chkSunday = day("chkSunday", "Sunday", "dsunday");
    chkMonday = day("chkMonday", "Monday", "dmonday");
    chkTuesday = day("chkTuesday", "Tuesday", "dtuesday");
    chkWednesday = day("chkWednesday", "Wednesday", "dwednesday");
    chkThursday = day("chkThursday", "Thursday", "dthursday");
    chkFriday = day("chkFriday", "Friday", "dfriday");
    chkSaturday = day("chkSaturday", "Saturday", "dsaturday");
    auto *schedButtons =
        NewButtonBar(shtPriceSched, "pnlSchedButtons", {&btnAddSched, &btnDeleteSched, &btnSaveSched},
                     {{"btnAddSched", "Add"}, {"btnDeleteSched", "Delete"}, {"btnSaveSched", "Save"}});
    auto *boxes = new QGridLayout;
    // Puts a label in the given column and its editor in the next one, so a second pair in a row
    // starts at column 2: the label of dtpToDate is in column 2, the picker in column 3.
    const auto box = [&boxes, shtPriceSched](int row, int column, const char *name, const QString &caption,
                                             QWidget *editor) {
        boxes->addWidget(NewLabel(shtPriceSched, name, caption), row, column);
        boxes->addWidget(editor, row, column + 1);
    };
    box(0, 0, "lblSchedPrice", QStringLiteral("Price"), edtSchedPrice);
    box(1, 0, "lblFromDate", QStringLiteral("From Date"), dtpFromDate);
    box(1, 2, "lblToDate", QStringLiteral("To Date"), dtpToDate);
    box(2, 0, "lblFromTime", QStringLiteral("From Time"), dtpFromTime);
    box(2, 2, "lblToTime", QStringLiteral("To Time"), dtpToTime);
    // Columns 1 and 3 hold the editors; they take the spare width while the labels keep theirs.
    boxes->setColumnStretch(1, 1);
    boxes->setColumnStretch(3, 1);
    auto *days = new QHBoxLayout;
    for (QCheckBox *check :
         {chkSunday, chkMonday, chkTuesday, chkWednesday, chkThursday, chkFriday, chkSaturday})
        days->addWidget(check);
    auto *schedLayout = new QVBoxLayout(shtPriceSched);
    schedLayout->addWidget(chkUsePriceSched);
    schedLayout->addWidget(grdScheds, 1);
    schedLayout->addLayout(boxes);
    schedLayout->addLayout(days);
    schedLayout->addWidget(schedButtons);
    pgcModifier->addTab(shtPriceSched, QStringLiteral("Price Schedule"));

    auto *bottomLayout = new QVBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    bottomLayout->setSpacing(0);
    bottomLayout->addWidget(grdModifiers, 1);
    bottomLayout->addWidget(modButtons);
    bottomLayout->addWidget(pgcModifier, 1);

    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    splitter->addWidget(top);
    splitter->addWidget(bottom);
    // Index 1 is the lower part, which holds both the modifier grid and the tabs and so gets the
    // greater share of the height.
    splitter->setStretchFactor(1, 2);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);

    // Deletes ask nothing and do nothing on an empty list.
    const auto remove = [](Dataset *ds) {
        // The dataset pointer is captured by value, because the returned command runs long after
        // the constructor and its local variables are gone.
        return [ds] {
            if (ds->Active() && !ds->IsEmpty()) ds->Delete();
        };
    };
    AddPageCommand(this, "actAddModCat", btnAddModCat, [this, cats] {
        cats->Append();
        // Puts the user in the new row's name, ready to type: column 1 here, as column 0 is the
        // read only number.
        FocusCell(grdModCats, cats->CurrentRow(), 1);
    });
    AddPageCommand(this, "actDeleteModCat", btnDeleteModCat, remove(cats));
    AddPageCommand(this, "actSaveModCat", btnSaveModCat, [cats] { PostIfEditing(*cats); });
    AddPageCommand(this, "actAddModifier", btnAddModifier, [this, mods] {
        mods->Append();
        // The modifier grid has no number column, so the name is column 0.
        FocusCell(grdModifiers, mods->CurrentRow(), 0);
    });
    AddPageCommand(this, "actDeleteModifier", btnDeleteModifier, remove(mods));
    AddPageCommand(this, "actSaveModifier", btnSaveModifier, [mods] { PostIfEditing(*mods); });
    // The result is not needed: at the top or the bottom of the list the button simply moves
    // nothing.
    AddPageCommand(this, "actMoveUp", btnMoveUp, [mods] { MoveModifier(*mods, -1); });
    AddPageCommand(this, "actMoveDown", btnMoveDown, [mods] { MoveModifier(*mods, 1); });
    AddPageCommand(this, "actAddSched", btnAddSched, [scheds] { scheds->Append(); });
    AddPageCommand(this, "actDeleteSched", btnDeleteSched, remove(scheds));
    AddPageCommand(this, "actSaveSched", btnSaveSched, [scheds] { PostIfEditing(*scheds); });
    connect(btnChooseItem, &QAbstractButton::clicked, this,
            [this] { RunPageCommand([this] { btnChooseItemClick(); }); });
    ConnectColorButton(btnColor, pnlColor);
}

TfrmItemMods::~TfrmItemMods()
{
    // The grids are still alive when m_access is destroyed, as child widgets are deleted later, by
    // QWidget's destructor. They must not keep pointers into it.
    for (TKeltroDBGrid *g : {grdModCats, grdModifiers, grdScheds})
        g->SetDataSet(nullptr);
}

void TfrmItemMods::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    LoadGridLayouts({grdModCats, grdModifiers, grdScheds}, QStringLiteral("ItemMods"));
    // Set before the datasets open, so that quantities already appear in that form when the first
    // rows are shown.
    ShowAsQuantity(frmDM->tblModifier, QStringLiteral("qty"));
    // Opened from the categories down to the schedules. An open that throws ends the command, so
    // the datasets after it are not opened.
    RunPageCommand([] {
        frmDM->tblModCat->Open();
        frmDM->tblModifier->Open();
        frmDM->qryModPriceScheds->Open();
    });
}

void TfrmItemMods::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Saved ahead of the command below and outside it, so that the layouts are kept even when a
    // pending edit cannot be posted.
    SaveGridLayouts({grdModCats, grdModifiers, grdScheds}, QStringLiteral("ItemMods"));
    // Pending edits are saved first; when one cannot be, the page keeps it for the user to mend.
    RunPageCommand([] {
        // Posts run in a loop of their own, before anything is closed. When one throws, the
        // closing loop is not reached, so the three datasets stay open and the edit is still there
        // at the next showing. Schedules go first and categories last, the reverse of the opening
        // order.
        for (Dataset *ds : {frmDM->qryModPriceScheds, frmDM->tblModifier, frmDM->tblModCat})
            PostIfEditing(*ds);
        for (Dataset *ds : {frmDM->qryModPriceScheds, frmDM->tblModifier, frmDM->tblModCat})
            ds->Close();
    });
}

void TfrmItemMods::btnChooseItemClick()
{
    Dataset &mods = *frmDM->tblModifier;
    // Without a current modifier there is no row to give the item to, so the picker is not even
    // opened.
    if (!mods.Active() || mods.IsEmpty()) return;
    int itemId = 0;
    // Cancelling the picker returns before Edit, which leaves the modifier as it was.
    if (!ShowChooseItem(QString(), itemId, cimStockItems)) return;
    // The chosen item is posted at once and does not wait for the Save button. Only itemid is
    // written, since the modifier refers to its item by that key.
    mods.Edit();
    mods.FieldByName(QStringLiteral("itemid")).SetAsInteger(itemId);
    mods.Post();
}
