#pragma once
#include <QString>

class Connection;

// The daily-sales file of one end of day as an upload target's report type asks for it:
// 0 CSV of the items sold (a header line, then one row per item and line price, no line break after the last
// row; a field holding a comma, a double quote or a line break is quoted, its quotes doubled; the name always
// quoted); 1 "TDSRP", the daily summary followed by each item's code, count and total; 2 "TDSR", the daily
// summary: branch, workstation, sales and refunds. Database errors reach the caller.
QString DailySalesText(Connection &co, int ZSiteId, int ReportType);
