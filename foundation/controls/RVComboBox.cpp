#include "foundation/controls/RVComboBox.h"

TRVComboBox::TRVComboBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    // The list holds only what AddValue puts there.
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(8);
}

void TRVComboBox::AddValue(const QString &Value)
{
    QString text = currentText();
    for (int i = count() - 1; i >= 0; --i) {
        if (itemText(i) == Value) {
            removeItem(i);
            text = Value;
        }
    }
    insertItem(0, Value);
    if (DropDownCount() > 0 && count() > DropDownCount()) removeItem(count() - 1);
    // Taking out or putting in items may change the text; it is only what was decided above.
    setEditText(text);
}

void TRVComboBox::SetValue(const QString &Value)
{
    const int i = findText(Value, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i < 0) return;
    setCurrentIndex(i);
    setEditText(Value);
}
