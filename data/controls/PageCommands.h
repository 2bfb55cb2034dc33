#pragma once
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class Dataset;
class DatasetModelAccess;
class FieldLink;
class QAbstractItemView;
class QAction;
class QCheckBox;
class QComboBox;
class QEvent;
class QLabel;
class QLineEdit;
class TKeltroButton;
class TRVComboBox;
class TKeltroPanel;
class TKeltroDBGrid;

// What the docked pages share: commands whose errors are shown on the page, grids that post their row, and
// grid layouts kept in the settings.

// The page kept in Form: made as a hidden child of parent on the first call, the same page afterwards.
template <class TForm> QWidget *KeptPage(QPointer<QWidget> &Form, QWidget *parent)
{
    if (!Form) {
        Form = new TForm(parent);
        Form->hide();
    }
    return Form;
}

// An edit box inside Page would take a key of one of Page's enabled commands as typed text (Ctrl+Alt with a
// letter reads as AltGr): a ShortcutOverride for such a key is left to the page's command. True when it was.
bool LeaveKeyToPage(const QWidget *Page, QEvent *Event);
// Runs Command; its error is shown and the page stays as it was.
void RunPageCommand(const std::function<void()> &Command);
// How many page commands have failed so far in this run: a caller compares the count before and after a step
// (leaving a page saves what was typed there) to learn whether the step's commands all succeeded.
int PageCommandsFailed();
// A command of Page named Name, started by Button (and Key, when one is given), run through RunPageCommand.
QAction *AddPageCommand(QWidget *Page, const char *Name, TKeltroButton *Button, std::function<void()> Execute,
                        int Key = 0);
// Enter in Grid posts DataSet's pending edit; with OnLeave, so does the focus leaving the grid.
void PostFromGrid(QAbstractItemView *Grid, Dataset *DataSet, bool OnLeave);
// Row's cell in Column becomes current and Grid takes the focus, so what is typed next opens that cell's
// editor: a command that adds a row ends here, and the new row's name is typed into it, not into the
// command's button (where a space or Enter would add another row).
void FocusCell(QAbstractItemView *Grid, int Row, int Column);
// A grid named Name over DataSet's Columns (field and title) that follows and moves its current row; Access
// receives the grid's view of the rows, which the grid's owner keeps until the grid lets go of it.
TKeltroDBGrid *NewDatasetGrid(QWidget *Parent, const char *Name, Dataset *DataSet,
                              const QList<std::pair<QString, QString>> &Columns,
                              std::unique_ptr<DatasetModelAccess> &Access);
// The grids' layouts (column widths, sort) in the settings section Section.
void LoadGridLayouts(std::initializer_list<TKeltroDBGrid *> Grids, const QString &Section);
void SaveGridLayouts(std::initializer_list<TKeltroDBGrid *> Grids, const QString &Section);

// An edit named Name bound to DataSet's Field.
QLineEdit *NewBoundEdit(QWidget *Parent, const char *Name, Dataset *DataSet, const QString &Field);
// A check box named Name with Caption bound to DataSet's '1'/'0' Field.
QCheckBox *NewBoundCheck(QWidget *Parent, const char *Name, const QString &Caption, Dataset *DataSet,
                         const QString &Field);
// A list named Name bound to DataSet's Field; Link receives the binding, to refresh once the entries change.
QComboBox *NewBoundCombo(QWidget *Parent, const char *Name, Dataset *DataSet, const QString &Field,
                         FieldLink *&Link);
// The rows of Sql (a key, then a name) as Combo's entries; Link shows its field again among them.
void FillKeyedCombo(QComboBox *Combo, const QString &Sql, FieldLink *Link);
// A quantity in the settings' InvQtyFormat.
QString QuantityText(double Qty);
// DataSet's field FieldName shown in the settings' InvQtyFormat.
void ShowAsQuantity(Dataset *DataSet, const QString &FieldName);
// Empties Field of DataSet's current row and posts the row; nothing without a row.
void ClearAndPost(Dataset *DataSet, const QString &Field);
// The grid selects whole rows and edits nothing in place.
void MakeReadOnlyList(TKeltroDBGrid *Grid);
// The grid's pop-up menu with the commands, Default shown as the default entry; a double click runs Default.
void AddGridMenu(TKeltroDBGrid *Grid, std::initializer_list<QAction *> Commands, QAction *Default);
// The page's layout: Body filling it above the bar of Buttons.
void LayOutListPage(QWidget *Page, QWidget *Body, QWidget *Buttons);
// "New" (a pending edit saved first, then a new row; also the Insert key) and "Save" (the pending edit) of a
// page over DataSet.
void AddNewAndSaveCommands(QWidget *Page, Dataset *DataSet, TKeltroButton *New, TKeltroButton *Save,
                           QAction *&NewCommand, QAction *&SaveCommand);
// Runs Update, in Receiver's lifetime, whenever DataSet's rows change: opened or read again, a row added or
// removed.
void OnRowsChanged(Dataset *DataSet, QObject *Receiver, const std::function<void()> &Update);
// The commands that act on a row are enabled exactly when the open DataSet has one.
void EnableRowCommands(const Dataset &DataSet, std::initializer_list<QAction *> Commands);
// A label named for the language files.
QLabel *NewLabel(QWidget *Parent, const char *Name, const QString &Caption);
// The search box "cbxSearch" with its history and the buttons "Find Now" and "Clear" in a row on Parent.
void NewSearchBar(QWidget *Parent, TRVComboBox *&Search, TKeltroButton *&FindNow, TKeltroButton *&Clear);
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
