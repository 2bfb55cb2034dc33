#pragma once
#include <QList>
#include <QString>
#include <QStringList>

class QByteArray;

// Reading the delimited text files that the data import loads into a table: the file's records, each with the
// fields of the ticked columns in order.

// A column the import may fill, from the caller's descriptor "name[,type[,size]]".
struct TImportColumn
{
    QString Name;
    QString Type; // "integer", "float", "boolean" or "string"; any other: the text as it stands
    int Size = 0; // "string": the most characters kept; 0 for no limit
};
TImportColumn ParseImportColumn(const QString &Descriptor);

// The text of an import file: UTF-8 when the bytes are valid UTF-8, else Windows-1252.
QString DecodeImportText(const QByteArray &Bytes);

// One record and the file's number of its last line (empty lines counted, from 1).
struct TImportRecord
{
    QStringList Fields;
    int Line = 0;
};
// The records of Text, whose lines end at LF or CR LF: empty lines dropped, a line holding an odd number of
// double quotes joined with the next one (without the line break, once), FieldCount fields cut off each
// record at Separator (ExtractCsvField); fields the record lacks are empty.
QList<TImportRecord> ImportRecords(const QString &Text, QChar Separator, int FieldCount);
