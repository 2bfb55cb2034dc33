#include "shell/RegisterServices.h"
#include "devices/CompanionLib.h"
#include "devices/opos/ScanDeviceServices.h"
#include "logic/LoginSteps.h"

void RegisterServices()
{
    RegisterLoginSteps();
    RegisterCompanionLib();
    RegisterScanDeviceServices();
}
