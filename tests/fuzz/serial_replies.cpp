// What a serial device (scanner, card reader, the fiscal printers' replies) sends, in pieces of any size: the
// lines read are the same however the bytes were cut, none is empty or longer than the limit, and each goes
// through the readers' parsing.
#include "devices/opos/SerialLines.h"
#include "devices/opos/SwipeTracks.h"
#include <QList>
#include <cstdint>
#include <cstdlib>

namespace {

QList<QByteArray> linesOf(const QByteArray &Bytes, qsizetype Piece)
{
    TSerialLines reader;
    QList<QByteArray> lines;
    for (qsizetype at = 0; at < Bytes.size(); at += Piece)
        reader.Feed(Bytes.mid(at, Piece), [&](const QByteArray &Line) { lines.append(Line); });
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0) return 0;
    // The first byte cuts the rest into pieces, as the port hands them on.
    const qsizetype piece = data[0] % 16 + 1;
    const QByteArray bytes(reinterpret_cast<const char *>(data) + 1, qsizetype(size) - 1);
    const QList<QByteArray> whole = linesOf(bytes, bytes.size() + 1);
    if (linesOf(bytes, piece) != whole) std::abort();
    for (const QByteArray &line : whole) {
        if (line.isEmpty() || line.size() > TSerialLines::MaxLine || line.contains('\r') ||
            line.contains('\n'))
            std::abort();
        (void)QString::fromLatin1(line); // the scanner's label
        (void)ParseSwipe(line, true);
    }
    return 0;
}
