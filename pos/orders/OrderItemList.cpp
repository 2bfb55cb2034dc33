/*
 * Shows one set of rows as icons, a list, a table or painted tiles. A single model feeds a list
 * view and a tree view that share one selection, so switching views keeps the rows and the current
 * row. Each row stores its key, caption, picture and tip as item data, from which showRow sets
 * what the view type displays. AddRow calls it for a new row, and SetViewType calls it for the
 * rows held when it changes to a type other than details.
 */
#include "pos/orders/OrderItemList.h"
#include "data/SettingsGlobals.h"
#include "foundation/controls/KeltroButtonUtils.h"
#include "foundation/controls/KeltroColors.h"
#include <QHeaderView>
#include <QListView>
#include <QPainter>
#include <QStandardItemModel>
#include <QTreeView>

namespace {

// The roles after it, up to Qt::UserRole + 4, hold the caption, picture and tip in column 0.
constexpr int IdRole = Qt::UserRole + 1;

int iconWidth()
{
    return ItemIconWidth > 0 ? ItemIconWidth : 65;
}

int iconHeight()
{
    return ItemIconHeight > 0 ? ItemIconHeight : 65;
}

} // namespace

TOrderItemList::TOrderItemList(const QStringList &Columns, QWidget *parent)
    : QStackedWidget(parent), m_model(new QStandardItemModel(this)), m_list(new QListView(this)),
      m_details(new QTreeView(this))
{
    m_model->setHorizontalHeaderLabels(Columns);
    for (QAbstractItemView *v : {static_cast<QAbstractItemView *>(m_list), static_cast<QAbstractItemView *>(m_details)}) {
        v->setModel(m_model);
        v->setEditTriggers(QAbstractItemView::NoEditTriggers);
        v->setDragEnabled(true);
        v->setDragDropMode(QAbstractItemView::DragOnly);
        addWidget(v);
        connect(v, &QAbstractItemView::clicked, this, [this] {
            // Tested at each click, so the callbacks may be set, replaced or left empty after
            // construction.
            if (OnClick) OnClick();
        });
        connect(v, &QAbstractItemView::doubleClicked, this, [this] {
            if (OnDoubleClick) OnDoubleClick();
        });
    }
    m_details->setRootIsDecorated(false);
    // Must follow setModel, which gives each view a selection model of its own. Sharing one lets
    // CurrentRow and SetCurrentRow use m_list even while the details are in front.
    m_details->setSelectionModel(m_list->selectionModel());
    m_list->setWordWrap(true);
    m_list->setResizeMode(QListView::Adjust);
    SetViewType(0);
}

QHeaderView *TOrderItemList::Header() const
{
    return m_details->header();
}

void TOrderItemList::SetViewType(int Type)
{
    // Set before the rows are redrawn, because showRow reads it.
    m_type = Type;
    if (Type == 2) {
        setCurrentWidget(m_details);
        return;
    }
    setCurrentWidget(m_list);
    m_list->setViewMode(Type == 1 ? QListView::ListMode : QListView::IconMode);
    m_list->setMovement(QListView::Static);
    m_list->setFlow(Type == 1 ? QListView::TopToBottom : QListView::LeftToRight);
    m_list->setWrapping(Type != 1);
    m_list->setIconSize(Type == 1 ? QSize() : QSize(iconWidth(), iconHeight()));
    // Tiles get a fixed cell 10 pixels larger than the icon, so 65 by 65 gives 75 by 75; an empty
    // size turns the grid off.
    m_list->setGridSize(Type == 3 ? QSize(iconWidth() + 10, iconHeight() + 10) : QSize());
    m_list->setSpacing(Type == 0 ? 4 : 0);
    for (int r = 0; r < m_model->rowCount(); ++r)
        showRow(m_model->item(r, 0));
}

void TOrderItemList::showRow(QStandardItem *Item) const
{
    // Tiles carry their caption painted on them; tips belong to the icon and list views.
    Item->setText(m_type == 3 ? QString() : Item->data(Qt::UserRole + 2).toString());
    Item->setIcon(m_type == 1 ? QIcon() : QIcon(Item->data(Qt::UserRole + 3).value<QPixmap>()));
    Item->setToolTip(m_type <= 1 ? Item->data(Qt::UserRole + 4).toString() : QString());
}

void TOrderItemList::Clear()
{
    m_model->removeRows(0, m_model->rowCount());
}

void TOrderItemList::AddRow(int Id, const QString &Caption, const QStringList &SubItems, const QPixmap &Image,
                            const QString &Tip)
{
    QList<QStandardItem *> row;
    auto *first = new QStandardItem;
    first->setData(Id, IdRole);
    first->setData(Caption, Qt::UserRole + 2);
    first->setData(Image, Qt::UserRole + 3);
    first->setData(Tip, Qt::UserRole + 4);
    row << first;
    for (const QString &s : SubItems)
        row << new QStandardItem(s);
    showRow(first);
    m_model->appendRow(row);
}

int TOrderItemList::Count() const
{
    return m_model->rowCount();
}

// Row must lie from 0 to Count() - 1, since the model has no item to read elsewhere.
int TOrderItemList::IdAt(int Row) const
{
    return m_model->item(Row, 0)->data(IdRole).toInt();
}

QString TOrderItemList::CaptionAt(int Row) const
{
    // Read from the stored data because the item's text is empty in the buttons view.
    return m_model->item(Row, 0)->data(Qt::UserRole + 2).toString();
}

int TOrderItemList::CurrentRow() const
{
    const QModelIndex i = m_list->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void TOrderItemList::SetCurrentRow(int Row)
{
    m_list->setCurrentIndex(m_model->index(Row, 0));
}

QAbstractItemView *TOrderItemList::View() const
{
    return m_type == 2 ? static_cast<QAbstractItemView *>(m_details) : m_list;
}

QPixmap ItemTile(const QColor &Color, const QString &Text, int Width, int Height)
{
    QPixmap tile(Width, Height);
    tile.fill(Qt::transparent);
    QPainter p(&tile);
    DrawRoundedShape(p, Width, Height, 8, 4, AdjustColor(Color, 25), Color, AdjustColor(Color, -25), false);
    QFont bold = p.font();
    bold.setBold(true);
    p.setFont(bold);
    // Lightness runs from 0 to 255: light gray, at 192, gets black text and a colour below 110
    // gets white.
    p.setPen(Color.lightness() < 110 ? Qt::white : Qt::black);
    p.drawText(QRect(1, 1, Width - 2, Height - 2), Qt::AlignCenter | Qt::TextWordWrap, Text.trimmed());
    return tile;
}
