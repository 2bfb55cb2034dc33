#pragma once
#include "foundation/text/Money.h"
#include "foundation/text/TextHelpers.h"
#include <QString>
#include <QTime>
#include <optional>
#include <variant>
#include <vector>

class TKeltroMemIniFile;

// Settings read and written by table: each key names the variable that holds its value and, for plain
// values, the default taken when the key is missing or unreadable. Stored forms (through the in-memory INI):
// Booleans "1"/"0" (any whole number other than 0 reads as true), integers in decimal ("0x" read as
// hexadecimal), floats and amounts with "." as decimal separator, times in the long time format, texts as
// they are.
template <class T> struct TKeyRef
{
    T *Value;
    T Default;
};
// A colour: a signed Windows colour number; a missing or unreadable key keeps the current value.
struct TColourRef
{
    qint32 *Value;
    qint32 Default;
};
// A font in its text form (foundation/text/TextHelpers.h): an empty, missing or unreadable key leaves the
// font as it is; an absent font writes no key.
struct TFontRef
{
    std::optional<TStoredFont> *Value;
};
using TSettingRef = std::variant<TKeyRef<bool>, TKeyRef<int>, TKeyRef<double>, TKeyRef<Money>, TKeyRef<QTime>,
                                 TKeyRef<QString>, TColourRef, TFontRef>;

struct TSettingKey
{
    QString Name;
    TSettingRef Ref;
};
using TSettingKeys = std::vector<TSettingKey>;

// Key(variable, default): the reference of a plain value.
template <class T, class D> TSettingRef Key(T &Value, const D &Default)
{
    return TKeyRef<T>{&Value, T(Default)};
}

// Every value takes its default; fonts become absent.
void ResetSettingKeys(const TSettingKeys &Keys);
void ReadSettingKeys(const TKeltroMemIniFile &Ini, const QString &Section, const TSettingKeys &Keys);
void WriteSettingKeys(TKeltroMemIniFile &Ini, const QString &Section, const TSettingKeys &Keys);
