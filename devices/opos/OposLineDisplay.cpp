#include "devices/opos/OposLineDisplay.h"

TOposLineDisplay::TOposLineDisplay() : TOposControl(QStringLiteral("LineDisplay")) {}

int TOposLineDisplay::ClearText()
{
    return Call("ClearText");
}

int TOposLineDisplay::DisplayText(const QString &Data, int Attribute)
{
    return Call("DisplayText", {Data, QString::number(Attribute)});
}

int TOposLineDisplay::DisplayTextAt(int Row, int Column, const QString &Data, int Attribute)
{
    return Call("DisplayTextAt", {QString::number(Row), QString::number(Column), Data, QString::number(Attribute)});
}
