/*
 * Runs the gift-card page, where cards are created, edited, found, deleted and sold on an order
 * line. Grid, detail boxes and buttons all work on the one dataset qryGiftCards: a change of its
 * row or state calls UpdateButtons, and searching or sorting rebuilds its SQL in ReloadList. A
 * card counts as sold once its sdate is set; until then each press of Save copies the amount to
 * the balance, and afterwards the amount is locked. The rest of the program reaches the page and
 * the chooser through the service that RegisterGiftCards registers.
 */
#include "devices/payment/GiftCards.h"
#include "data/DM.h"
#include "data/DataBindings.h"
#include "data/Dataset.h"
#include "data/DatasetModel.h"
#include "data/DatasetModelAccess.h"
#include "data/FieldLink.h"
#include "data/FormPlacement.h"
#include "data/LoginValues.h"
#include "data/services/DeviceServices.h"
#include "data/services/PosServices.h"
#include "data/services/Prompt.h"
#include "data/services/Services.h"
#include "devices/payment/ChooseGiftCard.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/controls/RVComboBox.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Formats.h"
#include "foundation/text/Translator.h"
#include "logic/FormHelpers.h"
#include "logic/OrderStock.h"
#include "data/controls/PageCommands.h"
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

// A QPointer turns null by itself when the page is destroyed, so it never points to a deleted
// widget.
QPointer<QWidget> frmGiftCards;

namespace {

const QString Code = QStringLiteral("code");

// The dataset belongs to the data module; the page neither creates nor frees it.
Dataset &cards()
{
    return *frmDM->qryGiftCards;
}

// Reads the current row, so callers first make sure that there is one or that a record is being
// edited.
bool isSold(Dataset &ds)
{
    return !ds.FieldByName(QStringLiteral("sdate")).IsNull();
}

// Only the code is typed into the grid; the other columns show what the details and the sale set.
class TCodeOnlyModel : public DatasetModel
{
public:
    using DatasetModel::DatasetModel;
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        const Qt::ItemFlags f = DatasetModel::flags(index);
        // Column 0 is the code because SetColumns lists it first; with another order a different
        // column would become editable.
        return index.column() == 0 ? f : f & ~Qt::ItemIsEditable;
    }
};

// A code that another card has is refused, in any letter case.
void refuseTakenCode(const Field &CodeField)
{
    const QString code = CodeField.AsString().trimmed();
    // An empty code is not compared, so several cards may be without one.
    if (code.isEmpty()) return;
    Dataset &ds = CodeField.DataSet();
    // The card's own row is left out of the count, or saving it unchanged would be refused. A new
    // card may have no id yet: comparing with null in SQL is never true and would count nothing,
    // so -1 stands in and the other cards are counted.
    const QVariant id = ds.FieldByName(QStringLiteral("giftcardid")).Value();
    if (frmDM->co
            .SelectValue(
                QStringLiteral("select count(*) from GiftCard where lower(code) = ? and giftcardid <> ?"),
                {code.toLower(), id.isNull() ? QVariant(-1) : id})
            .toInt() > 0)
        throw AppError(
            TranslateText(14510, QStringLiteral("Another gift card has the code \"%1\"; the code of each "
                                                "card must be its own."))
                .arg(code),
            14510);
}

QLineEdit *newEdit(QWidget *Parent, const char *Name)
{
    auto *edit = new QLineEdit(Parent);
    edit->setObjectName(QLatin1String(Name));
    return edit;
}

class TGiftCardService : public TGiftCardServices
{
public:
    void ShowGiftCards(bool ChooseMode) override
    {
        // The cast holds because the function given here makes nothing but TfrmGiftCards.
        auto *page = static_cast<TfrmGiftCards *>(
            CreateDockedForm([](QWidget *Parent) { return new TfrmGiftCards(Parent); }, frmGiftCards));
        // Set before the page is docked, because showing it runs UpdateButtons, which reads
        // ChooseMode to decide on "Choose for Order".
        page->ChooseMode = ChooseMode;
        DockFormInMain(page);
    }
    // The leading :: is needed: without it the name would find this method and call itself for
    // ever. No card id is passed, so the chooser takes the amount from the card itself.
    bool ChooseGiftCardDialog(Money &Amount) override { return ::ChooseGiftCardDialog(Amount); }
};

} // namespace

TfrmGiftCards::TfrmGiftCards(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmGiftCards"));
    setWindowTitle(QStringLiteral("Gift Cards"));
    Dataset *ds = frmDM->qryGiftCards;
    // The check hangs on the field and not on a control, because the code can be typed both in the
    // grid and in edtCode.
    ds->DefineField(Code).OnValidate = refuseTakenCode;
    for (const char *name : {"cdate", "sdate"})
        ds->DefineField(QLatin1String(name)).OnGetText = [](const Field &field, QString &text) {
            if (!field.IsNull()) text = FormatDateTime(QStringLiteral("c"), field.AsDateTime());
        };

    auto *search = NewKeltroPanel(this, "pnlSearch", "header");
    cbxSearch = new TRVComboBox(search);
    cbxSearch->setObjectName(QStringLiteral("cbxSearch"));
    cbxSearch->setEditable(true);
    // The combo box does not add entries on Enter by itself; btnFindNowClick does so with the
    // trimmed text.
    cbxSearch->setInsertPolicy(QComboBox::NoInsert);
    btnFindNow = NewKeltroButton(search, "btnFindNow", QStringLiteral("Find Now"));
    btnClear = NewKeltroButton(search, "btnClear", QStringLiteral("Clear"));
    auto *searchRow = new QHBoxLayout(search);
    searchRow->setContentsMargins(6, 6, 6, 6);
    searchRow->addWidget(NewLabel(search, "lblSearch", QStringLiteral("Code:")));
    searchRow->addWidget(cbxSearch, 1);
    searchRow->addWidget(btnFindNow);
    searchRow->addWidget(btnClear);

    m_model = new TCodeOnlyModel(ds, this);
    m_model->SetColumns({{Code, QStringLiteral("Code")},
                         {QStringLiteral("amount"), QStringLiteral("Initial Amount")},
                         {QStringLiteral("balance"), QStringLiteral("Balance")},
                         {QStringLiteral("cdate"), QStringLiteral("Creation Date")},
                         {QStringLiteral("sdate"), QStringLiteral("Sales Date")}});
    m_access = std::make_unique<DatasetModelAccess>(*m_model);
    grdGiftCards = new TKeltroDBGrid(this);
    grdGiftCards->setObjectName(QStringLiteral("grdGiftCards"));
    grdGiftCards->SetDataSet(m_access.get());
    // The same order that ReloadList falls back to when the grid gives none.
    grdGiftCards->SetSortFieldName(QStringLiteral("cdate"));
    BindView(grdGiftCards, m_model);
    PostFromGrid(grdGiftCards, ds, true);

    pgcDetails = new QTabWidget(this);
    pgcDetails->setObjectName(QStringLiteral("pgcDetails"));
    auto *general = new QWidget(pgcDetails);
    general->setObjectName(QStringLiteral("tsGeneral"));
    edtAmount = newEdit(general, "edtAmount");
    BindEdit(edtAmount, ds, QStringLiteral("amount"));
    // The balance is shown only: saving an unsold card and payments set it.
    edtBalance = newEdit(general, "edtBalance");
    edtBalance->setReadOnly(true);
    // Without a field the box is emptied, so the balance of an earlier card does not stay on show.
    new FieldLink(edtBalance, ds, QStringLiteral("balance"),
                  [this](const Field *f) { edtBalance->setText(f ? f->DisplayText() : QString()); });
    edtNote = newEdit(general, "edtNote");
    BindEdit(edtNote, ds, QStringLiteral("note"));
    edtCode = newEdit(general, "edtCode");
    BindEdit(edtCode, ds, Code);
    auto *form = new QFormLayout(general);
    form->addRow(NewLabel(general, "lblAmount", QStringLiteral("Initial Amount")), edtAmount);
    form->addRow(NewLabel(general, "lblBalance", QStringLiteral("Balance")), edtBalance);
    form->addRow(NewLabel(general, "lblNote", QStringLiteral("Note")), edtNote);
    form->addRow(NewLabel(general, "lblCode", QStringLiteral("Code")), edtCode);
    pgcDetails->addTab(general, QStringLiteral("General"));
    auto *payments = new QWidget(pgcDetails);
    payments->setObjectName(QStringLiteral("tsPayments"));
    pgcDetails->setTabVisible(pgcDetails->addTab(payments, QStringLiteral("Payments")), false);

    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    splitter->addWidget(grdGiftCards);
    splitter->addWidget(pgcDetails);
    splitter->setStretchFactor(0, 1);

    // Fills in the button pointers, so it must come before the connections and the first
    // UpdateButtons below.
    auto *buttons = NewButtonBar(this, "pnlButtons", {&btnNew, &btnEdit, &btnSave, &btnDelete, &btnChoose},
                                 {{"btnNew", "New"},
                                  {"btnEdit", "Edit"},
                                  {"btnSave", "Save"},
                                  {"btnDelete", "Delete"},
                                  {"btnChoose", "Choose for Order"}});
    FitButtonsToCaptions({btnChoose});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(search);
    layout->addWidget(splitter, 1);
    layout->addWidget(buttons);

    // Binds a button to a member function and runs it through RunPageCommand, like the page's
    // other commands.
    const auto onClick = [this](TKeltroButton *Button, void (TfrmGiftCards::*Handler)()) {
        connect(Button, &QAbstractButton::clicked, this,
                [this, Handler] { RunPageCommand([this, Handler] { (this->*Handler)(); }); });
    };
    onClick(btnNew, &TfrmGiftCards::btnNewClick);
    onClick(btnEdit, &TfrmGiftCards::btnEditClick);
    onClick(btnSave, &TfrmGiftCards::btnSaveClick);
    onClick(btnDelete, &TfrmGiftCards::btnDeleteClick);
    onClick(btnChoose, &TfrmGiftCards::btnChooseClick);
    onClick(btnFindNow, &TfrmGiftCards::btnFindNowClick);
    onClick(btnClear, &TfrmGiftCards::btnClearClick);
    connect(cbxSearch->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { RunPageCommand([this] { btnFindNowClick(); }); });
    // The database does the sorting, so a newly chosen column takes effect only when the query is
    // opened again.
    connect(grdGiftCards, &TKeltroDBGrid::OnSortByColumn, this,
            [this] { RunPageCommand([this] { ReloadList(); }); });
    // Moving to another row, reopening the list and starting or ending an edit can each change
    // whether the current card is sold or there is one at all.
    connect(ds, &Dataset::currentRowChanged, this, &TfrmGiftCards::UpdateButtons);
    connect(ds, &Dataset::reset, this, &TfrmGiftCards::UpdateButtons);
    connect(ds, &Dataset::stateChanged, this, &TfrmGiftCards::UpdateButtons);
    UpdateButtons();
}

// m_access is a member and is destroyed before the child widgets, which QWidget's destructor
// deletes. Without this line the grid would outlive the object it reads from.
TfrmGiftCards::~TfrmGiftCards()
{
    grdGiftCards->SetDataSet(nullptr);
}

void TfrmGiftCards::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Read again each time the page is shown, as cards may have been paid from in the meantime.
    // The last search still applies.
    RunPageCommand([this] { ReloadList(); });
    btnChoose->setText(QStringLiteral("Choose for Order"));
    UpdateButtons();
}

void TfrmGiftCards::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A pending edit is saved first; when it cannot be, the page keeps it for the user to mend.
    RunPageCommand([] { PostIfEditing(cards()); });
}

// Searching "AB12" with no column chosen gives "select * from GiftCard where lower(code) = :code
// ORDER BY cdate" with the parameter "ab12". Both sides are in lower case, which makes the letter
// case irrelevant. The parameter exists only in the text with the where clause, so it is set under
// the same condition and after SetSQL.
void TfrmGiftCards::ReloadList()
{
    Dataset &ds = cards();
    QString sql = QStringLiteral("select * from GiftCard");
    // The text is a parameter: whatever it holds is searched for as it is.
    if (!m_search.isEmpty()) sql += QStringLiteral(" where lower(code) = :code");
    const QString order = grdGiftCards->GetOrderByClause();
    sql += QLatin1Char(' ') + (order.isEmpty() ? QStringLiteral("ORDER BY cdate") : order);
    ds.SetSQL(sql);
    if (!m_search.isEmpty()) ds.ParamByName(Code).SetAsString(m_search.toLower());
    ds.Open();
    UpdateButtons();
}

void TfrmGiftCards::UpdateButtons()
{
    Dataset &ds = cards();
    const bool rows = ds.Active() && !ds.IsEmpty();
    const bool sold = rows && isSold(ds);
    btnNew->setVisible(WorkerRights[srNewGiftCard]);
    // isVisibleTo asks whether the button would show if the page did. isVisible would be false
    // while the page itself is hidden, as in the constructor, and would hide Delete from a worker
    // who has the right.
    btnDelete->setVisible(btnNew->isVisibleTo(this));
    btnChoose->setVisible(ChooseMode && rows && !sold);
    // Before the query has been opened there may be no amount field to lock. Field and box are
    // locked together, and released again when an unsold card becomes current.
    if (ds.Active() && ds.FieldIndex(QStringLiteral("amount")) >= 0) {
        ds.FieldByName(QStringLiteral("amount")).SetReadOnly(sold);
        edtAmount->setReadOnly(sold);
    }
}

void TfrmGiftCards::btnNewClick()
{
    // A pending edit is saved first. If that throws, for example over a taken code, Append is not
    // reached and the edit stays.
    btnSaveClick();
    cards().Append();
}

void TfrmGiftCards::btnEditClick()
{
    if (cards().Active() && !cards().IsEmpty()) cards().Edit();
}

void TfrmGiftCards::btnSaveClick()
{
    Dataset &ds = cards();
    // Outside an edit there is nothing to save, so other handlers can call this without asking
    // first.
    if (ds.State() != DatasetState::Edit && ds.State() != DatasetState::Insert) return;
    // An unsold card is worth its full amount: entered with 50 and later corrected to 40, its
    // balance follows to 40. Once sold, the balance is what payments have left and must not be
    // overwritten here.
    if (!isSold(ds))
        ds.FieldByName(QStringLiteral("balance")).SetValue(ds.FieldByName(QStringLiteral("amount")).Value());
    PostIfEditing(ds);
}

void TfrmGiftCards::btnDeleteClick()
{
    Dataset &ds = cards();
    if (!ds.Active() || ds.IsEmpty()) return;
    if (AskYesNo(TranslateText(915, QStringLiteral("Are you sure you want to delete this gift card?"))))
        ds.Delete();
}

void TfrmGiftCards::btnChooseClick()
{
    Dataset &ds = cards();
    // Repeats the conditions under which UpdateButtons shows the button, so a call by another way
    // cannot sell a card twice.
    if (!ChooseMode || !ds.Active() || ds.IsEmpty() || isSold(ds)) return;
    ds.Edit();
    // Set before btnSaveClick, which then sees a sold card and does not copy the amount to the
    // balance again.
    ds.FieldByName(QStringLiteral("sdate")).SetAsDateTime(QDateTime::currentDateTime());
    // Ties the card to its order line, so LastAddedOrderItemID must already hold that line when
    // the card is chosen.
    ds.FieldByName(QStringLiteral("soitemid")).SetAsInteger(LastAddedOrderItemID);
    btnSaveClick();
    // Reached only when saving did not throw. If no order screen is registered, the card is sold
    // all the same and this page stays in front.
    if (auto *screen = Services::Slot<TOrderScreen>()) DockFormInMain(screen->Widget());
}

void TfrmGiftCards::btnFindNowClick()
{
    const QString text = cbxSearch->currentText().trimmed();
    // An empty box leaves the list as it is; going back to all cards is the work of Clear.
    if (text.isEmpty()) return;
    cbxSearch->AddValue(text);
    cbxSearch->setFocus();
    m_search = text;
    ReloadList();
}

void TfrmGiftCards::btnClearClick()
{
    cbxSearch->setEditText(QString());
    // Must come before ReloadList, which searches by m_search and not by the text in the box.
    m_search.clear();
    ReloadList();
}

void RegisterGiftCards()
{
    // Static because the registry is handed its address: the object has to live as long as the
    // program runs.
    static TGiftCardService service;
    Services::Register<TGiftCardServices>(&service);
}
