#include "logic/DataImport.h"
#include "foundation/text/TextHelpers.h"
#include <QByteArray>
#include <QStringDecoder>

namespace {

// Windows-1252 differs from Latin-1 in 0x80 to 0x9F; the five bytes it leaves unused stay as they are.
constexpr char16_t Cp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                     0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

TImportColumn ParseImportColumn(const QString &Descriptor)
{
    const QStringList parts = Descriptor.split(QLatin1Char(','));
    TImportColumn column;
    column.Name = parts.value(0).trimmed();
    column.Type = parts.value(1).trimmed().toLower();
    column.Size = parts.value(2).trimmed().toInt();
    return column;
}

QString DecodeImportText(const QByteArray &Bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(Bytes);
    if (!utf8.hasError()) return text;
    QString cp1252;
    cp1252.reserve(Bytes.size());
    for (const char c : Bytes) {
        const auto byte = static_cast<unsigned char>(c);
        cp1252 += byte >= 0x80 && byte < 0xA0 ? QChar(Cp1252High[byte - 0x80]) : QChar(byte);
    }
    return cp1252;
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
        for (int f = 0; f < FieldCount; ++f) {
            QString field;
            ExtractCsvField(record, Separator, field);
            r.Fields << field;
        }
        records << r;
    }
    return records;
}
