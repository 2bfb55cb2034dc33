/*
 * Edits the vendors on the data module's qryVendors and adds a search bar and a vendor chooser to
 * the TListPage list. Searching and clearing both work by replacing the SQL of that query and
 * opening it again. SetVendorIds, called before the page is shown, decides which vendor is located
 * and whether Choose is offered. Choose writes the current vendor into the document and then calls
 * OpenVOrder.
 */
#include "pos/purchasing/Vendors.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/FormPlacement.h"
#include "data/controls/PageCommands.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/RVComboBox.h"
#include "foundation/text/Translator.h"
#include "hotel/ClientRules.h"
#include "logic/VendorDocs.h"
#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// These names are pasted into the SQL text by FindNow, so they must be fixed column names of
// Vendor and never typed text.
const char *const VendorSearchColumns[] = {"fname", "lname", "company", "phone", "mobile", "fax"};

} // namespace

TfrmVendors::TfrmVendors(QWidget *parent)
    : TListPage(
          {"frmVendors",
           QStringLiteral("Vendors"),
           QStringLiteral("Vendor"),
           QString(),
           {ListColumn("company", "Company"), ListColumn("fname", "Name"), ListColumn("lname", "Surname"),
            ListColumn("phone", "Phone"), ListColumn("mobile", "Mobile")},
           NewEditDeleteSave,
           QStringLiteral("Vendors"),
           QString(),
           frmDM->qryVendors,
           TranslateText(678, QStringLiteral("Are you sure you want to delete this vendor?"))},
          parent)
{
    // A vendor's documents keep their vendor: the vendor stays while any names them.
    BeforeDelete = [](Dataset &ds) {
        CheckVendorUnused(frmDM->co, ds.FieldByName(QStringLiteral("vendorid")).AsInteger(),
                          GetClientDisplayName(ds));
    };
    auto *search = NewKeltroPanel(this, "pnlSearch", "searchbar", cslNone);
    NewSearchBar(search, cbxSearch, btnFindNow, btnClear);
    btnChoose = NewKeltroButton(search, "btnChoose", QStringLiteral("Choose"));
    search->layout()->addWidget(btnChoose);
    // The search bar goes in at index 0, above what the base page laid out. The cast is unchecked
    // and relies on TListPage using a QVBoxLayout.
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, search);
    connect(btnFindNow, &QAbstractButton::clicked, this, [this] { RunPageCommand([this] { FindNow(); }); });
    connect(cbxSearch->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { RunPageCommand([this] { FindNow(); }); });
    connect(btnClear, &QAbstractButton::clicked, this, [this] { RunPageCommand([this] { ClearSearch(); }); });
    connect(btnChoose, &QAbstractButton::clicked, this, [this] { RunPageCommand([this] { Choose(); }); });

    pgcVendor = new QTabWidget(this);
    pgcVendor->setObjectName(QStringLiteral("pgcVendor"));
    auto *general = new QWidget(pgcVendor);
    general->setObjectName(QStringLiteral("tsGeneral"));
    auto *form = new QFormLayout(general);
    // Each entry gives object name, label and field. The street names are shifted: edtStreet edits
    // street1, while edtStreet1 edits street2.
    const struct
    {
        const char *name, *label, *field;
    } edits[] = {{"edtName", "Name:", "fname"},
                 {"edtSurname", "Surname:", "lname"},
                 {"edtCompany", "Company:", "company"},
                 {"edtJobTitle", "Job Title:", "jobtitle"},
                 {"edtPhone", "Phone:", "phone"},
                 {"edtMobile", "Mobile:", "mobile"},
                 {"edtFax", "Fax:", "fax"},
                 {"edtEmail", "Email:", "email"},
                 {"edtStreet", "Street:", "street1"},
                 {"edtStreet1", "Street1:", "street2"},
                 {"edtZIP", "ZIP:", "zip"},
                 {"edtCity", "City:", "city"},
                 {"edtNote", "Note:", "notes"}};
    for (const auto &e : edits)
        AddEdit(e.name, QLatin1String(e.label), QLatin1String(e.field), form);
    pgcVendor->addTab(general, QStringLiteral("General"));
    auto *orders = new QWidget(pgcVendor);
    orders->setObjectName(QStringLiteral("tsPurchaseOrders"));
    pgcVendor->addTab(orders, QStringLiteral("Purchase Orders"));
    pgcVendor->setTabVisible(1, false);
    Splitter1->addWidget(pgcVendor);

    // The edit is found by its object name, so "edtName" here must match the first entry of the
    // table above.
    connect(actNew, &QAction::triggered, this, [this] { findChild<QLineEdit *>("edtName")->setFocus(); });
}

void TfrmVendors::SetVendorIds(int VendorId, int VOrderId)
{
    // The ids are only stored; the button and the current row change at the next show.
    m_vendorId = VendorId;
    m_vorderId = VOrderId;
}

void TfrmVendors::showEvent(QShowEvent *event)
{
    TListPage::showEvent(event);
    // Without a document there is nothing to store a vendor in, so the button is hidden.
    btnChoose->setVisible(m_vorderId != 0);
    if (m_vendorId != 0 && qryList->Active()) qryList->Locate(QStringLiteral("vendorid"), m_vendorId);
}

void TfrmVendors::FindNow()
{
    const QString text = cbxSearch->currentText();
    // Builds one test per search column, joined by "or". All six share the parameter findlike,
    // which is therefore set once. The first test reads: lower(fname) like :findlike escape '\'.
    QStringList tests;
    for (const char *column : VendorSearchColumns)
        tests << QStringLiteral("lower(%1) like :findlike escape '\\'").arg(QLatin1String(column));
    // An edit in progress is saved before the list is closed and replaced.
    PostIfEditing(*qryList);
    qryList->Close();
    qryList->SetSQL(QStringLiteral("select * from Vendor where ") + tests.join(QStringLiteral(" or ")) +
                    QStringLiteral(" order by lname, fname, vendorid"));
    // The typed text is bound, not pasted, and is lowered to match lower() on the columns: "SMITH"
    // is looked for as "smith".
    qryList->ParamByName(QStringLiteral("findlike")).SetAsString(LikePattern(text.toLower()));
    qryList->Open();
    // The text joins the search box's values only once the query has opened, so a search that
    // throws is not added.
    cbxSearch->AddValue(text);
}

void TfrmVendors::ClearSearch()
{
    PostIfEditing(*qryList);
    qryList->Close();
    // The search stays in the query until its SQL is replaced, so clearing sets an unfiltered
    // statement instead of just emptying the box.
    qryList->SetSQL(QStringLiteral("select * from Vendor order by lname"));
    qryList->Open();
    cbxSearch->setCurrentText(QString());
}

void TfrmVendors::Choose()
{
    // Does nothing without a document or a current vendor.
    if (m_vorderId == 0 || !qryList->Active() || qryList->IsEmpty()) return;
    // Posting comes before reading vendorid, so that unsaved changes to the vendor are stored
    // before the document refers to it.
    PostIfEditing(*qryList);
    const int vendor = qryList->FieldByName(QStringLiteral("vendorid")).AsInteger();
    frmDM->co.Run(QStringLiteral("update VOrder set vendorid = ? where vorderid = ?"), {vendor, m_vorderId});
    // The callback runs after the update, so the document opened there already has the new vendor.
    if (OpenVOrder) OpenVOrder(m_vorderId);
}
