/*
 * Tests purchasing from the vendor list to the goods on hand, on the real windows and a test
 * database. A purchase order is closed, copied into a receiving voucher and that into a return
 * voucher, all in one editor that loads each new document in place; the vouchers move stock when
 * they are closed. Tests type into the editor's header and line datasets, click its buttons and
 * compare totals, stock quantity, stock value and the cost booked. Questions and errors arrive in
 * the shared prompt, whose answer is set before the click and whose lists are cleared between
 * cases. Settings are global and are put back after each test.
 */
#include "pos/purchasing/Purchasing.h"
#include "data/Dataset.h"
#include "data/DatasetModel.h"
#include "data/FormPlacement.h"
#include "data/Prefs.h"
#include "data/SettingsGlobals.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/controls/RVComboBox.h"
#include "logic/InvChange.h"
#include "logic/ItemStock.h"
#include "logic/MoneyText.h"
#include "logic/SqlValues.h"
#include "logic/VendorDocs.h"
#include "pos/purchasing/VOrder.h"
#include "pos/purchasing/VOrders.h"
#include "pos/purchasing/Vendors.h"
#include "tests/pos/FakeScanDevices.h"
#include "tests/pos/PlanFrame.h"
#include "tests/pos/PosTestBase.h"
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <memory>
#include <tuple>

namespace {

using enum TVendorDocKind;

class PurchasingTest : public PosTestBase
{
protected:
    // Tests here change global settings such as CalcTax, TaxName and TaxRate; they are reset so
    // that they do not leak into the next test. The base class still has to take down the journal
    // and the data module.
    void TearDown() override
    {
        ResetSettingsGlobals();
        PosTestBase::TearDown();
    }
    int Vendor(const QString &fname, const QString &lname, const QString &company, const QString &phone)
    {
        return Value(QStringLiteral("insert into Vendor (fname, lname, company, phone) values (?, ?, ?, ?) "
                                    "returning vendorid"),
                     {fname, lname, company, phone})
            .toInt();
    }
    // Steps through the rows in the order shown and leaves the last one current, so a caller that
    // acts on a certain row has to move there afterwards.
    QStringList VendorRows(TfrmVendors *page)
    {
        QStringList rows;
        Dataset &ds = *page->qryList;
        for (int r = 0; r < ds.RecordCount(); ++r) {
            ds.SetCurrentRow(r);
            rows << ds.FieldByName(QStringLiteral("lname")).AsString();
        }
        return rows;
    }
    double OnHand(int ItemId) { return StockJournal->GetOnHandQty(ItemId); }
    // The current line as typed: its quantity and cost, posted.
    static void TypeLine(Dataset &Lines, double Qty, const char16_t *Cost)
    {
        Lines.Edit();
        Lines.FieldByName(QStringLiteral("qty")).SetAsFloat(Qty);
        Lines.FieldByName(QStringLiteral("cost")).SetAsMoney(Money::fromText(Cost));
        Lines.Post();
    }
    // The editor shows the document after it loaded on show.
    std::unique_ptr<TfrmVOrder> Editor(int VOrderId, TVendorDocKind Kind)
    {
        // The id and the kind are set before show, since showing loads the document. An id of 0
        // makes a new document, and VOrderId then holds its key.
        auto editor = std::make_unique<TfrmVOrder>();
        editor->VOrderId = VOrderId;
        editor->DocKind = int(Kind);
        editor->resize(900, 700);
        editor->show();
        return editor;
    }
    // A new document of the kind with coffee 10 x 8.00 and milk 20 x 1.00, shown in its editor.
    struct CoffeeAndMilk
    {
        // Item keys, kept so that a test can find the lines and ask for the stock of each item.
        int Coffee, Milk;
        std::unique_ptr<TfrmVOrder> Editor;
    };
    CoffeeAndMilk CoffeeAndMilkDoc(const char *Case, TVendorDocKind Kind)
    {
        // The case's name becomes part of the item names, so the loops below get new items with no
        // earlier stock. The members are initialised in order, both items first and the editor
        // last.
        CoffeeAndMilk doc{NewItem(QStringLiteral("Coffee ") + QLatin1String(Case), "0", "1", "1"),
                          NewItem(QStringLiteral("Milk ") + QLatin1String(Case), "0", "1", "1"),
                          Editor(0, Kind)};
        // The lines come to 80.00 and 20.00, so the subtotal is 100.00 and a line's share of it
        // can be read as a percentage.
        for (const auto &[item, qty, cost] :
             {std::tuple{doc.Coffee, 10, u"8"}, std::tuple{doc.Milk, 20, u"1"}}) {
            doc.Editor->AddItem(item);
            TypeLine(*doc.Editor->qryVOItems, qty, cost);
        }
        // Runs the work queued while the lines were typed, so that callers start from settled
        // totals.
        QCoreApplication::processEvents();
        return doc;
    }
    // Cuts the document shown to Qty of its coffee: the milk's line deleted, the coffee's quantity typed.
    static void CutToCoffee(const CoffeeAndMilk &Doc, double Qty)
    {
        // The coffee's line is left in edit state, not posted: the header's amounts are expected
        // to follow the typed quantity at once. A failed assertion returns from this helper alone,
        // not from the test that called it.
        Dataset &lines = *Doc.Editor->qryVOItems;
        ASSERT_TRUE(lines.Locate(QStringLiteral("itemid"), Doc.Milk));
        Doc.Editor->DeleteLine();
        ASSERT_TRUE(lines.Locate(QStringLiteral("itemid"), Doc.Coffee));
        lines.Edit();
        lines.FieldByName(QStringLiteral("qty")).SetAsFloat(Qty);
        QCoreApplication::processEvents();
    }
    // The unit cost at which the return voucher sent its goods back.
    Money ReturnCost(int VOrderId)
    {
        // The stock change is reached through its order line. The query is meant for a voucher
        // with a single line left, because just one value is taken from it.
        return MoneyValue(Value(QStringLiteral("select c.cost from InvChange c join VOItem l on l.voitemid = "
                                               "c.orderitemid where c.changetypeid = 13 and l.vorderid = ?"),
                                {VOrderId}));
    }
};

} // namespace

// From the main window "Choose" is hidden; from a document it shows, stands on its vendor and stores the
// chosen one in the document.
TEST_F(PurchasingTest, VendorsChooseOnlyForADocument)
{
    // Ann sorts before Bob, so a page that merely stood on its first row would fail the check on
    // the current vendor below.
    Vendor(QStringLiteral("Ann"), QStringLiteral("Able"), QString(), QStringLiteral("555-1234"));
    const int bob =
        Vendor(QStringLiteral("Bob"), QStringLiteral("Baker"), QStringLiteral("Bakery"), QString());
    TfrmVendors page;
    page.resize(800, 600);
    int opened = 0;
    page.OpenVOrder = [&](int Id) { opened = Id; };
    // With both ids 0 the page has no document to choose for, which is how the main window opens
    // it.
    page.SetVendorIds(0, 0);
    page.show();
    EXPECT_FALSE(page.btnChoose->isVisible());
    EXPECT_FALSE(page.pgcVendor->isTabVisible(1)) << "Purchase Orders hidden";
    EXPECT_EQ(page.findChild<QLabel *>("lblStreet1")->text(), "Street1:");
    SaveRendering(QStringLiteral("pos-vendors"), &page);
    page.hide();

    const int doc = NewVOrder(dm.co, vkPurchaseOrder);
    // The ids are set while the page is hidden, and showing it again makes it reload and stand on
    // Bob.
    page.SetVendorIds(bob, doc);
    page.show();
    EXPECT_TRUE(page.btnChoose->isVisible());
    EXPECT_EQ(page.qryList->FieldByName(QStringLiteral("vendorid")).AsInteger(), bob);
    // Choosing stores the vendor in the document and then hands the document's id to OpenVOrder,
    // so both effects are checked.
    QTest::mouseClick(page.btnChoose, Qt::LeftButton);
    EXPECT_EQ(Value(QStringLiteral("select vendorid from VOrder where vorderid = ?"), {doc}).toInt(), bob);
    EXPECT_EQ(opened, doc);
    EXPECT_TRUE(prompt.Errors.isEmpty());
}

TEST_F(PurchasingTest, VendorsSearchAndDelete)
{
    Vendor(QStringLiteral("Ann"), QStringLiteral("Able"), QString(), QStringLiteral("555-1234"));
    Vendor(QStringLiteral("Cleo"), QStringLiteral("O'Neil"), QString(), QString());
    Vendor(QStringLiteral("Dan"), QStringLiteral("Zed"), QStringLiteral("100% Fresh"), QString());
    TfrmVendors page;
    page.show();
    const struct
    {
        const char *name, *text;
        QStringList found;
    } cases[] = {
        {"part of a phone number", "5-12", {"Able"}},
        {"a name with a quote, any case", "o'NEIL", {"O'Neil"}},
        {"a percent sign is no wildcard", "100%", {"Zed"}},
        {"nothing", "xyz", {}},
    };
    // Each search runs on the same page and replaces the one before. "5-12" is found inside
    // 555-1234, and "100%" finds Zed by the company 100% Fresh.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        page.cbxSearch->setCurrentText(QLatin1String(c.text));
        QTest::mouseClick(page.btnFindNow, Qt::LeftButton);
        EXPECT_EQ(VendorRows(&page), c.found);
        // The text just searched for is entry 0 after each search, so the history grows at the
        // top.
        EXPECT_EQ(page.cbxSearch->itemText(0), QLatin1String(c.text)) << "history, newest first";
    }
    // Clear brings back the three vendors in order of last name and empties the search text.
    QTest::mouseClick(page.btnClear, Qt::LeftButton);
    EXPECT_EQ(VendorRows(&page), (QStringList{"Able", "O'Neil", "Zed"}));
    EXPECT_EQ(page.cbxSearch->currentText(), "");
    // Listing the rows left the last one current, so the cursor is put back on the first vendor
    // before Delete.
    page.qryList->First();
    // Return presses the box's default button. The handler must be set before the click, which
    // blocks while the box is open.
    OnNextModal([](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Return); });
    QTest::mouseClick(page.findChild<TKeltroButton *>("btnDelete"), Qt::LeftButton);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from Vendor")).toInt(), 3) << "Enter alone says No";
    // This time the Yes button itself is clicked, and the count falls from 3 to 2.
    const auto [caption, question] = ClickAndAnswer(page.findChild<TKeltroButton *>("btnDelete"), true);
    EXPECT_EQ(question, "Are you sure you want to delete this vendor?");
    EXPECT_EQ(Value(QStringLiteral("select count(*) from Vendor")).toInt(), 2);
    EXPECT_TRUE(prompt.Errors.isEmpty());
}

// A vendor whom documents name stays, and the refusal counts the documents; the others can go.
TEST_F(PurchasingTest, VendorWithDocumentsIsNotDeleted)
{
    // Ann has no company, so the refusal must name her by first and last name; the other vendor is
    // named by the company.
    const int ann = Vendor(QStringLiteral("Ann"), QStringLiteral("Able"), QString(), QString());
    const int bakery =
        Vendor(QStringLiteral("Bob"), QStringLiteral("Baker"), QStringLiteral("Bakery"), QString());
    // New documents are made first and given their vendor by an update. Ann gets two of different
    // kinds, which tests the plural and shows that the count spans kinds; the bakery gets one for
    // the singular.
    for (const auto &[vendor, kind] : {std::pair{ann, vkPurchaseOrder}, std::pair{ann, vkReturnVoucher},
                                       std::pair{bakery, vkReceivingVoucher}})
        dm.co.Run(QStringLiteral("update VOrder set vendorid = ? where vorderid = ?"),
                  {vendor, NewVOrder(dm.co, kind)});
    TfrmVendors page;
    page.show();
    const struct
    {
        int vendor;
        const char *refusal;
    } cases[] = {
        {ann, "The vendor \"Ann Able\" cannot be deleted: 2 purchase documents are from this vendor."},
        {bakery, "The vendor \"Bakery\" cannot be deleted: 1 purchase document is from this vendor."},
    };
    for (const auto &c : cases) {
        // Cleared for each case, so that exactly one error is expected from each refusal.
        prompt.Errors.clear();
        ASSERT_TRUE(page.qryList->Locate(QStringLiteral("vendorid"), c.vendor));
        // The question is answered with Yes, so it is the documents that keep the vendor and not
        // the answer.
        ClickAndAnswer(page.findChild<TKeltroButton *>("btnDelete"), true);
        ASSERT_EQ(prompt.Errors.size(), 1) << c.vendor;
        EXPECT_EQ(prompt.Errors[0].message(), QLatin1String(c.refusal));
    }
    // Both vendors are still in the table and in the list shown.
    EXPECT_EQ(Value(QStringLiteral("select count(*) from Vendor")).toInt(), 2);
    EXPECT_EQ(page.qryList->RecordCount(), 2);
}

// Purchase order, then a receiving voucher made from it and closed, then a return voucher of that, closed
// and deleted: the stock follows; a scan adds a line; captions and buttons follow the kind.
TEST_F(PurchasingTest, FromPurchaseOrderToReturnVoucher)
{
    // The fake scanner must exist before the editor is shown, because the editor adds its scan
    // handler then.
    FakeScanDevices devices;
    // These settings are made before the editor opens, as it arranges its tax fields and captions
    // by them.
    Prefs->UseBarcodeReader = true;
    CalcTax = true;
    TaxName = QStringLiteral("VAT");
    const int flour = NewItem(QStringLiteral("Flour"), "1", "1", "1"); // scans find sale items
    dm.co.Run(QStringLiteral("update Item set barcode = '4006', status = 0 where itemid = ?"), {flour});

    auto editor = Editor(0, vkPurchaseOrder);
    ASSERT_NE(editor->VOrderId, 0) << "a document made on show";
    EXPECT_EQ(editor->windowTitle(), "Purchase Order");
    EXPECT_EQ(editor->btnList->text(), "Purchase Orders");
    EXPECT_TRUE(editor->edtTax[0]->isVisibleTo(editor.get()));
    EXPECT_FALSE(editor->edtTax[1]->isVisibleTo(editor.get())) << "a tax not charged is hidden";
    EXPECT_EQ(editor->lblTax[0]->text(), "VAT");
    ASSERT_EQ(devices.Scanner.Handlers.size(), 1) << "the scanner pushed on show";
    // Calls the handler as a scan would; barcode 4006 finds the flour and adds a line for it.
    devices.Scanner.Handlers.last()(QStringLiteral("4006"));
    ASSERT_EQ(editor->qryVOItems->RecordCount(), 1);
    editor->qryVOItems->Edit();
    editor->qryVOItems->FieldByName(QStringLiteral("qty")).SetAsFloat(4);
    editor->qryVOItems->FieldByName(QStringLiteral("cost")).SetAsMoney(Money::fromText(u"2.5"));
    editor->qryVOItems->Post();
    // 4 x 2.50 makes the subtotal 10.00, and the freight of 2.00 then brings the total to 12.00 as
    // soon as the field is set.
    EXPECT_EQ(editor->qryVOrder->FieldByName(QStringLiteral("subtotal")).AsMoney(), Money::fromText(u"10"));
    editor->qryVOrder->FieldByName(QStringLiteral("freight")).SetAsMoney(Money::fromText(u"2"));
    EXPECT_EQ(editor->qryVOrder->FieldByName(QStringLiteral("total")).AsMoney(), Money::fromText(u"12"));
    editor->edtDiscount->setFocus();
    SaveRendering(QStringLiteral("pos-vorder-open"), editor.get());

    // Closing swaps the buttons: Close disappears, and the copy button appears with the name of
    // the next kind of document.
    QTest::mouseClick(editor->btnClose, Qt::LeftButton);
    EXPECT_FALSE(editor->btnClose->isVisibleTo(editor.get()));
    EXPECT_TRUE(editor->btnCopy->isVisibleTo(editor.get()));
    EXPECT_EQ(editor->btnCopy->text(), "Create Receive Voucher");
    EXPECT_DOUBLE_EQ(OnHand(flour), 0) << "a purchase order moves no stock";

    // The copy is opened in the same editor, so its id, kind and captions change in place and the
    // pointer to the editor stays good.
    QTest::mouseClick(editor->btnCopy, Qt::LeftButton);
    EXPECT_EQ(editor->windowTitle(), "Receiving Voucher");
    EXPECT_EQ(editor->DocKind, int(vkReceivingVoucher));
    // Changing a caption only posts a layout request. Delivering it here makes the widths below
    // those of the new captions.
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (const TKeltroButton *button : {editor->btnList, editor->btnCopy})
        EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()))
            << "the kind's caption is whole: " << button->text().toStdString();
    // Closing the receiving voucher brings in 4 units worth 10.00 for the goods plus 2.00 freight,
    // so the stock is valued at 12.00, or 3.00 each.
    QTest::mouseClick(editor->btnClose, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(OnHand(flour), 4);
    EXPECT_EQ(StockJournal->GetStockValue(flour), Money::fromText(u"12")) << "freight spread over the line";
    SaveRendering(QStringLiteral("pos-vorder-closed"), editor.get());

    QTest::mouseClick(editor->btnCopy, Qt::LeftButton);
    EXPECT_EQ(editor->windowTitle(), "Return Voucher");
    EXPECT_FALSE(editor->btnCopy->isVisibleTo(editor.get()));
    // Closing the return voucher sends the 4 units back and leaves none on hand.
    QTest::mouseClick(editor->btnClose, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(OnHand(flour), 0);
    // The key is kept so that the table can be asked for this document after it has been deleted.
    const int returned = editor->VOrderId;
    int listed = -1;
    // After a delete the editor calls ShowList with the kind of the deleted document, so the user
    // comes back to the matching list.
    editor->ShowList = [&](int Kind) { listed = Kind; };
    prompt.Answer = true;
    QTest::mouseClick(editor->btnDelete, Qt::LeftButton);
    EXPECT_EQ(prompt.YesNoQuestions.value(0), "Are you sure you want to delete this order?");
    EXPECT_EQ(prompt.DefaultNo, prompt.YesNoQuestions) << "No is the default";
    EXPECT_EQ(listed, int(vkReturnVoucher));
    EXPECT_EQ(Value(QStringLiteral("select count(*) from VOrder where vorderid = ?"), {returned}).toInt(), 0);
    // Deleting the closed return voucher undoes its stock movement, so the on-hand quantity goes
    // from 0 back to 4.
    EXPECT_DOUBLE_EQ(OnHand(flour), 4) << "the return reversed";
    editor->hide();
    EXPECT_TRUE(devices.Scanner.Handlers.isEmpty()) << "popped on hide";
    EXPECT_TRUE(prompt.ErrorTexts().isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
}

// An invalid discount is refused with 644 and the field keeps its value; percent and amount follow each
// other.
TEST_F(PurchasingTest, DiscountFieldsCheckEachOther)
{
    // The line keeps the quantity 1 it was added with, so a cost of 80 makes the subtotal 80.00.
    const int flour = NewItem(QStringLiteral("Flour"), "0", "1", "1");
    auto editor = Editor(0, vkPurchaseOrder);
    editor->AddItem(flour);
    editor->qryVOItems->Edit();
    editor->qryVOItems->FieldByName(QStringLiteral("cost")).SetAsMoney(Money::fromText(u"80"));
    editor->qryVOItems->Post();
    Dataset &o = *editor->qryVOrder;
    // 12.5 % of 80.00 is 10.00, which leaves a total of 70.00.
    o.FieldByName(QStringLiteral("disc_perc")).SetAsFloat(12.5);
    EXPECT_EQ(o.FieldByName(QStringLiteral("discount")).AsMoney(), Money::fromText(u"10"));
    EXPECT_EQ(o.FieldByName(QStringLiteral("total")).AsMoney(), Money::fromText(u"70"));
    // A discount may not exceed the subtotal: 80.01 is more than 80.00, so the field throws and
    // still holds 10.00.
    EXPECT_THROW(o.FieldByName(QStringLiteral("discount")).SetAsMoney(Money::fromText(u"80.01")), AppError);
    EXPECT_EQ(o.FieldByName(QStringLiteral("discount")).AsMoney(), Money::fromText(u"10"));
    // The other direction: 20.00 of 80.00 sets the percentage to 25.
    o.FieldByName(QStringLiteral("discount")).SetAsMoney(Money::fromText(u"20"));
    EXPECT_DOUBLE_EQ(o.FieldByName(QStringLiteral("disc_perc")).AsFloat(), 25);
    // The header has not been posted by the test, so the 60.00 read from the table next can only
    // have been written by hiding the editor.
    editor->hide();
    EXPECT_DOUBLE_EQ(
        Value(QStringLiteral("select total from VOrder where vorderid = ?"), {editor->VOrderId}).toDouble(),
        60)
        << "hiding posts the header";
}

// A header changed on a screen whose document another workstation closed meanwhile is refused (17003) and the
// stored header stays as the close left it.
TEST_F(PurchasingTest, HeaderOfADocumentClosedElsewhereIsNotWritten)
{
    const int flour = NewItem(QStringLiteral("Flour"), "0", "1", "1");
    auto editor = Editor(0, vkReceivingVoucher);
    editor->AddItem(flour);
    editor->qryVOItems->Post();
    Dataset &o = *editor->qryVOrder;
    // Brings the header to rest, so that the freight typed next is the one change waiting to be
    // posted.
    PostIfEditing(o);
    const int id = editor->VOrderId;
    o.Edit();
    o.FieldByName(QStringLiteral("freight")).SetAsMoney(Money::fromText(u"5"));
    // Closes the document in the database behind the editor's back; the editor still takes it for
    // open.
    CloseVOrder(dm.co, id);
    try {
        o.Post();
        // Reached only if Post did not throw, which would mean that the closed document was
        // changed.
        ADD_FAILURE() << "posted";
    } catch (const AppError &e) {
        EXPECT_EQ(e.textNo(), 17003);
    }
    // The freight may be stored as null, so it is read as 0; what matters is that the 5.00 did not
    // arrive.
    EXPECT_DOUBLE_EQ(
        Value(QStringLiteral("select coalesce(freight, 0) from VOrder where vorderid = ?"), {id}).toDouble(),
        0);
    // Drops the refused change, so that no header edit is pending when the editor is destroyed.
    o.Cancel();
}

// The list shows the documents of its kind; Delete asks and removes the current one.
// The main window's header names the kind of the document docked once it has loaded, not the kind of the one
// shown before it.
TEST_F(PurchasingTest, HeaderNamesTheKindOfTheDocumentShown)
{
    // The frame has to be registered before ShowVOrder, which docks the editor in its panel and
    // sets its caption.
    PlanFrame frame;
    const int order = NewVOrder(dm.co, vkPurchaseOrder);
    const int voucher = NewVOrder(dm.co, vkReceivingVoucher);
    ShowVOrder(order, int(vkPurchaseOrder));
    EXPECT_EQ(frame.Header, "Purchase Order");
    ShowVOrder(voucher, int(vkReceivingVoucher));
    EXPECT_EQ(frame.Header, "Receiving Voucher");
    // Goes back to the first document, so the caption is seen to change in both directions.
    ShowVOrder(order, int(vkPurchaseOrder));
    EXPECT_EQ(frame.Header, "Purchase Order");
}

// The amounts of the first document an editor opens are in the money format, as those of the next ones are.
TEST_F(PurchasingTest, TheFirstDocumentOpenedShowsItsAmountsAsMoney)
{
    const int first = NewVOrder(dm.co, vkReceivingVoucher);
    const int next = NewVOrder(dm.co, vkReceivingVoucher);
    // The amounts are written straight to the table, so the editor has to format them from a plain
    // load, with no typing involved.
    dm.co.Run(QStringLiteral("update VOrder set subtotal = 100, total = 100, freight = 0, discount = 0 "
                             "where vorderid = ?"),
              {first});
    dm.co.Run(QStringLiteral("update VOrder set subtotal = 45, total = 45, freight = 0, discount = 0 "
                             "where vorderid = ?"),
              {next});
    auto editor = Editor(first, vkReceivingVoucher);
    SaveRendering(QStringLiteral("pos-vorder-first-opened"), editor.get());
    // Reads the texts of the edit fields and not the dataset's values, since the format is what is
    // tested.
    const auto shown = [&editor] {
        return QStringList{editor->edtSubtotal->text(), editor->edtDiscount->text(),
                           editor->edtFreight->text()};
    };
    EXPECT_EQ(shown(), QStringList({"100.00", "0.00", "0.00"}));
    // Loads the second document into the editor already shown, which is the path that later
    // documents take.
    editor->VOrderId = next;
    editor->LoadVOrder();
    EXPECT_EQ(shown(), QStringList({"45.00", "0.00", "0.00"}));
}

// The list shows one kind through the data module's shared query. Show passes the current
// document's id on, New passes 0 and Delete asks first.
TEST_F(PurchasingTest, ListOfAKind)
{
    // A document of the other kind, which must not be listed and must survive the delete below.
    NewVOrder(dm.co, vkPurchaseOrder);
    const int voucher = NewVOrder(dm.co, vkReceivingVoucher);
    TfrmVOrders list;
    // The kind is set before show, as the list loads its rows then.
    list.DocKind = int(vkReceivingVoucher);
    list.resize(640, 400);
    int opened = -1;
    list.OpenVOrder = [&](int Id, int) { opened = Id; };
    list.show();
    ASSERT_EQ(frmDM->qryVOrders->RecordCount(), 1);
    EXPECT_EQ(frmDM->qryVOrders->FieldByName(QStringLiteral("statusname")).AsString(), "open");
    SaveRendering(QStringLiteral("pos-vorders"), &list);
    QTest::mouseClick(list.btnShow, Qt::LeftButton);
    EXPECT_EQ(opened, voucher);
    QTest::mouseClick(list.btnNew, Qt::LeftButton);
    // An id of 0 is what makes the editor create a new document.
    EXPECT_EQ(opened, 0);
    prompt.Answer = true;
    QTest::mouseClick(list.btnDelete, Qt::LeftButton);
    EXPECT_EQ(prompt.YesNoQuestions.value(0), "Are you sure you want to delete it?");
    EXPECT_EQ(prompt.DefaultNo, prompt.YesNoQuestions) << "No is the default";
    // One of two documents is left, the purchase order, while the list of receiving vouchers is
    // empty.
    EXPECT_EQ(Value(QStringLiteral("select count(*) from VOrder")).toInt(), 1);
    EXPECT_EQ(frmDM->qryVOrders->RecordCount(), 0);
    EXPECT_TRUE(prompt.ErrorTexts().isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
}

// A return voucher copied from a receiving voucher and cut to fewer goods books them at the cost they came in
// at: the discount follows its percent as soon as the line changes. 4 kg of coffee at 9.00 are in stock; the
// voucher brings 10 kg at 8.60 less the discount; 2 kg go back.
TEST_F(PurchasingTest, ReturnVoucherBooksTheCostTheGoodsCameInAt)
{
    // First case: 4 x 9.00 plus 86.00 less 10.00 makes 112.00 in stock. The discount is 11.63 % of
    // 86.00, so 2 kg for 17.20 carry 2.00 of it and leave at 7.60 each. That takes 15.20 away and
    // leaves 96.80 for 12 kg, or 8.07 each.
    const struct
    {
        const char *name, *field, *value;
        const char *returnDiscount, *returnTotal, *unitCost, *stockValue, *averageCost;
    } cases[] = {
        {"discount typed as an amount", "discount", "10", "2", "15.2", "7.6", "96.8", "8.07"},
        {"discount typed as a percent", "disc_perc", "25", "4.3", "12.9", "6.45", "87.6", "7.3"},
        {"no discount", "discount", "0", "0", "17.2", "8.6", "104.8", "8.73"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int coffee = NewItem(QLatin1String(c.name), "0", "1", "1");
        // The older stock at 9.00 makes the average cost differ from the voucher's cost, so a
        // return booked at the average would be noticed.
        StockJournal->AddChange(coffee, TInvChangeType::icReceipt, 4, 0, Money::fromText(u"9"));
        auto editor = Editor(0, vkReceivingVoucher);
        editor->AddItem(coffee);
        Dataset &lines = *editor->qryVOItems;
        lines.Edit();
        lines.FieldByName(QStringLiteral("qty")).SetAsFloat(10);
        lines.FieldByName(QStringLiteral("cost")).SetAsMoney(Money::fromText(u"8.6"));
        QCoreApplication::processEvents();
        Dataset &o = *editor->qryVOrder;
        // One statement serves both columns: the table names the field, and a percentage is set
        // through the money type as well.
        o.FieldByName(QLatin1String(c.field)).SetAsMoney(Money::fromText(QString::fromLatin1(c.value)));
        QTest::mouseClick(editor->btnClose, Qt::LeftButton);
        QTest::mouseClick(editor->btnCopy, Qt::LeftButton);
        ASSERT_EQ(editor->DocKind, int(vkReturnVoucher));

        // The dataset now holds the return voucher's copied line, because the same editor loaded
        // the copy.
        lines.First();
        lines.Edit();
        lines.FieldByName(QStringLiteral("qty")).SetAsFloat(2);
        // Runs the queued recalculation with the line still unposted, so the checks see the
        // amounts that follow from typing alone.
        QCoreApplication::processEvents();
        EXPECT_EQ(o.FieldByName(QStringLiteral("subtotal")).AsMoney(), Money::fromText(u"17.2"))
            << "the subtotal follows the line at once";
        EXPECT_EQ(o.FieldByName(QStringLiteral("discount")).AsMoney(),
                  Money::fromText(QString::fromLatin1(c.returnDiscount)));
        EXPECT_EQ(o.FieldByName(QStringLiteral("total")).AsMoney(),
                  Money::fromText(QString::fromLatin1(c.returnTotal)));
        QTest::mouseClick(editor->btnClose, Qt::LeftButton);

        // The return voucher has a single line, and its key leads to the stock change booked for
        // it.
        const int line =
            Value(QStringLiteral("select voitemid from VOItem where vorderid = ?"), {editor->VOrderId})
                .toInt();
        EXPECT_EQ(Money::fromDouble(
                      Value(QStringLiteral(
                                "select cost from InvChange where orderitemid = ? and changetypeid = 13"),
                            {line})
                          .toDouble()),
                  Money::fromText(QString::fromLatin1(c.unitCost)));
        EXPECT_DOUBLE_EQ(OnHand(coffee), 12);
        // 4 kg and 10 kg came in and 2 kg went out, so 12 kg remain. The average cost is the stock
        // value divided by that quantity, rounded to the currency.
        const Money value = StockJournal->GetStockValue(coffee);
        EXPECT_EQ(value, Money::fromText(QString::fromLatin1(c.stockValue)));
        EXPECT_EQ(RoundToCurrency(UnitCostOf(value, OnHand(coffee))),
                  Money::fromText(QString::fromLatin1(c.averageCost)));
        EXPECT_TRUE(prompt.ErrorTexts().isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
    }
}

// Receiving a purchase order a second time asks first, naming the voucher that received it; No makes nothing.
TEST_F(PurchasingTest, SecondReceiptOfAPurchaseOrderAsksFirst)
{
    const int flour = NewItem(QStringLiteral("Flour"), "0", "1", "1");
    auto editor = Editor(0, vkPurchaseOrder);
    editor->AddItem(flour);
    const int order = editor->VOrderId;
    // Closing the order and copying it makes the first receiving voucher, which the later question
    // names.
    QTest::mouseClick(editor->btnClose, Qt::LeftButton);
    QTest::mouseClick(editor->btnCopy, Qt::LeftButton);
    EXPECT_TRUE(prompt.Warnings.isEmpty()) << "the first receipt asks nothing";
    const QString vouchers = QStringLiteral("select count(*) from VOrder where ordertype = 1");
    ASSERT_EQ(Value(vouchers).toInt(), 1);
    // No comes first, so the number of vouchers is still 1 when Yes is tried, and the question
    // names the same voucher in both passes.
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        // The copy left the editor on the receiving voucher, so the order has to be loaded again
        // before its copy button can be used.
        editor->VOrderId = order;
        editor->LoadVOrder();
        prompt.Answer = yes;
        QTest::mouseClick(editor->btnCopy, Qt::LeftButton);
        EXPECT_EQ(
            prompt.Warnings,
            QStringList{
                "This purchase order was already received with receiving voucher 1. Receive it again?"});
        EXPECT_EQ(prompt.WarningsDefaultNo, prompt.Warnings) << "No is the default";
        prompt.WarningsDefaultNo.clear();
        // Yes makes a second voucher and moves the editor to it; No leaves the count and the
        // document shown as they were.
        EXPECT_EQ(Value(vouchers).toInt(), yes ? 2 : 1);
        EXPECT_EQ(editor->VOrderId == order, !yes);
        prompt.Warnings.clear();
    }
    EXPECT_TRUE(prompt.ErrorTexts().isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
}

// A return voucher cut to fewer goods than the voucher it copies carries the share of the freight and fee
// that its goods make, as it keeps the discount's percent, so the goods leave at the cost they came in at.
// The purchase order: coffee 10 x 8.00 and milk 20 x 1.00 less 10 %; the return keeps 2 kg of coffee.
TEST_F(PurchasingTest, CutReturnCarriesItsShareOfFreightAndFee)
{
    // First case: 100.00 less 10 % plus 5.00 freight is 95.00, of which the coffee bears 72.00 +
    // 4.00 = 76.00, or 7.60 a kg. The return's 16.00 is 16 % of the goods, so it carries 0.80
    // freight and 1.60 discount and totals 15.20. The coffee left is worth 76.00 - 15.20 = 60.80.
    const struct
    {
        const char *name, *freight, *fee, *typedReturnFreight;
        const char *receiptCost, *returnFreight, *returnFee, *returnTotal, *returnCost, *coffeeLeft;
    } cases[] = {
        {"freight", "5", "0", nullptr, "7.6", "0.8", "0", "15.2", "7.6", "60.8"},
        {"freight and fee", "5", "2.5", nullptr, "7.8", "0.8", "0.4", "15.6", "7.8", "62.4"},
        {"freight typed on the return stays", "5", "0", "1", "7.6", "1", "0", "15.4", "7.7", "60.6"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const CoffeeAndMilk doc = CoffeeAndMilkDoc(c.name, vkPurchaseOrder);
        const int coffee = doc.Coffee, milk = doc.Milk;
        TfrmVOrder *editor = doc.Editor.get();
        Dataset &o = *editor->qryVOrder;
        o.FieldByName(QStringLiteral("disc_perc")).SetAsFloat(10);
        o.FieldByName(QStringLiteral("freight")).SetAsMoney(Money::fromText(QString::fromLatin1(c.freight)));
        o.FieldByName(QStringLiteral("fee")).SetAsMoney(Money::fromText(QString::fromLatin1(c.fee)));
        // Closes the order, copies it into a receiving voucher and closes that, so the discount,
        // freight and fee have to pass through one copy before the goods are valued.
        QTest::mouseClick(editor->btnClose, Qt::LeftButton);
        QTest::mouseClick(editor->btnCopy, Qt::LeftButton);
        QTest::mouseClick(editor->btnClose, Qt::LeftButton);
        EXPECT_EQ(StockJournal->GetStockValue(coffee),
                  Money::fromText(QString::fromLatin1(c.receiptCost)) * 10);

        QTest::mouseClick(editor->btnCopy, Qt::LeftButton);
        ASSERT_EQ(editor->DocKind, int(vkReturnVoucher));
        // A null entry means that nothing is typed. The freight is typed before the cut, so the
        // cut is what could overwrite it: 16.00 - 1.60 + 1.00 gives 15.40, or 7.70 a kg.
        if (c.typedReturnFreight) {
            o.Edit();
            o.FieldByName(QStringLiteral("freight"))
                .SetAsMoney(Money::fromText(QString::fromLatin1(c.typedReturnFreight)));
        }
        CutToCoffee(doc, 2);
        // 2 x 8.00 is 16.00, and the 10 % discount on it is 1.60 in each of the cases.
        EXPECT_EQ(o.FieldByName(QStringLiteral("subtotal")).AsMoney(), Money::fromText(u"16"));
        EXPECT_EQ(o.FieldByName(QStringLiteral("discount")).AsMoney(), Money::fromText(u"1.6"));
        EXPECT_EQ(o.FieldByName(QStringLiteral("freight")).AsMoney(),
                  Money::fromText(QString::fromLatin1(c.returnFreight)));
        EXPECT_EQ(o.FieldByName(QStringLiteral("fee")).AsMoney(),
                  Money::fromText(QString::fromLatin1(c.returnFee)));
        EXPECT_EQ(o.FieldByName(QStringLiteral("total")).AsMoney(),
                  Money::fromText(QString::fromLatin1(c.returnTotal)));
        QTest::mouseClick(editor->btnClose, Qt::LeftButton);

        EXPECT_EQ(ReturnCost(editor->VOrderId), Money::fromText(QString::fromLatin1(c.returnCost)));
        // 10 kg less the 2 kg sent back; the milk's line was deleted from the return, so its 20
        // stay.
        EXPECT_DOUBLE_EQ(OnHand(coffee), 8);
        EXPECT_EQ(StockJournal->GetStockValue(coffee), Money::fromText(QString::fromLatin1(c.coffeeLeft)));
        EXPECT_DOUBLE_EQ(OnHand(milk), 20) << "the milk stays";
        EXPECT_TRUE(prompt.ErrorTexts().isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
    }
}

// Duplicating a closed voucher moves its goods again only when the user says so, asked with No as the
// default; an open one is duplicated without a question. 30 kg of coffee at 7.60 are in stock; the voucher
// moves 10 kg.
TEST_F(PurchasingTest, DuplicateOfAClosedVoucherAsksFirst)
{
    // The receiving voucher takes the stock from 30 to 40 and its duplicate to 50, worth 50 x 7.60
    // = 380. The return voucher goes from 30 to 20 and then 10, worth 76.
    const struct
    {
        const char *name;
        TVendorDocKind kind;
        const char *question;
        double onHandOnce, onHandTwice;
        const char *valueTwice;
    } cases[] = {
        {"receiving voucher", vkReceivingVoucher,
         "The goods of receiving voucher %1 were already received. Receive them again?", 40, 50, "380"},
        {"return voucher", vkReturnVoucher,
         "The goods of return voucher %1 were already sent back. Send them back again?", 20, 10, "76"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int coffee = NewItem(QStringLiteral("Coffee ") + QLatin1String(c.name), "0", "1", "1");
        StockJournal->AddChange(coffee, TInvChangeType::icReceipt, 30, 0, Money::fromText(u"7.6"));
        auto editor = Editor(0, c.kind);
        editor->AddItem(coffee);
        TypeLine(*editor->qryVOItems, 10, u"7.6");
        const int voucher = editor->VOrderId;
        // The question is built with the number the editor shows for this voucher, so it must name
        // the voucher being duplicated.
        const QString question = QLatin1String(c.question).arg(editor->edtCode->text());
        QTest::mouseClick(editor->btnClose, Qt::LeftButton);
        EXPECT_DOUBLE_EQ(OnHand(coffee), c.onHandOnce);
        // Counts the documents of this case's kind. The two cases use different kinds, so the
        // first does not disturb the second's numbers.
        const QString documents =
            QStringLiteral("select count(*) from VOrder where ordertype = %1").arg(int(c.kind));
        // After No the editor is still on the closed voucher, which is why the second pass can
        // click Duplicate without loading it again.
        for (const bool yes : {false, true}) {
            SCOPED_TRACE(yes ? "Yes" : "No");
            prompt.Answer = yes;
            QTest::mouseClick(editor->btnDuplicate, Qt::LeftButton);
            EXPECT_EQ(prompt.WarningsDefaultNo, QStringList{question});
            prompt.WarningsDefaultNo.clear();
            EXPECT_EQ(Value(documents).toInt(), yes ? 2 : 1);
            EXPECT_EQ(editor->VOrderId == voucher, !yes);
            EXPECT_EQ(editor->btnClose->isVisibleTo(editor.get()), yes) << "the copy is open";
        }
        // The duplicate moves goods when it is closed, not when it is made.
        QTest::mouseClick(editor->btnClose, Qt::LeftButton);
        EXPECT_DOUBLE_EQ(OnHand(coffee), c.onHandTwice) << "moved once more";
        EXPECT_EQ(StockJournal->GetStockValue(coffee), Money::fromText(QString::fromLatin1(c.valueTwice)));

        // Starts a third document, which is left open. Its duplicate is the fourth of this kind,
        // and the stock stays as it was because neither has been closed.
        editor->VOrderId = 0;
        editor->LoadVOrder();
        editor->AddItem(coffee);
        QTest::mouseClick(editor->btnDuplicate, Qt::LeftButton);
        EXPECT_TRUE(prompt.WarningsDefaultNo.isEmpty()) << "an open voucher moved nothing yet";
        EXPECT_EQ(Value(documents).toInt(), 4);
        EXPECT_DOUBLE_EQ(OnHand(coffee), c.onHandTwice);
        EXPECT_TRUE(prompt.ErrorTexts().isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
    }
}

// The taxes of a return voucher cut to fewer goods follow the share of the receiving voucher's goods it
// keeps, as its freight and fee do, unless typed on the return or worked out by the automatic purchase taxes.
// The voucher: coffee 10 x 8.00 and milk 20 x 1.00; the return keeps 3 kg of coffee (24.00 of 100.00).
TEST_F(PurchasingTest, CutReturnCarriesItsShareOfTheTaxes)
{
    // Both are global settings used for the automatic taxes; TearDown resets them.
    CalcTax = true;
    TaxRate = 6.5;
    // The first case takes 24 % of the 6.50 typed on the voucher, which is 1.56, so 25.56 for 3 kg
    // is 8.52 each. In the automatic case the voucher's tax is 6.5 % of the 80.00 of coffee, or
    // 5.20. A 24 % share of that would be 1.248, but taxing the return's 24.00 gives 1.56, so the
    // result shows which rule was used.
    const struct
    {
        const char *name;
        bool automatic;
        const char *voucherTax, *typedReturnTax;
        const char *returnTax, *returnTotal, *returnCost;
    } cases[] = {
        {"tax typed on the voucher", false, "6.5", nullptr, "1.56", "25.56", "8.52"},
        {"tax typed on the return stays", false, "6.5", "2", "2", "26", "8.6667"},
        {"automatic taxes of the milk-free return", true, nullptr, nullptr, "1.56", "25.56", "8.52"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Prefs->AutoCalcTaxesOnPurchases = c.automatic;
        const CoffeeAndMilk doc = CoffeeAndMilkDoc(c.name, vkReceivingVoucher);
        // The milk becomes nontaxable after its line was added, so the totals have to be worked
        // out again by the call below.
        dm.co.Run(QStringLiteral("update Item set nontaxable = '1' where itemid = ?"), {doc.Milk});
        TfrmVOrder *editor = doc.Editor.get();
        Dataset &o = *editor->qryVOrder;
        editor->CalcTotals(); // the milk is not taxed
        if (c.voucherTax)
            o.FieldByName(QStringLiteral("tax1"))
                .SetAsMoney(Money::fromText(QString::fromLatin1(c.voucherTax)));
        QTest::mouseClick(editor->btnClose, Qt::LeftButton);
        QTest::mouseClick(editor->btnCopy, Qt::LeftButton);
        ASSERT_EQ(editor->DocKind, int(vkReturnVoucher));
        // As with the freight, the tax is typed before the cut and must outlast it: 24.00 + 2.00
        // is 26.00, or 8.6667 a kg.
        if (c.typedReturnTax) {
            o.Edit();
            o.FieldByName(QStringLiteral("tax1"))
                .SetAsMoney(Money::fromText(QString::fromLatin1(c.typedReturnTax)));
        }
        // Keeps 3 kg at 8.00, which is 24.00 of the voucher's 100.00.
        CutToCoffee(doc, 3);
        EXPECT_EQ(o.FieldByName(QStringLiteral("tax1")).AsMoney(),
                  Money::fromText(QString::fromLatin1(c.returnTax)));
        EXPECT_EQ(o.FieldByName(QStringLiteral("total")).AsMoney(),
                  Money::fromText(QString::fromLatin1(c.returnTotal)));
        QTest::mouseClick(editor->btnClose, Qt::LeftButton);

        // The cost is compared to four decimals, not rounded to the currency, as 26.00 / 3 shows.
        EXPECT_EQ(ReturnCost(editor->VOrderId), Money::fromText(QString::fromLatin1(c.returnCost)));
        EXPECT_DOUBLE_EQ(OnHand(doc.Coffee), 7);
        EXPECT_TRUE(prompt.ErrorTexts().isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
    }
}
