#pragma once

// Registers the hotel front desk's services: its data module, the daily room charges, the stays and
// reservations lists, the stay and reservation windows, the set-up pages of rooms, room types, room discounts,
// client types and client activities, the templates page, the template chooser, the clients page, the room
// cleaning page and, with the customer documents that make its month, the room calendar. The e-mail page is
// not in this program yet, so it names no such page.
void RegisterHotelServices();
