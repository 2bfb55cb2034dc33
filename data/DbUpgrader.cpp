#include "data/DbUpgrader.h"
#include "data/Connection.h"
#include "data/DbBackup.h"
#include "foundation/system/FileHelpers.h"
#include "data/PasswordHash.h"
#include "data/SqlText.h"
#include "data/Transaction.h"
#include "data/UpgradeMessage.h"
#include "data/services/Prompt.h"
#include "data/services/Services.h"
#include "data/services/StockServices.h"
#include "foundation/system/DebugTrace.h"
#include "foundation/system/Installation.h"
#include "foundation/text/Translator.h"
#include <QCoreApplication>
#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <cmath>
#include <functional>
#include <cstdio>

static void initSchemaResources()
{
    Q_INIT_RESOURCE(schema);
}

namespace {

constexpr int FirstBuiltInStep = 57;
constexpr int LastBuiltInStep = 62;
constexpr int StockLocationsStep = 82;

// The block of version N in a text of blocks: after the line "-- version_begin: N" (CRLF, so that 6 does not
// match 63) up to the next "-- version_end" or the end of the text.
QString blockOf(const QString &text, int N)
{
    const QString begin = QStringLiteral("-- version_begin: %1\r\n").arg(N);
    const qsizetype at = text.indexOf(begin);
    if (at < 0) return QString();
    const qsizetype from = at + begin.size();
    const qsizetype end = text.indexOf(QLatin1String("-- version_end"), from);
    return text.mid(from, end < 0 ? -1 : end - from);
}

// The version row: the version, and while a step is under way its number and the statements it has done.
struct VersionRow
{
    int Version = 0;
    int Step = 0;
    int Done = 0;
};

VersionRow readVersionRow(Connection &co)
{
    const QVariant val = co.SelectValue(QStringLiteral("SELECT VAL FROM DBINFO WHERE (PARAM = 'version')"));
    const QString text = val.toString().trimmed();
    bool ok = false;
    VersionRow row;
    row.Version = text.section(QLatin1Char(','), 0, 0).trimmed().toInt(&ok);
    if (val.isNull() || !ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid schema version.").arg(text));
    static const QRegularExpression progress(QStringLiteral("^(\\d+):(\\d+)$"));
    const QRegularExpressionMatch m = progress.match(text.section(QLatin1Char(','), 1).trimmed());
    if (m.hasMatch() && m.captured(1).toInt() == row.Version + 1) {
        row.Step = row.Version + 1;
        row.Done = m.captured(2).toInt();
    }
    return row;
}

void writeVersionText(Connection &co, const QString &text)
{
    co.Run(QStringLiteral("UPDATE DBINFO SET VAL = ? WHERE PARAM = 'version'"), {text});
}

// The stock that the journal does not explain, booked at the location "Main" (key 1). Items with stock but
// no journal row keep their stock too. Quantities are compared at four decimals, so that the float leftovers
// of fractional quantities are not booked as stock with an enormous unit cost.
void recostStockBeforeLocations(Connection &co)
{
    struct Row
    {
        int ItemId;
        double Qty;
        Money Cost;
    };
    QList<Row> rows;
    QSqlQuery q = co.Run(QStringLiteral("SELECT i.ITEMID, COALESCE(i.ONHQTY, 0) - COALESCE(SUM(c.QTY), 0), "
                                        "COALESCE(i.ONHCOST, 0) - COALESCE(SUM(c.COST * c.QTY), 0) "
                                        "FROM ITEM i LEFT JOIN INVCHANGE c ON c.ITEMID = i.ITEMID "
                                        "WHERE i.ISSTOCKITEM = '1' GROUP BY i.ITEMID, i.ONHQTY, i.ONHCOST "
                                        "ORDER BY i.ITEMID"),
                         {});
    while (q.next()) {
        const double qty = std::round(q.value(1).toDouble() * 10000) / 10000;
        if (qty != 0)
            rows.append(
                {q.value(0).toInt(), qty, Money::fromDouble(q.value(2).toDouble()).MulHalfEven(1 / qty)});
    }
    q.finish();
    if (rows.isEmpty()) return;
    if (!Services::IsRegistered<TStockRecosting>())
        throw AppError(
            QStringLiteral("The stock kept on the items (item %1 and %2 more) cannot be carried into "
                           "the stock journal: this program has no stock journal. The upgrade "
                           "stopped before that stock would be lost.")
                .arg(rows.first().ItemId)
                .arg(rows.size() - 1));
    TStockRecosting &journal = Services::Get<TStockRecosting>();
    for (const Row &r : rows)
        journal.AddChange(co, 1, r.ItemId, r.Qty > 0 ? 14 : 15, r.Qty, r.Cost);
}

// Passwords of an older database were kept in the clear; a missing one is the empty password.
void hashClearWorkerPasswords(Connection &co)
{
    QList<std::pair<int, QString>> clear;
    QSqlQuery q = co.Run(QStringLiteral("SELECT WORKERID, PWD FROM WORKER"), {});
    while (q.next())
        if (!IsWorkerPasswordHash(q.value(1).toString()))
            clear.append({q.value(0).toInt(), q.value(1).toString()});
    q.finish();
    for (const auto &[id, password] : clear)
        co.Run(QStringLiteral("UPDATE WORKER SET PWD = ? WHERE WORKERID = ?"),
               {HashWorkerPassword(password), id});
}

// The statements of indexes.sql whose index the database lacks.
QStringList MissingIndexes(Connection &co)
{
    static const QRegularExpression name(QStringLiteral("\\bINDEX\\s+(\\w+)\\s+ON\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList missing;
    for (const QString &statement : SplitScript(SchemaScript(QStringLiteral("indexes.sql"))))
        if (co.SelectValue(QStringLiteral("SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = ?"),
                           {name.match(statement).captured(1).toUpper()})
                .isNull())
            missing.append(statement);
    return missing;
}

void AddMissingIndexes(Connection &co)
{
    for (const QString &statement : MissingIndexes(co))
        co.ExecSQL(statement);
}

} // namespace

void ComputeIndexStatistics(Connection &co)
{
    QStringList indexes;
    QSqlQuery q =
        co.Run(QStringLiteral("SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES WHERE "
                              "COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND COALESCE(RDB$INDEX_INACTIVE, 0) = 0"),
               {});
    while (q.next())
        indexes.append(q.value(0).toString());
    q.finish();
    // Each on its own: the statement holds its index for a moment only, and those computed before a failure
    // stay computed.
    for (const QString &index : indexes)
        co.ExecSQL(QStringLiteral("SET STATISTICS INDEX \"%1\"").arg(index));
}

namespace {

// The statements of step N in order, each one unit of work, with the program's own parts placed among them.
QList<std::function<void(Connection &)>> stepActions(int N)
{
    QList<std::function<void(Connection &)>> actions;
    int recostAt = -1;
    static const QRegularExpression dropsStock(QStringLiteral("\\bDROP\\s+ONHQTY\\b"),
                                               QRegularExpression::CaseInsensitiveOption);
    for (const QString &statement : SplitScript(TDbUpgrader::GetStepText(N))) {
        if (N == StockLocationsStep && recostAt < 0 && statement.contains(dropsStock))
            recostAt = int(actions.size());
        actions.append([statement](Connection &co) {
            DebugTrace(statement);
            co.ExecSQL(statement);
        });
    }
    if (N == StockLocationsStep)
        actions.insert(recostAt < 0 ? actions.size() : recostAt, recostStockBeforeLocations);
    if (N == CurrentDbVersion) actions << hashClearWorkerPasswords << AddMissingIndexes;
    return actions;
}

} // namespace

QString SchemaScript(const QString &Name)
{
    initSchemaResources();
    QFile file(QStringLiteral(":/sql/") + Name);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("The program's resource %1 is missing.").arg(Name));
    return QString::fromUtf8(file.readAll());
}

int TDbUpgrader::ReadDbVersion()
{
    return readVersionRow(m_co).Version;
}

QString TDbUpgrader::GetMainSqlBlock(int N)
{
    return blockOf(SchemaScript(QStringLiteral("MAINSQL")), N);
}

QString TDbUpgrader::GetStepText(int N)
{
    if (N >= FirstBuiltInStep && N <= LastBuiltInStep)
        return blockOf(SchemaScript(QStringLiteral("steps.sql")), N);
    if (N == 78) return QString();
    return GetMainSqlBlock(N);
}

void TDbUpgrader::WriteDbVersion(int N)
{
    writeVersionText(m_co, QString::number(N));
}

void TDbUpgrader::ApplyDbUpgradeStep(int N)
{
    const QList<std::function<void(Connection &)>> actions = stepActions(N);
    const VersionRow row = readVersionRow(m_co);
    const int start = row.Step == N ? row.Done : 0;
    struct Forget
    {
        Connection &co;
        ~Forget() { co.ForgetTables(); }
    } forget{m_co};
    if (actions.isEmpty()) {
        Transaction work(m_co);
        WriteDbVersion(N);
        work.Commit();
        return;
    }
    for (int i = start; i < actions.size(); ++i) {
        Transaction work(m_co);
        actions[i](m_co);
        if (i + 1 == actions.size())
            WriteDbVersion(N);
        else
            writeVersionText(m_co, QStringLiteral("%1,%2:%3").arg(N - 1).arg(N).arg(i + 1));
        work.Commit();
    }
}

bool TDbUpgrader::RunDbUpgrade(int From, int To)
{
    ErrorText.clear();
    const bool gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
    if (gui) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    for (int N = From + 1; N <= To; ++N) {
        try {
            ApplyDbUpgradeStep(N);
        } catch (const AppError &e) {
            ErrorText += QLatin1Char('\n') + e.fullText();
            break;
        }
        QCoreApplication::processEvents();
    }
    // Without statistics the database is still usable, only slower: a failure is shown and the login goes on.
    if (ErrorText.isEmpty()) {
        try {
            ComputeIndexStatistics(m_co);
        } catch (const AppError &e) {
            ShowError(e);
        }
    }
    if (gui) QGuiApplication::restoreOverrideCursor();
    if (ErrorText.isEmpty()) return true;
    ShowUpgradeErrors(ErrorText);
    return false;
}

namespace {

// The attachments of other workstations to a database on the server; the server's own (garbage collector,
// cache writer) are left out.
int otherAttachments(Connection &co)
{
    return co
        .SelectValue(QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> "
                                    "CURRENT_CONNECTION AND MON$SYSTEM_FLAG = 0"))
        .toInt();
}

// A database already at the current version gets the missing indexes while no other workstation uses it (the
// table must not be in use); a failure is shown and the login goes on: the queries are only slower without
// them.
void addIndexesWhenAlone(Connection &co)
{
    if (MissingIndexes(co).isEmpty() || (!co.HostName.isEmpty() && otherAttachments(co) > 0)) return;
    try {
        AddMissingIndexes(co);
        ComputeIndexStatistics(co);
    } catch (const AppError &e) {
        ShowError(e);
    }
}

// A local file is upgraded on a copy beside it, which takes the file's place only once every step has
// succeeded: an upgrade that is interrupted (the program killed, the power lost) or fails leaves the file as
// it was, and the next login starts again from it. The backup is the file before the upgrade; a file that an
// older program left half-upgraded keeps the backup made before that upgrade.
bool upgradeLocalFile(Connection &co, int From)
{
    const QString path = co.Database;
    const QString copy = path + QStringLiteral(".upgrading");
    const bool halfUpgraded = readVersionRow(co).Step != 0;
    bool ok = false;
    WhileDatabaseClosed(co, [&] {
        if (!halfUpgraded || !QFileInfo::exists(BackupPathOf(path))) BackupFile(path);
        ShellCopyFile(path, copy);
        struct Remove
        {
            const QString &file;
            ~Remove() { QFile::remove(file); }
        } remove{copy};
        // Nobody uses the copy before it is complete: its many commits need not wait for the disk.
        Connection::SetForcedWrites(copy, QString(), 0, co.User, co.Password, false);
        {
            Connection upgrading;
            upgrading.Database = copy;
            upgrading.User = co.User;
            upgrading.Password = co.Password;
            upgrading.Connect();
            ok = TDbUpgrader(upgrading).RunDbUpgrade(From, CurrentDbVersion);
            upgrading.Disconnect();
        }
        if (!ok) return;
        Connection::SetForcedWrites(copy, QString(), 0, co.User, co.Password, true);
        SyncFile(copy);
        if (std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(path).constData()) != 0)
            throw EFileError(QStringLiteral("Cannot rename \"%1\" to \"%2\".").arg(copy, path));
    });
    return ok;
}

} // namespace

bool CheckDbVersion(Connection &co)
{
    DebugTrace(QStringLiteral("cdbv 1"));
    TDbUpgrader upgrader(co);
    const int version = upgrader.ReadDbVersion();
    DebugTrace(QStringLiteral("cdbv 2 = %1 %2").arg(version).arg(CurrentDbVersion));
    if (version > CurrentDbVersion) {
        ShowError(
            AppError(TranslateText(593, QStringLiteral("You are trying to access database created by new "
                                                       "version of the software.\nPlease update the "
                                                       "software with new version.\nThen try to access "
                                                       "database again.")),
                     593));
        return false;
    }
    if (version == CurrentDbVersion) {
        addIndexesWhenAlone(co);
        return true;
    }
    // The schema never changes under a workstation that is using it.
    if (!co.HostName.isEmpty()) {
        if (const int others = otherAttachments(co); others > 0) {
            ShowError(AppError(
                TranslateText(3301, QStringLiteral("This database must be upgraded, and %1 other connection(s) "
                                                   "to it are open. Close the program on the other "
                                                   "workstations, then log in again."))
                    .arg(others),
                3301));
            return false;
        }
    }
    if (!Confirm(
            TranslateText(179, QStringLiteral("This database was made by an older version of the program and "
                                              "must be upgraded before it can be used. A backup copy is made "
                                              "first. Upgrade the database now?"))))
        return false;
    try {
        if (co.HostName.isEmpty()) return upgradeLocalFile(co, version);
        BackupDatabase(co);
    } catch (const AppError &e) {
        ShowError(e);
        return false;
    }
    return upgrader.RunDbUpgrade(version, CurrentDbVersion);
}
