/*
 * Shows the dining tables as tiles on a panel, to be arranged by dragging or picked by a click.
 * The caller sets PlanMode and then calls BuildTablesPlan, which reads the tables, makes the tiles
 * if needed and colours them in choose mode. Mouse and drag events of the panel and its tiles pass
 * through the one eventFilter, which leads to DropTile or TileClicked according to the mode. A
 * drag carries the tile's index in FTablePanels, so that list must stay as it is while a drag
 * runs.
 */
#include "pos/orders/TablesPlan.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/controls/PageCommands.h"
#include "data/services/MainFrame.h"
#include "data/services/Services.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/text/Translator.h"
#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QRect>
#include <QSet>
#include <QSqlQuery>
#include <QVBoxLayout>
#include <algorithm>

// A QPointer turns null by itself when the page is destroyed, so no dangling pointer is left here.
QPointer<QWidget> frmTablesPlan;

namespace {

// A drag of a tile carries the tile's place in the page's list under a type of our own, so that nothing
// else dropped on the plan is taken for a tile.
const QString TileMimeType = QStringLiteral("application/x-keltro-table-tile");
// The dynamic property that ties a tile to its table: BuildTablesPlan writes it and colourTiles
// reads it.
const char *TableIdProperty = "tableid";

const QColor FreeColour(154, 255, 154);
const QColor BusyColour(255, 154, 154);

} // namespace

TfrmTablesPlan::TfrmTablesPlan(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmTablesPlan"));
    setWindowTitle(QStringLiteral("Tables Plan"));
    setProperty("Tag", 14200);
    pnlPlan = NewKeltroPanel(this, "pnlPlan", "tablesplan");
    // The panel is the drop target, so drop positions arrive in its own coordinates, the same ones
    // in which the tiles are placed.
    pnlPlan->setAcceptDrops(true);
    pnlPlan->installEventFilter(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pnlPlan);
}

// The tiles are children of pnlPlan and are deleted with it; FTablePanels just points at them.
TfrmTablesPlan::~TfrmTablesPlan() = default;

QString TfrmTablesPlan::HeaderText() const
{
    return PlanMode == 0
               ? TranslateText(14201, QStringLiteral("Tables Plan: drag-n-drop tables into desired position"))
               : TranslateText(14202, QStringLiteral("Tables Plan: click on a table to choose it"));
}

int TfrmTablesPlan::SnapToGrid10(int Value)
{
    // Integer division drops the remainder: 137 becomes 130, 9 becomes 0 and -13 becomes -10.
    return Value / 10 * 10;
}

void TfrmTablesPlan::ClearTablePanels()
{
    // The tiles are deleted at once, not later from the event loop, so no pointer to a tile may be
    // used after this call.
    qDeleteAll(FTablePanels);
    FTablePanels.clear();
}

void TfrmTablesPlan::BuildTablesPlan()
{
    Dataset &tables = *frmDM->qryTables;
    // Closing and opening runs the query again, which brings in places that DropTile wrote past
    // this data set.
    tables.Close();
    tables.Open();
    if (auto *frame = Services::Slot<TMainFrame>()) frame->SetHeaderCaption(HeaderText());
    // In choose mode existing tiles are kept with the captions and places they have; just their
    // colours are renewed below.
    if (PlanMode == 0 || FTablePanels.isEmpty()) {
        ClearTablePanels();
        // Tables without a stored place take the free cells of a grid, row by row, beside the placed ones.
        QList<QRect> taken;
        // A separate first pass, because a table without a place may come before a placed one and
        // must not be given its spot. A table with just one of the two coordinates counts as not
        // placed.
        for (tables.First(); !tables.Eof(); tables.Next())
            if (!tables.FieldByName(QStringLiteral("posleft")).IsNull() &&
                !tables.FieldByName(QStringLiteral("postop")).IsNull())
                taken.append(QRect(tables.FieldByName(QStringLiteral("posleft")).AsInteger(),
                                   tables.FieldByName(QStringLiteral("postop")).AsInteger(), TileSize,
                                   TileSize));
        const int step = TileSize + 10;
        // Built before it is docked, the plan is as wide as the panel that will hold it.
        const int width =
            pnlPlan->isVisible() || !parentWidget() ? pnlPlan->width() : parentWidget()->width();
        // A width of 800 gives (800 - 10) / 85 = 9 columns. At least one column is kept, since
        // freePlace divides by this number.
        const int columns = qMax(1, (width - DefaultLeft) / step);
        // Shared by the calls of freePlace, so each search goes on after the last cell given out.
        int cell = 0;
        const auto freePlace = [&] {
            // The loop needs no limit, as the rows go on downwards past any placed tile. With 9
            // columns, cell 10 is column 1 of row 1, at x = 10 + 85 = 95 and y = 200 + 85 = 285.
            for (;; ++cell) {
                const QRect place(DefaultLeft + cell % columns * step, DefaultTop + cell / columns * step,
                                  TileSize, TileSize);
                if (std::none_of(taken.begin(), taken.end(),
                                 [&](const QRect &r) { return r.intersects(place); })) {
                    taken.append(place);
                    ++cell;
                    return place.topLeft();
                }
            }
        };
        for (tables.First(); !tables.Eof(); tables.Next()) {
            auto *tile = new TKeltroPanel(pnlPlan);
            tile->setObjectName(QStringLiteral("pnlTable%1").arg(FTablePanels.size()));
            tile->setProperty(TableIdProperty, tables.FieldByName(QStringLiteral("tableid")).AsInteger());
            // The caption is more than a label: DropTile finds the table row by it and TileClicked
            // hands it out as the chosen code.
            tile->SetCaption(tables.FieldByName(QStringLiteral("code")).AsString());
            tile->SetColor(Qt::white);
            tile->setFrameShape(QFrame::Box);
            tile->setFixedSize(TileSize, TileSize);
            const Field &left = tables.FieldByName(QStringLiteral("posleft"));
            const Field &top = tables.FieldByName(QStringLiteral("postop"));
            if (left.IsNull() || top.IsNull())
                tile->move(freePlace());
            else tile->move(left.AsInteger(), top.AsInteger());
            tile->installEventFilter(this);
            // A child widget added to a parent that is already visible stays hidden until it is
            // shown explicitly.
            tile->show();
            FTablePanels.append(tile);
        }
    }
    // Done for kept tiles too, so each build in choose mode shows the current open orders.
    if (PlanMode == 1) colourTiles();
}

void TfrmTablesPlan::colourTiles()
{
    // Each tile keeps the id of its own table: tiles built before tables were added or removed still show
    // their own table's state, and a tile whose table is gone stays white.
    QSet<int> tables, busy;
    // Needs qryTables open, as BuildTablesPlan leaves it.
    Dataset &rows = *frmDM->qryTables;
    for (rows.First(); !rows.Eof(); rows.Next())
        tables.insert(rows.FieldByName(QStringLiteral("tableid")).AsInteger());
    // Orders without a table are left out, as their null would be read as table id 0.
    QSqlQuery open = frmDM->co.Run(
        QStringLiteral("select distinct tableid from SOrder where status = 0 and tableid is not null"), {});
    while (open.next())
        busy.insert(open.value(0).toInt());
    for (TKeltroPanel *tile : std::as_const(FTablePanels)) {
        const int id = tile->property(TableIdProperty).toInt();
        // The missing table is tested first, so its tile is white even if an open order still
        // names that id.
        tile->SetColor(!tables.contains(id) ? QColor(Qt::white) : busy.contains(id) ? BusyColour : FreeColour);
    }
}

void TfrmTablesPlan::DropTile(TKeltroPanel *Tile, const QPoint &At)
{
    // The tile's corner goes to the drop point wherever the tile was gripped: a drop at (137, 264)
    // puts it at (130, 260).
    const QPoint corner(SnapToGrid10(At.x()), SnapToGrid10(At.y()));
    // The values follow the placeholders, so y comes before x. The row is written before the tiles
    // move: if this raises, they still stand at their old place.
    frmDM->co.Run(QStringLiteral("update RTable set postop = ?, posleft = ? where code = ?"),
                  {corner.y(), corner.x(), Tile->Caption()});
    // Every tile of that code shows where its table now stands.
    for (TKeltroPanel *tile : std::as_const(FTablePanels))
        if (tile->Caption() == Tile->Caption()) tile->move(corner);
}

void TfrmTablesPlan::TileClicked(TKeltroPanel *Tile)
{
    // Set before the callback runs, so the callback can read it from the page as well.
    ChosenTableCode = Tile->Caption();
    // Calling an empty std::function would throw, and the page may be used without a handler.
    if (OnTableChosen) OnTableChosen(ChosenTableCode);
}

TKeltroPanel *TfrmTablesPlan::tileOf(const QMimeData *Data) const
{
    if (!Data || !Data->hasFormat(TileMimeType)) return nullptr;
    bool ok = false;
    const int index = QString::fromLatin1(Data->data(TileMimeType)).toInt(&ok);
    // Text that is not a number, or an index outside the list, gives null, which the callers treat
    // as not being a tile.
    return ok && index >= 0 && index < FTablePanels.size() ? FTablePanels[index] : nullptr;
}

void TfrmTablesPlan::startDrag(TKeltroPanel *Tile)
{
    auto *data = new QMimeData;
    data->setData(TileMimeType, QByteArray::number(FTablePanels.indexOf(Tile)));
    auto *drag = new QDrag(Tile);
    drag->setMimeData(data);
    // No hot spot is set, so the picture hangs from the cursor by its top-left corner, which is
    // also the corner DropTile puts at the drop point.
    drag->setPixmap(Tile->grab());
    // exec returns when the drag has ended; a drop on the plan has gone through eventFilter by
    // then.
    drag->exec(Qt::MoveAction);
}

bool TfrmTablesPlan::eventFilter(QObject *Watched, QEvent *E)
{
    if (Watched == pnlPlan) {
        switch (E->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both events.
            auto *drag = static_cast<QDragMoveEvent *>(E);
            if (PlanMode == 0 && tileOf(drag->mimeData())) drag->acceptProposedAction();
            else drag->ignore();
            return true;
        }
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(E);
            TKeltroPanel *tile = PlanMode == 0 ? tileOf(drop->mimeData()) : nullptr;
            if (!tile) {
                drop->ignore();
                return true;
            }
            drop->acceptProposedAction();
            // Copied out of the event, so the command holds plain values and not the event itself.
            const QPoint at = drop->position().toPoint();
            RunPageCommand([this, tile, at] { DropTile(tile, at); });
            return true;
        }
        default:
            return QWidget::eventFilter(Watched, E);
        }
    }
    auto *tile = qobject_cast<TKeltroPanel *>(Watched);
    // Just tiles still in the list are handled; other objects get the default treatment.
    if (!tile || !FTablePanels.contains(tile)) return QWidget::eventFilter(Watched, E);
    // A finger's touch reaches the tile as the mouse events Qt makes of it.
    switch (E->type()) {
    case QEvent::MouseButtonPress:
        // Kept in the tile's coordinates, the same as the move positions it is compared with
        // below.
        if (static_cast<QMouseEvent *>(E)->button() == Qt::LeftButton)
            m_pressedAt = static_cast<QMouseEvent *>(E)->position().toPoint();
        return true;
    case QEvent::MouseMove: {
        auto *move = static_cast<QMouseEvent *>(E);
        // A drag starts after a minimum distance, so a slightly shaky press does not become one.
        // With a threshold of 10, a move of 6 across and 3 down is too short and 6 and 4 is
        // enough.
        if (PlanMode == 0 && (move->buttons() & Qt::LeftButton) &&
            (move->position().toPoint() - m_pressedAt).manhattanLength() >= QApplication::startDragDistance())
            startDrag(tile);
        return true;
    }
    case QEvent::MouseButtonRelease:
        // Qt sends the release to the tile that was pressed even when the pointer has left it; the
        // rectangle test lets the user slide off to give up the click.
        if (PlanMode == 1 && static_cast<QMouseEvent *>(E)->button() == Qt::LeftButton &&
            tile->rect().contains(static_cast<QMouseEvent *>(E)->position().toPoint()))
            RunPageCommand([this, tile] { TileClicked(tile); });
        return true;
    default:
        return QWidget::eventFilter(Watched, E);
    }
}

void TfrmTablesPlan::showEvent(QShowEvent *E)
{
    QWidget::showEvent(E);
    // Docking titles the header with the page's caption; the plan's header names its mode.
    if (auto *frame = Services::Slot<TMainFrame>()) frame->SetHeaderCaption(HeaderText());
}

TfrmTablesPlan *TablesPlanPage(QWidget *Parent)
{
    // The cast is unchecked, so frmTablesPlan must not be set to a widget of another class.
    return static_cast<TfrmTablesPlan *>(KeptPage<TfrmTablesPlan>(frmTablesPlan, Parent));
}
