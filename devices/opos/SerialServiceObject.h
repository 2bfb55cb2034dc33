#pragma once
#include "devices/opos/OposServiceObject.h"

// The backend "serial": an input device on a serial port (9600 baud, 8 data bits, no parity, one stop bit)
// that sends each reading as a line ending in CR or LF, or a printer that takes its bytes as they are. Port
// is "COMn" or a device path. A cash drawer, line display or fiscal printer gets none: the device has no
// service here.
std::unique_ptr<TOposServiceObject> CreateSerialServiceObject(const QString &DeviceClass,
                                                              const QString &Port);
