#pragma once

// Registers the hotel front desk's services: its data module, the daily room charges, the set-up pages of rooms,
// room types, room discounts, client types and client activities, the templates page, the template chooser and
// the clients page. The other windows of the front desk are not in this program yet, so it names no other page
// and no stay window.
void RegisterHotelServices();
