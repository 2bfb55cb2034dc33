/*
 * Drives the stocktake page against a real test database: a test puts items on hand through the
 * stock journal, types counts into the page's dataset and clicks Update or changes the location.
 * What the page did is then read back from its dataset, from the PhysCount table, from the
 * journal's on-hand quantities and from the questions and errors the prompt collected. A typed
 * count goes to PhysCount for its item and location first and changes stock only when it is
 * booked. The journal works at the current stock location, so tests that need another one switch
 * it for a short while. The last test covers the modal dialog that picks the report to print.
 */
#include "data/Dataset.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "logic/InvChange.h"
#include "logic/PhysInv.h"
#include "logic/WorkStation.h"
#include "pos/inventory/PhysInv.h"
#include "pos/inventory/PhysInvPrintOpts.h"
#include "pos/setup/ChooseCurrentLocations.h"
#include "tests/pos/PosTestBase.h"
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QTest>
#include <QTimer>

namespace {

class PhysInvPageTest : public PosTestBase
{
protected:
    // NewItem takes no code or serialized flag, so both are set by a second statement. The receipt
    // is booked at the current stock location at a unit cost of 2, which the cost checks below
    // rely on.
    int Stock(const char *Name, const char *Code, double Qty, const char *Serialized = "0")
    {
        const int item = NewItem(QLatin1String(Name), "0", "1", "1");
        dm.co.Run(QStringLiteral("update Item set code = ?, serialized = ? where itemid = ?"),
                  {QLatin1String(Code), QLatin1String(Serialized), item});
        // With a quantity of 0 the item gets no stock movement at all, which is how a test makes
        // an item this location has never moved.
        if (Qty != 0) StockJournal->AddChange(item, TInvChangeType::icReceipt, Qty, 0, Money::fromText(u"2"));
        return item;
    }
    // Gives one "code difference" text per row in the page's order. An uncounted row has an empty
    // difference and so ends in a blank, as in "A1 ". The walk leaves the dataset at its end, so
    // callers locate a row before they edit.
    QStringList Rows(TfrmPhysInv &page)
    {
        QStringList rows;
        Dataset &ds = *page.qryPhysInv;
        for (ds.First(); !ds.Eof(); ds.Next())
            rows << ds.FieldByName(QStringLiteral("code")).AsString() + QLatin1Char(' ') +
                        ds.FieldByName(QStringLiteral("physdiff")).DisplayText();
        return rows;
    }
};

} // namespace

TEST_F(PhysInvPageTest, ListsTheCountableItemsOfTheLocation)
{
    // Only Cola and Water should be listed: the third item has no movement, Phone is serialized
    // and Juice is moved to another location below.
    Stock("Cola", "B2", 4);
    Stock("Water", "A1", 2);
    Stock("Never moved", "C3", 0);
    Stock("Phone", "D4", 1, "1");
    const int juice = Stock("Juice", "E5", 0);
    StockJournal->AddChange(juice, TInvChangeType::icReceipt, 1, 0, Money::fromText(u"2"));
    // Moves Juice's receipt to location 2, so the item has a movement but none at location 1.
    dm.co.Run(QStringLiteral("update InvChange set stocklocid = 2 where itemid = ?"), {juice});
    TfrmPhysInv page;
    page.resize(800, 500);
    page.show();
    EXPECT_EQ(page.cbxInvCat->itemText(0), "All categories");
    EXPECT_EQ(Rows(page), (QStringList{"A1 ", "B2 "})) << "by code; only items moved at this location";
    Dataset &ds = *page.qryPhysInv;
    ASSERT_TRUE(ds.Locate(QStringLiteral("code"), QStringLiteral("B2")));
    ds.Edit();
    ds.FieldByName(QStringLiteral("physqty")).SetAsFloat(5);
    ds.Post();
    // Posting the row already stores the count in PhysCount under location 1, before anything is
    // booked.
    EXPECT_DOUBLE_EQ(Value(QStringLiteral("select p.physqty from PhysCount p join Item i on i.itemid = "
                                          "p.itemid where i.code = 'B2' and p.stocklocid = 1"))
                         .toDouble(),
                     5);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("avgonhcost")).AsMoney(), Money::fromText(u"2"));
    // The count of 5 against 4 on hand gives the difference 1.000. Descending order by code puts
    // B2 before A1.
    page.grdPhysInv->SetSortFieldName(QStringLiteral("physdiff"));
    page.grdPhysInv->SetSortFieldOrder(sfoDesc);
    page.Requery();
    EXPECT_EQ(Rows(page), (QStringList{"B2 1.000", "A1 "})) << "a sort on Difference orders by Code";
    SaveRendering(QStringLiteral("pos-physinv"), &page);
    // Booking brings the on-hand quantity from 4 to the counted 5 and empties PhysCount, so the
    // same count cannot be booked again from there.
    QTest::mouseClick(page.btnUpdate, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(StockJournal->GetOnHandQty(
                         Value(QStringLiteral("select itemid from Item where code = 'B2'")).toInt()),
                     5);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from PhysCount")).toInt(), 0);
    page.hide();
    EXPECT_FALSE(page.qryPhysInv->Active()) << "hiding closes the query";
    EXPECT_TRUE(prompt.ErrorTexts().isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
}

// Counts pending at this location are discarded only when the user agrees; those of another location are
// neither asked about nor discarded.
TEST_F(PhysInvPageTest, PendingCountsAreDiscardedOnlyWhenTheUserAgrees)
{
    const int cola = Stock("Cola", "B2", 4);
    const QString count = QStringLiteral("select physqty from PhysCount where stocklocid = ?");
    // Each pass writes both counts again, 3 at location 1 and 7 at location 2, so the second pass
    // does not depend on what the first one left.
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        dm.co.Run(
            QStringLiteral("update or insert into PhysCount (itemid, stocklocid, physqty) values (?, 1, 3) "
                           "matching (itemid, stocklocid)"),
            {cola});
        dm.co.Run(
            QStringLiteral("update or insert into PhysCount (itemid, stocklocid, physqty) values (?, 2, 7) "
                           "matching (itemid, stocklocid)"),
            {cola});
        // The answer has to be in place before the page is shown, because showing it asks the
        // question.
        prompt.Answer = yes;
        TfrmPhysInv page;
        page.show();
        EXPECT_EQ(prompt.YesNoQuestions,
                  QStringList{"Counts typed earlier have not been booked. Discard them?"});
        EXPECT_EQ(prompt.DefaultNo, prompt.YesNoQuestions) << "No is the default";
        // The prompt gathers questions across passes; without clearing both lists the second pass
        // would see two questions instead of one.
        prompt.DefaultNo.clear();
        // After Yes the count is gone from the page and from the table; after No the 3 is still
        // there in both.
        EXPECT_EQ(page.qryPhysInv->FieldByName(QStringLiteral("physqty")).IsNull(), yes);
        EXPECT_EQ(Value(count, {1}).isNull(), yes);
        EXPECT_DOUBLE_EQ(Value(count, {2}).toDouble(), 7) << "the other location's count stays";
        prompt.YesNoQuestions.clear();
    }
    // The 7 at location 2 is still stored, so the silence that follows shows that another
    // location's count raises no question.
    dm.co.Run(QStringLiteral("delete from PhysCount where stocklocid = 1"), {});
    TfrmPhysInv page;
    page.show();
    EXPECT_TRUE(prompt.YesNoQuestions.isEmpty()) << "nothing pending here";
}

// Two workstations booking the same counts: the one that comes second books nothing and is told which
// stocktake took them.
TEST_F(PhysInvPageTest, SecondBookingIsToldWhoBookedTheCounts)
{
    const int cola = Stock("Cola", "B2", 4);
    TfrmPhysInv page;
    page.show();
    Dataset &ds = *page.qryPhysInv;
    ASSERT_TRUE(ds.Locate(QStringLiteral("code"), QStringLiteral("B2")));
    ds.Edit();
    ds.FieldByName(QStringLiteral("physqty")).SetAsFloat(6);
    ds.Post();
    // The other booking needs a worker with a name, since the message is expected to end with that
    // name.
    const int other = Value(QStringLiteral("insert into Worker (login, fname, lname) values ('eve', 'Eve', "
                                           "'Stone') returning workerid"))
                          .toInt();
    // Books the counts directly in the database while the page still shows them, which plays the
    // part of the second workstation.
    const int stocktake = BookPhysCounts(dm.co, 0, other);
    ASSERT_NE(stocktake, 0);

    QTest::mouseClick(page.btnUpdate, Qt::LeftButton);
    ASSERT_EQ(prompt.ErrorTexts().size(), 1);
    const QString told = prompt.ErrorTexts()[0];
    // The text is checked at its start and its end because the part between them, which follows
    // "at", varies from run to run.
    EXPECT_TRUE(told.startsWith(
        QStringLiteral("Another workstation has just booked these counts: stocktake No %1 at ")
            .arg(stocktake)))
        << told.toStdString();
    EXPECT_TRUE(told.endsWith(QStringLiteral(" by Eve Stone. Nothing was booked here.")))
        << told.toStdString();
    // The count of 6 against 4 is a difference of 2; booking it a second time would give 8.
    EXPECT_DOUBLE_EQ(StockJournal->GetOnHandQty(cola), 6) << "booked once";
    EXPECT_EQ(Value(QStringLiteral("select count(*) from InvUpdate")).toInt(), 1);

    // The error is cleared so that the second click is judged by itself.
    prompt.Errors.clear();
    QTest::mouseClick(page.btnUpdate, Qt::LeftButton);
    EXPECT_TRUE(prompt.ErrorTexts().isEmpty()) << "nothing to book, and nobody booked since";
}

// The page follows the workstation's stock location when it is changed while the page is shown: it shows the
// new location's stock and counts, and Update books there what is shown; the count typed at Main stays
// Main's.
TEST_F(PhysInvPageTest, ShowsTheLocationItBooksAfterTheLocationChanges)
{
    const int cola = Stock("Cola", "B2", 4);
    // Water has no movement at Main, so its row can appear only once the page shows the Bar.
    const int water = Stock("Water", "A1", 0);
    const int bar =
        Value(QStringLiteral("insert into StockLoc (name) values ('Bar') returning stocklocid")).toInt();
    {
        // The switch holds the Bar as the current location until the block ends, so both receipts
        // land there and the page then opens at Main.
        const TStockLocSwitch atBar(bar);
        StockJournal->AddChange(cola, TInvChangeType::icReceipt, 1, 0, Money::fromText(u"3"));
        StockJournal->AddChange(water, TInvChangeType::icReceipt, 3, 0, Money::fromText(u"1"));
    }
    TfrmPhysInv page;
    page.resize(800, 500);
    page.show();
    Dataset &ds = *page.qryPhysInv;
    ASSERT_TRUE(ds.Locate(QStringLiteral("code"), QStringLiteral("B2")));
    ds.Edit();
    // The count is left unposted on purpose: changing the location must still keep it, and keep it
    // for Main.
    ds.FieldByName(QStringLiteral("physqty")).SetAsFloat(5);

    TfrmChooseCurrentLocations chooser;
    // The combo box holds location ids as item data, so the row is found by id and not by its
    // position or name.
    chooser.cbxStockLoc->setCurrentIndex(chooser.cbxStockLoc->findData(bar));
    chooser.Choose();
    ASSERT_EQ(CurrentStockLocID, bar);
    EXPECT_EQ(Rows(page), (QStringList{"A1 ", "B2 "})) << "the Bar's items, without Main's count";
    ASSERT_TRUE(ds.Locate(QStringLiteral("code"), QStringLiteral("B2")));
    // The Bar has 1 Cola at 3, whereas Main has 4 at 2, so these values prove that the page
    // reloaded for the new location.
    EXPECT_DOUBLE_EQ(ds.FieldByName(QStringLiteral("onhqty")).AsFloat(), 1);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("avgonhcost")).AsMoney(), Money::fromText(u"3"));
    ASSERT_TRUE(ds.Locate(QStringLiteral("code"), QStringLiteral("A1")));
    ds.Edit();
    // A count of 2 against the Bar's 3 on hand, so booking must take one Water away there.
    ds.FieldByName(QStringLiteral("physqty")).SetAsFloat(2);
    SaveRendering(QStringLiteral("pos-physinv-other-location"), &page);
    QTest::mouseClick(page.btnUpdate, Qt::LeftButton);

    // The on-hand quantity is read for the current location, so the lambda switches to the wanted
    // one and the switch ends when it returns.
    const auto onHandAt = [&](int ItemId, int StockLocID) {
        const TStockLocSwitch at(StockLocID);
        return StockJournal->GetOnHandQty(ItemId);
    };
    EXPECT_DOUBLE_EQ(onHandAt(water, bar), 2) << "booked where it was counted";
    EXPECT_DOUBLE_EQ(onHandAt(cola, bar), 1);
    EXPECT_DOUBLE_EQ(onHandAt(cola, 1), 4) << "Main's count is not booked at the Bar";
    EXPECT_DOUBLE_EQ(
        Value(QStringLiteral("select physqty from PhysCount where itemid = ? and stocklocid = 1"), {cola})
            .toDouble(),
        5)
        << "the count typed at Main stays Main's";

    // Going back to Main reloads the same dataset, and the count typed before the change shows
    // again.
    SetCurrentLocations(0, 1);
    ASSERT_TRUE(ds.Locate(QStringLiteral("code"), QStringLiteral("B2")));
    EXPECT_DOUBLE_EQ(ds.FieldByName(QStringLiteral("physqty")).AsFloat(), 5) << "back at Main";
    EXPECT_TRUE(prompt.ErrorTexts().isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
}

// Execute blocks until the dialog closes, so the timer is started first and its lambda runs inside
// the dialog's event loop. Choosing button 3 must return 3, and rejecting the dialog must return
// -1.
TEST_F(PhysInvPageTest, PrintOptions)
{
    for (const int answer : {3, -1}) {
        QTimer::singleShot(0, [answer] {
            auto *dialog = qobject_cast<TfrmPhysInvPrintOpts *>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            if (answer < 0) {
                dialog->reject();
                return;
            }
            dialog->rgReports->button(answer)->click();
            SaveRendering(QStringLiteral("pos-physinv-printopts"), dialog);
            QTest::mouseClick(dialog->findChild<TKeltroButton *>("btnOK"), Qt::LeftButton);
        });
        EXPECT_EQ(TfrmPhysInvPrintOpts::Execute(nullptr), answer);
    }
}
