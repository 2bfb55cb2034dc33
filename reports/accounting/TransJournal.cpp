/*
 * Runs the journal page: a list of transactions above, and below it the chosen transaction's own
 * fields and a hand-built row of controls per split. qryTrans carries the transaction, while the
 * splits bypass datasets: LoadSplits reads them into TSplit rows and WriteSplits turns the boxes
 * back into values for ::SaveSplits. m_loadedTransId says whose splits are on the page, and
 * setting it to -1 makes the next Requery load them afresh. Each row keeps in Loaded what was read
 * or last saved, so that a write can be refused when the database has moved on.
 */
#include "reports/accounting/TransJournal.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/DatasetModelAccess.h"
#include "data/FormPlacement.h"
#include "data/Prefs.h"
#include "data/Transaction.h"
#include "data/controls/DBControls.h"
#include "data/controls/PageCommands.h"
#include "data/services/Prompt.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/controls/KeltroEdit.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/text/Formats.h"
#include "foundation/text/TextHelpers.h"
#include "foundation/text/Translator.h"
#include "logic/MoneyText.h"
#include "reports/accounting/AccItem.h"
#include "reports/accounting/Journal.h"
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

const QString TransSection = QStringLiteral("Trans");

// The inner query gathers one line per transaction with splits, and the left join keeps those that
// have none, with null accounts and total. A balanced transaction holds its sum once as debit and
// once as credit, hence the half: 100 and -100 add up to 200 without signs and show as 100. There
// is no order by, because Requery appends the grid's.
const QString TransListSql =
    QStringLiteral("select Trans.num, Trans.transid as transid, Trans.tdate, Trans.note, Trans.currencyid, "
                   "trinfo.accounts, trinfo.total from Trans "
                   "left join (select cast(list(Account.name) as varchar(1024)) as accounts, "
                   "sum(abs(split.tramount))/2 as total, Split.transid as transid "
                   "FROM Split LEFT JOIN Account ON Split.accountid = Account.accountid "
                   "group by Split.transid) as trinfo on Trans.transid = trinfo.transid ");

// The text of an amount box as money; an empty box is 0.
Money boxAmount(const QLineEdit *Box)
{
    return ParseMoneyText(Box->text());
}

QString amountText(Money Amount)
{
    return FormatMoney(Amount);
}

// Every control of a split row.
QList<QWidget *> splitControls(const TSplit *Split)
{
    return {Split->edtDescription, Split->cbxAccount,      Split->lblCurrency,
            Split->lblExRate,      Split->edtDebit,        Split->edtCredit,
            Split->edtExRate,      Split->edtForeignDebit, Split->edtForeignCredit};
}

// The row's controls leave the page now and are freed once their events are done.
void dropSplit(TSplit *Split)
{
    // Hiding and unparenting takes the controls off the page at once, while deleteLater puts off
    // the freeing until control returns to the event loop. The TSplit itself is gone when this
    // function returns, so the caller must not use the pointer again.
    for (QWidget *w : splitControls(Split)) {
        w->hide();
        w->setParent(nullptr);
        w->deleteLater();
    }
    delete Split;
}

bool autoNumbers()
{
    return !Prefs || Prefs->AutoCreateTransNumbers;
}

} // namespace

TfrmTransJournal::TfrmTransJournal(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmTransJournal"));
    setWindowTitle(QStringLiteral("Transaction Journal"));

    qryTrans = new Dataset(frmDM->co, this);
    // The list joins more than Trans, so the table and the key to write by are named here, and the
    // two joined columns are made read-only further down.
    qryTrans->UpdateTable = QStringLiteral("Trans");
    qryTrans->KeyFields = QStringLiteral("transid");
    qryTrans->DefineField(QStringLiteral("total")).OnGetText = [](const Field &F, QString &Text) {
        Text = F.IsNull() ? QString() : FormatMoney(F.AsMoney());
    };
    qryTrans->DefineField(QStringLiteral("tdate")).OnGetText = [](const Field &F, QString &Text) {
        Text = F.IsNull() ? QString() : FormatDateTime(QLatin1String(ShortDateFormat), F.AsDateTime());
    };
    for (const char *name : {"accounts", "total"})
        qryTrans->DefineField(QLatin1String(name)).ReadOnly = true;
    // Landing on the same transaction again keeps the split rows, and with them any text not saved
    // yet; only another id reloads them.
    qryTrans->AfterScroll = [this](Dataset &) {
        if (TransId() != m_loadedTransId) RunPageCommand([this] { LoadSplits(); });
    };

    grdTrans = NewDatasetGrid(this, "grdTrans", qryTrans,
                              {{QStringLiteral("num"), QStringLiteral("Number")},
                               {QStringLiteral("tdate"), QStringLiteral("Date")},
                               {QStringLiteral("note"), QStringLiteral("Description")},
                               {QStringLiteral("accounts"), QStringLiteral("Accounts")},
                               {QStringLiteral("total"), QStringLiteral("Total")}},
                              m_access);
    MakeReadOnlyList(grdTrans);
    // Sorting is done by the database: the query runs again in the new order and returns to the
    // same transaction.
    connect(grdTrans, &TKeltroDBGrid::OnSortByColumn, this,
            [this] { RunPageCommand([this] { Requery(TransId()); }); });

    TKeltroButton *btnNew, *btnSave, *btnEdit, *btnDelete, *btnDuplicate, *btnReverse, *btnHelp;
    auto *transButtons = NewButtonBar(
        this, "pnlButtons", {&btnNew, &btnSave, &btnEdit, &btnDelete, &btnDuplicate, &btnReverse, &btnHelp},
        {{"btnNew", "New"},
         {"btnSave", "Save"},
         {"btnEdit", "Edit"},
         {"btnDelete", "Delete"},
         {"btnDuplicate", "Duplicate"},
         {"btnReverse", "Reverse"},
         {"btnHelp", "Help"}});
    actNew = AddPageCommand(
        this, "actNew", btnNew, [this] { NewTransaction(); }, Qt::Key_Insert);
    actSave = AddPageCommand(this, "actSave", btnSave, [this] { Save(); });
    actEdit = AddPageCommand(this, "actEdit", btnEdit, [this] {
        if (TransId() != 0) qryTrans->Edit();
    });
    actDelete = AddPageCommand(this, "actDelete", btnDelete, [this] { Delete(); });
    actDuplicate = AddPageCommand(this, "actDuplicate", btnDuplicate, [this] { CopyTransaction(false); });
    actReverse = AddPageCommand(this, "actReverse", btnReverse, [this] { CopyTransaction(true); });
    actHelp = AddPageCommand(this, "actHelp", btnHelp, [] { OpenHelpPage(QStringLiteral("accounting")); });
    OnRowsChanged(qryTrans, this, [this] {
        EnableRowCommands(*qryTrans, {actEdit, actDelete, actDuplicate, actReverse});
    });

    // The transaction's own fields.
    auto *details = NewKeltroPanel(this, "pnlDetails", "details");
    edtNum = NewBoundEdit(details, "edtNum", qryTrans, QStringLiteral("num"));
    edtNum->setMaxLength(25);
    dtpDate = new TDBDateTimePicker(details);
    dtpDate->setObjectName(QStringLiteral("dtpDate"));
    dtpDate->setCalendarPopup(true);
    dtpDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dtpDate->SetDataSource(qryTrans);
    dtpDate->SetDataField(QStringLiteral("tdate"));
    edtNote = NewBoundEdit(details, "edtNote", qryTrans, QStringLiteral("note"));
    edtNote->setMaxLength(255);
    auto *fields = new QHBoxLayout;
    fields->addWidget(NewLabel(details, "lblNum", QStringLiteral("Number:")));
    fields->addWidget(edtNum);
    fields->addWidget(NewLabel(details, "lblDate", QStringLiteral("Date:")));
    fields->addWidget(dtpDate);
    fields->addWidget(NewLabel(details, "lblNote", QStringLiteral("Description:")));
    fields->addWidget(edtNote, 1);

    // The splits: column titles, then one or two lines per split.
    m_splitArea = new QWidget;
    m_splitArea->setObjectName(QStringLiteral("pnlSplits"));
    m_splitGrid = new QGridLayout(m_splitArea);
    m_splitGrid->setContentsMargins(0, 0, 0, 0);
    m_splitGrid->setVerticalSpacing(5);
    m_splitGrid->setColumnStretch(0, 2);
    m_splitGrid->setColumnStretch(1, 2);
    m_splitGrid->setColumnStretch(3, 1);
    m_splitGrid->setColumnStretch(4, 1);
    m_splitGrid->setRowStretch(1000, 1);
    m_splitGrid->addWidget(NewLabel(m_splitArea, "lblSplitDescription", QStringLiteral("Description:")), 0,
                           0);
    m_splitGrid->addWidget(NewLabel(m_splitArea, "lblAccount", QStringLiteral("Account:")), 0, 1);
    m_splitGrid->addWidget(NewLabel(m_splitArea, "lblDebit", QStringLiteral("Debit:")), 0, 3);
    m_splitGrid->addWidget(NewLabel(m_splitArea, "lblCredit", QStringLiteral("Credit:")), 0, 4);
    auto *scroll = new QScrollArea(details);
    scroll->setObjectName(QStringLiteral("sbxSplits"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(m_splitArea);
    scroll->setMinimumHeight(120);

    auto *totals = new QHBoxLayout;
    auto *splitButtons = new QHBoxLayout;
    btnAddSplit = NewKeltroButton(details, "btnAddSplit", QStringLiteral("Add"));
    btnSaveSplits = NewKeltroButton(details, "btnSaveSplits", QStringLiteral("Save"));
    btnDeleteSplit = NewKeltroButton(details, "btnDeleteSplit", QStringLiteral("Delete"));
    for (TKeltroButton *button : {btnAddSplit, btnSaveSplits, btnDeleteSplit})
        splitButtons->addWidget(button);
    connect(btnAddSplit, &QAbstractButton::clicked, this,
            [this] { RunPageCommand([this] { AddSplitRow(); }); });
    connect(btnSaveSplits, &QAbstractButton::clicked, this,
            [this] { RunPageCommand([this] { SaveSplits(); }); });
    connect(btnDeleteSplit, &QAbstractButton::clicked, this,
            [this] { RunPageCommand([this] { DeleteSplitRow(); }); });
    lblDebitTotal = NewLabel(details, "lblDebitTotal", QString());
    lblCreditTotal = NewLabel(details, "lblCreditTotal", QString());
    lblDifference = NewLabel(details, "lblDifference", QString());
    lblDifference->setCursor(Qt::PointingHandCursor);
    // QLabel has no clicked signal, so eventFilter watches for the mouse release.
    lblDifference->installEventFilter(this);
    totals->addLayout(splitButtons);
    totals->addStretch();
    totals->addWidget(NewLabel(details, "lblTotals", QStringLiteral("Totals")));
    totals->addWidget(lblDebitTotal);
    totals->addWidget(NewLabel(details, "lblMinus", QStringLiteral("-")));
    totals->addWidget(lblCreditTotal);
    totals->addWidget(NewLabel(details, "lblEquals", QStringLiteral("=")));
    totals->addWidget(lblDifference);

    auto *detailsLayout = new QVBoxLayout(details);
    detailsLayout->addLayout(fields);
    detailsLayout->addWidget(scroll, 1);
    detailsLayout->addLayout(totals);
    details->setMinimumHeight(174);

    auto *top = new QWidget(this);
    auto *topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->setSpacing(0);
    topLayout->addWidget(grdTrans, 1);
    topLayout->addWidget(transButtons);
    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    splitter->addWidget(top);
    splitter->addWidget(details);
    splitter->setStretchFactor(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);

    // Focus that goes anywhere but into a split row leaves CurrentSplit alone, so it still names
    // the row last worked in after a click on btnDeleteSplit has moved the focus.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *Now) {
        if (TSplit *split = SplitOf(Now)) CurrentSplit = split;
    });
    UpdateJournalTotals();
}

TfrmTransJournal::~TfrmTransJournal()
{
    grdTrans->SetDataSet(nullptr);
    // Frees the row records only; their controls are children of m_splitArea and are deleted with
    // the page.
    qDeleteAll(Splits);
}

// The id of the transaction under the cursor, or 0 when the dataset is closed or empty, which the
// commands take as nothing to act on.
int TfrmTransJournal::TransId() const
{
    return qryTrans->Active() && !qryTrans->IsEmpty()
               ? qryTrans->FieldByName(QStringLiteral("transid")).AsInteger()
               : 0;
}

void TfrmTransJournal::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    LoadGridLayouts({grdTrans}, TransSection);
    RunPageCommand([this] {
        // LoadSplits needs the home currency, the account currencies and the account list to build
        // its rows, so all three are read before Requery. They are read at each show because
        // accounts and currencies may have changed since the last one.
        GetDefaultCurrencyId(frmDM->co);
        m_accountCurrency.clear();
        QSqlQuery q = frmDM->co.Run(QStringLiteral("select a.accountid, coalesce(a.currencyid, 0), c.code "
                                                   "from account a left join currency c "
                                                   "on c.currencyid = a.currencyid"),
                                    {});
        while (q.next())
            m_accountCurrency.insert(q.value(0).toInt(), {q.value(1).toInt(), q.value(2).toString()});
        m_accountItems.clear();
        for (const TAccItem &item : AccountTree(frmDM->co))
            m_accountItems.append({item.AccountId, AccountTreeText(item)});
        // -1 matches neither a transaction nor the 0 of an empty list, so the rows are rebuilt
        // with the new account list even when the same transaction comes back.
        m_loadedTransId = -1;
        Requery(TransId());
        if (HomeCurrencyId == 0)
            ShowMessage(TranslateText(
                8308, QStringLiteral("Please define your home currency on Currencies window.")));
    });
}

void TfrmTransJournal::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    SaveGridLayouts({grdTrans}, TransSection);
    // A pending edit is saved first; when it cannot be, the page keeps it for the user to mend.
    RunPageCommand([this] {
        PostIfEditing(*qryTrans);
        qryTrans->Close();
    });
}

bool TfrmTransJournal::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lblDifference && event->type() == QEvent::MouseButtonRelease) {
        RunPageCommand([this] { DifferenceClick(); });
        return true;
    }
    auto *box = qobject_cast<TKeltroEdit *>(watched);
    TSplit *split = box ? SplitOf(box) : nullptr;
    if (!split || event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    const QString typed = static_cast<QKeyEvent *>(event)->text();
    // Keys that type nothing (arrows, Delete, shortcuts) work as in any edit.
    if (typed.isEmpty() || (!typed[0].isPrint() && typed[0] != u'\b')) return false;
    // Only digits, backspace and one decimal separator are typed into an amount or the rate.
    const QChar ch = typed[0];
    const QChar decimal = DecimalSeparator();
    // A second separator is let in only when the selected text holds the first, since typing
    // replaces the selection: with a point as separator and ".5" selected in "12.5", another point
    // is accepted.
    const bool separator =
        ch == decimal && (!box->text().contains(decimal) || box->selectedText().contains(decimal));
    if (!ch.isDigit() && ch != u'\b' && !separator) return true;
    // A key on one side clears the other side of the row.
    if (box == split->edtDebit || box == split->edtForeignDebit) {
        // WriteSplits and UpdateJournalTotals look at the debit box first, so a credit typed
        // beside a standing debit would not count. clear() raises no textEdited; a digit that then
        // reaches the box does, and AmountEdited brings the totals up to date.
        split->edtCredit->clear();
        split->edtForeignCredit->clear();
    } else if (box == split->edtCredit || box == split->edtForeignCredit) {
        split->edtDebit->clear();
        split->edtForeignDebit->clear();
    }
    return false;
}

// Posts, runs the list query in the grid's current order and puts the cursor back on the given
// transaction; 0 leaves it where Open() puts it. The parameter hides the method of the same name,
// hence this->TransId() at the end.
void TfrmTransJournal::Requery(int TransId)
{
    PostIfEditing(*qryTrans);
    if (grdTrans->SortFieldName().isEmpty()) grdTrans->SetSortFieldName(QStringLiteral("Trans.transid"));
    qryTrans->Close();
    qryTrans->SetSQL(TransListSql + grdTrans->GetOrderByClause());
    qryTrans->Open();
    if (TransId != 0) qryTrans->Locate(QStringLiteral("transid"), TransId);
    // AfterScroll may already have loaded the rows for this id; the test covers the cases in which
    // it did not.
    if (this->TransId() != m_loadedTransId) LoadSplits();
}

void TfrmTransJournal::NewTransaction()
{
    // A pending edit that cannot be posted throws here, before a new transaction exists.
    PostIfEditing(*qryTrans);
    // The transaction and its two empty splits are stored as one unit, with the work inside
    // ::NewTransaction nested in this one. Two is also the fewest rows DeleteSplitRow leaves. The
    // :: is needed because the member of the same name hides the function.
    const int id = RunWork(frmDM->co, [&] {
        const int trans = ::NewTransaction(frmDM->co, HomeCurrencyId, autoNumbers());
        AddSplit(frmDM->co, trans);
        AddSplit(frmDM->co, trans);
        return trans;
    });
    Requery(id);
    if (!Splits.isEmpty()) Splits.constFirst()->edtDescription->setFocus();
}

void TfrmTransJournal::Save()
{
    if (TransId() == 0) return;
    {
        ::Transaction work(frmDM->co);
        // The splits go first, as their check can refuse the save; the transaction's own fields
        // are then posted in the same unit of work. The inner block ends that work before the list
        // is read again.
        WriteSplits();
        PostIfEditing(*qryTrans);
        work.Commit();
    }
    // The written values are not copied into Loaded as SaveSplits does; the forced reload reads
    // them back, along with the list's accounts and total.
    m_loadedTransId = -1;
    Requery(TransId());
}

void TfrmTransJournal::Delete()
{
    if (TransId() == 0) return;
    if (!AskWarning(TranslateText(8309, QStringLiteral("Are you sure you want to delete transaction")) +
                    QStringLiteral(" \"") +
                    qryTrans->FieldByName(QStringLiteral("num")).AsString().trimmed() +
                    QStringLiteral("\"?")))
        return;
    qryTrans->Delete();
}

void TfrmTransJournal::CopyTransaction(bool Reverse)
{
    if (TransId() == 0) return;
    // Posted first because the copy takes its note from the database and would miss a description
    // still being edited.
    PostIfEditing(*qryTrans);
    Requery(::CopyTransaction(frmDM->co, TransId(), Reverse, HomeCurrencyId, autoNumbers()));
}

void TfrmTransJournal::ClearSplitRows()
{
    CurrentSplit = nullptr;
    for (TSplit *split : std::as_const(Splits))
        dropSplit(split);
    Splits.clear();
}

bool TfrmTransJournal::HomeCurrencyAccount(int AccountId) const
{
    // value() gives a zero pair for an account that is not in the map, so an unknown account, like
    // one without a currency, counts as home currency and gets no rate line.
    const int currency = m_accountCurrency.value(AccountId).first;
    return currency == 0 || currency == HomeCurrencyId;
}

void TfrmTransJournal::FillAccountBox(QComboBox *Box) const
{
    for (const auto &[id, text] : m_accountItems)
        Box->addItem(text, id);
    // Adding the first item to an empty QComboBox selects it, so the choice is taken back;
    // otherwise a new row would seem to have an account. WriteSplits reads index -1 as account 0.
    Box->setCurrentIndex(-1);
}

// Makes the controls and registers the row in Splits, but does not place them: callers run
// LayOutSplits afterwards. For a stored split the caller also fills Loaded.
TSplit *TfrmTransJournal::NewSplitRow(int SplitId)
{
    auto *split = new TSplit;
    split->SplitId = SplitId;
    // With the other fields at their defaults this stands for a split fresh from AddSplit, which
    // sets nothing but transid, so an added row can pass the check before its first save.
    split->Loaded.SplitId = SplitId;
    split->edtDescription = new QLineEdit(m_splitArea);
    split->edtDescription->setObjectName(QStringLiteral("edtDescription"));
    split->edtDescription->setMaxLength(255);
    split->cbxAccount = new QComboBox(m_splitArea);
    split->cbxAccount->setObjectName(QStringLiteral("cbxAccount"));
    FillAccountBox(split->cbxAccount);
    split->lblCurrency = new QLabel(m_splitArea);
    split->lblCurrency->setObjectName(QStringLiteral("lblCurrency"));
    split->lblExRate = new QLabel(TranslateText(8310, QStringLiteral("Exchange rate:")), m_splitArea);
    split->lblExRate->setObjectName(QStringLiteral("lblExRate"));
    split->lblExRate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const auto box = [this](const char *Name) {
        auto *edit = new TKeltroEdit(m_splitArea);
        edit->setObjectName(QLatin1String(Name));
        edit->SetAlignment(taRightJustify);
        edit->installEventFilter(this);
        return edit;
    };
    split->edtDebit = box("edtDebit");
    split->edtCredit = box("edtCredit");
    split->edtExRate = box("edtExRate");
    split->edtForeignDebit = box("edtForeignDebit");
    split->edtForeignCredit = box("edtForeignCredit");
    // activated is raised by the user's choice and not by setCurrentIndex, so LoadSplits can set
    // the account without a rate being looked up.
    connect(split->cbxAccount, &QComboBox::activated, this,
            [this, split] { RunPageCommand([this, split] { AccountChanged(split); }); });
    // textEdited is raised by typing and not by setText, so the boxes can fill one another in
    // AmountEdited without calling it again.
    for (TKeltroEdit *amount :
         {split->edtDebit, split->edtCredit, split->edtForeignDebit, split->edtForeignCredit})
        connect(amount, &QLineEdit::textEdited, this, [this, split, amount] {
            RunPageCommand([this, split, amount] { AmountEdited(split, amount); });
        });
    Splits.append(split);
    return split;
}

void TfrmTransJournal::LayOutSplits()
{
    int row = 1;
    for (TSplit *split : std::as_const(Splits)) {
        m_splitGrid->addWidget(split->edtDescription, row, 0);
        m_splitGrid->addWidget(split->cbxAccount, row, 1);
        m_splitGrid->addWidget(split->lblCurrency, row, 2);
        m_splitGrid->addWidget(split->edtDebit, row, 3);
        m_splitGrid->addWidget(split->edtCredit, row, 4);
        ++row;
        for (QWidget *second : std::initializer_list<QWidget *>{
                 split->lblExRate, split->edtExRate, split->edtForeignDebit, split->edtForeignCredit})
            second->setVisible(split->Foreign);
        split->lblCurrency->setVisible(split->Foreign);
        for (QWidget *w : std::initializer_list<QWidget *>{split->edtDescription, split->cbxAccount,
                                                           split->edtDebit, split->edtCredit})
            w->show();
        if (!split->Foreign) continue;
        m_splitGrid->addWidget(split->lblExRate, row, 0);
        m_splitGrid->addWidget(split->edtExRate, row, 1);
        m_splitGrid->addWidget(split->edtForeignDebit, row, 3);
        m_splitGrid->addWidget(split->edtForeignCredit, row, 4);
        ++row;
    }
}

void TfrmTransJournal::LoadSplits()
{
    ClearSplitRows();
    m_loadedTransId = TransId();
    if (m_loadedTransId != 0) {
        // Every split shows: one without an account yet, or whose account has no currency (the home one).
        QSqlQuery q = frmDM->co.Run(QStringLiteral("select split.splitid, split.accountid, split.note, "
                                                   "split.tramount, split.accamount from split "
                                                   "where split.transid = ? order by split.splitid"),
                                    {m_loadedTransId});
        while (q.next()) {
            TSplit *split = NewSplitRow(q.value(0).toInt());
            split->AccountId = q.value(1).toInt();
            // findData gives -1 for an id that is not in the list, and the box then shows no
            // account.
            split->cbxAccount->setCurrentIndex(split->cbxAccount->findData(split->AccountId));
            split->Foreign = split->AccountId != 0 && !HomeCurrencyAccount(split->AccountId);
            split->edtDescription->setText(q.value(2).toString());
            const Money home = Money::fromDouble(q.value(3).toDouble());
            const Money account = Money::fromDouble(q.value(4).toDouble());
            // The sign picks the side and the boxes hold the amounts without it: -50 at home and
            // -40 in the account's currency show as credits of 50 and 40. A zero home amount
            // leaves both sides empty.
            if (home > Money()) {
                split->edtDebit->setText(amountText(home));
                split->edtForeignDebit->setText(amountText(account));
            } else if (home < Money()) {
                split->edtCredit->setText(amountText(-home));
                split->edtForeignCredit->setText(amountText(-account));
            }
            // Taken from the query rather than from the boxes, because checkSplitsAsRead compares
            // it field by field with the stored row at the next save or deletion.
            split->Loaded = {split->SplitId, split->AccountId, q.value(2).toString(), home, account};
            if (split->Foreign) {
                split->lblCurrency->setText(m_accountCurrency.value(split->AccountId).second);
                // No rate is read with a split; it is worked out from the two amounts, and the box
                // stays empty when that gives 0.
                const std::int64_t rate = RateOfAmounts(home, account);
                if (rate != 0) split->edtExRate->setText(FormatExchangeRate(rate));
            }
        }
    }
    LayOutSplits();
    UpdateJournalTotals();
}

void TfrmTransJournal::AddSplitRow()
{
    if (TransId() == 0) return;
    // The split is stored at once, so the row has its id from the start; the other rows and their
    // unsaved text stay as they are.
    TSplit *split = NewSplitRow(AddSplit(frmDM->co, TransId()));
    LayOutSplits();
    split->edtDescription->setFocus();
    CurrentSplit = split;
}

void TfrmTransJournal::DeleteSplitRow()
{
    if (!CurrentSplit || Splits.size() <= 2) return;
    // Compares all the rows with the database, not just this one, and throws when they differ, in
    // which case the row stays on the page.
    DeleteSplit(frmDM->co, m_loadedTransId, LoadedSplits(), CurrentSplit->SplitId);
    // The row leaves Splits before its controls are dropped, since hiding a focused control can
    // raise focusChanged, whose handler walks Splits through SplitOf.
    Splits.removeOne(CurrentSplit);
    dropSplit(CurrentSplit);
    CurrentSplit = nullptr;
    LayOutSplits();
    UpdateJournalTotals();
}

void TfrmTransJournal::SaveSplits()
{
    const QList<TSplitValues> written = WriteSplits();
    // written holds one entry per row in the order of Splits, so the index pairs them. When the
    // write throws, this is not reached and Loaded stays as it was.
    for (qsizetype i = 0; i < written.size(); ++i)
        Splits[i]->Loaded = written[i];
}

QList<TSplitValues> TfrmTransJournal::WriteSplits()
{
    UpdateJournalTotals();
    // A warning only: the splits are still written when the sides differ.
    if (!m_difference.isZero())
        ShowWarning(TranslateText(8311, QStringLiteral("Total debit does not match to total credit.")));
    QList<TSplitValues> rows;
    for (const TSplit *split : std::as_const(Splits)) {
        TSplitValues row;
        row.SplitId = split->SplitId;
        // No selection becomes account 0, which ::SaveSplits refuses before writing.
        row.AccountId = split->cbxAccount->currentIndex() < 0 ? 0 : split->cbxAccount->currentData().toInt();
        row.Note = split->edtDescription->text();
        // The filled side gives the sign: a credit of 50 with 40 in the account's currency becomes
        // -50 and -40. For an account in the home currency both amounts are the same.
        if (!split->edtDebit->text().isEmpty()) {
            row.TrAmount = boxAmount(split->edtDebit);
            row.AccAmount = split->Foreign ? boxAmount(split->edtForeignDebit) : row.TrAmount;
        } else {
            row.TrAmount = -boxAmount(split->edtCredit);
            row.AccAmount = split->Foreign ? -boxAmount(split->edtForeignCredit) : row.TrAmount;
        }
        rows.append(row);
    }
    ::SaveSplits(frmDM->co, m_loadedTransId, LoadedSplits(), rows);
    return rows;
}

QList<TSplitValues> TfrmTransJournal::LoadedSplits() const
{
    QList<TSplitValues> loaded;
    for (const TSplit *split : std::as_const(Splits))
        loaded.append(split->Loaded);
    return loaded;
}

// Adds up the home-currency boxes only, choosing the side as WriteSplits does. A debit of 100
// against credits of 60 and 30 leaves 10, in red. m_difference is kept for the warning in
// WriteSplits and for DifferenceClick.
void TfrmTransJournal::UpdateJournalTotals()
{
    Money debit, credit;
    for (const TSplit *split : std::as_const(Splits)) {
        if (!split->edtDebit->text().isEmpty())
            debit += boxAmount(split->edtDebit);
        else
            credit += boxAmount(split->edtCredit);
    }
    m_difference = debit - credit;
    lblDebitTotal->setText(amountText(debit));
    lblCreditTotal->setText(amountText(credit));
    lblDifference->setText(amountText(m_difference));
    lblDifference->setStyleSheet(m_difference.isZero() ? QStringLiteral("color: green")
                                                       : QStringLiteral("color: red"));
}

void TfrmTransJournal::AccountChanged(TSplit *Split)
{
    const int account = Split->cbxAccount->currentData().toInt();
    Split->Foreign = Split->cbxAccount->currentIndex() >= 0 && !HomeCurrencyAccount(account);
    if (Split->Foreign) {
        const int currency = m_accountCurrency.value(account).first;
        Split->lblCurrency->setText(m_accountCurrency.value(account).second);
        // Looked up for the transaction's own date rather than for today.
        const std::int64_t rate = GetExchangeRate(
            frmDM->co, currency, HomeCurrencyId, qryTrans->FieldByName(QStringLiteral("tdate")).AsDateTime());
        if (rate > 0) {
            Split->edtExRate->setText(FormatExchangeRate(rate));
            // The home amount is the one that stays, and the foreign amount is worked out from it,
            // so the totals need no update.
            if (!Split->edtDebit->text().isEmpty())
                Split->edtForeignDebit->setText(
                    amountText(ToAccountCurrency(boxAmount(Split->edtDebit), rate)));
            else if (!Split->edtCredit->text().isEmpty())
                Split->edtForeignCredit->setText(
                    amountText(ToAccountCurrency(boxAmount(Split->edtCredit), rate)));
        } else {
            Split->edtExRate->clear();
        }
    }
    LayOutSplits();
}

void TfrmTransJournal::AmountEdited(TSplit *Split, TKeltroEdit *Box)
{
    const std::int64_t rate = Split->Foreign ? RateFromText(Split->edtExRate->text()) : 0;
    if (rate > 0) {
        if (Box == Split->edtDebit)
            Split->edtForeignDebit->setText(amountText(ToAccountCurrency(boxAmount(Box), rate)));
        else if (Box == Split->edtCredit)
            Split->edtForeignCredit->setText(amountText(ToAccountCurrency(boxAmount(Box), rate)));
        else if (Box == Split->edtForeignDebit)
            Split->edtDebit->setText(amountText(ToHomeCurrency(boxAmount(Box), rate)));
        else
            Split->edtCredit->setText(amountText(ToHomeCurrency(boxAmount(Box), rate)));
    }
    // Also needed after a foreign amount was typed, since the conversion has just changed the home
    // amount.
    UpdateJournalTotals();
}

void TfrmTransJournal::DifferenceClick()
{
    // The label takes no focus when clicked, so the focus widget is still the box the user was in.
    auto *box = qobject_cast<TKeltroEdit *>(QApplication::focusWidget());
    TSplit *split = box ? SplitOf(box) : nullptr;
    if (!split || (box != split->edtDebit && box != split->edtCredit)) return;
    // The row's own amounts leave the totals first, so that the box gets what balances the other rows.
    for (TKeltroEdit *amount :
         {split->edtDebit, split->edtCredit, split->edtForeignDebit, split->edtForeignCredit})
        amount->clear();
    UpdateJournalTotals();
    // The boxes take amounts without a sign, so a difference of -40 is entered as 40.
    box->setText(amountText(m_difference < Money() ? -m_difference : m_difference));
    // setText raises no textEdited, so this call brings the foreign box and the totals up to date.
    AmountEdited(split, box);
}

TSplit *TfrmTransJournal::SplitOf(const QWidget *Control) const
{
    // focusChanged passes null when no widget has the focus any more.
    if (!Control) return nullptr;
    // isAncestorOf also finds the row when the focus is on a widget inside one of its controls.
    for (TSplit *split : Splits)
        for (const QWidget *w : splitControls(split))
            if (w == Control || w->isAncestorOf(Control)) return split;
    return nullptr;
}
