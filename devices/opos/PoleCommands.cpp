/*
 * Builds the bytes for a pole: the clear command, filtered text, or a cursor command followed by
 * such text.
 */
#include "devices/opos/PoleCommands.h"
#include <algorithm>

namespace PoleCommands {

int CommandGroup(const QString &Name)
{
    return Name == QLatin1String("DSP800") ? 0 : Name == QLatin1String("CD5220") ? 2 : 1;
}

QByteArray ClearText()
{
    return QByteArray(1, '\x0C');
}

QByteArray DisplayText(const QString &Data, int Column)
{
    // Column 18 leaves 20 - 18 + 1 = 3 characters, column 21 none; a column below 1 counts as 1.
    const qsizetype room = Columns - std::max(Column, 1) + 1;
    QByteArray text;
    for (const QChar c : Data) {
        if (text.size() >= room) break;
        if (c.category() == QChar::Other_Control) continue;
        // One byte a character: codes from 0x100 up become '?'.
        text += c.unicode() < 0x100 ? char(c.unicode()) : '?';
    }
    return text;
}

QByteArray DisplayTextAt(int CommandGroup, int Row, int Column, const QString &Data)
{
    QByteArray cursor;
    switch (CommandGroup) {
    case 0: // the column is not sent: the text starts its row
        cursor = QByteArray("\x04\x01P", 3) + char(Row) + '\x17';
        Column = 1;
        break;
    case 2:
        // The column goes before the row: row 2, column 5 gives 1B 24 05 02.
        cursor = QByteArray("\x1B$", 2) + char(Column) + char(Row);
        break;
    default:
        cursor = QByteArray("\x1F$", 2) + char(Column) + char(Row);
    }
    return cursor + DisplayText(Data, Column);
}

} // namespace PoleCommands
