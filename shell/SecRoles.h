#pragma once
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class Dataset;
class DatasetModel;
class DatasetModelAccess;
class QAction;
class TCheckBoxList;
class TKeltroButton;
class TKeltroDBGrid;
class TKeltroPanel;

// The security roles page: the roles by name, and the rights of the current role as check boxes that Save
// stores in the role's paramvalues. A role without a stored list shows the preset rights.
class TfrmSecRoles : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmSecRoles(QWidget *parent = nullptr);
    ~TfrmSecRoles() override;

    TKeltroDBGrid *grdSecRoles;
    TCheckBoxList *lstParams;
    TKeltroPanel *pnlButtons;
    TKeltroButton *btnAdd, *btnSave, *btnEdit, *btnDelete;
    QAction *actAdd, *actSave, *actEdit, *actDelete;
    // "select * from SecRole order by secroleid", opened when the page is first shown.
    Dataset *qrySecRoles;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void actAddExecute();
    void actSaveExecute();
    void actEditExecute();
    // A role that workers still point to is kept: deleting it would give them the preset at their next login.
    void actDeleteExecute();
    void qrySecRolesAfterScroll();
    // Runs a command; its error is shown and the page stays as it was.
    void Run(const std::function<void()> &command);

    DatasetModel *m_model;
    std::unique_ptr<DatasetModelAccess> m_access;
};

// The roles page, created on first use and kept.
extern QPointer<QWidget> frmSecRoles;
