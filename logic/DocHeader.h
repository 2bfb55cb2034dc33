#pragma once
#include <QStringList>

// The captions, as the editors show them, of the header columns (Columns: names separated by ", ") whose
// values differ between the values a screen Read and those Stored now (RowValues of the same columns),
// joined by ", ".
QString ChangedHeaderFields(const char *Columns, const QStringList &Read, const QStringList &Stored);
