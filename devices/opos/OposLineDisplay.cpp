/*
 * Hands each display operation to the backend through Run, which refuses it unless the control is
 * open and enabled. The backend's virtual methods are used instead of Call, so a backend can
 * replace the call line with the display's own commands.
 */
#include "devices/opos/OposLineDisplay.h"
#include "devices/opos/OposServiceObject.h"

TOposLineDisplay::TOposLineDisplay() : TOposControl(QStringLiteral("LineDisplay")) {}

int TOposLineDisplay::ClearText()
{
    return Run([](TOposServiceObject &Service) { return Service.ClearText(); });
}

int TOposLineDisplay::DisplayText(const QString &Data, int Attribute)
{
    return Run([&](TOposServiceObject &Service) { return Service.DisplayText(Data, Attribute); });
}

int TOposLineDisplay::DisplayTextAt(int Row, int Column, const QString &Data, int Attribute)
{
    return Run(
        [&](TOposServiceObject &Service) { return Service.DisplayTextAt(Row, Column, Data, Attribute); });
}
