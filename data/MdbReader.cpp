#include "data/MdbReader.h"
#include "foundation/system/Errors.h"
#include <QDateTime>
#include <QHash>
#include <mdbtools.h>
#include <optional>
#include <vector>

namespace {
constexpr int OffsetMask = 0x1fff; // a row offset without its deleted and overflow flags

TMdbKind kindOf(int type)
{
    switch (type) {
    case MDB_BOOL:
        return TMdbKind::Bool;
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
        return TMdbKind::Integer;
    case MDB_MONEY:
    case MDB_NUMERIC:
        return TMdbKind::Money;
    case MDB_FLOAT:
    case MDB_DOUBLE:
        return TMdbKind::Float;
    case MDB_DATETIME:
        return TMdbKind::Date;
    case MDB_MEMO:
        return TMdbKind::Memo;
    case MDB_OLE:
    case MDB_BINARY:
        return TMdbKind::Binary;
    default:
        return TMdbKind::Text;
    }
}

// The library reads the catalogue's rows through the page map of its system table, which a damaged file can
// lack; that table's definition is read alone first.
bool catalogueReadable(MdbHandle *mdb)
{
    MdbCatalogEntry system{};
    system.mdb = mdb;
    system.object_type = MDB_TABLE;
    system.table_pg = 2;
    qstrncpy(system.object_name, "MSysObjects", sizeof system.object_name);
    MdbTableDef *def = mdb_read_table(&system);
    const bool readable = def && def->usage_map && def->map_sz > 0;
    if (def) mdb_free_tabledef(def);
    return readable;
}

// Local time's offset from UTC by the hour. Building a local time asks the C library, which reads the zone
// file's state at each call; an hour that lies with the hours either side of it at one offset has no time
// skipped or repeated, and a value in it is the same moment, with the same fields, at that fixed offset.
class TLocalHours
{
public:
    QDateTime at(const QDate &date, const QTime &time)
    {
        const qint64 hour = date.toJulianDay() * 24 + time.hour();
        auto it = m_offsets.constFind(hour);
        if (it == m_offsets.constEnd()) it = m_offsets.insert(hour, offsetOf(date, time.hour()));
        return *it ? QDateTime(date, time, Qt::OffsetFromUTC, **it) : QDateTime(date, time);
    }

private:
    static std::optional<int> offsetOf(const QDate &date, int hour)
    {
        const QDateTime start(date, QTime(hour, 0), Qt::UTC);
        const QDateTime before = start.addSecs(-3600), after = start.addSecs(2 * 3600 - 1);
        const QDateTime first(before.date(), before.time()), last(after.date(), after.time());
        if (!first.isValid() || !last.isValid() || first.date() != before.date() ||
            first.time() != before.time() || last.date() != after.date() || last.time() != after.time() ||
            first.offsetFromUtc() != last.offsetFromUtc())
            return std::nullopt;
        return first.offsetFromUtc();
    }

    QHash<qint64, std::optional<int>> m_offsets;
};

// A date as the library writes it ("yyyy-MM-dd HH:mm:ss", local time). The parser of Qt costs more than the
// rest of a row: a text of that exact form is read directly, any other goes through the parser.
QDateTime dateOf(const QString &text, TLocalHours &hours)
{
    static const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    static const QString pattern = QStringLiteral("0000-00-00 00:00:00");
    bool plain = text.size() == pattern.size();
    for (qsizetype i = 0; plain && i < text.size(); ++i)
        plain = pattern[i] == u'0' ? text[i].isDigit() && text[i].unicode() < 128 : text[i] == pattern[i];
    if (plain) {
        const auto number = [&](int from, int count) { return QStringView(text).mid(from, count).toInt(); };
        const QDate date(number(0, 4), number(5, 2), number(8, 2));
        const QTime time(number(11, 2), number(14, 2), number(17, 2));
        // A time that local time skips, or a field out of range: the parser decides.
        if (date.isValid() && time.isValid()) {
            const QDateTime value = hours.at(date, time);
            if (value.isValid() && value.date() == date && value.time() == time) return value;
        }
    }
    return QDateTime::fromString(text, format);
}

struct TableDef
{
    MdbTableDef *def = nullptr;
    ~TableDef()
    {
        if (def) mdb_free_tabledef(def);
    }
};
} // namespace

struct TMdbReader::Handle
{
    MdbHandle *mdb = nullptr;
    QString path;

    MdbCatalogEntry *entry(const QString &table) const
    {
        for (unsigned i = 0; i < mdb->num_catalog; ++i) {
            auto *e = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb->catalog, i));
            if (e->object_type == MDB_TABLE &&
                QString::fromUtf8(e->object_name).compare(table, Qt::CaseInsensitive) == 0)
                return e;
        }
        throw EFileError(QStringLiteral("The table \"%1\" is missing in \"%2\".").arg(table, path));
    }

    void open(TableDef &t, const QString &table) const
    {
        t.def = mdb_read_table(entry(table));
        // A damaged definition can lack the map of the table's pages, which the library reads rows by.
        if (!t.def || !t.def->usage_map || t.def->map_sz == 0 || !mdb_read_columns(t.def))
            throw EFileError(QStringLiteral("The table \"%1\" of \"%2\" cannot be read.").arg(table, path));
    }
};

TMdbReader::TMdbReader(const QString &Path) : m(std::make_unique<Handle>())
{
    m->path = Path;
    m->mdb = mdb_open(Path.toLocal8Bit().constData(), MDB_NOFLAGS);
    if (!m->mdb) throw EFileError(QStringLiteral("The old database \"%1\" cannot be opened.").arg(Path));
    // Four-digit years whatever the locale: the reader parses these texts back.
    mdb_set_date_fmt(m->mdb, "%Y-%m-%d %H:%M:%S");
    if (!catalogueReadable(m->mdb) || !mdb_read_catalog(m->mdb, MDB_TABLE)) {
        mdb_close(m->mdb);
        throw EFileError(QStringLiteral("The old database \"%1\" has no readable catalogue.").arg(Path));
    }
}

TMdbReader::~TMdbReader()
{
    mdb_close(m->mdb);
}

QStringList TMdbReader::TableNames() const
{
    QStringList names;
    for (unsigned i = 0; i < m->mdb->num_catalog; ++i) {
        auto *e = static_cast<MdbCatalogEntry *>(g_ptr_array_index(m->mdb->catalog, i));
        if (e->object_type == MDB_TABLE && !(e->flags & 0x80000002))
            names << QString::fromUtf8(e->object_name);
    }
    return names;
}

QList<TMdbColumn> TMdbReader::Columns(const QString &Table) const
{
    TableDef t;
    m->open(t, Table);
    QList<TMdbColumn> columns;
    for (unsigned i = 0; i < t.def->num_cols; ++i) {
        auto *c = static_cast<MdbColumn *>(g_ptr_array_index(t.def->columns, i));
        columns << TMdbColumn{QString::fromUtf8(c->name), kindOf(c->col_type), c->col_size / 2,
                              c->is_long_auto != 0};
    }
    return columns;
}

void TMdbReader::ReadRows(const QString &Table, const std::function<void(const QVariantList &)> &Row) const
{
    TableDef t;
    m->open(t, Table);
    const unsigned n = t.def->num_cols;
    std::vector<QByteArray> bound(n);
    std::vector<int> lengths(n);
    QList<TMdbKind> kinds;
    for (unsigned i = 0; i < n; ++i) {
        auto *c = static_cast<MdbColumn *>(g_ptr_array_index(t.def->columns, i));
        kinds << kindOf(c->col_type);
        // A long binary value binds its header, from which it is read whole below.
        bound[i] = QByteArray(MDB_BIND_SIZE, '\0');
        mdb_bind_column(t.def, int(i + 1), bound[i].data(), &lengths[i]);
    }
    std::vector<MdbField> fields(n);
    TLocalHours hours;
    mdb_rewind_table(t.def);
    while (mdb_fetch_row(t.def)) {
        // The row just fetched, cracked again for its null mask.
        int start = 0;
        size_t size = 0;
        mdb_find_row(m->mdb, t.def->cur_row - 1, &start, &size);
        mdb_crack_row(t.def, start & OffsetMask, size, fields.data());
        QVariantList values;
        for (unsigned i = 0; i < n; ++i) {
            const TMdbKind kind = kinds[int(i)];
            const bool isNull = fields[i].is_null != 0;
            if (kind == TMdbKind::Bool) {
                values << (isNull ? 0 : 1); // a Yes/No value lives in the null mask
                continue;
            }
            if (isNull) {
                values << QVariant();
                continue;
            }
            if (kind == TMdbKind::Binary) {
                auto *c = static_cast<MdbColumn *>(g_ptr_array_index(t.def->columns, i));
                size_t len = 0;
                void *data = mdb_ole_read_full(m->mdb, c, &len);
                values << QByteArray(static_cast<const char *>(data), qsizetype(len));
                free(data);
                continue;
            }
            const QString text = QString::fromUtf8(bound[i].constData());
            switch (kind) {
            case TMdbKind::Integer:
                values << text.toLongLong();
                break;
            case TMdbKind::Float:
                values << text.toDouble();
                break;
            case TMdbKind::Date:
                values << dateOf(text, hours);
                break;
            default:
                values << text;
                break;
            }
        }
        Row(values);
    }
}
