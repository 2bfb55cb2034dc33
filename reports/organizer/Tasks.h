#pragma once
#include "reports/organizer/TaskLogic.h"
#include <QDate>
#include <QWidget>
#include <memory>

class Dataset;
class DatasetModelAccess;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QSlider;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;
class TKeltroButton;
class TKeltroDBGrid;
class TKeltroPanel;

// "Tasks": the task tree, read lazily (a collapsed branch is read when it is expanded; the expanded state is
// kept with each task), and the selected task's details with its time log. Each detail is saved when the user
// leaves it. Showing the page reads the tree and selects the node selected when the page was last closed.
// The page's keys act only while it is shown. Errors are shown on the page, which stays as it was.
class TfrmTasks : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmTasks(QWidget *parent = nullptr);
    ~TfrmTasks() override;

    QTreeWidget *tvTasks;
    TKeltroButton *btnAddBrotherTask, *btnAddChildTask, *btnShowDoneTasks;
    QLineEdit *edtTitle;
    QComboBox *cbxType, *cbxPriority, *cbxDueDate;
    QCheckBox *chkDone;
    QSlider *tbProgress;
    QLabel *lblProgress, *lblCreated, *lblFinished, *lblTotal;
    QPlainTextEdit *memNote;
    Dataset *qryTimes;
    TKeltroDBGrid *grdTimes;
    TKeltroButton *btnTimer;
    QWidget *pnlDetails;
    TKeltroPanel *pnlButtons;
    TKeltroButton *btnAddBrother, *btnAddChild, *btnSave, *btnEdit, *btnDelete;
    QAction *actAddBrother, *actAddChild, *actDelete, *actMoveUp, *actMoveDown, *actMoveTop, *actMoveBottom,
        *actShowDone, *actPopulatePriority, *actCopy, *actCut, *actPaste, *actFind, *actFindNext, *actSave,
        *actPrintNode, *actExportNode;
    QMenu *mnuTree;
    QSplitter *Splitter1;

    // The task of the selected node; 0 without one.
    int SelectedTask() const;
    // Selects the node of the task when the tree shows it.
    void SelectTask(int TaskId);
    // The tree read again from the database, the selected task kept when it is still shown.
    void ReloadTree();
    // A drop of the task at Pos of the tree's viewport; false when refused.
    bool DropTaskAt(int TaskId, const QPoint &Pos);
    void StartStopTimer();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAction *AddCommand(const char *Name, const QString &Caption, std::function<void()> Execute, int Key = 0);
    // The node's branch read again (nullptr: the whole tree), as far as the tasks are opened.
    void LoadBranch(QTreeWidgetItem *Node);
    QTreeWidgetItem *NodeOf(int TaskId) const;
    // The whole tree read again with the task selected, when shown, and its details.
    void ShowTask(int TaskId);
    // The nodes of Tasks read again; done ones leave the tree while done tasks are hidden.
    void RefreshNodes(const QList<int> &Tasks);
    void SelectAbsolute(int Index);
    int AbsoluteIndex() const;
    void LoadDetails();
    void LoadTimes();
    void ShowDueDate();
    void ShowTypeControl();
    void Changed();
    void SaveDetails();
    void AddTask(bool Child);
    void DeleteTask();
    void Move(TTaskMove How);
    void ToggleDone();
    void ChooseDueDate(int Entry);
    void Find();
    void FindNext();
    void ShowFound();
    void ShowButtons();

    int m_taskId = 0;
    int m_priority = 2;
    QDate m_dueDate;
    bool m_loading = false;
    bool m_dirty = false;
    bool m_showDone = false;
    int m_lastPos = 0;
    TTaskClipboard m_clipboard;
    QString m_findText;
    QList<int> m_found;
    int m_foundAt = -1;
    std::unique_ptr<DatasetModelAccess> m_access;
};
