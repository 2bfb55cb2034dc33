#include "reports/engine/TemplateEngine.h"
#include <algorithm>
#include <cstring>

void TTemplateEngine::SetTemplate(const QString &Text)
{
    Source = Text;
    Reset();
}

void TTemplateEngine::Clear()
{
    Source.clear();
    WorkText.clear();
}

QVarLengthArray<qsizetype, 4> TTemplateEngine::Places(const QString &Name) const
{
    // Each "{" is found as it stands and only the name is compared in any letter case: a search of the whole
    // placeholder, or even of "{$", costs several times more than that of one character, and a page fills
    // thousands of rows.
    const QStringView text(WorkText);
    const qsizetype length = Name.size() + 3;
    const auto next = [&](qsizetype from) {
        for (qsizetype at = text.indexOf(u'{', from); at >= 0; at = text.indexOf(u'{', at + 1))
            if (at + length <= text.size() && text[at + 1] == u'$' && text[at + length - 1] == u'}' &&
                text.mid(at + 2, Name.size()).compare(Name, Qt::CaseInsensitive) == 0)
                return at;
        return qsizetype(-1);
    };
    QVarLengthArray<qsizetype, 4> places;
    for (qsizetype found = next(0); found >= 0; found = next(found + length))
        places.append(found);
    return places;
}

void TTemplateEngine::Replace(const QVarLengthArray<qsizetype, 4> &Places, qsizetype Length,
                              const QString &Value)
{
    // From the last one back, so that the places found stay right and a value is never searched.
    for (qsizetype i = Places.size() - 1; i >= 0; --i)
        WorkText.replace(Places[i], Length, Value);
}

int TTemplateEngine::Assign(const QString &Name, const QString &Value)
{
    Replace(Places(Name), Name.size() + 3, Value);
    return 1;
}

int TTemplateEngine::Assign(const QString &Name, QString &&Value)
{
    const auto places = Places(Name);
    const qsizetype length = Name.size() + 3;
    // A value larger than the text (a page's body) is not copied into fresh memory, whose first use costs
    // more than the copy: the text before the placeholder goes in front of it within its own storage, which
    // grows in place. A small value is cheaper to copy.
    if (places.size() != 1 || Value.size() < WorkText.size()) {
        Replace(places, length, Value);
        return 1;
    }
    const qsizetype at = places[0], valueSize = Value.size();
    Value.resize(at + valueSize);
    char16_t *text = reinterpret_cast<char16_t *>(Value.data());
    std::memmove(text + at, text, valueSize * sizeof(char16_t));
    std::copy_n(reinterpret_cast<const char16_t *>(WorkText.constData()), at, text);
    Value += QStringView(WorkText).mid(at + length);
    WorkText = std::move(Value);
    return 1;
}
