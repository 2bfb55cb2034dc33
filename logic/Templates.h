#pragma once
#include <QString>
#include <QtGlobal>

class Dataset;
class QVariant;

// Document templates: tags between "<" and ">" (or "{$" and "}"), filled by one replacement rule, and script
// blocks between "<%" and "%>" (or "{%" and "%}") that the companion library runs.

// The replacement rule of every tag filler: each occurrence of Tag, in any letter case, becomes Value, from
// left to right; text put in is not scanned again; an empty Value removes the tag.
void ReplaceTag(QString &Text, const QString &Tag, const QString &Value);
// The tag replaced by the value's text; NULL gives the empty text.
void ReplaceVariantTag(QString &Text, const QString &Tag, const QVariant &Value);
// Every "{$name}" becomes "<name>"; an unclosed "{$" takes the rest as the name, one at the very end is
// dropped.
void NormalizeTemplateTags(QString &Text);

// A value from the database or the user as a template takes it: escaped as page text with PrintMode 2 (HTML),
// and with its "<%" and "{%" kept from opening a script block (RunTemplateScript gives them back as they
// were).
QString TemplateValue(const QString &Value, quint8 PrintMode);
// "<%" and "{%" kept by TemplateValue become themselves again.
void RestoreScriptMarks(QString &Text);

// The hotel's own data (section "PropSettings", read now), the workstation, the worker and the tax names.
// The server tags (the worker of the order on the order screen) stay when there is no such worker.
void ReplacePropertyTags(QString &Text);
// The client tags from the client dataset's current row. With PrintMode 0 or 1 (plain text of the bill's
// CharsCount characters a line) the street and note values are wrapped into lines, each ended by "\r\n";
// with 2 (HTML) they are used as they are, and every value is escaped as page text.
void ReplaceClientTags(Dataset &Client, QString &Text, quint8 PrintMode);

// The script that RunTemplateScript runs: each literal becomes puts("...") with backslashes and quotes
// escaped, CR written \r and LF as a backslash and a real line break (so script lines are template lines);
// each code block follows as it is, with a blank after it. Empty when the template holds no pair of marks.
QString BuildTemplateScript(const QString &Text);
// Replaces the template by what its script wrote. A template without blocks stays as it is; a failing
// script raises the companion library's error and leaves the template unchanged. A script that a limit
// stopped gives the template's error text in place of its output, with the reason in the trace, so the
// document still prints. Either way the script marks of values (TemplateValue) come back as they were.
void RunTemplateScript(QString &Text);

// A template cut at the first exact Open into the head and the rest, and the rest at the first exact Close
// into the row template and the tail. Without Open all is head; without Close the row template runs to the
// end.
struct TTemplateSection
{
    QString Head, Row, Tail;
};
TTemplateSection CutTemplateSection(const QString &Text, const QString &Open, const QString &Close);

// Deletes the tag's whole line with one of its line breaks; nothing when the tag is on the first or last
// line.
void RemoveTagLine(QString &Text, const QString &Tag);
QString TrimLeadingLineBreaks(const QString &Text);
// The characters per line of plain-text documents: the bill printer's, 38 before it has read a bill.
int BillCharsCount();
