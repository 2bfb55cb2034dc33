/*
 * Drives the payment options page through its own widgets and checks the results in the PayOption
 * table and in the questions and errors that the prompt recorded. The page and the tests work on
 * one dataset, dm.qryPMeths, so a Locate in a test picks the record that the page's buttons act
 * on. An answer has to be set in the prompt before the click or the hide that raises the question.
 */
#include "shell/PayMethods.h"
#include "data/Dataset.h"
#include "foundation/controls/KeltroButton.h"
#include "logic/FormHelpers.h"
#include "tests/dbsupport/ListPageProbes.h"
#include "tests/shell/SetupTestBase.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {

// The payment options page on the option "Cash" (media type 1, counted) and a media type 9 without a name of
// its own.
class PayMethodsTest : public SetupTestBase
{
protected:
    void SetUp() override
    {
        SetupTestBase::SetUp();
        // Inserted before the page is built, so that its list of media types can include 9.
        dm.co.Run(QStringLiteral("insert into MediaT (mediatype) values (9)"), {});
        page = std::make_unique<TfrmPayMethods>();
        page->resize(500, 400);
        page->show();
    }
    void TearDown() override
    {
        // The page works on a dataset of dm, so it goes before the base class tears down its part.
        page.reset();
        SetupTestBase::TearDown();
    }
    Dataset &Options() { return *dm.qryPMeths; }
    void Type(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        // With the old text selected, the first key typed replaces it; otherwise the new text
        // would be added to the old.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    std::unique_ptr<TfrmPayMethods> page;
};

} // namespace

TEST_F(PayMethodsTest, ANewOptionWithoutMediaTypeIsAnUncountedCard)
{
    ASSERT_TRUE(Options().Active());
    EXPECT_EQ(page->cbxMediaT->currentText(), "Cash");
    EXPECT_TRUE(page->chkCountMedia->isChecked());
    // Looked up by the code stored with the item, not by its text. findData gives -1 when nothing
    // matches, hence the check before the index is used.
    const int unnamed = page->cbxMediaT->findData(9);
    ASSERT_GE(unnamed, 0);
    EXPECT_EQ(page->cbxMediaT->itemText(unnamed), "Card") << "a media type without a name of its own";
    EXPECT_EQ(ListPageButtons(page.get()), QStringList({"Add", "Edit", "Delete", "Save"}))
        << "the order of every list page";
    SaveRendering(QStringLiteral("paymethods"), page.get());

    Click(page->btnAdd);
    Type(page->edtName, QStringLiteral("Visa"));
    Type(page->edtFiscName, QStringLiteral("V1"));
    EXPECT_EQ(page->cbxMediaT->currentText(), "Card");
    Click(page->btnSave);
    EXPECT_EQ(Options().State(), DatasetState::Browse);
    // "Card" was only the display for a new option: the stored code is 0, not the 9 of the unnamed
    // type.
    EXPECT_EQ(Value(QStringLiteral("select mediatype from PayOption where name = 'Visa'")).toInt(), 0);
    EXPECT_EQ(
        Value(QStringLiteral("select countmedia from PayOption where name = 'Visa'")).toString().trimmed(),
        "0");
    EXPECT_EQ(Value(QStringLiteral("select fiscname from PayOption where name = 'Visa'")).toString(), "V1");

    // A chosen media type and the count flag are stored as their codes.
    Click(page->btnEdit);
    QTest::keyClick(page->cbxMediaT, Qt::Key_Down); // from "Card" to "Cash", then "Check"
    QTest::keyClick(page->cbxMediaT, Qt::Key_Down);
    EXPECT_EQ(page->cbxMediaT->currentText(), "Check");
    // The new option was stored with "0", so one toggle turns the flag on and "1" is expected
    // below.
    Toggle(page->chkCountMedia);
    Click(page->btnSave);
    EXPECT_EQ(Value(QStringLiteral("select mediatype from PayOption where name = 'Visa'")).toInt(), 2);
    EXPECT_EQ(
        Value(QStringLiteral("select countmedia from PayOption where name = 'Visa'")).toString().trimmed(),
        "1");
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join(QLatin1Char('\n')).toStdString();
}

TEST_F(PayMethodsTest, AnOptionThatPaymentsUseIsKept)
{
    const QVariant cash = Value(QStringLiteral("select payoptionid from PayOption where name = 'Cash'"));
    Value(QStringLiteral("insert into OrderPmnt (orderid, paidforid, payoptionid, paid, net, change, "
                         "workerid) values (1, 0, ?, 10, 10, 0, (select min(workerid) from Worker))"),
          {cash});
    // Delete acts on the current record, so "Cash", the option with the payment, must be current
    // first.
    ASSERT_TRUE(Options().Locate(QStringLiteral("name"), QStringLiteral("Cash")));
    Click(page->btnDelete);
    ASSERT_EQ(prompt.Errors.size(), 1);
    EXPECT_EQ(prompt.Errors[0].textNo(), 12301);
    // The leading space keeps a count such as 11 from matching.
    EXPECT_TRUE(prompt.Errors[0].message().contains(" 1 payment"))
        << prompt.Errors[0].message().toStdString();
    EXPECT_EQ(Count(QStringLiteral("select count(*) from PayOption where name = 'Cash'")), 1);
    // The refusal comes instead of the question: nobody is asked to confirm a deletion that can't
    // happen.
    EXPECT_TRUE(prompt.YesNoQuestions.isEmpty());
}

TEST_F(PayMethodsTest, DeletingTheLastOptionLeavesOnlyAdd)
{
    Dataset &options = Options();
    prompt.Answer = false;
    Click(page->btnDelete);
    ASSERT_EQ(prompt.YesNoQuestions.size(), 1);
    EXPECT_EQ(prompt.YesNoQuestions[0],
              "Delete payment method \"" + options.FieldByName(QStringLiteral("name")).AsString() + "\"?");
    EXPECT_EQ(prompt.YesNoCaptions, QStringList{"Warning"});
    EXPECT_EQ(prompt.Warnings, prompt.YesNoQuestions) << "asked with the warning icon";
    EXPECT_FALSE(options.IsEmpty());
    prompt.Answer = true;
    // The loop ends only because each click, now answered Yes, removes a row.
    while (!options.IsEmpty())
        Click(page->btnDelete);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from PayOption")), 0);
    EXPECT_FALSE(page->actEdit->isEnabled());
    EXPECT_FALSE(page->actDelete->isEnabled());
    EXPECT_TRUE(page->actAdd->isEnabled());
    EXPECT_TRUE(prompt.Errors.isEmpty());
}

TEST_F(PayMethodsTest, LeavingWithAnUnsavedEditAsks)
{
    const struct
    {
        const char *name;
        bool save;
        const char *stored;
    } cases[] = {{"No drops the edit", false, "Cash"}, {"Yes saves it", true, "Cash desk"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        prompt.YesNoQuestions.clear();
        // The lowest id is the row that the check after hiding reads back, so edit and check
        // concern the same option.
        ASSERT_TRUE(Options().Locate(QStringLiteral("payoptionid"),
                                     Value(QStringLiteral("select min(payoptionid) from PayOption"))));
        Click(page->btnEdit);
        Type(page->edtName, QStringLiteral("Cash desk"));
        page->edtNote->setFocus();
        prompt.Answer = c.save;
        // Hiding the page raises the question and closes the dataset. With No the name stays
        // "Cash"; with Yes "Cash desk" is stored.
        page->hide();
        EXPECT_EQ(prompt.YesNoQuestions.size(), 1);
        EXPECT_FALSE(Options().Active());
        EXPECT_EQ(Value(QStringLiteral("select first 1 name from PayOption order by payoptionid")).toString(),
                  c.stored);
        page->show();
        // Puts the name back for the next case. The update goes past the dataset, which must be
        // reopened to read the new value.
        dm.co.Run(QStringLiteral("update PayOption set name = 'Cash'"), {});
        Options().Close();
        Options().Open();
    }
}
