#pragma once
#include "tests/support/JetWriter.h"
#include <functional>

class Connection;

// Old desktop database files for the converter's tests, made with the Jet writer.

// The first tables of version 1 with the columns the converter copies, less those that a step adds; no
// DbInfo. Orders (key 1..) carry what steps 24, 27 and 51 read. Extra lets a test add rows or tables.
QList<TJetTable> Version1Tables();
// Writes an old file holding the tables of a database: used to make files of a later version from the
// working copy upgraded to it (types read back from the Firebird columns, keys marked as COUNTER).
void WriteJetFileFromDatabase(Connection &co, const QString &Path);
// Writes Path as an old file of a later version: version 1 upgraded on its working copy to Version, then
// changed by Change. The upgrade must run without an error.
void WriteUpgradedJetFile(const QString &Path, int Version,
                          const std::function<void(Connection &)> &Change = {});
// A table of Tables by name (case-insensitive); the test fails when it is missing.
TJetTable &TableOf(QList<TJetTable> &Tables, const QString &Name);
