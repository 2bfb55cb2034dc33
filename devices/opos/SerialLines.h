#pragma once
#include <QByteArray>
#include <functional>

// The readings of a serial device, one a line: a reading may come in pieces and is passed on once its line
// is complete (CR, LF or both); empty lines are no readings. A device that never ends its line holds at most
// MaxLine bytes: the rest of such a line is dropped, so a faulty device cannot fill the memory.
class TSerialLines
{
public:
    static constexpr qsizetype MaxLine = 4096;
    void Feed(const QByteArray &Data, const std::function<void(const QByteArray &Line)> &Line);
    // Drops a line begun and not ended.
    void Clear() { m_line.clear(); }

private:
    QByteArray m_line;
};
