/*
 * Shows the client register as a page: a search bar, the list and tabs with the details of the
 * current client, and lets the user pick a client for an order, reservation, stay or room. The
 * list and the detail fields are bound to the one shared dataset frmDM->qryClients, so moving in
 * the list changes what the tabs show. Searches typed, scanned or swiped end up in Requery, which
 * uses the global ClientsFindText and the sort column of the grid. Whoever opens the page sets
 * ClientsMode and ClientsTargetId first, as Choose acts on them. Rights, settings, lookups and
 * device handlers are applied when the page is shown, not when it is built.
 */
#include "hotel/Clients.h"
#include "data/DM.h"
#include "data/DataBindings.h"
#include "data/Dataset.h"
#include "data/DatasetModelAccess.h"
#include "data/FieldLink.h"
#include "data/FormPlacement.h"
#include "data/LoginValues.h"
#include "data/Prefs.h"
#include "data/controls/DBControls.h"
#include "data/controls/PageCommands.h"
#include "data/services/DeviceServices.h"
#include "data/services/HotelServices.h"
#include "data/services/PosServices.h"
#include "data/services/Prompt.h"
#include "data/services/Services.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/controls/RVComboBox.h"
#include "foundation/controls/TouchPanel.h"
#include "foundation/system/DebugTrace.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Translator.h"
#include "hotel/AccountQueries.h"
#include "hotel/ClientRules.h"
#include "hotel/DMHotel.h"
#include "logic/ClientAccount.h"
#include "logic/FormHelpers.h"
#include "logic/MoneyText.h"
#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>
#include <exception>

namespace {

Dataset &clients()
{
    // The dataset belongs to the data module and is used beyond this page, so the page must not
    // free it and has to detach its controls in the destructor.
    return *frmDM->qryClients;
}

bool hasClient()
{
    // The order matters: IsEmpty is asked only of an open dataset.
    return clients().Active() && !clients().IsEmpty();
}

// The custom-field captions of the settings; a field shows only when its caption is set.
QString customCaption(int n)
{
    if (!Prefs) return QString();
    const QString *names[] = {&Prefs->ClientCField1Name, &Prefs->ClientCField2Name, &Prefs->ClientCField3Name,
                              &Prefs->ClientCField4Name, &Prefs->ClientCField5Name};
    // n runs from 0 to 4 and is not checked, while the field names cfield1 to cfield5 count from
    // 1.
    return *names[n];
}

// What each button of the page (by the name after "btn", and its command after "act") needs of the worker.
struct TRightRule
{
    // Has to match the object names exactly: ApplyRights finds the button and the command by this
    // text, and a name without a match is passed over silently.
    const char *Name;
    bool (*Shown)(bool NoEdit);
};
// The conditions are functions, so each call of ApplyRights reads the rights and settings of that
// moment. "Choose" has no entry: it is visible to everyone and is only enabled or disabled by
// UpdateChooseCommand.
const TRightRule RightRules[] = {
    {"New", [](bool NoEdit) { return !NoEdit; }},
    {"Save", [](bool NoEdit) { return !NoEdit; }},
    {"Edit", [](bool NoEdit) { return !NoEdit; }},
    {"Delete", [](bool NoEdit) { return !NoEdit; }},
    {"Export", [](bool NoEdit) { return !NoEdit; }},
    {"AddFile", [](bool NoEdit) { return !NoEdit; }},
    // A scan adds a file as "Add File" does.
    {"ScanFile", [](bool NoEdit) { return !NoEdit; }},
    {"DeleteFile", [](bool NoEdit) { return !NoEdit; }},
    {"SaveFile", [](bool NoEdit) { return !NoEdit; }},
    {"Import", [](bool NoEdit) { return IsAdmin && !NoEdit; }},
    {"ShowOrder", [](bool) { return IsAdminOrHasRight(srNewOrder) || IsAdminOrHasRight(srOrders); }},
    {"ShowOrder2", [](bool) { return IsAdminOrHasRight(srNewOrder) || IsAdminOrHasRight(srOrders); }},
    {"ChooseOrder", [](bool) { return IsAdminOrHasRight(srNewOrder) || IsAdminOrHasRight(srOrders); }},
    {"DeleteDeposit", [](bool) { return IsAdminOrHasRight(srDeleteDeposit); }},
    {"ShowStay", [](bool) { return IsAdminOrHasRight(srReservationsStays); }},
    {"ChooseStay", [](bool) { return IsAdminOrHasRight(srReservationsStays); }},
    {"PrintForm", [](bool) { return IsAdminOrHasRight(srPrintClientForm); }},
    {"Deposit", [](bool) { return Prefs && Prefs->UseClientAccounts && IsAdminOrHasRight(srMakeDeposit); }},
};

} // namespace

TfrmClients::TfrmClients(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmClients"));
    setWindowTitle(QStringLiteral("Clients"));
    setProperty("Tag", 13201);
    Dataset *ds = &clients();
    // Calculated from the limit and the balance: never typed into.
    ds->DefineField(QStringLiteral("authorizedamount")).ReadOnly = true;

    auto *search = NewKeltroPanel(this, "pnlSearch", "header");
    NewSearchBar(search, cbxSearch, btnFindNow, btnClear);
    // The cast relies on NewSearchBar giving the panel a QHBoxLayout; another layout type would
    // make insertWidget undefined.
    static_cast<QHBoxLayout *>(search->layout())
        ->insertWidget(0, NewLabel(search, "lblSearch", QStringLiteral("Search for client:")));
    // The search box is watched only to bring up the touch panel; eventFilter keeps a click in it
    // from starting an edit of the client.
    cbxSearch->lineEdit()->installEventFilter(this);
    NewClientDetails();

    grdClients = NewDatasetGrid(this, "grdClients", ds,
                                {{QStringLiteral("fname"), QStringLiteral("Name")},
                                 {QStringLiteral("lname"), QStringLiteral("Surname")},
                                 {QStringLiteral("phone"), QStringLiteral("Phone")},
                                 {QStringLiteral("mobile"), QStringLiteral("Mobile")},
                                 {QStringLiteral("code"), QStringLiteral("Code")},
                                 {QStringLiteral("clienttypename"), QStringLiteral("Client Type")}},
                                m_access);
    grdClients->SetChangeColumnsVisibility(true);
    PostFromGrid(grdClients, ds, true);

    pgcClient = new QTabWidget(this);
    pgcClient->setObjectName(QStringLiteral("pgcClient"));
    // The General tab has to be built before the Additional one: each adds its lookups to
    // m_lookupLinks, and FillLookups picks them by position.
    tsGeneral = NewGeneralTab();
    tsAdditional = NewAdditionalTab();
    tsCustom = NewCustomTab();
    pgcClient->addTab(tsGeneral, QStringLiteral("General"));
    pgcClient->addTab(tsAdditional, QStringLiteral("Additional"));
    pgcClient->addTab(tsCustom, QStringLiteral("Custom"));
    tsAccount = NewAccountTab();
    tsOrders = NewOrdersTab();
    tsFiles = NewFilesTab();
    tsLoyaltyPoints = NewLoyaltyTab();
    pgcClient->addTab(tsAccount, QStringLiteral("Account"));
    pgcClient->addTab(tsOrders, QStringLiteral("Orders"));
    pgcClient->addTab(tsFiles, QStringLiteral("Files"));
    pgcClient->addTab(tsLoyaltyPoints, QStringLiteral("Loyalty Points"));

    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    splitter->addWidget(grdClients);
    splitter->addWidget(pgcClient);
    // Extra height goes to the list, as the tabs keep a stretch factor of 0.
    splitter->setStretchFactor(0, 1);

    auto *bar = NewButtonBar(this, "pnlButtons", {&btnChoose, &btnNew, &btnEdit, &btnDelete, &btnSave},
                             {{"btnChoose", "New Order"},
                              {"btnNew", "New"},
                              {"btnEdit", "Edit"},
                              {"btnDelete", "Delete"},
                              {"btnSave", "Save"}});
    actNew = AddPageCommand(
        this, "actNew", btnNew,
        [this, ds] {
            ds->Append();
            // The name field lies on the General tab, so it takes the keyboard only when that tab
            // is in front.
            if (pgcClient->currentWidget() == tsGeneral) edtName->setFocus();
        },
        Qt::Key_Insert);
    actEdit = AddPageCommand(
        this, "actEdit", btnEdit,
        [ds] {
            // On an empty list there is no row to edit, so F2 does nothing.
            if (hasClient()) ds->Edit();
        },
        Qt::Key_F2);
    actSave = AddPageCommand(this, "actSave", btnSave, [ds] { PostIfEditing(*ds); });
    actDelete = AddPageCommand(this, "actDelete", btnDelete, [this, ds] {
        if (!hasClient()) return;
        if (!AskYesNo(TranslateText(662, QStringLiteral("Are you sure you want to delete this client?"))))
            return;
        // A client with account movements is refused by an exception from DeleteClient, after the
        // user has already agreed.
        DeleteClient(*ds);
    });
    actChoose = AddPageCommand(this, "actChoose", btnChoose, [this] { Choose(); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(search);
    layout->addWidget(splitter, 1);
    layout->addWidget(NewClientCommands());
    layout->addWidget(bar);

    connect(btnFindNow, &QAbstractButton::clicked, this, [this] { RunPageCommand([this] { FindNow(); }); });
    connect(cbxSearch->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { RunPageCommand([this] { FindNow(); }); });
    connect(btnClear, &QAbstractButton::clicked, this, [this] { RunPageCommand([this] { ClearSearch(); }); });
    // Sorting is done by the database: Requery reads the new column and direction from the grid
    // and runs the statement again.
    connect(grdClients, &TKeltroDBGrid::OnSortByColumn, this,
            [this] { RunPageCommand([this] { Requery(); }); });
    // Rights are applied again on each change of tab, which also takes in the controls found by
    // name.
    connect(pgcClient, &QTabWidget::currentChanged, this, &TfrmClients::ApplyRights);

    // Runs after the tabs are built, since they fill m_detailFields. A click on a compound field,
    // such as the edit inside a combo box, goes to the inner widget, so the parts are watched too.
    for (QWidget *field : m_detailFields) {
        field->installEventFilter(this);
        for (QWidget *part : field->findChildren<QWidget *>())
            part->installEventFilter(this);
    }
    // The destructor saves the same grids under the same name "Clients"; a grid added to one list
    // belongs in the other as well.
    LoadGridLayouts({grdClients, grdClientAccount, grdOrders, grdFiles, grdLoyaltyPoints},
                    QStringLiteral("Clients"));
}

TfrmClients::~TfrmClients()
{
    // The layouts are saved while the grids still have their datasets and columns.
    SaveGridLayouts({grdClients, grdClientAccount, grdOrders, grdFiles, grdLoyaltyPoints},
                    QStringLiteral("Clients"));
    // A page destroyed while visible would leave handlers behind that capture this and would be
    // called after its end.
    if (isVisible()) PopDeviceHandlers();
    // The datasets outlive the page, so the grids let go of them before they are destroyed.
    for (TKeltroDBGrid *grid : {grdClients, grdClientAccount, grdOrders, grdFiles, grdLoyaltyPoints})
        grid->SetDataSet(nullptr);
}

QWidget *TfrmClients::NewTab(const char *Name, QFormLayout *&Left, QFormLayout *&Right)
{
    auto *tab = new QWidget(this);
    tab->setObjectName(QLatin1String(Name));
    auto *columns = new QHBoxLayout(tab);
    Left = new QFormLayout;
    Right = new QFormLayout;
    // Both forms must be attached to the tab's layout before use: AddEdit and AddLookup find the
    // tab through Form->parentWidget().
    columns->addLayout(Left);
    columns->addLayout(Right);
    return tab;
}

QLineEdit *TfrmClients::AddEdit(QFormLayout *Form, const char *Name, const char *Field, const char *Caption,
                                QLabel **Label)
{
    QWidget *tab = Form->parentWidget();
    QLineEdit *edit = NewBoundEdit(tab, Name, &clients(), QLatin1String(Field));
    // Name + 3 skips the prefix, so "edtCity" gets the label "lblCity". Name therefore needs a
    // prefix of exactly three letters.
    QLabel *label = NewLabel(tab, (QByteArray("lbl") + (Name + 3)).constData(), QLatin1String(Caption));
    Form->addRow(label, edit);
    if (Label) *Label = label;
    // Being in this list lets ApplyRights disable the field and a click in it start an edit.
    m_detailFields << edit;
    return edit;
}

QComboBox *TfrmClients::AddLookup(QFormLayout *Form, const char *Name, const char *Field, const char *Caption)
{
    QWidget *tab = Form->parentWidget();
    // NewBoundCombo hands the link back through this variable; it is kept because the combo has no
    // items yet and must show its value again once they are filled.
    FieldLink *link = nullptr;
    QComboBox *combo = NewBoundCombo(tab, Name, &clients(), QLatin1String(Field), link);
    Form->addRow(NewLabel(tab, (QByteArray("lbl") + (Name + 3)).constData(), QLatin1String(Caption)), combo);
    m_detailFields << combo;
    // Positions follow the order of creation: 0 country, 1 state, 2 client type, 3 client
    // activity. A new lookup placed between them shifts the indexes used in FillLookups.
    m_lookupLinks << link;
    return combo;
}

QWidget *TfrmClients::NewGeneralTab()
{
    QFormLayout *left, *right;
    QWidget *tab = NewTab("tsGeneral", left, right);
    edtName = AddEdit(left, "edtName", "fname", "Name:");
    AddEdit(left, "edtSurname", "lname", "Surname:");
    AddEdit(left, "edtPhone", "phone", "Phone:");
    AddEdit(left, "edtMobile", "mobile", "Mobile:");
    AddEdit(left, "edtFax", "fax", "Fax:");
    AddEdit(left, "edtEmail", "email", "E-mail:");
    AddEdit(left, "edtCompany", "company", "Company:");
    AddEdit(left, "edtJobTitle", "jobtitle", "Job Title:");
    AddEdit(right, "edtStreet1", "street1", "Street 1:");
    AddEdit(right, "edtStreet2", "street2", "Street 2:");
    AddEdit(right, "edtZip", "zip", "Zip:");
    AddEdit(right, "edtCity", "city", "City:");
    m_countries = AddLookup(right, "cbxCountry", "countryid", "Country:");
    m_states = AddLookup(right, "cbxState", "stateid", "State:");
    auto *notes = new QPlainTextEdit(tab);
    notes->setObjectName(QStringLiteral("mmoNotes"));
    notes->setMaximumHeight(60);
    BindMemo(notes, &clients(), QStringLiteral("notes"));
    right->addRow(NewLabel(tab, "lblNotes", QStringLiteral("Notes:")), notes);
    // The memo and the birth date picker are not made by AddEdit, so they are added to the list by
    // hand.
    m_detailFields << notes;
    return tab;
}

QWidget *TfrmClients::NewAdditionalTab()
{
    QFormLayout *left, *right;
    QWidget *tab = NewTab("tsAdditional", left, right);
    AddEdit(left, "edtCode", "code", "Code:");
    AddEdit(left, "edtBarcode", "barcode", "Barcode:");
    auto *birth = new TDBDateTimePicker(tab);
    birth->setObjectName(QStringLiteral("dtpBirthDate"));
    birth->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    birth->SetDataSource(&clients());
    birth->SetDataField(QStringLiteral("birthdate"));
    left->addRow(NewLabel(tab, "lblBirthDate", QStringLiteral("Birth Date:")), birth);
    m_detailFields << birth;
    AddEdit(left, "edtDiscount", "disc_perc", "Discount, %:");
    m_clientTypes = AddLookup(left, "cbxClientType", "clienttypeid", "Client Type:");
    m_clientActs = AddLookup(left, "cbxClientAct", "clientactid", "Client Activity:");
    AddEdit(right, "edtVatId", "vatid", "VAT ID:");
    AddEdit(right, "edtTaxId", "taxid", "Tax ID:");
    AddEdit(right, "edtTermC", "termc", "Payment Term (days):");
    AddEdit(right, "edtWebsite", "website", "Web Site:");
    edtAccountLimit = AddEdit(right, "edtAccountLimit", "accountlimit", "Account Limit", &lblAccountLimit);
    edtAuthorizedAmount =
        AddEdit(right, "edtAuthorizedAmount", "authorizedamount", "Authorized Amount", &lblAuthorizedAmount);
    // AddEdit has just listed it, but the amount is calculated: taken out again, it is not watched
    // for clicks, so a click in it does not put the client into edit mode.
    m_detailFields.removeOne(edtAuthorizedAmount);
    return tab;
}

QWidget *TfrmClients::NewCustomTab()
{
    auto *tab = new QWidget(this);
    tab->setObjectName(QStringLiteral("tsCustom"));
    auto *form = new QFormLayout(tab);
    // Names and columns count from 1, the two lists from 0: cfield1 is edtCFields[0]. The labels
    // stay empty until ShowSettingsFields sets the captions.
    for (int n = 1; n <= 5; ++n) {
        QLineEdit *e = NewBoundEdit(tab, QByteArray("edtCField").append(QByteArray::number(n)).constData(),
                                    &clients(), QStringLiteral("cfield%1").arg(n));
        QLabel *l =
            NewLabel(tab, QByteArray("lblCField").append(QByteArray::number(n)).constData(), QString());
        form->addRow(l, e);
        edtCFields << e;
        lblCFields << l;
        m_detailFields << e;
    }
    return tab;
}

void TfrmClients::ShowSettingsFields()
{
    // Missing settings count as switched off, so the limit fields are hidden then.
    const bool limits = Prefs && Prefs->UseAccountLimits;
    for (QWidget *w : {static_cast<QWidget *>(edtAccountLimit), static_cast<QWidget *>(edtAuthorizedAmount),
                       static_cast<QWidget *>(lblAccountLimit), static_cast<QWidget *>(lblAuthorizedAmount)})
        w->setVisible(limits);
    // One caption is enough to show the Custom tab; with none the tab would be empty and is
    // hidden.
    bool anyCustom = false;
    for (int n = 0; n < 5; ++n) {
        const QString caption = customCaption(n);
        lblCFields[n]->setText(caption);
        lblCFields[n]->setVisible(!caption.isEmpty());
        edtCFields[n]->setVisible(!caption.isEmpty());
        anyCustom = anyCustom || !caption.isEmpty();
    }
    // The tab is hidden rather than removed, so the other tabs keep their indexes.
    pgcClient->setTabVisible(pgcClient->indexOf(tsCustom), anyCustom);
    pgcClient->setTabVisible(pgcClient->indexOf(tsAccount), Prefs && Prefs->UseClientAccounts);
}

void TfrmClients::FillLookups()
{
    // Both datasets must be open before the combos are filled from them.
    frmDM->qryCountries->Open();
    frmDM->qryStates->Open();
    FillComboFromDataSet(ckCountries, m_countries, *frmDM->qryCountries);
    FillComboFromDataSet(ckStates, m_states, *frmDM->qryStates);
    // The links were bound while the combos were empty; the refresh selects the current client's
    // country and state among the new items.
    m_lookupLinks[0]->refresh();
    m_lookupLinks[1]->refresh();
    FillKeyedCombo(m_clientTypes, QStringLiteral("select clienttypeid, name from clienttype order by name"),
                   m_lookupLinks[2]);
    FillKeyedCombo(m_clientActs, QStringLiteral("select clientactid, name from clientact order by name"),
                   m_lookupLinks[3]);
}

void TfrmClients::ApplyRights()
{
    // This right takes something away: when it is set, the worker may not change clients.
    const bool noEdit = WorkerRights[srNoClientEdit];
    for (const TRightRule &rule : RightRules) {
        const bool shown = rule.Shown(noEdit);
        // The button and the command are handled separately, as either may exist without the
        // other. Hiding the command together with its button also covers its shortcut.
        if (auto *button = findChild<QWidget *>(QStringLiteral("btn") + QLatin1String(rule.Name)))
            button->setVisible(shown);
        if (auto *action = findChild<QAction *>(QStringLiteral("act") + QLatin1String(rule.Name)))
            action->setVisible(shown);
    }
    // The account limit is in this list too, so its narrower rule has to follow the loop; in front
    // of it, the loop would enable the field for every worker who may edit.
    for (QWidget *field : m_detailFields)
        field->setEnabled(!noEdit);
    // Only an administrator sets what a client may owe.
    edtAccountLimit->setEnabled(!noEdit && IsAdmin);
    grdClients->setEditTriggers(noEdit
                                    ? QAbstractItemView::NoEditTriggers
                                    : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                          QAbstractItemView::AnyKeyPressed);
    // Unlike in the client list, typing a character does not start an edit here: it takes a double
    // click or the edit key.
    if (auto *files = findChild<QAbstractItemView *>(QStringLiteral("grdFiles")))
        files->setEditTriggers(noEdit ? QAbstractItemView::NoEditTriggers
                                      : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
}

void TfrmClients::UpdateChooseCommand()
{
    static const struct
    {
        // The number under which TranslateText looks up the caption; the English text is passed
        // along with it.
        int TextNo;
        const char *Caption;
    } captions[] = {{5, "New Order"},
                    {265, "Choose for Order"},
                    {13202, "Choose for Reservation"},
                    {13203, "Choose for Stay"},
                    {13204, "Choose for Stay Room"}};
    // The position in the table is the mode, so the order of the rows must not change. A mode of 5
    // or more shows the caption of mode 0.
    const auto &c = captions[ClientsMode < 5 ? ClientsMode : 0];
    btnChoose->setText(TranslateText(c.TextNo, QLatin1String(c.Caption)));
    FitButtonsToCaptions({btnChoose});
    const THotelServices *hotel = Services::Slot<THotelServices>();
    // Modes 0 and 1 lead to an order and need a registered order screen; the others lead to stay
    // windows. Without the program part that answers, the command is disabled instead of failing
    // in Choose.
    actChoose->setEnabled(ClientsMode <= 1 ? Services::IsRegistered<TOrderScreen>()
                                           : hotel && hotel->HasStayWindows());
}

void TfrmClients::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    ApplyRights();
    UpdateChooseCommand();
    EnableServiceCommands();
    ShowSettingsFields();
    RunPageCommand([this] {
        FillLookups();
        Dataset &ds = clients();
        // A dataset that is already open keeps its rows and its search. It is read again only when
        // ClientsChanged is set, and the flag is cleared so that this happens once.
        if (!ds.Active()) {
            ds.Open();
        } else if (ClientsChanged) {
            ClientsChanged = false;
            ds.Refresh();
        }
        OpenClientDetails();
        // Comes after the opening or refresh, as it moves within the rows just read; 0 means that
        // no particular client is asked for.
        if (ClientsClientId != 0) ds.Locate(QStringLiteral("clientid"), QVariantList{ClientsClientId});
    });
    // Scanner and card reader belong to this page only while it is shown; hideEvent gives them
    // back.
    PushDeviceHandlers();
    cbxSearch->setFocus();
}

void TfrmClients::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // The handlers go first, so a scan is no longer taken by a hidden page even when the edit
    // below cannot be saved.
    PopDeviceHandlers();
    // A pending edit is saved; when it cannot be, the row keeps it for the user to mend.
    RunPageCommand([] { PostIfEditing(clients()); });
}

void TfrmClients::PushDeviceHandlers()
{
    auto *devices = Services::Slot<TScanDeviceServices>();
    if (!devices || !Prefs) return;
    // The flag keeps a repeated show from pushing a second handler, which a single pop would leave
    // behind.
    if (Prefs->UseBarcodeReader && Prefs->UseBarcodeReaderForClientCards && !m_scannerPushed) {
        devices->BarcodeScanner().PushHandler([this](const QString &label) { SearchFor(label); });
        m_scannerPushed = true;
    }
    if (Prefs->UseMSR && Prefs->UseMSRForClientCards && !m_readerPushed) {
        // Read errors are ignored: the next swipe is taken as it comes.
        devices->CardReader().PushHandler([this](const TMSRData &data) { SearchFor(data.Track2Data); },
                                          [](int, int, int) {});
        m_readerPushed = true;
    }
}

void TfrmClients::PopDeviceHandlers()
{
    auto *devices = Services::Slot<TScanDeviceServices>();
    if (!devices) return;
    // The flags decide, not the settings: a device switched off in the settings while the page was
    // open is still released, and handlers of other pages stay untouched.
    if (m_scannerPushed) devices->BarcodeScanner().PopHandler();
    if (m_readerPushed) devices->CardReader().PopHandler();
    m_scannerPushed = m_readerPushed = false;
}

void TfrmClients::SearchFor(const QString &Text)
{
    // A scan or swipe comes as finished data, so it goes straight to the query without the track
    // parsing of FindNow.
    ClientsFindText = Text.trimmed();
    cbxSearch->setEditText(ClientsFindText);
    RunPageCommand([this] { Requery(); });
}

void TfrmClients::Requery()
{
    Dataset &ds = clients();
    // SetClientsSearch closes the dataset, so a pending edit is saved before. If saving raises an
    // error, the old list stays with the edit still in it.
    PostIfEditing(ds);
    SetClientsSearch(ds, ClientsFindText, grdClients->SortFieldName(),
                     grdClients->SortFieldOrder() == sfoDesc);
    // Opened only now, after the statement, its parameters and the sort order are all in place.
    ds.Open();
}

void TfrmClients::FindNow()
{
    // Card data typed by a keyboard-wedge reader never reaches the trace; its length tells enough.
    DebugTrace(QStringLiteral("MSR received>%1 characters<").arg(cbxSearch->currentText().size()));
    QString text = cbxSearch->currentText().trimmed();
    // An empty box leaves the list as it is; ClearSearch is the way back to every client.
    if (text.isEmpty()) return;
    QString track2;
    // The full text of a swipe would not match a stored code, so track 2 takes its place before
    // the search text is kept. Without UseMSR the text is searched for as typed.
    if (Prefs && Prefs->UseMSR && TypedSwipeTrack2(text, track2)) {
        text = track2;
        cbxSearch->setEditText(text);
    }
    ClientsFindText = text;
    cbxSearch->AddValue(text);
    cbxSearch->setFocus();
    Requery();
}

void TfrmClients::ClearSearch()
{
    // An empty search text makes Requery build the statement without a condition, which lists all
    // clients.
    ClientsFindText.clear();
    cbxSearch->setEditText(QString());
    cbxSearch->setFocus();
    Requery();
}

void TfrmClients::Choose()
{
    Dataset &ds = clients();
    // A client just typed in is saved first, so that the id read below belongs to a stored row.
    PostIfEditing(ds);
    if (!hasClient()) return;
    const int clientId = ds.FieldByName(QStringLiteral("clientid")).AsInteger();
    switch (ClientsMode) {
    case 0:
        ShowNewOrder(1, clientId);
        break;
    case 1: {
        // The client is written before the order is opened, so the order window reads it with its
        // new client, discount and due date.
        SetOrderClient(ClientsTargetId, clientId);
        if (Prefs && Prefs->UseDueDates) {
            const Money overdue = ClientOverdueAmount(clientId, 1, 30000);
            // The overdue amount is a notice only: the order keeps the client and opens either
            // way.
            if (overdue > Money())
                ShowMessage(TranslateText(13205, QStringLiteral("The customer has overdue: ")) +
                            FormatMoneyWithSymbol(overdue));
        }
        TOrderScreen &screen = Services::Get<TOrderScreen>();
        OpenOrderInForm(ClientsTargetId, screen.OrderKind(), screen.CurrentTableId());
        break;
    }
    // Modes 2 to 4 change the current row of a dataset in frmDMHotel, so the window that sent the
    // user here must have left it on the right row.
    default: {
        // The reservation, the stay or the stay's current room, as its window left it.
        Dataset *target = ClientsMode == 2   ? frmDMHotel->qryStayResList
                          : ClientsMode == 3 ? frmDMHotel->qryStays
                                             : frmDMHotel->qryStayRooms;
        target->Edit();
        // A room stores the chosen client as its payer; the reservation and the stay store it as
        // their client.
        target->FieldByName(ClientsMode == 4 ? QStringLiteral("payerid") : QStringLiteral("clientid"))
            .SetAsInteger(clientId);
        // A refused choice (the stay closed on another workstation, say) leaves the row as stored, and its
        // window shows it so before the refusal is told.
        std::exception_ptr refused;
        try {
            target->Post();
        } catch (const AppError &) {
            // Cancel takes the row out of edit mode, so the window opened next does not meet the
            // refused value.
            target->Cancel();
            refused = std::current_exception();
        }
        THotelServices &hotel = Services::Get<THotelServices>();
        if (ClientsMode == 2)
            hotel.OpenReservation(ClientsTargetId);
        else
            hotel.OpenStay(ClientsTargetId);
        // The exception pointer keeps the error alive beyond the catch block, so the caller gets
        // the original message once the window is open.
        if (refused) std::rethrow_exception(refused);
        break;
    }
    }
}

bool TfrmClients::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        // The field a click went to (or into one of its parts); the search box only brings the keyboard.
        auto *control = qobject_cast<QWidget *>(watched);
        // Climbs from the clicked part to the field that holds it: from the edit inside the
        // country combo to the combo itself. It stops at the search box, and ends with null when
        // no known field is met.
        while (control && control != cbxSearch->lineEdit() && !m_detailFields.contains(control))
            control = control->parentWidget();
        // Only a row at rest is put into edit mode; a client being added or edited already stays
        // in its state. A field disabled by ApplyRights does not start an edit.
        if (control && control != cbxSearch->lineEdit() && control->isEnabled() && hasClient() &&
            clients().State() == DatasetState::Browse)
            RunPageCommand([] { clients().Edit(); });
        // The search box gets the touch panel as well, although it starts no edit.
        if (control) ShowTouchPanel(control);
    }
    // The click is passed on, so the field still takes the keyboard and places its cursor as
    // usual.
    return QWidget::eventFilter(watched, event);
}
