#include "data/NewDatabase.h"
#include "data/Connection.h"
#include "data/DbUpgrader.h"
#include "data/PasswordHash.h"
#include "data/ScriptRunner.h"
#include "data/Transaction.h"
#include "foundation/system/AppFolder.h"
#include "foundation/system/FileHelpers.h"
#include "foundation/system/Installation.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

void CreateNewDatabase(const QString &Path, const QString &TemplateFile, const QString &AdminPassword)
{
    if (QFileInfo::exists(Path))
        throw EFileError(QStringLiteral("The database \"%1\" exists already.").arg(Path));
    const QString building = Path + QStringLiteral(".new");
    ShellCopyFile(TemplateFile, building);
    // The owner and the workstations' group read and write it, whatever the template's mode (an installed
    // template is often read-only).
    QFile::setPermissions(building, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                        QFileDevice::WriteGroup);
    struct Remove
    {
        const QString &file;
        bool keep = false;
        ~Remove()
        {
            if (!keep) QFile::remove(file);
        }
    } remove{building};

    const QString user = QStringLiteral("SYSDBA");
    // Nobody uses the file before it is complete: its many commits need not wait for the disk until then.
    Connection::SetForcedWrites(building, QString(), 0, user, QString(), false);
    {
        Connection co;
        co.Database = building;
        co.User = user;
        co.Connect();
        {
            Transaction work(co);
            ScriptRunner rows(co);
            rows.Script = SchemaScript(QStringLiteral("template-rows.sql"));
            rows.Execute();
            // Every role flag from the start: the upgrade steps that give new workers theirs come after
            // this row.
            co.Run(QStringLiteral("INSERT INTO WORKER (FNAME, LOGIN, PWD, ISADMIN, ISCASHIER, ISHOSTESS, "
                                  "ISINVCLERK, ISPURCHMAN, ISWAITRESS, SECROLEID) "
                                  "VALUES ('admin', 'admin', ?, '1', '1', '1', '1', '1', '1', 1)"),
                   {HashWorkerPassword(AdminPassword)});
            work.Commit();
        }
        TDbUpgrader upgrader(co);
        const int version = upgrader.ReadDbVersion();
        for (int N = version + 1; N <= CurrentDbVersion; ++N)
            upgrader.ApplyDbUpgradeStep(N);
        // The property sells from the start, as it keeps stock from the start: a sales location beside the
        // stock location "Main", named like it (the property's name is not known before the first login).
        RunWork(co, [&] {
            co.Run(QStringLiteral("INSERT INTO SALESLOC (NAME, STOCKLOCID) VALUES ('Main', 1)"), {});
        });
        co.Disconnect();
    }
    Connection::SetForcedWrites(building, QString(), 0, user, QString(), true);
    if (!QFile::rename(building, Path))
        throw EFileError(QStringLiteral("Cannot rename \"%1\" to \"%2\".").arg(building, Path));
    remove.keep = true;
}

QString CreateDefaultDatabase(const QString &DataFolder)
{
    const QString path = QDir(DataFolder).filePath(QStringLiteral("tuvo.fdb"));
    if (QFileInfo::exists(path)) return path;
    if (!QDir().mkpath(DataFolder))
        throw EFileError(QStringLiteral("Cannot create the folder \"%1\".").arg(DataFolder));
    CreateNewDatabase(path, AppFolder + QStringLiteral("empty.dat"),
                      TInstallation().Value(QStringLiteral("InitialAdminPassword")));
    return path;
}
