#pragma once
#include "devices/opos/OposControl.h"

// The cash drawer of the device layer: OpenDrawer goes to the backend with the drawer command of the drawer's
// settings, and the drawer's switch tells whether it stands open. Results are the codes of Opos::.
class TOposCashDrawer : public TOposControl
{
    Q_OBJECT
public:
    TOposCashDrawer();

    // The bytes that kick the drawer, for a backend that sends them as they stand.
    QByteArray DrawerCommand;

    int OpenDrawer();
    bool DrawerOpened() const;
    // Returns once the drawer is closed. While it stands open the windows keep painting but take no input;
    // after BeepTimeout ms open the device beeps (BeepFrequency Hz for BeepDuration ms) every BeepDelay ms
    // until it is closed.
    int WaitForDrawerClose(int BeepTimeout, int BeepFrequency, int BeepDuration, int BeepDelay);
};
