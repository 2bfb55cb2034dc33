// Money, numbers and date patterns as users type them, with either decimal separator: any text is read or
// refused with a conversion error, and an amount written with its thousands grouped reads back the same.
#include "foundation/system/Errors.h"
#include "foundation/text/Formats.h"
#include "foundation/text/TextHelpers.h"
#include "logic/MoneyText.h"
#include <QDateTime>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Value (in cents) written as a user of that separator would, thousands grouped.
QString grouped(qint64 Cents, QChar Decimal)
{
    const QChar group = Decimal == u'.' ? u',' : u'.';
    QString whole = QString::number(std::abs(Cents / 100));
    for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
        whole.insert(at, group);
    return (Cents < 0 ? QStringLiteral("-") : QString()) + whole + Decimal +
           QStringLiteral("%1").arg(std::abs(Cents % 100), 2, 10, QLatin1Char('0'));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const QChar separator : {QChar(u'.'), QChar(u',')}) {
        SetDecimalSeparator(separator);
        for (const auto &read : {+[](const QString &t) { (void)ParseFloatText(t); },
                                 +[](const QString &t) { (void)ParseMoneyText(t); },
                                 +[](const QString &t) { (void)ParseImportNumber(t); },
                                 +[](const QString &t) { (void)ParseIntText(t); }}) {
            try {
                read(text);
            } catch (const AppError &) {
            }
        }
        if (size >= 8) {
            qint64 cents = 0;
            std::memcpy(&cents, data, sizeof cents);
            cents %= 100'000'000'000'000; // amounts up to a trillion keep their cents in a double
            if (std::llround(ParseFloatText(grouped(cents, separator)) * 100) != cents) std::abort();
        }
    }
    SetDecimalSeparator(QChar());
    QString tags = text;
    ExpandDateTags(tags, QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58)));
    (void)FormatDateTime(text.left(64), QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58)));
    return 0;
}
