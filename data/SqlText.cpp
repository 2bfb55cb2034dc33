#include "data/SqlText.h"
#include <QRegularExpression>

namespace {

bool isNameStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// Walks SQL text; `atCode` is called for every character outside quotes and comments with its position and
// may consume more (returns the position to go on from). Text in quotes goes to `out` as it is; comments
// become one blank, so that tokens on either side stay apart.
template <class AtCode> void walk(const QString &text, QString &out, AtCode atCode)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        if (c == u'\'' || c == u'"') {
            qsizetype j = i + 1;
            while (j < n) {
                if (text[j] == c) {
                    if (j + 1 < n && text[j + 1] == c) { // a doubled quote stands for itself
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            const qsizetype end = qMin(j + 1, n);
            out += QStringView(text).mid(i, end - i);
            i = end;
        } else if (c == u'-' && i + 1 < n && text[i + 1] == u'-') {
            const qsizetype eol = text.indexOf(u'\n', i);
            i = eol < 0 ? n : eol;
            out += u' ';
        } else if (c == u'/' && i + 1 < n && text[i + 1] == u'*') {
            const qsizetype close = text.indexOf(QLatin1String("*/"), i + 2);
            i = close < 0 ? n : close + 2;
            out += u' ';
        } else {
            i = atCode(i);
        }
    }
}

} // namespace

ParsedSql ParseParams(const QString &sql)
{
    ParsedSql parsed;
    parsed.Sql.reserve(sql.size());
    walk(sql, parsed.Sql, [&](qsizetype i) {
        const QChar c = sql[i];
        const bool afterName = i > 0 && (isNameChar(sql[i - 1]) || sql[i - 1] == u':');
        if (c == u':' && !afterName && i + 1 < sql.size() && isNameStart(sql[i + 1])) {
            qsizetype j = i + 1;
            while (j < sql.size() && isNameChar(sql[j]))
                ++j;
            parsed.Names.append(sql.mid(i + 1, j - i - 1));
            parsed.Sql += u'?';
            return j;
        }
        parsed.Sql += c;
        return i + 1;
    });
    return parsed;
}

QStringList SplitScript(const QString &script)
{
    static const QRegularExpression setTerm(QStringLiteral("^SET\\s+TERM\\s+(\\S+)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList statements;
    QString terminator = QStringLiteral(";");
    QString current;
    auto finish = [&] {
        const QString statement = current.trimmed();
        current.clear();
        if (statement.isEmpty()) return;
        const QRegularExpressionMatch m = setTerm.match(statement);
        if (m.hasMatch())
            terminator = m.captured(1);
        else
            statements.append(statement);
    };
    walk(script, current, [&](qsizetype i) {
        if (QStringView(script).mid(i).startsWith(terminator)) {
            const qsizetype next = i + terminator.size(); // before SET TERM changes it
            finish();
            return next;
        }
        current += script[i];
        return i + 1;
    });
    finish();
    return statements;
}
