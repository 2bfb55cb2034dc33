#pragma once

// The end of day, the pop-up of the closing commands and the backup: asked by the shell's commands and by the
// service commands that change many rows only once a backup stands.
class TEndOfDayServices
{
public:
    static constexpr const char *ServiceName = "end of day";
    virtual ~TEndOfDayServices() = default;

    // False only when refused: payments still open or closed, or another workstation's end of day came first.
    virtual bool RunEndOfDay() = 0;
    virtual void ShowEndOfDayToolbar() = 0;
    // The database and the configuration files into a zip archive; False when no archive was written (the
    // user has been told why).
    virtual bool BackupDatabase(bool OpenFolder) = 0;
};
