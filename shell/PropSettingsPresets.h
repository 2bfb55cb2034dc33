#pragma once
#include <QString>
#include <optional>

// The tax presets that the property settings offer for a country or a state (rows of the database's Country
// and State tables): what each sets in the Taxes and Tips tab. A tax that is "off" is only unchecked; its
// name and rate stay.
struct TTaxPreset
{
    struct Tax
    {
        bool On = false;
        QString Name;
        double Rate = 0;
        int Formula = 0; // tax 2 only
        double ExemLimit = 0;
    };
    enum class TipsMode
    {
        Off,
        Unchanged,
        On
    };
    bool TaxesAreIncluded = false;
    Tax Taxes[5]; // taxes 1 to 4 (index 0 to 3); taxes 5 and 6 (index 4) are always turned off
    TipsMode Tips = TipsMode::Unchanged;
    QString TipsName; // empty: unchanged
    std::optional<double> TipsRate;
    bool TipsAreTaxable = false;
    std::optional<double> TipsExemLimit;
};

// The preset offered for a country or a state; -1 when it has none.
int CountryTaxPreset(int CountryId);
int StateTaxPreset(int StateId);
// Preset 0 to 7.
const TTaxPreset &TaxPreset(int Preset);
