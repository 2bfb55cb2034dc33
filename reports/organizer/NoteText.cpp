/*
 * Computes edits, lists, links and searches for notes from plain strings, with no window or
 * database. The caret commands cut the body at the caret, find the line's ends by CR LF in each
 * half and return a new body with a caret, leaving the input alone. The web functions share one
 * character set and one word scan. The last functions turn text and positions between CR LF and
 * LF, and build SQL with named parameters for the caller to bind.
 */
#include "reports/organizer/NoteText.h"
#include "foundation/formula/Calcul.h"
#include <functional>

namespace {

const QString CrLf = QStringLiteral("\r\n");

// The head without its last line (the line break stays), and the tail without its first line (the line
// break goes too).
QString headBeforeLine(const QString &Head)
{
    const qsizetype at = Head.lastIndexOf(CrLf);
    return at < 0 ? QString() : Head.left(at + CrLf.size());
}
QString tailAfterLine(const QString &Tail)
{
    const qsizetype at = Tail.indexOf(CrLf);
    return at < 0 ? QString() : Tail.mid(at + CrLf.size());
}

bool isWebChar(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           QStringView(u"%&-./:=?_").contains(c);
}

// The run of web characters around Pos, as start and end.
std::pair<qsizetype, qsizetype> webWordBounds(const QString &Body, qsizetype Pos)
{
    qsizetype start = qBound<qsizetype>(0, Pos, Body.size()), end = start;
    while (start > 0 && isWebChar(Body[start - 1]))
        --start;
    while (end < Body.size() && isWebChar(Body[end]))
        ++end;
    return {start, end};
}

QString listOf(const QString &Selection, const std::function<QString(int)> &Prefix)
{
    // An empty selection splits into one empty line, so it still gets a prefix; a break at the end
    // also leaves a last empty line that gets one.
    QStringList lines = Selection.split(CrLf);
    for (int i = 0; i < lines.size(); ++i)
        lines[i].prepend(Prefix(i));
    return lines.join(CrLf);
}

} // namespace

QString NoteLineSeparator()
{
    return QString(72, u'=') + CrLf;
}

TNoteText NoteInsert(const QString &Body, int Caret, const QString &Text)
{
    return {Body.left(Caret) + Text + Body.mid(Caret), Caret + int(Text.size())};
}

TNoteText NoteDeleteLine(const QString &Body, int Caret)
{
    const QString head = headBeforeLine(Body.left(Caret));
    return {head + CrLf + tailAfterLine(Body.mid(Caret)), int(head.size())};
}

TNoteText NoteDeleteUntilEndOfLine(const QString &Body, int Caret)
{
    return {Body.left(Caret) + CrLf + tailAfterLine(Body.mid(Caret)), Caret};
}

TNoteText NoteDuplicateLine(const QString &Body, int Caret)
{
    const QString head = Body.left(Caret), tail = Body.mid(Caret);
    const qsizetype lineStart = head.lastIndexOf(CrLf) < 0 ? 0 : head.lastIndexOf(CrLf) + CrLf.size();
    // lineEnd is counted in the whole body, before the line's own break. In "ab\r\ncd" with the
    // caret at 1, lineStart is 0, lineEnd is 1 + 1 = 2, and the result is "ab\r\nab\r\ncd".
    const qsizetype lineEnd = tail.indexOf(CrLf) < 0 ? Body.size() : Caret + tail.indexOf(CrLf);
    const QString line = Body.mid(lineStart, lineEnd - lineStart);
    // The copy follows the line; what stands before and after it stays as it was.
    return {Body.left(lineEnd) + CrLf + line + Body.mid(lineEnd), Caret};
}

QString NoteBulletedList(const QString &Selection)
{
    return listOf(Selection, [](int) { return QStringLiteral("* "); });
}

QString NoteNumberedList(const QString &Selection)
{
    return listOf(Selection, [](int i) { return QString::number(i + 1) + QStringLiteral(". "); });
}

QString NoteEvaluation(const QString &Formula)
{
    TCalcul calc;
    calc.SetFormula(Formula);
    QString result;
    if (!calc.Evaluate(result)) return QString();
    // The first and last characters go: four characters with quotes give mid(1, 2). An empty text
    // then ends as an empty result, without the "=".
    if (calc.ResultType() == TCalcul::TextType && result.size() > 1)
        result = result.mid(1, result.size() - 2);
    return result.isEmpty() ? QString() : QStringLiteral("=") + result;
}

QString NoteLinkAt(const QString &Body, int Pos)
{
    const qsizetype open = Body.left(Pos).lastIndexOf(u'[');
    const qsizetype close = Body.indexOf(u']', Pos);
    if (open < 0 || close < 0) return QString();
    // "see [Tax] x" at 6: open is 4, close is 8, so the title is the 3 characters from 5. Between
    // two links the cut holds their inner brackets, and the test below rejects it.
    const QString title = Body.mid(open + 1, close - open - 1);
    if (title.contains(u'[') || title.contains(u']')) return QString();
    return title;
}

// A looser test than NoteWebAddress: "page.htm" is returned here, yet it opens nothing there.
QString NoteWebWordAt(const QString &Body, int Pos)
{
    const auto [start, end] = webWordBounds(Body, Pos);
    const QString word = Body.mid(start, end - start);
    const QString lower = word.toLower();
    for (const char *mark : {"http", "www", ".com/", ".net/", ".ru/", ".htm", ".asp", ".php"})
        if (lower.contains(QLatin1String(mark))) return word;
    return QString();
}

QUrl NoteWebAddress(const QString &Word)
{
    const QString lower = Word.toLower();
    QString address;
    if (lower.startsWith(QLatin1String("http://")) || lower.startsWith(QLatin1String("https://")))
        address = Word;
    else if (lower.startsWith(QLatin1String("www.")))
        address = QStringLiteral("http://") + Word;
    const QUrl url(address, QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty() ? url : QUrl();
}

QList<std::pair<int, int>> NoteWebLinks(const QString &Body)
{
    QList<std::pair<int, int>> links;
    qsizetype at = 0;
    while (at < Body.size()) {
        if (!isWebChar(Body[at])) {
            ++at;
            continue;
        }
        const qsizetype end = webWordBounds(Body, at).second;
        // A sentence's full stop or question mark after an address is not part of it.
        qsizetype last = end;
        while (last > at && QStringView(u".?:").contains(Body[last - 1]))
            --last;
        if (NoteWebAddress(Body.mid(at, last - at)).isValid()) links.append({int(at), int(last - at)});
        // The whole run is passed over, trimmed marks included; end is beyond at because Body[at]
        // is a web character, so the loop moves on.
        at = end;
    }
    return links;
}

QString NoteToEditor(const QString &Body)
{
    return QString(Body).replace(CrLf, QStringLiteral("\n"));
}

QString NoteFromEditor(const QString &Text)
{
    // Breaks already stored as CR LF are first brought to LF, or they would become CR CR LF.
    return NoteToEditor(Text).replace(u'\n', CrLf);
}

int NotePos(const QString &EditorText, int EditorPos)
{
    // Each LF before the position is two characters in the body: in "a\nb" position 2 becomes 3,
    // and EditorPos takes 3 back to 2.
    return EditorPos + int(QStringView(EditorText).left(EditorPos).count(u'\n'));
}

int EditorPos(const QString &Body, int NotePos)
{
    return NotePos - int(QStringView(Body).left(NotePos).count(CrLf));
}

TNotesSearch NotesSearch(const QString &Text)
{
    const QString order = QStringLiteral(" order by mdate desc");
    const QString text = Text.trimmed().toLower();
    if (text.isEmpty()) return {QStringLiteral("select * from Note") + order, {}, {}};
    TNotesSearch search;
    // Returns the placeholder for the SQL and records the value under the same name, so the typed
    // text never enters the statement itself.
    const auto add = [&search](const QString &Name, const QString &Value) {
        search.Names << Name;
        search.Values << QLatin1Char('%') + Value + QLatin1Char('%');
        return QStringLiteral(":") + Name;
    };
    QStringList keywords;
    // Text left after trimming has at least one word, so the brackets below are not empty. "Red
    // car" gives word0 = %red% and word1 = %car%, with title = %red car%.
    for (const QString &word : text.split(u' ', Qt::SkipEmptyParts))
        keywords << QStringLiteral("lower(keywords) like ") +
                        add(QStringLiteral("word%1").arg(keywords.size()), word);
    search.Sql = QStringLiteral("select * from Note where lower(title) like %1 or (%2)")
                     .arg(add(QStringLiteral("title"), text), keywords.join(QLatin1String(" and "))) +
                 order;
    return search;
}

TNotesSearch NotesWithTitle(const QString &Title)
{
    return {QStringLiteral("select * from Note where title = :title order by mdate desc"),
            {QStringLiteral("title")},
            {Title}};
}
