#pragma once

// One run of the program after the single-instance check: the main data module, the main window with its
// start-up steps (settings, devices, login), the hotel data module, the docked pages after a successful
// login, the message loop, and the shut-down in the reverse order of creation. A corrupted settings file or
// a cancelled login ends the run without waiting for input. Returns the program's exit code.
int RunSession();

// With the environment variable KELTRO_EXIT_WHEN_SHOWN naming a window ("frmLogin", "frmMain"), the program
// writes "shown" to its standard output when that window is first shown and ends: a probe for measuring
// the start-up.
void WatchForExitWhenShown();
