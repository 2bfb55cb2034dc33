#include "shell/RegisterServices.h"
#include "logic/LoginSteps.h"
#include "pos/PosPages.h"

void RegisterServices()
{
    RegisterLoginSteps();
    RegisterPosServices();
}
