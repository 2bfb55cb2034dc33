#pragma once
#include <QHash>
#include <QString>
#include <QVariant>

class QAbstractItemModel;

// What the data-bound controls of the kit need of a dataset: its rows as an item model (one column per
// field), the field behind each column, field values by name and the current row. The data layer's datasets
// provide it; TModelDataSet provides it over any item model.
class TDataSetAccess
{
public:
    virtual ~TDataSetAccess() = default;

    virtual QAbstractItemModel *ItemModel() const = 0;
    // The field shown in a column of the item model; empty for a column without a field.
    virtual QString ColumnFieldName(int Column) const = 0;
    // For a look-up field, the field or fields of this dataset it is looked up by; empty for any other field.
    virtual QString LookupKeyFields(const QString &FieldName) const = 0;
    virtual int RecordCount() const = 0;
    // The value and the display text of a field in a row. A field the dataset does not have throws AppError.
    virtual QVariant FieldValue(int Row, const QString &FieldName) const = 0;
    virtual QString FieldText(int Row, const QString &FieldName) const = 0;
    // -1 when the dataset has no rows.
    virtual int CurrentRow() const = 0;
    virtual void SetCurrentRow(int Row) = 0;
};

// A dataset over any item model: the field names are the horizontal headers' Qt::UserRole data (an empty text
// there marks a column without a field), or their display text where a header has no such data; values are
// the cells' Qt::EditRole data, texts their display text.
class TModelDataSet : public TDataSetAccess
{
public:
    explicit TModelDataSet(QAbstractItemModel *Model);

    // Declares FieldName a look-up field looked up by KeyFields.
    void SetLookup(const QString &FieldName, const QString &KeyFields);

    QAbstractItemModel *ItemModel() const override { return m_model; }
    QString ColumnFieldName(int Column) const override;
    QString LookupKeyFields(const QString &FieldName) const override;
    int RecordCount() const override;
    QVariant FieldValue(int Row, const QString &FieldName) const override;
    QString FieldText(int Row, const QString &FieldName) const override;
    int CurrentRow() const override;
    void SetCurrentRow(int Row) override;

private:
    int FieldColumn(const QString &FieldName) const;

    QAbstractItemModel *m_model;
    QHash<QString, QString> m_lookups;
    int m_currentRow = 0;
};
