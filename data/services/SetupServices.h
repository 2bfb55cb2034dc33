#pragma once

// The preferences dialog, which the main window opens through this service.
class TSetupServices
{
public:
    static constexpr const char *ServiceName = "set-up windows";
    virtual ~TSetupServices() = default;

    // The preferences dialog; true when it closed with OK.
    virtual bool ShowPreferences() = 0;
};
