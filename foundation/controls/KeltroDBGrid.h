#pragma once
#include <QTableView>

class QHeaderView;
class QMenu;
class QTreeView;
class TDataSetAccess;
class TKeltroMemIniFile;

enum TSortFieldOrder
{
    sfoAsc,
    sfoDesc
};

// "desc" for sfoDesc, "asc" for anything else.
QString SortOrderName(TSortFieldOrder Order);

// The data grid of the list windows. A click on a column title chooses the sort field and flips the
// direction, then OnSortByColumn asks the owning window to query again with GetOrderByClause: the database
// sorts, never the grid. A right click on the titles opens a menu that hides and shows columns. The sort, the
// column widths and (with ChangeColumnsVisibility) the visibility are kept in the settings under keys named
// after the grid.
class TKeltroDBGrid : public QTableView
{
    Q_OBJECT

public:
    explicit TKeltroDBGrid(QWidget *parent = nullptr);

    // The dataset shown; the grid does not own it. Its current row follows the grid's.
    TDataSetAccess *DataSet() const { return m_dataSet; }
    void SetDataSet(TDataSetAccess *Value);

    const QString &SortFieldName() const { return m_sortFieldName; }
    void SetSortFieldName(const QString &Value) { m_sortFieldName = Value; }
    TSortFieldOrder SortFieldOrder() const { return m_sortFieldOrder; }
    void SetSortFieldOrder(TSortFieldOrder Value) { m_sortFieldOrder = Value; }
    bool ChangeColumnsVisibility() const { return m_changeColumnsVisibility; }
    void SetChangeColumnsVisibility(bool Value) { m_changeColumnsVisibility = Value; }

    // "ORDER BY <field> asc|desc", or empty text without a sort field.
    QString GetOrderByClause() const;
    // A stored sort field is taken only when it is one a title click could choose: the field of a column or
    // the key fields of a look-up column. Any other stored text clears the sort field. Windows load the
    // settings before their query is open: the stored field then waits for the columns, and once they come
    // and the field is one of them, it becomes the sort field and OnSortByColumn asks for the sorted query.
    void LoadGridSettings(const TKeltroMemIniFile &Ini, const QString &Section);
    void SaveGridSettings(TKeltroMemIniFile &Ini, const QString &Section) const;

    // What a left click on the title of the column does.
    void TitleClick(int Column);
    // The menu of columns a right click on the titles opens.
    QMenu *ColumnMenu() const { return m_columnMenu; }
    // A column's width, also while it is hidden.
    int ColumnWidth(int Column) const;

Q_SIGNALS:
    void OnSortByColumn(TKeltroDBGrid *Sender);

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void PopupColumnMenu(const QPoint &GlobalPos);
    void ApplyColumnMenu();
    QString LookupKeys(const QString &FieldName) const;
    bool IsColumnSortName(const QString &Name) const;
    void FollowDataSetRow();
    void CheckStoredSort(bool Requery);

    TDataSetAccess *m_dataSet = nullptr;
    QString m_sortFieldName;
    // The loaded sort field not yet checked against the columns.
    QString m_storedSortField;
    TSortFieldOrder m_sortFieldOrder = sfoAsc;
    bool m_changeColumnsVisibility = false;
    QMenu *m_columnMenu;
};

// The widths of a header's columns under Name + ".ColumnWidth." + column; a missing key keeps the width.
void SaveColumnWidths(QHeaderView &Header, const QString &Name, TKeltroMemIniFile &Ini,
                      const QString &Section);
void LoadColumnWidths(QHeaderView &Header, const QString &Name, const TKeltroMemIniFile &Ini,
                      const QString &Section);
// The column widths of any list view with a header, under Name + ".ColumnWidth." + column.
void SaveListViewColumns(const QTreeView &ListView, TKeltroMemIniFile &Ini, const QString &Section);
void LoadListViewColumns(QTreeView &ListView, const TKeltroMemIniFile &Ini, const QString &Section);
