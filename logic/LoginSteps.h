#pragma once

// Gives the login the workstation registration and the clock-in and clock-out questions; start-up calls it
// before the first login.
void RegisterLoginSteps();
