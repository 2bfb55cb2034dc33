#pragma once
#include "data/Connection.h"
#include <QTemporaryDir>

class TMdbReader;

// The working copy of an old desktop database: every table of the old file loaded into a Firebird file in a
// private temporary folder, which is deleted with this object whatever happened. The old file is only read.
// Table and column names stay those of the old file (upper case); a COUNTER key gets a generator that goes on
// after the highest key loaded (1 in an empty table); currency becomes MONEY, decimal(18,4), exactly. The old
// upgrade steps (TAccessDbUpgrader) run on this copy and the converter reads it.
class TAccessStaging
{
public:
    // Raises EFileError when the old file cannot be read, EDatabaseError when the copy cannot be made.
    explicit TAccessStaging(const TMdbReader &Old);
    ~TAccessStaging();

    Connection co;

    // Makes Column of Table a COUNTER key: a generator from Start and a trigger that fills an empty key.
    static void AddCounter(Connection &co, const QString &Table, const QString &Column, qint64 Start);
    // The name quoted as the copy keeps it: upper case, in double quotes.
    static QString Quoted(const QString &Name);

private:
    QTemporaryDir m_dir;
};
