/*
 * Lets the user move lines between an existing order and a newly made one, shown in two grids.
 * Both grids read the same query with different order ids; Move changes the database and reopens
 * the two data sets, so the grids show what is stored. Moves are written as they are made, and
 * closing the dialog takes none of them back. SplitOrder wraps this: it makes the new order first,
 * runs the dialog, then removes the new order if it is empty and stores the totals.
 */
#include "pos/orders/SplitOrder.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/DatasetModelAccess.h"
#include "data/SettingsGlobals.h"
#include "data/Transaction.h"
#include "data/controls/PageCommands.h"
#include "data/services/PosServices.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/controls/KeltroPanel.h"
#include "logic/DeleteOrder.h"
#include "logic/OrderLines.h"
#include "logic/OrderUpdate.h"
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const QString Section = QStringLiteral("SplitOrder");

// The data set comes back closed and reopen() opens it. menuitemid is selected without being a
// grid column because Move identifies the line by it, and sorting on it keeps row numbers
// comparable after a reload.
Dataset *linesOf(int OrderId, QObject *Owner)
{
    auto *ds = new Dataset(frmDM->co, Owner);
    ds->SetSQL(QStringLiteral(
        "select m.menuitemid, i.name, m.price, m.qty from MenuItem m "
        "join Item i on i.itemid = m.itemid where m.orderid = :orderid order by m.menuitemid"));
    ds->ParamByName(QStringLiteral("orderid")).SetAsInteger(OrderId);
    ds->DefineField(QStringLiteral("price")).DisplayFormat = MoneyFormat;
    return ds;
}

} // namespace

TfrmSplitOrder::TfrmSplitOrder(int SourceOrderId, int NewOrderId, QWidget *parent)
    : TfrmPOSDlg(parent), m_sourceId(SourceOrderId), m_newId(NewOrderId)
{
    setObjectName(QStringLiteral("frmSplitOrder"));
    setWindowTitle(QStringLiteral("Split Order"));
    auto *header = new QVBoxLayout(pnlHeader);
    header->addWidget(NewLabel(pnlHeader, "lblHeader", windowTitle()));
    // The moves are already stored by the time the dialog closes, so there is nothing for a Cancel
    // to undo.
    btnCancel->hide();

    m_source = linesOf(SourceOrderId, this);
    m_new = linesOf(NewOrderId, this);
    const QList<std::pair<QString, QString>> columns{{QStringLiteral("name"), QStringLiteral("Name")},
                                                     {QStringLiteral("price"), QStringLiteral("Price")},
                                                     {QStringLiteral("qty"), QStringLiteral("Qty")}};
    auto *row = new QHBoxLayout(pnlDetails);
    pnlSource = new QWidget(pnlDetails);
    auto *source = new QVBoxLayout(pnlSource);
    source->setContentsMargins(0, 0, 0, 0);
    grdSource = NewDatasetGrid(pnlSource, "grdSource", m_source, columns, m_sourceAccess);
    source->addWidget(grdSource);
    row->addWidget(pnlSource);
    pnlMiddle = new QWidget(pnlDetails);
    auto *middle = new QVBoxLayout(pnlMiddle);
    middle->addStretch();
    btnMoveOne = NewKeltroButton(pnlMiddle, "btnMoveOne", QStringLiteral(">"));
    btnMoveAll = NewKeltroButton(pnlMiddle, "btnMoveAll", QStringLiteral(">>"));
    btnBackOne = NewKeltroButton(pnlMiddle, "btnBackOne", QStringLiteral("<"));
    btnBackAll = NewKeltroButton(pnlMiddle, "btnBackAll", QStringLiteral("<<"));
    for (TKeltroButton *b : {btnMoveOne, btnMoveAll, btnBackOne, btnBackAll})
        middle->addWidget(b);
    middle->addStretch();
    row->addWidget(pnlMiddle);
    grdNew = NewDatasetGrid(pnlDetails, "grdNew", m_new, columns, m_newAccess);
    row->addWidget(grdNew, 1);
    for (TKeltroDBGrid *grid : {grdSource, grdNew}) {
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    }

    // Makes a handler for one direction and amount. The flags are captured by value because the
    // handlers outlive this constructor. The handler takes no arguments, so it fits both clicked
    // and doubleClicked, whose own arguments Qt drops.
    const auto move = [this](bool ToNew, bool WholeLine) {
        return [this, ToNew, WholeLine] { RunPageCommand([=, this] { Move(ToNew, WholeLine); }); };
    };
    connect(btnMoveOne, &QAbstractButton::clicked, this, move(true, false));
    connect(btnMoveAll, &QAbstractButton::clicked, this, move(true, true));
    connect(btnBackOne, &QAbstractButton::clicked, this, move(false, false));
    connect(btnBackAll, &QAbstractButton::clicked, this, move(false, true));
    connect(grdSource, &QAbstractItemView::doubleClicked, this, move(true, false));
    connect(grdNew, &QAbstractItemView::doubleClicked, this, move(false, false));

    LoadGridLayouts({grdSource, grdNew}, Section);
    reopen();
    resize(720, 440);
}

TfrmSplitOrder::~TfrmSplitOrder()
{
    // The access objects are members and die right after this body, while the grids are child
    // widgets deleted later by the QWidget base. The grids therefore let go of their data sets
    // here, after their layouts have been saved.
    SaveGridLayouts({grdSource, grdNew}, Section);
    grdSource->SetDataSet(nullptr);
    grdNew->SetDataSet(nullptr);
}

void TfrmSplitOrder::Move(bool ToNew, bool WholeLine)
{
    // The side that loses the line; its current row decides which line moves.
    Dataset &from = ToNew ? *m_source : *m_new;
    if (!from.Active() || from.IsEmpty()) return;
    const int line = from.FieldByName(QStringLiteral("menuitemid")).AsInteger();
    // For ">" a quantity of 3 gives 1 to move and a quantity of 0.4 gives 0.4; for ">>" they give
    // 3 and 0.4.
    const double lineQty = from.FieldByName(QStringLiteral("qty")).AsFloat();
    // A line of less than one unit moves whole: one unit of it would take more than it holds.
    const double qty = WholeLine ? lineQty : qMin(1.0, lineQty);
    const int fromId = ToNew ? m_sourceId : m_newId;
    const int toId = ToNew ? m_newId : m_sourceId;
    // Taken before the reload, which loses the current row; it is needed below if the line has
    // left this side.
    const int row = from.CurrentRow();
    try {
        RunWork(frmDM->co, [&] { MoveOrderLine(fromId, line, toId, qty); });
    } catch (...) {
        // Both sides are read again before the error goes on to the caller, so the grids show what
        // the database holds after the failed move.
        reopen();
        throw;
    }
    reopen();
    // The selection stays where the user was: on what is left of the line, else on the row after it, so
    // that a second ">" moves the same line again.
    if (from.IsEmpty()) return;
    // If the line is gone, the row after it has slid into its number. Taking the last of 4 rows
    // (row 3) leaves 3 rows, and qMin(3, 2) selects row 2, the new last one.
    const int stay = from.Locate(QStringLiteral("menuitemid"), line) ? from.CurrentRow()
                                                                     : qMin(row, from.RecordCount() - 1);
    from.SetCurrentRow(stay);
    TKeltroDBGrid *grid = ToNew ? grdSource : grdNew;
    // A grid without a current cell reports column -1, which would make an invalid index; qMax
    // turns it into column 0.
    grid->setCurrentIndex(grid->model()->index(stay, qMax(grid->currentIndex().column(), 0)));
}

// Both sides are read again because a move changes both orders.
void TfrmSplitOrder::reopen()
{
    for (Dataset *ds : {m_source, m_new}) {
        ds->Close();
        ds->Open();
    }
}

// With 700 pixels of details and 60 of buttons the left side gets (700 - 60) / 2 = 320, and the
// right grid, which has the stretch, takes the rest. qMax keeps a very narrow dialog from asking
// for a negative width.
void TfrmSplitOrder::resizeEvent(QResizeEvent *event)
{
    TfrmPOSDlg::resizeEvent(event);
    // The left grid takes half of the width beside the buttons.
    pnlSource->setFixedWidth(qMax(0, (pnlDetails->width() - pnlMiddle->width()) / 2));
}

bool SplitOrder(TOrderScreen &Screen, int OrderId)
{
    Screen.NewOrder(0);
    // Read once, right after NewOrder, so the later steps do not depend on which order the screen
    // shows by then.
    const int newId = Screen.CurrentOrderId();
    {
        TfrmSplitOrder dialog(OrderId, newId, Screen.Widget());
        // The result is ignored: however the dialog was closed, its moves are in the database.
        dialog.exec();
    }
    // Counted in the database, since the dialog and its data sets are gone by now.
    const bool empty =
        frmDM->co.SelectValue(QStringLiteral("select count(*) from MenuItem where orderid = ?"), {newId})
            .toInt() == 0;
    // The flag also keeps StoreOrderTotals below off the deleted id. The source order stays even
    // when all its lines were moved away.
    if (empty) DeleteOrder(newId);
    RunWork(frmDM->co, [&] {
        // The order list shows the stored totals: both orders' are those of their lines now.
        if (!empty) StoreOrderTotals(newId);
        StoreOrderTotals(OrderId);
    });
    return true;
}
