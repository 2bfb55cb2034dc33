#pragma once
#include <QScrollArea>
#include <QVariant>
#include <memory>
#include <vector>

class QCheckBox;

struct TCheckListItem
{
    QString Caption;
    QVariant Value;
    bool Checked = false;
    int Tag = 0; // given to the item's check box as its "Tag" property
};

// The items of a check-box list, in order. An item stays where it is in memory until the list is cleared, so
// the references Add returns stay valid.
class TCheckBoxListItems
{
public:
    TCheckListItem &Add(const QString &Caption, const QVariant &Value);
    TCheckListItem &AddChecked(const QString &Caption, const QVariant &Value, bool Checked);
    TCheckListItem &GetItem(int Index) { return *m_items.at(size_t(Index)); }
    const TCheckListItem &GetItem(int Index) const { return *m_items.at(size_t(Index)); }
    int Count() const { return int(m_items.size()); }
    void Clear() { m_items.clear(); }
    // By caption, letter case ignored; equal captions keep their order.
    void Sort();

private:
    std::vector<std::unique_ptr<TCheckListItem>> m_items;
};

// A scrolling column of check boxes made from its items. The boxes are made by BuildCheckBoxes and read back
// into the items by ReadCheckStates; in between, the items and the boxes may differ.
class TCheckBoxList : public QScrollArea
{
    Q_OBJECT
public:
    explicit TCheckBoxList(QWidget *parent = nullptr);

    TCheckBoxListItems &Items() { return m_items; }
    // Replaces the items (the boxes stay until BuildCheckBoxes).
    void SetItems(TCheckBoxListItems Items);
    bool Sorted() const { return m_sorted; }
    // True sorts the items at once.
    void SetSorted(bool Value);

    void BuildCheckBoxes();
    void ReadCheckStates();
    // The check boxes, in item order.
    const QList<QCheckBox *> &CheckBoxes() const { return m_boxes; }

private:
    TCheckBoxListItems m_items;
    bool m_sorted = false;
    QList<QCheckBox *> m_boxes;
};
