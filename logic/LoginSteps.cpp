/*
 * Connects the login to the workstation and clock functions through a stateless adapter that is
 * registered as the TLoginSteps service.
 */
#include "logic/LoginSteps.h"
#include "data/services/LoginServices.h"
#include "data/services/Services.h"
#include "logic/ClockIn.h"
#include "logic/WorkStation.h"

namespace {

class TSharedLoginSteps final : public TLoginSteps
{
public:
    // The leading :: picks the free function; without it the method would call itself.
    void RegisterWorkstation() override { ::RegisterWorkstation(); }
    void AskClockIn() override { ::AskClockIn(); }
    void AskClockOut() override { ::AskClockOut(); }
};

} // namespace

void RegisterLoginSteps()
{
    // Static, so that the registered address stays valid after the return.
    static TSharedLoginSteps steps;
    Services::Register<TLoginSteps>(&steps);
}
