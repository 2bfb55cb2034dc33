#include "devices/opos/OposServiceObject.h"
#include "devices/opos/OposResults.h"
#include "devices/opos/SerialServiceObject.h"
#include <QHash>

namespace {

QHash<QString, TOposBackend> &Backends()
{
    static QHash<QString, TOposBackend> backends{{QStringLiteral("serial"), CreateSerialServiceObject}};
    return backends;
}

} // namespace

int TOposServiceObject::Output(const QByteArray &)
{
    return Opos::Illegal;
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
    return Backends().value(Name.toLower());
}
