#pragma once
#include <QByteArray>
#include <QString>

// The command sets of the pole displays on a serial port, by command group: 0 "DSP800", 1 any other, 2
// "CD5220". The direct serial channel and the serial line display of the device layer both write through
// these, so a pole shows the same bytes whichever way it is set up.
namespace PoleCommands {
// The width of the displays these groups drive, in characters.
constexpr int Columns = 20;

// "DSP800" gives 0, "CD5220" 2, any other text 1.
int CommandGroup(const QString &Name);
QByteArray ClearText();
// The text as the display takes it: its control characters removed, so that no name or message can send a
// command, and cut to what fits on its row from Column (1 is the row's first) on.
QByteArray DisplayText(const QString &Data, int Column = 1);
// The group's cursor command for that position, each position one byte holding its number, then the text.
QByteArray DisplayTextAt(int CommandGroup, int Row, int Column, const QString &Data);
} // namespace PoleCommands
