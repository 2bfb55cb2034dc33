/*
 * Takes transfer slips through their editor and their list against a test database, with fakes in
 * place of the scanner, the report viewer and the slip printout. The editor test follows one slip
 * from creation to deletion and checks the stock at both locations after closing and again after
 * deleting. Stock is read for the current location, a global that the helper switches for the
 * length of one query. The list test starts from a row inserted directly and reads the shared
 * dataset behind the list.
 */
#include "data/Dataset.h"
#include "data/Prefs.h"
#include "data/SettingsGlobals.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "logic/InvChange.h"
#include "logic/SmtpMail.h"
#include "logic/WorkStation.h"
#include "pos/catalog/ChooseItem.h"
#include "pos/inventory/TSlip.h"
#include "pos/inventory/TSlips.h"
#include "tests/dbsupport/FakeReportViewer.h"
#include "tests/pos/FakeScanDevices.h"
#include "tests/pos/PosTestBase.h"
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace {

// The printout of a slip, as the reports library registers it.
class FakeTransferSlipDocuments : public TTransferSlipDocuments
{
public:
    // Registers itself for its own lifetime; the destructor clears the entry so that no pointer to
    // a dead object stays behind.
    FakeTransferSlipDocuments() { Services::Register<TTransferSlipDocuments>(this); }
    ~FakeTransferSlipDocuments() override { Services::Register<TTransferSlipDocuments>(nullptr); }
    // The id in the text lets the test tell from the viewer which slip was printed.
    QString TransferSlipHtml(int SlipId) override { return QStringLiteral("slip %1").arg(SlipId); }
};

class TransferSlipPagesTest : public PosTestBase
{
protected:
    // The location and the settings are globals that would carry over into the next test, so they
    // are reset before the base class cleans up.
    void TearDown() override
    {
        CurrentStockLocID = 1;
        ResetSettingsGlobals();
        PosTestBase::TearDown();
    }
    // GetOnHandQty takes no location, so the switch object must live until the quantity has been
    // read. The slip test checks afterwards that the current location is 1 again.
    double OnHandAt(int ItemId, int StockLocID)
    {
        const TStockLocSwitch at(StockLocID);
        return StockJournal->GetOnHandQty(ItemId);
    }
};

} // namespace

// Stock received at Main goes to Bar on a slip filled through the picker and a scan, closed and printed, then
// deleted: the stock follows; the closed slip is read-only.
TEST_F(TransferSlipPagesTest, SlipFromMainToBar)
{
    // Declared before the editor, which pushes its scan handler on show; being destroyed in
    // reverse order, the editor goes first.
    FakeScanDevices devices;
    FakeReportViewer viewer;
    FakeTransferSlipDocuments printouts;
    Prefs->UseBarcodeReader = true;
    const int bar =
        Value(QStringLiteral("insert into StockLoc (name) values ('Bar') returning stocklocid")).toInt();
    const int flour = NewItem(QStringLiteral("Flour"), "1", "1", "1"),
              sugar = NewItem(QStringLiteral("Sugar"), "1", "1", "1");
    dm.co.Run(QStringLiteral("update Item set barcode = '4006', status = 0 where itemid = ?"), {sugar});
    // Ten of each are booked at the current location, Main, before the slip exists; the quantities
    // expected later start from these.
    StockJournal->AddChange(flour, TInvChangeType::icReceipt, 10, 0, Money::fromText(u"2"));
    StockJournal->AddChange(sugar, TInvChangeType::icReceipt, 10, 0, Money::fromText(u"1"));

    TfrmTSlip editor;
    editor.resize(900, 700);
    editor.show();
    ASSERT_NE(editor.TSlipId, 0) << "a slip made on show";
    EXPECT_EQ(editor.cbxFromStockLoc->currentText(), "Main");
    EXPECT_EQ(editor.cbxToStockLoc->currentText(), "Main");
    const int barIndex = editor.cbxToStockLoc->findText(QStringLiteral("Bar"));
    editor.cbxToStockLoc->setCurrentIndex(barIndex);
    // Setting the index in code does not emit activated, which Qt sends only for a choice by the
    // user, so the signal is emitted by hand.
    editor.cbxToStockLoc->activated(barIndex); // as the user chooses

    editor.edtSearch->setText(QStringLiteral("Flour"));
    // The handler must be in place before Return is pressed, because the picker is modal and the
    // key click does not return until it closes.
    OnNextModal([](QWidget *modal) {
        QTest::keyClick(static_cast<TfrmChooseItem *>(modal)->grdItems, Qt::Key_Return);
    });
    QTest::keyClick(editor.edtSearch, Qt::Key_Return);
    ASSERT_EQ(devices.Scanner.Handlers.size(), 1) << "the scanner pushed on show";
    // Calls the editor's handler directly with the barcode given to Sugar above; the scan adds a
    // second line, with quantity 1.
    devices.Scanner.Handlers.last()(QStringLiteral("4006"));
    ASSERT_EQ(editor.qryTSItems->RecordCount(), 2);
    editor.qryTSItems->First();
    editor.qryTSItems->Edit();
    // No Post is called here: after the pending events have run, the new quantity must already be
    // in the table.
    editor.qryTSItems->FieldByName(QStringLiteral("qty")).SetAsFloat(4);
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(Value(QStringLiteral("select qty from TSItem where itemid = ?"), {flour}).toDouble(), 4)
        << "a changed quantity posted at once";
    SaveRendering(QStringLiteral("pos-tslip-open"), &editor);

    QTest::mouseClick(editor.btnClose, Qt::LeftButton);
    EXPECT_TRUE(prompt.ErrorTexts().isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
    EXPECT_FALSE(editor.btnClose->isVisibleTo(&editor));
    EXPECT_FALSE(editor.edtSearch->isEnabled()) << "a closed slip is read-only";
    EXPECT_EQ(editor.edtStatus->text(), "closed");
    // Flour moves 4 of 10, leaving 6 at Main and 4 at Bar; Sugar keeps its scanned quantity of 1,
    // so 9 and 1.
    EXPECT_DOUBLE_EQ(OnHandAt(flour, 1), 6);
    EXPECT_DOUBLE_EQ(OnHandAt(flour, bar), 4);
    EXPECT_DOUBLE_EQ(OnHandAt(sugar, 1), 9);
    EXPECT_DOUBLE_EQ(OnHandAt(sugar, bar), 1);
    EXPECT_EQ(CurrentStockLocID, 1);
    SaveRendering(QStringLiteral("pos-tslip-closed"), &editor);

    QTest::mouseClick(editor.btnPrint, Qt::LeftButton);
    EXPECT_EQ(viewer.Shown, QStringList{QStringLiteral("slip %1").arg(editor.TSlipId)});
    EXPECT_TRUE(MailSubject.startsWith(QLatin1String("Transfer Slip from ")));

    bool listed = false;
    editor.ShowList = [&] { listed = true; };
    prompt.Answer = true;
    QTest::mouseClick(editor.btnDelete, Qt::LeftButton);
    EXPECT_EQ(prompt.YesNoQuestions.value(0), "Are you sure you want to delete this transfer slip?");
    // Both lists being equal means that each question asked so far had No as its default.
    EXPECT_EQ(prompt.DefaultNo, prompt.YesNoQuestions) << "No is the default";
    EXPECT_TRUE(listed);
    // The 4 moved units return: 6 + 4 = 10 at Main and 4 - 4 = 0 at Bar.
    EXPECT_DOUBLE_EQ(OnHandAt(flour, 1), 10) << "the closed slip reversed";
    EXPECT_DOUBLE_EQ(OnHandAt(flour, bar), 0);
    editor.hide();
    EXPECT_TRUE(devices.Scanner.Handlers.isEmpty()) << "popped on hide";
    EXPECT_TRUE(prompt.ErrorTexts().isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
}

// The list shows the slips; Show opens the current one; Delete asks and removes it.
TEST_F(TransferSlipPagesTest, ListOfSlips)
{
    // Inserted before the list is shown, so that showing it has one row to load. Both locations
    // are 1, which the dataset must resolve to the name Main.
    const int slip = Value(QStringLiteral("insert into TSlip (sdate, status, fromstocklocid, tostocklocid) "
                                          "values ('2024-03-05', 0, 1, 1) returning tslipid"))
                         .toInt();
    TfrmTSlips list;
    list.resize(800, 400);
    list.show();
    ASSERT_EQ(frmDM->qryTSlips->RecordCount(), 1);
    EXPECT_EQ(frmDM->qryTSlips->FieldByName(QStringLiteral("fromstocklocname")).AsString(), "Main");
    SaveRendering(QStringLiteral("pos-tslips"), &list);
    prompt.Answer = true;
    QTest::mouseClick(list.btnDelete, Qt::LeftButton);
    EXPECT_EQ(prompt.YesNoQuestions.value(0), "Are you sure you want to delete it?");
    EXPECT_EQ(prompt.DefaultNo, prompt.YesNoQuestions) << "No is the default";
    EXPECT_EQ(Value(QStringLiteral("select count(*) from TSlip where tslipid = ?"), {slip}).toInt(), 0);
    // The row has to leave the loaded dataset too, not just the table in the database.
    EXPECT_EQ(frmDM->qryTSlips->RecordCount(), 0);
}
