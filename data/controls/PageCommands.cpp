/*
 * Gives data pages their shared plumbing: grids over a dataset, bound edit controls, button bars,
 * and commands that post, append or delete rows. A button click or a shortcut key triggers a
 * QAction, and the action runs its work through RunPageCommand, which turns an AppError into a
 * shown message and a raised failure count. Posts started by Enter in a grid or by the focus
 * leaving it take the same route. Buttons follow their action's enabled state, so callers switch
 * actions and not buttons. A page builds its buttons first, since the command helpers connect to
 * existing ones.
 */
#include "data/controls/PageCommands.h"
#include "data/DM.h"
#include "data/DataBindings.h"
#include "data/Dataset.h"
#include "data/DatasetModel.h"
#include "data/DatasetModelAccess.h"
#include "data/FieldLink.h"
#include "data/FormPlacement.h"
#include "data/Prefs.h"
#include "data/SettingsFile.h"
#include "data/services/Prompt.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/controls/RVComboBox.h"
#include "foundation/system/Errors.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "foundation/text/TextHelpers.h"
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QSqlQuery>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// Whether a cell editor of Grid holds the focus.
bool cellBeingEdited(QAbstractItemView *Grid)
{
    const QWidget *focus = QApplication::focusWidget();
    // The viewport is excluded because focus there means that no cell editor is open; the editors
    // are its children.
    return focus && focus != Grid->viewport() && Grid->viewport()->isAncestorOf(focus);
}

// Enter in the grid posts the row. Enter typed in a cell editor reaches the grid before the editor has handed
// over its text (the delegate does that from the event loop): the row is then posted after it, from the event
// loop too, so that what was typed is what is posted.
class TPostOnEnter : public QObject
{
public:
    TPostOnEnter(QAbstractItemView *Grid, Dataset *DataSet) : QObject(Grid), m_grid(Grid), m_ds(DataSet) {}

protected:
    // The filter sees the key before the grid does and never consumes it: the base class result
    // lets Enter go on to the grid's own handling.
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(e)->key();
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_ds) {
                if (cellBeingEdited(m_grid))
                    QMetaObject::invokeMethod(this, &TPostOnEnter::post, Qt::QueuedConnection);
                else
                    post();
            }
        }
        return QObject::eventFilter(watched, e);
    }

private:
    void post()
    {
        // The dataset is tested again here because a queued call runs later, and the dataset may
        // be gone by then.
        if (m_ds) RunPageCommand([this] { PostIfEditing(*m_ds); });
    }

    // A plain pointer is enough, as the filter is a child of the grid and is destroyed with it.
    QAbstractItemView *m_grid;
    QPointer<Dataset> m_ds;
};

// A pickable look-up column is edited with a list of the look-up rows' texts; other columns as usual.
class TPickListDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        // An invalid value under PickListRole marks a column without a list; an empty but valid
        // list still gets a combo box.
        const QVariant texts = index.data(DatasetModel::PickListRole);
        if (!texts.isValid()) {
            QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
            // A date is edited in the format the grid shows it in.
            if (auto *date = qobject_cast<QDateTimeEdit *>(editor))
                date->setDisplayFormat(index.data(Qt::EditRole).metaType() == QMetaType::fromType<QDate>()
                                           ? QStringLiteral("yyyy-MM-dd")
                                           : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            return editor;
        }
        auto *list = new QComboBox(parent);
        list->addItems(texts.toStringList());
        return list;
    }
    // A text that is not in the list gives findText's -1, so the list opens with no entry chosen.
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *list = qobject_cast<QComboBox *>(editor))
            list->setCurrentIndex(list->findText(index.data(Qt::EditRole).toString()));
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }
    // The chosen entry's text goes to the model, not its position in the list.
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *list = qobject_cast<QComboBox *>(editor))
            model->setData(index, list->currentText());
        else
            QStyledItemDelegate::setModelData(editor, model, index);
    }
};

// The container counts as inside itself; a null w is inside nothing.
bool inside(const QWidget *w, const QWidget *container)
{
    return w && (w == container || container->isAncestorOf(w));
}

} // namespace

namespace {

// Only ever raised, never set back: 2 before a step and 3 after it mean one failure in that step.
int pageCommandsFailed = 0;

} // namespace

// Only AppError and its subclasses stop here; an exception of another type passes on to the
// caller. Code after the throwing statement in Command is skipped, which the commands rely on to
// avoid appending a row after a refused post.
void RunPageCommand(const std::function<void()> &Command)
{
    try {
        Command();
    } catch (const AppError &e) {
        ++pageCommandsFailed;
        ShowError(e);
    }
}

int PageCommandsFailed()
{
    return pageCommandsFailed;
}

bool LeaveKeyToPage(const QWidget *Page, QEvent *Event)
{
    // This test must come before the cast below, since only then is the event known to be a
    // QKeyEvent.
    if (Event->type() != QEvent::ShortcutOverride) return false;
    const QKeySequence key(static_cast<QKeyEvent *>(Event)->keyCombination());
    // A disabled command does not claim its key, so the edit box may still take it as text.
    // Ignoring the event tells Qt that the focused widget does not want the key, which leaves it
    // to the shortcut.
    for (const QAction *command : Page->actions())
        if (command->isEnabled() && command->shortcut() == key) {
            Event->ignore();
            return true;
        }
    return false;
}

// Page owns the action, and the caption is copied from Button once, at this call. Click and key
// both end in the action's triggered signal, so a disabled command runs from neither.
QAction *AddPageCommand(QWidget *Page, const char *Name, TKeltroButton *Button, std::function<void()> Execute,
                        int Key)
{
    auto *action = new QAction(Button->text(), Page);
    action->setObjectName(QLatin1String(Name));
    if (Key) action->setShortcut(QKeySequence(Key));
    // The key works only while the focus is on Page or one of its children. With Qt's default
    // window-wide context, two pages in one window using the same key, such as Insert, would make
    // it ambiguous and neither command would be triggered.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    Page->addAction(action);
    QObject::connect(action, &QAction::triggered, Page,
                     [execute = std::move(Execute)] { RunPageCommand(execute); });
    QObject::connect(Button, &QAbstractButton::clicked, action, &QAction::trigger);
    // The button follows the command's Enabled state.
    QObject::connect(action, &QAction::changed, Button,
                     [Button, action] { Button->setEnabled(action->isEnabled()); });
    return action;
}

// Call it once per grid: each call adds another filter and, with OnLeave, another focus
// connection. Both end with Grid.
void PostFromGrid(QAbstractItemView *Grid, Dataset *DataSet, bool OnLeave)
{
    Grid->installEventFilter(new TPostOnEnter(Grid, DataSet));
    if (!OnLeave) return;
    QPointer<Dataset> ds(DataSet);
    QObject::connect(qApp, &QApplication::focusChanged, Grid, [Grid, ds](QWidget *old, QWidget *now) {
        // The focus going to a box of another window (a refused post's own message) is no leaving of the
        // grid: posting there would refuse again, in a second box over the first.
        if (now && now->window() != Grid->window()) return;
        // Moving between the grid and its own cell editor posts nothing, as both are inside. When
        // now is null, because no widget of the application has the focus, that counts as leaving
        // and the row is posted.
        if (ds && inside(old, Grid) && !inside(now, Grid)) RunPageCommand([ds] { PostIfEditing(*ds); });
    });
}

void FocusCell(QAbstractItemView *Grid, int Row, int Column)
{
    Grid->setCurrentIndex(Grid->model()->index(Row, Column));
    Grid->setFocus();
}

// The model belongs to Parent, while the grid gets only a bare pointer to the object in Access;
// resetting Access while the grid still uses it would leave that pointer dangling.
TKeltroDBGrid *NewDatasetGrid(QWidget *Parent, const char *Name, Dataset *DataSet,
                              const QList<std::pair<QString, QString>> &Columns,
                              std::unique_ptr<DatasetModelAccess> &Access)
{
    auto *model = new DatasetModel(DataSet, Parent);
    QList<DatasetModel::Column> columns;
    for (const auto &[field, title] : Columns) {
        columns.append({field, title});
        // A required field left empty is refused under the title the grid shows it with.
        if (FieldDef &def = DataSet->DefineField(field); def.Title.isEmpty()) def.Title = title;
    }
    model->SetColumns(columns);
    Access = std::make_unique<DatasetModelAccess>(*model);
    auto *grid = new TKeltroDBGrid(Parent);
    grid->setObjectName(QLatin1String(Name));
    grid->SetDataSet(Access.get());
    grid->setItemDelegate(new TPickListDelegate(grid));
    BindView(grid, model);
    return grid;
}

void LoadGridLayouts(std::initializer_list<TKeltroDBGrid *> Grids, const QString &Section)
{
    // Without a settings file the grids keep the layout they have.
    if (!MemIni) return;
    for (TKeltroDBGrid *grid : Grids)
        grid->LoadGridSettings(*MemIni, Section);
}

void SaveGridLayouts(std::initializer_list<TKeltroDBGrid *> Grids, const QString &Section)
{
    if (!MemIni) return;
    for (TKeltroDBGrid *grid : Grids)
        grid->SaveGridSettings(*MemIni, Section);
}

QLabel *NewLabel(QWidget *Parent, const char *Name, const QString &Caption)
{
    auto *label = new QLabel(Caption, Parent);
    label->setObjectName(QLatin1String(Name));
    return label;
}

// Parent must not have a layout yet, as the row becomes its layout. NoInsert keeps Enter from
// adding the typed text to the list; entries have to be added by code.
void NewSearchBar(QWidget *Parent, TRVComboBox *&Search, TKeltroButton *&FindNow, TKeltroButton *&Clear)
{
    Search = new TRVComboBox(Parent);
    Search->setObjectName(QStringLiteral("cbxSearch"));
    Search->setEditable(true);
    Search->setInsertPolicy(QComboBox::NoInsert);
    FindNow = NewKeltroButton(Parent, "btnFindNow", QStringLiteral("Find Now"));
    Clear = NewKeltroButton(Parent, "btnClear", QStringLiteral("Clear"));
    auto *row = new QHBoxLayout(Parent);
    row->setContentsMargins(6, 6, 6, 6);
    row->addWidget(Search, 1);
    row->addWidget(FindNow);
    row->addWidget(Clear);
}

TKeltroPanel *NewButtonBar(QWidget *Parent, const char *Name, std::initializer_list<TKeltroButton **> Buttons,
                           std::initializer_list<std::pair<const char *, const char *>> Names)
{
    auto *bar = NewKeltroPanel(Parent, Name, "bottombuttons", cslRightToLeft);
    bar->setFixedHeight(33);
    auto button = Buttons.begin();
    // Names sets the number of rounds, so Buttons needs at least as many entries. Each round
    // creates a button, stores it in the caller's variable that the current entry points to, and
    // steps to the next entry.
    for (const auto &[objectName, caption] : Names)
        **button++ = NewKeltroButton(bar, objectName, QLatin1String(caption));
    return bar;
}

// The wider of the size hint and the caption plus 24 pixels wins: with a hint of 75, a caption of
// 90 gives 114 and one of 40 gives 75. It is measured once, so a caption changed later needs
// another call.
void FitButtonsToCaptions(std::initializer_list<TKeltroButton *> Buttons)
{
    for (TKeltroButton *button : Buttons)
        button->setMinimumWidth(
            qMax(button->sizeHint().width(), button->fontMetrics().horizontalAdvance(button->text()) + 24));
}

void ConnectDetailButtons(TKeltroButton *Add, TKeltroButton *Save, TKeltroButton *Delete, Dataset *Master,
                          Dataset *DataSet)
{
    QPointer<Dataset> master(Master), ds(DataSet);
    // DataSet is the context of all three connections, so they end when it is destroyed.
    QObject::connect(Add, &QAbstractButton::clicked, DataSet, [master, ds] {
        RunPageCommand([master, ds] {
            if (!master->Active() || master->IsEmpty()) return;
            // If the master's post raises an error, Append is not reached and no detail row is
            // started under an unsaved master.
            PostIfEditing(*master);
            ds->Append();
        });
    });
    QObject::connect(Save, &QAbstractButton::clicked, DataSet,
                     [ds] { RunPageCommand([ds] { PostIfEditing(*ds); }); });
    QObject::connect(Delete, &QAbstractButton::clicked, DataSet, [ds] {
        RunPageCommand([ds] {
            if (ds->Active() && !ds->IsEmpty()) ds->Delete();
        });
    });
}

QLineEdit *NewBoundEdit(QWidget *Parent, const char *Name, Dataset *DataSet, const QString &Field)
{
    auto *edit = new QLineEdit(Parent);
    edit->setObjectName(QLatin1String(Name));
    BindEdit(edit, DataSet, Field);
    return edit;
}

QCheckBox *NewBoundCheck(QWidget *Parent, const char *Name, const QString &Caption, Dataset *DataSet,
                         const QString &Field)
{
    auto *check = new QCheckBox(Caption, Parent);
    check->setObjectName(QLatin1String(Name));
    BindCheck(check, DataSet, Field);
    return check;
}

QComboBox *NewBoundCombo(QWidget *Parent, const char *Name, Dataset *DataSet, const QString &Field,
                         FieldLink *&Link)
{
    auto *combo = new QComboBox(Parent);
    combo->setObjectName(QLatin1String(Name));
    Link = BindCombo(combo, DataSet, Field);
    return combo;
}

// A row (7, "Bar") becomes the entry "Bar" with 7 as its data; a key that is no integer is stored
// as 0.
void FillKeyedCombo(QComboBox *Combo, const QString &Sql, FieldLink *Link)
{
    Combo->clear();
    QSqlQuery q = frmDM->co.Run(Sql, {});
    while (q.next())
        Combo->addItem(q.value(1).toString(), q.value(0).toInt());
    // Must come last: clear() dropped the selection, and the field's value can be found only among
    // the new entries.
    Link->refresh();
}

// Falls back to the format "0.000" while Prefs does not exist.
QString QuantityText(double Qty)
{
    return FormatFloatDot(Prefs ? Prefs->InvQtyFormat : QStringLiteral("0.000"), Qty);
}

void ShowAsQuantity(Dataset *DataSet, const QString &FieldName)
{
    // Replaces the field's previous OnGetText. The format is looked up at each call, so a changed
    // setting applies the next time the text is asked for. A null shows as empty text, not as a
    // zero quantity.
    DataSet->DefineField(FieldName).OnGetText = [](const Field &f, QString &text) {
        text = f.IsNull() ? QString() : QuantityText(f.AsFloat());
    };
}

void ClearAndPost(Dataset *DataSet, const QString &Field)
{
    if (!DataSet->Active() || DataSet->IsEmpty()) return;
    // A row already being edited or inserted is left in that state, so its other pending changes
    // are posted together with the cleared field.
    if (DataSet->State() == DatasetState::Browse) DataSet->Edit();
    DataSet->FieldByName(Field).Clear();
    PostIfEditing(*DataSet);
}

void MakeReadOnlyList(TKeltroDBGrid *Grid)
{
    // With no edit triggers a double click opens no editor, which leaves it free for the default
    // command of AddGridMenu.
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
}

// The menu shows the same actions as the buttons without owning them, so a disabled command is
// greyed here too, and a double click on a disabled Default does nothing.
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

void LayOutListPage(QWidget *Page, QWidget *Body, QWidget *Buttons)
{
    auto *layout = new QVBoxLayout(Page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The stretch of 1 gives Body all the spare height, while the buttons keep their own.
    layout->addWidget(Body, 1);
    layout->addWidget(Buttons);
}

// The commands hold DataSet as a bare pointer, so it must live as long as Page's actions do.
void AddNewAndSaveCommands(QWidget *Page, Dataset *DataSet, TKeltroButton *New, TKeltroButton *Save,
                           QAction *&NewCommand, QAction *&SaveCommand)
{
    NewCommand = AddPageCommand(
        Page, "actNew", New,
        [DataSet] {
            // A refused post ends the command here, so the unsaved row stays and no new one is
            // added.
            PostIfEditing(*DataSet);
            DataSet->Append();
        },
        Qt::Key_Insert);
    SaveCommand = AddPageCommand(Page, "actSave", Save, [DataSet] { PostIfEditing(*DataSet); });
}

// Update is not run at the call itself, so the caller sets the first state. Moving to another row
// does not run it through these signals.
void OnRowsChanged(Dataset *DataSet, QObject *Receiver, const std::function<void()> &Update)
{
    QObject::connect(DataSet, &Dataset::reset, Receiver, Update);
    QObject::connect(DataSet, &Dataset::rowRemoved, Receiver, Update);
    QObject::connect(DataSet, &Dataset::rowInserted, Receiver, Update);
}

void EnableRowCommands(const Dataset &DataSet, std::initializer_list<QAction *> Commands)
{
    // IsEmpty is asked only of an open dataset. Each change of state reaches the button through
    // the action's changed signal, connected in AddPageCommand.
    const bool rows = DataSet.Active() && !DataSet.IsEmpty();
    for (QAction *command : Commands)
        command->setEnabled(rows);
}
