#pragma once

// Registers the services of every library (interfaces a lower library declares and a higher one builds).
// The program calls it at start-up, and so do the tests that start the whole program.
void RegisterServices();
