#include "devices/payment/TakePayment.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/DatasetModel.h"
#include "data/DatasetModelAccess.h"
#include "data/FormPlacement.h"
#include "data/LoginValues.h"
#include "data/Prefs.h"
#include "data/SettingsGlobals.h"
#include "data/Transaction.h"
#include "data/controls/PageCommands.h"
#include "data/services/DeviceServices.h"
#include "data/services/MainFrame.h"
#include "data/services/Prompt.h"
#include "data/services/Services.h"
#include "devices/payment/CardProcessing.h"
#include "devices/payment/CardTransData.h"
#include "devices/payment/ChooseGiftCard.h"
#include "devices/payment/EnterCardData.h"
#include "devices/payment/ReadCard.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/controls/KeltroDBListView.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/controls/TouchPanel.h"
#include "foundation/system/Errors.h"
#include "foundation/system/FileHelpers.h"
#include "foundation/text/TextHelpers.h"
#include "foundation/text/Translator.h"
#include "hotel/ChooseStay.h"
#include "logic/MoneyText.h"
#include "logic/OrderTotals.h"
#include "logic/PaymentValues.h"
#include "logic/PoleMessages.h"
#include "logic/TakePayment.h"
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

const QString GridSection = QStringLiteral("TakePayment");

QString T(int Number, const char *Text)
{
    return TranslateText(Number, QLatin1String(Text));
}

QLineEdit *moneyBox(QWidget *Parent, const char *Name, bool ReadOnly)
{
    auto *edit = new QLineEdit(Parent);
    edit->setObjectName(QLatin1String(Name));
    edit->setReadOnly(ReadOnly);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

// The account a deposit goes into, by its client's name, with the balance it stands at.
QString depositAccountText(int ClientId)
{
    Dataset client(frmDM->co);
    client.SetSQL(QStringLiteral("select company, fname, lname, accountbalance from Client where clientid = "
                                 ":clientid"));
    client.ParamByName(QStringLiteral("clientid")).SetValue(ClientId);
    client.Open();
    return T(15193, "Deposit into the account of %1, balance %2")
        .arg(GetClientDisplayName(client), FormatMoney(client.FieldByName(QStringLiteral("accountbalance")).AsMoney()));
}

// The amount typed so far; a text that is no number yet (a lone "-") counts as 0.
Money typedAmount(const QString &Text)
{
    try {
        return ParseMoneyText(Text);
    } catch (const EConvertError &) {
        return Money();
    }
}

} // namespace

TfrmTakePayment::TfrmTakePayment(int OrderId, int ClientId, int Kind, int StayId, Money AmountToPay,
                                 QWidget *parent)
    : QDialog(parent),
      m_taking(std::make_unique<TPaymentTaking>(OrderId, ClientId, TPaymentKind(Kind), AmountToPay, StayId)),
      m_rows(*frmDM->tblOrderPmnt)
{
    setObjectName(QStringLiteral("frmTakePayment"));
    setWindowTitle(T(15106, "Take Payment"));

    // The header: the chosen option, the option tiles, the amounts.
    pnlHeader = NewKeltroPanel(this, "pnlHeader", "header");
    lblAccount = NewLabel(pnlHeader, "lblAccount", QString());
    lblAccount->setVisible(m_taking->IsDeposit());
    lblPaymentMethod = NewLabel(pnlHeader, "lblPaymentMethod", T(833, "Choose..."));
    m_options = new Dataset(frmDM->co, this);
    // The tiles keep the order the options were set up in, the same on every payment.
    m_options->SetSQL(m_taking->PayOptionsSQL() + QStringLiteral(" order by payoptionid"));
    m_optionsAccess = std::make_unique<DatasetModelAccess>(*new DatasetModel(m_options, this));
    lvPayOptions = new TKeltroDBListView(pnlHeader);
    lvPayOptions->setObjectName(QStringLiteral("lvPayOptions"));
    lvPayOptions->SetDataSet(m_optionsAccess.get());
    lvPayOptions->IconCaptionField = QStringLiteral("name");
    lvPayOptions->ValueField = QStringLiteral("payoptionid");
    lvPayOptions->SetIconFaceColor(QColor(171, 172, 206));
    lvPayOptions->SetIconWidth(ItemIconWidth > 0 ? ItemIconWidth : 65);
    lvPayOptions->SetIconHeight(ItemIconHeight > 0 ? ItemIconHeight : 65);
    edtTotalDue = moneyBox(pnlHeader, "edtTotalDue", true);
    edtAmountPaid = moneyBox(pnlHeader, "edtAmountPaid", false);
    edtChange = moneyBox(pnlHeader, "edtChange", true);
    lblTotalDue = NewLabel(pnlHeader, "lblTotalDue", T(15107, "Total Due"));
    lblChange = NewLabel(pnlHeader, "lblChange", T(15109, "Change"));
    edtAmountPaid->installEventFilter(this);
    // The change row keeps its place while hidden: choosing an option never moves Amount Paid under the
    // cursor.
    for (QWidget *change : std::initializer_list<QWidget *>{lblChange, edtChange}) {
        QSizePolicy policy = change->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        change->setSizePolicy(policy);
    }
    auto *amounts = new QGridLayout;
    amounts->setColumnStretch(1, 1);
    amounts->addWidget(lblTotalDue, 0, 0);
    amounts->addWidget(edtTotalDue, 0, 1);
    amounts->addWidget(NewLabel(pnlHeader, "lblAmountPaid", T(15108, "Amount Paid")), 1, 0);
    amounts->addWidget(edtAmountPaid, 1, 1);
    amounts->addWidget(lblChange, 2, 0);
    amounts->addWidget(edtChange, 2, 1);
    auto *header = new QVBoxLayout(pnlHeader);
    header->addWidget(lblAccount);
    header->addWidget(lblPaymentMethod);
    header->addWidget(lvPayOptions, 1);
    header->addLayout(amounts);

    // The payments panel.
    pnlPayments = NewKeltroPanel(this, "pnlPayments", "details");
    for (const char *money : {"paid", "change", "net"})
        m_rows.DefineField(QLatin1String(money)).DisplayFormat = MoneyFormat;
    m_rows.SetSQL(m_taking->PaymentsSQL());
    edtTotalNet = moneyBox(pnlPayments, "edtTotalNet", true);
    btnAdd = NewKeltroButton(pnlPayments, "btnAdd", T(15116, "Add"));
    btnDelete = NewKeltroButton(pnlPayments, "btnDelete", T(15117, "Delete"));
    chkTips = new QCheckBox(T(15118, "Tips"), pnlPayments);
    chkTips->setObjectName(QStringLiteral("chkTips"));
    chkTips->setVisible(m_taking->TipsHere());
    auto *paymentButtons = new QHBoxLayout;
    paymentButtons->addWidget(NewLabel(pnlPayments, "lblTotalNet", T(15119, "Total Net")));
    paymentButtons->addWidget(edtTotalNet);
    paymentButtons->addWidget(chkTips);
    paymentButtons->addStretch();
    paymentButtons->addWidget(btnAdd);
    paymentButtons->addWidget(btnDelete);
    // The grid of the payments comes first in the panel once the panel shows (setPanelShown).
    auto *payments = new QVBoxLayout(pnlPayments);
    payments->addLayout(paymentButtons);

    // The window's buttons.
    pnlButtons = NewKeltroPanel(this, "pnlButtons", "buttons");
    btnMore = NewKeltroButton(pnlButtons, "btnMore", T(15120, "More..."));
    btnOpenCashDrawer = NewKeltroButton(pnlButtons, "btnOpenCashDrawer", T(15121, "Open Cash Drawer"));
    btnHelp = NewKeltroButton(pnlButtons, "btnHelp", T(15122, "Help"));
    btnOK = NewKeltroButton(pnlButtons, "btnOK", T(15123, "OK"));
    btnCancel = NewKeltroButton(pnlButtons, "btnCancel", T(15124, "Cancel"), mrCancel);
    btnOK->SetDefault(true);
    auto *buttons = new QHBoxLayout(pnlButtons);
    for (TKeltroButton *button : {btnMore, btnOpenCashDrawer, btnHelp})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    btnOpenCashDrawer->setVisible(Prefs->ShowOpenCashDrawer && (!Prefs->OnlyAdminsOpenCashDrawer || IsAdmin) &&
                                  Services::IsRegistered<TMainFrame>());
    btnHelp->setVisible(Prefs->ShowHelpButtons);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pnlHeader, 1);
    layout->addWidget(pnlPayments, 1);
    layout->addWidget(pnlButtons);

    connect(lvPayOptions->IconView(), &QAbstractItemView::clicked, this, [this] { OptionClick(); });
    connect(edtAmountPaid, &QLineEdit::textChanged, this, &TfrmTakePayment::updateChange);
    connect(chkTips, &QCheckBox::toggled, this, [this] {
        edtAmountPaid->setText(m_taking->AmountText(cashChosen()));
        OptionClick();
    });
    connect(btnAdd, &QAbstractButton::clicked, this, &TfrmTakePayment::btnAddClick);
    connect(btnDelete, &QAbstractButton::clicked, this, &TfrmTakePayment::btnDeleteClick);
    connect(btnOK, &QAbstractButton::clicked, this, &TfrmTakePayment::btnOKClick);
    connect(btnMore, &QAbstractButton::clicked, this, [this] { setPanelShown(!m_panelShown); });
    connect(btnOpenCashDrawer, &QAbstractButton::clicked, this,
            [] { Services::Get<TMainFrame>().OpenCashDrawer(); });
    connect(btnHelp, &QAbstractButton::clicked, this, [] {
        try {
            OpenHelpPage(QStringLiteral("takepayment"));
        } catch (const AppError &e) {
            ShowError(e);
        }
    });
    resize(560, 620);

    // Opening: the tiles, the default option, the rows, the amounts.
    m_options->Open();
    lvPayOptions->LoadFromDataSet();
    lvPayOptions->SetSelectedValue(0);
    if (Prefs->AutoChooseDefPmntMethod || m_taking->IsRefund()) {
        const int cash = firstOption(TMediaType::mtCash);
        lvPayOptions->SetSelectedValue(cash);
        if (lvPayOptions->SelectedValue() == 0 && m_options->RecordCount() > 0)
            lvPayOptions->SetSelectedValue(m_optionsAccess->FieldValue(0, QStringLiteral("payoptionid")).toInt());
    }
    lvPayOptions->setEnabled(!m_taking->IsRefund());
    m_taking->BindRows(m_rows);
    m_rows.Open();
    lblTotalDue->setVisible(!m_taking->IsDeposit());
    edtTotalDue->setVisible(!m_taking->IsDeposit());
    edtTotalDue->setText(FormatMoney(m_taking->AmountToPay()));
    setPanelShown(!m_taking->IsRefund() && (!m_rows.IsEmpty() || Prefs->AlwaysMultiPayments));
    btnMore->setVisible(Prefs->ShowMoreButton && !m_taking->IsRefund() && !Prefs->AlwaysMultiPayments);
    Refresh(false);
    OptionClick();
}

TfrmTakePayment::~TfrmTakePayment()
{
    if (grdPayments) {
        SaveGridLayouts({grdPayments}, GridSection);
        grdPayments->SetDataSet(nullptr);
    }
    lvPayOptions->SetDataSet(nullptr);
    m_rows.Close();
}

bool TfrmTakePayment::Paid() const
{
    if (result() != QDialog::Accepted) return false;
    return m_taking->IsDeposit() ? !m_rows.IsEmpty() : PaymentAmountDue <= Money();
}

bool TfrmTakePayment::cashChosen() const
{
    return m_mediaType == int(TMediaType::mtCash);
}

int TfrmTakePayment::mediaTypeOf(int Option) const
{
    for (int row = 0; Option != 0 && row < m_optionsAccess->RecordCount(); ++row)
        if (m_optionsAccess->FieldValue(row, QStringLiteral("payoptionid")).toInt() == Option)
            return m_optionsAccess->FieldValue(row, QStringLiteral("mediatype")).toInt();
    return -1;
}

int TfrmTakePayment::firstOption(TMediaType MediaType) const
{
    for (int row = 0; row < m_optionsAccess->RecordCount(); ++row)
        if (m_optionsAccess->FieldValue(row, QStringLiteral("mediatype")).toInt() == int(MediaType))
            return m_optionsAccess->FieldValue(row, QStringLiteral("payoptionid")).toInt();
    return 0;
}

bool TfrmTakePayment::tips() const
{
    return m_taking->TipsHere() && chkTips->isChecked();
}

void TfrmTakePayment::setPanelShown(bool Shown)
{
    // The grid is made when the panel first shows: most payments are taken without it.
    if (Shown && !grdPayments) {
        grdPayments = NewDatasetGrid(pnlPayments, "grdPayments", &m_rows,
                                     {{QStringLiteral("paid"), T(15110, "Paid")},
                                      {QStringLiteral("change"), T(15109, "Change")},
                                      {QStringLiteral("net"), T(15111, "Net")},
                                      {QStringLiteral("pmntname"), T(15112, "Payment")},
                                      {QStringLiteral("edate"), T(15113, "Date")},
                                      {QStringLiteral("workername"), T(15114, "Worker")},
                                      {QStringLiteral("paidforname"), T(15115, "Paid For")}},
                                     m_rowsAccess);
        grdPayments->setEditTriggers(QAbstractItemView::NoEditTriggers);
        static_cast<QVBoxLayout *>(pnlPayments->layout())->insertWidget(0, grdPayments, 1);
        LoadGridLayouts({grdPayments}, GridSection);
    }
    m_panelShown = Shown;
    pnlPayments->setVisible(Shown);
    adjustSize();
}

void TfrmTakePayment::reRead(bool ReadRows)
{
    if (ReadRows) m_rows.Refresh();
    m_taking->Refresh(m_rows);
    edtTotalNet->setText(FormatMoney(PaymentTotalNet));
    if (m_taking->IsDeposit()) lblAccount->setText(depositAccountText(m_taking->ClientId()));
    btnAdd->setVisible(m_taking->AddAllowed(tips()));
    btnDelete->setVisible(!m_rows.IsEmpty());
}

void TfrmTakePayment::Refresh(bool ReadRows)
{
    reRead(ReadRows);
    edtAmountPaid->setText(m_taking->AmountText(cashChosen()));
    if (isVisible()) edtAmountPaid->setFocus();
}

void TfrmTakePayment::updateChange()
{
    // No change reads as a bare "0", not as an amount.
    const Money change = m_taking->ChangeFor(typedAmount(edtAmountPaid->text()), cashChosen(), tips());
    edtChange->setText(change > Money() ? FormatMoney(change) : QStringLiteral("0"));
}

void TfrmTakePayment::OptionClick()
{
    const int option = lvPayOptions->SelectedValue();
    // Without any option to offer the user learns where options are made, rather than facing an empty list.
    lblPaymentMethod->setText(option ? lvPayOptions->SelectedCaption()
                              : m_options->IsEmpty()
                                  ? T(15190, "No payment method is offered here: add one with "
                                             "\"Payment Methods...\".")
                                  : T(833, "Choose..."));
    m_mediaType = mediaTypeOf(option);
    const bool change = m_taking->ShowsChange(cashChosen(), tips());
    lblChange->setVisible(change);
    edtChange->setVisible(change);
    if (Prefs->ClearAmountPaidCash) edtAmountPaid->setText(m_taking->AmountText(cashChosen()));
    updateChange();
}

bool TfrmTakePayment::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == edtAmountPaid && Event->type() == QEvent::MouseButtonPress) ShowTouchPanel(edtAmountPaid);
    return QDialog::eventFilter(Watched, Event);
}

bool TfrmTakePayment::amountReadable()
{
    // Whatever was typed stays in the box: a text that is no amount (or a negative one outside a refund) is
    // refused with the text itself, never read as some other number.
    const QString text = edtAmountPaid->text().trimmed();
    try {
        if (text.isEmpty() || (ParseMoneyText(text) >= Money() || m_taking->IsRefund())) return true;
    } catch (const EConvertError &) {
    }
    ShowError(AppError(T(15192, "\"%1\" is not an amount.").arg(text), 15192));
    edtAmountPaid->setFocus();
    edtAmountPaid->selectAll();
    return false;
}

bool TfrmTakePayment::btnAddClick()
{
    if (!amountReadable()) return false;
    try {
        return addPayment();
    } catch (const AppError &e) {
        if (e.textNo() == 524) edtAmountPaid->setText(m_taking->AmountText(cashChosen()));
        showRefusal(e);
        return false;
    }
}

bool TfrmTakePayment::addPayment()
{
    // The amount typed stays: only the rows and the totals are read again (OK has just read the rows).
    reRead(!m_settling);
    const int option = lvPayOptions->SelectedValue();
    if (option == 0) {
        ShowMessage(T(523, "Select payment method."));
        lvPayOptions->setFocus();
        return false;
    }
    TPaymentRow row;
    row.PayOptionId = option;
    row.MediaType = TMediaType(m_mediaType);
    row.Paid = typedAmount(edtAmountPaid->text());
    if (row.Paid.isZero()) return false;
    row.Tips = tips();
    row.Change = m_taking->ChangeFor(row.Paid, cashChosen(), row.Tips);
    // Every check runs before a card is charged or a gift card is taken.
    m_taking->CheckAdd(row);
    if (m_taking->NeedsStay(row.MediaType)) {
        int stay = 0;
        if (!ChooseStayDialog(m_taking->ClientId(), m_taking->IsDeposit(), stay)) return false;
        m_taking->SetStayId(stay);
    }

    bool charged = false;
    if (row.MediaType == TMediaType::mtCard && Prefs->ProcessCreditCards) {
        ClearCardTransData();
        CardTrans.Amount = row.Paid;
        CardTrans.OrderId = m_taking->OrderId();
        if (Prefs->CCGateway == 0) {
            const bool read = Prefs->ReadCardsByMSR      ? ReadCardDialog()
                              : Prefs->CCAllowManualEntry ? EnterCardDataDialog()
                                                          : false;
            if (!read) return false;
        }
        charged = ProcessCardPayment();
        if (charged) {
            row.AuthCode = CardTrans.AuthCode;
            row.TransId = CardTrans.TransId;
            row.MediaNumber = CardTrans.MaskedNo;
        } else if (Prefs->CCAcceptOffline && !IsInternetConnected() && !CardTrans.MediaInfo.isEmpty()) {
            row.MediaInfo = CardTrans.MediaInfo;
        } else {
            return false;
        }
    }

    // The payment that OK adds and that leaves nothing due commits with the order's close. A charged card, or
    // one kept to be processed later, is recorded on its own first: a refused close must not lose it.
    const bool settles = m_settling && m_settle.Close && !m_settled && !charged && !Prefs->CCAcceptOffline &&
                         !row.Tips && RoundToCurrency(PaymentAmountDue - (row.Paid - row.Change)).isZero();
    const auto record = [&] {
        m_taking->AddPayment(row, settles);
        if (settles) m_settle.Close();
    };
    const auto unit = [&](const std::function<void()> &Unit) { settles ? runSettle(Unit) : Unit(); };
    try {
        if (row.MediaType == TMediaType::mtGiftCard) {
            int card = 0;
            if (!ChooseGiftCardDialog(row.Paid, &card)) return false;
            row.MediaNumber = QString::number(card);
            row.Change = Money();
            edtAmountPaid->setText(FormatMoney(row.Paid));
            // The card's debit and the payment as one unit of work, run again when another till spent from
            // the card meanwhile.
            unit([&] { PayFromGiftCard(frmDM->co, card, row.Paid, record); });
        } else {
            unit([&] { RunWorkWithin(frmDM->co, record); });
        }
        m_settled = settles;
    } catch (const AppError &e) {
        if (!charged) throw;
        throw AppError(T(15125, "The card was charged (transaction %1), but its payment could not be recorded.")
                           .arg(row.TransId),
                       15125, e.fullText());
    }
    Refresh();
    // The change to give back stays in view until the next amount is typed.
    if (row.Change > Money()) edtChange->setText(FormatMoney(row.Change));
    ShowPoleMessage(QStringLiteral("OnAddPayment"));
    return true;
}

void TfrmTakePayment::btnDeleteClick()
{
    if (m_rows.IsEmpty()) return;
    try {
        m_taking->DeletePayment(m_rows.FieldByName(QStringLiteral("orderpmntid")).AsInteger());
    } catch (const AppError &e) {
        showRefusal(e);
        return;
    }
    Refresh();
}

bool TfrmTakePayment::processStoredCards()
{
    if (!Prefs->CCAcceptOffline) return true;
    for (QList<int> stored = m_taking->StoredCardPayments(); !stored.isEmpty();
         stored = m_taking->StoredCardPayments()) {
        for (int id : stored) {
            if (!IsInternetConnected() ||
                !AskYesNo(T(15126, "Confirmation"), T(15127, "There is unprocessed credit card payment for this "
                                                             "order.\nDo you want to process it right now?"))) {
                ShowError(AppError(T(15128, "Cannot close order: there is unprocessed credit card payment."), 15128));
                return false;
            }
            QString data;
            Money net;
            m_taking->StoredCardPayment(id, data, net);
            DecodeCardInfo(data);
            WipeText(data);
            CardTrans.Amount = net;
            CardTrans.OrderId = m_taking->OrderId();
            if (ProcessCardPayment()) {
                TPaymentTaking::CompleteCardPayment(id, CardTrans.AuthCode, CardTrans.TransId, CardTrans.MaskedNo);
                continue;
            }
            // A card the processor did not approve is of no further use: the payment goes with its stored
            // card data at once, and its amount is due again (asking again would only repeat the answer).
            m_taking->DeletePayment(id);
            ShowError(AppError(T(16650, "The card payment of %1 was not approved; it is removed and the amount is "
                                        "due again.")
                                   .arg(FormatMoney(net)),
                               16650));
            return false;
        }
    }
    return true;
}

void TfrmTakePayment::btnOKClick()
{
    try {
        m_rows.Refresh();
        // A deposit is a payment taken: OK without one says what is missing instead of closing.
        if (!amountReadable()) return;
        if (m_taking->IsDeposit() && m_rows.IsEmpty()) {
            if (lvPayOptions->SelectedValue() == 0) {
                ShowMessage(m_options->IsEmpty() ? lblPaymentMethod->text()
                                                 : T(523, "Select payment method."));
                return;
            }
            if (typedAmount(edtAmountPaid->text()).isZero()) {
                ShowMessage(T(15191, "Type the amount of the deposit."));
                edtAmountPaid->setFocus();
                return;
            }
        }
        bool added = true;
        const bool settledBefore = m_settled;
        m_settling = true;
        const auto settlingEnds = qScopeGuard([this] { m_settling = false; });
        if (lvPayOptions->SelectedValue() == 0 || m_panelShown || !m_rows.IsEmpty()) {
            // The account option takes what is left only where it is offered.
            const int account = firstOption(TMediaType::mtAccount);
            if (Prefs->AutoPutToClientAccount && !m_taking->IsDeposit() && account != 0 &&
                m_taking->MovesAccount(TMediaType::mtAccount) && m_options->Locate(QStringLiteral("payoptionid"), account)) {
                lvPayOptions->SetSelectedValue(account);
                OptionClick();
                edtAmountPaid->setText(FormatMoney(PaymentAmountDue));
                if (PaymentAmountDue > Money()) added = btnAddClick();
            }
        } else {
            added = btnAddClick();
        }
        // The order was closed on another workstation: the window has said so and closed.
        if (!isVisible()) return;
        if (!processStoredCards()) {
            Refresh();
            return;
        }
        // A payment that settled the order was read back after its commit, and nothing ran since. The amount
        // box keeps what was typed: a payment added has refilled it already.
        if (m_settled == settledBefore) reRead(true);
        if (m_taking->IsDeposit() ? added : PaymentAmountDue.isZero()) {
            if (settle()) accept();
            return;
        }
        // A refused payment has said why; the amount still due needs no second message.
        if (!m_taking->IsDeposit() && added)
            ShowError(AppError(T(525, "Cannot close order: amount paid does not match to amount due."), 525));
    } catch (const AppError &e) {
        ShowError(e);
        if (e.textNo() == 639) reject();
    }
}

void TfrmTakePayment::SetSettle(TSettle Settle)
{
    m_settle = std::move(Settle);
    m_taking->SetPaysShownOrder(bool(m_settle.Close));
}

void TfrmTakePayment::runSettle(const std::function<void()> &Work)
{
    if (m_settle.Prepare) m_settle.Prepare();
    // The bill the close prints reads the payments through the window's dataset: the window reads its own
    // rows again afterwards.
    const auto ownRows = qScopeGuard([this] {
        if (m_rows.SQL() == m_taking->PaymentsSQL()) return;
        m_rows.SetSQL(m_taking->PaymentsSQL());
        m_taking->BindRows(m_rows);
        m_rows.Open();
    });
    Work();
}

bool TfrmTakePayment::settle()
{
    if (!m_settle.Close || m_settled) return true;
    try {
        runSettle([this] { RunWork(frmDM->co, m_settle.Close); });
    } catch (const AppError &e) {
        showRefusal(e);
        return false;
    }
    m_settled = true;
    return true;
}

void TfrmTakePayment::showRefusal(const AppError &e)
{
    // Closed on another workstation: nothing more can be paid or deleted here, and the order screen shows
    // the order as stored.
    if (e.textNo() == 639) {
        ShowError(e);
        reject();
        return;
    }
    try {
        // A close refused for what is due: the order changed since the window showed it.
        if (m_settle.Close && e.textNo() == 525) m_taking->CheckOrderAsShown();
        ShowError(e);
    } catch (const AppError &changed) {
        ShowError(changed);
    }
    if (!m_taking->IsDeposit()) edtTotalDue->setText(FormatMoney(m_taking->AmountToPay()));
    Refresh();
}

bool ShowTakePayment(int OrderId, int ClientId, int Kind, int StayId, const TSettle &Settle)
{
    auto *form = new TfrmTakePayment(OrderId, ClientId, Kind, StayId, CurrentOrderTotals.OrderTotal,
                                     QApplication::activeWindow());
    form->SetSettle(Settle);
    ShowPlacedForm(form, true, false);
    const bool paid = form->Paid();
    SaveFormPlacement(form, true);
    return paid;
}

namespace {

class TTakePaymentWindow : public TTakePaymentService
{
public:
    bool ShowTakePayment(int OrderId, int ClientId, int Kind, int StayId) override
    {
        return ::ShowTakePayment(OrderId, ClientId, Kind, StayId);
    }
    bool PayAndSettle(int OrderId, int ClientId, const TSettle &Settle) override
    {
        return ::ShowTakePayment(OrderId, ClientId, 0, 0, Settle);
    }
};

} // namespace

void RegisterTakePayment()
{
    static TTakePaymentWindow service;
    Services::Register<TTakePaymentService>(&service);
}
