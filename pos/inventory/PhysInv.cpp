/*
 * Shows the stock rows of the current location in a grid, takes typed counts and books or prints
 * them. Showing the page offers to discard unbooked counts, fills the category box and calls
 * Requery; hiding it posts the row being edited and closes the dataset. Requery rebuilds the query
 * from category, sort and location and notes the newest stocktake in m_seenStocktake, which
 * UpdateCounts compares with the table when its own booking finds nothing. Requery, booking and
 * printing first post the row being edited, so that a half-entered count is included.
 */
#include "pos/inventory/PhysInv.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/DatasetModelAccess.h"
#include "data/FormPlacement.h"
#include "data/LoginValues.h"
#include "data/SettingsGlobals.h"
#include "data/controls/PageCommands.h"
#include "data/services/DocumentServices.h"
#include "data/services/Prompt.h"
#include "data/services/Services.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Translator.h"
#include "logic/ItemStock.h"
#include "logic/PhysInv.h"
#include "logic/WorkStation.h"
#include "pos/inventory/PhysInvPrintOpts.h"
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QSqlQuery>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

// A QPointer turns null by itself when the page is destroyed, so a test for null is enough before
// using it.
QPointer<QWidget> frmPhysInv;

namespace {

// The column of the counts, the only one typed into, on a light cream background unless selected.
class TPhysQtyDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *Option, const QModelIndex &Index) const override
    {
        // The base class fills the whole option, background included, from the model, so the cream
        // colour has to be set after it.
        QStyledItemDelegate::initStyleOption(Option, Index);
        if (!(Option->state & QStyle::State_Selected)) Option->backgroundBrush = QColor(245, 245, 220);
    }
};

// The grid's columns in their fixed order (the printout of the visible columns follows it).
const char *const PhysInvColumns[][2] = {{"code", "Code"},          {"barcode", "Barcode"},
                                         {"name", "Name"},          {"physqty", "Physical Qty"},
                                         {"onhqty", "On Hand Qty"}, {"physdiff", "Difference"},
                                         {"unitname", "Unit"},      {"avgonhcost", "Average Cost"}};

} // namespace

TfrmPhysInv::TfrmPhysInv(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmPhysInv"));
    setWindowTitle(QStringLiteral("Physical Inventory"));
    qryPhysInv = new Dataset(frmDM->co, this);
    qryPhysInv->UpdateTable = QStringLiteral("PhysCount");
    qryPhysInv->KeyFields = QStringLiteral("itemid");
    // A count belongs to the item at this page's stock location only.
    qryPhysInv->ModifySQL = PhysCountPostSQL();
    // physqty is left out of this list on purpose of editing: it is the one queried column here
    // that must accept typing.
    for (const char *shown :
         {"itemid", "stocklocid", "code", "barcode", "name", "onhqty", "onhcost", "unitname"})
        qryPhysInv->DefineField(QLatin1String(shown)).ReadOnly = true;
    qryPhysInv->AddCalculatedField(QStringLiteral("physdiff"));
    qryPhysInv->AddCalculatedField(QStringLiteral("avgonhcost"));
    // physdiff stays unset while either quantity is null, so an item not yet counted differs from
    // one counted as 0. A count of 7 against 10 on hand gives -3. The average cost is computed
    // only for a quantity above 0, which also keeps a zero divisor away from UnitCostOf.
    qryPhysInv->OnCalcFields = [](Dataset &ds) {
        const Field phys = ds.FieldByName(QStringLiteral("physqty"));
        const Field onHand = ds.FieldByName(QStringLiteral("onhqty"));
        if (!phys.IsNull() && !onHand.IsNull())
            ds.FieldByName(QStringLiteral("physdiff")).SetAsFloat(phys.AsFloat() - onHand.AsFloat());
        if (onHand.AsFloat() > 0)
            ds.FieldByName(QStringLiteral("avgonhcost"))
                .SetAsMoney(UnitCostOf(Money::fromDouble(ds.FieldByName(QStringLiteral("onhcost")).AsFloat()),
                                       onHand.AsFloat()));
    };

    auto *top = NewKeltroPanel(this, "pnlTop", "searchbar", cslNone);
    auto *topLayout = new QHBoxLayout(top);
    cbxInvCat = new QComboBox(top);
    cbxInvCat->setObjectName(QStringLiteral("cbxInvCat"));
    topLayout->addWidget(NewLabel(top, "lblInvCat", QStringLiteral("Inventory category:")));
    topLayout->addWidget(cbxInvCat);
    topLayout->addStretch();
    btnUpdate = NewKeltroButton(top, "btnUpdate", QStringLiteral("Update"));
    btnPrint = NewKeltroButton(top, "btnPrint", QStringLiteral("Print"));
    topLayout->addWidget(btnUpdate);
    topLayout->addWidget(btnPrint);

    QList<std::pair<QString, QString>> columns;
    for (const auto &c : PhysInvColumns)
        columns.append({QLatin1String(c[0]), QLatin1String(c[1])});
    grdPhysInv = NewDatasetGrid(this, "grdPhysInv", qryPhysInv, columns, m_access);
    grdPhysInv->SetChangeColumnsVisibility(true);
    grdPhysInv->SetSortFieldName(QStringLiteral("code"));
    // Column 3 is the position of physqty in PhysInvColumns; moving that entry means changing this
    // number too.
    grdPhysInv->setItemDelegateForColumn(3, new TPhysQtyDelegate(grdPhysInv));
    PostFromGrid(grdPhysInv, qryPhysInv, true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(top);
    layout->addWidget(grdPhysInv, 1);

    // The activated signal comes only from a choice by the user, so refilling the box in
    // FillCategories does not start a query of its own.
    connect(cbxInvCat, &QComboBox::activated, this, [this] { RunPageCommand([this] { Requery(); }); });
    connect(grdPhysInv, &TKeltroDBGrid::OnSortByColumn, this,
            [this] { RunPageCommand([this] { Requery(); }); });
    connect(btnUpdate, &QAbstractButton::clicked, this,
            [this] { RunPageCommand([this] { UpdateCounts(); }); });
    connect(btnPrint, &QAbstractButton::clicked, this, [this] { RunPageCommand([this] { Print(); }); });
    // The page shows the location that Update books: a count typed is kept at the location it was typed for.
    connect(&CurrentLocations(), &TCurrentLocationsSignal::Changed, this, [this] {
        // While the page is hidden its dataset is closed and a change of location needs no query;
        // showEvent queries with the location then current.
        if (qryPhysInv->Active()) RunPageCommand([this] { Requery(); });
    });
}

TfrmPhysInv::~TfrmPhysInv()
{
    // The grid lets go of the dataset while everything still exists: m_access is destroyed right
    // after this body, and the base class deletes the child widgets and the dataset only later.
    grdPhysInv->SetDataSet(nullptr);
}

int TfrmPhysInv::InvCatId() const
{
    // An empty box has no current data, which converts to 0 and so means all categories.
    return cbxInvCat->currentData().toInt();
}

void TfrmPhysInv::FillCategories()
{
    // Refilled at each showing, so an earlier choice is dropped and the page starts with all
    // categories.
    cbxInvCat->clear();
    cbxInvCat->addItem(QStringLiteral("All categories"), 0);
    QSqlQuery q = frmDM->co.Run(QStringLiteral("select invcatid, name from InvCat order by name"), {});
    while (q.next())
        cbxInvCat->addItem(q.value(1).toString(), q.value(0).toInt());
    cbxInvCat->setCurrentIndex(0);
}

void TfrmPhysInv::Requery()
{
    // Must precede Close below, since a change of category, sort or location can arrive while a
    // count is still being typed.
    PostIfEditing(*qryPhysInv);
    // The calculated columns are not in the table: a sort on them falls back to the code.
    QString sortField = grdPhysInv->SortFieldName();
    if (sortField.isEmpty() || sortField == QLatin1String("physdiff") ||
        sortField == QLatin1String("onhqty") || sortField == QLatin1String("avgonhcost"))
        sortField = QStringLiteral("code");
    // A column name cannot be passed as a query parameter, so it is built into the SQL text.
    const QString order =
        QStringLiteral(" order by item.%1 %2").arg(sortField, SortOrderName(grdPhysInv->SortFieldOrder()));
    const int category = InvCatId();
    qryPhysInv->Close();
    qryPhysInv->SetSQL(PhysInvGridSQL(category != 0, order));
    qryPhysInv->ParamByName(QStringLiteral("stocklocid")).SetAsInteger(CurrentStockLocID);
    // The condition must match the flag given to PhysInvGridSQL above, which selects the text with
    // or without the category.
    if (category != 0) qryPhysInv->ParamByName(QStringLiteral("invcatid")).SetAsInteger(category);
    qryPhysInv->Open();
    // An empty table gives null, which becomes 0, so that the first stocktake booked later still
    // counts as newer.
    m_seenStocktake = frmDM->co.SelectValue(QStringLiteral("select max(invupdateid) from InvUpdate")).toInt();
}

void TfrmPhysInv::UpdateCounts()
{
    PostIfEditing(*qryPhysInv);
    if (BookPhysCounts(frmDM->co, InvCatId(), CurrentWorkerID) == 0) {
        // Nothing booked: when a stocktake was booked since the page read the counts, it took them.
        QSqlQuery q = frmDM->co.Run(
            QStringLiteral("select first 1 u.invupdateid, u.sdate, trim(coalesce(w.fname, '') || ' ' || "
                           "coalesce(w.lname, '')) from InvUpdate u left join Worker w on w.workerid = "
                           "u.workerid where u.invupdateid > ? order by u.invupdateid desc"),
            {m_seenStocktake});
        // With 41 seen, a stocktake 42 is found here and reported. No row means that no newer
        // stocktake exists, and the page is simply queried again below.
        if (q.next()) {
            const QString text =
                TranslateText(17015, QStringLiteral("Another workstation has just booked these counts: "
                                                    "stocktake No %1 at %2 by %3. Nothing was booked here."))
                    .arg(q.value(0).toString(),
                         q.value(1).toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm")),
                         q.value(2).toString());
            // The message is complete by now, as the query's values cannot be read after finish;
            // the cursor is released before Requery runs its own queries.
            q.finish();
            // Querying before the throw refreshes the grid and moves m_seenStocktake on, so
            // pressing Update again does not report the same stocktake.
            Requery();
            throw AppError(text, 17015);
        }
    }
    Requery();
}

void TfrmPhysInv::Print()
{
    PostIfEditing(*qryPhysInv);
    const int choice = TfrmPhysInvPrintOpts::Execute(this);
    // The dialog gives -1 when it is left without OK, and then nothing is printed; 0 is a valid
    // choice.
    if (choice >= 0) PrintChoice(choice);
}

void TfrmPhysInv::PrintChoice(int Choice)
{
    auto &documents = Services::Get<TPhysInvDocuments>();
    if (Choice == 4) {
        // The eight flags follow the order of PhysInvColumns, so a column added there needs this
        // size and the loop's limit raised.
        std::array<bool, 8> shown{};
        for (int i = 0; i < 8; ++i)
            shown[size_t(i)] = !grdPhysInv->isColumnHidden(i);
        Services::Get<TReportViewer>().ShowReport(documents.PhysInvHtml(*qryPhysInv, shown), false);
        return;
    }
    QString title = TranslateText(862, QStringLiteral("Physical Inventory"));
    if (InvCatId() != 0) title += QStringLiteral(": ") + cbxInvCat->currentText();
    documents.PreviewPhysInvSheet(Choice, *qryPhysInv, title);
}

void TfrmPhysInv::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    LoadGridLayouts({grdPhysInv}, QStringLiteral("PhysInv"));
    // PrintChoice needs the documents service for every choice and the viewer for choice 4, so the
    // button requires both.
    btnPrint->setEnabled(Services::IsRegistered<TPhysInvDocuments>() &&
                         Services::IsRegistered<TReportViewer>());
    RunPageCommand([this] {
        ShowAsQuantity(qryPhysInv, QStringLiteral("physqty"));
        ShowAsQuantity(qryPhysInv, QStringLiteral("onhqty"));
        ShowAsQuantity(qryPhysInv, QStringLiteral("physdiff"));
        qryPhysInv->DefineField(QStringLiteral("avgonhcost")).DisplayFormat = MoneyFormat;
        // Counts typed earlier, perhaps on another workstation, are discarded only when the user agrees.
        if (HasPendingPhysCounts(frmDM->co) &&
            AskYesNoDefaultNo(
                TranslateText(17010, QStringLiteral("Counts typed earlier have not been booked. Discard "
                                                    "them?"))))
            ClearPhysCounts(frmDM->co, 0);
        // The box is filled first because Requery reads the category from it, and both come after
        // the question so that discarded counts are no longer queried.
        FillCategories();
        Requery();
    });
}

void TfrmPhysInv::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    SaveGridLayouts({grdPhysInv}, QStringLiteral("PhysInv"));
    RunPageCommand([this] {
        // A count still being typed is posted before the dataset closes, so leaving the page does
        // not drop it.
        PostIfEditing(*qryPhysInv);
        qryPhysInv->Close();
    });
}
