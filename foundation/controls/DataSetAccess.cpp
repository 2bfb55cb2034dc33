/*
 * Presents any Qt item model as a dataset by translating field names into columns through the
 * header data and reading cells from the model on each call, so that apart from the model pointer
 * it holds just the declared look-ups and the current row.
 */
#include "foundation/controls/DataSetAccess.h"
#include "foundation/system/Errors.h"
#include <QAbstractItemModel>

TModelDataSet::TModelDataSet(QAbstractItemModel *Model) : m_model(Model) {}

void TModelDataSet::SetLookup(const QString &FieldName, const QString &KeyFields)
{
    m_lookups.insert(FieldName, KeyFields);
}

QString TModelDataSet::ColumnFieldName(int Column) const
{
    const QVariant name = m_model->headerData(Column, Qt::Horizontal, Qt::UserRole);
    return name.isValid() ? name.toString()
                          : m_model->headerData(Column, Qt::Horizontal, Qt::DisplayRole).toString();
}

QString TModelDataSet::LookupKeyFields(const QString &FieldName) const
{
    return m_lookups.value(FieldName);
}

int TModelDataSet::RecordCount() const
{
    return m_model->rowCount();
}

int TModelDataSet::FieldColumn(const QString &FieldName) const
{
    // The first column whose name matches in any letter case wins. Look-up declarations, by
    // contrast, are found by the exact spelling given to SetLookup.
    for (int column = 0; column < m_model->columnCount(); ++column)
        if (ColumnFieldName(column).compare(FieldName, Qt::CaseInsensitive) == 0) return column;
    throw AppError(QStringLiteral("Field '%1' not found").arg(FieldName));
}

QVariant TModelDataSet::FieldValue(int Row, const QString &FieldName) const
{
    return m_model->data(m_model->index(Row, FieldColumn(FieldName)), Qt::EditRole);
}

QString TModelDataSet::FieldText(int Row, const QString &FieldName) const
{
    return m_model->data(m_model->index(Row, FieldColumn(FieldName)), Qt::DisplayRole).toString();
}

int TModelDataSet::CurrentRow() const
{
    // The stored row is limited on reading and left unchanged: with row 7 stored and 3 rows in the
    // model the result is 2, and once the model has grown to 10 rows it is 7 again.
    return m_model->rowCount() == 0 ? -1 : std::min(m_currentRow, m_model->rowCount() - 1);
}

void TModelDataSet::SetCurrentRow(int Row)
{
    m_currentRow = Row;
}
