/*
 * Builds a database in memory as a list of 4096-byte pages and writes it out in one go. Each
 * table's column layout is worked out first, its rows are packed to bytes by that layout, and the
 * packed rows are spread over data pages. Page numbers are settled before the pages that refer to
 * them are built, because catalogue rows, usage maps and definition pages all hold such numbers.
 * Row packing and the definition page must use the same layout, or values would be looked for at
 * wrong offsets. The output file is opened last, so an oversized row or definition throws before
 * the disk is touched.
 */
#include "tests/support/JetWriter.h"

#include <QDateTime>
#include <QFile>
#include <cstring>
#include <stdexcept>

namespace {
constexpr int PageSize = 4096;
constexpr int DataHeader = 14;        // type, 1, free space, definition page, 4 unknown, row count
constexpr quint32 NoKey = 0x4ebc8afb; // the header key that libmdb reads as "not enciphered"

using Page = QByteArray;

// Low byte first: 0x1234 is stored as 34 12. The page must already reach past at + 1.
void put16(Page &p, int at, quint16 v)
{
    p[at] = char(v & 0xff);
    p[at + 1] = char(v >> 8);
}

void put32(Page &p, int at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        p[at + i] = char((v >> (8 * i)) & 0xff);
}

// Two bytes per UTF-16 unit, low byte first, without a terminator: "Id" gives 49 00 64 00. A size
// taken from the result therefore counts bytes, not characters.
QByteArray ucs2(const QString &s)
{
    QByteArray b;
    for (QChar c : s) {
        b.append(char(c.unicode() & 0xff));
        b.append(char(c.unicode() >> 8));
    }
    return b;
}

bool isFixed(TJetType t)
{
    return t != TJetType::Text && t != TJetType::Memo && t != TJetType::Ole;
}

// layoutOf reserves this many bytes and packRow overwrites as many, so each size must equal the
// length fixedValue returns for that type; otherwise the columns behind it would shift.
int fixedSize(TJetType t)
{
    switch (t) {
    case TJetType::Bool:
        return 0;
    case TJetType::Byte:
        return 1;
    case TJetType::Int:
        return 2;
    case TJetType::Long:
    case TJetType::Single:
        return 4;
    default:
        return 8;
    }
}

// Keeps the low n bytes of v, lowest first, so a negative number needs no special case: -2 in two
// bytes is FE FF.
QByteArray le(quint64 v, int n)
{
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i)
        b[i] = char((v >> (8 * i)) & 0xff);
    return b;
}

// Counts ten-thousandths in whole numbers, so no rounding creeps in: "2.5" gives 20000 + 5000 =
// 25000. The sign is taken off first because "-0" would lose it: "-0.05" gives 0 + 500, then -500.
// Digits after the fourth decimal are cut, not rounded.
qint64 moneyUnits(const QString &text)
{
    const QString t = text.trimmed();
    const bool neg = t.startsWith('-');
    const QStringList parts = (neg ? t.mid(1) : t).split('.');
    qint64 v = parts[0].toLongLong() * 10000;
    if (parts.size() > 1) v += parts[1].leftJustified(4, '0').left(4).toLongLong();
    return neg ? -v : v;
}

QByteArray fixedValue(TJetType t, const QVariant &v)
{
    switch (t) {
    case TJetType::Byte:
        return le(quint64(v.toUInt()), 1);
    case TJetType::Int:
        return le(quint64(quint16(qint16(v.toInt()))), 2);
    case TJetType::Long:
        return le(quint64(quint32(v.toInt())), 4);
    case TJetType::Money:
        return le(quint64(moneyUnits(v.toString())), 8);
    case TJetType::Single: {
        const float f = v.toFloat();
        quint32 u;
        // Copies the bits unchanged so that le can order the bytes; a plain conversion to an
        // integer would turn 1.5 into 1.
        std::memcpy(&u, &f, 4);
        return le(u, 4);
    }
    case TJetType::Double:
    case TJetType::Date: {
        double d = v.toDouble();
        if (t == TJetType::Date) {
            const QDateTime dt = v.toDateTime();
            const QDateTime base(QDate(1899, 12, 30), QTime(0, 0));
            // Whole days since the base date plus the part of the day gone by: 1900-01-01 06:00
            // gives 2 + 0.25 = 2.25. daysTo compares the dates only, so the time has to be added
            // separately.
            d = double(base.daysTo(dt)) + dt.time().msecsSinceStartOfDay() / 86400000.0;
        }
        quint64 u;
        std::memcpy(&u, &d, 8);
        return le(u, 8);
    }
    default:
        return {};
    }
}

// Text is its bare characters, Ole its bytes as given. Memo and Ole get a 12-byte head, whose
// length counts bytes: the memo "ab" is 04 00 00 80, eight zeros, then four bytes of text.
QByteArray varValue(TJetType t, const QVariant &v)
{
    const QByteArray text = t == TJetType::Ole ? v.toByteArray() : ucs2(v.toString());
    if (t == TJetType::Text) return text;
    // A long value kept inside its row: the length with the in-row flag, eight bytes unused, then the data.
    QByteArray memo = le(quint64(quint32(text.size()) | 0x80000000u), 4) + QByteArray(8, '\0');
    return memo + text;
}

// Where packRow puts each column, and what definitionPage tells the reader about it. Offsets count
// from behind the row's two-byte column count. For the catalogue's Long, Text, Int, Long, Memo the
// fixed offsets are 0, -1, 4, 6, -1 and the variable numbers -1, 0, -1, -1, 1, with a fixed length
// of 10.
struct Layout
{
    QList<int> fixedOffset; // per column, -1 for variable ones
    QList<int> varNumber;   // per column, -1 for fixed ones
    int fixedLength = 0;
    int varCount = 0;
};

Layout layoutOf(const TJetTable &t)
{
    Layout l;
    for (const TJetColumn &c : t.Columns) {
        if (isFixed(c.Type)) {
            l.fixedOffset << l.fixedLength;
            l.varNumber << -1;
            l.fixedLength += fixedSize(c.Type);
        } else {
            l.fixedOffset << -1;
            l.varNumber << l.varCount++;
        }
    }
    return l;
}

// A row is the column count, the fixed area, the variable data, the variable offsets, the variable
// count and the null mask, in that order. Values missing at the end of the list count as null;
// surplus ones are ignored.
QByteArray packRow(const TJetTable &t, const Layout &l, const QVariantList &values)
{
    const int n = int(t.Columns.size());
    QByteArray row = le(quint64(n), 2) + QByteArray(l.fixedLength, '\0');
    QByteArray nulls((n + 7) / 8, '\0');
    QList<int> varStart(l.varCount + 1, 0);
    for (int i = 0; i < n; ++i) {
        const TJetColumn &c = t.Columns[i];
        const QVariant v = i < values.size() ? values[i] : QVariant();
        // The null mask holds 1 for a value; a Yes/No column keeps its value there.
        const bool set = c.Type == TJetType::Bool ? (!v.isNull() && v.toBool()) : !v.isNull();
        if (set) nulls[i / 8] = char(nulls[i / 8] | (1 << (i % 8)));
        // A null leaves its zero bytes in place, so the fixed columns behind it keep their
        // offsets.
        if (isFixed(c.Type) && !v.isNull() && c.Type != TJetType::Bool)
            row.replace(2 + l.fixedOffset[i], fixedSize(c.Type), fixedValue(c.Type, v));
    }
    // A second pass, because variable data starts only after the whole fixed area. A null column
    // still records its start, which then equals the next one and gives it length zero; only the
    // mask tells it from an empty text.
    for (int i = 0; i < n; ++i) {
        if (l.varNumber[i] < 0) continue;
        varStart[l.varNumber[i]] = int(row.size());
        const QVariant v = i < values.size() ? values[i] : QVariant();
        if (!v.isNull()) row += varValue(t.Columns[i].Type, v);
    }
    if (l.varCount > 0) {
        varStart[l.varCount] = int(row.size());
        // Offsets go last to first, beginning with the end of the data, so each column's length is
        // the difference of two neighbours. A catalogue row named "A" has its name at 12 to 14 and
        // a null memo, and stores 14, 14, 12, then the count 2.
        for (int v = l.varCount; v >= 0; --v)
            row += le(quint64(varStart[v]), 2);
        row += le(quint64(l.varCount), 2);
    }
    return row + nulls;
}

class FileBuilder
{
public:
    int addPage(const Page &p)
    {
        pages << p;
        return int(pages.size() - 1);
    }
    Page &page(int n) { return pages[n]; }
    QList<Page> pages;
};

Page emptyPage()
{
    return Page(PageSize, '\0');
}

// Data pages of a table (or of the usage maps when tdef is 0), each row placed from the page's end.
QList<Page> dataPages(quint32 tdef, const QList<QByteArray> &rows)
{
    QList<Page> out;
    Page p;
    int count = 0, end = PageSize;
    // Closes the current page once its row count is known. Free space is the gap between the
    // offset table and the lowest row: rows of 100 and 60 bytes leave end at 3936, and 3936 - 14 -
    // 4 = 3918 bytes free.
    auto finish = [&] {
        put16(p, 12, quint16(count));
        put16(p, 2, quint16(end - DataHeader - 2 * count));
        out << p;
    };
    for (const QByteArray &r : rows) {
        // The longest row is 4080 bytes: 4096 less the 14-byte head and its own two-byte offset.
        // With this check a fresh page can take any row that gets past it.
        if (r.size() + 2 > PageSize - DataHeader) throw std::runtime_error("row too long for a page");
        // The new row needs room for its offset too, hence count + 1. An empty p means no page has
        // been begun, so a table without rows yields no data page at all.
        if (p.isEmpty() || end - int(r.size()) < DataHeader + 2 * (count + 1)) {
            if (!p.isEmpty()) finish();
            p = emptyPage();
            p[0] = 0x01;
            p[1] = 0x01;
            put32(p, 4, tdef);
            count = 0;
            end = PageSize;
        }
        end -= int(r.size());
        p.replace(end, r.size(), r);
        put16(p, DataHeader + 2 * count, quint16(end));
        ++count;
    }
    if (!p.isEmpty()) finish();
    return out;
}

// After 63 bytes of head come 25 bytes per column and then the names, in the same column order;
// for the five catalogue columns the names start at 63 + 125 = 188. mapRow names the row on the
// usage-map page that lists this table's data pages.
Page definitionPage(const TJetTable &t, const Layout &l, quint32 mapRow)
{
    Page p = emptyPage();
    p[0] = 0x02;
    p[1] = 0x01;
    put32(p, 16, quint32(t.Rows.size()));
    p[40] = 0x4e;
    put16(p, 41, quint16(t.Columns.size()));
    put16(p, 43, quint16(l.varCount));
    put16(p, 45, quint16(t.Columns.size()));
    put32(p, 55, mapRow);
    put32(p, 59, mapRow);
    int at = 63;
    for (int i = 0; i < t.Columns.size(); ++i) {
        const TJetColumn &c = t.Columns[i];
        p[at] = char(c.Type);
        put16(p, at + 5, quint16(i));
        put16(p, at + 7, quint16(l.varNumber[i] < 0 ? 0 : l.varNumber[i]));
        put16(p, at + 9, quint16(i));
        if (c.Type == TJetType::Text || c.Type == TJetType::Memo) put16(p, at + 11, 0x409);
        // The lowest bit marks a fixed column, so the zeros written for a missing variable number
        // or fixed offset are not taken for real ones. An AutoNumber Long gets 0x03 | 0x04 = 0x07.
        p[at + 15] = char((isFixed(c.Type) ? 0x03 : 0x02) | (c.AutoNumber ? 0x04 : 0));
        put16(p, at + 21, quint16(l.fixedOffset[i] < 0 ? 0 : l.fixedOffset[i]));
        put16(p, at + 23, quint16(c.Type == TJetType::Text ? 510 : fixedSize(c.Type)));
        at += 25;
    }
    for (const TJetColumn &c : t.Columns) {
        const QByteArray name = ucs2(c.Name);
        put16(p, at, quint16(name.size()));
        p.replace(at + 2, name.size(), name);
        at += 2 + int(name.size());
    }
    if (at > PageSize) throw std::runtime_error("table definition too long for a page");
    put32(p, 8, quint32(at));
    put16(p, 2, quint16(PageSize - at - 8));
    return p;
}
} // namespace

void WriteJetFile(const QString &Path, const QList<TJetTable> &Tables)
{
    // The catalogue: one row per user table naming its definition page.
    TJetTable catalog{"MSysObjects",
                      {{"Id", TJetType::Long},
                       {"Name", TJetType::Text},
                       {"Type", TJetType::Int},
                       {"Flags", TJetType::Long},
                       {"LvProp", TJetType::Memo}},
                      {}};
    // Pointers rather than copies, with the catalogue at index 0: its rows are added further down,
    // and definitionPage must still count them.
    QList<const TJetTable *> all{&catalog};
    for (const TJetTable &t : Tables)
        all << &t;

    // Page numbers: 0 header, 1 unused, 2 catalogue definition, 3 usage maps, then each table's data pages
    // (catalogue first) and the other tables' definition pages before their data.
    QList<QList<QByteArray>> rows;
    for (const TJetTable *t : all) {
        const Layout l = layoutOf(*t);
        QList<QByteArray> packed;
        for (const QVariantList &r : t->Rows)
            packed << packRow(*t, l, r);
        rows << packed;
    }
    // Definition pages of the user tables follow page 3; their numbers fill the catalogue rows.
    QList<int> tdefPage{2};
    int next = 4;
    for (int i = 1; i < all.size(); ++i)
        tdefPage << next++;
    // Only user tables are listed. With two of them the definition pages are 4 and 5, and the
    // catalogue's own data begins at page 6.
    for (int i = 1; i < all.size(); ++i)
        catalog.Rows << QVariantList{tdefPage[i], all[i]->Name, 1, 0, QVariant()};
    rows[0].clear();
    {
        const Layout l = layoutOf(catalog);
        for (const QVariantList &r : catalog.Rows)
            rows[0] << packRow(catalog, l, r);
    }

    QList<QList<Page>> data;
    QList<int> firstData;
    QList<QByteArray> maps;
    for (int i = 0; i < all.size(); ++i) {
        data << dataPages(quint32(tdefPage[i]), rows[i]);
        firstData << next;
        const int count = int(data[i].size());
        // A zero byte, the first page number, then one bit per page from there on: three pages
        // starting at 7 give 00 07 00 00 00 07. A table without data keeps one zero byte of bits.
        QByteArray map =
            QByteArray(1, '\0') + le(quint64(next), 4) + QByteArray(qMax(1, (count + 7) / 8), '\0');
        for (int k = 0; k < count; ++k)
            map[5 + k / 8] = char(map[5 + k / 8] | (1 << (k % 8)));
        maps << map;
        next += count;
    }
    // One page is required because the definitions refer to page 3 alone. dataPages keeps the
    // order of its input, so map i is row i there.
    const QList<Page> mapPages = dataPages(0, maps);
    if (mapPages.size() != 1) throw std::runtime_error("too many tables for one usage-map page");

    QList<Page> file(next, emptyPage());
    Page &header = file[0];
    header[1] = 0x01;
    header.replace(4, 15, "Standard Jet DB");
    put32(header, 0x14, 1);
    put32(header, 0x3e, NoKey);
    file[1][0] = 0x01;
    file[1][1] = 0x01;
    file[3] = mapPages[0];
    for (int i = 0; i < all.size(); ++i) {
        // The page number sits above the low byte, which holds the row: table 2 gets 0x302.
        file[tdefPage[i]] = definitionPage(*all[i], layoutOf(*all[i]), quint32((3 << 8) | i));
        for (int k = 0; k < data[i].size(); ++k)
            file[firstData[i] + k] = data[i][k];
    }

    QFile f(Path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error(("cannot write " + Path).toStdString());
    // Pages are written in order and each is exactly PageSize long, so page n starts at byte n *
    // 4096.
    for (const Page &p : file)
        f.write(p);
}
