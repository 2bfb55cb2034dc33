#pragma once
#include <QString>
#include <functional>

// Converts an old desktop database (".mdb") into a new Firebird database: 47 of its tables are copied into a
// copy of the template "empty.dat" at version 57, keeping their keys; the generators go on after the copied
// keys. A file at version 56 is copied straight from the file; an older one is first loaded into a working
// copy (TAccessStaging) and brought there to version 56 by TAccessDbUpgrader, and copied from there. The old
// file is never written; its ".bak" copy is made before an upgrade when none exists. The new database is built
// under a temporary name and takes the target's name only when complete; a target that exists becomes
// target + ".bak" at that moment, and a target that another program has open is refused. Each table is copied
// in one unit of work, its rows written in blocks (TBatchInsert); the new file waits for the disk once, when
// complete, instead of at every write.
class TDbConverter
{
public:
    // What the window shows: a log line, one step of the 49 done, the progress through the current table.
    std::function<void(const QString &)> OnLog;
    std::function<void()> OnStepDone;
    std::function<void(int Max, int Position)> OnTableProgress;

    // The template database (AppFolder + "empty.dat" unless set).
    QString TemplateFile;

    // Runs the conversion; true when it finished. On failure the error is logged with the support address and
    // no new file is left behind.
    bool Convert(const QString &MdbPath, const QString &FdbPath);

private:
    void log(const QString &text) const;
    void stepDone() const;
    void convert(const QString &MdbPath, const QString &FdbPath);
};

// The path of the new database for an old file: its ".mdb" replaced by ".fdb".
QString FdbPathForMdb(const QString &Path);
