#pragma once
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
// page helpers: a read-only grid over the page's dataset, captions numbered for the language files and the
// grid's pop-up menu.

// The grid selects whole rows and edits nothing in place.
void MakeReadOnlyList(TKeltroDBGrid *Grid);
// Gives each widget its text number (the "Tag" property) and its caption translated now.
void TagTexts(std::initializer_list<std::pair<QWidget *, int>> Widgets);
// The grid's pop-up menu with the commands, Default shown as the default entry; a double click runs Default.
void AddGridMenu(TKeltroDBGrid *Grid, std::initializer_list<QAction *> Commands, QAction *Default);
// Fills Combo with every row of the open DataSet: the text of NameField, the key KeyField as item data;
// then Link shows its field again.
void FillKeyedCombo(QComboBox *Combo, Dataset &DataSet, const QString &KeyField, const QString &NameField,
                    FieldLink *Link);
// The page's layout: Body filling it above the bar of Buttons.
void LayOutListPage(QWidget *Page, QWidget *Body, QWidget *Buttons);
// The commands that act on a row are enabled exactly when the open DataSet has one.
void EnableRowCommands(const Dataset &DataSet, std::initializer_list<QAction *> Commands);
