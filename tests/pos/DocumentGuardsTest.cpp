/*
 * Plays a stale screen against a document that a second connection has closed or edited, and
 * checks the refusal, the stored rows and the stock after it. SetUp gives the stock that the later
 * arithmetic starts from; the Show helpers open an editor on an open document, and Elsewhere then
 * changes the database behind that editor. The tests drive the change through datasets, editor
 * methods or real widget events and compare the stored text before and after. Questions and errors
 * go to the shared prompt object, so its answers are set before an action and its records are
 * cleared between passes. The current stock location is shared state too, and reads or bookings at
 * the Bar switch it for their own scope.
 */
#include "data/Dataset.h"
#include "data/FormPlacement.h"
#include "data/Prefs.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/system/Errors.h"
#include "logic/InvChange.h"
#include "logic/TransferSlips.h"
#include "logic/VendorDocs.h"
#include "logic/WorkStation.h"
#include "pos/inventory/TSlip.h"
#include "pos/inventory/TSlips.h"
#include "pos/purchasing/VOrder.h"
#include "tests/dbsupport/DMTestBase.h"
#include "tests/support/TestSupport.h"
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <functional>

// Two workstations on one database through the server: this process shows a purchase document or a transfer
// slip, and another workstation closes it meanwhile. Every change the screen still offers is refused with the
// document's own text and writes nothing; deleting the document afterwards reverses exactly what was booked.

namespace {

class DocumentGuardsTest : public DMTestBase
{
protected:
    // Leaves 10 Cola worth 10 at location 1, Beer without stock, and a second location without
    // any. The location is set before the first booking because AddChange takes no location
    // argument.
    void SetUp() override
    {
        DMTestBase::SetUp();
        // A fatal failure in the base set-up returns only from that function, so it is asked for
        // here before dm is used.
        if (HasFatalFailure()) return;
        Prefs = std::make_unique<TPrefs>();
        CurrentStockLocID = 1;
        RegisterStockJournal(dm->co);
        Cola = StockItem("Cola", 10, "1");
        Beer = StockItem("Beer", 0, "0");
        Bar =
            Value(QStringLiteral("insert into StockLoc (name) values ('Bar') returning stocklocid")).toInt();
    }
    // Undoes SetUp in reverse: the journal was registered on dm->co, so it is freed before the
    // base class takes its own set-up down. The location is put back to 1 because it outlives the
    // fixture.
    void TearDown() override
    {
        FreeStockJournal();
        Prefs.reset();
        CurrentStockLocID = 1;
        DMTestBase::TearDown();
    }
    int StockItem(const char *Name, double Qty, const char *Cost)
    {
        const int item = Value(QStringLiteral("insert into Item (name, isstockitem, ispurchaseitem) "
                                              "values (?, '1', '1') returning itemid"),
                               {QLatin1String(Name)})
                             .toInt();
        // With a quantity of 0 no journal row is written at all, so Beer begins with no booking
        // rather than with one of zero.
        if (Qty != 0)
            StockJournal->AddChange(item, TInvChangeType::icReceipt, Qty, 0,
                                    Money::fromText(QString::fromLatin1(Cost)));
        return item;
    }
    double OnHandAt(int ItemId, int StockLocID)
    {
        // The switch needs a name: an unnamed temporary would be destroyed at the end of its own
        // statement, before the quantity is read. GetOnHandQty takes just the item and depends on
        // the location in force.
        const TStockLocSwitch at(StockLocID);
        return StockJournal->GetOnHandQty(ItemId);
    }
    Money ValueAt(int ItemId, int StockLocID)
    {
        const TStockLocSwitch at(StockLocID);
        return StockJournal->GetStockValue(ItemId);
    }
    // The editor on a new open receiving voucher of 2 Cola at Cost, its header saved.
    void ShowColaVoucher(TfrmVOrder &Editor, const char16_t *Cost)
    {
        // The kind is set before show(), since the tests read the editor's VOrderId straight after
        // it and expect a receiving voucher there.
        Editor.DocKind = int(TVendorDocKind::vkReceivingVoucher);
        Editor.show();
        Editor.AddItem(Cola);
        Editor.qryVOItems->Edit();
        Editor.qryVOItems->FieldByName(QStringLiteral("qty")).SetAsFloat(2);
        Editor.qryVOItems->FieldByName(QStringLiteral("cost")).SetAsMoney(Money::fromText(Cost));
        Editor.qryVOItems->Post();
        PostIfEditing(*Editor.qryVOrder);
    }
    // The editor on a new open slip from the workstation's location to the Bar.
    void ShowSlipToBar(TfrmTSlip &Editor)
    {
        // The slip is made and given its destination before the editor opens. Updating the row
        // behind an open editor would make its header stale, which is the very situation some of
        // the tests set up later.
        Editor.TSlipId = NewTSlip(dm->co, 1);
        Exec(QStringLiteral("update TSlip set tostocklocid = ? where tslipid = ?"), {Bar, Editor.TSlipId});
        Editor.show();
    }
    // Runs Work on another workstation's connection and fails the test on its error.
    void Elsewhere(const std::function<void(Connection &)> &Work)
    {
        // One workstation is run, so its error text is errors[0], empty on success. Waiting for
        // the result here means that the change is stored before the caller goes on.
        const std::vector<std::string> errors = RunWorkstations(1, [&](Connection &co, int) { Work(co); });
        // A failed ASSERT leaves this helper but not the test that called it, so the steps after
        // it still run.
        ASSERT_EQ(errors[0], "");
    }
    // Every stored row a stale change could touch: the document's row, its lines and the journal.
    QString Snapshot(const QString &Header, const QString &Lines, int Key)
    {
        // Both subqueries take the same Key, one parameter each. In SQL a null operand makes the
        // whole concatenation null, and two nulls would compare equal whatever was written, so a
        // nullable column such as freight is wrapped in coalesce by the caller.
        return Value(QStringLiteral("select (%1) || '|' || (%2) || '|' || (select count(*) || ' ' || "
                                    "coalesce(sum(qty), 0) from InvChange) from rdb$database")
                         .arg(Header, Lines),
                     {Key, Key})
            .toString();
    }
    // Changes a field of the shown row and posts it; a refused post leaves the row as it was.
    static void Stale(Dataset &ds, const char *Field, const QVariant &Value)
    {
        ds.Edit();
        ds.FieldByName(QLatin1String(Field)).SetValue(Value);
        try {
            ds.Post();
        } catch (...) {
            // Without the cancel the dataset would stay in edit with the refused value, and the
            // next change in the list would start from it. The exception goes on to the caller,
            // which checks its number.
            ds.Cancel();
            throw;
        }
    }
    // Each stale change, which must raise AppError TextNo and leave the snapshot as it was.
    void ExpectRefused(const std::vector<std::pair<const char *, std::function<void()>>> &Changes, int TextNo,
                       const std::function<QString()> &Stored)
    {
        // Read once, before the first change: all changes are measured against the same text, so a
        // write that slips through also fails the comparisons after it.
        const QString before = Stored();
        for (const auto &[name, change] : Changes) {
            SCOPED_TRACE(name);
            try {
                change();
                // Reached when the change raised nothing. It records a failure without throwing,
                // so the comparison below still shows whether something was written.
                ADD_FAILURE() << "accepted";
            } catch (const AppError &e) {
                EXPECT_EQ(e.textNo(), TextNo) << e.what();
            }
            // Stands after the catch so that it covers both a refused and an accepted change.
            EXPECT_EQ(Stored(), before);
        }
    }

    // Deleting a slip whose Cola was used at the Bar warned that the stock there goes negative, each question
    // with No as its default; the questions are forgotten for the next.
    void ExpectColaUsedWarning()
    {
        // The whole list is compared, so a second warning, or one that also names Beer, fails as
        // well.
        EXPECT_EQ(prompt.Warnings, QStringList{"The goods of this transfer slip were already used at the "
                                               "destination: deleting it makes the stock of Cola negative "
                                               "there. Delete it anyway?"});
        // Comparing the two lists shows that each question asked was also recorded as defaulting
        // to No. Errors are not cleared here, which lets the tests check them once after both
        // passes.
        EXPECT_EQ(prompt.DefaultNo, prompt.YesNoQuestions) << "No is the default of both questions";
        prompt.DefaultNo.clear();
        prompt.YesNoQuestions.clear();
        prompt.Warnings.clear();
    }
    // The stored row as "a b c": amounts in their shortest exact text, dates as yyyy-MM-dd, null as "null".
    QString Stored(const QString &Sql, int Key)
    {
        // Doubles pass through Money to lose their trailing zeros: a freight of 4 reads "4", where
        // a concatenation made by the database gives "4.0000". A key without a row gives an empty
        // string.
        QSqlQuery q = dm->co.Run(Sql, {Key});
        QStringList values;
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                values << (q.isNull(i) ? QStringLiteral("null")
                           : q.value(i).metaType().id() == QMetaType::Double
                               ? Money::fromDouble(q.value(i).toDouble()).toText()
                           : q.value(i).metaType().id() == QMetaType::QDateTime
                               ? q.value(i).toDate().toString(QStringLiteral("yyyy-MM-dd"))
                               : q.value(i).toString());
        return values.join(QLatin1Char(' '));
    }

    // Keys filled by SetUp for each test; 0 until then.
    int Cola = 0, Beer = 0, Bar = 0;
};

} // namespace

TEST_P(DocumentGuardsTest, VoucherClosedElsewhereIsNotChanged)
{
    TfrmVOrder editor;
    editor.DocKind = int(TVendorDocKind::vkReceivingVoucher);
    editor.show();
    const int id = editor.VOrderId;
    editor.AddItem(Cola);
    Dataset &lines = *editor.qryVOItems;
    Dataset &header = *editor.qryVOrder;
    lines.Edit();
    lines.FieldByName(QStringLiteral("qty")).SetAsFloat(2);
    lines.FieldByName(QStringLiteral("cost")).SetAsMoney(Money::fromText(u"1.5"));
    lines.Post();
    // Saves the header as well before the other workstation closes the voucher, so that the
    // refusals below come from the changes listed there and not from an edit left over.
    header.Post();
    Elsewhere([&](Connection &co) { CloseVOrder(co, id); });
    EXPECT_DOUBLE_EQ(OnHandAt(Cola, 1), 12);

    const QString file = dataDir.filePath(QStringLiteral("lines.csv"));
    QFile csv(file);
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write("Beer,5,1\n");
    // Closing flushes the line to disk; ImportLines opens the file by its path.
    csv.close();
    // Each entry takes another way to the database: a posted line, an added line, a deleted one,
    // an import and the header itself. All must end in the same refusal, so none of them may rely
    // on the status the screen still shows.
    ExpectRefused(
        {{"a line's quantity", [&] { Stale(lines, "qty", 5); }},
         {"a line added", [&] { editor.AddItem(Beer); }},
         {"a line deleted", [&] { editor.DeleteLine(); }},
         {"lines imported", [&] { editor.ImportLines(file, 0); }},
         {"the header", [&] { Stale(header, "freight", QVariant::fromValue(Money::fromText(u"3"))); }}},
        17003, [&] {
            return Snapshot(QStringLiteral("select status || ' ' || coalesce(freight, 0) || ' ' || total "
                                           "from VOrder where vorderid = ?"),
                            QStringLiteral("select list(itemid || ' ' || qty || ' ' || cost) from VOItem "
                                           "where vorderid = ?"),
                            id);
        });

    prompt.Answer = true;
    ASSERT_TRUE(editor.DeleteVOrder());
    EXPECT_DOUBLE_EQ(OnHandAt(Cola, 1), 10);
    // Closing made the value 10 x 1 + 2 x 1.5 = 13. Getting back to exactly 10 means the two leave
    // at their own cost of 1.5; at an average of about 1.08 they would leave 10.83 behind.
    EXPECT_EQ(ValueAt(Cola, 1), Money::fromText(u"10"));
    // Neither the refused add nor the import of 5 Beer left any stock.
    EXPECT_DOUBLE_EQ(OnHandAt(Beer, 1), 0);
}

TEST_P(DocumentGuardsTest, SlipClosedElsewhereIsNotChanged)
{
    TfrmTSlip editor;
    ShowSlipToBar(editor);
    const int id = editor.TSlipId;
    editor.AddItem(Cola);
    Dataset &lines = *editor.qryTSItems;
    Dataset &header = *editor.qryTSlip;
    lines.Edit();
    lines.FieldByName(QStringLiteral("qty")).SetAsFloat(3);
    lines.Post();
    // Moves 3 of the 10 Cola, leaving 7 here and 3 at the Bar.
    Elsewhere([&](Connection &co) { CloseTSlip(co, id); });
    EXPECT_DOUBLE_EQ(OnHandAt(Cola, 1), 7);
    EXPECT_DOUBLE_EQ(OnHandAt(Cola, Bar), 3);

    ExpectRefused({{"a line's quantity", [&] { Stale(lines, "qty", 5); }},
                   {"a line added", [&] { editor.AddItem(Beer); }},
                   {"a line deleted", [&] { editor.DeleteLine(); }},
                   {"the destination", [&] { Stale(header, "tostocklocid", 1); }}},
                  17030, [&] {
                      return Snapshot(
                          QStringLiteral("select status || ' ' || fromstocklocid || ' ' || tostocklocid "
                                         "from TSlip where tslipid = ?"),
                          QStringLiteral("select list(itemid || ' ' || qty) from TSItem where tslipid = ?"),
                          id);
                  });

    prompt.Answer = true;
    ASSERT_TRUE(editor.DeleteTSlip());
    // The Bar still holds all 3, so taking them back ends at 0 and not below, and no warning is
    // due.
    EXPECT_TRUE(prompt.Warnings.isEmpty()) << "nothing was used at the destination";
    EXPECT_DOUBLE_EQ(OnHandAt(Cola, 1), 10);
    EXPECT_DOUBLE_EQ(OnHandAt(Cola, Bar), 0);
    EXPECT_EQ(ValueAt(Cola, 1), Money::fromText(u"10"));
    // The value must return to zero along with the quantity; an amount left on an empty location
    // would show that the reversal used another cost than the transfer.
    EXPECT_EQ(ValueAt(Cola, Bar), Money());
}

// A header that another workstation changed while the document stayed open is not overwritten by a screen
// that read it before; read again, it is written.
TEST_P(DocumentGuardsTest, HeaderChangedElsewhereIsNotOverwritten)
{
    TfrmVOrder voucher;
    voucher.DocKind = int(TVendorDocKind::vkReceivingVoucher);
    voucher.show();
    TfrmTSlip slip;
    ShowSlipToBar(slip);
    const QDateTime eta(QDate(2031, 5, 6), QTime(0, 0));
    // Each case changes one column elsewhere and a different one here. Even edits that do not
    // touch the same field must be refused, because the row as a whole is no longer the one that
    // was read.
    const struct
    {
        const char *name;
        QString change, stored;
        int key, textNo;
        Dataset *header;
        const char *field;
        QVariant value;
        std::function<void()> read;
    } cases[] = {
        {"voucher", QStringLiteral("update VOrder set freight = 4 where vorderid = ?"),
         QStringLiteral("select freight || ' ' || coalesce(fee, 0) from VOrder where vorderid = ?"),
         voucher.VOrderId, 17011, voucher.qryVOrder, "fee", QVariant::fromValue(Money::fromText(u"2")),
         [&] { voucher.LoadVOrder(); }},
        {"slip", QStringLiteral("update TSlip set fromstocklocid = 9 where tslipid = ?"),
         QStringLiteral(
             "select fromstocklocid || ' ' || extract(year from etadate) from TSlip where tslipid = ?"),
         slip.TSlipId, 17032, slip.qryTSlip, "etadate", eta, [&] { slip.LoadDocument(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Elsewhere([&](Connection &co) { co.Run(c.change, {c.key}); });
        // Read after the change elsewhere, so it already holds that change. A slip without an ETA
        // makes its concatenation null, which reads as an empty string; once a year is written the
        // text is no longer empty.
        const QString before = Value(c.stored, {c.key}).toString();
        ExpectRefused({{"stale", [&] { Stale(*c.header, c.field, c.value); }}}, c.textNo,
                      [&] { return Value(c.stored, {c.key}).toString(); });
        EXPECT_EQ(Value(c.stored, {c.key}).toString(), before);
        c.read();
        // The same edit as the refused one. The reload is the sole difference, so an exception
        // here fails the test.
        Stale(*c.header, c.field, c.value);
        EXPECT_NE(Value(c.stored, {c.key}).toString(), before) << "written once read again";
    }
    // Both changes stand side by side: 4 from the other workstation and 2 from this screen. Had
    // the post written back the freight read at the start, the 4 would be gone.
    EXPECT_EQ(Value(QStringLiteral("select freight || ' ' || fee from VOrder where vorderid = ?"),
                    {voucher.VOrderId})
                  .toString(),
              "4.0000 2.0000");
    EXPECT_EQ(
        Value(QStringLiteral("select fromstocklocid from TSlip where tslipid = ?"), {slip.TSlipId}).toInt(),
        9);
}

// A header that another workstation changed while this screen showed it: what was typed here, refused when
// leaving the page, is named and not written; shown again, the page shows it over the stored values, and
// leaving once more saves it beside the other workstation's change.
TEST_P(DocumentGuardsTest, HeaderChangedElsewhereKeepsWhatWasTyped)
{
    TfrmVOrder voucher;
    ShowColaVoucher(voucher, u"1.5");
    TfrmTSlip slip;
    ShowSlipToBar(slip);
    // Types through the widget instead of the dataset. With the old text selected, the first key
    // replaces it rather than adding to it.
    const auto typeFreight = [&](const char *Freight) {
        voucher.edtFreight->selectAll();
        QTest::keyClicks(voucher.edtFreight, QLatin1String(Freight));
    };
    const QString amounts = QStringLiteral("select freight, fee, total from VOrder where vorderid = ?");
    // The placeholder takes the captions of what the other workstation changed, not of what was
    // typed here: the second case types a freight and is told of Fee and Total.
    const QString document = QStringLiteral(
        "Another workstation changed this document meanwhile: %1. Your changes were not saved; "
        "they are shown again over the stored values, to be saved when you go on.");
    // The cases run in order and the second builds on the first. The goods are 2 x 1.5 = 3, so a
    // typed freight of 4 gives a total of 7; with the fee of 2 added elsewhere it is 9, and a
    // freight of 5 then makes it 10.
    const struct
    {
        const char *name;
        QWidget *page;
        QString change, stored;
        int key;
        std::function<void()> type;
        QString refusal, storedElsewhere;
        std::function<QString()> shown;
        QString shownTyped, storedAfter;
    } cases[] = {
        {"the freight changed on both", &voucher,
         QStringLiteral("update VOrder set freight = 3, total = 6 where vorderid = ?"), amounts,
         voucher.VOrderId, [&] { typeFreight("4"); }, document.arg(QStringLiteral("Freight, Total")),
         QStringLiteral("3 null 6"), [&] { return voucher.edtFreight->text(); }, QStringLiteral("4.00"),
         QStringLiteral("4 null 7")},
        {"the fee changed there, the freight here", &voucher,
         QStringLiteral("update VOrder set fee = 2, total = 9 where vorderid = ?"), amounts, voucher.VOrderId,
         [&] { typeFreight("5"); }, document.arg(QStringLiteral("Fee, Total")), QStringLiteral("4 2 9"),
         [&] { return voucher.edtTotal->text(); }, QStringLiteral("10.00"), QStringLiteral("5 2 10")},
        {"the ETA changed there, the destination here", &slip,
         QStringLiteral("update TSlip set etadate = '2031-05-06' where tslipid = ?"),
         QStringLiteral("select fromstocklocid, tostocklocid, etadate from TSlip where tslipid = ?"),
         slip.TSlipId,
         [&] {
             const int main = slip.cbxToStockLoc->findData(1);
             slip.cbxToStockLoc->setCurrentIndex(main);
             // Qt emits activated for a choice made by the user but not for setCurrentIndex, so
             // the signal is sent by hand to reach what is connected to it.
             Q_EMIT slip.cbxToStockLoc->activated(main); // picked by the user
         },
         QStringLiteral(
             "Another workstation changed this transfer slip meanwhile: ETA. Your changes were not "
             "saved; they are shown again over the stored values, to be saved when you go on."),
         QStringLiteral("1 %1 2031-05-06").arg(Bar),
         [&] { return slip.cbxToStockLoc->currentData().toString(); }, QStringLiteral("1"),
         QStringLiteral("1 1 2031-05-06")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Elsewhere([&](Connection &co) { co.Run(c.change, {c.key}); });
        prompt.Errors.clear();
        c.type();
        // Leaving the page is what tries to save the typed value. Events are processed afterwards
        // so that work queued by the hide is done before the errors are counted.
        c.page->hide();
        QCoreApplication::processEvents();
        // Must be fatal: the next line indexes the first error.
        ASSERT_EQ(prompt.Errors.size(), 1);
        EXPECT_EQ(prompt.Errors[0].message(), c.refusal);
        EXPECT_EQ(Stored(c.stored, c.key), c.storedElsewhere) << "nothing typed here was written";

        c.page->show();
        QCoreApplication::processEvents();
        EXPECT_EQ(c.shown(), c.shownTyped) << "what was typed is in view again";
        c.page->hide();
        QCoreApplication::processEvents();
        // Still the one error from the first attempt, so leaving the second time was accepted. The
        // count holds because the errors are cleared once per case.
        EXPECT_EQ(prompt.Errors.size(), 1) << prompt.ErrorTexts().join('\n').toStdString();
        EXPECT_EQ(Stored(c.stored, c.key), c.storedAfter);
        // Brings the page back before the next case changes the row elsewhere, so that the screen
        // again holds an older state than the database.
        c.page->show();
    }
}

// A closed slip whose goods were partly used at the destination: deleting it says the stock there will go
// negative and does nothing on No; Yes deletes it.
TEST_P(DocumentGuardsTest, DeletingASlipWhoseGoodsWereUsedAsksFirst)
{
    TfrmTSlip editor;
    ShowSlipToBar(editor);
    editor.AddItem(Cola);
    editor.AddItem(Beer);
    // Returns from the Beer line, added last, to the Cola line. Beer keeps the quantity it was
    // added with, which the figures below take as 1.
    editor.qryTSItems->First();
    editor.qryTSItems->Edit();
    editor.qryTSItems->FieldByName(QStringLiteral("qty")).SetAsFloat(4);
    editor.qryTSItems->Post();
    // Gives the slip one Beer to move. It stays unused at the Bar, so the warning must name Cola
    // alone.
    StockJournal->AddChange(Beer, TInvChangeType::icReceipt, 1, 0, Money::fromText(u"2"));
    editor.CloseTSlip();
    Elsewhere([&](Connection &co) {
        const TStockLocSwitch atBar(Bar);
        // Uses 3 of the 4 Cola that arrived, leaving 1 at the Bar.
        TInvChange(co).AddChange(Cola, TInvChangeType::icStockOut, -3, 0, Money());
    });
    // No comes first, because Yes removes the slip that both passes need.
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        // The first answer is for the ordinary delete question, the second for the warning about
        // used goods.
        prompt.Answers = {true, yes};
        EXPECT_EQ(editor.DeleteTSlip(), yes);
        ExpectColaUsedWarning();
        // Deleting takes back all 4 although 1 is left: 1 - 4 = -3 at the Bar, and 6 + 4 = 10
        // here.
        EXPECT_DOUBLE_EQ(OnHandAt(Cola, Bar), yes ? -3 : 1);
        EXPECT_DOUBLE_EQ(OnHandAt(Cola, 1), yes ? 10 : 6);
        EXPECT_DOUBLE_EQ(OnHandAt(Beer, 1), yes ? 1 : 0);
        EXPECT_EQ(Value(QStringLiteral("select count(*) from TSlip")).toInt(), yes ? 0 : 1);
    }
    EXPECT_TRUE(prompt.ErrorTexts().isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
}

// Another workstation closed the document while this screen still shows it open: a quantity typed in the
// grid and posted with Enter is refused once, and the page then shows the document as stored, closed with the
// stored quantity, so that nothing done after it repeats the refusal.
TEST_P(DocumentGuardsTest, RefusedEditShowsTheStoredDocument)
{
    TfrmVOrder voucher;
    ShowColaVoucher(voucher, u"9");
    TfrmTSlip slip;
    ShowSlipToBar(slip);
    slip.AddItem(Cola);
    slip.qryTSItems->Edit();
    slip.qryTSItems->FieldByName(QStringLiteral("qty")).SetAsFloat(3);
    slip.qryTSItems->Post();
    // Plain copies for the workstation callbacks, which then need not read the editors.
    const int voucherId = voucher.VOrderId, slipId = slip.TSlipId;
    const struct
    {
        const char *name;
        QWidget *page;
        TKeltroDBGrid *grid;
        Dataset *lines;
        QLineEdit *status;
        std::function<void(Connection &)> close;
        int textNo;
        double stored;
    } cases[] = {
        {"voucher", &voucher, voucher.grdVOItems, voucher.qryVOItems, voucher.edtStatus,
         [&](Connection &co) { CloseVOrder(co, voucherId); }, 17003, 2},
        {"slip", &slip, slip.grdTSItems, slip.qryTSItems, slip.edtStatus,
         [&](Connection &co) { CloseTSlip(co, slipId); }, 17030, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Elsewhere(c.close);
        prompt.Errors.clear();
        // Confirms that the screen has not noticed the close; otherwise the edit below would not
        // be a stale one.
        ASSERT_EQ(c.status->text(), "open") << "as the screen read it";
        // Row 0, column 1 is the quantity cell. This starts the edit as typing would, and the
        // Return key after it posts the value.
        ASSERT_TRUE(c.grid->model()->setData(c.grid->model()->index(0, 1), QStringLiteral("50")));
        QTest::keyClick(c.grid, Qt::Key_Return);
        QCoreApplication::processEvents();
        ASSERT_EQ(prompt.Errors.size(), 1) << prompt.ErrorTexts().join('\n').toStdString();
        EXPECT_EQ(prompt.Errors[0].textNo(), c.textNo);
        EXPECT_EQ(c.status->text(), "closed");
        // An edit left pending would be posted again when the page is hidden, and the refusal
        // would come a second time.
        EXPECT_EQ(c.lines->State(), DatasetState::Browse);
        EXPECT_DOUBLE_EQ(c.lines->FieldByName(QStringLiteral("qty")).AsFloat(), c.stored);
        SaveRendering(QStringLiteral("pos-refused-%1").arg(QLatin1String(c.name)), c.page);
        c.page->hide();
        QCoreApplication::processEvents();
        EXPECT_EQ(prompt.Errors.size(), 1) << "nothing left that repeats it";
    }
    EXPECT_DOUBLE_EQ(OnHandAt(Cola, 1), 9) << "2 received, 3 sent to the Bar";
    EXPECT_DOUBLE_EQ(OnHandAt(Cola, Bar), 3);
}

// Deleting from the list of slips asks what the editor asks: a closed slip whose goods were partly used at
// the destination is deleted only once the warning is answered Yes.
TEST_P(DocumentGuardsTest, ListDeletesASlipAsTheEditorDoes)
{
    const int id = NewTSlip(dm->co, 1);
    // Set before the slip is closed, since closing books the goods to the destination stored at
    // that moment.
    Exec(QStringLiteral("update TSlip set tostocklocid = ? where tslipid = ?"), {Bar, id});
    const int line = AddTSlipLine(dm->co, id, Cola);
    Exec(QStringLiteral("update TSItem set qty = 4 where tsitemid = ?"), {line});
    CloseTSlip(dm->co, id);
    Elsewhere([&](Connection &co) {
        const TStockLocSwitch atBar(Bar);
        TInvChange(co).AddChange(Cola, TInvChangeType::icStockOut, -3, 0, Money());
    });
    // Opened after the slip is closed and its goods used, so the list reads the final state.
    TfrmTSlips list;
    list.show();
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        prompt.Answers = {true, yes};
        QTest::mouseClick(list.btnDelete, Qt::LeftButton);
        // Checked before the helper below, which clears the questions. value(0) gives an empty
        // string when nothing was asked, so the comparison fails instead of the index.
        EXPECT_EQ(prompt.YesNoQuestions.value(0), "Are you sure you want to delete it?");
        ExpectColaUsedWarning();
        EXPECT_DOUBLE_EQ(OnHandAt(Cola, Bar), yes ? -3 : 1);
        EXPECT_DOUBLE_EQ(OnHandAt(Cola, 1), yes ? 10 : 6);
        EXPECT_EQ(Value(QStringLiteral("select count(*) from TSlip")).toInt(), yes ? 0 : 1);
        // The table was counted above; this counts the rows the list shows, which must follow the
        // deletion without being opened again.
        EXPECT_EQ(frmDM->qryTSlips->RecordCount(), yes ? 0 : 1);
    }
    EXPECT_TRUE(prompt.ErrorTexts().isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
}

// Runs on the server alone, because the tests need a second connection working on the same
// database while the screen is open.
INSTANTIATE_TEST_SUITE_P(Db, DocumentGuardsTest, ::testing::Values(Where::Server), WhereName);
