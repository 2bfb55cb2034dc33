/*
 * Builds the page on which accounts are listed, edited and deleted, over one dataset, qryAccounts,
 * that the grid and the detail controls share. The constructor only wires them together: showEvent
 * fills the lists and opens the dataset, and hideEvent posts what is pending and closes it. Edits
 * reach the table through the dataset's post, where BeforePost runs CheckAccountParent, while
 * Delete goes through CheckAccountUnused first. The parent list is itself drawn from the account
 * table, so it is filled again after posts and deletions.
 */
#include "reports/accounting/Accounts.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/DatasetModelAccess.h"
#include "data/FormPlacement.h"
#include "data/Transaction.h"
#include "data/controls/DBControls.h"
#include "data/controls/PageCommands.h"
#include "data/services/Prompt.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/text/Translator.h"
#include "reports/accounting/AccItem.h"
#include "reports/accounting/Journal.h"
#include "reports/accounting/LedgerPage.h"
#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QVBoxLayout>

TfrmAccounts::TfrmAccounts(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmAccounts"));
    setWindowTitle(QStringLiteral("Accounts"));

    qryAccounts = new Dataset(frmDM->co, this);
    qryAccounts->SetSQL(QStringLiteral("select * from Account order by accountid"));
    qryAccounts->UpdateTable = QStringLiteral("Account");
    qryAccounts->DefineField(QStringLiteral("accountid")).ReadOnly = true;
    // A new account starts as an asset at the top level, since CheckAccountParent takes parent 0
    // as none. While no home currency is known the currency stays unset instead of becoming 0.
    qryAccounts->OnNewRecord = [](Dataset &ds) {
        ds.FieldByName(QStringLiteral("acctype")).SetAsInteger(int(TAccountType::atAsset));
        ds.FieldByName(QStringLiteral("parentaccountid")).SetAsInteger(0);
        if (HomeCurrencyId != 0) ds.FieldByName(QStringLiteral("currencyid")).SetAsInteger(HomeCurrencyId);
    };
    // Runs on the way into a post, whichever control started it; an AppError from the check leaves
    // before the row is written.
    qryAccounts->BeforePost = [](Dataset &ds) {
        CheckAccountParent(ds.Conn(), ds.FieldByName(QStringLiteral("accountid")).AsInteger(),
                           ds.FieldByName(QStringLiteral("parentaccountid")).AsInteger(),
                           ds.FieldByName(QStringLiteral("acctype")).AsInteger());
    };

    grdAccounts = NewDatasetGrid(this, "grdAccounts", qryAccounts,
                                 {{QStringLiteral("name"), QStringLiteral("Name")},
                                  {QStringLiteral("accountid"), QStringLiteral("Number")}},
                                 m_access);
    // Column 1 is accountid, the second pair in the list above; reordering that list would hide
    // the wrong column.
    grdAccounts->setColumnHidden(1, true);
    PostFromGrid(grdAccounts, qryAccounts, true);

    auto *details = NewKeltroPanel(this, "pnlDetails", "details");
    edtName = NewBoundEdit(details, "edtName", qryAccounts, QStringLiteral("name"));
    edtName->setMaxLength(255);
    auto *type = new TDBDropDownList(details);
    type->setObjectName(QStringLiteral("cbxType"));
    type->addItems(AccountTypeNames());
    type->SetDataSource(qryAccounts);
    type->SetDataField(QStringLiteral("acctype"));
    cbxType = type;
    cbxParent =
        NewBoundCombo(details, "cbxParent", qryAccounts, QStringLiteral("parentaccountid"), m_parentLink);
    btnClearParent = NewKeltroButton(details, "btnClearParent", QStringLiteral("Clear account"));
    FitButtonsToCaptions({btnClearParent});
    cbxCurrency =
        NewBoundCombo(details, "cbxCurrency", qryAccounts, QStringLiteral("currencyid"), m_currencyLink);
    auto *parentRow = new QHBoxLayout;
    parentRow->addWidget(cbxParent, 1);
    parentRow->addWidget(btnClearParent);
    auto *form = new QFormLayout(details);
    form->addRow(NewLabel(details, "lblName", QStringLiteral("Name:")), edtName);
    form->addRow(NewLabel(details, "lblType", QStringLiteral("Type:")), cbxType);
    form->addRow(NewLabel(details, "lblParent", QStringLiteral("Parent account:")), parentRow);
    form->addRow(NewLabel(details, "lblCurrency", QStringLiteral("Currency:")), cbxCurrency);

    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    splitter->addWidget(grdAccounts);
    splitter->addWidget(details);
    splitter->setStretchFactor(0, 1);

    auto *buttons = NewLedgerButtons(
        this, qryAccounts, [this] { Delete(); }, Commands);
    LayOutListPage(this, splitter, buttons);

    Dataset *ds = qryAccounts;
    connect(btnClearParent, &QAbstractButton::clicked, this,
            [ds] { RunPageCommand([ds] { ClearAndPost(ds, QStringLiteral("parentaccountid")); }); });
    // A new or renamed account shows in the parent list once posted.
    connect(ds, &Dataset::stateChanged, this, [this, ds] {
        // The test on isVisible() spares the two queries when the state changes on a hidden page,
        // as when hideEvent posts a pending edit.
        if (ds->State() == DatasetState::Browse && isVisible()) RunPageCommand([this] { FillLists(); });
    });
}

TfrmAccounts::~TfrmAccounts()
{
    // Members such as m_access are destroyed after this body but before QWidget deletes its
    // children, so the grid outlives them for a moment. It lets go of the dataset here, while
    // everything still exists.
    grdAccounts->SetDataSet(nullptr);
}

void TfrmAccounts::FillLists()
{
    FillKeyedCombo(cbxParent, QStringLiteral("select accountid, name from account order by name"),
                   m_parentLink);
    FillKeyedCombo(cbxCurrency, QStringLiteral("select currencyid, code from currency order by code"),
                   m_currencyLink);
}

void TfrmAccounts::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    LoadGridLayouts({grdAccounts}, QStringLiteral("Accounts"));
    RunPageCommand([this] {
        // The home currency comes first because OnNewRecord relies on HomeCurrencyId, and the
        // lists are filled before Open() so that the combos have their items when the first row's
        // parent and currency are to be shown.
        GetDefaultCurrencyId(frmDM->co);
        FillLists();
        qryAccounts->Open();
    });
}

void TfrmAccounts::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    SaveGridLayouts({grdAccounts}, QStringLiteral("Accounts"));
    // A pending edit is saved first; when it cannot be, the page keeps it for the user to mend.
    RunPageCommand([this] {
        // If the post throws, Close() is not reached, which is how the edit survives the hiding of
        // the page.
        PostIfEditing(*qryAccounts);
        qryAccounts->Close();
    });
}

void TfrmAccounts::Delete()
{
    Dataset &ds = *qryAccounts;
    if (!ds.Active() || ds.IsEmpty()) return;
    if (!AskWarning(TranslateText(8312, QStringLiteral("Are you sure you want to delete account")) +
                    QStringLiteral(" \"") + ds.FieldByName(QStringLiteral("name")).AsString().trimmed() +
                    QStringLiteral("\"?")))
        return;
    // The check and the delete in one unit of work: what the check saw is what is deleted.
    ::Transaction work(frmDM->co);
    // A throw from the check leaves the method before the row is touched and before Commit().
    CheckAccountUnused(frmDM->co, ds.FieldByName(QStringLiteral("accountid")).AsInteger());
    ds.Delete();
    work.Commit();
    // The parent list would otherwise still offer the deleted account.
    FillLists();
}
