#include "logic/HtmlPage.h"
#include "foundation/system/AtomicFile.h"
#include "foundation/system/FileHelpers.h"
#include <QRegularExpression>
#include <algorithm>

QString GetAppDataProductFolder()
{
    return GetAppDataFolder() + QStringLiteral("/Keltro Hotel Management System 12/");
}

QString GetReportFilePath()
{
    return GetAppDataProductFolder() + QStringLiteral("report.htm");
}

void WriteHtmlFile(const QString &Path, const QString &Html)
{
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = Html.split(lineEnd);
    // A page that ends with a line break has no further line after it.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    QString text;
    for (const QString &line : std::as_const(lines))
        text += line + QStringLiteral("\r\n");
    WriteFileAtomically(Path, text.toUtf8(), DataFileMode);
}

QString HtmlEscape(const QString &Value)
{
    // Most values hold nothing to escape: those are shared as they are, without a copy (a page escapes
    // thousands).
    if (std::none_of(Value.cbegin(), Value.cend(),
                     [](QChar c) { return c == u'&' || c == u'<' || c == u'>' || c == u'"' || c == u'\''; }))
        return Value;
    QString out;
    out.reserve(Value.size());
    for (const QChar c : Value) {
        switch (c.unicode()) {
        case '&': out += QStringLiteral("&amp;"); break;
        case '<': out += QStringLiteral("&lt;"); break;
        case '>': out += QStringLiteral("&gt;"); break;
        case '"': out += QStringLiteral("&quot;"); break;
        case '\'': out += QStringLiteral("&#39;"); break;
        default: out += c;
        }
    }
    return out;
}
