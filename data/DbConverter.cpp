/*
 * Copies the tables of an old Access file into a new Firebird database, one table at a time,
 * driven by a list that gives each table's names, key and column treatment. The rows come through
 * one reading interface with two sources: the old file itself, or a working copy that was first
 * upgraded. Each value is adjusted to what the new column expects, added to a batch and committed
 * with its table. The result grows under a temporary ".conv" name beside the target and takes the
 * target's name as the last file step, so an error on the way leaves the target's name to the file
 * that had it.
 */
#include "data/DbConverter.h"
#include "data/AccessDbUpgrader.h"
#include "data/AccessStaging.h"
#include "data/BatchInsert.h"
#include "data/Connection.h"
#include "data/MdbReader.h"
#include "data/Transaction.h"
#include "foundation/system/AppFolder.h"
#include "foundation/system/FileHelpers.h"
#include "foundation/system/Installation.h"
#include "foundation/text/Money.h"
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSqlRecord>
#include <algorithm>
#include <memory>
#include <sys/file.h>
#include <vector>

namespace {
// One table of the copy. Columns are the new names; "NEW=OLD" takes the value of an old column of another
// name. Flags are written '1' or '0'; Numbers read as amounts, an empty one becoming 0; Texts, an empty one
// becoming ''. Every other column is copied as it is. A table with a generator restarts it after its keys.
struct TConvTable
{
    const char *Log;
    // The table's name in the old file. Some of these names, such as "Order" and "Table", are
    // reserved words of SQL, so a query has to quote them.
    const char *Old;
    const char *New;
    // Used for more than the reading order: it also names the working copy's index (CONV_ORDERID)
    // and the new database's sequence (GEN_ORDERID), and it is looked up among the old column
    // names. It therefore has to stand in Columns under the same name on both sides, without "=".
    const char *Key;
    // Also decides whether the table reports progress: without a generator, rows are copied but
    // neither counted nor searched for the highest key.
    bool HasGenerator;
    // Names separated by blanks, in upper case, because the reader of the old file compares them
    // with its own names turned to upper case. Where a list runs over several literals, each piece
    // but the last needs its closing blank, or two names would join into one.
    const char *Columns;
    // This list and the two after it hold new names, not old ones: "ZLEAVE=LEAVE" is listed under
    // Numbers as ZLEAVE. A name that is not also in Columns has no effect.
    const char *Flags;
    const char *Numbers;
    const char *Texts;
};

// The tables are copied in this order, which does not put a referred table first: ITEM comes
// before INVCAT and MODCAT although it carries INVCATID and MODCATID. A constraint in the template
// that checked such columns at insert would refuse the rows. A new line here also adds one call of
// OnStepDone, so a window that counts to a fixed number of steps has to follow.
const TConvTable ConvTables[] = {
    {"Exporting countries", "Country", "COUNTRY", "COUNTRYID", false, "COUNTRYID NAME", "", "", ""},
    {"Exporting states", "State", "STATE", "STATEID", false, "STATEID NAME", "", "", ""},
    {"Exporting payment methods", "PAYOPTION", "PAYOPTION", "PAYOPTIONID", true,
     "PAYOPTIONID NAME MEDIATYPE COUNTMEDIA", "COUNTMEDIA", "", ""},
    {"Exporting pole events", "POLEEVENT", "POLEEVENT", "POLEEVENTID", true, "POLEEVENTID CODE USEEVENT",
     "USEEVENT", "", ""},
    {"Exporting tables", "Table", "RTABLE", "TABLEID", true, "TABLEID CODE POSLEFT POSTOP", "", "", ""},
    {"Exporting order types", "OrderType", "ORDERTYPE", "ORDERTYPEID", true,
     "ORDERTYPEID NAME CALCTAX CALCTAX2 CALCTAX3 CALCTAX4 CHARGETIPS",
     "CALCTAX CALCTAX2 CALCTAX3 CALCTAX4 CHARGETIPS", "", ""},
    {"Exporting item categories", "ITEMCAT", "ITEMCAT", "ITEMCATID", true,
     "ITEMCATID NAME BTCOLOR NPRINTERID LARGEICON", "", "", ""},
    {"Exporting items", "ITEM", "ITEM", "ITEMID", true,
     "ITEMID NAME ALTNAME APPLYTAX APPLYTAX2 APPLYTAX3 APPLYTAX4 ASKFORPRICE BARCODE CHOOSEHOSTESS CODE "
     "FLAGGED "
     "HASCOMPS INVCATID ISPURCHASEITEM ISSALEITEM ISSTOCKITEM ITEMCATID LARGEICON NONDISC NONTAXABLE NOTE "
     "PRICE "
     "RETURNTOSTOCK SERIALIZED STATUS USEPRICESCHED MODCATID ONHCOST ONHQTY PHYSQTY RECIPE",
     "APPLYTAX APPLYTAX2 APPLYTAX3 APPLYTAX4 ASKFORPRICE CHOOSEHOSTESS FLAGGED HASCOMPS ISPURCHASEITEM "
     "ISSALEITEM "
     "ISSTOCKITEM NONDISC NONTAXABLE RETURNTOSTOCK SERIALIZED USEPRICESCHED",
     "PRICE ONHCOST", "NAME ALTNAME BARCODE CODE NOTE"},
    {"Exporting CADEPOSIT", "CADEPOSIT", "CADEPOSIT", "CADEPOSITID", true,
     "CADEPOSITID AMOUNT CLIENTID SDATE WORKERID", "", "AMOUNT", ""},
    {"Exporting CLIENT", "CLIENT", "CLIENT", "CLIENTID", true,
     "CLIENTID ACCOUNTBALANCE ACCOUNTLIMIT CCODE CITY COMPANY COUNTRYID EMAIL FAX FNAME JOBTITLE LNAME "
     "MOBILE "
     "NOTES PHONE PWD STATEID STREET1 STREET2 ZIP",
     "", "ACCOUNTBALANCE ACCOUNTLIMIT", ""},
    {"Exporting CLIENTACCOUNT", "CLIENTACCOUNT", "CLIENTACCOUNT", "CLIENTACCOUNTID", true,
     "CLIENTACCOUNTID AMOUNT CLIENTID MOVEORDERID MOVETYPEID SDATE STAYID", "", "AMOUNT", ""},
    {"Exporting CLIENTTYPE", "CLIENTTYPE", "CLIENTTYPE", "CLIENTTYPEID", true, "CLIENTTYPEID CODE NAME", "",
     "", ""},
    {"Exporting EMAILMSG", "EMAILMSG", "EMAILMSG", "EMAILMSGID", true,
     "EMAILMSGID BODY CDATE DELIVERYRECEIPT DESTID READRECEIPT SDATE SUBJECT", "DELIVERYRECEIPT READRECEIPT",
     "", ""},
    {"Exporting INVCAT", "INVCAT", "INVCAT", "INVCATID", true, "INVCATID NAME", "", "", ""},
    {"Exporting INVCHANGE", "INVCHANGE", "INVCHANGE", "INVCHANGEID", true,
     "INVCHANGEID AVQTY CHANGETYPEID COST ITEMID ORDERITEMID QTY SDATE SERIALN", "", "COST", ""},
    {"Exporting INVCOVER", "INVCOVER", "INVCOVER", "INVCOVERID", true,
     "INVCOVERID DINVCHANGEID QTY SINVCHANGEID", "", "", ""},
    {"Exporting INVUPDATE", "INVUPDATE", "INVUPDATE", "INVUPDATEID", true, "INVUPDATEID SDATE WORKERID", "",
     "", ""},
    {"Exporting ITEMCOMP", "ITEMCOMP", "ITEMCOMP", "ITEMCOMPID", true, "ITEMCOMPID COMPITEMID ITEMID QTY", "",
     "", ""},
    {"Exporting MEDIAT", "MEDIAT", "MEDIAT", "MEDIATID", true, "MEDIATID MEDIATYPE", "", "", ""},
    {"Exporting MENUITEM", "MENUITEM", "MENUITEM", "MENUITEMID", true,
     "ADDTIME COOKERID COST FNSHTIME HOSTESSID ITEMID MENUITEMID NOTES ORDERID PRICE QTY RCVDTIME "
     "REFUNDMENUITEMID "
     "REFUNDORDERID REFUNDREASON SERIALN STATUS",
     "", "COST PRICE", ""},
    {"Exporting MENUMOD", "MENUMOD", "MENUMOD", "MENUMODID", true,
     "COST MENUITEMID MENUMODID MODIFIERID PRICE QTY", "", "COST PRICE", ""},
    {"Exporting MODCAT", "MODCAT", "MODCAT", "MODCATID", true, "MODCATID NAME", "", "", ""},
    {"Exporting MODIFIER", "MODIFIER", "MODIFIER", "MODIFIERID", true,
     "ITEMID MODCATID MODIFIERID NAME PRICE QTY USEPRICESCHED", "USEPRICESCHED", "PRICE", ""},
    {"Exporting MODPRICESCHED", "MODPRICESCHED", "MODPRICESCHED", "MODPRICESCHEDID", true,
     "DFRIDAY DMONDAY DSATURDAY DSUNDAY DTHURSDAY DTUESDAY DWEDNESDAY FROMDATE FROMTIME MODIFIERID "
     "MODPRICESCHEDID "
     "PRICE TODATE TOTIME",
     "DFRIDAY DMONDAY DSATURDAY DSUNDAY DTHURSDAY DTUESDAY DWEDNESDAY", "PRICE", ""},
    {"Exporting NPRINTER", "NPRINTER", "NPRINTER", "NPRINTERID", true,
     "CNTYPE LDN LOCNAME NPRINTERID PARAMS TEMPLATE", "", "", ""},
    {"Exporting ORDERDISC", "ORDERDISC", "ORDERDISC", "ORDERDISCID", true,
     "DISC_NAME DISC_NOTE DISC_PERC DISCTYPEID ORDERDISCID", "", "", ""},
    {"Exporting ORDERPMNT", "ORDERPMNT", "ORDERPMNT", "ORDERPMNTID", true,
     "AUTHCODE CHANGE EDATE MEDIANUMBER NET ORDERID ORDERPMNTID PAID PAIDFORID PAYOPTIONID STATUS TRANSID "
     "WORKERID "
     "WORKSTATIONID ZDRAWERID ZSITEID",
     "", "CHANGE NET PAID", ""},
    {"Exporting POLEMSG", "POLEMSG", "POLEMSG", "POLEMSGID", true,
     "BLINK CURSORCOLUMN CURSORROW POLEEVENTID POLEMSGID PTEXT", "BLINK", "", ""},
    {"Exporting PRICESCHEDULE", "PRICESCHEDULE", "PRICESCHEDULE", "PRICESCHEDULEID", true,
     "DFRIDAY DMONDAY DSATURDAY DSUNDAY DTHURSDAY DTUESDAY DWEDNESDAY FROMDATE FROMTIME ITEMID PRICE "
     "PRICESCHEDULEID "
     "TODATE TOTIME",
     "DFRIDAY DMONDAY DSATURDAY DSUNDAY DTHURSDAY DTUESDAY DWEDNESDAY", "PRICE", ""},
    {"Exporting ROOM", "ROOM", "ROOM", "ROOMID", true, "CODE ROOMID ROOMTYPEID", "", "", ""},
    {"Exporting ROOMCHARGE", "ROOMCHARGE", "ROOMCHARGE", "ROOMCHARGEID", true,
     "CLIENTID FROMDATE ROOMCHARGEID ROOMID SDATE STAYID SUBTOTAL TAX_PERC1 TAX_PERC2 TAX_PERC3 TAX_PERC4 "
     "TAX1 TAX2 "
     "TAX3 TAX4 TODATE TOTAL",
     "", "SUBTOTAL TAX1 TAX2 TAX3 TAX4 TOTAL", ""},
    {"Exporting ROOMTYPE", "ROOMTYPE", "ROOMTYPE", "ROOMTYPEID", true,
     "APPLYTAX1 APPLYTAX2 APPLYTAX3 APPLYTAX4 NAME PERSONSADULT PRICECHILD PRICEDAY PRICEEXTRAPERSON "
     "PRICEMONTH "
     "PRICESINGLEPERSON PRICEWE PRICEWEEK RCPERIODID ROOMTYPEID",
     "APPLYTAX1 APPLYTAX2 APPLYTAX3 APPLYTAX4",
     "PRICECHILD PRICEDAY PRICEEXTRAPERSON PRICEMONTH PRICESINGLEPERSON PRICEWE PRICEWEEK", ""},
    {"Exporting SECROLE", "SECROLE", "SECROLE", "SECROLEID", true, "NAME PARAMVALUES SECROLEID", "", "", ""},
    {"Exporting SORDER", "Order", "SORDER", "ORDERID", true,
     "ADDRESS CHIT CLIENTID CLIENTTYPEID CLIENTTYPENO DISC_PERC DISCOUNT DISCTYPEID EDATE ISTAXFREE "
     "ORDERDISCID "
     "ORDERID ORDERNO ORDERTYPEID PARTSCOUNT PERSONS SDATE STATUS SUBTOTAL TABLEID TAX TAX_PERC TAX_PERC2 "
     "TAX_PERC3 "
     "TAX_PERC4 TAX2 TAX3 TAX4 TAXABLETOTAL TAXABLETOTAL2 TAXABLETOTAL3 TAXABLETOTAL4 TIPS TIPS_PERC TOTAL "
     "WAITRESSID WORKERID WORKSTATIONID ZDRAWERID ZSITEID",
     "ISTAXFREE",
     "DISCOUNT SUBTOTAL TAX TAX2 TAX3 TAX4 TAXABLETOTAL TAXABLETOTAL2 TAXABLETOTAL3 TAXABLETOTAL4 TIPS TOTAL",
     ""},
    {"Exporting STAY", "STAY", "STAY", "STAYID", true,
     "CIDATE CLIENTID CODATE EDATE NOTES SDATE STATUS STAYID STAYRESID", "", "", ""},
    {"Exporting STAYRES", "STAYRES", "STAYRES", "STAYRESID", true,
     "CDATE CLIENTID FROMDATE NOTES RDATE STATUS STAYRESID TODATE", "", "", ""},
    {"Exporting STAYRESROOM", "STAYRESROOM", "STAYRESROOM", "STAYRESROOMID", true,
     "FROMDATE NOTES PERSONSADULTS PERSONSCHILDS ROOMID STAYRESID STAYRESROOMID TODATE", "", "", ""},
    {"Exporting STAYROOM", "STAYROOM", "STAYROOM", "STAYROOMID", true,
     "FROMDATE NOTES PERSONSADULTS PERSONSCHILDS ROOMID STAYID STAYROOMID TODATE", "", "", ""},
    {"Exporting VENDOR", "VENDOR", "VENDOR", "VENDORID", true,
     "CITY COMPANY COUNTRYID EMAIL FAX FNAME JOBTITLE LNAME MOBILE NOTES PHONE STATEID STREET1 STREET2 "
     "VENDORID ZIP",
     "", "", ""},
    {"Exporting VOITEM", "VOITEM", "VOITEM", "VOITEMID", true, "COST ITEMID QTY SERIALN VOITEMID VORDERID",
     "", "COST", ""},
    {"Exporting VORDER", "VORDER", "VORDER", "VORDERID", true,
     "CODE DISC_PERC DISCOUNT FEE FREIGHT NOTES ORDERTYPE SDATE STATUS SUBTOTAL TOTAL VENDORID VORDERID "
     "WORKERID",
     "", "DISCOUNT FEE FREIGHT SUBTOTAL TOTAL", ""},
    {"Exporting WORKER", "WORKER", "WORKER", "WORKERID", true,
     "BARCODE CITY COUNTRYID EMAIL FNAME ISADMIN ISCASHIER ISHOSTESS ISINVCLERK ISPURCHMAN ISWAITRESS LNAME "
     "LOGIN "
     "MSRDATA NOTE PWD=PASSWORD PHONE SECROLEID STATEID STREET1 STREET2 TIPSRATE WORKERID ZIP",
     "ISADMIN ISCASHIER ISHOSTESS ISINVCLERK ISPURCHMAN ISWAITRESS", "", ""},
    {"Exporting WORKSTATION", "WORKSTATION", "WORKSTATION", "WORKSTATIONID", true, "NAME NOTES WORKSTATIONID",
     "", "", ""},
    {"Exporting WSHIFT", "WSHIFT", "WSHIFT", "WSHIFTID", true,
     "EDATE NOTES SDATE WORKERID WORKSTATIONID WSHIFTID", "", "", ""},
    {"Exporting ZDRAWER", "ZDRAWER", "ZDRAWER", "ZDRAWERID", true,
     "NOTES SDATE WORKERID WORKSTATIONID ZDRAWERID ZSITEID", "", "", ""},
    {"Exporting ZMEDIACOUNT", "ZMEDIACOUNT", "ZMEDIACOUNT", "ZMEDIACOUNTID", true,
     "ZLEAVE=LEAVE NOTES PAYOPTIONID WORKERID WORKSTATIONID ZBEGIN ZCOUNT ZDRAWERID ZMEDIACOUNTID ZSITEID",
     "", "ZBEGIN ZCOUNT ZLEAVE", ""},
    {"Exporting ZSITE", "ZSITE", "ZSITE", "ZSITEID", true, "NOTES SDATE WORKERID ZSITEID", "", "", ""},
};

// An empty text gives an empty list, so a table without flags, numbers or texts simply matches no
// column.
QStringList words(const char *text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// How a column's value is treated on its way to the new table; a column in none of the three lists
// is AsIs.
enum class TConvKind
{
    AsIs,
    Flag,
    Number,
    Text,
};

// The copy's value of a column as the new table receives it.
QVariant convValue(const QVariant &old, TConvKind kind)
{
    switch (kind) {
    case TConvKind::Flag:
        // Any number other than 0 counts as set, so both -1, which Access stores for true, and 1
        // become '1'. An empty value reads as 0 and becomes '0'.
        return old.toInt() != 0 ? QStringLiteral("1") : QStringLiteral("0");
    case TConvKind::Number:
        // An amount that the source already delivers as Money passes unchanged; sending it through
        // a double could alter its last digits. Only other types take the conversion below.
        if (old.metaType() == QMetaType::fromType<Money>()) return old;
        return QVariant::fromValue(old.isNull() ? Money() : Money::fromDouble(old.toDouble()));
    case TConvKind::Text:
        // The empty literal is a text of length 0, not a missing value, so the new column receives
        // '' instead of NULL.
        return old.isNull() ? QStringLiteral("") : old.toString();
    case TConvKind::AsIs:
        break;
    }
    return old;
}
// The old tables as the copy reads them: each in key order, an empty key first as the database sorts it.
class TOldTables
{
public:
    // The converter owns its source through a pointer to this base, so the destructor must be
    // virtual for the rows and queries of the derived class to be released.
    virtual ~TOldTables() = default;
    // Starts reading Table: its number of rows. Next gives the values of Columns (upper case), in their
    // order.
    virtual int Open(const QString &Table, const QString &Key, const QStringList &Columns) = 0;
    // Returns false after the last row. The rows can be read once per Open, and Values is replaced
    // at each call, so one list can serve the whole loop.
    virtual bool Next(QVariantList &Values) = 0;

protected:
    // Raised by both sources when a listed column does not exist, before any row of that table is
    // handed out. It ends the whole conversion instead of leaving the column empty.
    static AppError missing(const QString &Table, const QString &Column)
    {
        return AppError(QStringLiteral("The old table %1 has no column %2.").arg(Table, Column));
    }
};

// The working copy, where the old upgrade steps ran.
class TStagedTables : public TOldTables
{
public:
    // Keeps a reference, so the connection must outlive this object.
    explicit TStagedTables(Connection &co) : m_co(co) {}

    int Open(const QString &Table, const QString &Key, const QStringList &Columns) override
    {
        // The name is quoted once and used in all three statements below. For the orders, the
        // index statement reads CREATE INDEX CONV_ORDERID on the quoted "Order" table, column
        // ORDERID.
        const QString from = TAccessStaging::Quoted(Table);
        // Counts all rows, also those the converter later leaves out for want of a key, so the
        // figure is an upper limit that serves the progress display.
        const int count = m_co.SelectValue(QStringLiteral("SELECT COUNT(*) FROM ") + from).toInt();
        // The rows are read in key order through an index: sorting whole rows costs several times more.
        m_co.ExecSQL(QStringLiteral("CREATE INDEX CONV_%1 ON %2 (%1)").arg(Key, from));
        m_rows = m_co.Run(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(from, Key), {});
        // The driver describes the columns anew at each call: they are taken once.
        const QSqlRecord columns = m_rows.record();
        // The object is reused for table after table, so the positions of the previous one must go
        // first. Afterwards m_at[i] is the place of Columns[i] in the result of SELECT *, whose
        // own order need not be that of the list.
        m_at.clear();
        for (const QString &c : Columns) {
            const int i = columns.indexOf(c);
            if (i < 0) throw missing(Table, c);
            m_at << i;
        }
        return count;
    }

    bool Next(QVariantList &Values) override
    {
        if (!m_rows.next()) return false;
        Values.clear();
        // Picks the values in the order of the requested columns, which is what lets the converter
        // pair them with its targets by position alone.
        for (const int i : m_at)
            Values << m_rows.value(i);
        return true;
    }

private:
    Connection &m_co;
    QSqlQuery m_rows;
    QList<int> m_at;
};

// The old file itself, when no upgrade step has to run: its rows need no working copy. A table is read whole
// and put in key order; the values are those the working copy would give back (a currency exact, an empty
// long value none), so that both give the same new database. Without a key, a table keeps the file's order.
class TFileTables : public TOldTables
{
public:
    // Keeps a reference to the reader, which must outlive this object; both users here create the
    // reader first.
    explicit TFileTables(const TMdbReader &Old) : m_old(Old) {}

    int Open(const QString &Table, const QString &Key, const QStringList &Columns) override
    {
        const QList<TMdbColumn> columns = m_old.Columns(Table);
        QList<int> at;
        QList<TMdbKind> kinds;
        for (const QString &c : Columns) {
            // For each requested column, finds its position in the old row and its kind. The old
            // name is turned to upper case and the requested one is not, so a request in lower
            // case would never match.
            const auto it = std::find_if(columns.begin(), columns.end(),
                                         [&](const TMdbColumn &col) { return col.Name.toUpper() == c; });
            if (it == columns.end()) throw missing(Table, c);
            at << int(it - columns.begin());
            kinds << it->Kind;
        }
        // Drops what is left of the previous table and starts at the first row again, since one
        // object reads all tables in turn.
        m_rows.clear();
        m_next = 0;
        m_old.ReadRows(Table, [&](const QVariantList &row) {
            QVariantList values;
            values.reserve(at.size());
            for (int i = 0; i < at.size(); ++i) {
                const QVariant &v = row[at[i]];
                // An empty value is passed on before its kind is looked at, so an empty currency
                // stays empty here; whether it becomes 0 is decided later by the column's
                // treatment.
                if (v.isNull())
                    values << v;
                else if (kinds[i] == TMdbKind::Money)
                    values << QVariant::fromValue(Money::fromText(v.toString()));
                // The working copy gives an empty long text or picture back as none.
                else if ((kinds[i] == TMdbKind::Memo || kinds[i] == TMdbKind::Binary) &&
                         (v.typeId() == QMetaType::QString ? v.toString().isEmpty()
                                                           : v.toByteArray().isEmpty()))
                    values << QVariant();
                else
                    values << v;
            }
            m_rows.push_back(std::move(values));
            // A large old file takes a while: the window stays responsive.
            if (m_rows.size() % 1000 == 0) QCoreApplication::processEvents();
        });
        // This is -1 when the key is not among the columns, as with the empty key used for DbInfo.
        // Every key then reads as null, no row comes before another, and the file's order stays.
        const qsizetype key = Columns.indexOf(Key);
        // An empty key comes before any other, and two empty keys are equal, which keeps this a
        // valid order for sorting. Keys 7, none, 3 come out as none, 3, 7.
        const auto before = [key](const QVariantList &a, const QVariantList &b) {
            const QVariant &x = a.value(key), &y = b.value(key);
            return !y.isNull() && (x.isNull() || x.toLongLong() < y.toLongLong());
        };
        // Rows already in key order are only checked, not sorted. The sort is a stable one, so
        // rows with equal or empty keys keep the order they have in the file.
        if (!std::is_sorted(m_rows.begin(), m_rows.end(), before))
            std::stable_sort(m_rows.begin(), m_rows.end(), before);
        return int(m_rows.size());
    }

    bool Next(QVariantList &Values) override
    {
        if (m_next == m_rows.size()) return false;
        // The row is moved out, not copied, so each row can be delivered only once and its values
        // are freed as the copy goes on; the emptied entries stay until the next Open.
        Values = std::move(m_rows[m_next++]);
        return true;
    }

private:
    const TMdbReader &m_old;
    // Holds the whole current table in memory, because it can only be put in key order once all of
    // its rows are there.
    std::vector<QVariantList> m_rows;
    size_t m_next = 0;
};

// The old file's version as the working copy reads it: 1 without a DbInfo table, else the value of its
// 'version' row (blanks after the name do not count) as a number.
int oldVersion(const TMdbReader &Old)
{
    // The table's name is compared without regard to case, then passed on exactly as the file
    // spells it.
    const QStringList tables = Old.TableNames();
    const auto dbInfo = std::find_if(tables.begin(), tables.end(), [](const QString &t) {
        return t.compare(QLatin1String("DbInfo"), Qt::CaseInsensitive) == 0;
    });
    if (dbInfo == tables.end()) return 1;
    TFileTables info(Old);
    QVariantList row;
    info.Open(*dbInfo, QString(), {QStringLiteral("PARAM"), QStringLiteral("VAL")});
    // The first row in the file's order, as the working copy, loaded in that order, gives it.
    while (info.Next(row)) {
        // Only blanks at the end are removed and the comparison keeps case: "version  " matches,
        // "Version" does not. The value is trimmed on both sides, so " 56 " gives 56, and a text
        // that is no number gives 0.
        QString param = row[0].toString();
        while (param.endsWith(QLatin1Char(' ')))
            param.chop(1);
        if (param == QLatin1String("version")) return row[1].toString().trimmed().toInt();
    }
    // DbInfo without a version row counts as 0, which is below 56 and so leads to the upgrade
    // steps.
    return 0;
}

// True when another program holds the file: the Firebird engine keeps an exclusive lock on an open database.
bool inUse(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened for reading and writing is reported as in use too. Opening in
    // this mode creates a file that does not exist, so the caller checks first that it is there.
    if (!f.open(QIODevice::ReadWrite)) return true;
    // LOCK_NB makes the call return at once instead of waiting for the holder. The lock is only a
    // test and is given back right away, so the answer holds for this moment and reserves nothing.
    const bool locked = ::flock(f.handle(), LOCK_EX | LOCK_NB) != 0;
    if (!locked) ::flock(f.handle(), LOCK_UN);
    return locked;
}
} // namespace

QString FdbPathForMdb(const QString &Path)
{
    return ChangeExtKeepPath(Path, QStringLiteral(".mdb"), QStringLiteral(".fdb"));
}

void TDbConverter::log(const QString &text) const
{
    // The callbacks are optional, and calling an empty std::function raises an exception, hence
    // the test here and in stepDone.
    if (OnLog) OnLog(text);
}

void TDbConverter::stepDone() const
{
    if (OnStepDone) OnStepDone();
}

bool TDbConverter::Convert(const QString &MdbPath, const QString &FdbPath)
{
    const QString building = FdbPath + QStringLiteral(".conv");
    try {
        convert(MdbPath, FdbPath);
        return true;
    } catch (const AppError &e) {
        // By now the locals of convert, its connection to this file among them, have been
        // destroyed. The file need not exist: after an error in the early checks there is nothing
        // to remove.
        QFile::remove(building);
        log(QStringLiteral("Upgrade process completed with error:"));
        log(e.fullText());
        log(QStringLiteral("Please copy all text and send it to ") +
            TInstallation().Value(QStringLiteral("SupportEmail")));
        return false;
    }
}

// Does the work of Convert and reports each failure by raising. The order matters: the old data is
// made readable first, then the target is checked, then the new file is built, and the target is
// touched only after everything has been copied.
void TDbConverter::convert(const QString &MdbPath, const QString &FdbPath)
{
    // Declared first, so destroyed last: the sources created below refer to it.
    const TMdbReader old(MdbPath);

    log(QStringLiteral("Checking old Access database for upgrade."));
    const int version = oldVersion(old);
    // Stays empty when the file is read directly. It is declared before tables because the staged
    // source refers to its connection, and locals are destroyed in reverse order, also when an
    // error is raised.
    std::unique_ptr<TAccessStaging> staging;
    std::unique_ptr<TOldTables> tables;
    // Version 56 or later needs no steps. A file at version 40, for example, is loaded into the
    // working copy and taken from 40 to 56 there.
    if (version > 55) {
        log(QStringLiteral("Old Access database is up to date. No actions required"));
        tables = std::make_unique<TFileTables>(old);
    } else {
        // The steps run on a working copy: the old file stays as it is; its copy is the file converted now,
        // replacing an older copy.
        staging = std::make_unique<TAccessStaging>(old);
        BackupFile(MdbPath);
        log(QStringLiteral("Upgrading old Access database..."));
        TAccessDbUpgrader(staging->co).RunAccessUpgrade(version, 56);
        tables = std::make_unique<TStagedTables>(staging->co);
    }
    stepDone();

    log(QStringLiteral("Creation of new Firebird file"));
    if (QFileInfo::exists(FdbPath)) {
        log(QStringLiteral("Target Firebird file already exist. Trying to backup and remove it."));
        // Tested before the long copy, so that a target in use stops the run at once and not at
        // the final rename.
        if (inUse(FdbPath))
            throw EFileError(QStringLiteral("The file \"%1\" is in use by another program.").arg(FdbPath));
    }
    const QString building = FdbPath + QStringLiteral(".conv");
    // A run that was cut off before its error handling can have left this file; the copy has to
    // start from the bare template.
    QFile::remove(building);
    // No table is created in this method, so the template has to bring all the new tables, their
    // GEN_ sequences and DBINFO.
    ShellCopyFile(TemplateFile.isEmpty() ? AppFolder + QStringLiteral("empty.dat") : TemplateFile, building);
    stepDone();
    // Nobody uses the file before it is complete: its writes need not wait for the disk until then.
    Connection::SetForcedWrites(building, QString(), 0, QStringLiteral("SYSDBA"), QString(), false);
    Connection fb;
    fb.Database = building;
    fb.User = QStringLiteral("SYSDBA");
    fb.Connect();

    log(QStringLiteral("Exporting data from old Access into new Firebird database"));
    log(QStringLiteral("Please wait it may require several minutes"));
    for (const TConvTable &t : ConvTables) {
        log(QString::fromLatin1(t.Log));
        const QString key = QString::fromLatin1(t.Key);
        const QStringList flags = words(t.Flags), numbers = words(t.Numbers), texts = words(t.Texts);
        QStringList targets, sources;
        QList<TConvKind> kinds;
        for (const QString &c : words(t.Columns)) {
            const QStringList names = c.split(QLatin1Char('='));
            targets << names[0];
            // The old name is the part after "=", or the new name when there is none:
            // "PWD=PASSWORD" reads PASSWORD and writes PWD, while "NAME" serves for both.
            sources << names.value(1, names[0]);
            // The lists are compared by whole names, so TAX does not match TAX2. A name found in
            // several lists would take the first kind in this order: flag, number, text.
            kinds << (flags.contains(names[0])     ? TConvKind::Flag
                      : numbers.contains(names[0]) ? TConvKind::Number
                      : texts.contains(names[0])   ? TConvKind::Text
                                                   : TConvKind::AsIs);
        }
        const int count = tables->Open(QString::fromLatin1(t.Old), key, sources);
        // The position is taken among the old names because the rows arrive in that order.
        const qsizetype keyAt = sources.indexOf(key);
        // Each of these two keys belongs to one table of the list, MENUITEM and SORDER. Rows of
        // other tables are copied even when their key is empty.
        const bool keyRequired = key == QStringLiteral("MENUITEMID") || key == QStringLiteral("ORDERID");
        qint64 highest = 0;
        int row = 0;
        // One transaction per table: the rows of a table are committed together, and a failure in
        // a later table does not undo the earlier ones. That does no harm, since the unfinished
        // file is removed as a whole.
        Transaction work(fb);
        TBatchInsert insert(fb, QString::fromLatin1(t.New), targets);
        QVariantList read;
        while (tables->Next(read)) {
            const QVariant keyValue = read.value(keyAt);
            // An order or order line without a key cannot be referred to: it is left out.
            if (keyValue.isNull() && keyRequired) continue;
            QVariantList values;
            values.reserve(targets.size());
            for (int i = 0; i < targets.size(); ++i)
                values << convValue(read[i], kinds[i]);
            insert.Add(values);
            // The row has already been added here; only the counting and the search for the
            // highest key are skipped.
            if (!t.HasGenerator) continue;
            ++row;
            // Reports in units of 100 rows: a table of 250 rows gives (2, 1) at row 100 and (2, 2)
            // at row 200, and one with fewer than 100 rows reports nothing.
            if (row % 100 == 0 && OnTableProgress) OnTableProgress(count / 100, row / 100);
            // The maximum is taken over all rows and does not rely on their order. An empty key
            // counts as 0, and so does an empty table.
            highest = qMax(highest, keyValue.toLongLong());
        }
        // The batch can still hold rows that fill no complete block; they must be written before
        // the commit, or they would be missing from the table.
        insert.Flush();
        work.Commit();
        // The sequence is named after the key, not the table: keys 3, 7 and 12 of ITEM restart
        // GEN_ITEMID with 12. Without this step, new records could be given keys that the copied
        // rows already use.
        if (t.HasGenerator)
            fb.ExecSQL(QStringLiteral("ALTER SEQUENCE GEN_%1 RESTART WITH  %2").arg(key).arg(highest));
        stepDone();
    }

    log(QStringLiteral("Recording database version"));
    // Written after the last table, so the version number appears only in a file whose tables have
    // all been copied. It is one above the 56 that the old data was brought to.
    fb.Run(QStringLiteral("INSERT INTO DBINFO (PARAM, VAL) VALUES ('version', '57')"), {});
    fb.Run(QStringLiteral("INSERT INTO DBINFO (PARAM, VAL) VALUES ('name', 'velno')"), {});
    // The connection must be closed before the write mode is changed and the file is renamed.
    fb.Disconnect();
    // The source goes before the working copy, whose connection its query still uses.
    tables.reset();
    staging.reset();
    // Firebird keeps this setting in the database file itself, so without switching it back the
    // finished database would go on working without forced writes.
    Connection::SetForcedWrites(building, QString(), 0, QStringLiteral("SYSDBA"), QString(), true);
    SyncFile(building);

    // QFile::rename does not replace an existing file. An older ".bak" is therefore removed first,
    // and the present target is moved aside before the new file can take its name.
    if (QFileInfo::exists(FdbPath)) {
        QFile::remove(FdbPath + QStringLiteral(".bak"));
        if (!QFile::rename(FdbPath, FdbPath + QStringLiteral(".bak")))
            throw EFileError(QStringLiteral("Cannot rename \"%1\" to \"%1.bak\".").arg(FdbPath));
    }
    if (!QFile::rename(building, FdbPath))
        throw EFileError(QStringLiteral("Cannot rename \"%1\" to \"%2\".").arg(building, FdbPath));
    log(QStringLiteral("Upgrade process successfully finished"));
    log(QStringLiteral("You may close converter now and start using the program"));
}
