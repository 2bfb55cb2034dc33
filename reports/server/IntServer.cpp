/*
 * Answers each browser request with a report page for one day. HandleRequest settles the day from
 * the posted form or the cookie, renews the cookie, and turns the path into a class name through
 * ReportClassOfPath. It then creates that report, gives it the day and sends its HTML.
 */
#include "reports/server/IntServer.h"
#include "foundation/text/Formats.h"
#include "reports/engine/Report.h"
#include <QHash>

namespace {

// How long the chosen day is kept after each page.
constexpr int ForDateKeptSecs = 30 * 60;

} // namespace

TIntServer::TIntServer()
{
    // TAPIServer takes 8001, so both servers can listen on one machine.
    SetServerPort(8000);
}

QString TIntServer::ReportClassOfPath(const QString &Path)
{
    // Keys begin with a backslash because GetPathAsFile turns "/salesbyitem" into "\salesbyitem".
    // The values must be names registered with RegisterReportClass.
    static const QHash<QString, QString> classes{
        {QStringLiteral("\\roomcal"), QStringLiteral("TRoomCalendar")},
        {QStringLiteral("\\reslist"), QStringLiteral("TReservationList")},
        {QStringLiteral("\\stayslist"), QStringLiteral("TStaysList")},
        {QStringLiteral("\\arrivals"), QStringLiteral("TArrivals")},
        {QStringLiteral("\\departures"), QStringLiteral("TDepartures")},
        {QStringLiteral("\\salesbyitem"), QStringLiteral("TSalesByItem")},
        {QStringLiteral("\\salesbyitembyorderstatus"), QStringLiteral("TSalesByItemByOrderStatus")},
        {QStringLiteral("\\salesbytable"), QStringLiteral("TSalesByTable")},
        {QStringLiteral("\\salesbycats"), QStringLiteral("TSalesByCategories")},
        {QStringLiteral("\\journalclosedorders"), QStringLiteral("TJournal")},
        {QStringLiteral("\\journalopenorders"), QStringLiteral("TJournalOpenOrders")},
    };
    return classes.value(Path, QStringLiteral("TIndexPage"));
}

void TIntServer::HandleRequest(const TWebRequest &Request, TWebResponse &Response)
{
    const QDateTime now = QDateTime::currentDateTime();
    QDate day = now.date();
    const QString text = Request.Method == TWebRequest::mPost
                             ? GetRequestParam(Request, QStringLiteral("ForDate"))
                             : GetRequestCookie(Request, QStringLiteral("ForDate"));
    // Stays true when no day was sent, so today is then stored too. After an unreadable date no
    // cookie is sent, and the browser keeps the one it has.
    bool keep = true;
    if (!text.isEmpty()) {
        // The date form shows the program's short date; a text that is no date leaves today, unkept.
        const QDate chosen = QDate::fromString(text.trimmed(), QStringLiteral("yyyy-M-d"));
        keep = chosen.isValid();
        if (keep) day = chosen;
    }
    const QDateTime forDate(day, QTime(0, 0));
    // With no path given, a browser takes the folder of the requested page, which is "/" for
    // "/salesbyitem", so the other reports receive the same day.
    if (keep)
        SetResponseCookie(Response, QStringLiteral("ForDate"),
                          FormatDateTime(QLatin1String(ShortDateFormat), forDate), false,
                          now.addSecs(ForDateKeptSecs), QString(), QString(), now);
    std::unique_ptr<TReport> report = CreateReport(ReportClassOfPath(GetPathAsFile(Request)));
    // The day must be set before GetHTML, which renders the page for it.
    report->ForDate = forDate;
    Response.Content = report->GetHTML().toUtf8();
    Response.ContentType = "text/html; charset=utf-8";
}
