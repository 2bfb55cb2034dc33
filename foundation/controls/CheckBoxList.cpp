/*
 * Keeps a list of captioned, checkable items and shows them as a column of check boxes in a scroll
 * area. Items and boxes are separate copies paired by index: building carries the state from items
 * to boxes, reading carries it back. Sorting or replacing items therefore calls for a new build
 * before the states are read.
 */
#include "foundation/controls/CheckBoxList.h"
#include <QCheckBox>
#include <algorithm>

TCheckListItem &TCheckBoxListItems::Add(const QString &Caption, const QVariant &Value)
{
    return AddChecked(Caption, Value, false);
}

TCheckListItem &TCheckBoxListItems::AddChecked(const QString &Caption, const QVariant &Value, bool Checked)
{
    m_items.push_back(std::make_unique<TCheckListItem>(TCheckListItem{Caption, Value, Checked, 0}));
    return *m_items.back();
}

void TCheckBoxListItems::Sort()
{
    // Only the pointers move, so references to items stay valid while their indexes change.
    std::stable_sort(m_items.begin(), m_items.end(), [](const auto &a, const auto &b) {
        return a->Caption.compare(b->Caption, Qt::CaseInsensitive) < 0;
    });
}

TCheckBoxList::TCheckBoxList(QWidget *parent) : QScrollArea(parent)
{
    setWidget(new QWidget);
    widget()->setAutoFillBackground(true);
    widget()->setBackgroundRole(QPalette::Base);
    setBackgroundRole(QPalette::Base);
}

void TCheckBoxList::SetItems(TCheckBoxListItems Items)
{
    m_items = std::move(Items);
}

void TCheckBoxList::SetSorted(bool Value)
{
    m_sorted = Value;
    if (Value) m_items.Sort();
}

void TCheckBoxList::BuildCheckBoxes()
{
    // Sorted again here, since items added after SetSorted went to the end.
    if (m_sorted) m_items.Sort();
    qDeleteAll(m_boxes);
    m_boxes.clear();
    QWidget *content = widget();
    int width = 0, top = 0;
    for (int i = 0; i < m_items.Count(); ++i) {
        const TCheckListItem &item = m_items.GetItem(i);
        auto *box = new QCheckBox(item.Caption, content);
        box->setFont(font());
        box->setChecked(item.Checked);
        box->setProperty("Tag", item.Tag);
        // The extra 30 pixels leave room for the box itself: a caption 100 wide gives a box of 130
        // and a column of 132.
        const int boxWidth = box->fontMetrics().horizontalAdvance(item.Caption) + 30;
        box->setGeometry(2, top, boxWidth, box->sizeHint().height());
        box->show();
        top += box->height();
        width = std::max(width, 2 + boxWidth);
        m_boxes.append(box);
    }
    content->resize(width, top);
    update();
}

void TCheckBoxList::ReadCheckStates()
{
    // Items added since the last build have no box yet and keep their state.
    for (int i = 0; i < m_items.Count() && i < m_boxes.size(); ++i)
        m_items.GetItem(i).Checked = m_boxes[i]->isChecked();
}
