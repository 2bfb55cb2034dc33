/*
 * Resolves a device class and logical name to a backend and port by finding the key in the class's
 * section and splitting its value at the first comma.
 */
#include "devices/opos/OposDeviceFile.h"
#include "foundation/system/AppFolder.h"
#include "foundation/text/IniFile.h"

TOposDeviceFile::TOposDeviceFile()
    : m_ini(std::make_unique<TagIniFile>(AppFolder + QStringLiteral("opos.ini"), true))
{
}

TOposDeviceFile::~TOposDeviceFile() = default;

QStringList TOposDeviceFile::DeviceNames(const QString &DeviceClass) const
{
    QStringList names;
    m_ini->ReadSection(DeviceClass, names);
    return names;
}

bool TOposDeviceFile::Find(const QString &DeviceClass, const QString &LDN, QString &Backend,
                           QString &Port) const
{
    // A false return leaves Backend and Port untouched.
    if (LDN.isEmpty() || !DeviceNames(DeviceClass).contains(LDN, Qt::CaseInsensitive)) return false;
    const QString value = m_ini->ReadString(DeviceClass, LDN, QString());
    const qsizetype comma = value.indexOf(QLatin1Char(','));
    // "Serial, COM1" gives "serial" and "COM1". Without a comma the whole value is the backend and
    // the port is empty. The port keeps its case, which matters for paths such as /dev/ttyUSB0.
    Backend = (comma < 0 ? value : value.left(comma)).trimmed().toLower();
    Port = comma < 0 ? QString() : value.mid(comma + 1).trimmed();
    return true;
}
