#include "data/controls/PageCommands.h"
#include "data/DataBindings.h"
#include "data/Dataset.h"
#include "data/DatasetModel.h"
#include "data/DatasetModelAccess.h"
#include "data/FormPlacement.h"
#include "data/SettingsFile.h"
#include "data/services/Prompt.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/system/Errors.h"
#include "foundation/text/KeltroMemIniFile.h"
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>

namespace {

// Enter in the grid posts the row; the cell editor, when open, takes Enter itself.
class TPostOnEnter : public QObject
{
public:
    TPostOnEnter(QAbstractItemView *Grid, Dataset *DataSet) : QObject(Grid), m_ds(DataSet) {}

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(e)->key();
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_ds)
                RunPageCommand([this] { PostIfEditing(*m_ds); });
        }
        return QObject::eventFilter(watched, e);
    }

private:
    QPointer<Dataset> m_ds;
};

bool inside(const QWidget *w, const QWidget *container)
{
    return w && (w == container || container->isAncestorOf(w));
}

} // namespace

void RunPageCommand(const std::function<void()> &Command)
{
    try {
        Command();
    } catch (const AppError &e) {
        ShowError(e);
    }
}

QAction *AddPageCommand(QWidget *Page, const char *Name, TKeltroButton *Button, std::function<void()> Execute,
                        int Key)
{
    auto *action = new QAction(Button->text(), Page);
    action->setObjectName(QLatin1String(Name));
    if (Key) action->setShortcut(QKeySequence(Key));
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

void PostFromGrid(QAbstractItemView *Grid, Dataset *DataSet, bool OnLeave)
{
    Grid->installEventFilter(new TPostOnEnter(Grid, DataSet));
    if (!OnLeave) return;
    QPointer<Dataset> ds(DataSet);
    QObject::connect(qApp, &QApplication::focusChanged, Grid, [Grid, ds](QWidget *old, QWidget *now) {
        if (ds && inside(old, Grid) && !inside(now, Grid)) RunPageCommand([ds] { PostIfEditing(*ds); });
    });
}

TKeltroDBGrid *NewDatasetGrid(QWidget *Parent, const char *Name, Dataset *DataSet,
                              const QList<std::pair<QString, QString>> &Columns,
                              std::unique_ptr<DatasetModelAccess> &Access)
{
    auto *model = new DatasetModel(DataSet, Parent);
    QList<DatasetModel::Column> columns;
    for (const auto &[field, title] : Columns)
        columns.append({field, title});
    model->SetColumns(columns);
    Access = std::make_unique<DatasetModelAccess>(*model);
    auto *grid = new TKeltroDBGrid(Parent);
    grid->setObjectName(QLatin1String(Name));
    grid->SetDataSet(Access.get());
    BindView(grid, model);
    return grid;
}

void LoadGridLayouts(std::initializer_list<TKeltroDBGrid *> Grids, const QString &Section)
{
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

TKeltroPanel *NewButtonBar(QWidget *Parent, const char *Name, std::initializer_list<TKeltroButton **> Buttons,
                           std::initializer_list<std::pair<const char *, const char *>> Names)
{
    auto *bar = NewKeltroPanel(Parent, Name, "bottombuttons", cslRightToLeft);
    bar->setFixedHeight(33);
    auto button = Buttons.begin();
    for (const auto &[objectName, caption] : Names)
        **button++ = NewKeltroButton(bar, objectName, QLatin1String(caption));
    return bar;
}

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
    QObject::connect(Add, &QAbstractButton::clicked, DataSet, [master, ds] {
        RunPageCommand([master, ds] {
            if (!master->Active() || master->IsEmpty()) return;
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
