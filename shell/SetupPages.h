#pragma once
#include "data/controls/PageCommands.h"
#include <QString>
#include <initializer_list>
#include <utility>

class Dataset;
class FieldLink;
class QComboBox;
class QAction;
class QWidget;
class TKeltroDBGrid;

// What the set-up list pages of the shell (workers, payment options, tables) share beyond the catalogue's
// page helpers: captions numbered for the language files and combos of keyed rows.

// Gives each widget its text number (the "Tag" property) and its caption translated now.
void TagTexts(std::initializer_list<std::pair<QWidget *, int>> Widgets);
// Fills Combo with every row of the open DataSet: the text of NameField, the key KeyField as item data;
// then Link shows its field again.
void FillKeyedCombo(QComboBox *Combo, Dataset &DataSet, const QString &KeyField, const QString &NameField,
                    FieldLink *Link);
