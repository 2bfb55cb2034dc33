#pragma once

// Registers the services of every library above the data layer; start-up calls it once, before the first
// login, and so do the tests that run the whole program.
void RegisterServices();
