#pragma once

// Starting the program when the user logs in: an XDG autostart entry in the user's configuration folder
// ($XDG_CONFIG_HOME/autostart), a ".desktop" file named after the program's executable whose Exec is the
// running executable's full path in double quotes.

// True when the entry exists and its Exec is not empty.
bool AutostartEnabled();
// Writes the entry (making the folder when it is missing) or removes it; with On false and no entry nothing
// is touched. Raises EFileError when the entry cannot be written or removed.
void SetAutostart(bool On);
