#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <utility>

// The text commands of a note's body, without a window. The body is taken as it is stored: lines joined by
// CR LF, the caret counted in characters from the start; the head is the text before the caret, the tail the
// text after it.

// A body after a command, with its caret.
struct TNoteText
{
    QString Text;
    int Caret = 0;
    bool operator==(const TNoteText &) const = default;
};

// What is inserted by "Insert Line Separator": 72 "=" and a line break.
QString NoteLineSeparator();
// Text inserted at the caret; the caret after it.
TNoteText NoteInsert(const QString &Body, int Caret, const QString &Text);
// The caret's line gives way to an empty line; the caret at its start.
TNoteText NoteDeleteLine(const QString &Body, int Caret);
// The caret's line ends at the caret, a line break after it; the caret stays.
TNoteText NoteDeleteUntilEndOfLine(const QString &Body, int Caret);
// The caret's line twice; the caret stays where it was, in the first copy.
TNoteText NoteDuplicateLine(const QString &Body, int Caret);
// Each line of the selection (cut at CR LF) after "* ", or after its number from 1 and ". ".
QString NoteBulletedList(const QString &Selection);
QString NoteNumberedList(const QString &Selection);
// What "Evaluate" inserts after the selected formula: "=" and the result (a text without its quotes); empty
// when the formula gives nothing or fails.
QString NoteEvaluation(const QString &Formula);

// The title of the note link around Pos: the text between the nearest "[" before it and the next "]" after
// it, with no other bracket between; empty when Pos is in no link.
QString NoteLinkAt(const QString &Body, int Pos);
// The word around Pos made of the characters a web address is written with, when it reads as one (it holds
// "http", "www", ".com/", ".net/", ".ru/", ".htm", ".asp" or ".php"); empty otherwise.
QString NoteWebWordAt(const QString &Body, int Pos);
// The address a word opens: http and https as they are, "www." with "http://" before it; any other word
// (a local path, file: or another scheme) opens nothing and gives an invalid address.
QUrl NoteWebAddress(const QString &Word);
// The web addresses written in the body, as start and length, in order.
QList<std::pair<int, int>> NoteWebLinks(const QString &Body);

// Between the stored body (CR LF) and the editor's text (LF), and the same character's position in each.
QString NoteToEditor(const QString &Body);
QString NoteFromEditor(const QString &Text);
int NotePos(const QString &EditorText, int EditorPos);
int EditorPos(const QString &Body, int NotePos);

// The search of the notes page: the statement, and its values in the order of its parameters. An empty text
// lists all notes; otherwise a note matches when its lower-cased title holds the whole lower-cased text, or
// its lower-cased keywords hold every word of it. Newest saved first.
struct TNotesSearch
{
    QString Sql;
    QStringList Names;
    QStringList Values;
};
TNotesSearch NotesSearch(const QString &Text);
// The notes whose title is exactly Title (a followed link).
TNotesSearch NotesWithTitle(const QString &Title);
