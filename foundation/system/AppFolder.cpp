/*
 * Defines the program's folder path, empty until start-up code sets it.
 */
#include "foundation/system/AppFolder.h"

QString AppFolder;
