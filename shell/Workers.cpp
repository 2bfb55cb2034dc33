/*
 * Lists the workers in a grid above a panel of bound controls, and adds, edits, deletes and
 * imports them. The controls edit the current row of the shared qryWorkers; a record writer
 * registered by the constructor adds the hash of a typed password and guards administrators' rows
 * when the dataset writes a record. Showing the page opens the datasets, fills the combos and
 * enables the badge scanner and card reader, whose data goes through Enrol into the current
 * worker. Deleting and importing write past the dataset, which is then closed and opened again.
 */
#include "shell/Workers.h"
#include "foundation/controls/CheckBoxList.h"
#include "data/DM.h"
#include "data/DataBindings.h"
#include "data/Dataset.h"
#include "data/DatasetModelAccess.h"
#include "data/FieldLink.h"
#include "data/FormPlacement.h"
#include "data/Login.h"
#include "data/LoginValues.h"
#include "data/PasswordHash.h"
#include "data/Prefs.h"
#include "data/Transaction.h"
#include "data/services/DeviceServices.h"
#include "data/services/PosServices.h"
#include "data/services/Prompt.h"
#include "data/services/Services.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Translator.h"
#include "logic/DataImport.h"
#include "data/controls/PageCommands.h"
#include "shell/SetupPages.h"
#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QSqlQuery>
#include <QVBoxLayout>

QPointer<QWidget> frmWorkers;

namespace {

// Reads frmDM at each call, so it may be used only while the session's data module exists.
Dataset &workers()
{
    return *frmDM->qryWorkers;
}

// What only an administrator may change in an administrator's row.
const char *const GuardedColumns[] = {"login",     "pwd",        "isadmin",    "iswaitress", "ishostess",
                                      "iscashier", "isinvclerk", "ispurchman", "secroleid"};

// Letters A to Z in either case, digits, "-", "." and "_".
bool loginCharacter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') ||
           c == QLatin1Char('.') || c == QLatin1Char('_');
}

// Compares as trimmed text, so that the number 1 and the text "1 " count as the same value
// whatever types the query and the dataset deliver. NULL equals only NULL: NULL against an empty
// text is a change.
bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
    return a.toString().trimmed() == b.toString().trimmed();
}

// Decides only whether the administrator box and the role are shown. A user who has just the right
// still cannot change the guarded columns of someone who already is an administrator;
// WriteWorkerRow refuses that.
bool mayChooseAdmin()
{
    return IsAdmin || WorkerRights[srSetAdmin];
}

} // namespace

TfrmWorkers::TfrmWorkers(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmWorkers"));
    setWindowTitle(QStringLiteral("Workers"));
    setProperty("Tag", 164);
    Dataset *ds = &workers();
    // The grid shows the administrator flag as a word.
    ds->DefineField(QStringLiteral("isadmin")).OnGetText = [](const Field &f, QString &text) {
        text = IsTrueField(f) ? QStringLiteral("yes") : QStringLiteral("no");
    };

    grdWorkers = NewDatasetGrid(this, "grdWorkers", ds,
                                {{QStringLiteral("fname"), QStringLiteral("First Name")},
                                 {QStringLiteral("lname"), QStringLiteral("Last Name")},
                                 {QStringLiteral("login"), QStringLiteral("Login")},
                                 {QStringLiteral("isadmin"), QStringLiteral("Is Admin")}},
                                m_access);
    MakeReadOnlyList(grdWorkers);
    grdWorkers->SetChangeColumnsVisibility(true);

    auto *details = new QWidget(this);
    details->setObjectName(QStringLiteral("pnlDetails"));
    auto *left = new QFormLayout, *right = new QFormLayout;
    // Puts a caption and its control on one form row and returns the label, for callers that hide
    // it or rename it later.
    const auto row = [details](QFormLayout *form, const char *label, const QString &caption, int textNo,
                               QWidget *control) {
        QLabel *l = NewLabel(details, label, caption);
        TagTexts({{l, textNo}});
        form->addRow(l, control);
        return l;
    };
    // A null field leaves the edit unbound. The label's name is the edit's with its first three
    // letters exchanged, "edtName" giving "lblName"; actImportExecute finds the labels by these
    // names, so renaming an edit here means renaming it there.
    const auto edit = [&](QFormLayout *form, QLineEdit *&e, const char *name, const char *field,
                          const char *caption, int textNo) {
        e = new QLineEdit(details);
        e->setObjectName(QLatin1String(name));
        if (field) BindEdit(e, ds, QLatin1String(field));
        row(form, (QByteArray("lbl") + (name + 3)).constData(), QLatin1String(caption), textNo, e);
    };
    // Returns the link together with the label: the combo has no items yet when it is bound, and
    // showEvent needs the link to show the field again once the items are filled in.
    const auto combo = [&](QFormLayout *form, QComboBox *&c, const char *name, const char *field,
                           const char *caption, int textNo) {
        c = new QComboBox(details);
        c->setObjectName(QLatin1String(name));
        FieldLink *link = BindCombo(c, ds, QLatin1String(field));
        return std::make_pair(
            link, row(form, (QByteArray("lbl") + (name + 3)).constData(), QLatin1String(caption), textNo, c));
    };
    edit(left, edtName, "edtName", "fname", "Name:", 149);
    edit(left, edtSurname, "edtSurname", "lname", "Surname:", 150);
    edit(left, edtPhone, "edtPhone", "phone", "Phone:", 151);
    edit(left, edtStreet, "edtStreet", "street1", "Street:", 152);
    edit(left, edtStreet1, "edtStreet1", "street2", "Street1:", 153);
    edit(left, edtZIP, "edtZIP", "zip", "ZIP:", 154);
    edit(left, edtCity, "edtCity", "city", "City:", 155);
    m_stateLink = combo(left, cbxStates, "cbxStates", "stateid", "State:", 156).first;
    m_countryLink = combo(left, cbxCountries, "cbxCountries", "countryid", "Country:", 157).first;
    edit(right, edtLogin, "edtLogin", "login", "Login:", 158);
    // Not bound to pwd, because that column holds a hash. The typed text reaches the row only
    // through WriteWorkerRow.
    edit(right, edtPsw, "edtPsw", nullptr, "Password:", 159);
    edtPsw->setEchoMode(QLineEdit::Password);
    edit(right, edtEmail, "edtEmail", "email", "Email:", 263);
    edit(right, edtCompany, "edtCompany", "company", "Company:", 264);
    edit(right, edtBarcode, "edtBarcode", "barcode", "Barcode:", 722);
    edit(right, edtTipsRate, "edtTipsRate", "tipsrate", "Tips rate, %", 100);
    mmoNote = new QPlainTextEdit(details);
    mmoNote->setObjectName(QStringLiteral("mmoNote"));
    mmoNote->setMaximumHeight(60);
    BindMemo(mmoNote, ds, QStringLiteral("note"));
    row(right, "lblNote", QStringLiteral("Note:"), 160, mmoNote);
    const auto [roleLink, roleLabel] =
        combo(right, cbxSecRole, "cbxSecRole", "secroleid", "Security Role:", 835);
    m_roleLink = roleLink;
    lblSecurityRole = roleLabel;
    // The helper named it "lblSecRole" after the combo; this replaces that name.
    lblSecurityRole->setObjectName(QStringLiteral("lblSecurityRole"));

    auto *flags = new QVBoxLayout;
    const auto check = [&](QCheckBox *&c, const char *name, const char *field, const char *caption,
                           int textNo) {
        c = new QCheckBox(QLatin1String(caption), details);
        c->setObjectName(QLatin1String(name));
        BindCheck(c, ds, QLatin1String(field));
        TagTexts({{c, textNo}});
        flags->addWidget(c);
    };
    check(chkIsAdmin, "chkIsAdmin", "isadmin", "Is admin?", 161);
    check(chkIsWaitress, "chkIsWaitress", "iswaitress", "Is waitress?", 329);
    check(chkIsHostess, "chkIsHostess", "ishostess", "Is hostess?", 330);
    check(chkIsCashier, "chkIsCashier", "iscashier", "Is cashier?", 328);
    check(chkIsInventoryCleck, "chkIsInventoryCleck", "isinvclerk", "Is inventory clerk?", 619);
    check(chkIsPurchasingManager, "chkIsPurchasingManager", "ispurchman", "Is purchasing manager?", 620);
    flags->addStretch();
    auto *columns = new QHBoxLayout(details);
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    columns->addLayout(flags);

    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    splitter->addWidget(grdWorkers);
    splitter->addWidget(details);
    splitter->setStretchFactor(0, 1);

    auto *buttons = NewButtonBar(this, "pnlButtons", {&btnAdd, &btnSave, &btnEdit, &btnDelete, &btnImport},
                                 {{"btnAdd", "Add"},
                                  {"btnSave", "Save"},
                                  {"btnEdit", "Edit"},
                                  {"btnDelete", "Delete"},
                                  {"btnImport", "Import..."}});
    TagTexts({{btnAdd, 51}, {btnSave, 367}, {btnEdit, 52}, {btnDelete, 53}, {btnImport, 621}});
    FitButtonsToCaptions({btnImport});
    LayOutListPage(this, splitter, buttons);

    actAdd = AddPageCommand(
        this, "actAdd", btnAdd,
        [this, ds] {
            ds->Append();
            UpdateCommands();
            edtName->setFocus();
        },
        Qt::Key_Insert);
    actSave = AddPageCommand(this, "actSave", btnSave, [ds] { PostIfEditing(*ds); });
    actEdit = AddPageCommand(
        this, "actEdit", btnEdit, [ds] { ds->Edit(); }, Qt::Key_F2);
    actDelete = AddPageCommand(
        this, "actDelete", btnDelete, [this] { actDeleteExecute(); }, Qt::Key_Delete);
    actImport = AddPageCommand(this, "actImport", btnImport, [this] { actImportExecute(); });
    AddGridMenu(grdWorkers, {actAdd, actEdit, actDelete}, actEdit);

    edtLogin->installEventFilter(this);
    // textEdited comes only from the user's typing, so the clear() in ClearPassword does not set
    // m_pswTyped. The edit is unbound and cannot start editing the row by itself, so that is done
    // here; otherwise Save would find nothing to post after a change of the password alone.
    connect(edtPsw, &QLineEdit::textEdited, this, [this, ds] {
        m_pswTyped = true;
        RunPageCommand([ds] {
            if (ds->State() == DatasetState::Browse && !ds->IsEmpty()) ds->Edit();
        });
    });
    // The writer captures this page, while the dataset belongs to the data module; the handle is
    // kept so that the destructor can take the writer out again.
    m_writer = ds->AddRecordWriter([this] { WriteWorkerRow(); });
    // A typed password belongs to the row it was typed for. It is dropped when the cursor moves,
    // when the dataset is reset and when editing ends by a post or a cancel, so that it cannot be
    // written to the next worker.
    connect(ds, &Dataset::currentRowChanged, this, &TfrmWorkers::ClearPassword);
    connect(ds, &Dataset::reset, this, &TfrmWorkers::ClearPassword);
    connect(ds, &Dataset::stateChanged, this, [this, ds] {
        if (ds->State() != DatasetState::Edit && ds->State() != DatasetState::Insert) ClearPassword();
    });
    UpdateCommands();
}

TfrmWorkers::~TfrmWorkers()
{
    // Takes back what the constructor hung on the shared dataset, whose life does not end with
    // this page.
    workers().RemoveRecordWriter(m_writer);
    workers().DefineField(QStringLiteral("isadmin")).OnGetText = nullptr;
    grdWorkers->SetDataSet(nullptr);
}

void TfrmWorkers::ClearPassword()
{
    edtPsw->clear();
    m_pswTyped = false;
}

// Device services are fetched only after this has found them registered, and Prefs may still be
// null. Both settings are needed: the reader itself and the login by barcode card.
bool TfrmWorkers::ScannerUsed() const
{
    return Prefs && Prefs->UseBarcodeReader && Prefs->LoginEmplBarcodeCard &&
           Services::IsRegistered<TScanDeviceServices>();
}

bool TfrmWorkers::CardReaderUsed() const
{
    return Prefs && Prefs->UseMSR && Prefs->LoginEmplSwipeCard &&
           Services::IsRegistered<TScanDeviceServices>();
}

void TfrmWorkers::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    LoadGridLayouts({grdWorkers}, QStringLiteral("Workers"));
    // The lookups are opened before their combos are filled from them, and the workers before
    // both, so that each link finds a current row when FillKeyedCombo lets it show its field
    // again.
    RunPageCommand([this] {
        workers().Open();
        for (Dataset *list : {frmDM->qryStates, frmDM->qryCountries, frmDM->qrySecRoleLookup})
            list->Open();
        FillKeyedCombo(cbxStates, *frmDM->qryStates, QStringLiteral("stateid"), QStringLiteral("name"),
                       m_stateLink);
        FillKeyedCombo(cbxCountries, *frmDM->qryCountries, QStringLiteral("countryid"),
                       QStringLiteral("name"), m_countryLink);
        FillKeyedCombo(cbxSecRole, *frmDM->qrySecRoleLookup, QStringLiteral("secroleid"),
                       QStringLiteral("name"), m_roleLink);
    });
    UpdateCommands();
    chkIsWaitress->setVisible(false);
    chkIsHostess->setVisible(true);
    btnImport->setVisible(true);
    // actImportExecute fetches the import dialog without asking whether it is registered, so the
    // command must stay disabled without one.
    actImport->setEnabled(Services::IsRegistered<TDataImportDialog>());
    // Asked at each show rather than once in the constructor, since the page outlives a single
    // showing.
    const bool admin = mayChooseAdmin();
    for (QWidget *w : {static_cast<QWidget *>(chkIsAdmin), static_cast<QWidget *>(lblSecurityRole),
                       static_cast<QWidget *>(cbxSecRole)})
        w->setVisible(admin);
    if (ScannerUsed()) {
        TBarcodeScannerDevice &scanner = Services::Get<TScanDeviceServices>().BarcodeScanner();
        // The handler is set at each show, together with enabling the device; hideEvent disables
        // the device, so that a hidden page does not go on enrolling badges.
        scanner.SetDataHandler([this](const QString &label) { ScanData(label); });
        scanner.EnableDevice();
    }
    if (CardReaderUsed()) {
        TCardReaderDevice &reader = Services::Get<TScanDeviceServices>().CardReader();
        reader.SetDataHandler([this](const TMSRData &card) { CardData(card); });
        // Errors of the card reader are ignored while this page has it.
        reader.SetErrorHandler([](int, int, int) {});
        reader.EnableDevice();
    }
}

void TfrmWorkers::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    SaveGridLayouts({grdWorkers}, QStringLiteral("Workers"));
    if (ScannerUsed()) Services::Get<TScanDeviceServices>().BarcodeScanner().DisableDevice();
    if (CardReaderUsed()) Services::Get<TScanDeviceServices>().CardReader().DisableDevice();
}

void TfrmWorkers::closeEvent(QCloseEvent *event)
{
    event->ignore();
}

bool TfrmWorkers::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtLogin && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        // Keys that type nothing (moving, deleting) pass; a typed character only from the login's set.
        if (!text.isEmpty() && text.at(0).isPrint() && !(text.size() == 1 && loginCharacter(text.at(0))))
            return true;
    }
    // Everything but the refused characters goes on to the edit as usual.
    return QWidget::eventFilter(watched, event);
}

void TfrmWorkers::UpdateCommands()
{
    EnableRowCommands(workers(), {actEdit, actDelete});
}

// Runs as the dataset's record writer. The password comes first, so that the comparison further
// down sees a new hash in pwd as a change like one in the other guarded columns. A password box
// left empty, or emptied again after typing, keeps the stored hash.
void TfrmWorkers::WriteWorkerRow()
{
    Dataset &ds = workers();
    if (m_pswTyped && !edtPsw->text().isEmpty())
        ds.FieldByName(QStringLiteral("pwd")).SetAsString(HashWorkerPassword(edtPsw->text()));
    // Administrators may change everything. A new worker has no stored row to compare with, so
    // only the Edit state goes on.
    if (IsAdmin || ds.State() != DatasetState::Edit) return;
    QStringList columns;
    for (const char *column : GuardedColumns)
        columns.append(QLatin1String(column));
    // The stored row is read from the database because the dataset already carries the user's
    // changes: an administrator's box just unticked would otherwise make the row look like an
    // ordinary worker's.
    QSqlQuery stored = frmDM->co.Run(
        QStringLiteral("select %1 from Worker where workerid = ?").arg(columns.join(QStringLiteral(", "))),
        {ds.FieldByName(QStringLiteral("workerid")).Value()});
    // Column 2 is isadmin by its place in GuardedColumns (login 0, pwd 1, isadmin 2), so a
    // reordering of that list must change this index as well. An ordinary worker's row, or one
    // that is gone, is not guarded.
    if (!stored.next() || stored.value(2).toString().trimmed() != QLatin1String("1")) return;
    // A change of the phone alone finds all guarded columns equal and passes; a cashier box ticked
    // or unticked differs in iscashier and throws.
    for (int i = 0; i < columns.size(); ++i)
        if (!sameValue(stored.value(i), ds.FieldByName(columns[i]).Value()))
            throw AppError(
                TranslateText(12302, QStringLiteral("Only an administrator may change the login, "
                                                    "password, flags or role of an administrator.")),
                12302);
}

// Gives the current worker a badge or card and posts the row at once. Column becomes part of the
// SQL text and must be a column name fixed in the code, as "barcode" and "msrdata" are; the
// scanned Value is passed as a parameter.
void TfrmWorkers::Enrol(const QString &Column, const QString &Value)
{
    Dataset &ds = workers();
    if (!ds.Active() || ds.IsEmpty()) return;
    // Looks for another worker with the same value, leaving out the current one so that scanning a
    // worker's own badge again is accepted. A new row has no number yet, and a comparison with
    // NULL is never true in SQL and would find nobody; -1 keeps the search working.
    QSqlQuery other = frmDM->co.Run(
        QStringLiteral("select first 1 login, fname, lname from Worker where %1 = ? and workerid <> ?")
            .arg(Column),
        {Value, ds.FieldByName(QStringLiteral("workerid")).IsNull()
                    ? QVariant(-1)
                    : ds.FieldByName(QStringLiteral("workerid")).Value()});
    if (other.next())
        throw AppError(
            TranslateText(12303, QStringLiteral("This badge or card already belongs to the worker "
                                                "\"%1\" (%2 %3). Remove it there first."))
                .arg(other.value(0).toString(), other.value(1).toString(), other.value(2).toString()),
            12303);
    // Reached only when nobody else has the value, so a refused badge leaves the row unchanged.
    ds.Edit();
    ds.FieldByName(Column).SetAsString(Value);
    PostIfEditing(ds);
}

void TfrmWorkers::ScanData(const QString &Label)
{
    // The scanner calls this directly, not through one of the page's actions, so the refusals
    // thrown by Enrol are wrapped in RunPageCommand here.
    RunPageCommand([this, &Label] { Enrol(QStringLiteral("barcode"), Label); });
}

void TfrmWorkers::CardData(const TMSRData &Card)
{
    RunPageCommand([this, &Card] {
        // The row gets a hash of the card's tracks, so the search for another owner compares
        // hashes too. A refusal throws past the success message below.
        Enrol(QStringLiteral("msrdata"), CardTracksHash(Card));
        ShowMessage(TranslateText(712, QStringLiteral("Employee Swipe Card has been successfully scanned!")));
    });
}

// The refusals come first, then the choice between keeping and deleting. A worker named by log
// entries, orders or shifts can only be marked inactive; the others are deleted after a warning.
void TfrmWorkers::actDeleteExecute()
{
    Dataset &ds = workers();
    if (!ds.Active() || ds.IsEmpty()) return;
    if (ds.RecordCount() == 1)
        throw AppError(
            TranslateText(601, QStringLiteral("You are trying to delete last worker from database.\n"
                                              "You cannot do that. Try to add another worker.\n"
                                              "Then you may try to delete this worker.")),
            601);
    // Asked only for an administrator's row: deleting any other worker cannot take away the last
    // administrator.
    if (IsTrueField(ds.FieldByName(QStringLiteral("isadmin"))) && frmDM->IsLastAdministrator())
        throw AppError(
            TranslateText(602,
                          QStringLiteral("This is the only one worker in database who is an administrator.\n"
                                         "Try to check Is Admin option for one of other workers.\n"
                                         "Then you may try to delete this worker.")),
            602);
    // Both are read now, while the row is current: the number is needed again after the dataset
    // has been closed, and the login for the questions.
    const QVariant id = ds.FieldByName(QStringLiteral("workerid")).Value();
    const QString login = ds.FieldByName(QStringLiteral("login")).AsString();
    // The rows that name the worker say who did what (the log would lose who deleted an order): such a worker
    // is kept, and may be marked inactive instead.
    if (ds.State() != DatasetState::Insert &&
        frmDM->co
                .SelectValue(
                    QStringLiteral("select (select count(*) from WorkerLog where workerid = ?) + (select "
                                   "count(*) from SOrder where workerid = ?) + (select count(*) from "
                                   "WShift where workerid = ?) from rdb$database"),
                    {id, id, id})
                .toInt() > 0) {
        // Reached when the three counts add up to at least one: 2 log entries, no order and 1
        // shift give 3. The query reads from rdb$database, Firebird's system table of one row, so
        // the sum comes back as a single value.
        if (!AskYesNo(
                TranslateText(15351, QStringLiteral("The worker \"%1\" has an activity log, orders or shifts "
                                                    "and is kept so that they still say who did what.\nMark "
                                                    "the worker inactive? An inactive worker cannot log in."))
                    .arg(login)))
            return;
        // The mark takes the place of the password hash in pwd, so the old password is gone and
        // returning to work takes a new one.
        RunWork(frmDM->co, [&] {
            frmDM->co.Run(QStringLiteral("update Worker set pwd = ? where workerid = ?"),
                          {InactiveWorkerMark, id});
        });
        ds.Close();
        ds.Open();
        // The worker still exists, so the cursor goes back to the same number after the reopening.
        ds.Locate(QStringLiteral("workerid"), id);
        UpdateCommands();
        return;
    }
    if (!AskWarning(TranslateText(166, QStringLiteral("Delete worker")) + QStringLiteral(" \"") + login +
                    QStringLiteral("\"?")))
        return;
    // A worker not yet saved exists only in the dataset, so cancelling the insertion is the whole
    // deletion and no statement runs.
    if (ds.State() == DatasetState::Insert) {
        ds.Cancel();
    } else {
        // Both statements take effect together at Commit. Shifts go before the worker whose number
        // they hold.
        Transaction work(frmDM->co);
        frmDM->co.Run(QStringLiteral("DELETE FROM wshift WHERE workerid = ?"), {id});
        frmDM->co.Run(QStringLiteral("DELETE FROM Worker WHERE workerid = ?"), {id});
        work.Commit();
    }
    // The statements went past the dataset, which still shows the deleted row until it is opened
    // again.
    ds.Close();
    ds.Open();
    UpdateCommands();
}

void TfrmWorkers::actImportExecute()
{
    // The columns offered under the captions of their controls as they read now (translated), those ticked
    // first; the flags are read as yes/no texts and the tips rate as a number.
    const auto label = [this](const char *name) {
        // The names must be those given to the labels by the constructor: findChild returns null
        // for an unknown one, and its text is read at once.
        return ImportCaption(findChild<QLabel *>(QLatin1String(name))->text());
    };
    TCheckBoxListItems columns;
    // Each entry pairs a caption with a text that begins with the column's name and its type. The
    // login is the one column marked as required; it starts ticked together with the password and
    // both names.
    columns.AddChecked(label("lblLogin"), QStringLiteral("login,string,0,required"), true);
    columns.AddChecked(label("lblPsw"), QStringLiteral("pwd,string"), true);
    columns.AddChecked(label("lblName"), QStringLiteral("fname,string"), true);
    columns.AddChecked(label("lblSurname"), QStringLiteral("lname,string"), true);
    // A check box carries its own caption, so it is read from the box and not from a label.
    for (const auto &[box, field] : {std::pair{chkIsAdmin, "isadmin"}, std::pair{chkIsWaitress, "iswaitress"},
                                     std::pair{chkIsHostess, "ishostess"}, std::pair{chkIsCashier, "iscashier"}})
        columns.AddChecked(box->text(), QLatin1String(field) + QStringLiteral(",boolean"), false);
    for (const auto &[name, field] :
         {std::pair{"lblStreet", "street1"}, std::pair{"lblStreet1", "street2"}, std::pair{"lblZIP", "zip"},
          std::pair{"lblCity", "city"}, std::pair{"lblNote", "note"}})
        columns.AddChecked(label(name), QLatin1String(field) + QStringLiteral(",string"), false);
    columns.AddChecked(label("lblTipsRate"), QStringLiteral("tipsrate,float"), false);
    // The imported rows went into the Worker table past the dataset, so it is reopened to show
    // them; when the dialog returns false, the list and its cursor stay as they are.
    if (Services::Get<TDataImportDialog>().ShowDataImport(QStringLiteral("Worker"), columns)) {
        workers().Close();
        workers().Open();
        UpdateCommands();
    }
}
