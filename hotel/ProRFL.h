#pragma once
#include <QString>
#include <QtGlobal>

class QDateTime;
class QVariant;

// Guest key cards through the door-lock vendor's library (the entry points of hotel/ProRFLApi.h). The
// library lies in the program folder under the name the installation setting LockLibraryFile gives
// ("libproRFL.so" by default); it is loaded at the first key-card command and kept for the run. Every failure
// is shown to the user with its code and ends the command; nothing here writes to the database. Calls run on
// the main thread and block it while the encoder works.

constexpr int LockCardDataSize = 129;

// Module state, for the run.
extern bool LockLibraryLoaded;    // loaded, and the six entry points this module calls resolved
extern quint8 LockConnectionType; // the low byte of the setting LockSystemConnectionType
// The card data of the last read: zero-filled before each read and always zero-terminated after its 129
// characters.
extern char LockCardData[LockCardDataSize + 1];
extern QString LockCardNo;       // characters 25 to 32 of the card data of the last successful read
extern QString LockHotelId;      // decimal, from characters 9 to 14 of that card data
extern QString LockCardTypeName; // of the card last shown; empty for a code outside the table

// The name of a card type code ('0' to '9', 'A' to 'F'); empty for any other character.
QString CardTypeName(char Code);
// A time as the library takes it: "YYMMDDHHMM".
QByteArray LockTimeText(const QDateTime &Time);

// Loads the library and opens the encoder when not yet done. A missing or unloadable library and a failure
// to open the encoder are shown; the encoder is then tried again at the next command.
bool LockLoadEncoder();
// Reads the card on the encoder into the module state (loading the encoder first when needed). A read
// failure, data that is no valid card and a blank card are shown and give false.
bool LockReadCard();
// Reads the card and shows its number, hotel id, type and expiry.
void LockShowGuestCard();
// Writes a guest card for LockNo valid until Expiry on the valid, non-blank card on the encoder, whose
// number and hotel id it keeps; shows the card number and expiry on success.
bool LockIssueGuestCard(const QString &LockNo, const QDateTime &Expiry);
// Erases the card on the encoder.
bool LockEraseCard();
// The stay window's "Issue Guest Card" for a stay room: a guest card for the lock of the room (Room.lockno)
// that expires on the room's end date at the setting CheckOutTime. Stops silently when the encoder cannot be
// loaded (its message was shown).
bool LockIssueStayRoomCard(const QVariant &RoomId, const QDateTime &RoomToDate);
// Frees the library and forgets the state, as at the end of the program.
void LockFreeLibrary();
