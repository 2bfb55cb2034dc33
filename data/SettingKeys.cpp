/*
 * Moves settings between an in-memory INI section and the variables that a table of keys points
 * to. Each function walks the table and lets std::visit pick the handler for the key's type;
 * reading and writing name every type, so a new one in TSettingRef does not compile until both
 * handle it. The tables hold bare pointers, so the variables must outlive them. Reading does not
 * reset first: call ResetSettingKeys beforehand if colours and fonts must not keep earlier values.
 */
#include "data/SettingKeys.h"
#include "foundation/system/Errors.h"
#include "foundation/text/KeltroMemIniFile.h"

namespace {

// Gathers the call operators of several lambdas into one object, so that overload resolution picks
// the handler by argument type. Without the using line a call would be ambiguous between the
// bases.
template <class... F> struct Overloaded : F...
{
    using F::operator()...;
};
// Deduces the lambda types, which have no names to write out, from the braced list.
template <class... F> Overloaded(F...) -> Overloaded<F...>;

} // namespace

void ResetSettingKeys(const TSettingKeys &Keys)
{
    // The exact TFontRef handler wins over the generic one, which could not compile for it because
    // a font has no Default.
    for (const TSettingKey &key : Keys)
        std::visit(Overloaded{[](const TFontRef &ref) { ref.Value->reset(); },
                              [](const auto &ref) { *ref.Value = ref.Default; }},
                   key.Ref);
}

void ReadSettingKeys(const TKeltroMemIniFile &Ini, const QString &Section, const TSettingKeys &Keys)
{
    for (const TSettingKey &key : Keys) {
        const QString &name = key.Name;
        std::visit(
            Overloaded{
                [&](const TKeyRef<bool> &r) { *r.Value = Ini.ReadBool(Section, name, r.Default); },
                [&](const TKeyRef<int> &r) { *r.Value = Ini.ReadInteger(Section, name, r.Default); },
                [&](const TKeyRef<double> &r) { *r.Value = Ini.ReadFloat(Section, name, r.Default); },
                [&](const TKeyRef<Money> &r) {
                    *r.Value = r.Default;
                    // The default is already in place here, so it stands both for an empty text
                    // and when the conversion throws before the assignment.
                    const QString text = Ini.ReadString(Section, name, QString());
                    try {
                        if (!text.isEmpty()) *r.Value = Money::fromDouble(StrToFloatDot(text));
                    } catch (const EConvertError &) {
                        // an unreadable amount is the key's default, like every other setting
                    }
                },
                [&](const TKeyRef<QTime> &r) { *r.Value = Ini.ReadTime(Section, name, r.Default); },
                [&](const TKeyRef<QString> &r) { *r.Value = Ini.ReadString(Section, name, r.Default); },
                [&](const TColourRef &r) { *r.Value = Ini.ReadInteger(Section, name, *r.Value); },
                [&](const TFontRef &r) {
                    const QString text = Ini.ReadString(Section, name, QString());
                    try {
                        if (!text.isEmpty()) *r.Value = TextToFont(text);
                    } catch (const EConvertError &) {
                        // an unreadable font leaves the reader's own font, as a missing one does
                    }
                },
            },
            key.Ref);
    }
}

void WriteSettingKeys(TKeltroMemIniFile &Ini, const QString &Section, const TSettingKeys &Keys)
{
    // Values equal to their default are written too, so a default changed later in the table does
    // not reach files already saved.
    for (const TSettingKey &key : Keys) {
        const QString &name = key.Name;
        std::visit(Overloaded{
                       [&](const TKeyRef<bool> &r) { Ini.WriteBool(Section, name, *r.Value); },
                       [&](const TKeyRef<int> &r) { Ini.WriteInteger(Section, name, *r.Value); },
                       [&](const TKeyRef<double> &r) { Ini.WriteFloat(Section, name, *r.Value); },
                       [&](const TKeyRef<Money> &r) { Ini.WriteString(Section, name, r.Value->toText()); },
                       [&](const TKeyRef<QTime> &r) { Ini.WriteTime(Section, name, *r.Value); },
                       [&](const TKeyRef<QString> &r) { Ini.WriteString(Section, name, *r.Value); },
                       [&](const TColourRef &r) { Ini.WriteInteger(Section, name, *r.Value); },
                       [&](const TFontRef &r) {
                           // An absent font only skips the write; a key already in the section
                           // stays there.
                           if (*r.Value) Ini.WriteString(Section, name, FontToText(**r.Value));
                       },
                   },
                   key.Ref);
    }
}
