/*
 * Lets the user maintain security roles in a grid, with a check box list below it for the rights
 * of the current role. The dataset drives the page: each scroll reloads the boxes from
 * paramvalues, and Save turns the boxes back into that field's text. Buttons and shortcuts both go
 * through actions, whose commands run inside Run, so a command reports failure by throwing
 * AppError.
 */
#include "shell/SecRoles.h"
#include "data/DM.h"
#include "data/DataBindings.h"
#include "data/Dataset.h"
#include "data/DatasetModel.h"
#include "data/DatasetModelAccess.h"
#include "data/FormPlacement.h"
#include "data/SecRights.h"
#include "data/services/Prompt.h"
#include "foundation/controls/CheckBoxList.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/text/Translator.h"
#include <QAction>
#include <QSplitter>
#include <QVBoxLayout>

// A QPointer becomes null by itself when the page is destroyed, so it never dangles.
QPointer<QWidget> frmSecRoles;

TfrmSecRoles::TfrmSecRoles(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmSecRoles"));
    setWindowTitle(QStringLiteral("Security Roles"));

    qrySecRoles = new Dataset(frmDM->co, this);
    qrySecRoles->SetSQL(QStringLiteral("select * from SecRole order by secroleid"));
    qrySecRoles->UpdateTable = QStringLiteral("SecRole");
    // The check boxes are not bound to the dataset; this callback is what keeps them in step with
    // the current row.
    qrySecRoles->AfterScroll = [this](Dataset &) { qrySecRolesAfterScroll(); };
    m_model = new DatasetModel(qrySecRoles, this);
    m_model->SetColumns({{QStringLiteral("name"), QStringLiteral("Name")}});
    m_access = std::make_unique<DatasetModelAccess>(*m_model);

    grdSecRoles = new TKeltroDBGrid(this);
    grdSecRoles->setObjectName(QStringLiteral("grdSecRoles"));
    grdSecRoles->SetDataSet(m_access.get());
    BindView(grdSecRoles, m_model);
    grdSecRoles->setMinimumHeight(0);
    lstParams = new TCheckBoxList(this);
    lstParams->setObjectName(QStringLiteral("lstParams"));
    // Each item carries the number of its right as its value. Loading and saving use that value as
    // the index into TSecRights, so the order of the list does not matter.
    for (const TOfferedSecRight &right : OfferedSecRights())
        lstParams->Items().Add(SecRightCaption(right), int(right.Right));
    lstParams->BuildCheckBoxes();

    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    splitter->addWidget(grdSecRoles);
    splitter->addWidget(lstParams);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({148, 400});

    pnlButtons = NewKeltroPanel(this, "pnlButtons", "bottombuttons", cslRightToLeft);
    pnlButtons->setFixedHeight(33);
    btnAdd = NewKeltroButton(pnlButtons, "btnAdd", QStringLiteral("Add"));
    btnSave = NewKeltroButton(pnlButtons, "btnSave", QStringLiteral("Save"));
    btnEdit = NewKeltroButton(pnlButtons, "btnEdit", QStringLiteral("Edit"));
    btnDelete = NewKeltroButton(pnlButtons, "btnDelete", QStringLiteral("Delete"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(splitter, 1);
    layout->addWidget(pnlButtons);

    const auto command = [this](const char *name, QKeySequence key, TKeltroButton *button,
                                void (TfrmSecRoles::*execute)()) {
        auto *action = new QAction(button->text(), this);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(key);
        // The shortcuts work only while the focus is in this page or one of its children, so
        // Insert or Delete pressed elsewhere in the program does not change roles.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
        connect(action, &QAction::triggered, this,
                [this, execute] { Run([this, execute] { (this->*execute)(); }); });
        // A click triggers the action instead of calling the method, so buttons and keys share the
        // same error handling.
        connect(button, &QAbstractButton::clicked, action, &QAction::trigger);
        return action;
    };
    actAdd = command("actAdd", QKeySequence(Qt::Key_Insert), btnAdd, &TfrmSecRoles::actAddExecute);
    actSave = command("actSave", QKeySequence(), btnSave, &TfrmSecRoles::actSaveExecute);
    actEdit = command("actEdit", QKeySequence(Qt::Key_F2), btnEdit, &TfrmSecRoles::actEditExecute);
    actDelete =
        command("actDelete", QKeySequence(Qt::Key_Delete), btnDelete, &TfrmSecRoles::actDeleteExecute);
}

TfrmSecRoles::~TfrmSecRoles()
{
    // The grid is a child widget and is deleted by the QWidget base class, after the member
    // m_access is already gone. It must let go of that pointer first.
    grdSecRoles->SetDataSet(nullptr);
}

void TfrmSecRoles::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Runs each time the page is shown, not just the first time. An error while opening is
    // displayed instead of escaping from the Qt event handler.
    Run([this] { qrySecRoles->Open(); });
}

void TfrmSecRoles::Run(const std::function<void()> &command)
{
    try {
        command();
    } catch (const AppError &e) {
        ShowError(e);
    }
}

void TfrmSecRoles::qrySecRolesAfterScroll()
{
    TSecRights rights{};
    // An empty table has no field value to read, so an invalid QVariant stands for "nothing
    // stored".
    LoadSecRights(qrySecRoles->IsEmpty() ? QVariant()
                                         : qrySecRoles->FieldByName(QStringLiteral("paramvalues")).Value(),
                  rights);
    TCheckBoxListItems &items = lstParams->Items();
    for (int i = 0; i < items.Count(); ++i)
        items.GetItem(i).Checked = rights[size_t(items.GetItem(i).Value.toInt())];
    // Changing Checked alters only the items; the visible boxes are rebuilt from them here.
    lstParams->BuildCheckBoxes();
}

void TfrmSecRoles::actAddExecute()
{
    qrySecRoles->Append();
}

void TfrmSecRoles::actEditExecute()
{
    qrySecRoles->Edit();
}

void TfrmSecRoles::actSaveExecute()
{
    // Copies the ticks from the visible boxes into the items, which the loop below reads. Without
    // it, Save would store the states from the last load.
    lstParams->ReadCheckStates();
    // Ticking a box does not put the dataset into edit mode, so this is needed before the field
    // can be set.
    qrySecRoles->Edit();
    // Starts with every right false, so an unticked right is stored as not granted.
    TSecRights rights{};
    const TCheckBoxListItems &items = lstParams->Items();
    for (int i = 0; i < items.Count(); ++i)
        if (items.GetItem(i).Checked) rights[size_t(items.GetItem(i).Value.toInt())] = true;
    qrySecRoles->FieldByName(QStringLiteral("paramvalues")).SetAsString(SecRightsText(rights));
    PostIfEditing(*qrySecRoles);
}

void TfrmSecRoles::actDeleteExecute()
{
    if (qrySecRoles->IsEmpty()) return;
    // A row still being inserted has not been stored, so no worker can point to it and the count
    // is skipped.
    if (qrySecRoles->State() != DatasetState::Insert) {
        const QVariant id = qrySecRoles->FieldByName(QStringLiteral("secroleid")).Value();
        const int workers =
            frmDM->co.SelectValue(QStringLiteral("select count(*) from Worker where secroleid = ?"), {id})
                .toInt();
        // The exception leaves before Delete is reached, and Run shows it. With two workers on the
        // role, %2 becomes 2 and the row stays.
        if (workers > 0)
            throw AppError(
                TranslateText(3201, QStringLiteral("The security role \"%1\" cannot be deleted: %2 "
                                                   "worker(s) still use it. Give them another role "
                                                   "first."))
                    .arg(qrySecRoles->FieldByName(QStringLiteral("name")).AsString())
                    .arg(workers),
                3201);
    }
    qrySecRoles->Delete();
}
