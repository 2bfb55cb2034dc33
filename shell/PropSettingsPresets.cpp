/*
 * Turns a country or state id into one of eight fixed tax presets. The caller gets an index from
 * CountryTaxPreset or StateTaxPreset, must stop at -1, and passes any other index to TaxPreset,
 * which returns a shared, read-only row. Nothing here touches settings or the window.
 */
#include "shell/PropSettingsPresets.h"

namespace {

using Tax = TTaxPreset::Tax;
using Tips = TTaxPreset::TipsMode;

const Tax Off{};
const QString ServiceCharge = QStringLiteral("Service Charge");

TTaxPreset preset(bool included, Tax tax1, Tax tax2, Tax tax3, Tax tax4, Tips tips, const QString &tipsName,
                  std::optional<double> tipsRate, bool taxable, std::optional<double> tipsExemLimit)
{
    // Only four taxes are passed in, so Taxes[4] keeps its default, which is off.
    TTaxPreset p;
    p.TaxesAreIncluded = included;
    p.Taxes[0] = tax1;
    p.Taxes[1] = tax2;
    p.Taxes[2] = tax3;
    p.Taxes[3] = tax4;
    p.Tips = tips;
    p.TipsName = tipsName;
    p.TipsRate = tipsRate;
    p.TipsAreTaxable = taxable;
    p.TipsExemLimit = tipsExemLimit;
    return p;
}

Tax on(const char *name, double rate, int formula = 0, double exemLimit = 0)
{
    return Tax{true, QString::fromUtf8(name), rate, formula, exemLimit};
}

} // namespace

// Ids 147 and 148 share preset 1, the one with three VAT rates.
int CountryTaxPreset(int CountryId)
{
    switch (CountryId) {
    case 15:
        return 0;
    case 77:
        return 2;
    case 147:
    case 148:
        return 1;
    case 194:
        return 6;
    case 211:
        return 7;
    default:
        return -1;
    }
}

int StateTaxPreset(int StateId)
{
    switch (StateId) {
    case 6:
        return 5;
    case 53:
        return 4;
    case 58:
        return 3;
    default:
        return -1;
    }
}

const TTaxPreset &TaxPreset(int Preset)
{
    // A row's position is the number the two switches return, so a new row belongs at the end. For
    // example, country 194 gives 6: "Tax" at 22, not included in prices, tips on at 10.
    static const TTaxPreset presets[] = {
        preset(true, on("GST", 10), Off, Off, Off, Tips::Off, ServiceCharge, {}, false, {}),
        preset(true, on("VAT 0%", 0), on("VAT 6%", 6, 0, 0), on("VAT 19%", 19, 0, 0), Off, Tips::Off, {}, {},
               false, 0.0),
        preset(true, on("TVA", 19.6), Off, Off, Off, Tips::Off, {}, {}, false, {}),
        preset(false, on("GST", 7), on("QST", 7.5, 1, 0), Off, Off, Tips::Unchanged, ServiceCharge, {}, false,
               {}),
        preset(false, on("GST", 7), on("PST1", 8, 0, 0.21), on("PST2", 8, 0, 4), on("Liquor Tax", 10, 0, 0),
               Tips::Unchanged, ServiceCharge, {}, false, {}),
        preset(false, on("GST", 7), on("Liquor Tax", 10, 0, 0), Off, Off, Tips::Unchanged, ServiceCharge, {},
               false, {}),
        preset(false, on("Tax", 22), Off, Off, Off, Tips::On, ServiceCharge, 10.0, true, {}),
        preset(true, on("VAT", 11.5), Off, Off, Off, Tips::Off, {}, {}, false, {}),
    };
    return presets[Preset];
}
