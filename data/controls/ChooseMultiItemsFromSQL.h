#pragma once
#include <QString>

// Offers the rows of a query on the main connection as check boxes, all ticked at first: CaptionField gives
// each caption and ValueField (an integer) its value. Returns the chosen values joined by "," in row order,
// or an empty text when the user cancels. SQL is the caller's own statement, never text the user typed.
// Raises the database's error for a failing statement or a missing field.
QString ChooseMultiItemsFromSQL(const QString &Caption, const QString &SQL, const QString &CaptionField,
                                const QString &ValueField);
