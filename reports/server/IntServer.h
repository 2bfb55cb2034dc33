#pragma once
#include "reports/server/WebServer.h"

// The report server: the report page of the request's path for the day the browser chose, which it keeps in
// the cookie "ForDate". Pages are read through the reports' own datasets.
class TIntServer : public TWebServer
{
public:
    TIntServer(); // port 8000

    // The report class of a path as GetPathAsFile gives it, compared exactly; "TIndexPage" for any other.
    static QString ReportClassOfPath(const QString &Path);

protected:
    void HandleRequest(const TWebRequest &Request, TWebResponse &Response) override;
};
