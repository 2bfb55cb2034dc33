#pragma once
#include <QString>
#include <QStringList>

class Connection;
class TfrmDM;

// Databases built from the schema scripts for the schema tests. A database at a given version is built once
// (template, the rows of a new database and tests/fixtures/schema/rows-57.sql, then the upgrade steps) and
// kept beside the test programs under a name that changes with the scripts, so that the test processes share
// it.

// The versions that are kept: 57, 62, 81, 112, 113, 114 and 115.
// Copies the kept database at Version to Path (built first when missing).
void CopySchemaDatabase(int Version, const QString &Path);
// Opens the embedded database at Path on co as SYSDBA.
void OpenEmbedded(Connection &co, const QString &Path);
// Connects the data module to a copy of the database at the current schema in Folder and makes it frmDM.
void OpenCurrentSchema(TfrmDM &dm, const QString &Folder);
// The schema of the connected database as sorted lines, in the form of
// tests/fixtures/schema/manifest-116.txt.
QStringList SchemaManifest(Connection &co);
// The lines of a fixture file, without empty ones.
QStringList FixtureLines(const QString &name);
// The text of the version row.
QString VersionText(Connection &co);
