#pragma once
#include <QAbstractTableModel>
#include <QList>
#include <QPointer>

class Dataset;

// The rows of a dataset for grids and list views: one column per chosen field (all fields unless SetColumns
// chose some), the fields' shown texts as display and edit data. Editing a cell makes that row current, puts
// the dataset in edit state and sets the field's text; moving to another row posts it.
class DatasetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    struct Column
    {
        QString FieldName;
        QString Title; // the field name when empty
    };

    // The texts a pickable look-up column offers (a QStringList), in the look-up rows' order.
    static constexpr int PickListRole = Qt::UserRole + 1;

    explicit DatasetModel(Dataset *dataset, QObject *parent = nullptr);

    Dataset *dataset() const;
    void SetColumns(const QList<Column> &columns);
    // The dataset's field shown in a column; -1 when the dataset has no such field.
    int FieldIndex(int column) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // A dataset that reads its rows as they are asked for reads on as the view scrolls.
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // A refused value is shown through the prompt service and the cell keeps its old text.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    void resolveColumns();

    QPointer<Dataset> m_ds;
    QList<Column> m_chosen;
    QList<int> m_fields;
    QStringList m_titles;
};
