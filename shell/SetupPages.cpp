#include "shell/SetupPages.h"
#include "data/Dataset.h"
#include "data/FieldLink.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/text/Translator.h"
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

void MakeReadOnlyList(TKeltroDBGrid *Grid)
{
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
}

void TagTexts(std::initializer_list<std::pair<QWidget *, int>> Widgets)
{
    for (const auto &[widget, textNo] : Widgets) {
        widget->setProperty("Tag", textNo);
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            button->setText(TranslateText(textNo, button->text()));
        else if (auto *label = qobject_cast<QLabel *>(widget))
            label->setText(TranslateText(textNo, label->text()));
    }
}

void AddGridMenu(TKeltroDBGrid *Grid, std::initializer_list<QAction *> Commands, QAction *Default)
{
    auto *menu = new QMenu(Grid);
    menu->setObjectName(Grid->objectName() + QStringLiteral("Menu"));
    for (QAction *command : Commands)
        menu->addAction(command);
    menu->setDefaultAction(Default);
    Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(Grid, &QWidget::customContextMenuRequested, menu,
                     [Grid, menu](const QPoint &pos) { menu->popup(Grid->viewport()->mapToGlobal(pos)); });
    QObject::connect(Grid, &QAbstractItemView::doubleClicked, Default, &QAction::trigger);
}

void FillKeyedCombo(QComboBox *Combo, Dataset &DataSet, const QString &KeyField, const QString &NameField,
                    FieldLink *Link)
{
    Combo->clear();
    const int key = DataSet.FieldIndex(KeyField), name = DataSet.FieldIndex(NameField);
    if (key >= 0 && name >= 0)
        for (int row = 0; row < DataSet.RecordCount(); ++row)
            Combo->addItem(DataSet.ValueAt(row, name).toString(), DataSet.ValueAt(row, key));
    Link->refresh();
}

void LayOutListPage(QWidget *Page, QWidget *Body, QWidget *Buttons)
{
    auto *layout = new QVBoxLayout(Page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Body, 1);
    layout->addWidget(Buttons);
}

void EnableRowCommands(const Dataset &DataSet, std::initializer_list<QAction *> Commands)
{
    const bool rows = DataSet.Active() && !DataSet.IsEmpty();
    for (QAction *command : Commands)
        command->setEnabled(rows);
}
