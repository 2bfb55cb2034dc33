#pragma once
#include <QString>
#include <QStringList>

// Reading SQL text the way the server does: quoted texts ('...', "..."), line comments (--) and block
// comments
// (/* */) are never taken for parameters or statement ends.

// A statement whose named parameters (":orderid") became positional ones ("?"). Names holds one entry per
// "?", in order, as written; a name used twice appears twice.
struct ParsedSql
{
    QString Sql;
    QStringList Names;
};
ParsedSql ParseParams(const QString &sql);

// The statements of a script, split at ";" or at the terminator that a "SET TERM <new> <old>" statement sets.
// Comments are dropped, the statements trimmed, empty ones and the SET TERM statements left out; text after
// the last terminator is a statement too.
QStringList SplitScript(const QString &script);
