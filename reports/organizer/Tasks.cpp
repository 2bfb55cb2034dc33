/*
 * Shows the task tree beside the details and time log of the selected task, and turns keys, menus,
 * drops and edits into calls of the task rules. The tree holds only opened branches, read by
 * LoadBranch; many commands write to the table and then read the tree again through ShowTask.
 * m_taskId is the task whose details fill the boxes, and m_dirty says that they hold changes.
 * SaveDetails must therefore run before the selection or the tree moves on, and LoadDetails after
 * it. While m_loading is set, handlers ignore changes made by the page itself.
 */
#include "reports/organizer/Tasks.h"
#include "data/Connection.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/DatasetModelAccess.h"
#include "data/LoginValues.h"
#include "data/SettingsFile.h"
#include "data/Transaction.h"
#include "data/controls/PageCommands.h"
#include "data/services/MainFrame.h"
#include "data/services/Prompt.h"
#include "data/services/Services.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/text/Formats.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "foundation/text/Translator.h"
#include "reports/organizer/FindReplace.h"
#include "reports/organizer/PickDate.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDropEvent>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QSlider>
#include <QSplitter>
#include <QSqlQuery>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <tuple>

namespace {

const QString TasksSection = QStringLiteral("Tasks");
// Kept in column 0 of each node: nodeTask reads the key back, and TTaskRowDelegate paints from
// type and progress without asking the database.
constexpr int TaskIdRole = Qt::UserRole, TaskTypeRole = Qt::UserRole + 1, TaskDueRole = Qt::UserRole + 2,
              TaskProgressRole = Qt::UserRole + 3;
constexpr int TaskTreeDesignWidth = 300;
// The space left of a caption for its mark: the mark itself is 6 narrower, so 16 wide, and starts
// 2 from the left edge.
constexpr int TaskMarkWidth = 22;

int nodeTask(const QTreeWidgetItem *Node)
{
    // No node gives 0, the parent key of top-level tasks, so "no node" and "the top of the tree"
    // can be passed on alike.
    return Node ? Node->data(0, TaskIdRole).toInt() : 0;
}

// The node's data and caption from a row of taskid, title, ttype, priority, duedate, progress.
void showTaskNode(QTreeWidgetItem *Node, const QSqlQuery &Row)
{
    // Columns are read by number, so the queries in LoadBranch and RefreshNodes must begin with
    // these six in this order. A null due date gives an invalid QDate, and the caption then leaves
    // it out.
    const QDate due = Row.value(4).toDate();
    Node->setData(0, TaskIdRole, Row.value(0).toInt());
    Node->setData(0, TaskTypeRole, Row.value(2).toInt());
    Node->setData(0, TaskDueRole, due);
    Node->setData(0, TaskProgressRole, Row.value(5).toInt());
    Node->setText(0, TaskCaption(Row.value(3).toInt(), Row.value(5).toInt(), Row.value(1).toString(), due));
}

// The hourglass while a branch is read.
struct TTaskWaitCursor
{
    // The destructor gives the old cursor back also when reading the branch throws.
    TTaskWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TTaskWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};

// A row: the progress bar of a progress task or the tick box of an action, then the caption; done tasks grey.
class TTaskRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int progress = index.data(TaskProgressRole).toInt();
        QStyleOptionViewItem text(option);
        initStyleOption(&text, index);
        // Centred on the middle of the row: 10 high and 16 wide, whatever the height of the row.
        const QRect mark(option.rect.left() + 2, option.rect.center().y() - 5, TaskMarkWidth - 6, 10);
        text.rect.setLeft(option.rect.left() + TaskMarkWidth);
        if (progress >= 100) text.palette.setColor(QPalette::Text, Qt::gray);
        QStyledItemDelegate::paint(p, text, QModelIndex());
        p->save();
        p->setPen(Qt::gray);
        if (index.data(TaskTypeRole).toInt() == int(TTaskType::tkProgress)) {
            // The right edge is pulled in by the part not done: at 25 percent and a width of 16,
            // 16 * 75 / 100 = 12 is cut off and 4 stays blue.
            p->fillRect(mark.adjusted(0, 0, -(mark.width() * (100 - progress)) / 100, 0), QColor(0, 0, 255));
            p->drawRect(mark);
        } else {
            // A square of 10, set 3 in from the left so that it stands in the middle of the 16 of
            // the mark.
            const QRect box(mark.left() + 3, mark.top(), 10, 10);
            p->drawRect(box);
            if (progress >= 100) {
                p->setPen(QPen(Qt::black, 2));
                p->drawPolyline(QPolygon({box.topLeft() + QPoint(2, 5), box.topLeft() + QPoint(4, 8),
                                          box.topLeft() + QPoint(8, 2)}));
            }
        }
        p->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The caption is painted TaskMarkWidth further right, so the row must ask for that much
        // more width or long captions would be cut.
        return QStyledItemDelegate::sizeHint(option, index) + QSize(TaskMarkWidth, 0);
    }
};

// The tree: dotted lines and a +/- box, and drops that the page carries out.
class TTaskTree : public QTreeWidget
{
public:
    std::function<bool(int TaskId, const QPoint &Pos)> OnDrop;

    explicit TTaskTree(QWidget *parent) : QTreeWidget(parent) {}

protected:
    void drawBranches(QPainter *p, const QRect &rect, const QModelIndex &index) const override
    {
        const int step = indentation();
        const int midY = rect.center().y();
        // The columns run from the innermost outwards: x starts at the column next to the row and
        // goes left by one step per ancestor. QRect::right is the last pixel inside, hence the +
        // 1.
        int x = rect.right() + 1 - step;
        p->save();
        p->setPen(QPen(Qt::gray, 1, Qt::DotLine));
        const bool more = index.sibling(index.row() + 1, 0).isValid();
        // With a later sibling the line runs through the whole row; the last sibling gets it only
        // down to the middle, which makes an elbow.
        p->drawLine(x + step / 2, rect.top(), x + step / 2, more ? rect.bottom() : midY);
        p->drawLine(x + step / 2, midY, x + step, midY);
        // An ancestor's column gets a line through this row only if that ancestor has a later
        // sibling further down to connect to.
        for (QModelIndex up = index.parent(); up.isValid(); up = up.parent()) {
            x -= step;
            if (up.sibling(up.row() + 1, 0).isValid())
                p->drawLine(x + step / 2, rect.top(), x + step / 2, rect.bottom());
        }
        if (model()->hasChildren(index)) {
            // cx is the same middle as that of the innermost line, so the box sits on the bend.
            // The upright stroke is drawn only for a closed node and turns the minus into a plus.
            const int cx = rect.right() + 1 - step + step / 2;
            const QRect box(cx - 4, midY - 4, 8, 8);
            p->setPen(Qt::gray);
            p->fillRect(box, Qt::white);
            p->drawRect(box);
            p->setPen(Qt::black);
            p->drawLine(cx - 2, midY, cx + 2, midY);
            if (!isExpanded(index)) p->drawLine(cx, midY - 2, cx, midY + 2);
        }
        p->restore();
    }
    void dropEvent(QDropEvent *e) override
    {
        // The dropEvent of QTreeWidget is not called, so it moves no nodes itself; OnDrop writes
        // the move and answers whether it was done.
        const QTreeWidgetItem *dragged = currentItem();
        if (dragged && OnDrop && OnDrop(nodeTask(dragged), e->position().toPoint()))
            e->setDropAction(Qt::CopyAction); // the page has read the tree again: nothing to remove here
        else
            e->setDropAction(Qt::IgnoreAction);
        e->accept();
    }
};

} // namespace

TfrmTasks::TfrmTasks(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmTasks"));
    setWindowTitle(QStringLiteral("Tasks"));
    m_showDone = MemIni && MemIni->ReadBool(TasksSection, QStringLiteral("ShowDoneTasks"), false);
    // A place in the tree, not a task key: showEvent selects the node that stands there, counted
    // as in AbsoluteIndex.
    m_lastPos = MemIni ? MemIni->ReadInteger(TasksSection, QStringLiteral("LASTPOS"), 0) : 0;

    // The tree with its buttons above.
    auto *treePanel = new QWidget(this);
    auto *top = NewKeltroPanel(treePanel, "pnlTreeButtons", "header");
    btnAddBrotherTask = NewKeltroButton(top, "btnAddBrotherTask", QStringLiteral("Add Brother Task"));
    btnAddChildTask = NewKeltroButton(top, "btnAddChildTask", QStringLiteral("Add Child Task"));
    btnShowDoneTasks = NewKeltroButton(top, "btnShowDoneTasks", QStringLiteral("Show Done Tasks"));
    auto *topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(2, 2, 2, 2);
    for (TKeltroButton *button : {btnAddBrotherTask, btnAddChildTask, btnShowDoneTasks})
        topLayout->addWidget(button);
    topLayout->addStretch();
    FitButtonsToCaptions({btnAddBrotherTask, btnAddChildTask, btnShowDoneTasks});
    auto *tree = new TTaskTree(treePanel);
    tree->OnDrop = [this](int TaskId, const QPoint &Pos) {
        // Stays false unless DropTaskAt completes, so a failed drop is answered like a refused
        // one.
        bool dropped = false;
        RunPageCommand([&] { dropped = DropTaskAt(TaskId, Pos); });
        return dropped;
    };
    tvTasks = tree;
    tvTasks->setObjectName(QStringLiteral("tvTasks"));
    tvTasks->setHeaderHidden(true);
    // Lets the view measure one row instead of each, which counts with many tasks.
    tvTasks->setUniformRowHeights(true);
    tvTasks->setItemDelegate(new TTaskRowDelegate(tvTasks));
    tvTasks->setDragDropMode(QAbstractItemView::DragDrop);
    tvTasks->setDefaultDropAction(Qt::MoveAction);
    tvTasks->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *treeLayout = new QVBoxLayout(treePanel);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    treeLayout->setSpacing(0);
    treeLayout->addWidget(top);
    treeLayout->addWidget(tvTasks, 1);

    // The details.
    pnlDetails = new QWidget(this);
    pnlDetails->setObjectName(QStringLiteral("pnlDetails"));
    edtTitle = new QLineEdit(pnlDetails);
    edtTitle->setObjectName(QStringLiteral("edtTitle"));
    edtTitle->setMaxLength(252);
    const auto list = [this](const char *Name, const QStringList &Entries) {
        auto *box = new QComboBox(pnlDetails);
        box->setObjectName(QLatin1String(Name));
        box->addItems(Entries);
        return box;
    };
    // SaveDetails writes the index of the entry as ttype, and ShowTypeControl compares it with
    // TTaskType, so the order of the entries is fixed.
    cbxType = list("cbxType", {QStringLiteral("Action"), QStringLiteral("Progress")});
    // The index, 0 to 5, is the stored priority: "3" is stored as 2, and "None" as 5, which
    // TaskCaption shows as a blank.
    cbxPriority = list("cbxPriority", {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                       QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("None")});
    // ChooseDueDate works by these indexes: 4 opens the calendar and the others go to TaskDueDate,
    // where 0 gives no date.
    cbxDueDate =
        list("cbxDueDate", {QStringLiteral("No date"), QStringLiteral("Today"), QStringLiteral("Tomorrow"),
                            QStringLiteral("Next week"), QStringLiteral("Choose date...")});
    // The box shows the due date itself, not the entry chosen.
    cbxDueDate->setEditable(true);
    // Read-only, so a date comes only through the list and no typed text has to be understood.
    cbxDueDate->lineEdit()->setReadOnly(true);
    chkDone = new QCheckBox(QStringLiteral("Done"), pnlDetails);
    chkDone->setObjectName(QStringLiteral("chkDone"));
    tbProgress = new QSlider(Qt::Horizontal, pnlDetails);
    tbProgress->setObjectName(QStringLiteral("tbProgress"));
    tbProgress->setRange(0, 100);
    lblProgress = NewLabel(pnlDetails, "lblProgress", QStringLiteral("0%"));
    auto *progressRow = new QHBoxLayout;
    progressRow->addWidget(chkDone);
    progressRow->addWidget(tbProgress, 1);
    progressRow->addWidget(lblProgress);
    memNote = new QPlainTextEdit(pnlDetails);
    memNote->setObjectName(QStringLiteral("memNote"));
    lblCreated = NewLabel(pnlDetails, "lblCreatedDate", QString());
    lblFinished = NewLabel(pnlDetails, "lblFinishedDate", QString());
    auto *fields = new QFormLayout;
    fields->addRow(NewLabel(pnlDetails, "lblDescription", QStringLiteral("Description")), edtTitle);
    fields->addRow(NewLabel(pnlDetails, "lblType", QStringLiteral("Type")), cbxType);
    fields->addRow(NewLabel(pnlDetails, "lblPriority", QStringLiteral("Priority")), cbxPriority);
    fields->addRow(NewLabel(pnlDetails, "lblDueDate", QStringLiteral("Due date")), cbxDueDate);
    fields->addRow(QString(), progressRow);
    fields->addRow(NewLabel(pnlDetails, "lblNote", QStringLiteral("Note")), memNote);
    fields->addRow(NewLabel(pnlDetails, "lblCreated", QStringLiteral("Task Created:")), lblCreated);
    fields->addRow(NewLabel(pnlDetails, "lblFinished", QStringLiteral("Task Finished:")), lblFinished);

    // The time log.
    qryTimes = new Dataset(frmDM->co, this);
    grdTimes = NewDatasetGrid(pnlDetails, "grdTimes", qryTimes,
                              {{QStringLiteral("sdate"), QStringLiteral("Start")},
                               {QStringLiteral("edate"), QStringLiteral("Finish")},
                               {QStringLiteral("duration"), QStringLiteral("Duration")},
                               {QStringLiteral("note"), QStringLiteral("Note")}},
                              m_access);
    MakeReadOnlyList(grdTimes);
    grdTimes->horizontalHeader()->setStretchLastSection(true);
    LoadGridLayouts({grdTimes}, QStringLiteral("TaskTimes"));
    lblTotal = NewLabel(pnlDetails, "lblTotalValue", QString());
    btnTimer = NewKeltroButton(pnlDetails, "btnTimer", QStringLiteral("Start"));
    auto *timeRow = new QHBoxLayout;
    timeRow->addWidget(NewLabel(pnlDetails, "lblTotal", QStringLiteral("Total duration:")));
    timeRow->addWidget(lblTotal, 1);
    timeRow->addWidget(btnTimer);
    auto *detailsLayout = new QVBoxLayout(pnlDetails);
    detailsLayout->setContentsMargins(4, 4, 4, 4);
    detailsLayout->addLayout(fields, 1);
    detailsLayout->addLayout(timeRow);
    detailsLayout->addWidget(grdTimes, 1);

    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->addWidget(treePanel);
    Splitter1->addWidget(pnlDetails);
    Splitter1->setStretchFactor(1, 1);
    const int width =
        MemIni ? MemIni->ReadInteger(TasksSection, QStringLiteral("Tree_Width"), TaskTreeDesignWidth)
               : TaskTreeDesignWidth;
    Splitter1->setSizes({width, 500});

    pnlButtons =
        NewButtonBar(this, "pnlButtons", {&btnAddBrother, &btnAddChild, &btnSave, &btnEdit, &btnDelete},
                     {{"btnAddBrother", "Add Brother"},
                      {"btnAddChild", "Add Child"},
                      {"btnSave", "Save"},
                      {"btnEdit", "Edit"},
                      {"btnDelete", "Delete"}});
    btnEdit->hide();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Splitter1, 1);
    layout->addWidget(pnlButtons);

    // The commands.
    actAddBrother = AddPageCommand(
        this, "actAddBrother", btnAddBrother, [this] { AddTask(false); },
        QKeyCombination(Qt::ControlModifier, Qt::Key_N).toCombined());
    actAddBrother->setText(QStringLiteral("Add Brother Task"));
    // The button above the tree triggers the same action as the one in the bar, so both take the
    // same way.
    connect(btnAddBrotherTask, &QAbstractButton::clicked, actAddBrother, &QAction::trigger);
    actAddChild = AddPageCommand(
        this, "actAddChild", btnAddChild, [this] { AddTask(true); },
        QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_N).toCombined());
    actAddChild->setText(QStringLiteral("Add Child Task"));
    connect(btnAddChildTask, &QAbstractButton::clicked, actAddChild, &QAction::trigger);
    actDelete = AddPageCommand(
        this, "actDelete", btnDelete, [this] { DeleteTask(); },
        QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_D).toCombined());
    actSave = AddPageCommand(
        this, "actSave", btnSave,
        [this] {
            // An explicit Save writes even if nothing was changed, which renews mdate; without a
            // task SaveDetails still returns at once.
            m_dirty = true;
            SaveDetails();
        },
        QKeyCombination(Qt::ControlModifier, Qt::Key_S).toCombined());
    // The key stands only in the caption: no shortcut is set here, as eventFilter handles Ctrl+Up
    // and Ctrl+Down for the tree.
    actMoveUp =
        AddCommand("actMoveUp", QStringLiteral("Move Up          Ctrl+Up"), [this] { Move(TTaskMove::Up); });
    actMoveDown = AddCommand("actMoveDown", QStringLiteral("Move Down     Crtl+Down"),
                             [this] { Move(TTaskMove::Down); });
    actMoveTop = AddCommand("actMoveTop", QStringLiteral("Move Top"), [this] { Move(TTaskMove::Top); });
    actMoveBottom =
        AddCommand("actMoveBottom", QStringLiteral("Move Bottom"), [this] { Move(TTaskMove::Bottom); });
    actShowDone = AddCommand("actShowDone", QStringLiteral("Show Done Tasks"), [this] { ToggleDone(); });
    actShowDone->setCheckable(true);
    actShowDone->setChecked(m_showDone);
    connect(btnShowDoneTasks, &QAbstractButton::clicked, actShowDone, &QAction::trigger);
    actPopulatePriority =
        AddCommand("actPopulatePriority", QStringLiteral("Populate priority to childs"), [this] {
            // PopulatePriority reads the priority from the table, so a change still in the boxes
            // must be written first. The selection is asked for after that, because saving can
            // take a finished task out of the tree.
            SaveDetails();
            if (!SelectedTask()) return;
            PopulatePriority(frmDM->co, SelectedTask());
            ReloadTree();
        });
    actCopy = AddCommand("actCopy", QStringLiteral("Copy"), [this] {
        if (SelectedTask()) m_clipboard.Copy(frmDM->co, SelectedTask());
        ReloadTree();
    });
    actCut = AddCommand("actCut", QStringLiteral("Cut"), [this] {
        SaveDetails();
        if (!SelectedTask()) return;
        m_clipboard.Cut(frmDM->co, SelectedTask());
        ReloadTree();
    });
    actPaste = AddCommand("actPaste", QStringLiteral("Paste"), [this] {
        SaveDetails();
        // With nothing selected the target is 0, and the task goes to the top of the tree.
        const int target = SelectedTask();
        if (!m_clipboard.Paste(frmDM->co, target)) return;
        ReloadTree();
    });
    actFind = AddCommand(
        "actFind", QStringLiteral("Find..."), [this] { Find(); },
        QKeyCombination(Qt::ControlModifier, Qt::Key_F).toCombined());
    actFindNext = AddCommand(
        "actFindNext", QStringLiteral("Find Next"), [this] { FindNext(); }, Qt::Key_F3);
    // Printing and exporting a node are offered but do nothing yet.
    actPrintNode = AddCommand("actPrintNode", QStringLiteral("Print Node"), [] {});
    actPrintNode->setEnabled(false);
    actExportNode = AddCommand("actExportNode", QStringLiteral("Export Node to HTML"), [] {});
    actExportNode->setEnabled(false);

    mnuTree = new QMenu(tvTasks);
    mnuTree->setObjectName(QStringLiteral("mnuTree"));
    mnuTree->addActions({actAddBrother, actAddChild, actDelete});
    mnuTree->addSeparator();
    mnuTree->addActions({actMoveUp, actMoveDown, actMoveTop, actMoveBottom});
    mnuTree->addSeparator();
    mnuTree->addActions({actShowDone, actPopulatePriority});
    mnuTree->addSeparator();
    mnuTree->addActions({actCopy, actCut, actPaste});
    mnuTree->addSeparator();
    mnuTree->addActions({actFind, actFindNext, actSave});
    mnuTree->addSeparator();
    mnuTree->addActions({actPrintNode, actExportNode});
    // The position comes in the coordinates of the viewport, so it is mapped from there and not
    // from the tree widget.
    connect(tvTasks, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &At) { mnuTree->popup(tvTasks->viewport()->mapToGlobal(At)); });

    // The tree: lazy branches and the selected task's details.
    connect(tvTasks, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *Node) {
        // LoadBranch expands nodes itself under m_loading, and a node that already has children
        // needs no reading.
        if (m_loading || Node->childCount()) return;
        RunPageCommand([this, Node] {
            TTaskWaitCursor wait;
            // Written before LoadBranch, which reads this column and brings children only for an
            // opened task.
            frmDM->co.Run(QStringLiteral("update task set opened = '1' where taskid = ?"), {nodeTask(Node)});
            LoadBranch(Node);
        });
    });
    connect(tvTasks, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem *Node) {
        if (m_loading) return;
        RunPageCommand([this, Node] {
            TTaskWaitCursor wait;
            SaveDetails();
            // With '0' in the table LoadBranch only removes the child nodes and keeps the +/- box
            // by their count; expanding reads them anew.
            frmDM->co.Run(QStringLiteral("update task set opened = '0' where taskid = ?"), {nodeTask(Node)});
            // A selected task inside the branch leaves with it: its parent is selected.
            for (QTreeWidgetItem *up = tvTasks->currentItem(); up; up = up->parent())
                if (up == Node) tvTasks->setCurrentItem(Node);
            LoadBranch(Node);
        });
    });
    connect(tvTasks, &QTreeWidget::currentItemChanged, this, [this] {
        if (m_loading) return;
        RunPageCommand([this] {
            // The tree already stands on the new task, while the boxes and m_taskId still belong
            // to the one left: that one is saved first, then the new one is loaded.
            SaveDetails();
            LoadDetails();
        });
    });

    // Each detail is saved when the user leaves it.
    const auto save = [this] { RunPageCommand([this] { SaveDetails(); }); };
    // textEdited comes only from typing, whereas the note's textChanged also comes when
    // LoadDetails fills it; Changed ignores that through m_loading.
    connect(edtTitle, &QLineEdit::textEdited, this, [this] { Changed(); });
    connect(edtTitle, &QLineEdit::editingFinished, this, save);
    connect(memNote, &QPlainTextEdit::textChanged, this, [this] { Changed(); });
    for (QComboBox *box : {cbxType, cbxPriority})
        connect(box, &QComboBox::activated, this, [this, save] {
            Changed();
            ShowTypeControl();
            save();
        });
    connect(cbxDueDate, &QComboBox::activated, this,
            [this](int Entry) { RunPageCommand([this, Entry] { ChooseDueDate(Entry); }); });
    connect(chkDone, &QCheckBox::clicked, this, [this, save] {
        Changed();
        save();
    });
    // While the slider is dragged only the label follows, and sliderReleased saves once at the
    // end; steps by key or wheel are saved at once. When LoadDetails sets the value, Changed
    // leaves m_dirty alone and the save finds nothing to write.
    connect(tbProgress, &QSlider::valueChanged, this, [this, save](int Value) {
        lblProgress->setText(QString::number(Value) + QLatin1Char('%'));
        Changed();
        if (!tbProgress->isSliderDown()) save();
    });
    connect(tbProgress, &QSlider::sliderReleased, this, save);
    connect(btnTimer, &QAbstractButton::clicked, this,
            [this] { RunPageCommand([this] { StartStopTimer(); }); });

    tvTasks->installEventFilter(this);
    // The edit boxes would take Ctrl+Alt with a letter as typed text (AltGr): the page's keys win there.
    for (QWidget *edit : {static_cast<QWidget *>(memNote), static_cast<QWidget *>(edtTitle)})
        edit->installEventFilter(this);

    if (auto *frame = Services::Slot<TMainFrame>()) frame->WatchToolbars(this, [this] { ShowButtons(); });
    ShowButtons();
    // Nothing is selected yet; LoadDetails enables the details when it finds a task.
    pnlDetails->setEnabled(false);
}

TfrmTasks::~TfrmTasks()
{
    // Once this destructor is done, the hideEvent of this class is no longer reached, so a page
    // still shown is saved here. A hidden page has already been through hideEvent.
    if (isVisible()) {
        RunPageCommand([this] { SaveDetails(); });
        m_lastPos = AbsoluteIndex();
    }
    if (MemIni) {
        MemIni->WriteInteger(TasksSection, QStringLiteral("Tree_Width"), Splitter1->sizes().constFirst());
        MemIni->WriteBool(TasksSection, QStringLiteral("ShowDoneTasks"), m_showDone);
        MemIni->WriteInteger(TasksSection, QStringLiteral("LASTPOS"), m_lastPos);
    }
    SaveGridLayouts({grdTimes}, QStringLiteral("TaskTimes"));
    // Detached while the dataset still exists: the children of the page are destroyed only after
    // this body.
    grdTimes->SetDataSet(nullptr);
}

QAction *TfrmTasks::AddCommand(const char *Name, const QString &Caption, std::function<void()> Execute,
                               int Key)
{
    auto *action = new QAction(Caption, this);
    action->setObjectName(QLatin1String(Name));
    // Key 0 leaves the action without a shortcut. The context together with addAction makes a
    // shortcut work while the focus is on the page or a widget in it.
    if (Key) action->setShortcut(QKeySequence(Key));
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(action);
    connect(action, &QAction::triggered, this, [execute = std::move(Execute)] { RunPageCommand(execute); });
    return action;
}

void TfrmTasks::ShowButtons()
{
    auto *frame = Services::Slot<TMainFrame>();
    // Without a main frame there is no setting to follow, and the buttons are shown.
    pnlButtons->setVisible(!frame || frame->ToolbarShown());
}

void TfrmTasks::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    RunPageCommand([this] {
        // The tree is read anew on each showing, since tasks may have changed meanwhile.
        // SelectAbsolute selects without waking the handlers, so the details are loaded
        // explicitly.
        LoadBranch(nullptr);
        SelectAbsolute(m_lastPos);
        LoadDetails();
    });
}

void TfrmTasks::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Saved before the place is taken: saving can remove a finished task, and the index must count
    // the tree as it then stands.
    RunPageCommand([this] { SaveDetails(); });
    m_lastPos = AbsoluteIndex();
}

bool TfrmTasks::eventFilter(QObject *watched, QEvent *event)
{
    // QPlainTextEdit has no editingFinished signal like that of the title, so leaving the note is
    // caught here.
    if (watched == memNote && event->type() == QEvent::FocusOut) RunPageCommand([this] { SaveDetails(); });
    // Qt first asks with ShortcutOverride whether the widget wants the key; accepting it there
    // keeps a shortcut from taking it, and KeyPress follows. The command is triggered only on
    // KeyPress, or it would run twice.
    const bool override = event->type() == QEvent::ShortcutOverride;
    if (!override && event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (watched == tvTasks) {
        // The tree's own keys: Insert, Delete (also with Ctrl), Ctrl+Up and Ctrl+Down, and Ctrl with C, X or
        // V in either letter case.
        const Qt::KeyboardModifiers keys = key->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier);
        // Shift is let through with Ctrl, so Ctrl+Shift+C copies like Ctrl+C. The keypad flag was
        // removed above, so the arrows, Insert and Delete of the keypad match as well.
        const bool ctrl = keys == Qt::ControlModifier || keys == (Qt::ControlModifier | Qt::ShiftModifier);
        QAction *command = nullptr;
        if (key->key() == Qt::Key_Insert && keys == Qt::NoModifier) command = actAddBrother;
        if (key->key() == Qt::Key_Delete && (keys == Qt::NoModifier || keys == Qt::ControlModifier))
            command = actDelete;
        if (ctrl) {
            switch (key->key()) {
            case Qt::Key_Up:
                command = actMoveUp;
                break;
            case Qt::Key_Down:
                command = actMoveDown;
                break;
            case Qt::Key_C:
                command = actCopy;
                break;
            case Qt::Key_X:
                command = actCut;
                break;
            case Qt::Key_V:
                command = actPaste;
                break;
            default:
                break;
            }
        }
        // Answering true keeps the key from the tree, which would otherwise handle it in its own
        // way.
        if (command) {
            event->accept();
            if (!override) command->trigger();
            return true;
        }
    }
    return LeaveKeyToPage(this, event) || QWidget::eventFilter(watched, event);
}

int TfrmTasks::SelectedTask() const
{
    return nodeTask(tvTasks->currentItem());
}

QTreeWidgetItem *TfrmTasks::NodeOf(int TaskId) const
{
    // Finds only tasks whose node is loaded: one inside a closed branch gives null, which callers
    // must expect.
    for (QTreeWidgetItemIterator it(tvTasks); *it; ++it)
        if (nodeTask(*it) == TaskId) return *it;
    return nullptr;
}

void TfrmTasks::SelectTask(int TaskId)
{
    if (QTreeWidgetItem *node = NodeOf(TaskId)) tvTasks->setCurrentItem(node);
}

int TfrmTasks::AbsoluteIndex() const
{
    int index = 0;
    // Counts nodes from top to bottom, children right after their parent; tasks in closed branches
    // have no nodes and do not count. Without a current node the answer is 0, the first place.
    for (QTreeWidgetItemIterator it(tvTasks); *it; ++it, ++index)
        if (*it == tvTasks->currentItem()) return index;
    return 0;
}

void TfrmTasks::SelectAbsolute(int Index)
{
    QTreeWidgetItemIterator it(tvTasks);
    for (int i = 0; *it && i < Index; ++i)
        ++it;
    QScopedValueRollback<bool> loading(m_loading, true);
    // An index past the end leaves the iterator at null, which selects nothing: with 3 nodes,
    // index 5 stops after the third.
    tvTasks->setCurrentItem(*it);
}

void TfrmTasks::LoadBranch(QTreeWidgetItem *Node)
{
    Connection &co = frmDM->co;
    // Removing and expanding nodes sends signals whose handlers would save, load or write the
    // opened column. They stay out until this function ends, and the earlier value comes back also
    // after an early return or an exception.
    QScopedValueRollback<bool> loading(m_loading, true);
    if (Node)
        qDeleteAll(Node->takeChildren());
    else
        tvTasks->clear();
    const auto markClosed = [](QTreeWidgetItem *Closed, int Children) {
        // A closed node has no child nodes, so its box must be forced by the count, or the user
        // could not open it.
        Closed->setChildIndicatorPolicy(Children > 0 ? QTreeWidgetItem::ShowIndicator
                                                     : QTreeWidgetItem::DontShowIndicatorWhenChildless);
    };
    // Expanded only at the end, because setExpanded has no effect on an item that is not yet in a
    // tree.
    QList<QTreeWidgetItem *> opened;
    if (Node) {
        QSqlQuery q =
            co.Run(QStringLiteral("select opened, (select count(c.taskid) from task c where c.parentid "
                                  "= t.taskid) from task t where t.taskid = ?"),
                   {nodeTask(Node)});
        if (!q.next() || q.value(0).toString().trimmed() != QLatin1String("1")) {
            // If the row is gone, q stands on no record and the count is taken as 0.
            markClosed(Node, q.isValid() ? q.value(1).toInt() : 0);
            return;
        }
        opened << Node;
    }
    // The opened branches in one statement, not one per task; the nodes are made apart from the tree and
    // added to it at the end, so that the view is not told of each one. PROGRESS + 0 keeps Firebird from
    // joining the progress index, which holds nearly every task, to each branch's parent look-up. The rows
    // are put in order here, not by the engine: its sort would carry every row's title along.
    const QString shown = m_showDone ? QString() : QStringLiteral(" and t.progress + 0 < 100");
    // Starts from the children of Node, or of parent 0 for the whole tree, and goes down only
    // through tasks with opened = '1'. One arg fills both %1. A done task that is left out takes
    // its branch with it, and tasks held under parent -1 are not reached. Children are counted
    // only where a branch is closed.
    QSqlQuery q = co.Run(
        QStringLiteral(
            "with recursive shown as (select t.taskid, t.title, t.ttype, t.priority, t.duedate, t.progress, "
            "t.parentid, t.opened, t.pos from task t where t.parentid = ?%1 union all select t.taskid, "
            "t.title, "
            "t.ttype, t.priority, t.duedate, t.progress, t.parentid, t.opened, t.pos from shown p join task "
            "t on "
            "t.parentid = p.taskid where p.opened = '1'%1) "
            "select s.taskid, s.title, s.ttype, s.priority, s.duedate, s.progress, s.parentid, s.opened, "
            "iif(s.opened = '1', 0, (select count(c.taskid) from task c where c.parentid = s.taskid)), s.pos "
            "from shown s")
            .arg(shown),
        {nodeTask(Node)});
    struct TMade
    {
        int ParentId, Pos, TaskId;
        QTreeWidgetItem *Node;
    };
    // All nodes exist before any is linked, so a row may come before that of its parent.
    QHash<int, QTreeWidgetItem *> nodes;
    QList<TMade> made;
    while (q.next()) {
        auto *node = new QTreeWidgetItem;
        showTaskNode(node, q);
        const int id = q.value(0).toInt();
        nodes.insert(id, node);
        made.append({q.value(6).toInt(), q.value(9).toInt(), id, node});
        if (q.value(7).toString().trimmed() == QLatin1String("1"))
            opened << node;
        else
            markClosed(node, q.value(8).toInt());
    }
    // Siblings by position, then by id.
    std::sort(made.begin(), made.end(), [](const TMade &a, const TMade &b) {
        // The same order as in TaskLogic, so the tree shows the positions that MoveTask works
        // with.
        return std::tie(a.ParentId, a.Pos, a.TaskId) < std::tie(b.ParentId, b.Pos, b.TaskId);
    });
    QList<QTreeWidgetItem *> added;
    for (const TMade &m : made) {
        // Rows right under the starting point have a parent that is not in nodes: they are
        // collected and handed over together.
        if (QTreeWidgetItem *parent = nodes.value(m.ParentId))
            parent->addChild(m.Node);
        else
            added << m.Node;
    }
    if (Node)
        Node->addChildren(added);
    else
        tvTasks->addTopLevelItems(added);
    for (QTreeWidgetItem *node : opened) {
        // An opened task whose children are all done and hidden gets no box.
        node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
        node->setExpanded(true);
    }
}

void TfrmTasks::ReloadTree()
{
    SaveDetails();
    // The selection is asked for after saving, as that may have removed the node.
    ShowTask(SelectedTask());
}

void TfrmTasks::ShowTask(int TaskId)
{
    {
        // Selecting happens under m_loading too, so the details are loaded once, below, and not
        // also by the handler. A task without a node leaves nothing selected, and LoadDetails then
        // empties the boxes.
        QScopedValueRollback<bool> loading(m_loading, true);
        LoadBranch(nullptr);
        SelectTask(TaskId);
    }
    LoadDetails();
}

void TfrmTasks::RefreshNodes(const QList<int> &Tasks)
{
    for (int id : Tasks) {
        QTreeWidgetItem *node = NodeOf(id);
        // A task in a closed branch has no node; its caption is read when the branch is opened.
        if (!node) continue;
        QSqlQuery q = frmDM->co.Run(
            QStringLiteral(
                "select taskid, title, ttype, priority, duedate, progress from task where taskid = ?"),
            {id});
        if (!q.next()) continue;
        showTaskNode(node, q);
        if (!m_showDone && q.value(5).toInt() >= 100) {
            // Deleting the node takes its child nodes along. m_taskId 0 tells SaveDetails that the
            // task in the boxes has left the tree.
            if (id == m_taskId) m_taskId = 0;
            delete node;
        }
    }
}

void TfrmTasks::LoadDetails()
{
    // From here the boxes belong to the selected task and m_dirty is dropped: a change not saved
    // before this call is lost.
    m_taskId = SelectedTask();
    m_dirty = false;
    m_loading = true;
    QSqlQuery q =
        frmDM->co.Run(QStringLiteral("select title, ttype, priority, duedate, progress, note, cdate, "
                                     "fdate from task where taskid = ?"),
                      {m_taskId});
    // A task deleted on another workstation still has a key but no row; m_taskId then becomes 0,
    // so nothing is saved for it.
    const bool found = m_taskId && q.next();
    pnlDetails->setEnabled(found);
    if (!found) m_taskId = 0;
    edtTitle->setText(found ? q.value(0).toString() : QString());
    cbxType->setCurrentIndex(found ? q.value(1).toInt() : 0);
    // Kept for AddTask, which gives a new task the priority of the one shown; 2 stands in when
    // there is none.
    m_priority = found ? q.value(2).toInt() : 2;
    cbxPriority->setCurrentIndex(m_priority);
    m_dueDate = found ? q.value(3).toDate() : QDate();
    const int progress = found ? q.value(4).toInt() : 0;
    chkDone->setChecked(progress >= 100);
    tbProgress->setValue(progress);
    lblProgress->setText(QString::number(progress) + QLatin1Char('%'));
    memNote->setPlainText(found ? q.value(5).toString() : QString());
    const auto stamp = [](const QVariant &Value) {
        return Value.isNull() ? QString()
                              : FormatDateTime(QLatin1String(ShortDateFormat) + QLatin1Char(' ') +
                                                   QLatin1String(ShortTimeFormat),
                                               Value.toDateTime());
    };
    lblCreated->setText(found ? stamp(q.value(6)) : QString());
    lblFinished->setText(found ? stamp(q.value(7)) : QString());
    ShowDueDate();
    ShowTypeControl();
    LoadTimes();
    m_loading = false;
}

void TfrmTasks::LoadTimes()
{
    qryTimes->Close();
    // The latest period comes first; one still running has an empty duration and is not in the
    // total either.
    qryTimes->SetSQL(
        QStringLiteral("select tasktimeid, sdate, edate, note, case when edate is null then '' else "
                       "lpad(datediff(minute from sdate to edate) / 60, 2, '0') || ':' || "
                       "lpad(mod(datediff(minute from sdate to edate), 60), 2, '0') end as duration "
                       "from tasktime where taskid = :taskid order by sdate desc, tasktimeid desc"));
    // Without a task the key is 0, for which StartStopTimer logs no time, so the list is empty.
    qryTimes->ParamByName(QStringLiteral("taskid")).SetValue(m_taskId);
    qryTimes->Open();
    lblTotal->setText(m_taskId ? TaskDurationText(TaskMinutes(frmDM->co, m_taskId)) : QString());
    btnTimer->setText(m_taskId && TaskTimerRunning(frmDM->co, m_taskId) ? QStringLiteral("Stop")
                                                                        : QStringLiteral("Start"));
}

void TfrmTasks::ShowDueDate()
{
    // Choosing an entry puts its own text, such as "Tomorrow", into the box; this puts the date,
    // or nothing, in its place.
    cbxDueDate->setEditText(m_dueDate.isValid()
                                ? FormatDateTime(QLatin1String(ShortDateFormat), m_dueDate.startOfDay())
                                : QString());
}

void TfrmTasks::ShowTypeControl()
{
    const bool progress = cbxType->currentIndex() == int(TTaskType::tkProgress);
    // SaveDetails takes the progress from the control that is shown for the type.
    chkDone->setVisible(!progress);
    tbProgress->setVisible(progress);
    lblProgress->setVisible(progress);
}

void TfrmTasks::Changed()
{
    if (!m_loading) m_dirty = true;
}

void TfrmTasks::SaveDetails()
{
    // Without a task or a change nothing is written, so commands can call this first without
    // asking.
    if (!m_taskId || !m_dirty) return;
    TTaskDetails details;
    details.TaskId = m_taskId;
    details.Title = edtTitle->text();
    details.Type = cbxType->currentIndex();
    details.Priority = cbxPriority->currentIndex();
    details.DueDate = m_dueDate;
    // An action knows only 100 and 0: a progress task at 40 that is changed to an action is saved
    // as 0 unless the box is ticked.
    details.Progress = details.Type == int(TTaskType::tkProgress) ? tbProgress->value()
                       : chkDone->isChecked()                     ? 100
                                                                  : 0;
    details.Note = memNote->toPlainText();
    const QList<int> rolled = SaveTaskDetails(frmDM->co, details);
    // Cleared only after the save succeeded, so that a failed one can be repeated, and before
    // RefreshNodes: deleting a node there can change the current item, whose handler calls
    // SaveDetails again.
    m_dirty = false;
    m_priority = details.Priority;
    const int saved = m_taskId;
    RefreshNodes(QList<int>{saved} + rolled);
    if (m_taskId != saved) LoadDetails(); // the task is done and left the tree
}

void TfrmTasks::AddTask(bool Child)
{
    SaveDetails();
    QTreeWidgetItem *selected = tvTasks->currentItem();
    // A brother goes under the parent of the selected task. If that task is top-level, or nothing
    // is selected, parent is null and its key 0, the top level.
    QTreeWidgetItem *parent = Child ? selected : selected ? selected->parent() : nullptr;
    const int parentId = nodeTask(parent);
    const int pos = parent ? parent->childCount() : tvTasks->topLevelItemCount();
    const int priority = m_taskId ? m_priority : 2;
    int added = 0;
    RunWork(frmDM->co, [&] {
        // The :: picks the function of TaskLogic; without it the name would mean this method.
        added = ::AddTask(frmDM->co, parentId, pos, priority);
        // The new task is shown under its parent.
        if (parentId)
            frmDM->co.Run(QStringLiteral("update task set opened = '1' where taskid = ?"), {parentId});
        // In the same unit of work as the insert, so the new task and the averages above it are
        // stored together.
        RollUpProgress(frmDM->co, parentId);
    });
    ShowTask(added);
    edtTitle->setFocus();
    edtTitle->selectAll();
}

void TfrmTasks::DeleteTask()
{
    QTreeWidgetItem *node = tvTasks->currentItem();
    if (!node) return;
    if (!AskYesNo(TranslateText(0, QStringLiteral("Do you really want to delete this task?")))) return;
    const int parentId = nodeTask(node->parent());
    QList<int> rolled;
    RunWork(frmDM->co, [&] {
        DeleteTaskBranch(frmDM->co, nodeTask(node));
        rolled = RollUpProgress(frmDM->co, parentId);
    });
    // The row is gone: with its key kept and a change pending, a later SaveDetails would fail for
    // want of the row.
    m_taskId = 0;
    {
        // Deleting the node moves the current item; the handler stays out, and the details are
        // loaded once, after the ancestors have been redrawn.
        QScopedValueRollback<bool> loading(m_loading, true);
        delete node;
        RefreshNodes(rolled);
    }
    LoadDetails();
}

void TfrmTasks::Move(TTaskMove How)
{
    SaveDetails();
    // False means that the task already stands at that end and nothing was written, so the tree
    // need not be read again.
    if (SelectedTask() && MoveTask(frmDM->co, SelectedTask(), How)) ReloadTree();
}

bool TfrmTasks::DropTaskAt(int TaskId, const QPoint &Pos)
{
    SaveDetails();
    bool dropped = false;
    // A drop on a row goes under that task. Below the last row, half a text line higher is tried:
    // with a font 16 high, a drop less than about 8 below still finds the row and goes beside its
    // task. Further down nothing is found and the drop is refused.
    if (QTreeWidgetItem *target = tvTasks->itemAt(Pos))
        dropped = DropTaskOn(frmDM->co, TaskId, nodeTask(target));
    else if (QTreeWidgetItem *above = tvTasks->itemAt(Pos - QPoint(0, tvTasks->fontMetrics().height() / 2)))
        dropped = DropTaskBeside(frmDM->co, TaskId, nodeTask(above));
    if (dropped) ShowTask(TaskId);
    return dropped;
}

void TfrmTasks::ToggleDone()
{
    SaveDetails();
    m_showDone = !m_showDone;
    // A checkable action flips its own mark when triggered; setting it here keeps the mark equal
    // to m_showDone in any case.
    actShowDone->setChecked(m_showDone);
    ReloadTree();
}

void TfrmTasks::ChooseDueDate(int Entry)
{
    if (!m_taskId) return;
    if (Entry == 4) {
        // Cancelling the calendar leaves m_dueDate as it was, since only an accepted choice is
        // copied back.
        QDate chosen = m_dueDate.isValid() ? m_dueDate : QDate::currentDate();
        if (TfrmPickDate::Execute(chosen, cbxDueDate)) m_dueDate = chosen;
    } else {
        m_dueDate = TaskDueDate(Entry, QDate::currentDate());
    }
    ShowDueDate();
    m_dirty = true;
    SaveDetails();
}

void TfrmTasks::Find()
{
    if (!TfrmFindReplace::Execute(m_findText, this)) return;
    // The bound 101 lets tasks at 100 through when done tasks are shown, and 100 leaves them out.
    // The text may stand anywhere in the title, and the tasks changed last come first.
    QSqlQuery q = frmDM->co.Run(
        QStringLiteral("select taskid from task where title like ? and progress < ? order by mdate desc"),
        {QLatin1Char('%') + m_findText + QLatin1Char('%'), m_showDone ? 101 : 100});
    m_found.clear();
    while (q.next())
        m_found << q.value(0).toInt();
    // From now on FindNext steps through this list; a negative value makes it ask for a text
    // first.
    m_foundAt = 0;
    if (m_found.isEmpty()) {
        ShowMessage(TranslateText(0, QStringLiteral("Nothing found")));
        return;
    }
    ShowFound();
}

void TfrmTasks::FindNext()
{
    if (m_foundAt < 0) {
        Find();
        return;
    }
    // With 3 found, the last stands at 2: 2 + 1 >= 3 ends the search and m_foundAt stays. An empty
    // list ends here too.
    if (m_foundAt + 1 >= m_found.size()) {
        ShowMessage(TranslateText(0, QStringLiteral("End of search")));
        return;
    }
    ++m_foundAt;
    ShowFound();
}

void TfrmTasks::ShowFound()
{
    SaveDetails();
    Connection &co = frmDM->co;
    const int task = m_found[m_foundAt];
    // LoadBranch goes down only through opened tasks, so the ancestors are opened first, from the
    // parent up to the top; otherwise the found task could have no node to select.
    RunWork(co, [&] {
        QSqlQuery q = co.Run(QStringLiteral("select parentid from task where taskid = ?"), {task});
        for (int id = q.next() ? q.value(0).toInt() : 0; id > 0;) {
            co.Run(QStringLiteral("update task set opened = '1' where taskid = ?"), {id});
            QSqlQuery up = co.Run(QStringLiteral("select parentid from task where taskid = ?"), {id});
            id = up.next() ? up.value(0).toInt() : 0;
        }
    });
    ShowTask(task);
}

void TfrmTasks::StartStopTimer()
{
    if (!m_taskId) return;
    // The table decides, not the caption of the button, as another workstation may have started or
    // stopped the timer since.
    if (TaskTimerRunning(frmDM->co, m_taskId))
        StopTaskTimer(frmDM->co, m_taskId);
    else
        StartTaskTimer(frmDM->co, m_taskId, CurrentWorkerID);
    LoadTimes();
}
