#include "reports/engine/TemplateEngine.h"
#include <QVarLengthArray>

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

int TTemplateEngine::Assign(const QString &Name, const QString &Value)
{
    // "{$" is found as it stands and only the name is compared in any letter case: a case-blind search of the
    // whole placeholder costs several times more, and a page fills thousands of rows.
    const qsizetype length = Name.size() + 3;
    const auto next = [&](qsizetype from) {
        for (qsizetype at = WorkText.indexOf(QLatin1String("{$"), from); at >= 0;
             at = WorkText.indexOf(QLatin1String("{$"), at + 2))
            if (at + length <= WorkText.size() && WorkText.at(at + length - 1) == u'}' &&
                QStringView(WorkText).mid(at + 2, Name.size()).compare(Name, Qt::CaseInsensitive) == 0)
                return at;
        return qsizetype(-1);
    };
    // Replaced from the last one back, so that the places found stay right and a value is never searched.
    QVarLengthArray<qsizetype, 4> places;
    for (qsizetype found = next(0); found >= 0; found = next(found + length))
        places.append(found);
    for (qsizetype i = places.size() - 1; i >= 0; --i)
        WorkText.replace(places[i], length, Value);
    return 1;
}
