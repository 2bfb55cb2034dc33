#pragma once
#include <QComboBox>

// A combo box that keeps the values used most recently at the top of its list, at most DropDownCount of them
// (8 unless set otherwise); the search boxes keep their history in it.
class TRVComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit TRVComboBox(QWidget *parent = nullptr);

    int DropDownCount() const { return maxVisibleItems(); }
    void SetDropDownCount(int Value) { setMaxVisibleItems(Value); }

    // Moves Value to the top of the list (items equal to it, letter case counted, are taken out first; only
    // then does the box's text become Value) and drops the last item when the list grows too long.
    void AddValue(const QString &Value);
    // Selects the first item equal to Value and shows it; nothing changes when no item is.
    void SetValue(const QString &Value);
};
