#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QByteArray;
class Connection;

// Reading the delimited text files that the data import loads into a table: the file's records, each with the
// fields of the ticked columns in order.

// A column the import may fill, from the caller's descriptor "name[,type[,size[,required]]]".
struct TImportColumn
{
    QString Name;
    QString Type; // "integer", "float", "boolean" or "string"; any other: the text as it stands
    int Size = 0; // "string": the most characters kept; 0 for no limit
    // Every record must give it a value: marked so by the caller's window, or a column its table cannot store
    // empty (NOT NULL without a default).
    bool Required = false;
    QString Caption; // as the user chose it; names the column in the import's refusals
};
TImportColumn ParseImportColumn(const QString &Descriptor);
// The caption an import column takes from a control's label: without its "*" marks and its closing colon.
QString ImportCaption(QString LabelText);

// The separator of FileName's fields: a ".txt" file is tab-separated whatever filter the file dialog was left
// on (it starts on CSV), a ".csv" file is read with the comma or, when chosen, the semicolon; another file
// with Chosen, the separator of the filter chosen.
QChar ImportSeparator(const QString &FileName, QChar Chosen);

// The text of an import file: UTF-16 when it starts with its byte-order mark (either byte order), else UTF-8
// when the bytes are valid UTF-8, else Windows-1252. Every import of text files reads through it. A file that
// holds a control character other than tab, CR and LF is no text (a picture, an archive, a damaged file): it is
// refused whole with the number of its first such line, before anything is written.
QString DecodeImportText(const QByteArray &Bytes);

// One record and the file's number of its last line (empty lines counted, from 1).
struct TImportRecord
{
    QStringList Fields;
    int Line = 0;
    int FieldsFound = 0; // how many fields the record holds at the separator, however many were wanted
};
// The records of Text, whose lines end at LF or CR LF: empty lines dropped, a line holding an odd number of
// double quotes joined with the next one (without the line break, once), FieldCount fields cut off each
// record at Separator (ExtractCsvField); fields the record lacks are empty.
QList<TImportRecord> ImportRecords(const QString &Text, QChar Separator, int FieldCount);

// What the import needs besides the file.
struct TImportOptions
{
    // Item: a record whose name, code or bar code an item already has updates that item's price only.
    bool ForbidDupItems = false;
    // Worker: only an administrator may import a worker who is an administrator.
    bool ImporterIsAdmin = false;
    // After each record: the records done and their number.
    std::function<void(int Done, int Total)> OnProgress;
};

struct TImportResult
{
    int Records = 0;     // written or updated
    QStringList Notices; // sales locations not found, one text each
};

// The titles of the header line of the client export (ExportClients): such a line is no client to import.
QStringList ClientExportTitles();

// Writes Records into TableName as one unit of work; Columns are the ticked ones, in the file's order, one
// per field. Fields are trimmed; empty ones set nothing, and a record with no value is skipped.
// "itemcatname", "cost", "onhqty" and "salesloc" are an item's category by name, its opening stock (booked
// through the stock journal at the workstation's stock location) and its sales locations by name. A worker's
// "pwd" is stored hashed, every role flag the record does not give is written '0', and a login that a worker
// already has (or an earlier record) is refused. Column names must be the table's; a record that fails rolls
// everything back with the error "Line N: message" of its last line. Before anything is written the whole file
// is refused, naming the line, when a record holds fewer fields than Columns (another separator than the
// file's), leaves a required column empty, or is a header line (each field a column's caption or, for clients,
// a title of the client export).
TImportResult ImportIntoTable(Connection &co, const QString &TableName, const QList<TImportColumn> &Columns,
                              const QList<TImportRecord> &Records, const TImportOptions &Options);
