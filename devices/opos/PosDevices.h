#pragma once

class TPOSCallerID;
class TPOSLineDisplay;

// The pole display (PoleDisplay), made on the first customer-display message, and the caller-ID device
// (CallerIDMonitor), made when it is started; both are freed at shut-down.
extern TPOSLineDisplay *PoleDisplay;
extern TPOSCallerID *CallerIDMonitor;

// Registers the service of the pole display, the caller ID and the freeing of the POS devices.
void RegisterDeviceServices();
