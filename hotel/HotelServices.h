#pragma once

// Registers the hotel front desk's services: its data module and the daily room charges. The windows of the
// front desk are not in this program yet, so it names no page and neither chooser.
void RegisterHotelServices();
