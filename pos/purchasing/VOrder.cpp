/*
 * Edits one vendor document through two datasets, one for the header row and one for its lines. A
 * stored line leads to UpdateSubtotal, which carries the new subtotal into the copied charges and
 * the discount, and then to CalcTotals, which works out taxes and the total. Two flags stop the
 * fields' change handlers from chasing each other. LoadVOrder is the common way in: new, copy and
 * close end there, and it sets the kind, the read stamp and what may be edited. Header posts
 * compare that stamp first.
 */
#include "pos/purchasing/VOrder.h"
#include "data/DM.h"
#include "data/DataBindings.h"
#include "data/Dataset.h"
#include "data/DatasetModelAccess.h"
#include "data/FormPlacement.h"
#include "data/LoginValues.h"
#include "data/Prefs.h"
#include "data/SettingsGlobals.h"
#include "data/controls/PageCommands.h"
#include "data/services/DocumentServices.h"
#include "data/services/Prompt.h"
#include "data/services/Services.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/system/Errors.h"
#include "foundation/system/FileHelpers.h"
#include "foundation/text/Translator.h"
#include "logic/MoneyText.h"
#include "logic/VendorDocs.h"
#include "pos/catalog/ChooseItem.h"
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <QVBoxLayout>

namespace {

// Turns the zero-based tax index into its column name: 0 gives tax1 and 5 gives tax6.
QString VOrderTaxField(int n)
{
    return n == 0 ? QStringLiteral("tax1") : QStringLiteral("tax%1").arg(n + 1);
}

// The array is filled from the settings on each call, so a changed setting counts from the next
// call on. The index must be 0 to 5.
bool VOrderTaxCharged(int n)
{
    const bool charged[] = {CalcTax, CalcTax2, CalcTax3, CalcTax4, CalcTax5, CalcTax6};
    return charged[n];
}

QString VOrderTaxName(int n)
{
    const QString names[] = {TaxName, TaxName2, TaxName3, TaxName4, TaxName5, TaxName6};
    return names[n];
}

} // namespace

TfrmVOrder::TfrmVOrder(QWidget *parent) : TItemDocEditor(parent)
{
    setObjectName(QStringLiteral("frmVOrder"));
    // The second join to VOrder reads the amounts of the document this one was copied from, as the
    // src columns. They are null when there is no source, and UpdateSubtotal then leaves the
    // charges alone.
    qryVOrder = new Dataset(frmDM->co, this);
    qryVOrder->SetSQL(QStringLiteral(
        "select o.*, v.fname, v.lname, v.company, s.subtotal as srcsubtotal, "
        "s.freight as srcfreight, s.fee as srcfee, s.tax1 as srctax1, s.tax2 as srctax2, "
        "s.tax3 as srctax3, s.tax4 as srctax4, s.tax5 as srctax5, s.tax6 as srctax6 from VOrder o "
        "left join Vendor v on v.vendorid = o.vendorid "
        "left join VOrder s on s.vorderid = o.srcvorderid where o.vorderid = :vorderid"));
    qryVOrder->UpdateTable = QStringLiteral("VOrder");
    qryVOrder->KeyFields = QStringLiteral("vorderid");
    // The header is written only while the document is still open and still as this screen read it: another
    // workstation may have closed or changed it.
    qryVOrder->PostAsUnitOfWork = true;
    RefusalNo = 17003;
    ChangedNo = 17011;
    qryVOrder->BeforePost = [this](Dataset &ds) {
        GuardPost(
            [&] {
                if (ds.State() == DatasetState::Edit) LockOpenVendorDoc(frmDM->co, VOrderId, m_readStamp);
            },
            &ds);
    };
    // The stamp is taken again after each own post; with the old one, the next post would take
    // this screen's own change for another workstation's.
    qryVOrder->AfterPost = [this](Dataset &) { m_readStamp = VOrderHeaderStamp(frmDM->co, VOrderId); };
    for (const char *shown :
         {"vorderid", "fname", "lname", "company", "code", "sdate", "status", "srcsubtotal", "srcfreight",
          "srcfee", "srctax1", "srctax2", "srctax3", "srctax4", "srctax5", "srctax6"})
        qryVOrder->DefineField(QLatin1String(shown)).ReadOnly = true;
    qryVOrder->DefineField(QStringLiteral("sdate")).OnGetText = [](const Field &f, QString &text) {
        text = f.IsNull() ? QString() : f.AsDateTime().date().toString(QStringLiteral("yyyy-MM-dd"));
    };
    // The percent worked out here is dropped. The call is made only so that an exception from it
    // can stop the entry before OnChange runs.
    qryVOrder->DefineField(QStringLiteral("discount")).OnValidate = [this](const Field &f) {
        VOrderDiscPerc(qryVOrder->FieldByName(QStringLiteral("subtotal")).AsMoney(), f.AsMoney(), 0);
    };
    // Each of the pair follows the other as typed; the value written back does not start the other way.
    qryVOrder->DefineField(QStringLiteral("discount")).OnChange = [this](const Field &f) {
        // The flag is set while FollowDiscount writes, so a discount derived from the percent does
        // not go back and alter the percent the user typed.
        if (m_discountFollows) return;
        const Field perc = qryVOrder->FieldByName(QStringLiteral("disc_perc"));
        const double next = VOrderDiscPerc(qryVOrder->FieldByName(QStringLiteral("subtotal")).AsMoney(),
                                           f.AsMoney(), perc.AsFloat());
        FollowDiscount([&] {
            if (next != perc.AsFloat()) perc.SetAsFloat(next);
        });
    };
    // A zero subtotal is enough here, as the resulting amount is not used and only the typed
    // percent matters.
    qryVOrder->DefineField(QStringLiteral("disc_perc")).OnValidate = [](const Field &f) {
        VOrderDiscount(Money(), f.AsFloat());
    };
    qryVOrder->DefineField(QStringLiteral("disc_perc")).OnChange = [this](const Field &f) {
        if (m_discountFollows) return;
        const Field discount = qryVOrder->FieldByName(QStringLiteral("discount"));
        const Money next =
            VOrderDiscount(qryVOrder->FieldByName(QStringLiteral("subtotal")).AsMoney(), f.AsFloat());
        FollowDiscount([&] {
            if (next != discount.AsMoney()) discount.SetAsMoney(next);
        });
    };
    // Freight and fee enter nothing but the total, so no other field has to be brought in line
    // first.
    for (const char *charge : {"freight", "fee"})
        qryVOrder->DefineField(QLatin1String(charge)).OnChange = [this](const Field &) { CalcTotals(); };
    for (int n = 0; n < 6; ++n)
        qryVOrder->DefineField(VOrderTaxField(n)).OnChange = [this](const Field &) {
            // With automatic taxes CalcTotals writes these fields itself and reads them back for
            // the total, so a change needs no further pass. Only typed taxes have to start one.
            if (!Prefs->AutoCalcTaxesOnPurchases) CalcTotals();
        };

    // The inner join to Item leaves out a line whose item row is gone, while the left join keeps
    // items without a unit. The order by voitemid is what AddItem relies on when it moves to the
    // last row.
    qryVOItems = new Dataset(frmDM->co, this);
    qryVOItems->SetSQL(QStringLiteral(
        "select l.*, i.name, u.name as unitname from VOItem l join Item i on i.itemid = l.itemid "
        "left join InvUnit u on u.invunitid = i.invunitid where l.vorderid = :vorderid order by l.voitemid"));
    qryVOItems->UpdateTable = QStringLiteral("VOItem");
    qryVOItems->KeyFields = QStringLiteral("voitemid");
    // A line is written only while its document is still open, together with the totals that follow it.
    qryVOItems->PostAsUnitOfWork = true;
    qryVOItems->BeforePost = [this](Dataset &) {
        // No read stamp is passed here, unlike for the header: a line post asks only that the
        // document is still open.
        GuardPost([this] { LockOpenVendorDoc(frmDM->co, VOrderId); });
    };
    // A changed quantity or cost is written at once, once the grid has let go of the edit, so that the
    // subtotal follows it.
    for (const char *typed : {"qty", "cost"})
        qryVOItems->DefineField(QLatin1String(typed)).OnChange = [this](const Field &) {
            // The editor is the context object of the queued call, so Qt drops the call if the
            // editor is destroyed before it runs.
            QMetaObject::invokeMethod(
                this, [this] { RunPageCommand([this] { PostIfEditing(*qryVOItems); }); },
                Qt::QueuedConnection);
        };
    for (const char *shown : {"voitemid", "vorderid", "itemid", "name", "unitname"})
        qryVOItems->DefineField(QLatin1String(shown)).ReadOnly = true;
    qryVOItems->AddCalculatedField(QStringLiteral("itemfullname"));
    qryVOItems->AddCalculatedField(QStringLiteral("extcost"));
    qryVOItems->OnCalcFields = [](Dataset &ds) {
        QString name = ds.FieldByName(QStringLiteral("name")).AsString();
        const QString serial = ds.FieldByName(QStringLiteral("serialn")).AsString();
        if (!serial.isEmpty())
            name += QStringLiteral(". ") + TranslateText(583, QStringLiteral("Serial #:")) +
                    QLatin1Char(' ') + serial;
        ds.FieldByName(QStringLiteral("itemfullname")).SetValue(name);
        const Field qty = ds.FieldByName(QStringLiteral("qty")),
                    cost = ds.FieldByName(QStringLiteral("cost"));
        // With quantity or cost missing the extended cost stays unset rather than zero. Otherwise
        // it is cost times quantity, rounded half to even: 3 at 2.50 gives 7.50.
        if (!qty.IsNull() && !cost.IsNull())
            ds.FieldByName(QStringLiteral("extcost")).SetAsMoney(cost.AsMoney().MulHalfEven(qty.AsFloat()));
    };
    // The subtotal is read over the connection and not from the grid's rows, so it can only be
    // worked out once the line has been written.
    qryVOItems->AfterPost = [this](Dataset &) { UpdateSubtotal(); };

    // Header.
    m_header = NewKeltroPanel(this, "pnlHeader", "details");
    auto *header = new QGridLayout(m_header);
    edtVendor = new QLineEdit(m_header);
    edtVendor->setObjectName(QStringLiteral("edtVendor"));
    edtVendor->setReadOnly(true);
    btnChooseVendor = NewKeltroButton(m_header, "btnChooseVendor", QStringLiteral("..."));
    btnChooseVendor->setToolTip(QStringLiteral("Choose Vendor"));
    btnChooseVendor->setFixedWidth(30);
    edtDate = NewBoundEdit(m_header, "edtDate", qryVOrder, QStringLiteral("sdate"));
    edtCode = NewBoundEdit(m_header, "edtCode", qryVOrder, QStringLiteral("code"));
    edtStatus = new QLineEdit(m_header);
    edtStatus->setObjectName(QStringLiteral("edtStatus"));
    edtStatus->setReadOnly(true);
    header->addWidget(NewLabel(m_header, "lblVendor", QStringLiteral("Vendor")), 0, 0);
    header->addWidget(edtVendor, 0, 1);
    header->addWidget(btnChooseVendor, 0, 2);
    header->addWidget(NewLabel(m_header, "lblDate", QStringLiteral("Date")), 0, 3);
    header->addWidget(edtDate, 0, 4);
    header->addWidget(NewLabel(m_header, "lblCode", QStringLiteral("Code")), 1, 3);
    header->addWidget(edtCode, 1, 4);
    header->addWidget(NewLabel(m_header, "lblStatus", QStringLiteral("Status")), 2, 3);
    header->addWidget(edtStatus, 2, 4);

    grdVOItems = NewDatasetGrid(this, "grdVOItems", qryVOItems,
                                {{QStringLiteral("itemfullname"), QStringLiteral("Name")},
                                 {QStringLiteral("qty"), QStringLiteral("Qty")},
                                 {QStringLiteral("unitname"), QStringLiteral("Unit")},
                                 {QStringLiteral("cost"), QStringLiteral("Cost")},
                                 {QStringLiteral("extcost"), QStringLiteral("Ext Cost")}},
                                m_access);
    PostFromGrid(grdVOItems, qryVOItems, true);
    m_lineButtons =
        NewButtonBar(this, "pnlLineButtons", {&btnAdd, &btnDeleteLine, &btnImport},
                     {{"btnAdd", "Add"}, {"btnDeleteLine", "Delete"}, {"btnImport", "Import..."}});
    NewItemSearch(btnAdd, cimPurchaseItems);
    KeepOnHide(grdVOItems, QStringLiteral("VOrder"), {qryVOItems, qryVOrder});

    // Footer.
    m_footer = NewKeltroPanel(this, "pnlFooter", "details");
    auto *footer = new QGridLayout(m_footer);
    memNotes = new QPlainTextEdit(m_footer);
    memNotes->setObjectName(QStringLiteral("memNotes"));
    BindMemo(memNotes, qryVOrder, QStringLiteral("notes"));
    footer->addWidget(NewLabel(m_footer, "lblNotes", QStringLiteral("Instructions/Notes")), 0, 0);
    footer->addWidget(memNotes, 1, 0, 10, 1);
    int row = 0;
    // Adds one caption and box to the next footer row. The label's name comes from the box's by
    // skipping the three letters of the prefix, so edtFee gets lblFee; a name passed in needs such
    // a prefix. The pair is returned because the tax captions are changed later.
    const auto amount = [&](const char *name, const char *label, const char *field) {
        QLineEdit *edit = NewBoundEdit(m_footer, name, qryVOrder, QLatin1String(field));
        QLabel *caption =
            NewLabel(m_footer, (QByteArray("lbl") + (name + 3)).constData(), QLatin1String(label));
        footer->addWidget(caption, row, 1);
        footer->addWidget(edit, row++, 2);
        return std::pair{edit, caption};
    };
    edtSubtotal = amount("edtSubtotal", "SubTotal", "subtotal").first;
    edtDiscPerc = amount("edtDiscPerc", "Discount %", "disc_perc").first;
    edtDiscount = amount("edtDiscount", "Discount", "discount").first;
    edtFreight = amount("edtFreight", "Freight", "freight").first;
    edtFee = amount("edtFee", "Fee", "fee").first;
    // All six tax rows are made whatever the settings say; ApplyKind names them and hides those
    // not charged. The texts sit in named variables because amount takes bare pointers, which must
    // stay valid during the call.
    for (int n = 0; n < 6; ++n) {
        const QByteArray name = "edtTax" + QByteArray::number(n + 1);
        const QByteArray label = "Tax " + QByteArray::number(n + 1);
        const QByteArray field = VOrderTaxField(n).toLatin1();
        std::tie(edtTax[size_t(n)], lblTax[size_t(n)]) =
            amount(name.constData(), label.constData(), field.constData());
    }
    edtTotal = amount("edtTotal", "Total", "total").first;
    edtSubtotal->setReadOnly(true);
    edtTotal->setReadOnly(true);

    auto *bar = NewButtonBar(this, "pnlButtons",
                             {&btnDelete, &btnNew, &btnPrint, &btnClose, &btnList, &btnCopy, &btnDuplicate},
                             {{"btnDelete", "Delete"},
                              {"btnNew", "New"},
                              {"btnPrint", "Print"},
                              {"btnClose", "Close"},
                              {"btnList", "Purchase Orders"},
                              {"btnCopy", "Create Receive Voucher"},
                              {"btnDuplicate", "Duplicate"}});
    FitButtonsToCaptions({btnList, btnCopy, btnDuplicate});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_header);
    layout->addWidget(m_searchPanel);
    layout->addWidget(grdVOItems, 1);
    layout->addWidget(m_lineButtons);
    layout->addWidget(m_footer);
    layout->addWidget(bar);

    // The action is captured by value, since the click comes long after this constructor has
    // returned. All these buttons go through RunDocCommand, so a new one should be connected here
    // too.
    const auto command = [this](TKeltroButton *button, std::function<void()> run) {
        connect(button, &QAbstractButton::clicked, this, [this, run] { RunDocCommand(run); });
    };
    command(btnChooseVendor, [this] {
        // Typed header values are stored before the vendors page takes over, as that page is given
        // only the ids.
        PostIfEditing(*qryVOrder);
        if (ChooseVendor)
            ChooseVendor(qryVOrder->FieldByName(QStringLiteral("vendorid")).AsInteger(), VOrderId);
    });
    command(btnDeleteLine, [this] { DeleteLine(); });
    command(btnImport, [this] { AskImport(); });
    command(btnNew, [this] { NewVOrder(); });
    command(btnClose, [this] { CloseVOrder(); });
    command(btnDelete, [this] {
        // The list opens only after a real deletion; answering No leaves the user on the document.
        if (DeleteVOrder() && ShowList) ShowList(DocKind);
    });
    command(btnList, [this] {
        if (ShowList) ShowList(DocKind);
    });
    // The next kind is the follow-up document: a purchase order (0) becomes a receiving voucher
    // (1), and that a return voucher (2). ApplyState hides the button for kind 2, which has no
    // successor.
    command(btnCopy, [this] { CopyVOrder(DocKind + 1); });
    command(btnDuplicate, [this] { CopyVOrder(DocKind); });
    command(btnPrint, [this] {
        // Lines go first: posting one runs UpdateSubtotal, which puts the header into edit. The
        // other way round, the preview would be asked for while the new totals were still
        // unposted.
        PostIfEditing(*qryVOItems);
        PostIfEditing(*qryVOrder);
        Services::Get<TPurchaseDocuments>().PreviewVOrderLayout(VOrderId, windowTitle());
    });
}

TfrmVOrder::~TfrmVOrder()
{
    // The grid is a child widget and is deleted only by the base destructor, after members such as
    // m_access are gone. Detaching it here keeps it from using the dataset during that time.
    grdVOItems->SetDataSet(nullptr);
}

void TfrmVOrder::ApplyKind()
{
    const struct
    {
        int captionNo;
        const char *caption;
        int listNo;
        const char *list, *copy;
    } kinds[] = {{649, "Purchase Order", 650, "Purchase Orders", "Create Receive Voucher"},
                 {645, "Receiving Voucher", 646, "Receiving Vouchers", "Create Return Voucher"},
                 {647, "Return Voucher", 648, "Return Vouchers", ""}};
    // A kind outside 0 to 2 is shown as a purchase order instead of reading past the table.
    const auto &k = kinds[DocKind >= 0 && DocKind <= 2 ? DocKind : 0];
    setWindowTitle(TranslateText(k.captionNo, QLatin1String(k.caption)));
    btnList->setText(TranslateText(k.listNo, QLatin1String(k.list)));
    btnCopy->setText(QLatin1String(k.copy));
    FitButtonsToCaptions({btnList, btnCopy}); // the kind's captions are longer than the first ones
    // Tax names and visibility are read from the settings at each load, so a change there shows
    // with the next document. The boxes can be typed in only when taxes are not worked out
    // automatically.
    for (int n = 0; n < 6; ++n) {
        lblTax[size_t(n)]->setText(VOrderTaxName(n));
        lblTax[size_t(n)]->setVisible(VOrderTaxCharged(n));
        edtTax[size_t(n)]->setVisible(VOrderTaxCharged(n));
        edtTax[size_t(n)]->setReadOnly(Prefs->AutoCalcTaxesOnPurchases);
    }
    btnPrint->setEnabled(Services::IsRegistered<TPurchaseDocuments>());
}

void TfrmVOrder::ApplyState()
{
    // Status 0 means open. A dataset that is closed or has no row counts as not open, which locks
    // the editor as well.
    const bool open = qryVOrder->Active() && !qryVOrder->IsEmpty() &&
                      qryVOrder->FieldByName(QStringLiteral("status")).AsInteger() == 0;
    ApplyOpenState(open, btnClose, {m_header, m_searchPanel, m_lineButtons, m_footer}, qryVOItems,
                   {QStringLiteral("qty"), QStringLiteral("cost")}, edtStatus);
    // A follow-up document can be made only from a closed one, and not from a return voucher,
    // whose caption in ApplyKind is empty for that reason.
    btnCopy->setVisible(!open && DocKind < int(TVendorDocKind::vkReturnVoucher));
    const QString company = qryVOrder->FieldByName(QStringLiteral("company")).AsString();
    const QString fname = qryVOrder->FieldByName(QStringLiteral("fname")).AsString();
    // The company name wins; without it the person's names are joined, and the space is added only
    // when there is a first name. A document without a vendor shows an empty box.
    edtVendor->setText(!company.isEmpty() ? company
                                          : (fname.isEmpty() ? QString() : fname + QLatin1Char(' ')) +
                                                qryVOrder->FieldByName(QStringLiteral("lname")).AsString());
}

void TfrmVOrder::LoadVOrder()
{
    // A new document is stored at once, not at the first post, so that lines can refer to its id
    // from the start. Its kind is the current DocKind.
    if (VOrderId == 0) VOrderId = ::NewVOrder(frmDM->co, TVendorDocKind(DocKind));
    qryVOrder->Close();
    // The formats before the rows are read: the boxes show the values as read, the first document as well.
    ShowAsQuantity(qryVOItems, QStringLiteral("qty"));
    for (const char *money : {"cost", "extcost"})
        qryVOItems->DefineField(QLatin1String(money)).DisplayFormat = MoneyFormat;
    for (const char *money : {"subtotal", "discount", "freight", "fee", "total"})
        qryVOrder->DefineField(QLatin1String(money)).DisplayFormat = MoneyFormat;
    for (int n = 0; n < 6; ++n)
        qryVOrder->DefineField(VOrderTaxField(n)).DisplayFormat = MoneyFormat;
    qryVOrder->ParamByName(QStringLiteral("vorderid")).SetAsInteger(VOrderId);
    qryVOrder->Open();
    if (qryVOrder->IsEmpty()) { // deleted meanwhile, here or on another workstation: a new one instead
        // Setting the id to 0 makes the second pass create a row and open that one, with the kind
        // last set in DocKind.
        VOrderId = 0;
        LoadVOrder();
        return;
    }
    // The stored kind replaces whatever the caller set, which is why the vendors page can open a
    // document with kind 0. ApplyKind has to come after this.
    DocKind = qryVOrder->FieldByName(QStringLiteral("ordertype")).AsInteger();
    m_readStamp = VOrderHeaderStamp(frmDM->co, VOrderId);
    qryVOItems->Close();
    qryVOItems->ParamByName(QStringLiteral("vorderid")).SetAsInteger(VOrderId);
    ApplyKind();
    qryVOItems->Open();
    ApplyState();
}

void TfrmVOrder::AddItem(int ItemId)
{
    // The line is inserted over the connection and not through qryVOItems, so the dataset's
    // AfterPost does not run. Hence the refresh and the explicit call to UpdateSubtotal.
    AddVOrderLine(frmDM->co, VOrderId, ItemId);
    qryVOItems->Refresh();
    qryVOItems->Last();
    UpdateSubtotal();
}

void TfrmVOrder::DeleteLine()
{
    if (!qryVOItems->Active() || qryVOItems->IsEmpty()) return;
    // An unfinished edit of the line is dropped first, so the refresh after the deletion has no
    // pending change to a row that no longer exists.
    qryVOItems->Cancel();
    DeleteVOrderLine(frmDM->co, VOrderId, qryVOItems->FieldByName(QStringLiteral("voitemid")).AsInteger());
    qryVOItems->Refresh();
    UpdateSubtotal();
}

// Brings the header in line with the stored lines: subtotal first, then the copied charges, then
// the discount and, through FollowDiscount, the total. It leaves the header in edit; posting is up
// to the caller or a later command.
void TfrmVOrder::UpdateSubtotal()
{
    if (qryVOrder->State() == DatasetState::Browse) qryVOrder->Edit();
    const Field subtotalField = qryVOrder->FieldByName(QStringLiteral("subtotal"));
    // Must be read before the new subtotal is written, because the loop below needs it to tell
    // untouched charges from typed ones.
    const Money previous = subtotalField.AsMoney();
    const Money subtotal = VOrderSubtotal(frmDM->co, VOrderId);
    subtotalField.SetAsMoney(subtotal);
    // A copy's freight, fee and taxes follow the share of the source's goods it keeps, so that its goods
    // leave at the cost they came in at; an amount typed on the copy itself stays as typed, and a tax that
    // the automatic purchase taxes work out is theirs.
    QStringList charges{QStringLiteral("freight"), QStringLiteral("fee")};
    // A tax that is not charged is never written by CalcTotals, so even with automatic taxes it
    // has to follow the source here.
    for (int n = 0; n < 6; ++n)
        if (!Prefs->AutoCalcTaxesOnPurchases || !VOrderTaxCharged(n)) charges << VOrderTaxField(n);
    const Field sourceSubtotal = qryVOrder->FieldByName(QStringLiteral("srcsubtotal"));
    for (const QString &charge : std::as_const(charges)) {
        const Field source = qryVOrder->FieldByName(QStringLiteral("src") + charge);
        const Field kept = qryVOrder->FieldByName(charge);
        if (source.IsNull() || sourceSubtotal.IsNull()) continue;
        // A charge that still equals the source's share at the previous subtotal has not been
        // typed over and may move. Any other amount was entered by hand and is skipped.
        if (kept.AsMoney() != VOrderCopyShare(source.AsMoney(), sourceSubtotal.AsMoney(), previous)) continue;
        const Money next = VOrderCopyShare(source.AsMoney(), sourceSubtotal.AsMoney(), subtotal);
        if (next != kept.AsMoney()) kept.SetAsMoney(next);
    }
    // The discount keeps its percent: an amount kept from other lines (a copy cut to fewer goods) would
    // book the goods below the cost they came in at.
    const Field discount = qryVOrder->FieldByName(QStringLiteral("discount"));
    const Money next =
        VOrderDiscount(subtotal, qryVOrder->FieldByName(QStringLiteral("disc_perc")).AsFloat());
    // Going through FollowDiscount keeps the percent from being recalculated from the new amount.
    // It also runs CalcTotals when the discount stays the same, which the changed subtotal needs.
    FollowDiscount([&] {
        if (next != discount.AsMoney()) discount.SetAsMoney(next);
    });
}

void TfrmVOrder::CalcTotals()
{
    // The flag turns away a nested call from a change handler while this one is writing fields.
    // Without a header row there is nothing to total.
    if (m_calculating || qryVOrder->IsEmpty()) return;
    m_calculating = true;
    try {
        Dataset &o = *qryVOrder;
        if (o.State() == DatasetState::Browse) o.Edit();
        const Money subtotal = o.FieldByName(QStringLiteral("subtotal")).AsMoney();
        const Money discount = o.FieldByName(QStringLiteral("discount")).AsMoney();
        if (Prefs->AutoCalcTaxesOnPurchases) {
            const std::array<Money, 6> taxes =
                CalcVOrderTaxes(VOrderTaxLines(frmDM->co, VOrderId), VOrderDiscRate(subtotal, discount));
            // Taxes not charged keep their stored amounts, and the loop below still reads all six
            // into the total. If only the first two are charged, tax3 to tax6 count as they stand.
            for (int n = 0; n < 6; ++n)
                if (VOrderTaxCharged(n)) o.FieldByName(VOrderTaxField(n)).SetAsMoney(taxes[size_t(n)]);
        }
        std::array<Money, 6> taxes;
        for (int n = 0; n < 6; ++n)
            taxes[size_t(n)] = o.FieldByName(VOrderTaxField(n)).AsMoney();
        o.FieldByName(QStringLiteral("total"))
            .SetAsMoney(VOrderTotal(subtotal, discount, taxes,
                                    o.FieldByName(QStringLiteral("freight")).AsMoney(),
                                    o.FieldByName(QStringLiteral("fee")).AsMoney()));
    } catch (...) {
        // The flag must be cleared on failure too, or every later call would return at once and
        // the total would stop following.
        m_calculating = false;
        throw;
    }
    m_calculating = false;
}

void TfrmVOrder::FollowDiscount(const std::function<void()> &Write)
{
    m_discountFollows = true;
    try {
        Write();
    } catch (...) {
        m_discountFollows = false;
        throw;
    }
    // The flag is down again before the totals are worked out. If Write throws, the totals are
    // left as they were and the error goes on to the caller.
    m_discountFollows = false;
    CalcTotals();
}

void TfrmVOrder::NewVOrder()
{
    PostIfEditing(*qryVOrder);
    // Id 0 makes LoadVOrder create a document of the kind now shown, after the old header has been
    // stored.
    VOrderId = 0;
    LoadVOrder();
}

void TfrmVOrder::CloseVOrder()
{
    // Lines before header, since a posted line changes the header's amounts and those must be
    // stored before the document closes.
    PostIfEditing(*qryVOItems);
    PostIfEditing(*qryVOrder);
    try {
        ::CloseVOrder(frmDM->co, VOrderId);
    } catch (...) {
        // After a refusal the screen is read again, so it shows the document as stored; the error
        // is then passed on for the command to report.
        LoadVOrder();
        throw;
    }
    LoadVOrder();
}

bool TfrmVOrder::DeleteVOrder()
{
    if (!AskYesNoDefaultNo(QStringLiteral("Are you sure you want to delete this order?"))) return false;
    // Header edits under way are given up, as their row is about to go. With the id then at 0, the
    // next load starts a new document.
    qryVOrder->Cancel();
    ::DeleteVOrder(frmDM->co, VOrderId);
    VOrderId = 0;
    qryVOrder->Close();
    qryVOItems->Close();
    return true;
}

void TfrmVOrder::CopyVOrder(int Kind)
{
    PostIfEditing(*qryVOrder);
    // Goods already received or sent back move again only when the user says so; Enter alone says No.
    QString again;
    // Only two cases ask. One is receiving a purchase order that already has a receipt, where code
    // 0 means none; the other is duplicating a closed voucher. Turning a receiving voucher into a
    // return voucher goes ahead without a question.
    if (DocKind == int(TVendorDocKind::vkPurchaseOrder) && Kind == int(TVendorDocKind::vkReceivingVoucher)) {
        if (const int earlier = EarlierReceiptCode(frmDM->co, VOrderId); earlier != 0)
            again = TranslateText(17006, QStringLiteral("This purchase order was already received with "
                                                        "receiving voucher %d. Receive it again?"))
                        .replace(QLatin1String("%d"), QString::number(earlier));
    } else if (DocKind != int(TVendorDocKind::vkPurchaseOrder) && Kind == DocKind &&
               qryVOrder->FieldByName(QStringLiteral("status")).AsInteger() == 1) {
        again = DocKind == int(TVendorDocKind::vkReceivingVoucher)
                    ? TranslateText(17007, QStringLiteral("The goods of receiving voucher %d were already "
                                                          "received. Receive them again?"))
                    : TranslateText(17008, QStringLiteral("The goods of return voucher %d were already sent "
                                                          "back. Send them back again?"));
        again.replace(QLatin1String("%d"), qryVOrder->FieldByName(QStringLiteral("code")).AsString());
    }
    if (!again.isEmpty() && !AskWarningDefaultNo(again)) return;
    // The id changes only if the copy succeeds, so after an exception the editor still holds the
    // source document.
    VOrderId = ::CopyVOrder(frmDM->co, VOrderId, TVendorDocKind(Kind), CurrentWorkerID);
    DocKind = Kind;
    LoadVOrder();
}

void TfrmVOrder::AskImport()
{
    QString filter;
    const QString path = QFileDialog::getOpenFileName(
        this, QString(), GetMyDocumentsFolder(),
        QStringLiteral(
            "CSV (Comma delimited) (*.csv);;CSV (Semicolon delimited) (*.csv);;Text (Tab delimited) (*.txt)"),
        &filter);
    if (path.isEmpty()) return;
    // The separator is found from the words in the chosen filter's text: Text gives 2, Semicolon
    // gives 1, anything else the comma. Rewording the filters above means changing these tests
    // too.
    ImportLines(path, filter.startsWith(QLatin1String("Text"))      ? 2
                      : filter.contains(QLatin1String("Semicolon")) ? 1
                                                                    : 0);
}

void TfrmVOrder::ImportLines(const QString &Path, int FilterIndex)
{
    PostIfEditing(*qryVOrder);
    // FilterIndex picks straight from this array, so callers must pass 0, 1 or 2.
    const QChar separators[] = {QLatin1Char(','), QLatin1Char(';'), QLatin1Char('\t')};
    const int count = ImportVOrderLines(frmDM->co, VOrderId, Path, separators[FilterIndex]);
    // The import writes over the connection as AddItem does, so lines and subtotal are refreshed
    // by hand before the count is shown.
    qryVOItems->Refresh();
    UpdateSubtotal();
    ShowMessage(TranslateText(697, QStringLiteral("Successfully imported")) + QLatin1Char(' ') +
                QString::number(count) + QLatin1Char(' ') + TranslateText(698, QStringLiteral("records")));
}
