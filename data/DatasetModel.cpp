/*
 * Presents a Dataset to Qt views as a flat table and carries cell edits back into it. The
 * dataset's paired signals, one before a change and one after, drive the begin and end calls that
 * Qt requires around row changes, so no copy of the rows is kept here. What is kept is the column
 * map, a field index and a title per column, rebuilt on a dataset reset and by SetColumns. Edits
 * use the dataset's own current row and edit state, and an AppError from them stops in setData.
 */
#include "data/DatasetModel.h"
#include "data/Dataset.h"
#include "data/services/Prompt.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Formats.h"

DatasetModel::DatasetModel(Dataset *dataset, QObject *parent) : QAbstractTableModel(parent), m_ds(dataset)
{
    connect(dataset, &Dataset::aboutToReset, this, [this] { beginResetModel(); });
    connect(dataset, &Dataset::reset, this, [this] {
        // The columns are rebuilt between begin and end, because the new field list may have
        // another length and views ask for column counts again only after the reset ends.
        resolveColumns();
        endResetModel();
    });
    connect(dataset, &Dataset::aboutToInsertRow, this, [this](int row) { beginInsertRows({}, row, row); });
    connect(dataset, &Dataset::rowInserted, this, [this] { endInsertRows(); });
    connect(dataset, &Dataset::aboutToAppendRows, this,
            [this](int first, int last) { beginInsertRows({}, first, last); });
    connect(dataset, &Dataset::rowsAppended, this, [this] { endInsertRows(); });
    connect(dataset, &Dataset::aboutToRemoveRow, this, [this](int row) { beginRemoveRows({}, row, row); });
    connect(dataset, &Dataset::rowRemoved, this, [this] { endRemoveRows(); });
    connect(dataset, &Dataset::rowChanged, this, [this](int row) {
        if (row >= 0 && !m_fields.isEmpty())
            Q_EMIT dataChanged(index(row, 0), index(row, int(m_fields.size()) - 1));
    });
    resolveColumns();
}

// Out of line: the header only declares Dataset, and code generated from it must not need more.
Dataset *DatasetModel::dataset() const
{
    return m_ds;
}

void DatasetModel::SetColumns(const QList<Column> &columns)
{
    beginResetModel();
    m_chosen = columns;
    resolveColumns();
    endResetModel();
}

void DatasetModel::resolveColumns()
{
    m_fields.clear();
    m_titles.clear();
    // A QPointer turns null when its dataset is destroyed; the maps then stay empty.
    if (!m_ds) return;
    if (m_chosen.isEmpty()) {
        for (int i = 0; i < m_ds->FieldCount(); ++i) {
            m_fields.append(i);
            m_titles.append(m_ds->Def(i).Name);
        }
        return;
    }
    for (const Column &c : std::as_const(m_chosen)) {
        // A name the dataset lacks is kept as -1 rather than dropped, so later columns keep their
        // places: choosing A, X, B without a field X gives, say, 0, -1, 1. Such a column has a
        // title but empty, read-only cells.
        m_fields.append(m_ds->FieldIndex(c.FieldName));
        m_titles.append(c.Title.isEmpty() ? c.FieldName : c.Title);
    }
}

int DatasetModel::FieldIndex(int column) const
{
    return column >= 0 && column < m_fields.size() ? m_fields[column] : -1;
}

int DatasetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_ds ? 0 : m_ds->RecordCount();
}

int DatasetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant DatasetModel::data(const QModelIndex &index, int role) const
{
    const int field = FieldIndex(index.column());
    if (!m_ds || field < 0 || index.row() >= m_ds->RecordCount()) return QVariant();
    const FieldDef &def = m_ds->Def(field);
    // A date shows in the settings' date format and is edited as a date (a day alone when its time is
    // midnight), never as the stored value's text.
    if ((role == Qt::DisplayRole || role == Qt::EditRole) && !def.OnGetText && def.DisplayFormat.isEmpty() &&
        def.Kind == FieldKind::Data) {
        // Fields with their own text handler or display format skip this branch and take the
        // dataset's text below.
        const QVariant v = m_ds->ValueAt(index.row(), field);
        if (v.isNull()) return QString();
        const bool display = role == Qt::DisplayRole;
        if (v.metaType() == QMetaType::fromType<QDateTime>()) {
            const QDateTime at = v.toDateTime();
            if (display) return DateTimeToStr(at);
            // For example, 5 March 00:00 is handed out as a QDate and 5 March 14:30 as the full
            // QDateTime; setData turns a plain date back into midnight of that day when the cell
            // holds a QDateTime.
            return at.time() == QTime(0, 0) ? QVariant(at.date()) : v;
        }
        if (v.metaType() == QMetaType::fromType<QDate>())
            return display ? QVariant(DateTimeToStr(QDateTime(v.toDate(), QTime(0, 0)))) : v;
    }
    if (role == Qt::DisplayRole || role == Qt::EditRole) return m_ds->DisplayTextAt(index.row(), field);
    // A closed look-up dataset yields no list at all, while an open one lacking the result field
    // yields an empty list.
    if (role == PickListRole && def.Kind == FieldKind::Lookup && def.Pickable && def.LookupDataset &&
        def.LookupDataset->Active()) {
        Dataset &rows = *def.LookupDataset;
        const int result = rows.FieldIndex(def.LookupResultField);
        QStringList texts;
        for (int row = 0; result >= 0 && row < rows.RecordCount(); ++row)
            texts.append(rows.ValueAt(row, result).toString());
        return texts;
    }
    return QVariant();
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= m_titles.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    return m_titles[section];
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    const int field = FieldIndex(index.column());
    if (!m_ds || field < 0) return f;
    const FieldDef &def = m_ds->Def(field);
    if ((def.Kind == FieldKind::Data || (def.Kind == FieldKind::Lookup && def.Pickable)) && !def.ReadOnly)
        f |= Qt::ItemIsEditable;
    return f;
}

bool DatasetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const int field = FieldIndex(index.column());
    if (role != Qt::EditRole || !m_ds || field < 0) return false;
    try {
        // The row must become current first, since Edit snapshots the current row and the value
        // goes into it. Leaving another row may post that one, and a refusal there ends in the
        // catch below with this cell untouched.
        m_ds->SetCurrentRow(index.row());
        m_ds->Edit();
        const bool date = value.metaType() == QMetaType::fromType<QDate>() ||
                          value.metaType() == QMetaType::fromType<QDateTime>();
        // A date editor's value keeps the column's own type.
        if (date && m_ds->ValueAt(index.row(), field).metaType() == QMetaType::fromType<QDate>())
            m_ds->Fields(field).SetValue(value.toDate());
        else if (date)
            m_ds->Fields(field).SetValue(value.toDateTime());
        else
            m_ds->Fields(field).SetDisplayText(value.toString());
        return true;
    } catch (const AppError &e) {
        ShowError(e); // an exception must not cross the view's code
        return false;
    }
}

bool DatasetModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_ds && m_ds->CanFetchMore();
}

void DatasetModel::fetchMore(const QModelIndex &parent)
{
    // No begin or end call is made here: new rows are announced by the dataset's append signals,
    // connected in the constructor.
    if (canFetchMore(parent)) m_ds->FetchMore();
}
