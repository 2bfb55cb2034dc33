/*
 * Fills one item model from the dataset and shows it in a tile view and a report view, stacked so
 * that one is visible at a time. LoadFromDataSet builds the cells for the view style and tile size
 * in force at that moment, so set these and the field names first, and load again after changing
 * them. Both views share one selection model, so the selection methods can ask the icon view
 * whichever view is showing. The key and caption travel in the first cell's own roles.
 */
#include "foundation/controls/KeltroDBListView.h"
#include "foundation/controls/DataSetAccess.h"
#include "foundation/controls/KeltroButtonUtils.h"
#include "foundation/controls/KeltroColors.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/text/KeltroMemIniFile.h"
#include <QHeaderView>
#include <QListView>
#include <QPainter>
#include <QPixmapCache>
#include <QScopeGuard>
#include <QStackedLayout>
#include <QStandardItemModel>
#include <QTreeView>
#include <cmath>

namespace {

// Roles above Qt::UserRole keep the key and caption apart from the text and picture the views
// draw.
constexpr int ValueRole = Qt::UserRole + 1;
constexpr int CaptionRole = Qt::UserRole + 2;

// A tile is drawn once for its size, colour, caption and font: the same tiles come back each time a list
// of them opens (the payment options on every payment).
QPixmap cachedTile(int Width, int Height, const QColor &Color, const QString &Caption, const QFont &Font)
{
    // Whatever changes the picture must be part of the key, or a tile drawn for other values would
    // come back. The caption is joined after the last arg call, so a "%1" inside it is not taken
    // for a placeholder.
    const QString key =
        QStringLiteral("tile/%1/%2/%3/%4/").arg(Width).arg(Height).arg(Color.rgba()).arg(Font.key()) +
        Caption;
    QPixmap tile;
    // The cache may drop a pixmap when it runs full; the tile is then simply drawn again.
    if (!QPixmapCache::find(key, &tile)) {
        tile = QPixmap::fromImage(TileImage(Width, Height, Color, Caption, Font));
        QPixmapCache::insert(key, tile);
    }
    return tile;
}

} // namespace

QImage TileImage(int Width, int Height, const QColor &Color, const QString &Caption, QFont Font)
{
    QImage tile(Width, Height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so the corners outside the rounded shape must be
    // cleared first.
    tile.fill(Qt::transparent);
    QPainter painter(&tile);
    DrawRoundedShape(painter, Width, Height, 10, 10, AdjustColor(Color, 25), Color, AdjustColor(Color, -25),
                     false);
    Font.setBold(true);
    painter.setFont(Font);
    painter.setPen(Qt::black);
    const int flags = Qt::AlignHCenter | Qt::TextWordWrap;
    // Measured with the bold font already set and with the width and flags of the drawing below;
    // otherwise the text could wrap differently and the height would not fit.
    const int textHeight = painter.boundingRect(QRect(1, 1, Width - 2, Height - 2), flags, Caption).height();
    const int top = TileCaptionTop(Height, textHeight);
    painter.drawText(QRect(1, top, Width - 2, Height - 1 - top), flags, Caption);
    return tile;
}

int TileCaptionTop(int Height, int TextHeight)
{
    // Height 65 with text 32 gives 16.5 and so 16; with text 30 it gives 17.5 and so 18. Text
    // taller than the tile gives a negative top.
    return static_cast<int>(std::nearbyint((Height - TextHeight) / 2.0));
}

TKeltroDBListView::TKeltroDBListView(QWidget *parent)
    : QWidget(parent), m_items(new QStandardItemModel(this)), m_iconView(new QListView(this)),
      m_reportView(new QTreeView(this))
{
    auto *layout = new QStackedLayout(this);
    layout->addWidget(m_iconView);
    layout->addWidget(m_reportView);
    m_iconView->setModel(m_items);
    m_reportView->setModel(m_items);
    // Must follow both setModel calls, because setModel gives a view a fresh selection model and
    // would undo the sharing.
    m_reportView->setSelectionModel(m_iconView->selectionModel());
    m_reportView->setRootIsDecorated(false);
    m_reportView->setItemsExpandable(false);
    for (QAbstractItemView *view :
         {static_cast<QAbstractItemView *>(m_iconView), static_cast<QAbstractItemView *>(m_reportView)}) {
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        // SelectedRow counts a row only when all its columns are selected, so a click has to
        // select whole rows.
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
    }
    // Static stops the user from dragging tiles about; Adjust lays them out again when the view is
    // resized.
    m_iconView->setMovement(QListView::Static);
    m_iconView->setResizeMode(QListView::Adjust);
    // Comes last because SetViewStyle casts layout() to the stacked layout made above.
    SetViewStyle(vsIcon);
}

void TKeltroDBListView::SetIconHeight(int Value)
{
    m_iconHeight = Value;
    // Resizes the grid, not the pictures: tiles already in the items keep their drawn size until
    // the next LoadFromDataSet.
    UpdateIconView();
}

void TKeltroDBListView::SetIconWidth(int Value)
{
    m_iconWidth = Value;
    UpdateIconView();
}

void TKeltroDBListView::UpdateIconView()
{
    if (m_viewStyle == vsIcon) {
        m_iconView->setIconSize(QSize(m_iconWidth, m_iconHeight));
        // The 10 extra pixels leave a gap between tiles: 65 x 65 tiles stand in cells of 75 x 75.
        // The empty size in the other branch turns the grid off.
        m_iconView->setGridSize(QSize(m_iconWidth + 10, m_iconHeight + 10));
    } else {
        m_iconView->setIconSize(QSize(16, 16));
        m_iconView->setGridSize(QSize());
    }
}

void TKeltroDBListView::SetViewStyle(TViewStyle Value)
{
    m_viewStyle = Value;
    m_iconView->setViewMode(Value == vsList ? QListView::ListMode : QListView::IconMode);
    // Once flow and wrapping have been set explicitly, setViewMode no longer adapts them, so they
    // are set again on each change of style.
    m_iconView->setFlow(Value == vsList ? QListView::TopToBottom : QListView::LeftToRight);
    m_iconView->setWrapping(true);
    UpdateIconView();
    static_cast<QStackedLayout *>(layout())->setCurrentWidget(
        Value == vsReport ? static_cast<QWidget *>(m_reportView) : static_cast<QWidget *>(m_iconView));
}

void TKeltroDBListView::SetColumns(const QStringList &Captions)
{
    m_items->setColumnCount(int(Captions.size()));
    m_items->setHorizontalHeaderLabels(Captions);
}

int TKeltroDBListView::SelectedRow() const
{
    const QModelIndexList rows = m_iconView->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

int TKeltroDBListView::SelectedValue() const
{
    const int row = SelectedRow();
    // A result of 0 can also mean a selected row whose key is 0.
    return row < 0 ? 0 : Item(row).Value;
}

QString TKeltroDBListView::SelectedCaption() const
{
    const int row = SelectedRow();
    return row < 0 ? QString() : Item(row).Caption;
}

void TKeltroDBListView::SetSelectedValue(int Value)
{
    if (Value == 0) m_iconView->selectionModel()->clearSelection();
    if (Value <= 0) return;
    for (int row = 0; row < Count(); ++row)
        if (Item(row).Value == Value) {
            SelectRow(row);
            return;
        }
}

void TKeltroDBListView::SelectRow(int Row)
{
    // The Rows flag is needed: with report columns, selecting the first cell alone would leave
    // selectedRows() empty.
    m_iconView->selectionModel()->setCurrentIndex(
        m_items->index(Row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

int TKeltroDBListView::Count() const
{
    return m_items->rowCount();
}

TButtonIcon TKeltroDBListView::Item(int Index) const
{
    // An index out of range gives an invalid model index, and so a value of 0 and an empty
    // caption.
    const QModelIndex index = m_items->index(Index, 0);
    return {index.data(ValueRole).toInt(), index.data(CaptionRole).toString()};
}

void TKeltroDBListView::Clear()
{
    // Removes rows rather than calling the model's clear(), which would also drop the column
    // titles.
    m_items->removeRows(0, m_items->rowCount());
}

void TKeltroDBListView::LoadFromDataSet()
{
    setUpdatesEnabled(false);
    // A guard rather than a plain call at the end, since a missing field throws and the widget
    // would stay frozen.
    const auto resume = qScopeGuard([this] { setUpdatesEnabled(true); });
    Clear();
    if (!m_dataSet) return;
    const QStringList reportFields =
        ReportFields.isEmpty() ? QStringList() : ReportFields.split(QLatin1Char(','));
    for (int row = 0; row < m_dataSet->RecordCount(); ++row) {
        const TButtonIcon icon{m_dataSet->FieldValue(row, ValueField).toInt(),
                               m_dataSet->FieldText(row, IconCaptionField)};
        QList<QStandardItem *> cells{new QStandardItem};
        cells[0]->setData(icon.Value, ValueRole);
        cells[0]->setData(icon.Caption, CaptionRole);
        // The caption is the first report column, so ReportFields "a,b" makes three columns and
        // SetColumns needs three titles in that order.
        if (m_viewStyle == vsReport && !reportFields.isEmpty()) {
            cells[0]->setText(icon.Caption);
            for (const QString &field : reportFields)
                cells.append(new QStandardItem(m_dataSet->FieldText(row, field)));
        } else if (m_viewStyle == vsIcon) {
            const QColor color = ColorField.isEmpty()
                                     ? m_iconFaceColor
                                     : ColorFromValue(m_dataSet->FieldValue(row, ColorField).toLongLong());
            // The caption is painted into the tile, trimmed; the item's CaptionRole keeps the
            // untrimmed text.
            cells[0]->setData(cachedTile(m_iconWidth, m_iconHeight, color, icon.Caption.trimmed(), font()),
                              Qt::DecorationRole);
        }
        m_items->appendRow(cells);
    }
    if (Count() > 0) SelectRow(0);
}

void TKeltroDBListView::LoadLayout(const TKeltroMemIniFile &Ini, const QString &Section)
{
    LoadColumnWidths(*m_reportView->header(), objectName(), Ini, Section);
    const int style = Ini.ReadInteger(Section, objectName() + QStringLiteral(".ViewStyle"), vsIcon);
    // The stored number is checked before the cast: 7, for example, falls back to vsIcon. Keys
    // start with objectName(), so lists sharing a section need different names.
    SetViewStyle(style >= vsIcon && style <= vsReport ? TViewStyle(style) : vsIcon);
}

void TKeltroDBListView::SaveLayout(TKeltroMemIniFile &Ini, const QString &Section) const
{
    SaveColumnWidths(*m_reportView->header(), objectName(), Ini, Section);
    Ini.WriteInteger(Section, objectName() + QStringLiteral(".ViewStyle"), m_viewStyle);
}
