/*
 * Builds the buttons, panels and drop-down lists of dialogs in one uniform way, giving each its
 * object name and parent, and selects list entries by stored value instead of by caption.
 */
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroButton.h"
#include <QComboBox>

TKeltroButton *NewKeltroButton(QWidget *Parent, const char *Name, const QString &Caption,
                               TModalResult ModalResult)
{
    auto *button = new TKeltroButton(Parent);
    button->setObjectName(QLatin1String(Name));
    button->SetCaption(Caption);
    if (ModalResult != mrNone) button->SetModalResult(ModalResult);
    return button;
}

TKeltroPanel *NewKeltroPanel(QWidget *Parent, const char *Name, const char *Role,
                             TControlsSizingLayout Layout)
{
    auto *panel = new TKeltroPanel(Parent);
    panel->setObjectName(QLatin1String(Name));
    panel->SetRole(QLatin1String(Role));
    panel->SetControlsSizing({Layout, 5, 5});
    return panel;
}

QComboBox *NewCodedList(QWidget *Parent, const char *Name,
                        std::initializer_list<std::pair<const char *, const char *>> Entries)
{
    auto *list = new QComboBox(Parent);
    list->setObjectName(QLatin1String(Name));
    // The value is stored as a QString in the entry's user data, which is where findData in
    // SelectCodedValue looks for it.
    for (const auto &[caption, value] : Entries)
        list->addItem(QString::fromUtf8(caption), QString::fromLatin1(value));
    return list;
}

void SelectCodedValue(QComboBox *List, const QString &Value)
{
    const int index = List->findData(Value);
    // findData gives -1 for an unknown value, which would clear the selection, so index 0 is used
    // instead; an empty list stays without a selection.
    List->setCurrentIndex(index < 0 ? 0 : index);
}
