/*
 * Shows and edits the component rows of the item current in frmDM->qryItems, costing them as they
 * are read and summing the costs under the grid. The rows come from a dataset with qryItems as its
 * master, so they follow that item. OnCalcFields works out a row's cost; the dataset's signals
 * then lead to ShowTotal, which adds the costs up or shows why a costing failed. Adding and
 * deleting write through the stock logic, not through this dataset, and therefore end in Reload.
 */
#include "pos/catalog/ItemIngredients.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/DatasetModelAccess.h"
#include "data/FormPlacement.h"
#include "data/SettingsGlobals.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Translator.h"
#include "logic/ItemStock.h"
#include "logic/MoneyText.h"
#include "logic/OrderStock.h"
#include "pos/catalog/ChooseItem.h"
#include "data/controls/PageCommands.h"
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QVBoxLayout>

namespace {

Dataset &items()
{
    return *frmDM->qryItems;
}

} // namespace

TItemIngredientsPage::TItemIngredientsPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tsIngredients"));
    qryComps = new Dataset(frmDM->co, this);
    qryComps->SetSQL(QStringLiteral(
        "select c.itemcompid, c.itemid, c.compitemid, c.qty, i.name, u.name as unitname from ItemComp c "
        "join Item i on i.itemid = c.compitemid left join InvUnit u on u.invunitid = i.invunitid "
        "where c.itemid = :itemid order by c.itemcompid"));
    qryComps->UpdateTable = QStringLiteral("ItemComp");
    qryComps->KeyFields = QStringLiteral("itemcompid");
    qryComps->SetMasterSource(frmDM->qryItems);
    // Leaves qty as the one stored field open to typing: the keys must not change here, and name
    // and unitname are joined from Item and InvUnit while posts go to ItemComp.
    for (const char *shown : {"itemcompid", "itemid", "compitemid", "name", "unitname"})
        qryComps->DefineField(QLatin1String(shown)).ReadOnly = true;
    qryComps->AddCalculatedField(QStringLiteral("cost"));
    // An AppError from the costing is caught here so that one component that cannot be costed does
    // not stop the rows from being read.
    qryComps->OnCalcFields = [this](Dataset &ds) {
        try {
            ds.FieldByName(QStringLiteral("cost"))
                .SetAsMoney(CalcItemCost(ds.FieldByName(QStringLiteral("compitemid")).AsInteger(),
                                         ds.FieldByName(QStringLiteral("qty")).AsFloat()));
        } catch (const AppError &e) {
            m_costError = e.message(); // the row keeps no cost; the total says why
        }
    };

    grdComps = NewDatasetGrid(this, "grdComps", qryComps,
                              {{QStringLiteral("name"), QStringLiteral("Name")},
                               {QStringLiteral("qty"), QStringLiteral("Qty")},
                               {QStringLiteral("unitname"), QStringLiteral("Unit")},
                               {QStringLiteral("cost"), QStringLiteral("Cost")}},
                              m_access);
    PostFromGrid(grdComps, qryComps, true);
    auto *bar = NewButtonBar(this, "pnlCompButtons", {&btnAddComp, &btnDelComp, &btnSaveComps},
                             {{"btnAddComp", "Add"}, {"btnDelComp", "Delete"}, {"btnSaveComps", "Save"}});
    txtTotalCost = NewLabel(this, "txtTotalCost", TranslateText(14403, QStringLiteral("none")));
    auto *total = new QHBoxLayout;
    total->addStretch();
    total->addWidget(NewLabel(this, "lblTotalCost", QStringLiteral("Total cost:")));
    total->addWidget(txtTotalCost);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grdComps, 1);
    layout->addLayout(total);
    layout->addWidget(bar);

    connect(btnAddComp, &QAbstractButton::clicked, this, [this] { RunPageCommand([this] { AddComponent(); }); });
    connect(btnDelComp, &QAbstractButton::clicked, this, [this] { RunPageCommand([this] { DeleteComponent(); }); });
    connect(btnSaveComps, &QAbstractButton::clicked, this,
            [this] { RunPageCommand([this] { PostIfEditing(*qryComps); }); });
    // A typed quantity, a new row or a removed one changes the sum, and a reset brings other rows,
    // so each of these works out the total again.
    for (auto signal : {&Dataset::rowChanged, &Dataset::rowRemoved, &Dataset::rowInserted})
        connect(qryComps, signal, this, &TItemIngredientsPage::ShowTotal);
    connect(qryComps, &Dataset::reset, this, &TItemIngredientsPage::ShowTotal);
}

TItemIngredientsPage::~TItemIngredientsPage()
{
    // The grid reads through m_access, a member, which is destroyed before QWidget's destructor
    // deletes the child widgets; the grid must let go of it first.
    grdComps->SetDataSet(nullptr);
}

void TItemIngredientsPage::Open()
{
    ShowAsQuantity(qryComps, QStringLiteral("qty"));
    qryComps->DefineField(QStringLiteral("cost")).DisplayFormat = MoneyFormat;
    qryComps->Open();
}

void TItemIngredientsPage::Close()
{
    // Posted while the dataset is still open, so that a quantity typed but not saved is not lost
    // by the close.
    PostIfEditing(*qryComps);
    qryComps->Close();
}

void TItemIngredientsPage::ShowTotal()
{
    QString text = TranslateText(14403, QStringLiteral("none"));
    // A costing error goes before the sum, which would lack that row's cost. It is cleared once
    // shown, so the next call without a new error shows the total again.
    if (!m_costError.isEmpty()) {
        text = m_costError;
        m_costError.clear();
    } else if (qryComps->Active() && !qryComps->IsEmpty()) {
        const int cost = qryComps->FieldIndex(QStringLiteral("cost"));
        Money sum;
        // Reads by row number, which leaves the current row where the user has it. Rows costing
        // 1.50 and 0.75 give 2.25.
        for (int row = 0; row < qryComps->RecordCount(); ++row) {
            Param value;
            value.SetValue(qryComps->ValueAt(row, cost));
            sum += value.AsMoney();
        }
        text = FormatMoneyWithSymbol(sum);
    }
    txtTotalCost->setText(text);
}

void TItemIngredientsPage::Reload(int ItemCompId)
{
    // The item row took hascomps and its flags from the same unit of work.
    items().Refresh();
    qryComps->Close();
    qryComps->Open();
    // An ItemCompId of 0, as after a delete, has no row to go back to; after an add the new row
    // becomes the current one.
    if (ItemCompId) qryComps->Locate(QStringLiteral("itemcompid"), ItemCompId);
}

void TItemIngredientsPage::AddComponent()
{
    Dataset &item = items();
    if (!item.Active() || item.IsEmpty()) return;
    // Both datasets are posted before the picker opens, because Reload later refreshes the one and
    // closes the other. These posts stand even when the picker is cancelled.
    PostIfEditing(item);
    PostIfEditing(*qryComps);
    int comp = 0;
    if (!ShowChooseItem(QString(), comp, cimStockItems)) return;
    Reload(AddItemComponent(item.FieldByName(QStringLiteral("itemid")).AsInteger(), comp));
}

void TItemIngredientsPage::DeleteComponent()
{
    Dataset &comps = *qryComps;
    if (!comps.Active() || comps.IsEmpty()) return;
    const QString question = TranslateText(689, QStringLiteral("Are you sure you want to delete")) +
                             QStringLiteral(" %1?").arg(comps.FieldByName(QStringLiteral("name")).AsString());
    if (QMessageBox::question(this, QApplication::applicationDisplayName(), question,
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    PostIfEditing(items());
    const int row = comps.FieldByName(QStringLiteral("itemcompid")).AsInteger();
    // A quantity being typed in the row is dropped, not posted, as the row is about to go. The key
    // was read just before, while the row was surely still current.
    if (comps.State() != DatasetState::Browse) comps.Cancel();
    DeleteItemComponent(row);
    Reload(0);
}
