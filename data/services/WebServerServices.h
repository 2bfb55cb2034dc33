#pragma once

// The built-in HTTP servers: the report pages (UseWebServer) and the order-print endpoint (UseAPIServer),
// which the main window starts after each login and when their settings are saved, and stops at shut-down.
class TWebServerServices
{
public:
    static constexpr const char *ServiceName = "HTTP servers";
    virtual ~TWebServerServices() = default;

    // Each server whose setting is on and that does not listen yet starts; each whose setting is off stops.
    // The status bar then says which listen, on which port, and which were stopped. A server whose port
    // cannot be opened says so once, with the port and the system's reason, and is tried again at the next
    // call.
    virtual void ApplyServerSettings(bool UseReportServer, bool UseOrderApiServer) = 0;
    virtual void StopServers() = 0;
};
