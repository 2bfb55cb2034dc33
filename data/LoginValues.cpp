/*
 * Defines the login's shared global state, which starts as nobody logged in; an administrator
 * passes every right check whatever WorkerRights holds.
 */
#include "data/LoginValues.h"

int CurrentWorkerID = 0;
bool IsAdmin = false;
bool IsCashier = false;
bool IsInvClerk = false;
bool IsPurchMan = false;
QString WorkerLogin;
QString WorkerPassword;
TSecRights WorkerRights{};
QString DatabasePath;
QString LoginUserName;
bool LoginOK = false;
bool AskClockInPending = false;

bool IsAdminOrHasRight(TSecRight Right)
{
    return IsAdmin || WorkerRights[Right];
}
