#pragma once
#include <QWidget>
#include <memory>

class Dataset;
class DatasetModelAccess;
class TKeltroButton;
class TKeltroDBGrid;
class TRVComboBox;

// What the stays and the reservations lists share: the data module's list dataset in a grid the database
// sorts, a search box whose text finds the guest's first or last name or a room code in any letter case, and
// the buttons that open, add and delete entries. Showing the page queries the list again; hiding it closes
// the list. Errors are shown on the page.
class TStayListPage : public QWidget
{
    Q_OBJECT
public:
    ~TStayListPage() override;

    // The trimmed text of the last search; empty: every entry.
    QString FindText;

    TRVComboBox *cbxFindText;
    TKeltroButton *btnFindNow, *btnClear, *btnAdd, *btnShow, *btnDelete;
    TKeltroDBGrid *grid;

    // The list queried again for FindText, sorted by the grid's sort field.
    void Requery();
    // "Find Now" (and Enter in the box): searches the trimmed text and adds it to the box's history.
    void FindNow();
    // "Clear": every entry again.
    void ClearSearch();

protected:
    // A list over List whose key column is Key, with the grid Columns (field, title); the grid's layout is
    // kept under Section.
    TStayListPage(QWidget *parent, Dataset &List, const QString &Key, const char *GridName,
                  const QString &Section, const QString &SearchCaption,
                  const QList<std::pair<QString, QString>> &Columns);
    // The key of the current row; 0 without one.
    int CurrentKey() const;
    // Applies the statement (Condition, OrderBy) to the list dataset.
    virtual void SetStatement(const QString &Condition, const QString &OrderBy) = 0;
    // The column the database sorts by for the grid's sort field.
    virtual QString SortColumn(const QString &Field) const;
    virtual void Open(int Key) = 0;
    virtual void Add() = 0;
    virtual void DeleteCurrent() = 0;

    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

    Dataset &m_list;

private:
    QString m_key, m_section;
    std::unique_ptr<DatasetModelAccess> m_access;
};

// "Stays": every stay with its guest, rooms and dates. "Check In" (right 31) opens a new stay, "Delete"
// (right 8) deletes one with its room charges.
class TfrmStays : public TStayListPage
{
    Q_OBJECT
public:
    explicit TfrmStays(QWidget *parent = nullptr);

protected:
    void SetStatement(const QString &Condition, const QString &OrderBy) override;
    void Open(int Key) override;
    void Add() override;
    void DeleteCurrent() override;
    void showEvent(QShowEvent *event) override;
};

// "Reservations": every reservation with its guest, rooms and period.
class TfrmStayResList : public TStayListPage
{
    Q_OBJECT
public:
    explicit TfrmStayResList(QWidget *parent = nullptr);

protected:
    void SetStatement(const QString &Condition, const QString &OrderBy) override;
    QString SortColumn(const QString &Field) const override;
    void Open(int Key) override;
    void Add() override;
    void DeleteCurrent() override;
};

// The condition of a list search: the guest's lower-cased first or last name, or the lower-cased joined room
// codes, is like the parameter findtext (LikePattern of the lower-cased text).
QString StayListSearchCondition();
