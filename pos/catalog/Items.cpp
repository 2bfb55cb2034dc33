/*
 * Builds and runs a page that edits the item list: a searchable grid above tabs with the current
 * item's details. Most controls are bound to one item dataset of the data module, so moving in the
 * grid moves the tabs too. Showing the page applies the settings and calls Requery, which makes
 * the SQL from the search text and the sort column; OpenCurrentTab then reads a tab's rows when it
 * first comes to the front. Hiding the page posts pending edits, detail rows before the item, and
 * closes the datasets. The recipe is not bound: flags track its editing, and a record writer
 * copies it into the item.
 */
#include "pos/catalog/Items.h"
#include "data/DM.h"
#include "data/DataBindings.h"
#include "data/Dataset.h"
#include "data/DatasetModelAccess.h"
#include "data/FieldLink.h"
#include "data/FormPlacement.h"
#include "data/Prefs.h"
#include "data/SettingsGlobals.h"
#include "data/controls/PageCommands.h"
#include "data/services/DeviceServices.h"
#include "data/services/PosServices.h"
#include "data/services/Prompt.h"
#include "data/services/Services.h"
#include "foundation/controls/CheckBoxList.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/controls/RVComboBox.h"
#include "foundation/controls/RichEditNav.h"
#include "foundation/system/DebugTrace.h"
#include "foundation/system/Errors.h"
#include "foundation/system/FileHelpers.h"
#include "foundation/text/Translator.h"
#include "logic/CatalogItems.h"
#include "logic/DataImport.h"
#include "pos/catalog/CatalogParts.h"
#include "pos/catalog/ItemIngredients.h"
#include "pos/catalog/ItemInventory.h"
#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

QPointer<QWidget> frmItems;

namespace {

// The dataset belongs to the data module, not to this page. It is open only between a Requery and
// the next hide or delete, so callers that may run outside that time test hasItem first.
Dataset &items()
{
    return *frmDM->qryItems;
}

// Active is tested first, so IsEmpty is asked only of an open dataset. The methods that read or
// write fields of the current item use this as their guard.
bool hasItem()
{
    return items().Active() && !items().IsEmpty();
}

QLineEdit *newEdit(QWidget *parent, const char *name, const QString &field)
{
    return NewBoundEdit(parent, name, frmDM->qryItems, field);
}

// Each entry's text is only shown; the number beside it goes in as the combo's item data and is
// the code for the field. With the status list, for example, the second text carries code 1. A new
// choice needs a code of its own, since stored items refer to the number and not to the position
// or the wording.
QComboBox *newCodeCombo(QWidget *parent, const char *name, const QString &field,
                        std::initializer_list<std::pair<QString, int>> entries)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    for (const auto &[text, code] : entries)
        combo->addItem(text, code);
    BindCombo(combo, frmDM->qryItems, field);
    return combo;
}

// Takes n from 0 to 8 and does not check it. Without settings the name is empty, which showEvent
// takes as "field not in use" and hides. The null test must stay above the array, because the
// array takes addresses inside Prefs.
QString customName(int n)
{
    if (!Prefs) return QString();
    const QString *names[] = {&Prefs->ItemCField1Name, &Prefs->ItemCField2Name, &Prefs->ItemCField3Name,
                              &Prefs->ItemCField4Name, &Prefs->ItemCField5Name, &Prefs->ItemCField6Name,
                              &Prefs->ItemCField7Name, &Prefs->ItemCField8Name, &Prefs->ItemCField9Name};
    return *names[n];
}

// The first tax field has no number and the others count from 2: n = 0 gives applytax, n = 1 gives
// applytax2 and n = 5 gives applytax6. The check boxes and the import columns both get their field
// names here, so the two cannot drift apart.
QString taxField(int n)
{
    return n == 0 ? QStringLiteral("applytax") : QStringLiteral("applytax%1").arg(n + 1);
}

} // namespace

// Order matters here: the sales location dataset must exist before BuildSalesLocations binds to
// it, the pages before they are added as tabs, and the recipe editor before the signals that call
// ShowRecipe are connected. No item rows are read yet; that waits for showEvent.
TfrmItems::TfrmItems(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmItems"));
    setWindowTitle(QStringLiteral("Items"));
    setProperty("Tag", 14307);
    Dataset *ds = frmDM->qryItems;
    ds->DefineField(QStringLiteral("itemid")).ReadOnly = true;

    auto *search = NewKeltroPanel(this, "pnlSearch", "header");
    NewSearchBar(search, cbxSearch, btnFindNow, btnClear);

    // The order of the columns is relied on elsewhere: resizeEvent sets the width of column 4,
    // Note, by its index, and column 0, Code, gets its width below.
    grdItems = NewDatasetGrid(this, "grdItems", ds,
                              {{QStringLiteral("code"), QStringLiteral("Code")},
                               {QStringLiteral("name"), QStringLiteral("Name")},
                               {QStringLiteral("price"), QStringLiteral("Price")},
                               {QStringLiteral("catname"), QStringLiteral("Category")},
                               {QStringLiteral("note"), QStringLiteral("Note")}},
                              m_itemsAccess);
    // The list is for choosing an item; its fields are changed in the controls on the tabs.
    grdItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdItems->SetSortFieldName(QStringLiteral("code"));
    grdItems->setColumnWidth(0, 60);

    // The item's sales locations are a detail of the item list: the item dataset is the master,
    // and :itemid in the query stands for its current item. The table holds only the location's
    // key, so the name shown in the grid is a lookup into qrySalesLocs.
    tblItemSalesLocations = new Dataset(frmDM->co, this);
    tblItemSalesLocations->SetSQL(QStringLiteral("select * from itemsalesloc where itemid = :itemid"));
    tblItemSalesLocations->UpdateTable = QStringLiteral("ItemSalesLoc");
    tblItemSalesLocations->SetMasterSource(ds);
    qrySalesLocs = new Dataset(frmDM->co, this);
    qrySalesLocs->SetSQL(QStringLiteral("select * from salesloc order by saleslocid"));
    tblItemSalesLocations->AddLookupField(QStringLiteral("name"), QStringLiteral("saleslocid"), qrySalesLocs,
                                          QStringLiteral("saleslocid"), QStringLiteral("name"));
    // The lookup's rows must be there before the detail rows are shown, or their names could not
    // be found.
    tblItemSalesLocations->BeforeOpen = [this](Dataset &) { qrySalesLocs->Open(); };
    // A new row gets the current item's key here, since the user picks only the location. Without
    // it the row would belong to no item and the query above would not find it again.
    tblItemSalesLocations->OnNewRecord = [ds](Dataset &d) {
        d.FieldByName(QStringLiteral("itemid")).SetValue(ds->FieldByName(QStringLiteral("itemid")).Value());
    };

    pgcItem = new QTabWidget(this);
    pgcItem->setObjectName(QStringLiteral("pgcItem"));
    tsGeneral = BuildGeneral();
    tsCustom = BuildCustom();
    tsRecipe = BuildRecipe();
    tsInventory = new TItemInventoryPage;
    tsIngredients = new TItemIngredientsPage;
    tsPriceSchedule = BuildPriceSchedule();
    tsSalesLocations = BuildSalesLocations();
    pgcItem->addTab(tsGeneral, QStringLiteral("General"));
    pgcItem->addTab(tsCustom, QStringLiteral("Custom"));
    pgcItem->addTab(tsRecipe, QStringLiteral("Recipe"));
    pgcItem->addTab(tsInventory, QStringLiteral("Inventory"));
    pgcItem->addTab(tsIngredients, QStringLiteral("Ingredients"));
    pgcItem->addTab(tsPriceSchedule, QStringLiteral("Price Schedule"));
    pgcItem->addTab(tsSalesLocations, QStringLiteral("Sales Locations"));

    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    splitter->addWidget(grdItems);
    splitter->addWidget(pgcItem);
    // Only the grid has a stretch factor, so extra height goes to the list and the tabs keep
    // theirs.
    splitter->setStretchFactor(0, 1);

    auto *buttons =
        NewButtonBar(this, "pnlButtons", {&btnAdd, &btnEdit, &btnSave, &btnDelete, &btnImport, &btnExport},
                     {{"btnAdd", "Add"},
                      {"btnEdit", "Edit"},
                      {"btnSave", "Save"},
                      {"btnDelete", "Delete"},
                      {"btnImport", "Import items ..."},
                      {"btnExport", "Export items ..."}});
    FitButtonsToCaptions({btnImport, btnExport});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(search);
    layout->addWidget(splitter, 1);
    layout->addWidget(buttons);

    actNewItem = AddPageCommand(
        this, "actNewItem", btnAdd, [this] { actNewItemExecute(); }, Qt::Key_Insert);
    actEditItem = AddPageCommand(
        this, "actEditItem", btnEdit,
        [ds] {
            // On an empty list there is no row to put into edit, so F2 and the button do nothing.
            if (!ds->IsEmpty()) ds->Edit();
        },
        Qt::Key_F2);
    actSaveItem = AddPageCommand(this, "actSaveItem", btnSave, [ds] { PostIfEditing(*ds); });
    actDelItem = AddPageCommand(this, "actDelItem", btnDelete, [this] { actDelItemExecute(); });
    actImport = AddPageCommand(this, "actImport", btnImport, [this] { actImportExecute(); });
    actExport = AddPageCommand(this, "actExport", btnExport, [this] {
        const QString file = QFileDialog::getSaveFileName(this, QString(), GetMyDocumentsFolder(),
                                                          QStringLiteral("Text (Tab delimited) (*.txt)"));
        // An empty name means that the user cancelled the dialog.
        if (!file.isEmpty()) ExportToFile(file);
    });
    // The grid's context menu is made from the same actions as the buttons, so enabling or
    // disabling an action changes both.
    grdItems->setContextMenuPolicy(Qt::ActionsContextMenu);
    for (QAction *a : {actNewItem, actEditItem, actSaveItem, actDelItem, actImport, actExport})
        grdItems->addAction(a);

    connect(btnFindNow, &QAbstractButton::clicked, this, [this] { RunPageCommand([this] { FindNow(); }); });
    connect(cbxSearch->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { RunPageCommand([this] { FindNow(); }); });
    connect(btnClear, &QAbstractButton::clicked, this, [this] { RunPageCommand([this] { ClearSearch(); }); });
    // Sorting is done by the database: Requery takes the ORDER BY clause from the grid, so a click
    // on a column heading has to run the query again.
    connect(grdItems, &TKeltroDBGrid::OnSortByColumn, this,
            [this] { RunPageCommand([this] { Requery(); }); });
    // Tab changes while the page is hidden, such as those made while it is being built, read
    // nothing. showEvent calls OpenCurrentTab itself once the items are there.
    connect(pgcItem, &QTabWidget::currentChanged, this, [this] {
        if (isVisible()) RunPageCommand([this] { OpenCurrentTab(); });
    });
    connect(ds, &Dataset::currentRowChanged, this, &TfrmItems::ShowRecipe);
    // A reset may leave no items at all, so both the recipe and the commands that need a row are
    // brought up to date.
    connect(ds, &Dataset::reset, this, [this] {
        ShowRecipe();
        UpdateCommands();
    });
    // Returning to Browse ends an edit, whether it was posted or cancelled. The flag must be
    // cleared before ShowRecipe, which returns at once while it is set; after a cancel this puts
    // the stored recipe back in the editor.
    connect(ds, &Dataset::stateChanged, this, [this, ds] {
        if (ds->State() != DatasetState::Browse) return;
        m_recipeEdited = false;
        ShowRecipe();
    });
    // The recipe reaches the record only through this writer. The m_recipeEdited test keeps an old
    // plain-text recipe from being turned into HTML when only another field, such as the price,
    // was changed.
    m_recipeWriter = ds->AddRecordWriter([this, ds] {
        if (m_recipeEdited && ds->State() != DatasetState::Browse)
            ds->FieldByName(QStringLiteral("recipe")).SetAsString(memRecipe->toHtml());
    });
    UpdateCommands();
}

// The item dataset is not owned by the page, so the writer, which captures this, has to be taken
// off it or it would be left pointing at a destroyed page. The grids let go of their datasets here
// because Qt deletes child widgets only after this class's own members are gone. The data module
// must still exist at this point.
TfrmItems::~TfrmItems()
{
    items().RemoveRecordWriter(m_recipeWriter);
    for (TKeltroDBGrid *grid : {grdItems, grdPriceSchedules, grdSalesLocations})
        grid->SetDataSet(nullptr);
}

// Creates the controls first, then arranges them in three columns, then connects the buttons. The
// label names given here are also used by actImportExecute, which finds the labels by name to
// caption the import columns, so a label renamed here must be renamed there.
QWidget *TfrmItems::BuildGeneral()
{
    Dataset *ds = frmDM->qryItems;
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tsGeneral"));
    edtCode = newEdit(page, "edtCode", QStringLiteral("code"));
    edtName = newEdit(page, "edtName", QStringLiteral("name"));
    edtAltName = newEdit(page, "edtAltName", QStringLiteral("altname"));
    edtPrice = newEdit(page, "edtPrice", QStringLiteral("price"));
    edtSCPrice = newEdit(page, "edtSCPrice", QStringLiteral("scprice"));
    edtNote = newEdit(page, "edtNote", QStringLiteral("note"));
    edtBarcode = newEdit(page, "edtBarcode", QStringLiteral("barcode"));
    edtVATID = newEdit(page, "edtVATID", QStringLiteral("vatid"));
    edtComRate = newEdit(page, "edtComRate", QStringLiteral("comrate"));
    cbxStatus = newCodeCombo(page, "cbxStatus", QStringLiteral("status"),
                             {{TranslateText(193, QStringLiteral("available")), 0},
                              {TranslateText(194, QStringLiteral("inaccessible")), 1}});
    cbxItemType = newCodeCombo(page, "cbxItemType", QStringLiteral("itemtype"),
                               {{QStringLiteral("Ordinal Item"), 0}, {QStringLiteral("Gift Card"), 1}});
    cbxBarcodeType = newCodeCombo(page, "cbxBarcodeType", QStringLiteral("barcodetype"),
                                  {{QStringLiteral("Normal"), 0},
                                   {QStringLiteral("Price-based"), 1},
                                   {QStringLiteral("Weight-based"), 2}});
    cbxCategory = NewBoundCombo(page, "cbxCategory", ds, QStringLiteral("itemcatid"), m_categoryLink);
    cbxModCat = NewBoundCombo(page, "cbxModCat", ds, QStringLiteral("modcatid"), m_modCatLink);
    btnClearModCat = NewKeltroButton(page, "btnClearModCat", QStringLiteral("Clear Modifier Category"));

    imgIcon = NewIconImage(page, ds);
    // An image widget has no click signal of its own, so eventFilter watches it for double clicks.
    imgIcon->installEventFilter(this);
    btnLoadIcon = NewKeltroButton(page, "btnLoadIcon", QStringLiteral("Load icon from file"));
    btnSaveIcon = NewKeltroButton(page, "btnSaveIcon", QStringLiteral("Save icon to file"));
    btnClearIcon = NewKeltroButton(page, "btnClearIcon", QStringLiteral("Clear icon"));
    btnSaveAllIcons = NewKeltroButton(page, "btnSaveAllIcons", QStringLiteral("Save all icons to files"));
    FitButtonsToCaptions({btnClearModCat, btnLoadIcon, btnSaveIcon, btnClearIcon, btnSaveAllIcons});

    chkNonTaxable =
        NewBoundCheck(page, "chkNonTaxable", QStringLiteral("Non-Taxable"), ds, QStringLiteral("nontaxable"));
    chkNonDisc =
        NewBoundCheck(page, "chkNonDisc", QStringLiteral("Non-discountable"), ds, QStringLiteral("nondisc"));
    chkChooseHostess = NewBoundCheck(page, "chkChooseHostess", QStringLiteral("Choose hostess"), ds,
                                     QStringLiteral("choosehostess"));
    chkAskForPrice = NewBoundCheck(page, "chkAskForPrice", QStringLiteral("Ask for price"), ds,
                                   QStringLiteral("askforprice"));
    chkFlagged = NewBoundCheck(page, "chkFlagged", QStringLiteral("Flagged"), ds, QStringLiteral("flagged"));
    chkFlagged->setVisible(false); // not offered in this product
    grpTaxes = new QGroupBox(QStringLiteral("Taxes"), page);
    grpTaxes->setObjectName(QStringLiteral("grpTaxes"));
    auto *taxes = new QGridLayout(grpTaxes);
    // The boxes fill three rows of two: n = 3 goes to row 1, column 1. Their object names follow
    // the same pattern as taxField, chkApplyTax and then chkApplyTax2 to chkApplyTax6. The
    // captions are defaults that showEvent replaces where a tax has a name.
    for (int n = 0; n < 6; ++n) {
        const QByteArray name = "chkApplyTax" + (n ? QByteArray::number(n + 1) : QByteArray());
        chkApplyTax[n] = NewBoundCheck(grpTaxes, name.constData(), QStringLiteral("Apply Tax %1").arg(n + 1),
                                       ds, taxField(n));
        taxes->addWidget(chkApplyTax[n], n / 2, n % 2);
    }

    auto *modCatRow = new QHBoxLayout;
    modCatRow->addWidget(cbxModCat, 1);
    modCatRow->addWidget(btnClearModCat);
    auto *left = new QFormLayout;
    left->addRow(NewLabel(page, "lblCode", QStringLiteral("Code:")), edtCode);
    left->addRow(NewLabel(page, "lblName", QStringLiteral("Name:*")), edtName);
    left->addRow(NewLabel(page, "lblAltName", QStringLiteral("Alternative name:")), edtAltName);
    left->addRow(NewLabel(page, "lblPrice", QStringLiteral("Price:*")), edtPrice);
    left->addRow(NewLabel(page, "lblSCPrice", QStringLiteral("Second Currency Price:")), edtSCPrice);
    left->addRow(NewLabel(page, "lblNote", QStringLiteral("Note:")), edtNote);
    left->addRow(NewLabel(page, "lblStatus", QStringLiteral("Status:")), cbxStatus);
    left->addRow(NewLabel(page, "lblCategory", QStringLiteral("Category")), cbxCategory);
    left->addRow(NewLabel(page, "lblModCat", QStringLiteral("Modifier Category:")), modCatRow);
    auto *middle = new QFormLayout;
    middle->addRow(NewLabel(page, "lblItemType", QStringLiteral("Item Type:")), cbxItemType);
    middle->addRow(NewLabel(page, "lblBarcode", QStringLiteral("Barcode:")), edtBarcode);
    middle->addRow(NewLabel(page, "lblBarcodeType", QStringLiteral("Barcode Type:")), cbxBarcodeType);
    middle->addRow(NewLabel(page, "lblVATID", QStringLiteral("VAT ID:")), edtVATID);
    middle->addRow(NewLabel(page, "lblComRate", QStringLiteral("Commission Rate:")), edtComRate);
    middle->addRow(chkNonTaxable);
    middle->addRow(chkNonDisc);
    middle->addRow(chkChooseHostess);
    middle->addRow(chkAskForPrice);
    middle->addRow(chkFlagged);
    auto *iconButtons = new QVBoxLayout;
    for (TKeltroButton *b : {btnLoadIcon, btnSaveIcon, btnClearIcon, btnSaveAllIcons})
        iconButtons->addWidget(b);
    iconButtons->addStretch();
    auto *iconRow = new QHBoxLayout;
    iconRow->addWidget(imgIcon, 0, Qt::AlignTop);
    iconRow->addLayout(iconButtons);
    auto *right = new QVBoxLayout;
    right->addWidget(grpTaxes);
    right->addLayout(iconRow);
    right->addStretch();
    auto *columns = new QHBoxLayout(page);
    columns->addLayout(left, 3);
    columns->addLayout(middle, 2);
    columns->addLayout(right, 2);

    connect(btnClearModCat, &QAbstractButton::clicked, this,
            [ds] { RunPageCommand([ds] { ClearAndPost(ds, QStringLiteral("modcatid")); }); });
    connect(btnLoadIcon, &QAbstractButton::clicked, this, [this] {
        // The dialog runs outside RunPageCommand; only the work on the chosen file is run as a
        // command. The file name is captured by value, so it does not depend on the dialog.
        QFileDialog dialog(this);
        dialog.setNameFilter(
            QStringLiteral("Pictures (*.bmp *.jpg *.jpeg *.gif *.png *.ico);;All files (*)"));
        dialog.setDefaultSuffix(QStringLiteral("bmp"));
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            RunPageCommand([this, file = dialog.selectedFiles().constFirst()] { LoadIconFromFile(file); });
    });
    connect(btnSaveIcon, &QAbstractButton::clicked, this, [this] {
        QFileDialog dialog(this);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilter(QStringLiteral("Bitmaps (*.bmp)"));
        dialog.setDefaultSuffix(QStringLiteral("bmp"));
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            RunPageCommand([this, file = dialog.selectedFiles().constFirst()] { SaveIconToFile(file); });
    });
    connect(btnClearIcon, &QAbstractButton::clicked, this, [this, ds] {
        RunPageCommand([this, ds] {
            // An item without an icon is left alone, so the click does not start an edit and a
            // post that would change nothing.
            if (!hasItem() || ds->FieldByName(QStringLiteral("largeicon")).IsNull()) return;
            SetIcon(QByteArray());
        });
    });
    connect(btnSaveAllIcons, &QAbstractButton::clicked, this,
            [this] { RunPageCommand([this] { SaveAllIcons(); }); });
    return page;
}

// Makes the nine custom fields with empty labels, bound to cfield1 to cfield9. Which of them are
// seen, and under what names, is settled each time the page is shown, so a changed setting needs
// no new page.
QWidget *TfrmItems::BuildCustom()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tsCustom"));
    auto *form = new QFormLayout(page);
    for (int n = 0; n < 9; ++n) {
        const QByteArray label = "lblCField" + QByteArray::number(n + 1);
        const QByteArray edit = "edtCField" + QByteArray::number(n + 1);
        lblCField[n] = NewLabel(page, label.constData(), QString());
        edtCField[n] = newEdit(page, edit.constData(), QStringLiteral("cfield%1").arg(n + 1));
        form->addRow(lblCField[n], edtCField[n]);
    }
    return page;
}

// The editor is filled by ShowRecipe and read by the record writer set up in the constructor, with
// m_loadingRecipe and m_recipeEdited telling program changes from the user's.
QWidget *TfrmItems::BuildRecipe()
{
    Dataset *ds = frmDM->qryItems;
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tsRecipe"));
    navRecipe = new TRichEditNav(page);
    navRecipe->setObjectName(QStringLiteral("navRecipe"));
    memRecipe = new QTextEdit(page);
    memRecipe->setObjectName(QStringLiteral("memRecipe"));
    navRecipe->SetRichEdit(memRecipe);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(navRecipe);
    layout->addWidget(memRecipe, 1);
    // Typing or formatting puts the item into edit; the text is stored as HTML when the item is posted.
    connect(memRecipe->document(), &QTextDocument::contentsChanged, this, [this, ds] {
        // ShowRecipe's own filling of the editor raises this signal as well. Without the
        // m_loadingRecipe test, merely moving to another item would put it into edit.
        if (m_loadingRecipe || !hasItem()) return;
        RunPageCommand([this, ds] {
            // The flag is set only after Edit has returned. If Edit throws, the recipe does not
            // count as edited, and ShowRecipe can still replace the text.
            if (ds->State() == DatasetState::Browse) ds->Edit();
            m_recipeEdited = true;
        });
    });
    return page;
}

// Two datasets meet on this tab: the "Use Price Schedule" box belongs to the item, while the grid
// and the day boxes belong to the schedule rows. Saving one does not by itself mean that the other
// is saved.
QWidget *TfrmItems::BuildPriceSchedule()
{
    Dataset *ds = frmDM->qryPriceSchedules;
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tsPriceSchedule"));
    chkUsePriceSched = NewBoundCheck(page, "chkUsePriceSched", QStringLiteral("Use Price Schedule"),
                                     frmDM->qryItems, QStringLiteral("usepricesched"));
    grdPriceSchedules = NewDatasetGrid(page, "grdPriceSchedules", ds,
                                       {{QStringLiteral("price"), QStringLiteral("Price")},
                                        {QStringLiteral("fromdate"), QStringLiteral("From Date")},
                                        {QStringLiteral("todate"), QStringLiteral("To Date")},
                                        {QStringLiteral("fromtime"), QStringLiteral("From Time")},
                                        {QStringLiteral("totime"), QStringLiteral("To Time")},
                                        {QStringLiteral("daysrange"), QStringLiteral("Days of Week")}},
                                       m_schedAccess);
    PostFromGrid(grdPriceSchedules, ds, true);
    static const char *const days[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                       "Thursday", "Friday", "Saturday"};
    auto *dayRow = new QHBoxLayout;
    // Both names come from the day: "Sunday" gives the box chkSunday and the field dsunday. The
    // English names in the array are therefore part of the field names and must not be translated
    // there.
    for (int d = 0; d < 7; ++d) {
        const QByteArray name = QByteArray("chk") + days[d];
        chkDay[d] = NewBoundCheck(page, name.constData(), QLatin1String(days[d]), ds,
                                  QStringLiteral("d") + QString::fromLatin1(days[d]).toLower());
        dayRow->addWidget(chkDay[d]);
    }
    dayRow->addStretch();
    auto *bar = NewButtonBar(page, "pnlSchedButtons", {&btnAddSched, &btnSaveSched, &btnDelSched},
                             {{"btnAddSched", "Add"}, {"btnSaveSched", "Save"}, {"btnDelSched", "Delete"}});
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(chkUsePriceSched);
    layout->addWidget(grdPriceSchedules, 1);
    layout->addLayout(dayRow);
    layout->addWidget(bar);
    ConnectDetailButtons(btnAddSched, btnSaveSched, btnDelSched, frmDM->qryItems, ds);
    return page;
}

// The grid shows the looked-up name, while the combo below it changes the key saleslocid of the
// same row. The combo's list is not filled here but by OpenCurrentTab, when the tab is first read.
QWidget *TfrmItems::BuildSalesLocations()
{
    Dataset *ds = tblItemSalesLocations;
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tsSalesLocations"));
    grdSalesLocations =
        NewDatasetGrid(page, "grdSalesLocations", ds,
                       {{QStringLiteral("name"), QStringLiteral("Sales Location")}}, m_salesLocAccess);
    grdSalesLocations->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cbxSalesLoc = NewBoundCombo(page, "cbxSalesLoc", ds, QStringLiteral("saleslocid"), m_salesLocLink);
    auto *bar =
        NewButtonBar(page, "pnlSalesLocButtons", {&btnAddSalesLoc, &btnSaveSalesLoc, &btnDelSalesLoc},
                     {{"btnAddSalesLoc", "Add"}, {"btnSaveSalesLoc", "Save"}, {"btnDelSalesLoc", "Delete"}});
    auto *form = new QFormLayout;
    form->addRow(NewLabel(page, "lblSalesLoc", QStringLiteral("Sales Location:")), cbxSalesLoc);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(grdSalesLocations, 1);
    layout->addLayout(form);
    layout->addWidget(bar);
    ConnectDetailButtons(btnAddSalesLoc, btnSaveSalesLoc, btnDelSalesLoc, frmDM->qryItems, ds);
    return page;
}

// Both showEvent and hideEvent ask this before they get the scanner, so the service is requested
// only when it is registered. The setting alone is not enough.
bool TfrmItems::ScannerUsed() const
{
    return Prefs && Prefs->UseBarcodeReader && Services::IsRegistered<TScanDeviceServices>();
}

// Applies whatever may have changed since the last showing, such as tax names, custom fields and
// the optional tabs, and then reads the data. The tabs are hidden or shown before the General tab
// is brought to the front, so that the page opens on the same tab each time.
void TfrmItems::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    LoadGridLayouts(
        {grdItems, grdPriceSchedules, grdSalesLocations, tsIngredients->grdComps, tsInventory->grdStockLocs},
        QStringLiteral("Items"));
    // A loaded layout may leave the grid without a sort column; the list then falls back to the
    // order by code that the constructor chose.
    if (grdItems->SortFieldName().isEmpty()) grdItems->SetSortFieldName(QStringLiteral("code"));
    const bool taxes[] = {CalcTax, CalcTax2, CalcTax3, CalcTax4, CalcTax5, CalcTax6};
    const QString names[] = {TaxName, TaxName2, TaxName3, TaxName4, TaxName5, TaxName6};
    for (int n = 0; n < 6; ++n) {
        chkApplyTax[n]->setVisible(taxes[n]);
        // A tax without a name keeps the caption its box already has, such as "Apply Tax 2" from
        // BuildGeneral.
        if (!names[n].isEmpty()) chkApplyTax[n]->setText(names[n]);
    }
    // One named custom field is enough to show the Custom tab; with none the whole tab is hidden,
    // not just its rows.
    bool anyCustom = false;
    for (int n = 0; n < 9; ++n) {
        const QString name = customName(n);
        lblCField[n]->setText(name);
        lblCField[n]->setVisible(!name.isEmpty());
        edtCField[n]->setVisible(!name.isEmpty());
        anyCustom = anyCustom || !name.isEmpty();
    }
    pgcItem->setTabVisible(pgcItem->indexOf(tsCustom), anyCustom);
    pgcItem->setTabVisible(pgcItem->indexOf(tsSalesLocations), Prefs && Prefs->UseSalesLocations);
    pgcItem->setTabVisible(pgcItem->indexOf(tsInventory), TItemInventoryPage::Allowed());
    pgcItem->setCurrentWidget(tsGeneral);
    // actImportExecute gets the import dialog without testing for it, so the command must stay
    // disabled where none is registered.
    actImport->setEnabled(Services::IsRegistered<TDataImportDialog>());
    // The category lists are filled before the items are read, so that the names are there when
    // the rows appear. OpenCurrentTab comes last, since the detail rows depend on the current
    // item.
    RunPageCommand([this] {
        FillLists();
        Requery();
        OpenCurrentTab();
    });
    if (ScannerUsed()) {
        TBarcodeScannerDevice &scanner = Services::Get<TScanDeviceServices>().BarcodeScanner();
        // The handler captures this page. It is set again at each showing, before the device is
        // enabled, so that a label read right away has somewhere to go.
        scanner.SetDataHandler(
            [this](const QString &label) { RunPageCommand([this, label] { ScanData(label); }); });
        scanner.EnableDevice();
    }
}

// The layouts are saved and the scanner is turned off outside the command below, so neither
// depends on whether the pending edits can be posted.
void TfrmItems::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    SaveGridLayouts(
        {grdItems, grdPriceSchedules, grdSalesLocations, tsIngredients->grdComps, tsInventory->grdStockLocs},
        QStringLiteral("Items"));
    if (ScannerUsed()) Services::Get<TScanDeviceServices>().BarcodeScanner().DisableDevice();
    // A pending edit is saved first; when it cannot be, the page keeps it for the user to mend.
    RunPageCommand([this] {
        // The detail rows are posted before the item, and the posts come before the closing of the
        // lists they belong to. If one of them throws, the lines after it do not run: the search
        // text, the opened tabs and the item dataset then stay as they are.
        PostIfEditing(*frmDM->qryPriceSchedules);
        PostIfEditing(*tblItemSalesLocations);
        tsIngredients->Close();
        PostIfEditing(items());
        // The next showing starts with the full list, not with the last search.
        m_searchText.clear();
        cbxSearch->setEditText(QString());
        tsInventory->Close();
        tblItemSalesLocations->Close();
        frmDM->qryPriceSchedules->Close();
        // Forgetting the tabs goes together with closing their datasets: a tab left in the set
        // would not be opened again by OpenCurrentTab and would stay empty.
        m_openedTabs.clear();
        items().Close();
    });
}

// A request to close the page is refused; it goes out of sight by being hidden, and hideEvent does
// the saving.
void TfrmItems::closeEvent(QCloseEvent *event)
{
    event->ignore();
}

// The Note column takes the width left over, but at least 40: a page 1000 wide gives it 774, and
// one 200 wide gives 40 instead of -26.
void TfrmItems::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    grdItems->setColumnWidth(4, qMax(40, width() - 226));
}

// A double click on the icon acts as a click on the load button. The event is not swallowed but
// goes on to the base class.
bool TfrmItems::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == imgIcon && event->type() == QEvent::MouseButtonDblClick) btnLoadIcon->click();
    return QWidget::eventFilter(watched, event);
}

void TfrmItems::FillLists()
{
    // The lists and the Category column's names are read again only when a category or modifier category
    // changed since, here or on another workstation.
    const QVariant stamp =
        frmDM->co.RowsStamp({{QStringLiteral("ItemCat"), QStringLiteral("itemcatid"),
                              QStringLiteral("parenticid"), QStringLiteral("name")},
                             {QStringLiteral("ModCat"), QStringLiteral("modcatid"), QStringLiteral("name")}});
    // An equal stamp means that the combos and names already match the tables, so repeated
    // showings of the page cost one small query.
    if (stamp == m_listsStamp) return;
    FillKeyedCombo(cbxCategory, QStringLiteral("select itemcatid, name from ItemCat order by name"),
                   m_categoryLink);
    FillKeyedCombo(cbxModCat, QStringLiteral("select modcatid, name from ModCat order by name"),
                   m_modCatLink);
    frmDM->qryItemCatNames->Close();
    frmDM->qryItemCatNames->Open();
    // The new stamp is kept only after the lists are filled. If a fill throws, the old one stays
    // and the next call tries again.
    m_listsStamp = stamp;
}

// Reads the list anew from the current search text and sort column. A pending edit is posted
// first, so the fresh rows contain it; if the post throws, the query is not touched. It also
// serves to open the dataset after a Close, as actNewItemExecute, actDelItemExecute and
// actImportExecute use it.
void TfrmItems::Requery()
{
    Dataset &ds = items();
    PostIfEditing(ds);
    // The trailing spaces here and after the WHERE part keep the appended clauses apart. A null
    // altname or note does not hide an item: its comparison gives null, and another column that
    // matches still makes the OR true.
    QString sql = QStringLiteral("SELECT * FROM Item ");
    // The text is a parameter: quotes and wildcard characters in it are searched for as they are.
    if (!m_searchText.isEmpty())
        sql += QStringLiteral(
            "WHERE (position(:search in lower(code)) > 0 or position(:search in lower(name)) > 0 "
            "or position(:search in lower(altname)) > 0 or position(:search in lower(note)) > 0) ");
    sql += grdItems->GetOrderByClause();
    DebugTrace(QStringLiteral("Items.SQL:\n") + sql);
    // Read in place: the item's pages keep their rows while the same item stays current.
    ds.SetSQL(sql, true);
    // The parameter exists only when the WHERE part was added, so the same test is used. The text
    // is put in lower case to match lower() on the columns: "Tea" finds "Green TEA". It must be
    // set after SetSQL and before Reopen.
    if (!m_searchText.isEmpty()) ds.ParamByName(QStringLiteral("search")).SetAsString(m_searchText.toLower());
    ds.Reopen();
    UpdateCommands();
}

// The rows of a detail page are read when the page comes to the front, then follow the current item until
// the list is hidden: the pages behind it cost nothing while the user only browses the list.
void TfrmItems::OpenCurrentTab()
{
    QWidget *tab = pgcItem->currentWidget();
    // A page read once follows the current item by itself: coming back to it reads nothing.
    if (m_openedTabs.contains(tab)) return;
    // General, Custom and Recipe show fields of the item itself, so they match no branch and are
    // only marked as opened.
    if (tab == tsPriceSchedule)
        frmDM->qryPriceSchedules->Open();
    else if (tab == tsSalesLocations) {
        // The list of locations is filled before the rows are opened, so that the combo can show
        // the name of the first one.
        FillKeyedCombo(cbxSalesLoc,
                       QStringLiteral("select saleslocid, name from SalesLoc order by saleslocid"),
                       m_salesLocLink);
        tblItemSalesLocations->Open();
    } else if (tab == tsInventory)
        tsInventory->Open();
    else if (tab == tsIngredients)
        tsIngredients->Open();
    // The tab is marked last: if opening it throws, it does not count as read, and coming back to
    // it tries again.
    m_openedTabs.insert(tab);
}

// Trims the text first, so a search of blanks counts as no search and lists the items unfiltered.
// Only real search texts are added to the combo's values.
void TfrmItems::FindNow()
{
    m_searchText = cbxSearch->currentText().trimmed();
    if (!m_searchText.isEmpty()) cbxSearch->AddValue(m_searchText);
    Requery();
}

void TfrmItems::ClearSearch()
{
    m_searchText.clear();
    cbxSearch->setEditText(QString());
    Requery();
}

// Delete and Edit need a current item; Add stays usable on an empty list. Called after a requery
// and on each reset of the dataset.
void TfrmItems::UpdateCommands()
{
    const bool rows = hasItem();
    actDelItem->setEnabled(rows);
    actEditItem->setEnabled(rows);
}

// The new item is posted as soon as it is appended and then put into edit again, so the user's
// typing changes a row that has already been posted. An earlier pending edit is posted before the
// new row is added. When the dataset is closed, Requery opens it first.
void TfrmItems::actNewItemExecute()
{
    Dataset &ds = items();
    if (!ds.Active()) Requery();
    actDelItem->setEnabled(true);
    PostIfEditing(ds);
    ds.Append();
    PostIfEditing(ds);
    ds.Edit();
}

void TfrmItems::actDelItemExecute()
{
    Dataset &ds = items();
    if (!hasItem()) return;
    const QString question = TranslateText(63, QStringLiteral("Delete item")) + QStringLiteral(" \"") +
                             ds.FieldByName(QStringLiteral("name")).AsString() + QStringLiteral("\"?");
    if (!AskWarning(question)) return;
    // An item still being inserted has no stored row to delete, so dropping the insert is enough
    // and the list need not be read again.
    if (ds.State() == DatasetState::Insert) {
        ds.Cancel();
        return;
    }
    // A refused delete keeps the pending edit for the user.
    DeleteItem(frmDM->co, ds.FieldByName(QStringLiteral("itemid")).AsInteger());
    // The pending edit must be dropped before Requery, which posts pending edits and would
    // otherwise try to write to the item just deleted.
    ds.Cancel();
    ds.Close();
    Requery();
}

// Offers the columns that can be imported, captioned like the controls on the General tab. Each
// code string begins with the field name and may add a type, a length and "required"; the last
// argument is true for code, name, price and note and false for the rest. Taxes are offered only
// when in use: the second one gives "applytax2,boolean".
void TfrmItems::actImportExecute()
{
    const auto caption = [](QLabel *label) { return ImportCaption(label->text()); };
    const auto check = [](QCheckBox *box) { return box->text(); };
    auto *page = tsGeneral;
    // The labels are found by the names BuildGeneral gave them, and caption uses the result
    // without a null test, so each name asked for below must exist on that page.
    const auto label = [page](const char *name) { return page->findChild<QLabel *>(QLatin1String(name)); };
    TCheckBoxListItems columns;
    columns.AddChecked(caption(label("lblCode")), QStringLiteral("code,string,20"), true);
    columns.AddChecked(caption(label("lblBarcode")), QStringLiteral("barcode,string,50"), false);
    columns.AddChecked(caption(label("lblName")), QStringLiteral("name,string,100,required"), true);
    columns.AddChecked(caption(label("lblPrice")), QStringLiteral("price,float,0,required"), true);
    columns.AddChecked(caption(label("lblNote")), QStringLiteral("note,string,150"), true);
    columns.AddChecked(caption(label("lblCategory")) + QStringLiteral(" Code"),
                       QStringLiteral("itemcatid,integer"), false);
    columns.AddChecked(caption(label("lblCategory")) + QStringLiteral(" Name"), QStringLiteral("itemcatname"),
                       false);
    columns.AddChecked(caption(label("lblModCat")), QStringLiteral("modcatid,integer"), false);
    columns.AddChecked(check(chkAskForPrice), QStringLiteral("askforprice,boolean"), false);
    columns.AddChecked(check(chkNonTaxable), QStringLiteral("nontaxable,boolean"), false);
    const bool taxes[] = {CalcTax, CalcTax2, CalcTax3, CalcTax4, CalcTax5, CalcTax6};
    for (int n = 0; n < 6; ++n)
        if (taxes[n])
            columns.AddChecked(check(chkApplyTax[n]), taxField(n) + QStringLiteral(",boolean"), false);
    columns.AddChecked(QStringLiteral("Cost"), QStringLiteral("cost"), false);
    columns.AddChecked(QStringLiteral("Qty"), QStringLiteral("onhqty"), false);
    columns.AddChecked(QStringLiteral("Sales Locations"), QStringLiteral("salesloc"), false);
    // The list is closed and read again only when the dialog returns true; otherwise it stays open
    // as it was.
    if (Services::Get<TDataImportDialog>().ShowDataImport(QStringLiteral("Item"), columns)) {
        items().Close();
        Requery();
    }
}

// Puts the current item's recipe in the editor, or clears it when there is no item. While the
// recipe is being edited it does nothing, since the typed text is not yet in the record and would
// be overwritten by the stored one.
void TfrmItems::ShowRecipe()
{
    if (m_recipeEdited) return;
    // Held for as long as the text is being set, so that the contentsChanged handler does not take
    // the loading for typing.
    m_loadingRecipe = true;
    const QString text = hasItem() ? items().FieldByName(QStringLiteral("recipe")).AsString() : QString();
    // Older databases hold plain text: it shows as it is and stays stored so until the recipe is edited.
    if (Qt::mightBeRichText(text))
        memRecipe->setHtml(text);
    else
        memRecipe->setPlainText(text);
    m_loadingRecipe = false;
}

// Stores the picture and posts the item at once, so other pending changes to the item are saved
// along with it. An edit or insert already under way is continued, not started again. An empty
// array is stored as null, which is what the icon commands and the query in SaveAllIcons test for.
void TfrmItems::SetIcon(const QByteArray &Bitmap)
{
    Dataset &ds = items();
    if (ds.State() == DatasetState::Browse) ds.Edit();
    if (Bitmap.isEmpty())
        ds.FieldByName(QStringLiteral("largeicon")).Clear();
    else
        ds.FieldByName(QStringLiteral("largeicon")).SetValue(Bitmap);
    PostIfEditing(ds);
}

// Without a current item the file is not even read.
void TfrmItems::LoadIconFromFile(const QString &FileName)
{
    if (hasItem()) SetIcon(IconBitmapFromFile(FileName));
}

// Writes the bytes as the item holds them, pending or not. No item or no icon means that no file
// is written.
void TfrmItems::SaveIconToFile(const QString &FileName)
{
    Dataset &ds = items();
    if (!hasItem() || ds.FieldByName(QStringLiteral("largeicon")).IsNull()) return;
    WriteIconFile(FileName, ds.FieldByName(QStringLiteral("largeicon")).Value().toByteArray());
}

// Works on the whole Item table, not on the rows found by the current search. The folder is made
// first, so a failure there stops the work before any item is posted or file written.
void TfrmItems::SaveAllIcons()
{
    const QString folder = frmDM->DataFolder + QStringLiteral("Icons/");
    if (!QDir().mkpath(folder))
        throw EFileError(
            TranslateText(14308, QStringLiteral("The folder \"%1\" cannot be made.")).arg(folder), 14308);
    // The icons are read by a query of their own, which sees a pending change only once it is
    // posted.
    PostIfEditing(items());
    QSqlQuery q = frmDM->co.Run(
        QStringLiteral("select name, largeicon from Item where largeicon is not null order by itemid"), {});
    while (q.next()) {
        const QByteArray bitmap = q.value(1).toByteArray();
        // Data that Qt cannot read as a picture gives an image of height 0; such a row is passed
        // over and the others are still written.
        if (QImage::fromData(bitmap).height() <= 0) continue;
        WriteIconFile(folder + ItemIconFileName(q.value(0).toString()), bitmap);
    }
    ShowMessage(TranslateText(738, QStringLiteral("All icons have been successfully saved to the folder")) +
                QStringLiteral(":\n") + QDir::toNativeSeparators(folder));
}

// The export gets the connection and the file name but neither the dataset nor the search text, so
// a pending edit has to be posted first to be part of it.
void TfrmItems::ExportToFile(const QString &FileName)
{
    PostIfEditing(items());
    ExportItems(frmDM->co, FileName);
}

// A scanned label becomes the current item's barcode, replacing the one it had; it does not search
// for an item. The change is left pending, so the user can still save or cancel it. Labels that
// arrive while the page is hidden or has no item are dropped.
void TfrmItems::ScanData(const QString &Label)
{
    Dataset &ds = items();
    if (!hasItem() || !isVisible()) return;
    if (ds.State() == DatasetState::Browse) ds.Edit();
    ds.FieldByName(QStringLiteral("barcode")).SetAsString(Label);
}
