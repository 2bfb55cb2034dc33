#pragma once
#include <QString>

// Creates a new database file at Path: a copy of the template file (the schema at version 57), the rows a new
// database starts with and the administrator "admin" with AdminPassword (stored as its hash), brought to
// CurrentDbVersion through the same upgrade steps as any older database, and the sales location "Main" at
// the stock location "Main". The file is built under another name
// and renamed at the end, so that a failure never leaves a half-made database at Path; its mode is read-write
// for the owner and the group (0660). Raises on failure and when Path exists.
void CreateNewDatabase(const QString &Path, const QString &TemplateFile, const QString &AdminPassword);

// The installation's default database DataFolder + "tuvo.fdb", created when it is missing from the template
// AppFolder + "empty.dat" with the installation's InitialAdminPassword. Returns its path.
QString CreateDefaultDatabase(const QString &DataFolder);
