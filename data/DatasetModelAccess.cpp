#include "data/DatasetModelAccess.h"
#include "data/Dataset.h"
#include "data/DatasetModel.h"
#include "data/services/Prompt.h"
#include "foundation/system/Errors.h"

DatasetModelAccess::DatasetModelAccess(DatasetModel &Model) : m_model(Model) {}

Dataset &DatasetModelAccess::Data() const
{
    return *m_model.dataset();
}

int DatasetModelAccess::Index(const QString &FieldName) const
{
    const int index = Data().FieldIndex(FieldName);
    if (index < 0) throw AppError(QStringLiteral("Field '%1' not found").arg(FieldName));
    return index;
}

QAbstractItemModel *DatasetModelAccess::ItemModel() const
{
    return &m_model;
}

QString DatasetModelAccess::ColumnFieldName(int Column) const
{
    const int index = m_model.FieldIndex(Column);
    return index < 0 ? QString() : Data().Def(index).Name;
}

QString DatasetModelAccess::LookupKeyFields(const QString &FieldName) const
{
    const FieldDef &def = Data().Def(Index(FieldName));
    return def.Kind == FieldKind::Lookup ? def.KeyField : QString();
}

int DatasetModelAccess::RecordCount() const
{
    return Data().RecordCount();
}

QVariant DatasetModelAccess::FieldValue(int Row, const QString &FieldName) const
{
    return Data().ValueAt(Row, Index(FieldName));
}

QString DatasetModelAccess::FieldText(int Row, const QString &FieldName) const
{
    return Data().DisplayTextAt(Row, Index(FieldName));
}

int DatasetModelAccess::CurrentRow() const
{
    return Data().CurrentRow();
}

// Called from the view's signals, so nothing may be thrown: a row that cannot be left (its post was refused)
// is reported, and the views bound to the dataset are sent back to it.
void DatasetModelAccess::SetCurrentRow(int Row)
{
    try {
        Data().SetCurrentRow(Row);
    } catch (const AppError &e) {
        ShowError(e);
        Q_EMIT Data().currentRowChanged(Data().CurrentRow());
    }
}
