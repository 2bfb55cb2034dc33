#pragma once
#include <QStackedWidget>
#include <QStringList>
#include <functional>

class QAbstractItemView;
class QHeaderView;
class QListView;
class QStandardItem;
class QStandardItemModel;
class QTreeView;
class QModelIndex;

// One list of the order screen (categories or items) in its four views: 0 icons, 1 list, 2 details (a report
// with columns), 3 buttons (coloured tiles). Every row carries its key; the views share one model.
class TOrderItemList : public QStackedWidget
{
public:
    TOrderItemList(const QStringList &Columns, QWidget *parent);

    void SetViewType(int Type);
    int ViewType() const { return m_type; }
    void Clear();
    // A row: its key, caption, sub-items, picture (icons and buttons) and info tip (icons and list only).
    void AddRow(int Id, const QString &Caption, const QStringList &SubItems, const QPixmap &Image,
                const QString &Tip);
    int Count() const;
    int IdAt(int Row) const;
    QString CaptionAt(int Row) const;
    int CurrentRow() const;
    void SetCurrentRow(int Row);
    // The view now in front (clicks, keys and drags go to it).
    QAbstractItemView *View() const;
    // The columns of the details view, whose widths the settings keep.
    QHeaderView *Header() const;

    std::function<void()> OnClick, OnDoubleClick;

private:
    void showRow(QStandardItem *Item) const;

    QStandardItemModel *m_model;
    QListView *m_list;
    QTreeView *m_details;
    int m_type = 0;
};

// The tile of the buttons view: a rounded shape in Color, shaded 25 % lighter and darker, with Text in bold,
// word-wrapped and centred.
QPixmap ItemTile(const QColor &Color, const QString &Text, int Width, int Height);
