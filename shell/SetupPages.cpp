/*
 * Numbers and translates captions of buttons and labels, and rebuilds a combo from the rows of an
 * open dataset.
 */
#include "shell/SetupPages.h"
#include "data/Dataset.h"
#include "data/FieldLink.h"
#include "foundation/text/Translator.h"
#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>

void TagTexts(std::initializer_list<std::pair<QWidget *, int>> Widgets)
{
    for (const auto &[widget, textNo] : Widgets) {
        // A widget that is neither button nor label gets only the number; its caption stays.
        widget->setProperty("Tag", textNo);
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            button->setText(TranslateText(textNo, button->text()));
        else if (auto *label = qobject_cast<QLabel *>(widget))
            label->setText(TranslateText(textNo, label->text()));
    }
}

void FillKeyedCombo(QComboBox *Combo, Dataset &DataSet, const QString &KeyField, const QString &NameField,
                    FieldLink *Link)
{
    Combo->clear();
    const int key = DataSet.FieldIndex(KeyField), name = DataSet.FieldIndex(NameField);
    if (key >= 0 && name >= 0)
        for (int row = 0; row < DataSet.RecordCount(); ++row)
            Combo->addItem(DataSet.ValueAt(row, name).toString(), DataSet.ValueAt(row, key));
    // Clearing and refilling moved the combo's current item, so the link puts the field's value
    // back, even when a field was not found and the combo stays empty.
    Link->refresh();
}
