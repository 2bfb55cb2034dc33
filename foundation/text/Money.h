#pragma once
#include <QMetaType>
#include <QString>
#include <compare>
#include <cstdint>

// An amount of money held exactly: a whole number of ten-thousandths in 64 bits. Amounts enter from text or,
// at the database boundary, from a double (rounded to the nearest ten-thousandth); every rounding below is
// named where it happens.
class Money
{
public:
    static constexpr int Decimals = 4;
    static constexpr std::int64_t Scale = 10000;

    constexpr Money() = default;
    static constexpr Money fromRaw(std::int64_t tenThousandths)
    {
        Money m;
        m.m_raw = tenThousandths;
        return m;
    }
    // "-12.3456", "0.29", "7": an optional sign, digits, an optional point and at most four decimals that are
    // not zero (trailing zeros beyond them are accepted). Anything else raises EConvertError.
    static Money fromText(QStringView text);
    // llround(value * 10000); raises EConvertError for a value that is not a number or does not fit.
    static Money fromDouble(double value);

    constexpr std::int64_t raw() const { return m_raw; }
    // The nearest double; exact enough to be rounded back by fromDouble for amounts below 9 * 10^11.
    double toDouble() const;
    // The shortest exact text: "2.675", "-0.0001", "100".
    QString toText() const;
    // Rounded half to even to `decimals` places (0 to 4) and written with exactly that many decimals.
    QString toText(int decimals) const;

    // Rounded half to even to `decimals` places (0 to 4).
    Money RoundTo(int decimals) const;
    // Amount times a quantity, rounded half to even to four decimals.
    Money MulHalfEven(double quantity) const;
    // Amount times Numerator / Denominator (Denominator above 0) in exact arithmetic, rounded once, half to
    // even, to `decimals` places (0 to 4): for rates held as exact decimals.
    Money MulDiv(std::int64_t Numerator, std::int64_t Denominator, int decimals = Decimals) const;

    constexpr bool isZero() const { return m_raw == 0; }
    Money operator+(Money other) const;
    Money operator-(Money other) const;
    Money operator-() const;
    Money operator*(std::int64_t quantity) const;
    Money &operator+=(Money other) { return *this = *this + other; }
    Money &operator-=(Money other) { return *this = *this - other; }
    constexpr auto operator<=>(const Money &) const = default;

private:
    std::int64_t m_raw = 0;
};

Q_DECLARE_METATYPE(Money)
