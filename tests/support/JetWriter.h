#pragma once
#include <QList>
#include <QString>
#include <QVariant>

// A small writer of old desktop database files (Jet 4, ".mdb") for the tests of the converter: no package of
// the system writes them. It lays out what libmdb reads: the header page, the catalogue table at page 2, and
// per table a definition page and its data pages. No indexes, no long values outside their row.
enum class TJetType
{
    Bool = 0x01,
    Byte = 0x02,
    Int = 0x03,
    Long = 0x04,
    Money = 0x05,
    Single = 0x06,
    Double = 0x07,
    Date = 0x08,
    Text = 0x0A,
    Ole = 0x0B,
    Memo = 0x0C,
};

struct TJetColumn
{
    QString Name;
    TJetType Type;
    bool AutoNumber = false; // a COUNTER key
};

// Rows hold one value per column; a null QVariant is NULL. Money takes its decimal text ("12.3456"), Date a
// QDateTime, Bool a bool, Ole a QByteArray.
struct TJetTable
{
    QString Name;
    QList<TJetColumn> Columns;
    QList<QVariantList> Rows;
};

// Writes the file; raises std::runtime_error when a row or a definition does not fit a page.
void WriteJetFile(const QString &Path, const QList<TJetTable> &Tables);
