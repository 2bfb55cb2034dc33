/*
 * Turns the bytes of a delimited text file into rows of a database table, all of them or none.
 * DecodeImportText yields the text, ImportRecords cuts it at the separator into records that carry
 * their line numbers, and ImportIntoTable checks the whole list before it writes inside one unit
 * of work. Fields meet columns by position alone, so the FieldCount given to ImportRecords has to
 * match the column list given to ImportIntoTable. The line numbers travel along so that a refusal
 * can name its place in the file.
 */
#include "logic/DataImport.h"
#include "data/CodedColumns.h"
#include "data/Connection.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/PasswordHash.h"
#include "data/Transaction.h"
#include "foundation/system/Errors.h"
#include "foundation/text/TextHelpers.h"
#include "foundation/text/Translator.h"
#include "logic/InvChange.h"
#include "logic/MoneyText.h"
#include <QByteArray>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QStringDecoder>

namespace {

// Windows-1252 differs from Latin-1 in 0x80 to 0x9F; the five bytes it leaves unused stay as they are.
constexpr char16_t Cp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                     0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

// Parts the descriptor lacks read as empty, so "cost,float" gives Size 0 and Required false, while
// "name,string,50,required" gives 50 and true. Only the type is lower-cased: the name keeps its
// case, and ImportIntoTable compares it with lower-case names such as "cost" and "pwd". Caption is
// left for the caller to fill.
TImportColumn ParseImportColumn(const QString &Descriptor)
{
    const QStringList parts = Descriptor.split(QLatin1Char(','));
    TImportColumn column;
    column.Name = parts.value(0).trimmed();
    column.Type = parts.value(1).trimmed().toLower();
    column.Size = parts.value(2).trimmed().toInt();
    column.Required = parts.value(3).trimmed() == QLatin1String("required");
    return column;
}

QString ImportCaption(QString LabelText)
{
    LabelText.remove(QLatin1Char('*'));
    // Tested after the asterisks are gone, so that "Name:*" also loses its colon and gives "Name".
    if (LabelText.endsWith(QLatin1Char(':'))) LabelText.chop(1);
    return LabelText.trimmed();
}

QChar ImportSeparator(const QString &FileName, QChar Chosen)
{
    const QString suffix = QFileInfo(FileName).suffix().toLower();
    if (suffix == QLatin1String("txt")) return QLatin1Char('\t');
    // Any choice other than the semicolon, a tab for instance, falls back to the comma here.
    if (suffix == QLatin1String("csv")) return Chosen == QLatin1Char(';') ? Chosen : QLatin1Char(',');
    return Chosen;
}

QString DecodeImportText(const QByteArray &Bytes)
{
    QString text;
    const bool littleEndian = Bytes.startsWith("\xFF\xFE"), bigEndian = Bytes.startsWith("\xFE\xFF");
    if (littleEndian || bigEndian) {
        text = QStringDecoder(littleEndian ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                              QStringDecoder::Flag::Stateless)
                   .decode(Bytes.mid(2));
    } else {
        // Stateless makes a multi-byte sequence cut off at the end of the file count as an error
        // too, so such a file goes to the Windows-1252 branch.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = utf8.decode(Bytes);
        if (utf8.hasError()) {
            text.clear();
            text.reserve(Bytes.size());
            for (const char c : Bytes) {
                const auto byte = static_cast<unsigned char>(c);
                // Each byte gives exactly one character: 0x80 takes entry 0 of the table and 0x9F
                // entry 31, while a byte outside that range, such as 0xE9, is its own code point.
                // This branch therefore cannot fail; unsuitable bytes are left to the control
                // character check below.
                text += byte >= 0x80 && byte < 0xA0 ? QChar(Cp1252High[byte - 0x80]) : QChar(byte);
            }
        }
    }
    // A byte-order mark still in front would become part of the first field and, for one, keep a
    // header line from being recognised by its titles.
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    // Lines are counted as the records are (at LF), so the number names the record's line too.
    int line = 1;
    // The control category covers U+007F to U+009F as well as the codes below U+0020. A
    // Windows-1252 byte such as 0x81, which the table leaves as it is, therefore refuses the file.
    for (const QChar c : std::as_const(text)) {
        if (c == QLatin1Char('\n'))
            ++line;
        else if (c != QLatin1Char('\t') && c != QLatin1Char('\r') && c.category() == QChar::Other_Control)
            throw AppError(
                TranslateText(15670, QStringLiteral("Line %1 holds the control character 0x%2: this is "
                                                    "not a text file, and nothing was imported."))
                    .arg(line)
                    .arg(QString::number(c.unicode(), 16).rightJustified(2, QLatin1Char('0')).toUpper()),
                15670);
    }
    return text;
}

QList<TImportRecord> ImportRecords(const QString &Text, QChar Separator, int FieldCount)
{
    QStringList lines = Text.split(QLatin1Char('\n'));
    for (QString &line : lines)
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    QList<TImportRecord> records;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].isEmpty()) continue;
        QString record = lines[i];
        if (record.count(QLatin1Char('"')) % 2 == 1) {
            int next = i + 1;
            while (next < lines.size() && lines[next].isEmpty())
                ++next;
            if (next < lines.size()) {
                record += lines[next];
                i = next;
            }
        }
        TImportRecord r;
        r.Line = i + 1;
        // Every field is read, to count them; a separator at the very end leaves one more, empty, field.
        QStringList fields;
        for (;;) {
            // Has to be read before the extraction, which shortens record. For "a,b," the second
            // pass takes "b" and leaves nothing, so only this flag tells that a third, empty field
            // follows.
            const bool endsAtSeparator = record.endsWith(Separator);
            QString field;
            ExtractCsvField(record, Separator, field);
            fields << field;
            if (!record.isEmpty()) continue;
            if (endsAtSeparator) fields << QString();
            break;
        }
        // Keeps the true count, because the loop below pads or cuts Fields to FieldCount. A record
        // of 2 fields where 3 are wanted gets an empty third one, and only FieldsFound lets
        // CheckImportRecords refuse it.
        r.FieldsFound = int(fields.size());
        for (int f = 0; f < FieldCount; ++f)
            r.Fields << fields.value(f);
        records << r;
    }
    return records;
}

namespace {

// These names are no columns of the insert: ImportIntoTable books cost and quantity through the
// stock journal and writes the sales locations as link rows.
bool IsImportStockColumn(const QString &Name)
{
    return Name == QLatin1String("cost") || Name == QLatin1String("onhqty") ||
           Name == QLatin1String("salesloc");
}

// Field arrives trimmed and not empty. A "string" longer than its Size is cut without notice, so
// with Size 5 "ABCDEFG" is stored as "ABCDE"; a type not handled here passes the text on whole.
QVariant ImportFieldValue(const TImportColumn &Column, const QString &Field)
{
    if (Column.Type == QLatin1String("integer")) return ParseIntText(Field);
    if (Column.Type == QLatin1String("float")) return ParseImportNumber(Field);
    if (Column.Type == QLatin1String("boolean")) {
        Param flag;
        SetBoolParam(flag, Field);
        return flag.Value();
    }
    if (Column.Type == QLatin1String("string") && Column.Size > 0) return Field.left(Column.Size);
    return Field;
}

// Reads the text through the same SetBoolParam as ImportFieldValue, so the administrator check
// judges a flag by the value that would be stored.
bool IsTrueImportText(const QString &Field)
{
    Param flag;
    SetBoolParam(flag, Field);
    return flag.AsString() == QLatin1String("1");
}

// The items already there by name, code and bar code (the lowest key of each value), read once: the name has
// no index.
struct ImportItemKeys
{
    // One map from value to itemid for each entry of Columns. The order of Columns has to match
    // columns 1 to 3 of the select in Read, and it is also the order in which Find tries them.
    // Lookups are exact, so upper and lower case differ.
    QHash<QString, int> ByColumn[3];
    static constexpr const char *Columns[3] = {"name", "code", "barcode"};

    void Read(Connection &co)
    {
        // Unsorted: a sort of the whole catalogue costs more than keeping the lowest key here.
        QSqlQuery q = co.Run(QStringLiteral("select itemid, name, code, barcode from Item"), {});
        while (q.next()) {
            const int id = q.value(0).toInt();
            for (int c = 0; c < 3; ++c)
                if (!q.value(c + 1).isNull()) {
                    const QString value = q.value(c + 1).toString();
                    const auto kept = ByColumn[c].constFind(value);
                    // Rows come in no fixed order: if item 9 is read first and item 4 has the same
                    // name, 4 replaces 9, and a later 7 changes nothing.
                    if (kept == ByColumn[c].cend() || id < *kept) ByColumn[c].insert(value, id);
                }
        }
    }
    // The item of the first of Names' name, code or bar code that an item has; 0 for none.
    int Find(const QStringList &Names, const QVariantList &Values) const
    {
        for (int c = 0; c < 3; ++c) {
            const qsizetype at = Names.indexOf(QLatin1String(Columns[c]));
            if (at >= 0) {
                // A value that no item has falls through to the next column, so a record with a
                // new name but a known code still finds its item. The key 0 stands for "not found"
                // in the map as well.
                if (const int id = ByColumn[c].value(Values[at].toString())) return id;
            }
        }
        return 0;
    }
    // Makes an item just inserted known to the records after it. When two lines of one file carry
    // the same new code, the first inserts the item and the second finds it. A value already
    // present keeps its item.
    void Add(const QStringList &Names, const QVariantList &Values, int ItemId)
    {
        for (int c = 0; c < 3; ++c) {
            const qsizetype at = Names.indexOf(QLatin1String(Columns[c]));
            if (at >= 0 && !ByColumn[c].contains(Values[at].toString()))
                ByColumn[c].insert(Values[at].toString(), ItemId);
        }
    }
};

// The first row of each name wins, so with the callers' "order by" it is the one with the lowest
// key. With Lower set the keys are lower-cased and the caller must lower-case what it looks up;
// sales locations are matched that way, categories exactly as written.
QHash<QString, int> ReadImportNames(Connection &co, const QString &Sql, bool Lower)
{
    QHash<QString, int> ids;
    QSqlQuery q = co.Run(Sql, {});
    while (q.next()) {
        const QString name = Lower ? q.value(1).toString().toLower() : q.value(1).toString();
        if (!ids.contains(name)) ids.insert(name, q.value(0).toInt());
    }
    return ids;
}

// One record's values: the columns it sets and its stock data.
struct ImportRow
{
    // Names and Values run in parallel: entry i of one belongs to entry i of the other, and the
    // insert binds them by position. Whatever is appended to one must be appended to the other.
    QStringList Names;
    QVariantList Values;
    bool HasStock = false;
    double Qty = 0;
    Money Cost;
    QString SalesLocs;
};

} // namespace

QStringList ClientExportTitles()
{
    return {QStringLiteral("First Name"), QStringLiteral("Last Name"), QStringLiteral("Company"),
            QStringLiteral("Job Title"),  QStringLiteral("Email"),     QStringLiteral("Mobile"),
            QStringLiteral("Phone"),      QStringLiteral("Fax"),       QStringLiteral("Street 1"),
            QStringLiteral("Street 2"),   QStringLiteral("ZIP"),       QStringLiteral("City"),
            QStringLiteral("State"),      QStringLiteral("Country"),   QStringLiteral("Notes")};
}

namespace {

// A record whose every field is a column title: the file's header line, no row.
bool IsHeaderRecord(const TImportRecord &Record, const QStringList &Titles)
{
    // Stays false when all fields are empty, so a blank record does not pass for a header line.
    bool any = false;
    for (const QString &field : Record.Fields) {
        const QString text = field.trimmed();
        if (text.isEmpty()) continue;
        if (!Titles.contains(text, Qt::CaseInsensitive)) return false;
        any = true;
    }
    return any;
}

// Refuses the whole file, naming the first line it cannot take as a record of Columns.
void CheckImportRecords(const QString &TableName, const QList<TImportColumn> &Columns,
                        const QStringList &TableRequired, const QList<TImportRecord> &Records)
{
    QStringList titles;
    for (const TImportColumn &column : Columns)
        titles << column.Caption;
    // Lets a file made by the client export be recognised by its own titles, even where the
    // captions in the window differ.
    if (TableName.compare(QLatin1String("Client"), Qt::CaseInsensitive) == 0) titles << ClientExportTitles();
    for (const TImportRecord &record : Records) {
        const auto refuse = [&record](const QString &Why) {
            return AppError(QStringLiteral("Line %1: %2").arg(record.Line).arg(Why));
        };
        // Reading with the wrong separator typically leaves one field per line, which this
        // catches. Surplus fields are accepted.
        if (record.FieldsFound < Columns.size())
            throw refuse(
                TranslateText(15653, QStringLiteral("the line holds %1 of the %2 columns chosen; is the "
                                                    "separator the file's?"))
                    .arg(record.FieldsFound)
                    .arg(Columns.size()));
        // A record with no value at all is skipped when written; it needs no value of a required column.
        if (std::all_of(record.Fields.begin(), record.Fields.end(),
                        [](const QString &Field) { return Field.trimmed().isEmpty(); }))
            continue;
        if (IsHeaderRecord(record, titles))
            throw refuse(
                TranslateText(15654, QStringLiteral("this is a line of column titles, not a record.")));
        for (int f = 0; f < Columns.size(); ++f) {
            const TImportColumn &column = Columns[f];
            const bool required = column.Required || TableRequired.contains(column.Name.toUpper());
            if (required && record.Fields.value(f).trimmed().isEmpty())
                throw refuse(TranslateText(15655, QStringLiteral("\"%1\" is required and empty."))
                                 .arg(column.Caption.isEmpty() ? column.Name : column.Caption));
        }
    }
}

} // namespace

TImportResult ImportIntoTable(Connection &co, const QString &TableName, const QList<TImportColumn> &Columns,
                              const QList<TImportRecord> &Records, const TImportOptions &Options)
{
    const TableInfo table = co.Table(TableName);
    CheckImportRecords(TableName, Columns, table.Required, Records);
    for (const TImportColumn &column : Columns) {
        const QString name =
            column.Name == QLatin1String("itemcatname") ? QStringLiteral("itemcatid") : column.Name;
        // Column names become part of the statement's text and cannot be bound as parameters, so
        // each must be known to the table first. The stock columns are exempt because they do not
        // enter the insert.
        if (!IsImportStockColumn(name) && !table.Columns.contains(name.toUpper()))
            throw AppError(QStringLiteral("The table %1 has no column %2.").arg(TableName, column.Name));
    }
    const bool items = TableName.compare(QLatin1String("Item"), Qt::CaseInsensitive) == 0;
    const bool workers = TableName.compare(QLatin1String("Worker"), Qt::CaseInsensitive) == 0;
    // Only a table with a single key field hands its new key back; for others id stays 0 in the
    // loop below.
    const QString returning =
        table.KeyFields.size() == 1 ? QStringLiteral(" returning ") + table.KeyFields.first() : QString();

    return RunWork(co, [&] {
        TImportResult result;
        const QHash<QString, int> categories = ReadImportNames(
            co, QStringLiteral("select itemcatid, name from ItemCat order by itemcatid"), false);
        const QHash<QString, int> salesLocs = ReadImportNames(
            co, QStringLiteral("select saleslocid, name from SalesLoc order by saleslocid"), true);
        ImportItemKeys known;
        const bool forbidDups = items && Options.ForbidDupItems;
        if (forbidDups) known.Read(co);
        QSet<QString> logins;
        if (workers) {
            QSqlQuery q = co.Run(QStringLiteral("select login from Worker where login is not null"), {});
            while (q.next())
                logins.insert(q.value(0).toString());
        }
        // Empty fields drop out of the insert, so records of one file can need different
        // statements. Each distinct text is prepared once and reused: records with name and price
        // share one, those with a name alone another.
        QHash<QString, QSqlQuery> inserts;
        QSqlQuery link = items ? co.Prepare(QStringLiteral("insert into itemsalesloc (itemid, saleslocid) "
                                                           "values (?, ?)"))
                               : QSqlQuery();
        TInvChange journal(co);
        int done = 0;
        for (const TImportRecord &record : Records) {
            try {
                ImportRow row;
                for (int f = 0; f < Columns.size() && f < record.Fields.size(); ++f) {
                    const QString field = record.Fields[f].trimmed();
                    // Leaving the column out, instead of writing a null or an empty text, lets the
                    // table's default or trigger supply the value.
                    if (field.isEmpty()) continue;
                    const TImportColumn &column = Columns[f];
                    if (IsImportStockColumn(column.Name)) {
                        row.HasStock = true;
                        if (column.Name == QLatin1String("cost"))
                            row.Cost = Money::fromDouble(ParseImportNumber(field));
                        else if (column.Name == QLatin1String("onhqty"))
                            row.Qty = ParseImportNumber(field);
                        else
                            row.SalesLocs = field;
                    } else if (column.Name == QLatin1String("itemcatname")) {
                        row.Names << QStringLiteral("itemcatid");
                        // An unknown category does not stop the import: the item is written with a
                        // null category, and no notice is added.
                        row.Values << (categories.contains(field) ? QVariant(categories.value(field))
                                                                  : QVariant(QMetaType(QMetaType::Int)));
                    } else {
                        if (workers && column.Name == QLatin1String("isadmin") && !Options.ImporterIsAdmin &&
                            IsTrueImportText(field))
                            throw AppError(TranslateText(
                                12302, QStringLiteral("Only an administrator may change the login, password, "
                                                      "flags or role of an administrator.")));
                        row.Names << column.Name;
                        // The password bypasses ImportFieldValue, so its column's Size does not
                        // shorten it before it is hashed.
                        row.Values << (workers && column.Name == QLatin1String("pwd")
                                           ? QVariant(HashWorkerPassword(field))
                                           : ImportFieldValue(column, field));
                    }
                }
                // Has to stand before the worker flags are filled in: they add names to every row,
                // and a blank record would then be written as a worker.
                if (row.Names.isEmpty() && !row.HasStock) continue;
                if (workers) {
                    // The insert trigger sets every flag left empty to '1': a flag the file does not give is
                    // written '0', so a worker gets no role the file did not give.
                    for (const TWorkerFlag flag : WorkerFlags) {
                        const QString name = QLatin1String(WorkerFlagColumn(flag));
                        // A flag the record gives is already in Names; adding it again would name
                        // the column twice in the insert.
                        if (row.Names.contains(name)) continue;
                        row.Names << name;
                        row.Values << QStringLiteral("0");
                    }
                    const qsizetype login = row.Names.indexOf(QLatin1String("login"));
                    if (login >= 0) {
                        const QString name = row.Values[login].toString();
                        if (logins.contains(name))
                            throw AppError(TranslateText(19800, QStringLiteral("The login \"%1\" is already "
                                                                               "used by another worker."))
                                               .arg(name),
                                           19800);
                        // Recorded at once, so that a later record of the same file with this
                        // login is refused like one already in the table.
                        logins.insert(name);
                    }
                }

                int id = forbidDups ? known.Find(row.Names, row.Values) : 0;
                if (id) {
                    const qsizetype price = row.Names.indexOf(QLatin1String("price"));
                    // A found item without a price in the record is left as it is, but the record
                    // still counts as done.
                    if (price >= 0)
                        co.Run(QStringLiteral("update Item set price = ? where itemid = ?"),
                               {row.Values[price], id});
                } else {
                    const QString sql =
                        row.Names.isEmpty()
                            ? QStringLiteral("insert into %1 default values%2").arg(TableName, returning)
                            : QStringLiteral("insert into %1 (%2) values (%3)%4")
                                  .arg(TableName, row.Names.join(QStringLiteral(", ")),
                                       QStringList(row.Names.size(), QStringLiteral("?"))
                                           .join(QStringLiteral(", ")),
                                       returning);
                    auto it = inserts.find(sql);
                    if (it == inserts.end()) it = inserts.insert(sql, co.Prepare(sql));
                    co.Exec(*it, row.Values);
                    if (!returning.isEmpty() && it->next()) id = it->value(0).toInt();
                    // Releases the result of the "returning" clause, so the cached statement can
                    // be executed again for the next record.
                    it->finish();
                    if (forbidDups) known.Add(row.Names, row.Values, id);
                }
                // Runs for a found item as well as for a new one; id is the key from Find or the
                // one the insert returned.
                if (items && row.HasStock) {
                    // The sign of the quantity picks the kind of change and is passed on
                    // unchanged: 5 is booked as stock in, -2 as stock out with -2. A record that
                    // gives only a cost or a sales location books stock in with quantity 0.
                    journal.AddChangeWithin(
                        id, row.Qty >= 0 ? TInvChangeType::icStockIn : TInvChangeType::icStockOut, row.Qty, 0,
                        row.Cost);
                    // The field may list several locations: "Bar, ,Terrace" gives Bar and Terrace,
                    // the blank part being passed over. A name not found only adds a notice, and
                    // the item stays imported.
                    for (const QString &part : row.SalesLocs.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                        const QString name = part.trimmed();
                        if (name.isEmpty()) continue;
                        const auto loc = salesLocs.constFind(name.toLower());
                        if (loc == salesLocs.constEnd())
                            result.Notices
                                << QStringLiteral("Sales location: ") + name + QStringLiteral(" not found");
                        else
                            co.Exec(link, {id, *loc});
                    }
                }
                ++result.Records;
            } catch (const EDatabaseError &e) {
                // Passed on unwrapped, because as an AppError with a line number it could no
                // longer be told from an ordinary failure.
                if (IsUpdateConflict(e)) throw;
                throw AppError(QStringLiteral("Line %1: %2").arg(record.Line).arg(e.message()));
            } catch (const AppError &e) {
                throw AppError(QStringLiteral("Line %1: %2").arg(record.Line).arg(e.fullText()));
            }
            // Called while the unit of work is still open: records reported as done can still be
            // rolled back by a later failure.
            if (Options.OnProgress) Options.OnProgress(++done, int(Records.size()));
        }
        return result;
    });
}
