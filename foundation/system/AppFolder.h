#pragma once
#include <QString>

// The folder of the executable, ending in "/": files that lie beside the program are found here.
// Set once at start-up; tests point it at a folder of their own.
extern QString AppFolder;
