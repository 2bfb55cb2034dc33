#pragma once
#include "foundation/controls/DataSetAccess.h"

class Dataset;
class DatasetModel;

// The kit's data grid and list view over a dataset: the model's columns are the dataset's chosen fields,
// look-up fields sort by their key field, and the current row is the dataset's own. A row that cannot be left
// is reported through the prompt service.
class DatasetModelAccess : public TDataSetAccess
{
public:
    explicit DatasetModelAccess(DatasetModel &Model);

    QAbstractItemModel *ItemModel() const override;
    QString ColumnFieldName(int Column) const override;
    QString LookupKeyFields(const QString &FieldName) const override;
    int RecordCount() const override;
    QVariant FieldValue(int Row, const QString &FieldName) const override;
    QString FieldText(int Row, const QString &FieldName) const override;
    int CurrentRow() const override;
    void SetCurrentRow(int Row) override;

private:
    Dataset &Data() const;
    int Index(const QString &FieldName) const;

    DatasetModel &m_model;
};
