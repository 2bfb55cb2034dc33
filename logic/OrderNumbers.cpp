#include "logic/OrderNumbers.h"
#include "data/Connection.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/Prefs.h"
#include "data/Transaction.h"
#include "data/services/Prompt.h"
#include "foundation/text/Translator.h"
#include <QSqlError>
#include <QStringList>

int PresetOrderNo = 0;

namespace {

// A counter whose row does not exist yet has nothing to lock: its first taker locks the version row, which
// every database holds, so that two workstations never both make the first number.
void LockVersionRow(Connection &co)
{
    co.LockRow(QStringLiteral("select val from DbInfo where param = 'version' with lock"), {});
}

int StoredInteger(const QString &Text)
{
    bool ok = false;
    const int value = Text.trimmed().toInt(&ok, 10);
    if (!ok)
        throw EConvertError(TranslateText(3111, QStringLiteral("'%s' is not a valid integer value"))
                                .replace(QLatin1String("%s"), Text));
    return value;
}

int MaxShortNo()
{
    return Prefs && Prefs->MaxShortNo > 0 ? Prefs->MaxShortNo : 100;
}

QVariant NullIfZero(int Id)
{
    return Id == 0 ? QVariant(QMetaType::fromType<int>()) : QVariant(Id);
}

} // namespace

int GetOrderNo(Connection &co, int OrderId)
{
    return co.SelectValue(QStringLiteral("select orderno from SOrder where orderid = ?"), {OrderId}).toInt();
}

int NextOrderNo(Connection &co, TOrderKind Kind)
{
    if (co.TransactionDepth() == 0)
        throw AppError(
            TranslateText(11915, QStringLiteral("An order number is taken inside the unit of work that "
                                                "writes the order.")));
    // The takers of one kind queue on that kind's row of DbInfo, not on the newest order, which is another
    // workstation's live order. The row is locked in the caller's unit of work without a savepoint of its
    // own: a conflict reaches the caller's RunWork, which runs the whole work again with a fresh view, so the
    // newest order read with the lock is always the one the previous taker wrote. The order by follows the
    // index on ordertype and orderid, so the newest order is read at once.
    const QString param = QStringLiteral("orderno%1").arg(int(Kind));
    const QString newest =
        QStringLiteral("select (select first 1 orderno from SOrder where ordertype = ? "
                       "order by ordertype desc, orderid desc) from DbInfo where param = ? "
                       "with lock");
    QSqlQuery row = co.Run(newest, {int(Kind), param});
    if (!co.FetchLocked(row)) {
        row.finish();
        LockVersionRow(co);
        co.Run(QStringLiteral("insert into DbInfo (param, val) values (?, '')"), {param});
        row = co.Run(newest, {int(Kind), param});
        co.FetchLocked(row);
    }
    return row.value(0).toInt() + 1;
}

int NextShortNo(Connection &co)
{
    return RunWork(co, [&] {
        QSqlQuery row =
            co.Run(QStringLiteral("select val from DbInfo where param = 'shortno' with lock"), {});
        if (!co.FetchLocked(row)) {
            LockVersionRow(co);
            co.Run(QStringLiteral("insert into DbInfo (param, val) values ('shortno', '1')"), {});
            return 1;
        }
        const int last = StoredInteger(row.value(0).toString());
        row.finish();
        const int next = last < MaxShortNo() ? last + 1 : 1;
        SetDbInfoValue(co, QStringLiteral("shortno"), QString::number(next));
        return next;
    });
}

void ResetShortNo(Connection &co)
{
    SetDbInfoValue(co, QStringLiteral("shortno"), QStringLiteral("0"));
}

void SetDbInfoValue(Connection &co, const QString &Param, const QString &Value)
{
    co.Run(QStringLiteral("update DbInfo set val = ? where param = ?"), {Value, Param});
}

int NextTicketNo(Connection &co, int OrderTypeId, QString &Series, bool KeepCurrent, int ZSiteId)
{
    // The message is shown once the work is over: the work may run again after a conflict.
    int refusal = 0;
    const int number = RunWork(co, [&] {
        refusal = 0;
        // The type's row stays locked until the caller's unit of work ends: one taker per type at a time.
        QSqlQuery type = co.Run(
            QStringLiteral("select series, ticketcount from OrderType where ordertypeid = ? with lock"),
            {OrderTypeId});
        if (!co.FetchLocked(type)) {
            refusal = 951;
            return 0;
        }
        // A type without a series has the empty one, so that its runs are found again.
        Series = type.value(0).toString();
        if (Series.isNull()) Series = QStringLiteral("");
        const int count = type.value(1).toInt();
        type.finish();
        const int step = KeepCurrent ? 0 : 1;
        const QString newestRun = QStringLiteral("select first 1 ordertypeseqid, lastno from OrderTypeSeq "
                                                 "where ordertypeid = ? and coalesce(series, '') = ? %1 "
                                                 "order by ordertypeseqid desc");
        QSqlQuery inPeriod =
            ZSiteId == 0
                ? co.Run(newestRun.arg(QLatin1String("and zsiteid is null")), {OrderTypeId, Series})
                : co.Run(newestRun.arg(QLatin1String("and zsiteid = ?")), {OrderTypeId, Series, ZSiteId});
        if (inPeriod.next()) {
            const int runId = inPeriod.value(0).toInt();
            const int next = inPeriod.value(1).toInt() + step;
            inPeriod.finish();
            if (next > count) {
                refusal = 952;
                return 0;
            }
            co.Run(QStringLiteral("update OrderTypeSeq set lastno = ? where ordertypeseqid = ?"),
                   {next, runId});
            return next;
        }
        inPeriod.finish();
        int next = 1;
        QSqlQuery earlier = co.Run(newestRun.arg(QString()), {OrderTypeId, Series});
        if (earlier.next()) {
            next = earlier.value(1).toInt() + step;
            earlier.finish();
            if (next > count) {
                refusal = 952;
                return 0;
            }
        }
        co.Run(QStringLiteral("insert into OrderTypeSeq (ordertypeid, series, zsiteid, firstno, lastno) "
                              "values (?, ?, ?, ?, ?)"),
               {OrderTypeId, Series, NullIfZero(ZSiteId), next, next});
        return next;
    });
    if (refusal == 951)
        ShowError(AppError(TranslateText(951, QStringLiteral("Order type is not defined.")), 951));
    else if (refusal == 952)
        ShowError(AppError(TranslateText(952, QStringLiteral("Tickets in current series are finished. Please "
                                                             "enter new series.")),
                           952));
    return number;
}

int FirstOrderTypeId(Connection &co)
{
    return co.SelectValue(QStringLiteral("select min(ordertypeid) from OrderType")).toInt();
}

void SetOrderInvoiceNo(Connection &co, int OrderId, const QString &InvNo, const QString &RefNo)
{
    RunWork(co, [&] {
        AllowClosedOrderWrites(co); // the fiscal receipt's signed number belongs to the order it closed
        if (RefNo.isEmpty())
            co.Run(QStringLiteral("update SOrder set invno = ? where orderid = ?"), {InvNo, OrderId});
        else
            co.Run(QStringLiteral("update SOrder set invno = ?, refno = ? where orderid = ?"),
                   {InvNo, RefNo, OrderId});
    });
}

constexpr int MaxJoinedNumbers = 10;

void JoinOrderNumbers(QString &Text)
{
    Dataset &qryBatch = *frmDM->qryBatch;
    QStringList numbers;
    for (; !qryBatch.Eof() && numbers.size() < MaxJoinedNumbers; qryBatch.Next())
        numbers.append(qryBatch.FieldByName(QStringLiteral("orderno")).AsString());
    Text = numbers.join(QLatin1String(", "));
}

QString JoinOrderNumbers(QSqlQuery &Query)
{
    const QSqlRecord record = Query.record();
    const int column = record.indexOf(QStringLiteral("orderno"));
    QStringList numbers;
    while (numbers.size() < MaxJoinedNumbers && Query.next())
        numbers.append(Query.value(column).toString());
    return numbers.join(QLatin1String(", "));
}
