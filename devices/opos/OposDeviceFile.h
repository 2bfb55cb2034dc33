#pragma once
#include <QString>
#include <QStringList>
#include <memory>

class TagIniFile;

// The device file "opos.ini" beside the program names the devices of this computer: a section per device
// class
// ("Scanner", "MSR", "LineDisplay", "CashDrawer", "POSPrinter", "FiscalPrinter"), a key per logical device
// name, and as value the backend and its port, separated by a comma ("serial,COM1", "serial,/dev/ttyUSB0").
class TOposDeviceFile
{
public:
    // Reads AppFolder + "opos.ini"; a missing file names no device. A file that cannot be read throws
    // EFileError.
    TOposDeviceFile();
    ~TOposDeviceFile();

    // The logical device names of the class, in the file's order; none for a missing section.
    QStringList DeviceNames(const QString &DeviceClass) const;
    // False when the class does not list the name; otherwise the backend's name and its port.
    bool Find(const QString &DeviceClass, const QString &LDN, QString &Backend, QString &Port) const;

private:
    std::unique_ptr<TagIniFile> m_ini;
};
