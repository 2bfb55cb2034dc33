#pragma once
#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <memory>

class DatasetModelAccess;
class QAction;
class QLineEdit;
class TKeltroButton;
class TKeltroDBGrid;

// The restaurant tables page "Tables": the tables by their codes, kept in the data module's qryTables. Codes
// are added and changed through the table editor, which refuses a code that another table has; the grid's
// layout is kept in settings section "Tables".
class TfrmTables : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmTables(QWidget *parent = nullptr);
    ~TfrmTables() override;

    TKeltroDBGrid *grdTables;
    TKeltroButton *btnAdd, *btnEdit, *btnDelete, *btnSave;
    QAction *actAdd, *actEdit, *actDelete, *actSave;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    // The page closes only with the main window.
    void closeEvent(QCloseEvent *event) override;

private:
    void UpdateCommands();
    // The cursor stays on the same row number, or the new last row when fewer remain.
    void actDeleteExecute();

    std::unique_ptr<DatasetModelAccess> m_access;
};

// The modal editor of one table's code: OK only with a code; a code that another table has is refused and
// the dialog stays open.
class TfrmTable_Editor : public QDialog
{
    Q_OBJECT
public:
    // What OK wrote.
    enum TResult
    {
        trNothing = 0,
        trCodeChanged = 1,
        trTableAdded = 2
    };

    // EditMode: changes the code of TableId, shown first as OldCode; otherwise adds a table.
    TfrmTable_Editor(bool EditMode, int TableId, const QString &OldCode, QWidget *parent = nullptr);

    QLineEdit *edtTableCode;
    TKeltroButton *btnOK, *btnCancel;
    TResult TableEditorResult = trNothing;

private:
    void btnOKClick();

    bool m_editMode;
    int m_tableId;
    QString m_oldCode;
};

// Runs the editor for the current row of qryTables (EditMode) or a new table; true when it wrote a row. A
// changed code refreshes qryTables; a new table reopens it on its last row.
bool ShowTableEditor(bool EditMode, int TableId);

// The tables page, created on first use and kept.
extern QPointer<QWidget> frmTables;
