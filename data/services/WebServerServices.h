#pragma once

// The built-in HTTP servers: the report pages (UseWebServer) and the order-print endpoint (UseAPIServer),
// which the main window starts after the login and stops at shut-down.
class TWebServerServices
{
public:
    static constexpr const char *ServiceName = "HTTP servers";
    virtual ~TWebServerServices() = default;

    // A server whose port cannot be opened says so once, with the port and the system's reason, and stays
    // without listening.
    virtual void StartReportServer() = 0;
    virtual void StartOrderApiServer() = 0;
    virtual void StopServers() = 0;
};
