/*
 * Lets the user edit the property's details, currency, taxes and service charge on three tabs. The
 * constructor builds the tabs, connects the signals and then fills the controls from one section
 * of MemIni. Choosing a country or a state may offer a tax preset, which changes the controls
 * alone. OK converts the numbers first and only then writes the section and the matching global
 * variables, so a conversion that fails in that first pass leaves both as they were. Check boxes
 * and the tips method decide which tax and tips fields are enabled or shown.
 */
#include "shell/PropSettings.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/FormPlacement.h"
#include "data/SettingsFile.h"
#include "data/SettingsGlobals.h"
#include "data/services/Prompt.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/system/Errors.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "foundation/text/TextHelpers.h"
#include "foundation/text/Translator.h"
#include "logic/FormHelpers.h"
#include "logic/MoneyText.h"
#include "logic/SecondCurrencyPrices.h"
#include "logic/SharedLookups.h"
#include "data/controls/PageCommands.h"
#include "shell/MainSettings.h"
#include "shell/TypedInput.h"
#include "shell/PropSettingsPresets.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTabWidget>
#include <QVBoxLayout>
#include <functional>

namespace {

// LoadValues reads from this section and btnOKClick writes to it, so a key must be spelled the
// same in both.
const QString Section = QStringLiteral("PropSettings");

// Throws instead of dereferencing a null MemIni. LoadValues calls it from the constructor, so
// without a loaded settings file the dialog cannot be made at all.
TKeltroMemIniFile &ini()
{
    if (!MemIni) throw AppError(QStringLiteral("The settings file is not loaded."));
    return *MemIni;
}

// Judges one character, not the whole text: "1-2" passes here. Whether the text is a number is
// found out only when it is converted.
bool numberChar(QChar c)
{
    return c.isDigit() || c == QLatin1Char('-') || c == DecimalSeparator();
}
// The point and comma are fixed characters of a format pattern such as "#,##0.00", unlike
// numberChar, which takes the current decimal separator.
bool formatChar(QChar c)
{
    return c == QLatin1Char('#') || c == QLatin1Char(',') || c == QLatin1Char('.') || c == QLatin1Char('0');
}
// Lets through a list such as "0.25;1;5": the point is fixed, and the semicolon stands between the
// values.
bool denominationChar(QChar c)
{
    return c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char(';');
}
bool digitChar(QChar c)
{
    return c.isDigit();
}

// A typed rate rounded, halves to even, to the decimals of the rate format (at most four).
double roundedRate(const QString &Text, const QString &RateFormat)
{
    // Going through Money makes the rounding decimal. With the format "0.00" the text 6.125 gives
    // 6.12 and 6.135 gives 6.14, as a half goes to the even digit. A format with more decimals
    // than Money holds is cut to Money::Decimals.
    return Money::fromDouble(TextToFloat(Text))
        .RoundTo(qMin(DecimalsInFormat(RateFormat), Money::Decimals))
        .toDouble();
}

QLineEdit *newEdit(QWidget *Parent, const char *Name, int MaxLength = 0)
{
    auto *edit = new QLineEdit(Parent);
    edit->setObjectName(QLatin1String(Name));
    // A MaxLength of 0 means no limit of our own; passing it on to setMaxLength would make a box
    // that takes no text.
    if (MaxLength > 0) edit->setMaxLength(MaxLength);
    return edit;
}

QCheckBox *newCheck(QWidget *Parent, const char *Name, const QString &Caption)
{
    auto *check = new QCheckBox(Caption, Parent);
    check->setObjectName(QLatin1String(Name));
    return check;
}

// For the combos filled from Items, the position of an entry is the value kept in the settings
// file, so reordering a list changes the meaning of stored settings.
QComboBox *newCombo(QWidget *Parent, const char *Name, const QStringList &Items = {})
{
    auto *combo = new QComboBox(Parent);
    combo->setObjectName(QLatin1String(Name));
    combo->addItems(Items);
    return combo;
}

// Positions the combo on the item whose key is Id; none when no item has it.
void selectKey(QComboBox *Combo, int Id)
{
    Combo->setCurrentIndex(Combo->findData(Id));
}

// The chosen item's key; -1 when nothing is chosen.
int chosenKey(const QComboBox *Combo)
{
    // The index is tested because currentData() of an empty choice is an invalid QVariant, which
    // toInt() turns into 0 and not into the -1 that is stored for no choice.
    return Combo->currentIndex() < 0 ? -1 : Combo->currentData().toInt();
}

} // namespace

// The order matters: the tabs come first because the connections and key filters need their
// controls, and LoadValues comes last. Its changes already fire UpdateTaxControls, which touches
// controls of both the Taxes and the Tips tab.
TfrmPropSettings::TfrmPropSettings(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPropSettings"));
    setWindowTitle(QStringLiteral("Property settings"));
    pgcSettings = new QTabWidget(this);
    pgcSettings->setObjectName(QStringLiteral("pgcSettings"));
    // The calls fix the tab positions: General 0, Taxes 1, Tips 2. showEvent addresses tabs by
    // these numbers.
    setupGeneral();
    setupTaxes();
    setupTips();

    btnOK = NewKeltroButton(this, "btnOK", QStringLiteral("OK"));
    btnCancel = NewKeltroButton(this, "btnCancel", QStringLiteral("Cancel"));
    btnHelp = NewKeltroButton(this, "btnHelp", QStringLiteral("Help"));
    btnOK->SetDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnHelp);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pgcSettings, 1);
    layout->addLayout(buttons);

    // btnOKClick throws an AppError on when a number cannot be read, and Qt does not support
    // exceptions that leave a slot, so the click goes through RunPageCommand.
    connect(btnOK, &QAbstractButton::clicked, this, [this] { RunPageCommand([this] { btnOKClick(); }); });
    // Cancel has no settings to put back, since the controls' contents reach the settings file
    // only in btnOKClick.
    connect(btnCancel, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QAbstractButton::clicked, this,
            [] { RunPageCommand([] { OpenHelpPage(QStringLiteral("propertysettings")); }); });
    connect(btnLogo, &QAbstractButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(
            this, QString(), edtPropLogoPath->text(),
            QStringLiteral("Pictures (*.bmp *.jpg *.jpeg *.gif *.png *.ico);;All files (*)"));
        // An empty name means the file dialog was cancelled. On success LoadLogo has already shown
        // the picture and filled in the path, so there is nothing left to do.
        if (file.isEmpty() || LoadLogo(file)) return;
        // QPixmap::load reports only true or false; the file is read a second time just to get the
        // reason as text for the message.
        QImageReader reader(file);
        reader.read();
        ShowError(AppError(TranslateText(12304, QStringLiteral("The picture cannot be loaded.")), 12304,
                           reader.errorString()));
    });
    connect(btnCalcPrices, &QAbstractButton::clicked, this,
            [this] { RunPageCommand([this] { btnCalcPricesClick(); }); });
    // activated is sent only for a choice made by the user. With currentIndexChanged, the
    // selection made in LoadValues and the clearing by the Delete key would raise the preset
    // question too.
    connect(cbxCountries, &QComboBox::activated, this,
            [this] { RunPageCommand([this] { cbxCountriesChange(); }); });
    connect(cbxStates, &QComboBox::activated, this,
            [this] { RunPageCommand([this] { cbxStatesChange(); }); });
    // toggled is sent for changes made by code as well, so ApplyPreset and LoadValues refresh the
    // fields without calling UpdateTaxControls for each box.
    connect(chkCalcTax, &QCheckBox::toggled, this, &TfrmPropSettings::UpdateTaxControls);
    connect(cbxCalcTips, &QCheckBox::toggled, this, &TfrmPropSettings::UpdateTaxControls);
    connect(cbxTipsCalcMethod, &QComboBox::currentIndexChanged, this, &TfrmPropSettings::UpdateTaxControls);
    for (int i = 2; i <= 6; ++i)
        connect(chkCalcTaxN[i], &QCheckBox::toggled, this, &TfrmPropSettings::UpdateTaxControls);
    // Delete clears the choice of a country or a state.
    for (QComboBox *combo : {cbxStates, cbxCountries})
        combo->installEventFilter(this);

    // The filters look at typed characters; text that LoadValues or a preset puts in with setText
    // does not pass through them.
    for (QLineEdit *e : {edtTaxRate, edtTipsRate, edtTipsExemLimit})
        new TKeyFilter(e, numberChar, true);
    for (int i = 2; i <= 6; ++i)
        for (QLineEdit *e : {edtTaxRateN[i], edtExemLimitN[i]})
            new TKeyFilter(e, numberChar, true);
    for (QLineEdit *e : {edtCurrencyFormat, edtTaxRateFormat})
        new TKeyFilter(e, formatChar, false);
    new TKeyFilter(edtCurrencyDenominations, denominationChar, false);
    new TKeyFilter(edtTipsVATID, digitChar, false);

    // Comes after the connections, so that a box whose state changes while loading updates its
    // dependent fields.
    LoadValues();
}

// Builds two forms side by side, the property's details on the left and the currency on the right.
// The controls get the tab as their parent at once; the forms are joined to it at the end, when
// the outer layout takes them in.
void TfrmPropSettings::setupGeneral()
{
    shtGeneral = new QWidget;
    shtGeneral->setObjectName(QStringLiteral("shtGeneral"));
    pgcSettings->addTab(shtGeneral, QStringLiteral("General"));
    QWidget *p = shtGeneral;
    auto *property = new QFormLayout;
    const auto add = [p](QFormLayout *form, const char *label, const QString &caption, QWidget *control) {
        form->addRow(NewLabel(p, label, caption), control);
    };
    edtPropName = newEdit(p, "edtPropName");
    add(property, "lblPropName", QStringLiteral("Property Name:"), edtPropName);
    edtPropLogoPath = newEdit(p, "edtPropLogoPath");
    btnLogo = NewKeltroButton(p, "btnLogo", QStringLiteral("..."));
    btnLogo->setFixedWidth(30);
    imLogo = new QLabel(p);
    imLogo->setObjectName(QStringLiteral("imLogo"));
    // The fixed size is also the measure for LoadLogo, which scales the picture to this box less
    // the frame.
    imLogo->setFixedSize(120, 60);
    imLogo->setAlignment(Qt::AlignCenter);
    imLogo->setFrameShape(QFrame::Box);
    auto *logoRow = new QHBoxLayout;
    logoRow->addWidget(edtPropLogoPath, 1);
    logoRow->addWidget(btnLogo);
    logoRow->addWidget(imLogo);
    // The null control makes a row with a label alone. The next statement puts the layout with the
    // path, button and picture into the field half of that last row, so no other row may be added
    // in between.
    add(property, "lblPropLogoPath", QStringLiteral("Property Logo Path:"), nullptr);
    property->setLayout(property->rowCount() - 1, QFormLayout::FieldRole, logoRow);
    edtPropAdr = newEdit(p, "edtPropAdr");
    add(property, "lblPropAdr", QStringLiteral("Property Address:"), edtPropAdr);
    edtPropZIP = newEdit(p, "edtPropZIP");
    add(property, "lblPropZIP", QStringLiteral("Property ZIP:"), edtPropZIP);
    edtPropCity = newEdit(p, "edtPropCity");
    add(property, "lblPropCity", QStringLiteral("Property City:"), edtPropCity);
    cbxStates = newCombo(p, "cbxStates");
    add(property, "lblStates", QStringLiteral("State (USA and Canada):"), cbxStates);
    cbxCountries = newCombo(p, "cbxCountries");
    add(property, "lblCountries", QStringLiteral("Property Country:"), cbxCountries);
    edtPropPhone = newEdit(p, "edtPropPhone");
    add(property, "lblPropPhone", QStringLiteral("Property Phone:"), edtPropPhone);
    edtPropFax = newEdit(p, "edtPropFax");
    add(property, "lblPropFax", QStringLiteral("Property Fax:"), edtPropFax);
    edtPropBranchCode = newEdit(p, "edtPropBranchCode");
    add(property, "lblPropBranchCode", QStringLiteral("Branch Code:"), edtPropBranchCode);
    edtPropVATID = newEdit(p, "edtPropVATID");
    add(property, "lblPropVATID", QStringLiteral("VAT ID:"), edtPropVATID);
    edtPropTaxID = newEdit(p, "edtPropTaxID");
    add(property, "lblPropTaxID", QStringLiteral("Tax ID:"), edtPropTaxID);
    edtPropWebsite = newEdit(p, "edtPropWebsite");
    add(property, "lblPropWebsite", QStringLiteral("Web site:"), edtPropWebsite);
    edtPropEmail = newEdit(p, "edtPropEmail");
    add(property, "lblPropEmail", QStringLiteral("Email:"), edtPropEmail);

    auto *currency = new QFormLayout;
    edtCurrencySign = newEdit(p, "edtCurrencySign");
    add(currency, "lblCurrencySign", QStringLiteral("Currency Sign:"), edtCurrencySign);
    // Stored by position: 0 is Right and 1 is Left. LoadValues falls back to 1 when the key is
    // missing.
    cbxCurrencyAlign = newCombo(p, "cbxCurrencyAlign", {QStringLiteral("Right"), QStringLiteral("Left")});
    add(currency, "lblCurrencyAlign", QStringLiteral("Currency Align:"), cbxCurrencyAlign);
    edtCurrencyFormat = newEdit(p, "edtCurrencyFormat");
    add(currency, "lblCurrencyFormat", QStringLiteral("Currency Format:"), edtCurrencyFormat);
    chkCurrencyUseSep = newCheck(p, "chkCurrencyUseSep", QStringLiteral("Use separator"));
    currency->addRow(QString(), chkCurrencyUseSep);
    chkCurrencyMinusBefore = newCheck(p, "chkCurrencyMinusBefore", QStringLiteral("Minus before sign"));
    currency->addRow(QString(), chkCurrencyMinusBefore);
    edtCurrencyDenominations = newEdit(p, "edtCurrencyDenominations");
    add(currency, "lblCurrencyDenominations", QStringLiteral("Currency Denominations"),
        edtCurrencyDenominations);
    edtSecondCurrencySign = newEdit(p, "edtSecondCurrencySign");
    add(currency, "lblSecondCurrencySign", QStringLiteral("Second Currency Sign:"), edtSecondCurrencySign);
    edtSecondCurrencyRate = newEdit(p, "edtSecondCurrencyRate");
    btnCalcPrices = NewKeltroButton(p, "btnCalcPrices", QStringLiteral("Calc Prices"));
    FitButtonsToCaptions({btnCalcPrices});
    auto *rateRow = new QHBoxLayout;
    rateRow->addWidget(edtSecondCurrencyRate, 1);
    rateRow->addWidget(btnCalcPrices);
    // Made in the same two steps as the logo row: first the label, then the layout with the rate
    // box and its button in the row just added.
    add(currency, "lblSecondCurrencyRate", QStringLiteral("Second Currency Rate:"), nullptr);
    currency->setLayout(currency->rowCount() - 1, QFormLayout::FieldRole, rateRow);
    edtTaxRateFormat = newEdit(p, "edtTaxRateFormat");
    add(currency, "lblTaxRateFormat", QStringLiteral("Tax Rate Format:"), edtTaxRateFormat);

    auto *columns = new QHBoxLayout(p);
    columns->addLayout(property, 3);
    columns->addLayout(currency, 2);
}

// The first tax has controls of its own and a place in a grid; taxes 2 to 6 are made in a loop,
// each with a check box and below it a panel holding its fields.
void TfrmPropSettings::setupTaxes()
{
    shtTaxes = new QWidget;
    shtTaxes->setObjectName(QStringLiteral("shtTaxes"));
    pgcSettings->addTab(shtTaxes, QStringLiteral("Taxes"));
    QWidget *p = shtTaxes;
    auto *layout = new QVBoxLayout(p);
    chkCalcTax = newCheck(p, "chkCalcTax", QStringLiteral("Calculate sales tax"));
    edtTaxName = newEdit(p, "edtTaxName");
    edtTaxRate = newEdit(p, "edtTaxRate", 7);
    chkTaxesAreIncluded =
        newCheck(p, "chkTaxesAreIncluded", QStringLiteral("Taxes are included into prices"));
    chkIncludedOnSubtotal =
        newCheck(p, "chkIncludedOnSubtotal", QStringLiteral("Included tax is based on subtotal"));
    auto *tax1 = new QGridLayout;
    tax1->addWidget(chkCalcTax, 0, 0, 1, 4);
    tax1->addWidget(NewLabel(p, "lblTaxName", QStringLiteral("Tax Name:")), 1, 0);
    tax1->addWidget(edtTaxName, 1, 1);
    tax1->addWidget(NewLabel(p, "lblTaxRate", QStringLiteral("Tax rate, %")), 1, 2);
    tax1->addWidget(edtTaxRate, 1, 3);
    tax1->addWidget(chkTaxesAreIncluded, 2, 0, 1, 2);
    tax1->addWidget(chkIncludedOnSubtotal, 2, 2, 1, 2);
    layout->addLayout(tax1);

    // The arrays are indexed by tax number, so positions 0 and 1 have no control. They are set to
    // null, and each loop over the arrays must start at 2.
    chkCalcTaxN[0] = chkCalcTaxN[1] = nullptr;
    edtTaxNameN[0] = edtTaxNameN[1] = edtTaxRateN[0] = edtTaxRateN[1] = edtExemLimitN[0] = edtExemLimitN[1] =
        nullptr;
    pnlTaxN[0] = pnlTaxN[1] = nullptr;
    for (int i = 2; i <= 6; ++i) {
        // Joined to a prefix, this gives names such as "chkCalcTax3". The joined temporary lives
        // until the call it is passed to returns, and newCheck and newEdit copy the name into a
        // QString before that.
        const QByteArray n = QByteArray::number(i);
        chkCalcTaxN[i] = newCheck(p, "chkCalcTax" + n,
                                  i == 2 ? QStringLiteral("Calculate state/province tax")
                                         : QStringLiteral("Calculate tax %1").arg(i));
        layout->addWidget(chkCalcTaxN[i]);
        auto *panel = new QWidget(p);
        panel->setObjectName(QLatin1String("pnlTax" + n));
        // The fields share one parent widget so that UpdateTaxControls can hide or show a whole
        // tax with one call.
        pnlTaxN[i] = panel;
        edtTaxNameN[i] = newEdit(panel, "edtTaxName" + n);
        edtTaxRateN[i] = newEdit(panel, "edtTaxRate" + n, 7);
        edtExemLimitN[i] = newEdit(panel, "edtExemLimit" + n, 5);
        for (QLineEdit *number : {edtTaxRateN[i], edtExemLimitN[i]})
            number->setMinimumWidth(60);
        auto *row = new QHBoxLayout(panel);
        row->setContentsMargins(20, 0, 0, 0);
        row->addWidget(NewLabel(panel, "lblTaxName" + n, QStringLiteral("Tax Name:")));
        row->addWidget(edtTaxNameN[i], 2);
        row->addWidget(NewLabel(panel, "lblTaxRate" + n, QStringLiteral("Tax rate, %")));
        row->addWidget(edtTaxRateN[i], 1);
        // Only the second tax has a choice of formula, so cbxTaxFormula2 is a single member and
        // not an array.
        if (i == 2) {
            // The position chosen here is what is stored as TaxFormula2 and what a preset sets
            // through its Formula: 0 is the subtotal times the rate, 2 the flat tax.
            cbxTaxFormula2 =
                newCombo(panel, "cbxTaxFormula2",
                         {QStringLiteral("SubTotal*TaxRate2"),
                          QStringLiteral("(SubTotal+TaxTotal1)*TaxRate2"), QStringLiteral("Flat Tax"),
                          QStringLiteral("TaxTotal1*TaxRate2"), QStringLiteral("SubTotal")});
            row->addWidget(NewLabel(panel, "lblTaxFormula2", QStringLiteral("Calc formula:")));
            row->addWidget(cbxTaxFormula2, 2);
        }
        row->addWidget(NewLabel(panel, "lblExemLimit" + n, QStringLiteral("Exemption limit")));
        row->addWidget(edtExemLimitN[i], 1);
        layout->addWidget(panel);
    }
    layout->addStretch();
}

// Despite its prefix, cbxCalcTips is a check box. The fields that matter for the automatic method
// alone sit in pnlTipsDetails, apart from the name and the method, so that they can be hidden
// together.
void TfrmPropSettings::setupTips()
{
    shtTips = new QWidget;
    shtTips->setObjectName(QStringLiteral("shtTips"));
    pgcSettings->addTab(shtTips, QStringLiteral("Tips"));
    QWidget *p = shtTips;
    cbxCalcTips = newCheck(p, "cbxCalcTips", QStringLiteral("Calculate service charge (tips)"));
    // Position 0, Automatic, is the one UpdateTaxControls tests for to show the details; a new
    // entry must not be put before it.
    cbxTipsCalcMethod =
        newCombo(p, "cbxTipsCalcMethod", {QStringLiteral("Automatic"), QStringLiteral("Manual")});
    edtTipsName = newEdit(p, "edtTipsName");
    pnlTipsDetails = new QWidget(p);
    pnlTipsDetails->setObjectName(QStringLiteral("pnlTipsDetails"));
    QWidget *d = pnlTipsDetails;
    edtTipsRate = newEdit(d, "edtTipsRate", 5);
    edtTipsExemLimit = newEdit(d, "edtTipsExemLimit", 5);
    edtTipsVATID = newEdit(d, "edtTipsVATID", 5);
    chkTipsAreTaxable = newCheck(d, "chkTipsAreTaxable", QStringLiteral("Tips are taxable"));
    chkTipsAreDiscountable = newCheck(d, "chkTipsAreDiscountable", QStringLiteral("Tips are discountable"));
    auto *details = new QFormLayout(d);
    details->setContentsMargins(0, 0, 0, 0);
    details->addRow(NewLabel(d, "lblTipsRate", QStringLiteral("Tips rate, %")), edtTipsRate);
    details->addRow(NewLabel(d, "lblTipsExemLimit", QStringLiteral("Exemption limit")), edtTipsExemLimit);
    details->addRow(NewLabel(d, "lblTipsVATID", QStringLiteral("VAT ID")), edtTipsVATID);
    details->addRow(QString(), chkTipsAreTaxable);
    details->addRow(QString(), chkTipsAreDiscountable);
    auto *form = new QFormLayout;
    form->addRow(QString(), cbxCalcTips);
    form->addRow(NewLabel(p, "lblTipsCalcMethod", QStringLiteral("Tips calculation method")),
                 cbxTipsCalcMethod);
    form->addRow(NewLabel(p, "lblTipsName", QStringLiteral("Tips Name:")), edtTipsName);
    auto *layout = new QVBoxLayout(p);
    layout->addLayout(form);
    layout->addWidget(pnlTipsDetails);
    layout->addStretch();
}

// Fills each control from its key, or from the default given here when the key is missing. The
// lambdas pair a kind of control with the way its value is read and formatted. The country and
// state combos must be filled from the database before their stored keys can be selected.
void TfrmPropSettings::LoadValues()
{
    const TKeltroMemIniFile &s = ini();
    const auto text = [&s](QLineEdit *e, const char *key, const char *def = "") {
        e->setText(s.ReadString(Section, QLatin1String(key), QLatin1String(def)));
    };
    const auto check = [&s](QCheckBox *c, const char *key, bool def) {
        c->setChecked(s.ReadBool(Section, QLatin1String(key), def));
    };
    const auto rate = [&s](QLineEdit *e, const char *key, double def) {
        e->setText(FormatTaxRate(s.ReadFloat(Section, QLatin1String(key), def)));
    };
    const auto limit = [&s](QLineEdit *e, const char *key) {
        e->setText(FormatMoney(Money::fromDouble(s.ReadFloat(Section, QLatin1String(key), 0))));
    };
    text(edtPropName, "Name");
    text(edtPropLogoPath, "LogoPath");
    // A path to a file that does not exist stays in the box. A path to an existing file that
    // cannot be loaded as a picture is cleared, and OK would then store it empty.
    if (!edtPropLogoPath->text().isEmpty() && QFileInfo::exists(edtPropLogoPath->text()) &&
        !LoadLogo(edtPropLogoPath->text()))
        edtPropLogoPath->clear();
    text(edtPropAdr, "Adr");
    text(edtPropZIP, "ZIP");
    text(edtPropCity, "City");
    text(edtPropPhone, "Phone");
    text(edtPropFax, "Fax");
    text(edtPropBranchCode, "BranchCode");
    text(edtPropVATID, "VATID");
    text(edtPropTaxID, "TaxID");
    text(edtPropWebsite, "Website");
    text(edtPropEmail, "Email");
    text(edtCurrencySign, "CurrencySign", "$");
    cbxCurrencyAlign->setCurrentIndex(s.ReadInteger(Section, QStringLiteral("CurrencyAlign"), 1));
    text(edtCurrencyFormat, "CurrencyFormat", "0.00");
    check(chkCurrencyUseSep, "CurrencyUseSep", true);
    check(chkCurrencyMinusBefore, "CurrencyMinusBefore", false);
    // Read this early because the default denominations depend on the country; the combo itself is
    // set further down, once it has its items.
    const int countryId = s.ReadInteger(Section, QStringLiteral("CountryId"), -1);
    edtCurrencyDenominations->setText(
        s.ReadString(Section, QStringLiteral("CurrencyDenominations"), DefaultDenominations(countryId)));
    text(edtSecondCurrencySign, "SecondCurrencySign");
    edtSecondCurrencyRate->setText(NumberText(s.ReadFloat(Section, QStringLiteral("SecondCurrencyRate"), 1)));
    text(edtTaxRateFormat, "TaxRateFormat", "0.00");

    check(chkCalcTax, "CalcTax", false);
    text(edtTaxName, "TaxName", "Sales tax");
    rate(edtTaxRate, "TaxRate", 6.5);
    check(chkTaxesAreIncluded, "TaxesAreIncluded", false);
    check(chkIncludedOnSubtotal, "IncludedOnSubtotal", false);
    // The two empty names at the front make the index equal to the tax number: names[3] is "PST"
    // for tax 3.
    const char *const names[] = {"", "", "State tax", "PST", "Liquor tax", "Tax", "Tax"};
    for (int i = 2; i <= 6; ++i) {
        const QByteArray n = QByteArray::number(i);
        check(chkCalcTaxN[i], "CalcTax" + n, false);
        text(edtTaxNameN[i], "TaxName" + n, names[i]);
        rate(edtTaxRateN[i], "TaxRate" + n, 6.5);
        limit(edtExemLimitN[i], "ExemLimit" + n);
    }
    cbxTaxFormula2->setCurrentIndex(s.ReadInteger(Section, QStringLiteral("TaxFormula2"), 0));

    check(cbxCalcTips, "CalcTips", false);
    cbxTipsCalcMethod->setCurrentIndex(s.ReadInteger(Section, QStringLiteral("TipsCalcMethod"), 0));
    text(edtTipsName, "TipsName", "Service charge");
    rate(edtTipsRate, "TipsRate", 15);
    check(chkTipsAreTaxable, "TipsAreTaxable", false);
    edtTipsVATID->setText(QString::number(s.ReadInteger(Section, QStringLiteral("TipsVATID"), 0)));
    rate(edtTipsExemLimit, "TipsExemLimit", 0);
    check(chkTipsAreDiscountable, "TipsAreDiscountable", true);

    // Without the data module the lists stay empty and no key can be found in them. Each query is
    // open only while its combo is being filled.
    if (frmDM) {
        Dataset &states = *frmDM->qryStates, &countries = *frmDM->qryCountries;
        states.Open();
        FillComboFromDataSet(ckStates, cbxStates, states);
        states.Close();
        countries.Open();
        FillComboFromDataSet(ckCountries, cbxCountries, countries);
        countries.Close();
    }
    // Both combos start from no choice, so a stored key of 0, which is skipped below, or one that
    // is not in the list leaves nothing selected.
    cbxStates->setCurrentIndex(-1);
    cbxCountries->setCurrentIndex(-1);
    const int stateId = s.ReadInteger(Section, QStringLiteral("StateId"), -1);
    if (stateId != 0) selectKey(cbxStates, stateId);
    if (countryId != 0) selectKey(cbxCountries, countryId);
    // Needed although the signals are connected: a check box loaded with the state it already has
    // sends no toggled. With all taxes off, their panels would otherwise stay visible.
    UpdateTaxControls();
}

void TfrmPropSettings::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Each showing starts on the General tab, whichever tab was in front before.
    pgcSettings->setCurrentIndex(0);
    pgcSettings->setTabVisible(2, true);
}

// Watches the two combos. The event type is tested before the cast, as only a key event may be
// treated as a QKeyEvent. Setting the index to -1 sends no activated, so no preset is offered, and
// chosenKey then gives -1, which OK stores.
bool TfrmPropSettings::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete &&
        (watched == cbxStates || watched == cbxCountries)) {
        static_cast<QComboBox *>(watched)->setCurrentIndex(-1);
        // Ends the handling of the key here, so the combo does not see it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Changes nothing when the file cannot be loaded: the former picture and path stay, and the caller
// decides what to do about the false result.
bool TfrmPropSettings::LoadLogo(const QString &FileName)
{
    QPixmap picture;
    if (!picture.load(FileName)) return false;
    // Two pixels less each way leave room for the frame, so the picture fits within 118 by 58. One
    // of 400 by 200 becomes 116 by 58, limited by its height.
    imLogo->setPixmap(
        picture.scaled(imLogo->size() - QSize(2, 2), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    edtPropLogoPath->setText(FileName);
    return true;
}

// The first tax and the tips have their fields disabled when switched off, while taxes 2 to 6 have
// their whole panel hidden. In both cases the text stays and is back when the box is ticked again.
// The tips details follow the method alone, not the tips check box.
void TfrmPropSettings::UpdateTaxControls()
{
    edtTaxName->setEnabled(chkCalcTax->isChecked());
    edtTaxRate->setEnabled(chkCalcTax->isChecked());
    edtTipsName->setEnabled(cbxCalcTips->isChecked());
    edtTipsRate->setEnabled(cbxCalcTips->isChecked());
    for (int i = 2; i <= 6; ++i)
        pnlTaxN[i]->setVisible(chkCalcTaxN[i]->isChecked());
    pnlTipsDetails->setVisible(cbxTipsCalcMethod->currentIndex() == 0);
}

// The denominations are replaced by the country's defaults whether or not the preset was accepted,
// or even offered. Only the box changes here; CurrencyDenominations follows on OK.
void TfrmPropSettings::cbxCountriesChange()
{
    const int countryId = chosenKey(cbxCountries);
    OfferPreset(CountryTaxPreset(countryId), cbxCountries->currentText());
    edtCurrencyDenominations->setText(DefaultDenominations(countryId));
}

void TfrmPropSettings::cbxStatesChange()
{
    OfferPreset(StateTaxPreset(chosenKey(cbxStates)), cbxStates->currentText());
}

void TfrmPropSettings::OfferPreset(int Preset, const QString &Name)
{
    // A negative number means that there is no preset for the chosen country or state, so the user
    // is not asked.
    if (Preset < 0) return;
    if (!AskYesNo(
            TranslateText(234, QStringLiteral("Would you like to automatically setup taxes in Taxes and Tips "
                                              "tab for")) +
            QLatin1Char(' ') + Name + QLatin1Char('?')))
        return;
    // Changes the controls only; the user can still correct the values, and they are not stored
    // before OK.
    ApplyPreset(Preset);
    ShowMessage(
        TranslateText(235, QStringLiteral("Please verify now tax settings on Taxes and Tips tab.\nThen you "
                                          "may use main menu - Configuration - Menu Items\nin order to "
                                          "select tax groups for each menu item.")));
}

// Carries a preset into the controls, which update their dependent fields through their toggled
// signals. Four taxes come from the preset, and taxes 5 and 6 are switched off, so none from an
// earlier setup remains in force beside them.
void TfrmPropSettings::ApplyPreset(int Preset)
{
    const TTaxPreset &p = TaxPreset(Preset);
    chkTaxesAreIncluded->setChecked(p.TaxesAreIncluded);
    // The three arrays run in step: position 0 is the first tax and position i is tax i + 1, so
    // position 3 is tax 4.
    QCheckBox *checks[] = {chkCalcTax, chkCalcTaxN[2], chkCalcTaxN[3], chkCalcTaxN[4], chkCalcTaxN[5]};
    QLineEdit *names[] = {edtTaxName, edtTaxNameN[2], edtTaxNameN[3], edtTaxNameN[4]};
    QLineEdit *rates[] = {edtTaxRate, edtTaxRateN[2], edtTaxRateN[3], edtTaxRateN[4]};
    for (int i = 0; i < 4; ++i) {
        const TTaxPreset::Tax &tax = p.Taxes[i];
        checks[i]->setChecked(tax.On);
        // A tax that is off in the preset is just unticked; its old name, rate and limit stay in
        // the boxes.
        if (!tax.On) continue;
        names[i]->setText(tax.Name);
        rates[i]->setText(NumberText(tax.Rate));
        // The first tax has no limit box. For the others the array is indexed by tax number, so i
        // = 1 fills edtExemLimitN[2].
        if (i > 0) edtExemLimitN[i + 1]->setText(NumberText(tax.ExemLimit));
        if (i == 1) cbxTaxFormula2->setCurrentIndex(tax.Formula);
    }
    chkCalcTaxN[5]->setChecked(false);
    chkCalcTaxN[6]->setChecked(false);
    // Three cases: On and Off set the check box, and Unchanged leaves the user's choice.
    if (p.Tips != TTaxPreset::TipsMode::Unchanged)
        cbxCalcTips->setChecked(p.Tips == TTaxPreset::TipsMode::On);
    if (!p.TipsName.isEmpty()) edtTipsName->setText(p.TipsName);
    // The rate and the limit are optional in a preset: testing for presence, not for zero, lets a
    // preset set 0 on purpose.
    if (p.TipsRate) edtTipsRate->setText(NumberText(*p.TipsRate));
    if (p.TipsExemLimit) edtTipsExemLimit->setText(NumberText(*p.TipsExemLimit));
    chkTipsAreTaxable->setChecked(p.TipsAreTaxable);
}

void TfrmPropSettings::btnCalcPricesClick()
{
    SecondCurrencyRate = TextToFloat(edtSecondCurrencyRate->text());
    // A rate of 0 ends the command without a question; the prices are changed only after a Yes.
    if (SecondCurrencyRate == 0 ||
        !AskYesNo(QStringLiteral(
            "Do you want to calculate all main currency prices\nbased on second currency price "
            "and exchange rate?")))
        return;
    const int count = CalcMainPricesFromSecondCurrency(frmDM->co, SecondCurrencyRate);
    ShowMessage(QStringLiteral("Updated prices of %1 items.").arg(count));
}

// Works in two passes. The first converts the texts through read and rate and may throw; the
// second writes to the settings file and the global variables. A new number box belongs in the
// first pass, or a bad entry would leave the settings half changed.
void TfrmPropSettings::btnOKClick()
{
    // Every number is read first, each with its tab and box shown when it cannot be.
    const auto read = [this](QWidget *sheet, QLineEdit *box, const auto &convert) {
        // The tab is brought to the front before the box gets the focus, since a box on a hidden
        // tab cannot be seen. Throwing the error again ends btnOKClick with the dialog still open.
        try {
            return convert(box->text());
        } catch (const AppError &) {
            pgcSettings->setCurrentWidget(sheet);
            box->setFocus();
            box->selectAll();
            throw;
        }
    };
    // Taken from the box and not from TaxRateFormat, so a format changed in this same session
    // already rounds the rates: with "0.000" typed, 6.125 stays 6.125.
    const QString rateFormat = edtTaxRateFormat->text().trimmed();
    // The rate of a tax that is off is not read, so text left in its disabled or hidden box cannot
    // stop OK. It counts as 0, and that 0 is stored: an unticked tax showing 6.50 comes back as 0.
    const auto rate = [&](QWidget *sheet, QCheckBox *on, QLineEdit *box) {
        return on->isChecked()
                   ? read(sheet, box, [&](const QString &t) { return roundedRate(t, rateFormat); })
                   : 0.0;
    };
    const auto number = [](const QString &t) { return ParseFloatText(t); };
    const double secondRate =
        read(shtGeneral, edtSecondCurrencyRate, [](const QString &t) { return TextToFloat(t); });
    // Indexed by tax number like the control arrays, with position 1 for the first tax; position 0
    // is not used.
    double rates[7] = {};
    rates[1] = rate(shtTaxes, chkCalcTax, edtTaxRate);
    for (int i = 2; i <= 6; ++i) {
        rates[i] = rate(shtTaxes, chkCalcTaxN[i], edtTaxRateN[i]);
        // The result is dropped: the call is made only to find a limit that cannot be read before
        // anything is written. The amount itself is parsed as Money in the second pass.
        read(shtTaxes, edtExemLimitN[i], number);
    }
    const double tipsRate = rate(shtTips, cbxCalcTips, edtTipsRate);
    read(shtTips, edtTipsExemLimit, number);
    const int tipsVatId = read(shtTips, edtTipsVATID, StrToInt);

    TKeltroMemIniFile &s = ini();
    const auto text = [&s](const char *key, const QString &value) {
        s.WriteString(Section, QLatin1String(key), value);
    };
    // Like amount and integer below, this returns what it has written, so one statement can set
    // both the key and its global variable.
    const auto flag = [&s](const char *key, QCheckBox *c) {
        s.WriteBool(Section, QLatin1String(key), c->isChecked());
        return c->isChecked();
    };
    const auto real = [&s](const char *key, double value) {
        s.WriteFloat(Section, QLatin1String(key), value);
    };
    // Written as the text of the Money value, without a detour through a double.
    const auto amount = [&s](const char *key, Money value) {
        s.WriteString(Section, QLatin1String(key), value.toText());
        return value;
    };
    const auto integer = [&s](const char *key, int value) {
        s.WriteInteger(Section, QLatin1String(key), value);
        return value;
    };

    // General
    // The documents made after this take the new name and logo at once.
    text("Name", PropertyName = edtPropName->text());
    // The assignment inside the call gives the global variable and the settings file the same
    // text; the same form is used for other fields below.
    text("LogoPath", LogoPath = edtPropLogoPath->text());
    text("Adr", edtPropAdr->text());
    text("ZIP", edtPropZIP->text());
    text("City", edtPropCity->text());
    integer("StateId", chosenKey(cbxStates));
    const int countryId = integer("CountryId", chosenKey(cbxCountries));
    // With no country chosen the file gets -1, but PropertyCountryId keeps the country it had.
    if (countryId != -1) PropertyCountryId = countryId;
    text("Phone", edtPropPhone->text());
    text("Fax", edtPropFax->text());
    text("BranchCode", BranchCode = edtPropBranchCode->text());
    text("VATID", PropertyVATID = edtPropVATID->text());
    text("TaxID", PropertyTaxID = edtPropTaxID->text());
    text("Website", PropertyWebsite = edtPropWebsite->text());
    text("Email", PropertyEmail = edtPropEmail->text());
    text("CurrencySign", edtCurrencySign->text());
    // The file keeps the sign as it was typed, while the running program uses it without outer
    // blanks. The format and the second sign are treated the same way.
    CurrencySign = edtCurrencySign->text().trimmed();
    CurrencyAlign = integer("CurrencyAlign", cbxCurrencyAlign->currentIndex());
    text("CurrencyFormat", edtCurrencyFormat->text());
    MoneyFormat = edtCurrencyFormat->text().trimmed();
    // Follows the assignment of MoneyFormat, so that the precision and the display format of the
    // data module come from the new format. The data module may be absent, hence the test on the
    // next line.
    SetCurrencyPrecision(MoneyFormat);
    if (frmDM) frmDM->SetMoneyDisplayFormat(MoneyFormat);
    CurrencyUseSep = flag("CurrencyUseSep", chkCurrencyUseSep);
    CurrencyMinusBefore = flag("CurrencyMinusBefore", chkCurrencyMinusBefore);
    text("CurrencyDenominations", CurrencyDenominations = edtCurrencyDenominations->text().trimmed());
    text("SecondCurrencySign", edtSecondCurrencySign->text());
    SecondCurrencySign = edtSecondCurrencySign->text().trimmed();
    // Must follow the assignments of both signs: they have just been trimmed, and a later
    // assignment would undo whatever this call does to them.
    AddSymbolBlanks();
    real("SecondCurrencyRate", secondRate);
    text("TaxRateFormat", edtTaxRateFormat->text());
    TaxRateFormat = rateFormat;

    // Taxes
    CalcTax = flag("CalcTax", chkCalcTax);
    text("TaxName", TaxName = edtTaxName->text());
    real("TaxRate", TaxRate = rates[1]);
    TaxesAreIncluded = flag("TaxesAreIncluded", chkTaxesAreIncluded);
    IncludedOnSubtotal = flag("IncludedOnSubtotal", chkIncludedOnSubtotal);
    // Each entry holds references to one tax's global variables, so writing to a field of the
    // entry writes to the variable itself. This lets one loop serve five sets of separately named
    // variables.
    struct
    {
        bool &calc;
        QString &name;
        double &rate;
        Money &limit;
    } taxes[] = {{CalcTax2, TaxName2, TaxRate2, ExemLimit2},
                 {CalcTax3, TaxName3, TaxRate3, ExemLimit3},
                 {CalcTax4, TaxName4, TaxRate4, ExemLimit4},
                 {CalcTax5, TaxName5, TaxRate5, ExemLimit5},
                 {CalcTax6, TaxName6, TaxRate6, ExemLimit6}};
    for (int i = 2; i <= 6; ++i) {
        const QByteArray n = QByteArray::number(i);
        // The table starts with tax 2, hence the shift: i = 4 takes taxes[2], which refers to
        // CalcTax4 and its companions.
        auto &tax = taxes[i - 2];
        tax.calc = flag("CalcTax" + n, chkCalcTaxN[i]);
        text("TaxName" + n, tax.name = edtTaxNameN[i]->text());
        real("TaxRate" + n, tax.rate = rates[i]);
        tax.limit = amount("ExemLimit" + n, ParseMoneyText(edtExemLimitN[i]->text()));
    }
    TaxFormula2 = integer("TaxFormula2", cbxTaxFormula2->currentIndex());

    // Tips
    CalcTips = flag("CalcTips", cbxCalcTips);
    TipsCalcMethod = integer("TipsCalcMethod", cbxTipsCalcMethod->currentIndex());
    text("TipsName", TipsName = edtTipsName->text());
    real("TipsRate", TipsRate = tipsRate);
    TipsAreTaxable = flag("TipsAreTaxable", chkTipsAreTaxable);
    TipsVATID = integer("TipsVATID", tipsVatId);
    TipsExemLimit = amount("TipsExemLimit", ParseMoneyText(edtTipsExemLimit->text()));
    TipsAreDiscountable = flag("TipsAreDiscountable", chkTipsAreDiscountable);
    // Comes last, so the dialog closes as accepted only when everything above has been written; an
    // exception on the way leaves it open.
    accept();
}

// The form is used again after ShowPlacedForm returns, when its placement is saved, so it must not
// be set to delete itself on closing.
void ShowPropSettings()
{
    auto *form = new TfrmPropSettings(QApplication::activeWindow());
    ShowPlacedForm(form, true, false);
    SaveFormPlacement(form, true);
}
