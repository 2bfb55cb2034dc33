/*
 * Shows a data set in a table and ties its current row, sort choice and column layout to the data
 * set and a settings file. The grid does not sort rows itself: a title click or a restored sort
 * sets field and order and emits OnSortByColumn, and GetOrderByClause supplies the query text. A
 * sort field read from settings waits in m_storedSortField until the model has columns to check it
 * against. Widths and visibility are applied only to columns present during LoadGridSettings, so
 * SetDataSet has to come first for them. The free functions at the end store widths for other
 * headers.
 */
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/controls/DataSetAccess.h"
#include "foundation/text/KeltroMemIniFile.h"
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QTreeView>
#include <algorithm>
#include <utility>

namespace {

// Keys start with the widget's object name, so grids that share a section need different names: a
// grid named orders keeps the width of column 2 under orders.ColumnWidth.2. A negative Column adds
// no number.
QString Key(const QWidget &Control, const char *Suffix, int Column = -1)
{
    QString key = Control.objectName() + QLatin1String(Suffix);
    if (Column >= 0) key += QString::number(Column);
    return key;
}

int SectionWidth(QHeaderView *Header, int Column)
{
    if (!Header->isSectionHidden(Column)) return Header->sectionSize(Column);
    // A hidden section reports no size; it keeps the one it had, which shows again when it is shown.
    Header->showSection(Column);
    const int width = Header->sectionSize(Column);
    Header->hideSection(Column);
    return width;
}

} // namespace

QString SortOrderName(TSortFieldOrder Order)
{
    return Order == sfoDesc ? QStringLiteral("desc") : QStringLiteral("asc");
}

TKeltroDBGrid::TKeltroDBGrid(QWidget *parent) : QTableView(parent), m_columnMenu(new QMenu(this))
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    horizontalHeader()->setSectionsClickable(true);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &TKeltroDBGrid::TitleClick);
    // Mouse events over the titles arrive at the header's viewport and not at the header itself,
    // so the filter has to sit there.
    horizontalHeader()->viewport()->installEventFilter(this);
    // Columns that come (a first show, a query with other columns) are at least as wide as their titles; a
    // width stored for the grid is applied after them.
    connect(horizontalHeader(), &QHeaderView::sectionCountChanged, this, [this](int Old, int New) {
        // Only the added sections are touched; when the count falls, the loop does not run.
        QHeaderView *header = horizontalHeader();
        for (int i = Old; i < New; ++i)
            header->resizeSection(i, std::max(header->sectionSize(i), header->sectionSizeHint(i)));
    });
}

void TKeltroDBGrid::SetDataSet(TDataSetAccess *Value)
{
    m_dataSet = Value;
    // Has to precede the connections below: setModel gives the view a new selection model and
    // connects the view's own reset. FollowDataSetRow is connected later, so it runs after that
    // reset and can set the current row again.
    setModel(Value ? Value->ItemModel() : nullptr);
    if (!Value) return;
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // An invalid index means there is no current row, and the data set then stays
                // where it is.
                if (m_dataSet && current.isValid()) m_dataSet->SetCurrentRow(current.row());
            });
    connect(model(), &QAbstractItemModel::modelReset, this, &TKeltroDBGrid::FollowDataSetRow);
    // Queued: the owner queries again from OnSortByColumn, not inside the model's own reset.
    const auto columnsCame = [this] { CheckStoredSort(true); };
    connect(model(), &QAbstractItemModel::modelReset, this, columnsCame, Qt::QueuedConnection);
    connect(model(), &QAbstractItemModel::columnsInserted, this, columnsCame, Qt::QueuedConnection);
    FollowDataSetRow();
}

void TKeltroDBGrid::FollowDataSetRow()
{
    const int row = m_dataSet ? m_dataSet->CurrentRow() : -1;
    // With no current cell the column is -1, so column 0 is used. If this changes the row, the
    // handler from SetDataSet passes the same row number back to the data set.
    if (row >= 0) setCurrentIndex(model()->index(row, std::max(currentIndex().column(), 0)));
}

QString TKeltroDBGrid::GetOrderByClause() const
{
    if (m_sortFieldName.isEmpty()) return QString();
    return QStringLiteral("ORDER BY ") + m_sortFieldName + QLatin1Char(' ') + SortOrderName(m_sortFieldOrder);
}

void TKeltroDBGrid::TitleClick(int Column)
{
    // A click overrides a stored sort still waiting for its columns; left in place, that sort
    // would later replace the user's choice.
    m_storedSortField.clear();
    m_sortFieldName = m_dataSet ? m_dataSet->ColumnFieldName(Column) : QString();
    // A look-up column sorts by the key it is looked up by, a real column of the query.
    const QString keys = LookupKeys(m_sortFieldName);
    if (!keys.isEmpty()) m_sortFieldName = keys;
    // The order flips on each click, whichever column it is: after ascending by one field, a click
    // on another title gives descending by the other.
    m_sortFieldOrder = m_sortFieldOrder == sfoAsc ? sfoDesc : sfoAsc;
    Q_EMIT OnSortByColumn(this);
}

QString TKeltroDBGrid::LookupKeys(const QString &FieldName) const
{
    if (!m_dataSet || FieldName.isEmpty()) return QString();
    try {
        return m_dataSet->LookupKeyFields(FieldName);
    } catch (const std::exception &) {
        return QString(); // a field that cannot be inspected counts as no look-up field
    }
}

bool TKeltroDBGrid::IsColumnSortName(const QString &Name) const
{
    if (!m_dataSet || Name.isEmpty()) return false;
    for (int column = 0; column < model()->columnCount(); ++column) {
        const QString field = m_dataSet->ColumnFieldName(column);
        // Look-up columns match by their key as well, because TitleClick keeps the key as the sort
        // field and that is what gets saved. The comparison is case-sensitive.
        if (field == Name || LookupKeys(field) == Name) return true;
    }
    return false;
}

// Goes through SectionWidth so that a hidden column gives its kept width and SaveGridSettings does
// not store 0 for it.
int TKeltroDBGrid::ColumnWidth(int Column) const
{
    return SectionWidth(horizontalHeader(), Column);
}

void TKeltroDBGrid::LoadGridSettings(const TKeltroMemIniFile &Ini, const QString &Section)
{
    m_storedSortField = Ini.ReadString(Section, Key(*this, ".SortField"), QString());
    m_sortFieldName.clear();
    // Emits no signal here: the sort order is read only after this line, so a query started now
    // would still use the previous one.
    CheckStoredSort(false);
    const QString order = Ini.ReadString(Section, Key(*this, ".SortOrder"), QStringLiteral("asc"));
    m_sortFieldOrder = order.trimmed().toLower() == QLatin1String("desc") ? sfoDesc : sfoAsc;
    const int columns = model() ? model()->columnCount() : 0;
    for (int i = 0; i < columns; ++i) {
        // The present width is the default, so a column without an entry keeps its size.
        setColumnWidth(i, Ini.ReadInteger(Section, Key(*this, ".ColumnWidth.", i), ColumnWidth(i)));
        if (m_changeColumnsVisibility)
            setColumnHidden(i, !Ini.ReadBool(Section, Key(*this, ".ColumnVisible.", i), !isColumnHidden(i)));
    }
}

void TKeltroDBGrid::CheckStoredSort(bool Requery)
{
    // Until there are columns to compare with, the stored field is kept for a later call.
    if (m_storedSortField.isEmpty() || !m_dataSet || !model() || model()->columnCount() == 0) return;
    // Taken out before the signal, so there is one attempt. The owner's new query may reset the
    // model and queue this method again; it then finds an empty name and stops, which prevents an
    // endless round of queries.
    const QString field = std::exchange(m_storedSortField, QString());
    // A field that no present column sorts by is dropped, which keeps a stale name out of the
    // ORDER BY clause.
    if (!IsColumnSortName(field)) return;
    m_sortFieldName = field;
    if (Requery) Q_EMIT OnSortByColumn(this);
}

void TKeltroDBGrid::SaveGridSettings(TKeltroMemIniFile &Ini, const QString &Section) const
{
    Ini.WriteString(Section, Key(*this, ".SortField"), m_sortFieldName);
    Ini.WriteString(Section, Key(*this, ".SortOrder"), SortOrderName(m_sortFieldOrder));
    const int columns = model() ? model()->columnCount() : 0;
    for (int i = 0; i < columns; ++i) {
        // Entries go by column number and not by field name, so they fit a later load only while
        // the columns keep their order.
        Ini.WriteInteger(Section, Key(*this, ".ColumnWidth.", i), ColumnWidth(i));
        if (m_changeColumnsVisibility)
            Ini.WriteBool(Section, Key(*this, ".ColumnVisible.", i), !isColumnHidden(i));
    }
}

bool TKeltroDBGrid::eventFilter(QObject *watched, QEvent *e)
{
    // A right button pressed over a column title opens the column menu; over cells nothing happens.
    if (watched == horizontalHeader()->viewport() && e->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(e);
        // To the right of the last column logicalIndexAt gives -1, and the press goes on to the
        // base class. The model check comes first because PopupColumnMenu uses the model
        // unchecked.
        if (mouse->button() == Qt::RightButton && model() &&
            horizontalHeader()->logicalIndexAt(mouse->position().toPoint()) >= 0) {
            PopupColumnMenu(mouse->globalPosition().toPoint());
            // Ends the event here, so the header does not handle the press as well.
            return true;
        }
    }
    return QTableView::eventFilter(watched, e);
}

void TKeltroDBGrid::PopupColumnMenu(const QPoint &GlobalPos)
{
    m_columnMenu->clear();
    // Hidden columns get an item too, or they could not be shown again. Items are added in column
    // order because ApplyColumnMenu finds the column by the item's position.
    for (int i = 0; i < model()->columnCount(); ++i) {
        QAction *item = m_columnMenu->addAction(model()->headerData(i, Qt::Horizontal).toString());
        item->setCheckable(true);
        item->setChecked(!isColumnHidden(i));
        connect(item, &QAction::triggered, this, &TKeltroDBGrid::ApplyColumnMenu);
    }
    m_columnMenu->exec(GlobalPos);
}

void TKeltroDBGrid::ApplyColumnMenu()
{
    const QList<QAction *> items = m_columnMenu->actions();
    // Qt switches the clicked item's check mark before it emits triggered, so isChecked is already
    // the new state. The second bound covers a model that lost columns while the menu was open,
    // since exec keeps handling events.
    for (qsizetype i = 0; i < items.size() && i < model()->columnCount(); ++i)
        setColumnHidden(int(i), !items[i]->isChecked());
}

void SaveColumnWidths(QHeaderView &Header, const QString &Name, TKeltroMemIniFile &Ini,
                      const QString &Section)
{
    // SectionWidth may briefly show a hidden section to measure it, which is why Header is not
    // const.
    for (int i = 0; i < Header.count(); ++i)
        Ini.WriteInteger(Section, Name + QStringLiteral(".ColumnWidth.") + QString::number(i),
                         SectionWidth(&Header, i));
}

void LoadColumnWidths(QHeaderView &Header, const QString &Name, const TKeltroMemIniFile &Ini,
                      const QString &Section)
{
    // A section without an entry is resized to the width it already has. Sections the header gains
    // later are not covered, so the columns must exist before this call.
    for (int i = 0; i < Header.count(); ++i)
        Header.resizeSection(i, Ini.ReadInteger(Section,
                                                Name + QStringLiteral(".ColumnWidth.") + QString::number(i),
                                                SectionWidth(&Header, i)));
}

void SaveListViewColumns(const QTreeView &ListView, TKeltroMemIniFile &Ini, const QString &Section)
{
    // The view's object name becomes the key prefix, so views that share a section need different
    // names.
    SaveColumnWidths(*ListView.header(), ListView.objectName(), Ini, Section);
}

void LoadListViewColumns(QTreeView &ListView, const TKeltroMemIniFile &Ini, const QString &Section)
{
    LoadColumnWidths(*ListView.header(), ListView.objectName(), Ini, Section);
}
