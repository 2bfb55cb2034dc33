#pragma once
#include "data/services/DeviceServices.h"
#include <QByteArray>

// A swipe as the reader sends it ("%B4111^GUEST/A^2512?;4111=2512101?"): the tracks without their sentinels
// and, when Parse, the account number, expiry (YYMM), service code and the name's parts from track 1, or
// from track 2 for a card without a name track.
TMSRData ParseSwipe(const QByteArray &Data, bool Parse);
