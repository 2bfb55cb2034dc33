/*
 * Drives the property settings window with simulated keys and clicks on empty settings and checks
 * where the values end up. A value goes from an edit or check box through OK into two places, the
 * MemIni section and the globals such as TaxRate, and a newly opened form reads the stored
 * settings back. The fixture, the form and the prompt share that state, so the globals are reset
 * around each test and loops open a new form for each case. Errors, questions and messages pile up
 * in the prompt, which is why the tests count them or clear them between cases.
 */
#include "shell/PropSettings.h"
#include "data/SettingsGlobals.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "logic/SharedLookups.h"
#include "tests/shell/SetupTestBase.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

namespace {

// The MemIni section that OK writes to; Key and the ReadFloat checks look there.
const QString Section = QStringLiteral("PropSettings");

// The property settings on empty settings; the database has the countries and states of every preset.
class PropSettingsTest : public SetupTestBase
{
protected:
    // The base comes first because it provides the database that the inserts need. The rows go in
    // before Open so that the combo boxes can offer them: the presets for 211, 53 and 58 are
    // chosen by these ids, and Choose fails on an id that its box does not hold.
    void SetUp() override
    {
        SetupTestBase::SetUp();
        ResetSettingsGlobals();
        dm.co.Run(QStringLiteral("insert into Country (countryid, name) values (211, 'Maltia')"), {});
        dm.co.Run(QStringLiteral("insert into State (stateid, name) values (53, 'Quebeck')"), {});
        dm.co.Run(QStringLiteral("insert into State (stateid, name) values (58, 'Manitobe')"), {});
        Open();
    }
    // Runs in the reverse order of SetUp: the form is destroyed while the base's database and
    // settings are still there, and the globals are put back so that the next test does not start
    // with this one's rates.
    void TearDown() override
    {
        form.reset();
        ResetSettingsGlobals();
        SetupTestBase::TearDown();
    }
    // Replaces the form by one that loads the settings as they are now. The new form is built
    // before the assignment destroys the old one, so for a moment both exist.
    void Open()
    {
        form = std::make_unique<TfrmPropSettings>();
        form->show();
    }
    // Enters text through key events, so the input filter of the box applies, as it would not with
    // a plain setText. An empty text just clears the box, since the old content is selected and
    // removed first.
    void Type(QLineEdit *edit, const QString &text)
    {
        // An edit can take the focus only on the visible tab, so its page is made current first.
        // The page is the parent if its name starts with "sht", otherwise the grandparent, for an
        // edit inside a panel. An edit nested deeper than that would not be found this way.
        form->pgcSettings->setCurrentWidget(edit->parentWidget()->objectName().startsWith("sht")
                                                ? edit->parentWidget()
                                                : edit->parentWidget()->parentWidget());
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
    // Chooses the item of that key as the user does.
    void Choose(QComboBox *combo, int id)
    {
        // findData gives -1 for an id that is not in the list. The assertion then leaves just this
        // helper; the calling test goes on.
        const int i = combo->findData(id);
        ASSERT_GE(i, 0) << id;
        combo->setCurrentIndex(i);
        // Qt emits activated for a user's choice but not for setCurrentIndex, so it is sent by
        // hand. It also goes out when the item was already the current one, which lets a test
        // choose the same item twice.
        Q_EMIT combo->activated(i);
    }
    QString Key(const char *key)
    {
        return MemIni->ReadString(Section, QLatin1String(key), QStringLiteral("<none>"));
    }
    void OK() { Click(form->btnOK); }

    std::unique_ptr<TfrmPropSettings> form;
};

} // namespace

TEST_F(PropSettingsTest, RatesAreRoundedToTheRateFormatAndUncheckedTaxesStoreZero)
{
    const struct
    {
        const char *name;
        const char *format;
        const char *typed;
        double stored;
    } cases[] = {{"one decimal, half to even", "0.0", "7.25", 7.2},
                 {"two decimals", "0.00", "7.25", 7.25},
                 {"whole percents", "0", "6.5", 6},
                 {"format with blanks", " 0.0 ", "7.35", 7.4}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        Type(form->edtTaxRateFormat, QString::fromLatin1(c.format).trimmed());
        // The format with its blanks is set directly after the typed one, so that OK meets the
        // blanks themselves; the global must then hold the trimmed "0.0".
        form->edtTaxRateFormat->setText(QString::fromLatin1(c.format));
        // The rate box is disabled until this check is set, so the order matters: keys sent to a
        // disabled box would not arrive.
        form->chkCalcTax->setChecked(true);
        Type(form->edtTaxRate, QString::fromLatin1(c.typed));
        form->chkCalcTaxN[3]->setChecked(false);
        OK();
        EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
        EXPECT_FALSE(form->isVisible());
        EXPECT_DOUBLE_EQ(TaxRate, c.stored);
        // The default of -1 makes a missing key fail here; for tax 3 below it tells a stored 0
        // from nothing stored at all.
        EXPECT_DOUBLE_EQ(MemIni->ReadFloat(Section, "TaxRate", -1), c.stored);
        EXPECT_EQ(TaxRateFormat, QString::fromLatin1(c.format).trimmed());
        EXPECT_EQ(Key("CalcTax3"), "0");
        EXPECT_DOUBLE_EQ(MemIni->ReadFloat(Section, "TaxRate3", -1), 0);
        EXPECT_DOUBLE_EQ(TaxRate3, 0);
        EXPECT_FALSE(CalcTax3);
    }
    // The last case left the format "0.0" and rate 0 for tax 3, so the reloaded box shows "0.0".
    Open();
    EXPECT_EQ(form->edtTaxRateN[3]->text(), "0.0") << "the next time tax 3 shows rate 0";
    SaveRendering(QStringLiteral("propsettings-general"), form.get());
    for (QWidget *sheet : {form->shtTaxes, form->shtTips}) {
        form->pgcSettings->setCurrentWidget(sheet);
        SaveRendering("propsettings-" + sheet->objectName().mid(3).toLower(), form.get());
    }
}

// OK checks the numbers before it writes anything: one bad number keeps the name and branch code
// out of the settings and the globals, leaves the window open and brings up the tab and box at
// fault.
TEST_F(PropSettingsTest, ABadNumberAppliesNothing)
{
    Type(form->edtPropName, QStringLiteral("Seaview"));
    Type(form->edtPropBranchCode, QStringLiteral("B2"));
    form->chkCalcTax->setChecked(true);
    // The box lets digits and the minus through in any order, so "1-2" can be typed and is refused
    // no earlier than OK.
    Type(form->edtTaxRate, QStringLiteral("1-2"));
    OK();
    ASSERT_EQ(prompt.Errors.size(), 1);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->pgcSettings->currentWidget(), form->shtTaxes);
    EXPECT_EQ(form->focusWidget(), form->edtTaxRate);
    EXPECT_EQ(Key("Name"), "<none>");
    EXPECT_EQ(Key("BranchCode"), "<none>");
    EXPECT_EQ(BranchCode, "");

    Type(form->edtTaxRate, QStringLiteral("8"));
    // The rate is now good, so the next error must come from the other tab. The error list is not
    // cleared, hence the count of 2 here, and still 2 after the OK that succeeds.
    Type(form->edtTipsVATID, QString());
    OK();
    ASSERT_EQ(prompt.Errors.size(), 2) << "an empty VAT id is no number";
    EXPECT_EQ(form->pgcSettings->currentWidget(), form->shtTips);
    Type(form->edtTipsVATID, QStringLiteral("3"));
    OK();
    EXPECT_EQ(prompt.Errors.size(), 2);
    EXPECT_EQ(Key("Name"), "Seaview");
    EXPECT_EQ(BranchCode, "B2");
    EXPECT_EQ(TipsVATID, 3);
}

// The globals hold the symbol ready to be joined to an amount: blanks around the typed text are
// dropped, then with the separator one blank goes on the side of the amount. Typed " $" becomes "$
// " with align 1, " $" with align 0 and "$" without the separator.
TEST_F(PropSettingsTest, TheSymbolsTakeTheirBlankOnlyWithTheSeparator)
{
    const struct
    {
        const char *name;
        bool useSep;
        int align;
        const char *sign, *second;
    } cases[] = {{"no separator", false, 1, "$", "EUR"},
                 {"symbol before the amount", true, 1, "$ ", "EUR "},
                 {"symbol after the amount", true, 0, " $", " EUR"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        Type(form->edtCurrencySign, QStringLiteral(" $"));
        Type(form->edtSecondCurrencySign, QStringLiteral("EUR"));
        form->chkCurrencyUseSep->setChecked(c.useSep);
        form->cbxCurrencyAlign->setCurrentIndex(c.align);
        Type(form->edtCurrencyFormat, QStringLiteral("0.000"));
        OK();
        EXPECT_EQ(CurrencySign, c.sign);
        EXPECT_EQ(SecondCurrencySign, c.second);
        EXPECT_EQ(Key("CurrencySign"), " $") << "the key keeps what was typed";
        // The factor comes from the decimals of the format: "0.000" has three, so 10 to the power
        // of 3 is 1000.
        EXPECT_EQ(CurrencyPrecisionFactor, 1000);
        EXPECT_EQ(CurrencyAlign, c.align);
    }
}

// Choosing a country or state that has a preset asks first. No must leave the boxes as the form
// loaded them; Yes fills them but stores nothing, because OK is not pressed in this test.
TEST_F(PropSettingsTest, EachPresetFillsItsBoxesAndNoChangesNone)
{
    const struct
    {
        const char *name;
        bool country;
        int id;
        const char *tax1, *rate1;
        bool included, tax2;
        const char *tax2Name;
    } cases[] = {
        {"preset 0", true, 15, "GST", "10", true, false, ""},
        {"preset 1", true, 147, "VAT 0%", "0", true, true, "VAT 6%"},
        {"preset 1, second country", true, 148, "VAT 0%", "0", true, true, "VAT 6%"},
        {"preset 2", true, 77, "TVA", "19.6", true, false, ""},
        {"preset 3", false, 58, "GST", "7", false, true, "QST"},
        {"preset 4", false, 53, "GST", "7", false, true, "PST1"},
        {"preset 5", false, 6, "GST", "7", false, true, "Liquor Tax"},
        {"preset 6", true, 194, "Tax", "22", false, false, ""},
        {"preset 7", true, 211, "VAT", "11.5", true, false, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The form is new for each case but the prompt is not, so its lists are emptied for the
        // counts of 1 below.
        prompt.YesNoQuestions.clear();
        prompt.Messages.clear();
        // No changes no box.
        Open();
        prompt.Answer = false;
        QComboBox *combo = c.country ? form->cbxCountries : form->cbxStates;
        Choose(combo, c.id);
        ASSERT_EQ(prompt.YesNoQuestions.size(), 1);
        EXPECT_EQ(prompt.YesNoQuestions[0],
                  "Would you like to automatically setup taxes in Taxes and Tips tab for " +
                      combo->currentText() + "?");
        EXPECT_EQ(form->edtTaxName->text(), "Sales tax");
        EXPECT_FALSE(form->chkCalcTax->isChecked());
        EXPECT_TRUE(prompt.Messages.isEmpty());

        prompt.Answer = true;
        // The same item is chosen again. The index does not change, so it is the activated signal
        // sent by Choose that starts the preset.
        Choose(combo, c.id);
        EXPECT_TRUE(form->chkCalcTax->isChecked());
        EXPECT_EQ(form->edtTaxName->text(), c.tax1);
        EXPECT_EQ(form->edtTaxRate->text(), c.rate1);
        EXPECT_EQ(form->chkTaxesAreIncluded->isChecked(), c.included);
        EXPECT_EQ(form->chkCalcTaxN[2]->isChecked(), c.tax2);
        if (c.tax2) {
            EXPECT_EQ(form->edtTaxNameN[2]->text(), c.tax2Name);
        }
        EXPECT_EQ(prompt.Messages.size(), 1) << "text 235";
        EXPECT_EQ(Key("TaxName"), "<none>") << "nothing is stored before OK";
        if (c.country) {
            EXPECT_EQ(form->edtCurrencyDenominations->text(), DefaultDenominations(c.id));
        }
    }
    // Preset 4's own details, and preset 6's tips.
    Open();
    Choose(form->cbxStates, 53);
    EXPECT_EQ(form->edtExemLimitN[2]->text(), "0.21");
    EXPECT_EQ(form->edtTaxNameN[4]->text(), "Liquor Tax");
    EXPECT_TRUE(form->chkCalcTaxN[4]->isChecked());
    form->pgcSettings->setCurrentWidget(form->shtTaxes);
    SaveRendering(QStringLiteral("propsettings-taxes-preset"), form.get());
    Choose(form->cbxCountries, 194);
    EXPECT_TRUE(form->cbxCalcTips->isChecked());
    EXPECT_EQ(form->edtTipsRate->text(), "10");
    EXPECT_TRUE(form->chkTipsAreTaxable->isChecked());
    // Preset 4 had checked tax 2 in this same form; a preset must also clear what an earlier one
    // set.
    EXPECT_FALSE(form->chkCalcTaxN[2]->isChecked());
}

// The denominations follow the country without a question, even over typed ones: "1;2" is
// replaced. The question belongs to countries with a tax preset.
TEST_F(PropSettingsTest, ACountryWithoutPresetChangesOnlyTheDenominations)
{
    Type(form->edtCurrencyDenominations, QStringLiteral("1;2"));
    Choose(form->cbxCountries, 3);
    EXPECT_TRUE(prompt.YesNoQuestions.isEmpty());
    EXPECT_EQ(form->edtCurrencyDenominations->text(), DefaultDenominations(3));
    EXPECT_EQ(form->edtTaxName->text(), "Sales tax");
    OK();
    EXPECT_EQ(Key("CountryId"), "3");
    EXPECT_EQ(PropertyCountryId, 3);
}

TEST_F(PropSettingsTest, DeleteClearsTheCountryAndKeepsTheProperty)
{
    MemIni->WriteInteger(Section, "CountryId", 15);
    PropertyCountryId = 15;
    // The form from SetUp was loaded before the country was stored, so a new one is needed to show
    // 15.
    Open();
    EXPECT_EQ(form->cbxCountries->currentData().toInt(), 15);
    form->cbxCountries->setFocus();
    QTest::keyClick(form->cbxCountries, Qt::Key_Delete);
    EXPECT_EQ(form->cbxCountries->currentIndex(), -1);
    OK();
    EXPECT_EQ(Key("CountryId"), "-1");
    EXPECT_EQ(Key("StateId"), "-1");
    // With no country chosen, OK stores -1 for country and state but leaves the global at its old
    // value 15.
    EXPECT_EQ(PropertyCountryId, 15);
}

// Characters a box does not accept are dropped while typing and the rest stay. In "a1.5.x-" the
// letters and the second point go, which leaves "1.5-".
TEST_F(PropSettingsTest, NumberBoxesTakeOnlyTheirCharacters)
{
    form->chkCalcTax->setChecked(true);
    Type(form->edtTaxRate, QStringLiteral("a1.5.x-"));
    EXPECT_EQ(form->edtTaxRate->text(), "1.5-");
    Type(form->edtCurrencyFormat, QStringLiteral("#,0x.00"));
    EXPECT_EQ(form->edtCurrencyFormat->text(), "#,0.00");
    Type(form->edtCurrencyDenominations, QStringLiteral("0.5; 1;a2"));
    EXPECT_EQ(form->edtCurrencyDenominations->text(), "0.5;1;2");
    Type(form->edtTipsVATID, QStringLiteral("1a2"));
    EXPECT_EQ(form->edtTipsVATID->text(), "12");
    EXPECT_EQ(form->edtTaxRate->maxLength(), 7);
    EXPECT_EQ(form->edtExemLimitN[2]->maxLength(), 5);
    EXPECT_EQ(form->edtTipsVATID->maxLength(), 5);
}

TEST_F(PropSettingsTest, PanelsFollowTheirChecks)
{
    // isVisible is false for anything on a tab that is not current, so without this switch the
    // first check would pass whatever the panel's own state.
    form->pgcSettings->setCurrentWidget(form->shtTaxes);
    EXPECT_FALSE(form->pnlTaxN[2]->isVisible());
    Toggle(form->chkCalcTaxN[2]);
    EXPECT_TRUE(form->pnlTaxN[2]->isVisible());
    EXPECT_FALSE(form->edtTaxRate->isEnabled());
    Toggle(form->chkCalcTax);
    EXPECT_TRUE(form->edtTaxRate->isEnabled());
    form->pgcSettings->setCurrentWidget(form->shtTips);
    EXPECT_TRUE(form->pnlTipsDetails->isVisible());
    form->cbxTipsCalcMethod->setCurrentIndex(1);
    EXPECT_FALSE(form->pnlTipsDetails->isVisible());
}

// The main price is computed as scprice divided by the rate and rounded to the cent, ties to even.
// The button takes the typed rate into the global itself, without OK.
TEST_F(PropSettingsTest, CalcPricesRecomputesMainPricesInOneGo)
{
    // Every item starts with price 1, so a price that was not recomputed is easy to tell.
    for (const auto &[name, second] : {std::pair{"A", 10.0}, {"B", 2.345}, {"C", 0.01}})
        dm.co.Run(QStringLiteral("insert into Item (name, price, scprice) values (?, 1, ?)"),
                  {QString::fromLatin1(name), second});
    const int items = Count(QStringLiteral("select count(*) from Item"));

    Type(form->edtSecondCurrencyRate, QStringLiteral("0"));
    Click(form->btnCalcPrices);
    EXPECT_DOUBLE_EQ(SecondCurrencyRate, 0);
    EXPECT_TRUE(prompt.YesNoQuestions.isEmpty()) << "rate 0 does nothing";
    EXPECT_TRUE(prompt.Messages.isEmpty());

    prompt.Answer = false;
    Type(form->edtSecondCurrencyRate, QStringLiteral("2"));
    Click(form->btnCalcPrices);
    EXPECT_EQ(prompt.YesNoQuestions.size(), 1);
    EXPECT_DOUBLE_EQ(Value(QStringLiteral("select price from Item where name = 'A'")).toDouble(), 1);

    prompt.Answer = true;
    Click(form->btnCalcPrices);
    EXPECT_DOUBLE_EQ(SecondCurrencyRate, 2);
    // 10 / 2 = 5, while 2.345 / 2 = 1.1725 is cut to 1.17 and 0.01 / 2 = 0.005 lies halfway and
    // goes to 0.
    EXPECT_DOUBLE_EQ(Value(QStringLiteral("select price from Item where name = 'A'")).toDouble(), 5);
    EXPECT_DOUBLE_EQ(Value(QStringLiteral("select price from Item where name = 'B'")).toDouble(), 1.17)
        << "1.1725 to the cent";
    EXPECT_DOUBLE_EQ(Value(QStringLiteral("select price from Item where name = 'C'")).toDouble(), 0)
        << "0.005 to the even cent";
    EXPECT_EQ(prompt.Messages, QStringList{QStringLiteral("Updated prices of 3 items.")});
    EXPECT_EQ(Count(QStringLiteral("select count(*) from Item")), items);

    // The rate as typed divides exactly: cut to four places 0.00015 gave 100000.00, and a rate under 0.00005
    // changed nothing after Yes.
    const struct
    {
        const char *rate;
        double a;
    } cases[] = {{"0.00015", 66666.67}, {"0.00001", 1000000}, {"1.955", 5.12}};
    // scprice stays as it is, so each rate starts again from 10 and not from the price before it:
    // 10 / 1.955 = 5.115... gives 5.12.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rate);
        Type(form->edtSecondCurrencyRate, QLatin1String(c.rate));
        Click(form->btnCalcPrices);
        EXPECT_DOUBLE_EQ(Value(QStringLiteral("select price from Item where name = 'A'")).toDouble(), c.a);
    }
    EXPECT_TRUE(prompt.Errors.isEmpty());
}

TEST_F(PropSettingsTest, TheCommandOpensTheWindowAndCancelKeepsEverything)
{
    form.reset();
    // The handler is set before the command is called, because a modal window holds up the caller
    // until it closes; the click on Cancel inside the handler is what lets ShowPropSettings
    // return.
    OnNextModal([&](QWidget *window) {
        EXPECT_EQ(window->objectName(), "frmPropSettings");
        auto *name = window->findChild<QLineEdit *>(QStringLiteral("edtPropName"));
        QTest::keyClicks(name, QStringLiteral("Seaview"));
        QTest::mouseClick(window->findChild<QAbstractButton *>(QStringLiteral("btnCancel")), Qt::LeftButton);
    });
    ShowPropSettings();
    EXPECT_EQ(Key("Name"), "<none>");
    OnNextModal([&](QWidget *window) {
        auto *name = window->findChild<QLineEdit *>(QStringLiteral("edtPropName"));
        // The box is typed into without clearing it, so a name kept from the cancelled window
        // would show up as a doubled text.
        QTest::keyClicks(name, QStringLiteral("Seaview"));
        QTest::mouseClick(window->findChild<QAbstractButton *>(QStringLiteral("btnOK")), Qt::LeftButton);
    });
    ShowPropSettings();
    EXPECT_EQ(Key("Name"), "Seaview");
    EXPECT_NE(MemIni->ReadInteger(QStringLiteral("frmPropSettings"), QStringLiteral("Width"), 0), 0)
        << "the placement is saved";
}
