#include "reports/engine/TemplateEngine.h"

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
    const QString placeholder = QStringLiteral("{$") + Name + QLatin1Char('}');
    qsizetype found = WorkText.indexOf(placeholder, 0, Qt::CaseInsensitive);
    if (found < 0) return 1;
    QString filled;
    filled.reserve(WorkText.size() + Value.size());
    qsizetype from = 0;
    while (found >= 0) {
        filled.append(QStringView(WorkText).mid(from, found - from));
        filled.append(Value);
        from = found + placeholder.size();
        found = WorkText.indexOf(placeholder, from, Qt::CaseInsensitive);
    }
    filled.append(QStringView(WorkText).mid(from));
    WorkText = filled;
    return 1;
}
