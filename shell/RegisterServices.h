#pragma once

// Registers the services of every library above the data layer, at start-up: the program and the tests that
// start the whole program call it, so both see the same services.
void RegisterServices();
