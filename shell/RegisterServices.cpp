#include "shell/RegisterServices.h"
#include "logic/LoginSteps.h"
#include "reports/engine/ViewReport.h"

void RegisterServices()
{
    RegisterLoginSteps();
    RegisterReportViewer();
}
