#pragma once

class Dataset;

// What keeps the rooms, room types and room discounts fit for the room-charge posting. Each check raises
// AppError with a message that says what is wrong; the caller's row stays as it was.

// A room type that rooms use stays: their charges are priced from it. The message counts the rooms.
void CheckRoomTypeUnused(int RoomTypeId);
// A room that stays or reservations book stays. The message counts the booked rooms of each.
void CheckRoomUnused(int RoomId);
// A day price (field priceday of the row) below zero would post negative room charges.
void CheckDayPrice(Dataset &DataSet);
// A room discount needs its name (disc_name) and a percent (disc_perc) from 0 to 100 when it has one.
void CheckRoomDiscount(Dataset &DataSet);
