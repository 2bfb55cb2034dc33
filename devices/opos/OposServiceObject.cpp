/*
 * Supplies a backend's default operations and the table that finds backends by name. Display,
 * drawer opening and beep fall back to Call, which builds a text line and gives it to the virtual
 * Output, so a backend that overrides only Output receives them as lines. Names are lowercased on
 * registering and on lookup, which makes them independent of case.
 */
#include "devices/opos/OposServiceObject.h"
#include "devices/opos/OposResults.h"
#include "devices/opos/SerialServiceObject.h"
#include <QHash>

namespace {

QHash<QString, TOposBackend> &Backends()
{
    // Built on first use, so a registration made during static initialisation already finds the
    // table ready.
    static QHash<QString, TOposBackend> backends{{QStringLiteral("serial"), CreateSerialServiceObject}};
    return backends;
}

} // namespace

int TOposServiceObject::Output(const QByteArray &)
{
    return Opos::Illegal;
}

int TOposServiceObject::Call(const char *Name, const QStringList &Arguments)
{
    QByteArray line = Name;
    for (QString argument : Arguments) {
        // Works on a copy, so the caller's list stays as it was. The text "A", tab, "B" becomes "A
        // B"; left in place, that tab would split it into two arguments.
        for (QChar &c : argument)
            if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
                c = QLatin1Char(' ');
        line += '\t' + argument.toUtf8();
    }
    return Output(line + '\n');
}

int TOposServiceObject::ClearText()
{
    return Call("ClearText");
}

int TOposServiceObject::DisplayText(const QString &Data, int Attribute)
{
    return Call("DisplayText", {Data, QString::number(Attribute)});
}

int TOposServiceObject::DisplayTextAt(int Row, int Column, const QString &Data, int Attribute)
{
    return Call("DisplayTextAt",
                {QString::number(Row), QString::number(Column), Data, QString::number(Attribute)});
}

int TOposServiceObject::OpenDrawer(const QByteArray &)
{
    return Call("OpenDrawer");
}

int TOposServiceObject::Beep(int Frequency, int Duration)
{
    return Call("Beep", {QString::number(Frequency), QString::number(Duration)});
}

bool TOposServiceObject::DrawerOpened()
{
    return false;
}

void RegisterOposBackend(const QString &Name, TOposBackend Backend)
{
    if (Backend)
        Backends().insert(Name.toLower(), std::move(Backend));
    else
        Backends().remove(Name.toLower());
}

TOposBackend FindOposBackend(const QString &Name)
{
    // An unknown name yields an empty function, which TOposControl::Open tests for and reports as
    // NoService.
    return Backends().value(Name.toLower());
}
