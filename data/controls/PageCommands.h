#pragma once
#include <QList>
#include <QString>
#include <functional>
#include <memory>

class Dataset;
class DatasetModelAccess;
class QAbstractItemView;
class QAction;
class QLabel;
class QWidget;
class TKeltroButton;
class TKeltroPanel;
class TKeltroDBGrid;

// What the docked pages share: commands whose errors are shown on the page, grids that post their row, and
// grid layouts kept in the settings.

// Runs Command; its error is shown and the page stays as it was.
void RunPageCommand(const std::function<void()> &Command);
// A command of Page named Name, started by Button (and Key, when one is given), run through RunPageCommand.
QAction *AddPageCommand(QWidget *Page, const char *Name, TKeltroButton *Button, std::function<void()> Execute,
                        int Key = 0);
// Enter in Grid posts DataSet's pending edit; with OnLeave, so does the focus leaving the grid.
void PostFromGrid(QAbstractItemView *Grid, Dataset *DataSet, bool OnLeave);
// A grid named Name over DataSet's Columns (field and title) that follows and moves its current row; Access
// receives the grid's view of the rows, which the grid's owner keeps until the grid lets go of it.
TKeltroDBGrid *NewDatasetGrid(QWidget *Parent, const char *Name, Dataset *DataSet,
                              const QList<std::pair<QString, QString>> &Columns,
                              std::unique_ptr<DatasetModelAccess> &Access);
// The grids' layouts (column widths, sort) in the settings section Section.
void LoadGridLayouts(std::initializer_list<TKeltroDBGrid *> Grids, const QString &Section);
void SaveGridLayouts(std::initializer_list<TKeltroDBGrid *> Grids, const QString &Section);

// A label named for the language files.
QLabel *NewLabel(QWidget *Parent, const char *Name, const QString &Caption);
// A bar of buttons at the bottom of a list: each entry of Buttons receives the button named and captioned by
// the same entry of Names.
TKeltroPanel *NewButtonBar(QWidget *Parent, const char *Name, std::initializer_list<TKeltroButton **> Buttons,
                           std::initializer_list<std::pair<const char *, const char *>> Names);
// Widens buttons whose caption is longer than the kit's standard button holds.
void FitButtonsToCaptions(std::initializer_list<TKeltroButton *> Buttons);

// The detail list's buttons: Add appends a row to DataSet once the master has a row (its pending edit posted
// first), Save posts, Delete deletes the current row when there is one.
void ConnectDetailButtons(TKeltroButton *Add, TKeltroButton *Save, TKeltroButton *Delete, Dataset *Master,
                          Dataset *DataSet);
