#pragma once
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QWidget;
class TKeltroButton;

// The property settings window "Property settings": the hotel's name, address, logo and country, the
// identifiers printed on documents, the currency, up to six taxes and the service charge (tips), in section
// "PropSettings" of the settings and the globals of data/SettingsGlobals.h. Choosing a country or a state
// offers to fill the taxes with its preset; nothing is stored before OK, and OK stores nothing when one of
// the numbers cannot be read.
class TfrmPropSettings : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmPropSettings(QWidget *parent = nullptr);

    QTabWidget *pgcSettings;
    QWidget *shtGeneral, *shtTaxes, *shtTips;
    QLineEdit *edtPropName, *edtPropLogoPath, *edtPropAdr, *edtPropZIP, *edtPropCity, *edtPropPhone,
        *edtPropFax, *edtPropBranchCode, *edtPropVATID, *edtPropTaxID, *edtPropWebsite, *edtPropEmail;
    TKeltroButton *btnLogo;
    QLabel *imLogo;
    QComboBox *cbxStates, *cbxCountries, *cbxCurrencyAlign, *cbxTaxFormula2, *cbxTipsCalcMethod;
    QLineEdit *edtCurrencySign, *edtCurrencyFormat, *edtCurrencyDenominations, *edtSecondCurrencySign,
        *edtSecondCurrencyRate, *edtTaxRateFormat;
    QCheckBox *chkCurrencyUseSep, *chkCurrencyMinusBefore;
    TKeltroButton *btnCalcPrices;
    QCheckBox *chkCalcTax, *chkTaxesAreIncluded, *chkIncludedOnSubtotal;
    QLineEdit *edtTaxName, *edtTaxRate;
    // Taxes 2 to 6 at their numbers; entries 0 and 1 are empty.
    QCheckBox *chkCalcTaxN[7];
    QLineEdit *edtTaxNameN[7], *edtTaxRateN[7], *edtExemLimitN[7];
    QWidget *pnlTaxN[7];
    QCheckBox *cbxCalcTips, *chkTipsAreTaxable, *chkTipsAreDiscountable;
    QLineEdit *edtTipsName, *edtTipsRate, *edtTipsVATID, *edtTipsExemLimit;
    QWidget *pnlTipsDetails;
    TKeltroButton *btnOK, *btnCancel, *btnHelp;

    // Offers the preset of the chosen country, then shows the country's denominations.
    void cbxCountriesChange();
    // Offers the preset of the chosen state.
    void cbxStatesChange();
    void btnCalcPricesClick();
    // Checks every number first; stores the keys and globals only when all of them can be read.
    void btnOKClick();
    // Shows the picture in the preview and its file name in the path box; false when it cannot be read.
    bool LoadLogo(const QString &FileName);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupGeneral();
    void setupTaxes();
    void setupTips();
    void LoadValues();
    void UpdateTaxControls();
    // Asks whether to apply the preset (0 to 7) for the item Name and applies it on Yes.
    void OfferPreset(int Preset, const QString &Name);
    void ApplyPreset(int Preset);
};

// Runs the property settings window modally; its placement is saved, not restored.
void ShowPropSettings();
