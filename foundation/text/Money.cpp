/*
 * Does money arithmetic on whole ten-thousandths, so sums and products with whole numbers are
 * exact. Results that do not fit 64 bits raise EConvertError instead of wrapping round. Fractions
 * are rounded half to even, except in fromDouble, which rounds halves away from zero. The
 * formatting methods round through RoundTo first and then only split digits.
 */
#include "foundation/text/Money.h"
#include "foundation/system/Errors.h"
#include "foundation/text/MoneyRounding.h"
#include <cmath>
#include <limits>

namespace {

// Powers[Decimals - d] is the raw size of one unit in decimal place d: 100 for two decimals. The
// index is valid only for d from 0 to 4, hence checkDecimals before each use with a caller's
// value.
const std::int64_t Powers[] = {1, 10, 100, 1000, 10000};

[[noreturn]] void overflow()
{
    throw EConvertError(QStringLiteral("The amount is too large."));
}

std::int64_t checkedAdd(std::int64_t a, std::int64_t b)
{
    std::int64_t r;
    if (__builtin_add_overflow(a, b, &r)) overflow();
    return r;
}

std::int64_t checkedMul(std::int64_t a, std::int64_t b)
{
    std::int64_t r;
    if (__builtin_mul_overflow(a, b, &r)) overflow();
    return r;
}

int checkDecimals(int decimals)
{
    if (decimals < 0 || decimals > Money::Decimals)
        throw EConvertError(QStringLiteral("A money amount has from 0 to 4 decimals, not %1.").arg(decimals));
    return decimals;
}

// Rounds raw ten-thousandths to a multiple of `unit`, half to even.
std::int64_t roundHalfEven(std::int64_t raw, std::int64_t unit)
{
    // Division truncates toward zero, so the correction below always moves away from zero. For
    // 2.675 to two decimals, 26750 / 100 gives 267 remainder 50: a tie with an odd quotient, so
    // 268. 26650 is a tie at 266, which is even and stays.
    std::int64_t q = raw / unit;
    const std::int64_t r = raw % unit; // same sign as raw
    const std::int64_t twice = (r < 0 ? -r : r) * 2;
    if (twice > unit || (twice == unit && (q % 2) != 0)) q += raw < 0 ? -1 : 1;
    // Rounding away from zero near the limits can leave the 64-bit range, so this product is
    // checked too.
    return checkedMul(q, unit);
}

} // namespace

Money Money::fromText(QStringView text)
{
    const QStringView t = text.trimmed();
    auto bad = [&]() -> EConvertError {
        return EConvertError(QStringLiteral("\"%1\" is not a valid amount.").arg(text.toString()));
    };
    qsizetype i = 0;
    const bool negative = i < t.size() && t[i] == u'-';
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) ++i;
    std::int64_t raw = 0;
    int digits = 0;
    // isDigit also accepts digits of other scripts, for which subtracting "0" would give nonsense;
    // the limit of 128 keeps to ASCII.
    for (; i < t.size() && t[i].isDigit() && t[i].unicode() < 128; ++i, ++digits)
        raw = checkedAdd(checkedMul(raw, 10), t[i].unicode() - u'0');
    int decimals = 0;
    if (i < t.size() && t[i] == u'.') {
        for (++i; i < t.size() && t[i].isDigit() && t[i].unicode() < 128; ++i, ++digits) {
            const int d = t[i].unicode() - u'0';
            if (decimals < Decimals) {
                raw = checkedAdd(checkedMul(raw, 10), d);
                ++decimals;
            } else if (d != 0) {
                throw bad();
            }
        }
    }
    // Digits are counted on both sides of the point, so ".5" and "5." pass while "." and "-" do
    // not.
    if (digits == 0 || i != t.size()) throw bad();
    // Fills up the missing decimals: "0.29" arrives as 29 with two decimals and becomes 2900.
    raw = checkedMul(raw, Powers[Decimals - decimals]);
    // raw is never negative here, so changing its sign cannot overflow.
    return fromRaw(negative ? -raw : raw);
}

Money Money::fromDouble(double value)
{
    const double scaled = value * double(Scale);
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 9223372036854775808.0)
        throw EConvertError(QStringLiteral("%1 is not a valid amount.").arg(value));
    return fromRaw(std::llround(scaled));
}

double Money::toDouble() const
{
    return double(m_raw) / double(Scale);
}

QString Money::toText() const
{
    QString s = toText(Decimals);
    // Stops at the point, so "100.0000" becomes "100." and keeps the zeros of its whole part.
    while (s.endsWith(u'0') && s.contains(u'.'))
        s.chop(1);
    if (s.endsWith(u'.')) s.chop(1);
    return s;
}

QString Money::toText(int decimals) const
{
    checkDecimals(decimals);
    const std::int64_t rounded = RoundTo(decimals).m_raw;
    // The magnitude as unsigned, so that the most negative value prints too.
    const std::uint64_t magnitude = rounded < 0 ? 0 - std::uint64_t(rounded) : std::uint64_t(rounded);
    // The sign comes from the rounded value, so -0.0001 with two decimals prints "0.00" without a
    // minus.
    QString s = rounded < 0 ? QStringLiteral("-") : QString();
    s += QString::number(magnitude / Scale);
    if (decimals > 0) {
        // Exact, since the amount is already rounded to this place. For 2.05 it is 500 / 100 = 5,
        // which the padding turns into "05".
        const std::uint64_t fraction = (magnitude % Scale) / std::uint64_t(Powers[Decimals - decimals]);
        s += QLatin1Char('.') + QStringLiteral("%1").arg(fraction, decimals, 10, QLatin1Char('0'));
    }
    return s;
}

Money Money::RoundTo(int decimals) const
{
    return fromRaw(roundHalfEven(m_raw, Powers[Decimals - checkDecimals(decimals)]));
}

Money Money::MulDiv(std::int64_t Numerator, std::int64_t Denominator, int decimals) const
{
    // The product of two 64-bit numbers always fits 128 bits, so nothing is lost before the
    // division.
    return RoundMoneyQuotient(static_cast<__int128>(m_raw) * Numerator, Denominator, decimals);
}

Money RoundMoneyQuotient(__int128 RawNumerator, __int128 Denominator, int decimals)
{
    // In units of the result's last place: RawNumerator / (Denominator * unit), held in 128 bits.
    const __int128 unit = Powers[Money::Decimals - checkDecimals(decimals)];
    const __int128 num = RawNumerator;
    // Putting the unit into the divisor means a single rounding. 1.00 times 1/3 to two decimals is
    // 10000 / 300 = 33 remainder 100, below half, giving raw 3300. Denominator must be above 0,
    // since the tie test compares with den as a positive number.
    const __int128 den = Denominator * unit;
    __int128 q = num / den;
    const __int128 r = num % den;
    const __int128 twice = (r < 0 ? -r : r) * 2;
    if (twice > den || (twice == den && (q % 2) != 0)) q += num < 0 ? -1 : 1;
    const __int128 raw = q * unit;
    // The lowest 64-bit value is refused as well, so every result can be negated.
    if (raw > INT64_MAX || raw < -INT64_MAX) overflow();
    return Money::fromRaw(static_cast<std::int64_t>(raw));
}

Money Money::MulHalfEven(double quantity) const
{
    // A whole quantity (the usual one) multiplies exactly in integers, which is what the rounding below gives
    // it, without the cost of rounding in long double.
    if (quantity == std::trunc(quantity) && std::fabs(quantity) < 9007199254740992.0) {
        const std::int64_t product = checkedMul(m_raw, static_cast<std::int64_t>(quantity));
        if (product == std::numeric_limits<std::int64_t>::min()) overflow();
        return fromRaw(product);
    }
    // long double keeps the 64 significant bits of the amount; nearbyint rounds half to even in the default
    // mode.
    const long double product = std::nearbyint(static_cast<long double>(m_raw) * quantity);
    if (!std::isfinite(product) || std::fabs(product) >= 9223372036854775808.0L) overflow();
    return fromRaw(static_cast<std::int64_t>(product));
}

Money Money::operator+(Money other) const
{
    return fromRaw(checkedAdd(m_raw, other.m_raw));
}

Money Money::operator-(Money other) const
{
    std::int64_t r;
    if (__builtin_sub_overflow(m_raw, other.m_raw, &r)) overflow();
    return fromRaw(r);
}

Money Money::operator-() const
{
    // Subtracting from zero uses the overflow check, so negating the lowest value throws.
    return Money() - *this;
}

Money Money::operator*(std::int64_t quantity) const
{
    return fromRaw(checkedMul(m_raw, quantity));
}
