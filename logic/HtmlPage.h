#pragma once
#include <QString>

// HTML pages as the program writes them for the report viewer, the mail of reports and the calendar.

// The folder "Keltro Hotel Management System 12" of the user's application-data folder, ending in "/": the
// work files the program keeps per user.
QString GetAppDataProductFolder();
// The report viewer's work file: "report.htm" in the product folder of the user's application-data folder.
QString GetReportFilePath();
// Writes the page as lines each ended by CR LF, replacing the file whole (a failed write leaves the old file
// as it was); the folder is made when missing. Throws EFileError naming the path, with the system's message.
void WriteHtmlFile(const QString &Path, const QString &Html);
// A value put into a page as text: "&", "<", ">", '"' and "'" become entities, so a value from the database
// can neither break the page's markup nor add its own.
QString HtmlEscape(const QString &Value);
