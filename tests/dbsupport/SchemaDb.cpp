/*
 * Builds databases at a wanted schema version once and keeps them as files that later tests only
 * copy. CopySchemaDatabase calls build when the kept file is missing, and build calls
 * CopySchemaDatabase again for the nearest lower kept version, down to the empty template. The
 * remaining functions open such a copy and read its schema, its version or the fixture lines to
 * compare with.
 */
#include "tests/dbsupport/SchemaDb.h"
#include "data/Connection.h"
#include "data/DM.h"
#include "data/DbUpgrader.h"
#include "data/ScriptRunner.h"
#include "data/SqlText.h"
#include "data/Transaction.h"
#include "foundation/system/FileHelpers.h"
#include "tests/dbsupport/TestStockRecosting.h"
#include "tests/support/TestSupport.h"
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QRegularExpression>
#include <stdexcept>

namespace {

// Throws on an unreadable file, so that a missing fixture is not taken for an empty one in the
// cache key or a script.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + path.toStdString());
    return f.readAll();
}

// Changes whenever a script or fixture that shapes the kept databases changes.
QString cacheKey()
{
    // A further script or fixture that build comes to use has to be hashed here too, or old kept
    // files would go on being copied.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(readAll(ProgramDir() + QStringLiteral("/empty.dat")));
    for (const char *name : {"MAINSQL", "steps.sql", "template-rows.sql", "indexes.sql"})
        hash.addData(SchemaScript(QString::fromLatin1(name)).toUtf8());
    hash.addData(readAll(FixturePath(QStringLiteral("schema/rows-57.sql"))));
    return QString::fromLatin1(hash.result().toHex().left(12));
}

QString keptPath(int version)
{
    // Computed once per process, as it reads and hashes all the inputs.
    static const QString key = cacheKey();
    return QDir(TestBinDir()).filePath(QStringLiteral("schema-cache/%1-%2.fdb").arg(key).arg(version));
}

void build(int version, const QString &path)
{
    // Must stay in ascending order, since the last entry below version wins: 116 starts from 115,
    // 100 from 81, and 57 finds none and starts from the template. Versions below 57 cannot be
    // built, as the rows added to the template already make it 57.
    static const int kept[] = {57, 62, 81, 112, 113, 114, 115};
    // Built under another name and renamed when complete, so an interrupted build leaves no
    // half-made file under the kept name.
    const QString building = path + QStringLiteral(".new");
    int from = 0;
    for (int v : kept)
        if (v < version) from = v;
    if (from == 0) {
        ShellCopyFile(ProgramDir() + QStringLiteral("/empty.dat"), building);
    } else {
        // This takes the lower version's lock while holding this one's; as the order is always
        // downwards, two processes cannot block each other.
        CopySchemaDatabase(from, building);
    }
    // The setting is stored in the database file, so copies of it have it as well.
    Connection::SetForcedWrites(building, QString(), 0, QStringLiteral("SYSDBA"), QString(), false);
    {
        // The block ends the connection before the file is renamed.
        Connection co;
        OpenEmbedded(co, building);
        if (from == 0) {
            ScriptRunner rows(co);
            rows.Script = SchemaScript(QStringLiteral("template-rows.sql")) +
                          QString::fromUtf8(readAll(FixturePath(QStringLiteral("schema/rows-57.sql"))));
            Transaction work(co);
            rows.Execute();
            work.Commit();
            // The steps then begin at 58; a build of 62 from the kept 57 likewise runs 58 to 62.
            from = 57;
        }
        // The same kept databases whichever test program builds them first.
        TestStockRecosting journal;
        TDbUpgrader upgrader(co);
        for (int N = from + 1; N <= version; ++N)
            upgrader.ApplyDbUpgradeStep(N);
    }
    // QFile::rename does not replace an existing file.
    QFile::remove(path);
    if (!QFile::rename(building, path)) throw std::runtime_error("cannot keep " + path.toStdString());
}

} // namespace

void CopySchemaDatabase(int Version, const QString &Path)
{
    const QString kept = keptPath(Version);
    QDir().mkpath(QFileInfo(kept).path());
    QLockFile lock(kept + QStringLiteral(".lock"));
    // Ten minutes instead of Qt's 30 seconds, so that a long build is not mistaken for an
    // abandoned lock.
    lock.setStaleLockTime(10 * 60 * 1000);
    lock.lock();
    // Looked up only under the lock: a process that waited finds the file the first one built.
    if (!QFile::exists(kept)) build(Version, kept);
    ShellCopyFile(kept, Path);
}

void OpenEmbedded(Connection &co, const QString &Path)
{
    co.Database = Path;
    co.User = QStringLiteral("SYSDBA");
    co.Connect();
}

void OpenCurrentSchema(TfrmDM &dm, const QString &Folder)
{
    const QString path = QDir(Folder).filePath(QStringLiteral("hotel.fdb"));
    CopySchemaDatabase(CurrentDbVersion, path);
    OpenEmbedded(dm.co, path);
    // frmDM goes on pointing to dm after the return, so the caller has to clear it before dm is
    // destroyed.
    frmDM = &dm;
}

QStringList SchemaManifest(Connection &co)
{
    const QString text = QString::fromUtf8(readAll(FixturePath(QStringLiteral("schema/manifest-query.sql"))));
    // Only the first statement of the fixture is run.
    QSqlQuery q = co.Run(SplitScript(text).value(0), {});
    QStringList lines;
    while (q.next())
        lines.append(q.value(0).toString().trimmed());
    // Sorted here, so a comparison does not depend on the order in which the rows arrive.
    lines.sort();
    return lines;
}

QStringList FixtureLines(const QString &name)
{
    QStringList lines;
    for (const QString &line : QString::fromUtf8(readAll(FixturePath(name))).split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty()) lines.append(line.trimmed());
    return lines;
}

QString VersionText(Connection &co)
{
    return co.SelectValue(QStringLiteral("SELECT VAL FROM DBINFO WHERE PARAM = 'version'")).toString();
}
