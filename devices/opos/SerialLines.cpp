/*
 * Cuts incoming bytes into lines, keeping an unfinished one for the next Feed.
 */
#include "devices/opos/SerialLines.h"
#include <utility>

void TSerialLines::Feed(const QByteArray &Data, const std::function<void(const QByteArray &Line)> &Line)
{
    for (const char c : Data) {
        if (c != '\r' && c != '\n') {
            if (m_line.size() < MaxLine) m_line.append(c);
            continue;
        }
        if (m_line.isEmpty()) continue;
        // m_line is emptied before the handler runs, so the next line starts clean.
        Line(std::exchange(m_line, QByteArray()));
    }
}
