#pragma once
#include "reports/endofday/XZOutData.h"
#include <QString>

class Connection;

// The property's own template of an X/Z-out report, filled while the report is built: the summary tags per
// pass, a copy of the payments section per payment option, and once the fixed-width report is complete the
// items, categories, order numbers, report number, ticket series, property tags, the report itself and the
// template's script. Every value put in before the script runs is kept from opening a script block. Database
// errors and a failing script reach the caller.
class TXZOutTemplate
{
public:
    // Now as for ZOutCondition.
    TXZOutTemplate(Connection &co, TXZOutKind Kind, int N, bool IsCopy, const QDateTime &Now = QDateTime());

    // T := the template the user takes for the kind (one is taken without asking); false with none.
    bool Choose(const QString &Title);
    // The template text as given (tests and callers that read the template elsewhere).
    void SetText(const QString &Text) { m_text = Text; }
    const QString &Text() const { return m_text; }
    bool IsEmpty() const { return m_text.isEmpty(); }

    // The summary tags of one pass; the tax tags keep the values of the first pass that fills them.
    void FillSummary(TXZOutPass Pass, const TXZOutSums &Sums);
    // One copy of the payments section per option, in the given order.
    void FillPayments(const QList<TXZOutPayment> &Payments);
    // The rest, in its fixed order, with Report at "<report>"; Report becomes the filled template. False when
    // the ticket block found no order type (its message has been shown): nothing was built.
    bool Finish(QString &Report);

private:
    void FillItems();
    void FillCategories();
    void FillOrderNumbers();
    bool FillTickets();
    QString Condition(const QString &Table) const;

    Connection &m_co;
    TXZOutKind m_kind;
    int m_n;
    bool m_isCopy;
    QDateTime m_now;
    QString m_text;
};
