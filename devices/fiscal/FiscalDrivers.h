#pragma once

// Registers the fiscal driver service, which chooses the bill printer's fiscal driver and hands it the values
// of the bill configuration.
void RegisterFiscalDrivers();
