/* The entry points of the door-lock vendor's key-card library as this program calls them: plain C calling
 * convention, every one returning 0 on success. Texts are zero-terminated 8-bit strings; times are
 * "YYMMDDHHMM". The library also exports GetDLLVersion and GetGuestLockNoByCardDataStr, which this program
 * never calls. C, so that the test library can be checked against it. */
#ifndef KELTRO_PRORFLAPI_H
#define KELTRO_PRORFLAPI_H

#ifdef __cplusplus
extern "C" {
#endif

/* Opens the encoder on the connection type. */
int initializeUSB(unsigned char ConnectionType);
/* Writes the data of the card on the encoder into CardData (at most 129 characters). */
int ReadCard(unsigned char ConnectionType, char *CardData);
/* Writes a guest card for one lock, valid from Now to Expiry. Output is not read. */
int GuestCard(unsigned char ConnectionType, int HotelId, int CardNo, int Reserved1, int Reserved2,
              unsigned char Flag, const char *Now, const char *Expiry, const char *LockNo, char *Output);
int CardErase(unsigned char ConnectionType, int HotelId, const char *CardData);
/* The card's type as one character ('0' to '9', 'A' to 'F'). */
int GetCardTypeByCardDataStr(const char *CardData, char *CardType);
/* The guest card's expiry as "YYMMDDHHMM" (read as up to 17 characters). */
int GetGuestETimeByCardDataStr(int HotelId, const char *CardData, char *Expiry);

#ifdef __cplusplus
}
#endif

#endif
