#include "shell/RegisterServices.h"
#include "devices/CompanionLib.h"
#include "logic/LoginSteps.h"

void RegisterServices()
{
    RegisterLoginSteps();
    RegisterCompanionLib();
}
