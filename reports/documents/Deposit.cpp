/*
 * Fills the deposit template in steps whose order matters. The deposit row and its worker are read
 * first, then the tags that occur once are replaced over the whole text, and last the payments
 * section is cut out and repeated for each payment. The finished text becomes the page's template.
 */
#include "reports/documents/Deposit.h"
#include "data/Connection.h"
#include "data/CodedColumns.h"
#include "foundation/text/Formats.h"
#include "logic/MoneyText.h"
#include "logic/SqlValues.h"
#include "logic/Templates.h"
#include <QSqlQuery>

void TDeposit::Create()
{
    TCustomerReport::Create();
    Title = QStringLiteral("Deposit");
}

void TDeposit::BuildBody()
{
    TCustomerReport::BuildBody();
    // A reference, so the member itself is filled. After a run its tags are gone, and another
    // document needs the template text set again.
    QString &text = TemplateText;
    NormalizeTemplateTags(text);

    QSqlQuery deposit =
        Co().Run(QStringLiteral("select sdate, amount, workerid from cadeposit where cadepositid=?"), {DepositId});
    // A missing deposit does not stop the document: the amount is zero, the date is invalid and
    // worker 0 is looked up.
    const bool found = deposit.next();
    const QDateTime date = found ? deposit.value(0).toDateTime() : QDateTime();
    const Money amount = found ? MoneyValue(deposit.value(1)) : Money();
    const int workerId = found ? deposit.value(2).toInt() : 0;
    // The worker who took the deposit, before the property tags would put the logged-in worker there.
    QSqlQuery worker = Co().Run(QStringLiteral("select fname, lname from Worker where workerid=?"), {workerId});
    const bool hasWorker = worker.next();
    // The tags are replaced even without a worker row; left in place, they would still be there
    // for the property tags to fill.
    ReplaceTextTag(text, QStringLiteral("<workerfirstname>"), hasWorker ? worker.value(0).toString() : QString());
    ReplaceTextTag(text, QStringLiteral("<workerlastname>"), hasWorker ? worker.value(1).toString() : QString());
    ReplacePropertyTags(text);
    ReplaceTag(text, QStringLiteral("<depositno>"), QString::number(DepositId));
    ReplaceTag(text, QStringLiteral("<depositdate>"), DateTimeToStr(date));
    ReplaceTag(text, QStringLiteral("<depositamount>"), FormatMoneyWithSymbol(amount));

    ReplaceClientTagsOf(text);

    // Splits the text into what comes before the section, the section as a row pattern, and what
    // follows. Tags replaced above are already filled inside the pattern, so they repeat the same
    // value in each row.
    const TTemplateSection section =
        CutTemplateSection(text, QStringLiteral("<payments>"), QStringLiteral("</payments>"));
    QString rows;
    // For deposit payments the orderid column holds the deposit's id. The paidforid test keeps out
    // payments of an order that happens to have the same number. The left join keeps a payment
    // whose pay option no longer exists, with an empty name.
    QSqlQuery payments = Co().Run(
        QStringLiteral("select OrderPmnt.edate, OrderPmnt.paid, OrderPmnt.net, OrderPmnt.change, PayOption.name, "
                       "PayOption.mediatype from OrderPmnt left join PayOption on PayOption.payoptionid = "
                       "OrderPmnt.payoptionid where OrderPmnt.orderid = ? and OrderPmnt.paidforid = ? "
                       "order by OrderPmnt.orderpmntid"),
        {DepositId, int(TPaidFor::pfDeposit)});
    while (payments.next()) {
        // Each payment starts from an untouched copy, as replacing tags uses them up.
        QString row = section.Row;
        ReplaceTag(row, QStringLiteral("<paymentdate>"), DateTimeToStr(payments.value(0).toDateTime()));
        ReplaceTag(row, QStringLiteral("<paymentpaid>"), FormatMoneyWithSymbol(MoneyValue(payments.value(1))));
        ReplaceTag(row, QStringLiteral("<paymentnet>"), FormatMoneyWithSymbol(MoneyValue(payments.value(2))));
        ReplaceTag(row, QStringLiteral("<paymentchange>"), FormatMoneyWithSymbol(MoneyValue(payments.value(3))));
        ReplaceTextTag(row, QStringLiteral("<paymentname>"), payments.value(4).toString());
        ReplaceTag(row, QStringLiteral("<paymentmediatype>"), payments.value(5).toString());
        rows += row;
    }
    // With no payments, rows is empty and the section vanishes from the page.
    text = section.Head + rows + section.Tail;
    SetPageTemplate(text);
}
