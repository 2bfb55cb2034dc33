#pragma once
#include <QDateTime>

class Connection;

// What the reservation window and the lists do to reservations. Each operation is one unit of work: on a
// failure nothing of it is written. A room is booked, and a reservation checked in, only while the rooms'
// rows are held, so two workstations never take one room for overlapping nights. Database errors and AppError
// reach the caller.

// A new active reservation from today to today + 3 days, reserved now, with today's purchase-order date; its
// key.
int NewReservation(Connection &Co);

// Books the room for the reservation from FromDate to ToDate (one adult, no children) once the room is free
// for that period (AppError 13400 naming it otherwise); the booked room's key.
int AddStayResRoom(Connection &Co, int StayResId, int RoomId, const QDateTime &FromDate,
                   const QDateTime &ToDate);

// Turns the active reservation into a checked-in stay: the stay (reservation, guest, status 0, the
// reservation's dates), a stay room for every booked room (room, dates, persons, notes) and the reservation
// at status 1. Refused without booked rooms (13501), with dirty rooms (13502, naming all of them and the page
// that makes them clean) and when another stay or reservation took a booked room meanwhile (13503, naming
// those). A reservation already checked in makes no second stay: its stay is given. With a StartDay (a guest
// who came early) the stay and each room booked from a later day start on it instead, at their booked time of
// day, and those nights must be free too; the reservation and its rooms then start on it as well, so that it
// says when the guest came. The end dates stay as booked. The stay's key.
int CheckInReservation(Connection &Co, int StayResId, const QDate &StartDay = QDate());

// Deletes the reservation's booked rooms, then the reservation; a stay made from it keeps its link.
void DeleteReservation(Connection &Co, int StayResId);
