#pragma once
#include "data/SecRights.h"
#include <QString>

// Who is logged in and to which database; set by each successful login and read by every screen. The values
// of the previous worker stay until a new login succeeds.
extern int CurrentWorkerID;
extern bool IsAdmin;
extern bool IsCashier;
extern bool IsInvClerk;
extern bool IsPurchMan;
extern QString WorkerLogin;
// The password the worker typed; the serial fiscal printer uses it as its operator password.
extern QString WorkerPassword;
// The rights of the worker's role; all off until the first login.
extern TSecRights WorkerRights;
extern QString DatabasePath;
// The text of the login's user-name box after every attempt, successful or not.
extern QString LoginUserName;
extern bool LoginOK;
// The clock-in question is still due in this login: set by every successful login, cleared once it was asked.
extern bool AskClockInPending;

// Administrator, or holder of the right.
bool IsAdminOrHasRight(TSecRight Right);
