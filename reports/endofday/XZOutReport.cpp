/*
 * Builds the fixed-width X/Z-out slip as one string, lets the property's template take it in, and
 * passes the result on to printer, journal, export and mail. Build runs the sections in slip
 * order, and that order matters because they share state: Header settles the report number that
 * the later queries select by, and SummaryTable settles the two widths that the lines after it are
 * laid out with. Figures are handed to the template and the export as the sections read them.
 * BuildXZOutReport then sends the text out and stops if building or printing fails.
 */
#include "reports/endofday/XZOutReport.h"
#include "data/Connection.h"
#include "data/LoginValues.h"
#include "data/Prefs.h"
#include "data/SettingsFile.h"
#include "data/SettingsGlobals.h"
#include "data/services/Prompt.h"
#include "devices/printing/PrintCommands.h"
#include "foundation/text/Formats.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "foundation/text/Translator.h"
#include "logic/ClockIn.h"
#include "logic/ElectronicJournal.h"
#include "logic/MoneyText.h"
#include "logic/SharedLookups.h"
#include "logic/SmtpMail.h"
#include "logic/SqlValues.h"
#include "logic/Templates.h"
#include "logic/WorkStation.h"
#include <QDateTime>
#include <algorithm>

namespace {

const QString XZOutLineBreak = QStringLiteral("\r\n");

QString RightAligned(const QString &Text, int Width)
{
    return PadText(Text, Width, false, QLatin1Char(' '));
}

QString LeftAligned(const QString &Text, int Width)
{
    return PadText(Text, Width, true, QLatin1Char(' '));
}

// The summary table's column of one pass: the title and the ten sums, each right-aligned to the longest and
// followed by a blank.
QStringList SummaryColumn(const QString &Title, const TXZOutSums &Sums)
{
    // The order fixes the row numbers SummaryTable picks by: title 0, subtotal 1, discount 2, the
    // taxes 3 to 8, tips 9, total 10.
    QStringList cells{Title, FormatMoney(Sums.Subtotal), FormatMoney(Sums.Discount)};
    for (Money tax : Sums.Tax)
        cells.append(FormatMoney(tax));
    cells << FormatMoney(Sums.Tips) << FormatMoney(Sums.Total);
    qsizetype width = 0;
    for (const QString &cell : cells)
        width = std::max(width, cell.size());
    // One width for the whole column lets SummaryTable join the passes row by row and still have
    // the figures line up.
    for (QString &cell : cells)
        cell = RightAligned(cell, int(width)) + QLatin1Char(' ');
    return cells;
}

} // namespace

TXZOutReport::TXZOutReport(Connection &co, TXZOutKind Kind, bool IsCopy, std::optional<int> Number)
    : m_co(co), m_kind(Kind), m_isCopy(IsCopy), m_number(Number)
{
}

QString TXZOutReport::Condition(const QString &Table) const
{
    // m_n is 0 until Header has read the row, so a condition asked for earlier would select the
    // rows not reconciled yet.
    return ZOutCondition(m_kind, m_n, Table, m_now);
}

void TXZOutReport::Line(const QString &Text)
{
    // The break goes before the text, so the title, which Build sets without one, starts the slip,
    // and an empty Text makes a blank line.
    m_text += XZOutLineBreak + Text;
}

void TXZOutReport::ValueLine(const QString &Label, Money Value)
{
    Line(RightAligned(LeftAligned(Label, m_l) + RightAligned(FormatMoney(Value), m_l), m_w));
}

bool TXZOutReport::Build()
{
    // One instant is fixed for the whole build, so that a month ending meanwhile cannot give its
    // queries different periods.
    m_now = Now.isNull() ? QDateTime::currentDateTime() : Now;
    SelectTillField();
    m_w =
        MemIni ? MemIni->ReadInteger(QStringLiteral("frmBillConfig"), QStringLiteral("CharsCount"), 38) : 38;
    if (m_kind == TXZOutKind::xzoPropertyClose && TGeneralJournalExport::IsChosen()) m_export.emplace();
    const QString title = XZOutTitle(m_kind);
    // The number is not known before Header, so this object only chooses the text, with 0 for the
    // number; the one that fills the tags is made afterwards with m_n. When no template is chosen
    // the text is empty and Finish leaves the slip as it is.
    TXZOutTemplate chosen(m_co, m_kind, 0, m_isCopy, m_now);
    chosen.Choose(title);
    m_text = title;
    Header();
    m_template.emplace(m_co, m_kind, m_n, m_isCopy, m_now);
    m_template->SetText(chosen.Text());
    SummaryTable();
    if (Prefs->UseClientAccounts) Deposits();
    PaymentOptions();
    if (Prefs->ShowListOfOrders && CalcTips && TipsCalcMethod == 1) TipsByOrder();
    if (!m_template->Finish(m_text)) {
        m_text.clear();
        return false;
    }
    m_text = TrimLeadingLineBreaks(m_text) + XZOutLineBreak + XZOutLineBreak;
    return true;
}

void TXZOutReport::Header()
{
    if (m_kind != TXZOutKind::xzoPropertyClose)
        Line(TranslateText(534, QStringLiteral("Workstation:")) + QLatin1Char(' ') + WorkStationName);
    int workerId = CurrentWorkerID;
    QString date;
    if (m_kind == TXZOutKind::xzoCashDrawer || m_kind == TXZOutKind::xzoPropertyClose) {
        const bool drawer = m_kind == TXZOutKind::xzoCashDrawer;
        const QString table = QLatin1String(drawer ? "ZDrawer" : "ZSite");
        const QString key = QLatin1String(drawer ? "zdrawerid" : "zsiteid");
        // A given number reads that row. Without one, a drawer report takes the newest row of the
        // current worker or workstation, and an end of day the newest row of ZSite.
        QSqlQuery row =
            m_number
                ? m_co.Run(QStringLiteral("select %1, sdate, workerid from %2 where %1 = ?").arg(key, table),
                           {*m_number})
            : drawer
                ? m_co.Run(
                      QStringLiteral("select first 1 zdrawerid, sdate, workerid from ZDrawer where %1 = ? "
                                     "order by zdrawerid desc")
                          .arg(TillLocField == QLatin1String("workerid") ? QStringLiteral("workerid")
                                                                         : QStringLiteral("workstationid")),
                      {TillLocFieldId})
                : m_co.Run(
                      QStringLiteral("select first 1 zsiteid, sdate, workerid from ZSite order by zsiteid "
                                     "desc"),
                      {});
        // Holds when no row is found: a given number stays, with an empty date and worker 0. With
        // no number either, m_n is 0, which ZOutCondition takes as the rows not reconciled yet.
        m_n = m_number.value_or(0);
        workerId = 0;
        if (row.next()) {
            m_n = row.value(0).toInt();
            date = DateTimeToStr(row.value(1).toDateTime());
            workerId = row.value(2).toInt();
            if (m_export) m_export->SetDate(row.value(1).toDateTime());
        }
        Line(LeftAligned(QStringLiteral("No: ") + QString::number(m_n), m_w));
    } else {
        // The X-out and the monthly report have no row of their own: they show the day they are
        // built for, the current worker and no number.
        date = FormatDateTime(QLatin1String(ShortDateFormat), m_now);
    }
    Line(LeftAligned(TranslateText(535, QStringLiteral("Date/Time:")) + QLatin1Char(' ') + date, m_w));
    QString name;
    QSqlQuery worker =
        m_co.Run(QStringLiteral("select fname, lname from Worker where workerid = ?"), {workerId});
    if (worker.next())
        name = worker.value(0).toString() + QLatin1Char(' ') + worker.value(1).toString();
    else
        name = QStringLiteral(" ");
    Line(LeftAligned(TranslateText(533, QStringLiteral("Cashier:")) + QLatin1Char(' ') + name, m_w));
    Line();
}

void TXZOutReport::SummaryTable()
{
    struct Pass
    {
        TXZOutPass Pass;
        int Number;
        const char *Title;
    };
    static const Pass passes[] = {{TXZOutPass::Net, 530, "NET"},
                                  {TXZOutPass::Returns, 531, "RETURNS"},
                                  {TXZOutPass::Sales, 532, "SALES"}};
    QStringList rows(11);
    for (const Pass &pass : passes) {
        const TXZOutSums sums = ReadXZOutSums(m_co, m_kind, m_n, pass.Pass, m_now);
        m_template->FillSummary(pass.Pass, sums);
        // Returns and sales split the same orders by the sign of their total, so adding them to
        // the export as well would count orders twice.
        if (pass.Pass == TXZOutPass::Net && m_export) m_export->AddSales(sums);
        const QStringList column = SummaryColumn(TranslateText(pass.Number, QLatin1String(pass.Title)), sums);
        // Each pass goes in front of the earlier ones, so the slip reads SALES, RETURNS, NET from
        // left to right.
        for (int r = 0; r < 11; ++r)
            rows[r] = column[r] + rows[r];
    }

    const bool calcTax[] = {CalcTax, CalcTax2, CalcTax3, CalcTax4, CalcTax5, CalcTax6};
    const QString taxNames[] = {TaxName, TaxName2, TaxName3, TaxName4, TaxName5, TaxName6};
    // The number beside a label is its row in SummaryColumn's cells: the third tax, n = 2, is row
    // 5. A tax or tips switched off gets no label and so no line.
    QList<std::pair<QString, int>> labels{{TranslateText(71, QStringLiteral("SubTotal")), 1},
                                          {TranslateText(217, QStringLiteral("Discount")), 2}};
    for (int n = 0; n < 6; ++n)
        if (calcTax[n]) labels.append({taxNames[n], 3 + n});
    if (CalcTips) labels.append({TipsName, 9});
    labels.append({TranslateText(72, QStringLiteral("Total")), 10});

    qsizetype longest = 0;
    for (const auto &label : labels)
        longest = std::max(longest, label.first.size());
    m_l = int(longest) + 1;
    int e = 0;
    for (const QString &row : rows)
        e = std::max(e, int(row.size()));
    // When figures and labels do not fit, the labels give way: with m_w 38, figures of 30 and
    // labels of 12, m_l becomes 8. It stays at least 1.
    if (m_l + e > m_w) m_l = std::max(1, m_w - e);
    // Shrinking the slip to what the table takes leaves no padding on its left: 24 and 12 make m_w
    // 36.
    if (Prefs->UseLeftAlignZOut) m_w = e + m_l;

    Line(RightAligned(rows[0], m_w));
    for (const auto &[label, row] : labels)
        Line(RightAligned(LeftAligned(label, m_l) + rows[row], m_w));
    // From here m_l is half a line, as ValueLine needs it: 25 and 12 give 18. Left alignment then
    // sets m_w to 36 rather than 37, so that the two halves fill the line.
    m_l = (e + m_l) / 2;
    if (Prefs->UseLeftAlignZOut) m_w = 2 * m_l;
}

void TXZOutReport::Deposits()
{
    const Money deposits = ReadXZOutDeposits(m_co, m_kind, m_n, m_now);
    Line();
    Line(RightAligned(TranslateText(795, QStringLiteral("DEPOSITS INTO ACCOUNTS")), m_w));
    ValueLine(TranslateText(72, QStringLiteral("Total")), deposits);
    if (m_export) m_export->AddDeposits(deposits);
}

bool TXZOutReport::Counted(const TXZOutPayment &Payment) const
{
    // The other two kinds keep m_n at 0 and so have no drawer or end of day whose counts could be
    // read.
    return Payment.CountMedia &&
           (m_kind == TXZOutKind::xzoCashDrawer || m_kind == TXZOutKind::xzoPropertyClose);
}

void TXZOutReport::PaymentOptions()
{
    const QList<TXZOutPayment> payments = ReadXZOutPayments(m_co, m_kind, m_n, m_now);
    const QString column = QLatin1String(m_kind == TXZOutKind::xzoCashDrawer ? "zdrawerid" : "zsiteid");
    // Brings its own blanks, which is why the statements below write and%1and without any.
    const QString orders = Condition(QStringLiteral("SOrder"));
    for (const TXZOutPayment &payment : payments) {
        Line();
        Line(RightAligned(payment.Name, m_w));
        const bool cash = payment.MediaType == 1;
        Money begin, count, leave, overShort, deposit = payment.Net;
        if (Counted(payment)) {
            QSqlQuery sums =
                m_co.Run(QStringLiteral("select sum(zbegin), sum(zcount), sum(zleave) from ZMediaCount "
                                        "where %1 = ? and payoptionid = ?")
                             .arg(column),
                         {m_n, payment.PayOptionId});
            if (sums.next()) {
                begin = MoneyValue(sums.value(0));
                count = MoneyValue(sums.value(1));
                leave = MoneyValue(sums.value(2));
            }
            // Begin 100, net 250 and count 345 give -5, five short; leaving 100 in the drawer
            // makes a deposit of 245.
            overShort = count - payment.Net - begin;
            deposit = count - leave;
            if (cash) ValueLine(TranslateText(474, QStringLiteral("Begin:")), begin);
        }
        ValueLine(TranslateText(529, QStringLiteral("Net:")), payment.Net);
        if (m_export) m_export->AddPayment(payment);
        if (Counted(payment)) {
            ValueLine(TranslateText(475, QStringLiteral("Count:")), count);
            // A drawer that matches exactly takes the Short line, with zero.
            if (overShort > Money())
                ValueLine(TranslateText(527, QStringLiteral("Over:")), overShort);
            else
                ValueLine(TranslateText(528, QStringLiteral("Short:")), -overShort);
            if (cash) ValueLine(TranslateText(476, QStringLiteral("Leave:")), leave);
        }
        ValueLine(TranslateText(477, QStringLiteral("Deposit:")), deposit);
        // This sum and the order types select by the order's drawer or end of day, while the net
        // above and the deposits below select by the payment's own column.
        if (CalcTips && TipsCalcMethod == 1)
            ValueLine(TipsName + QLatin1Char(':'),
                      MoneyValue(m_co.SelectValue(
                          QStringLiteral(
                              "select sum(OrderPmnt.net) from OrderPmnt join SOrder on OrderPmnt.orderid = "
                              "SOrder.orderid where OrderPmnt.payoptionid = ? and%1and "
                              "OrderPmnt.paidforid = 1")
                              .arg(orders),
                          {payment.PayOptionId})));
        if (Prefs->XZOutShowOrderTypesForPayMeth) {
            QSqlQuery types = m_co.Run(
                QStringLiteral("select OrderType.name, sum(OrderPmnt.net) from OrderPmnt join SOrder on "
                               "OrderPmnt.orderid = SOrder.orderid join OrderType on SOrder.ordertypeid = "
                               "OrderType.ordertypeid where OrderPmnt.payoptionid = ? and%1and "
                               "(OrderPmnt.paidforid = 1 or OrderPmnt.paidforid = 0) group by OrderType.name")
                    .arg(orders),
                {payment.PayOptionId});
            bool first = true;
            while (types.next()) {
                // The heading waits for the first row, so an option without such payments prints
                // none.
                if (first)
                    Line(RightAligned(TranslateText(854, QStringLiteral("Order Types")) + QLatin1Char(':'),
                                      m_w));
                first = false;
                ValueLine(types.value(0).toString() + QLatin1Char(':'), MoneyValue(types.value(1)));
            }
        }
        if (Prefs->UseClientAccounts && Prefs->XZOutShowDepositsForPayMeth)
            ValueLine(
                TranslateText(925, QStringLiteral("Deposits")) + QLatin1Char(':'),
                MoneyValue(m_co.SelectValue(QStringLiteral("select sum(OrderPmnt.net) from OrderPmnt where") +
                                                Condition(QStringLiteral("OrderPmnt")) +
                                                QLatin1String("and OrderPmnt.paidforid = 2 and "
                                                              "OrderPmnt.payoptionid = ?"),
                                            {payment.PayOptionId})));
    }
    m_template->FillPayments(payments);
}

void TXZOutReport::TipsByOrder()
{
    // An order tipped through two payment options gives two lines, each with the order's full
    // total, so the total column cannot simply be added up.
    QSqlQuery q = m_co.Run(
        QStringLiteral(
            "select SOrder.orderno, SOrder.total, sum(OrderPmnt.net), PayOption.name from PayOption "
            "join OrderPmnt on PayOption.payoptionid = OrderPmnt.payoptionid join SOrder on "
            "SOrder.orderid = OrderPmnt.orderid where%1and OrderPmnt.paidforid = 1 group by "
            "OrderPmnt.orderid, SOrder.orderno, SOrder.total, PayOption.name order by SOrder.orderno, "
            "PayOption.name")
            .arg(Condition(QStringLiteral("SOrder"))),
        {});
    // Three columns of 11 come first; a slip of 38 leaves 5 characters for the payment method.
    const int rest = m_w - 33;
    Line();
    Line(RightAligned(TranslateText(64, QStringLiteral("Order")) + QStringLiteral(" #"), 11) +
         RightAligned(TranslateText(72, QStringLiteral("Total")), 11) +
         RightAligned(QLatin1Char(' ') + TipsName, 11) +
         RightAligned(QLatin1Char(' ') + TranslateText(120, QStringLiteral("Payment method")), rest));
    while (q.next())
        Line(RightAligned(q.value(0).toString(), 11) + RightAligned(FormatMoney(MoneyValue(q.value(1))), 11) +
             RightAligned(FormatMoney(MoneyValue(q.value(2))), 11) +
             LeftAligned(QLatin1Char(' ') + q.value(3).toString(), rest));
}

bool BuildXZOutReport(Connection &co, TXZOutKind Kind, int PrintChoice, bool IsCopy,
                      std::optional<int> Number)
{
    TXZOutReport report(co, Kind, IsCopy, Number);
    if (!report.Build()) return false;
    const QString &text = report.Text();
    SetupBillPrinter(text, !Prefs->UseTickets);
    if (!IsFiscalPrinter) {
        const bool print =
            PrintChoice == 1 ||
            (PrintChoice == 0 &&
             AskYesNo(TranslateText(526, QStringLiteral("Would you like to print report on Bill Printer?"))));
        // Returning before the journal lets the report be run again after a printer failure
        // without a second journal entry.
        if (print && !SendTextToBillPrinter(text)) return false;
        if (Kind != TXZOutKind::xzoCashDrawer)
            WriteElectronicJournal(text, false, Kind == TXZOutKind::xzoPropertyClose);
    }
    // The number is the one Header settled, which is the newest row's when the caller gave none.
    if (report.Export()) report.Export()->Offer(co, report.Number());
    if (Prefs->SendEmailOnEndOfDay) NotifyMailBody = text;
    return true;
}

bool PrintDrawerZOut(Connection &co, int ZDrawerId)
{
    return BuildXZOutReport(co, TXZOutKind::xzoCashDrawer, Prefs->ZOutPrintMode, false, ZDrawerId);
}

bool PrintPropertyCloseZOut(Connection &co, int ZSiteId)
{
    return BuildXZOutReport(co, TXZOutKind::xzoPropertyClose, Prefs->ZOutPrintMode, false, ZSiteId);
}
