/*
 * Builds the statements and carries out the database work behind the client list, the client's
 * account and the client export. List searches are prepared on a dataset the caller passes in and
 * opens afterwards; the order, delete and link rules write through the shared connection
 * frmDM->co. Values travel as bound parameters, while column names and guards are put into the SQL
 * text and therefore have to come from code. Changes that belong together run as one unit of work,
 * and the link rules rely on a single guarded update instead.
 */
#include "hotel/ClientRules.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/Prefs.h"
#include "data/Transaction.h"
#include "foundation/system/AtomicFile.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Translator.h"
#include "logic/DataImport.h"
#include "logic/MoneyText.h"
#include "logic/SqlValues.h"
#include <QDate>
#include <QSqlQuery>

namespace {

// The columns a search text may be contained in.
const char *const ContainsColumns[] = {"fname", "lname", "company", "phone",   "mobile", "fax",
                                       "city",  "zip",   "street1", "street2", "email",  "jobtitle"};

} // namespace

QString LikePattern(const QString &Text)
{
    // "5%_a" becomes "%5\%\_a%": only the outer two percent signs are wildcards. The backslash
    // works as escape because ClientsSearchSQL names it in its escape clause.
    QString escaped;
    for (const QChar c : Text) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

QString ClientsSearchSQL(bool HasFindText, const QString &SortField, bool Descending)
{
    QString sql = QStringLiteral("select * from Client");
    if (HasFindText) {
        // All fourteen tests share two parameters, findlike and findtext, so SetClientsSearch
        // binds each once. Columns are lower-cased here and the text there; both sides must stay
        // so for a match in any case.
        QStringList tests;
        for (const char *column : ContainsColumns)
            tests << QStringLiteral("lower(%1) like :findlike escape '\\'").arg(QLatin1String(column));
        tests << QStringLiteral("lower(code) = :findtext") << QStringLiteral("lower(barcode) = :findtext");
        sql += QStringLiteral(" WHERE (") + tests.join(QStringLiteral(" or ")) + QLatin1Char(')');
    }
    // Clients alike in the sort column follow by last name, first name and key, the list's own order: every
    // reading, whichever column the user sorted, shows the list in one order, so the row a user picks is the
    // client that row showed.
    const QString sortField = SortField.isEmpty() ? QStringLiteral("lname") : SortField;
    // Sorting by city descending gives "city desc, lname, fname, clientid"; an empty sort field
    // gives "lname asc, fname, clientid", as the sort column is not repeated. SortField goes into
    // the text unquoted and must be a column name.
    QStringList keys{sortField + (Descending ? QStringLiteral(" desc") : QStringLiteral(" asc"))};
    for (const char *tie : {"lname", "fname", "clientid"})
        if (sortField.compare(QLatin1String(tie), Qt::CaseInsensitive) != 0) keys << QLatin1String(tie);
    return sql + QStringLiteral(" ORDER BY ") + keys.join(QStringLiteral(", "));
}

void SetClientsSearch(Dataset &Clients, const QString &FindText, const QString &SortField, bool Descending)
{
    Clients.SetSQL(ClientsSearchSQL(!FindText.isEmpty(), SortField, Descending));
    // Without a search text the statement has no parameters, so there is nothing to bind.
    if (FindText.isEmpty()) return;
    const QString text = FindText.toLower();
    Clients.ParamByName(QStringLiteral("findlike")).SetAsString(LikePattern(text));
    Clients.ParamByName(QStringLiteral("findtext")).SetAsString(text);
}

bool TypedSwipeTrack2(const QString &Text, QString &Track2)
{
    // On false Track2 is left untouched, so the caller can go on with the text as typed.
    // "%AB?;12=34?" passes and gives "12=34".
    if (!Text.contains(QLatin1Char('%')) || !Text.contains(QLatin1Char(';')) ||
        Text.count(QLatin1Char('?')) < 2)
        return false;
    // Track 1 runs from the first "%" to the next "?"; track 2 starts at the ";" after it.
    const qsizetype track1End = Text.indexOf(QLatin1Char('?'), Text.indexOf(QLatin1Char('%')) + 1);
    const qsizetype track2Start = Text.indexOf(QLatin1Char(';'), track1End < 0 ? 0 : track1End);
    // Still a swipe, though no ";" follows track 1, as in ";1?%2?": the answer is true with an
    // empty Track2.
    if (track2Start < 0) {
        Track2.clear();
        return true;
    }
    // The search starts behind the ";", so the "?" of track 1 is not taken for the end. Without a
    // closing "?" the length -1 takes the rest of the text.
    const qsizetype track2End = Text.indexOf(QLatin1Char('?'), track2Start + 1);
    Track2 = Text.mid(track2Start + 1, track2End < 0 ? -1 : track2End - track2Start - 1).trimmed();
    return true;
}

void SetOrderClient(int OrderId, int ClientId)
{
    Connection &co = frmDM->co;
    RunWork(co, [&] {
        QSqlQuery client =
            co.Run(QStringLiteral("select disc_perc, termc from Client where clientid = ?"), {ClientId});
        // An unknown client changes nothing: the order keeps its client, discount and due date.
        if (!client.next()) return;
        const QVariant discount = client.value(0);
        // A term that is NULL reads as 0, which leaves the due date as it is.
        const int term = client.value(1).toInt();
        co.Run(QStringLiteral("update SOrder set clientid = ? where orderid = ?"), {ClientId, OrderId});
        // A client without a discount leaves the order's own discount.
        if (!discount.isNull() && discount.toDouble() != 0)
            co.Run(QStringLiteral("update SOrder set disc_perc = ? where orderid = ?"), {discount, OrderId});
        // A term of 14 sets midnight at the start of the day 14 days from now, replacing a due
        // date the order already had.
        if (Prefs && Prefs->UseDueDates && term > 0)
            co.Run(QStringLiteral("update SOrder set duedate = ? where orderid = ?"),
                   {QDateTime(QDate::currentDate().addDays(term), QTime(0, 0)), OrderId});
    });
}

void DeleteClient(Dataset &Clients)
{
    // Read before anything is deleted, since Delete takes away the row this id comes from.
    const int clientId = Clients.FieldByName(QStringLiteral("clientid")).AsInteger();
    Connection &co = frmDM->co;
    if (co.SelectValue(QStringLiteral("select count(*) from ClientAccount where clientid = ?"), {clientId})
            .toInt() > 0) {
        const Money balance = MoneyValue(co.SelectValue(
            QStringLiteral("select accountbalance from Client where clientid = ?"), {clientId}));
        throw AppError(TranslateText(13200, QStringLiteral("This client has account movements and cannot be "
                                                           "deleted. Account balance: %1"))
                           .arg(FormatMoneyWithSymbol(balance)),
                       13200);
    }
    // The files and points go first, while the client row they refer to still exists. Commit comes
    // last, so the three deletions take effect together.
    Transaction work(co);
    co.Run(QStringLiteral("delete from clientfile where clientid = ?"), {clientId});
    co.Run(QStringLiteral("delete from loyaltypoint where clientid = ?"), {clientId});
    Clients.Delete();
    work.Commit();
}

QString AccountOrdersSQL()
{
    // Payments are stored as negative amounts: a charge of 100 with payments of -30 leaves remdue
    // 70, listed for a deposit of 50 but not for one of 80. An order without a charge has accdue
    // NULL and drops out; one without payments counts them as 0. Charges are found by moveorderid,
    // payments by orderid.
    return QStringLiteral(
        "select orderid, orderno, sdate, total, duedate, accdue, accpaid, accdue + accpaid as remdue from "
        "(select o.orderid, o.orderno, o.sdate, o.total, o.duedate, "
        "(select sum(c.amount) from ClientAccount c where c.movetypeid = 0 and c.moveorderid = o.orderid) as "
        "accdue, "
        "coalesce((select sum(p.amount) from ClientAccount p where p.orderid = o.orderid), 0) as accpaid "
        "from SOrder o where o.clientid = :clientid) "
        "where accdue is not null and accdue + accpaid >= :depositamount order by orderid");
}

void SetAccountOrders(Dataset &Orders, int ClientId, Money DepositAmount)
{
    // The statement comes first because it brings the parameters bound below. The dataset is not
    // opened here.
    Orders.SetSQL(AccountOrdersSQL());
    Orders.ParamByName(QStringLiteral("clientid")).SetAsInteger(ClientId);
    Orders.ParamByName(QStringLiteral("depositamount")).SetAsMoney(DepositAmount);
}

namespace {

// Sets Column of a movement that is linked to nothing yet; Guard narrows which movements qualify.
bool linkUnlinkedAccountMove(int ClientAccountId, const char *Column, int Id, const char *Guard)
{
    if (Id == 0) return false;
    // The test and the change are one statement, so two workstations cannot both link the same
    // movement. NULL and 0 both count as not linked. Column and Guard become part of the SQL, so
    // callers pass fixed texts only.
    QSqlQuery q =
        frmDM->co.Run(QStringLiteral("update ClientAccount set %1 = ? where clientaccountid = ? and "
                                     "coalesce(stayid, 0) = 0 and coalesce(orderid, 0) = 0%2")
                          .arg(QLatin1String(Column), QLatin1String(Guard)),
                      {Id, ClientAccountId});
    // No affected row means the movement is missing, already linked or shut out by Guard; the
    // caller sees false for each of these.
    return q.numRowsAffected() == 1;
}

// A field of the export: one line per client, so no line break or tab of its own.
QString clientExportField(QString Text)
{
    // CR goes before LF is replaced, so a Windows line end becomes one blank instead of two.
    Text.remove(QLatin1Char('\r'));
    Text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    Text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return Text;
}

} // namespace

bool LinkAccountMoveToStay(int ClientAccountId, int StayId)
{
    // With an empty guard a charge can be linked to a stay as well as a deposit.
    return linkUnlinkedAccountMove(ClientAccountId, "stayid", StayId, "");
}

bool LinkDepositToOrder(int ClientAccountId, int OrderId)
{
    // A charge linked to an order would raise what the order still owes instead of lowering it.
    return linkUnlinkedAccountMove(ClientAccountId, "orderid", OrderId, " and movetypeid = 1 and amount < 0");
}

void ExportClients(Connection &Co, const QString &FileName)
{
    // Country and State are joined each on their own: a client with a country and no state keeps it.
    QSqlQuery q = Co.Run(
        QStringLiteral("select c.fname, c.lname, c.company, c.jobtitle, c.email, c.mobile, c.phone, c.fax, "
                       "c.street1, c.street2, c.zip, c.city, s.name, n.name, c.notes from Client c "
                       "left join State s on s.stateid = c.stateid left join Country n on n.countryid = "
                       "c.countryid order by c.clientid"),
        {});
    // The titles come from ClientExportTitles while the columns are listed in the select above, so
    // a change of columns or their order has to be made in both.
    QByteArray text = ClientExportTitles().join(QLatin1Char('\t')).toUtf8() + '\n';
    QStringList fields;
    while (q.next()) {
        fields.clear();
        // 15 is the number of selected columns. A NULL becomes an empty field, which keeps the
        // later fields in their columns.
        for (int i = 0; i < 15; ++i)
            fields << clientExportField(q.value(i).toString());
        text += fields.join(QLatin1Char('\t')).toUtf8() + '\n';
    }
    WriteFileAtomically(FileName, text);
}
