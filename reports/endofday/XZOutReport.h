#pragma once
#include "reports/endofday/GeneralJournalExport.h"
#include "reports/endofday/XZOutTemplate.h"
#include <optional>

class Connection;

// The fixed-width X/Z-out slip of one kind: title, workstation, number, date and cashier; the summary table
// of sales, returns and net; the deposits into accounts; each payment option with its counted drawer; the
// tips by order. The property's template of the kind, when there is one, takes the slip at "<report>", and
// the end of day collects its general-journal export on the way. Building only reads; database errors reach
// the caller.
class TXZOutReport
{
public:
    // Number: the drawer or end-of-day row of the report (kinds 0 and 1); none takes the newest row of the
    // current till or of the property.
    TXZOutReport(Connection &co, TXZOutKind Kind, bool IsCopy, std::optional<int> Number = std::nullopt);

    // The instant the report is built at: the date of the X-out and the monthly report, and the business
    // month of the monthly one; null: the current time.
    QDateTime Now;

    // Builds Text (lines joined by CR LF, two line breaks at the end). False when the template's ticket block
    // found no order type: nothing was built.
    bool Build();

    const QString &Text() const { return m_text; }
    int Number() const { return m_n; }
    // The export of an end of day when the accounting package's export is chosen.
    std::optional<TGeneralJournalExport> &Export() { return m_export; }

private:
    void Header();
    void SummaryTable();
    void Deposits();
    void PaymentOptions();
    void TipsByOrder();
    void Line(const QString &Text = QString());
    void ValueLine(const QString &Label, Money Value);
    QString Condition(const QString &Table) const;
    bool Counted(const TXZOutPayment &Payment) const;

    Connection &m_co;
    TXZOutKind m_kind;
    bool m_isCopy;
    std::optional<int> m_number;
    int m_n = 0;
    QDateTime m_now;
    int m_w = 38, m_l = 1;
    QString m_text;
    std::optional<TXZOutTemplate> m_template;
    std::optional<TGeneralJournalExport> m_export;
};

// The report of Kind built and sent out: the bill printer is set up with it (shown in its preview when
// tickets are off); unless the bill printer is fiscal, PrintChoice 0 asks whether to print it, 1 prints it,
// any other value does not, and kinds other than the drawer's go to the electronic journal (the end of day
// starting a new header); the end of day offers its general-journal export; with SendEmailOnEndOfDay the
// text becomes the notification mail's body. False when nothing was built or the printer did not take it
// (shown by the printer): nothing is journaled, exported or kept for the mail then. Number as for
// TXZOutReport.
bool BuildXZOutReport(Connection &co, TXZOutKind Kind, int PrintChoice, bool IsCopy,
                      std::optional<int> Number = std::nullopt);
// The slip of the drawer reconciliation or end of day its caller just wrote, printed as ZOutPrintMode says.
bool PrintDrawerZOut(Connection &co, int ZDrawerId);
bool PrintPropertyCloseZOut(Connection &co, int ZSiteId);
