// Card swipes as a reader sends them: any bytes give tracks and fields without a crash; the tracks are pieces
// of the swipe, and reading the fields leaves them as they are.
#include "devices/opos/SwipeTracks.h"
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray swipe(reinterpret_cast<const char *>(data), qsizetype(size));
    const TMSRData tracks = ParseSwipe(swipe, false);
    const TMSRData card = ParseSwipe(swipe, true);
    const QString text = QString::fromLatin1(swipe);
    for (const QString *track : {&tracks.Track1Data, &tracks.Track2Data, &tracks.Track3Data})
        if (!text.contains(*track)) std::abort();
    if (card.Track1Data != tracks.Track1Data || card.Track2Data != tracks.Track2Data ||
        card.Track3Data != tracks.Track3Data)
        std::abort();
    if (!card.AccountNumber.isEmpty() && !card.Track1Data.contains(card.AccountNumber) &&
        !card.Track2Data.contains(card.AccountNumber))
        std::abort();
    if (card.ExpirationDate.size() > 4 || card.ServiceCode.size() > 3) std::abort();
    return 0;
}
