/*
 * Fills the folio template from three sources: the stay with its reservation, the charges dataset
 * given by the caller, and the accounts that pay for the stay. Tags known from the start are
 * replaced over the whole text, then the charges section is repeated per row while the totals add
 * up. The total and account tags come last, since their values are known only after the rows.
 */
#include "reports/documents/Folio.h"
#include "data/Connection.h"
#include "data/Dataset.h"
#include "foundation/text/Formats.h"
#include "hotel/HotelLogic.h"
#include "hotel/StayLogic.h"
#include "logic/HtmlPage.h"
#include "logic/MoneyText.h"
#include "logic/SqlValues.h"
#include "logic/Templates.h"
#include <QSqlQuery>
#include <array>

void TFolio::Create()
{
    TCustomerReport::Create();
    Title = QStringLiteral("Guest Folio");
}

void TFolio::BuildBody()
{
    TCustomerReport::BuildBody();
    QString &text = TemplateText;
    NormalizeTemplateTags(text);
    ReplacePropertyTags(text);

    QSqlQuery stay = Co().Run(
        QStringLiteral("select Stay.status, Stay.cidate, Stay.codate, Stay.notes, StayRes.pono, StayRes.podate "
                       "from Stay left join StayRes on StayRes.stayresid = Stay.stayresid where Stay.stayid = ?"),
        {StayId});
    const bool found = stay.next();
    // Gives null for each column when the stay is not found, so the tags are still replaced, with
    // status 0 and empty texts, and no value is read from a query without a row.
    const auto value = [&stay, found](int Column) { return found ? stay.value(Column) : QVariant(); };
    QString status;
    StayStatusLabel(value(0).toInt(), status);
    ReplaceTag(text, QStringLiteral("<foliostatus>"), status);
    ReplaceTag(text, QStringLiteral("<foliono>"), QString::number(StayId));
    ReplaceTag(text, QStringLiteral("<foliodate>"), DateTimeToStr(QDateTime::currentDateTime()));
    ReplaceTag(text, QStringLiteral("<checkindate>"), DateTimeToStr(value(1).toDateTime()));
    ReplaceTag(text, QStringLiteral("<checkoutdate>"), DateTimeToStr(value(2).toDateTime()));
    // Typed text is escaped on its way into the page; the numbers and dates around it are put in
    // directly.
    ReplaceTextTag(text, QStringLiteral("<notes>"), value(3).toString());
    ReplaceTextTag(text, QStringLiteral("<respono>"), value(4).toString());
    ReplaceTag(text, QStringLiteral("<respodate>"), DateTimeToStr(value(5).toDateTime()));

    ReplaceClientTagsOf(text);

    // Cut after the stay and client tags are replaced, so those also work inside the section.
    const TTemplateSection section =
        CutTemplateSection(text, QStringLiteral("<charges>"), QStringLiteral("</charges>"));
    QString rows;
    // One sum per tax column; tax1 is kept at index 0, hence the n - 1 below.
    std::array<Money, 6> taxTotals;
    Money amountTotal;
    // Without a dataset the section disappears and the totals print as zero.
    if (ChargesData) {
        Dataset &charges = *ChargesData;
        // Closing and reopening runs the query again, so charges added since it was last opened
        // are included.
        charges.Close();
        charges.Open();
        auto display = [&charges](const char *Name) {
            // Takes the text as the field displays it, so formatting set on the dataset's fields
            // carries over to the folio.
            return charges.FieldByName(QLatin1String(Name)).DisplayText();
        };
        for (charges.First(); !charges.Eof(); charges.Next()) {
            QString row = section.Row;
            ReplaceTextTag(row, QStringLiteral("<chargedate>"), display("sdate"));
            ReplaceTextTag(row, QStringLiteral("<chargedescription>"), display("movetypename"));
            ReplaceTextTag(row, QStringLiteral("<chargeroom>"), display("roomcode"));
            ReplaceTextTag(row, QStringLiteral("<chargefromdate>"), display("fromdate"));
            ReplaceTextTag(row, QStringLiteral("<chargetotdate>"), display("todate"));
            for (int n = 1; n <= 6; ++n) {
                const Money tax = charges.FieldByName(QStringLiteral("tax%1").arg(n)).AsMoney();
                ReplaceTag(row, QStringLiteral("<chargetax%1>").arg(n), FormatMoneyWithSymbol(tax));
                // Sums use the money values, not the formatted text. Two rows with tax1 of 10.00
                // and 2.00 and amounts of 100.00 and 20.00 give 12.00 for the first tax and 120.00
                // for the folio amount.
                taxTotals[size_t(n - 1)] += tax;
            }
            const Money amount = charges.FieldByName(QStringLiteral("amount")).AsMoney();
            ReplaceTag(row, QStringLiteral("<chargeamount>"), FormatMoneyWithSymbol(amount));
            amountTotal += amount;
            rows += row;
        }
    }
    // The text is joined before the totals are filled in, so a total tag is found wherever the
    // template puts it, even within the repeated section.
    text = section.Head + rows + section.Tail;
    for (int n = 1; n <= 6; ++n)
        ReplaceTag(text, QStringLiteral("<foliotax%1>").arg(n), FormatMoneyWithSymbol(taxTotals[size_t(n - 1)]));
    ReplaceTag(text, QStringLiteral("<folioamount>"), FormatMoneyWithSymbol(amountTotal));
    // The balance of each account that pays for the stay, a line each: the guest's and a room payer's are
    // owed or held apart.
    QStringList accounts;
    // Only the name is escaped here, piece by piece. The joined list holds line break markup, so
    // it goes in through ReplaceTag below; ReplaceTextTag would show the breaks as text.
    for (const TStayAccount &account : StayAccounts(Co(), StayId))
        accounts << HtmlEscape(account.Name + QStringLiteral(": ")) + FormatMoneyWithSymbol(account.Balance);
    ReplaceTag(text, QStringLiteral("<folioaccounts>"), accounts.join(QStringLiteral("<br>")));
    SetPageTemplate(text);
}
