#pragma once
#include "devices/opos/OposControl.h"

// The line display of the device layer; its backend speaks the display's commands. Results are the codes of
// Opos::.
class TOposLineDisplay : public TOposControl
{
    Q_OBJECT
public:
    TOposLineDisplay();

    int ClearText();
    int DisplayText(const QString &Data, int Attribute);
    int DisplayTextAt(int Row, int Column, const QString &Data, int Attribute);
};
