#pragma once
#include <QStringList>

class AppError;

// The refusal of a header that another workstation changed since a screen read it: Text, numbered TextNo,
// with its %s the captions, as the editors show them, of the header columns (Columns: names separated by ",
// ") whose values differ between those the screen Read and those Stored now (RowValues of the same columns).
AppError HeaderChangedError(const QString &Text, int TextNo, const char *Columns, const QStringList &Read,
                            const QStringList &Stored);
