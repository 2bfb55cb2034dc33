#pragma once
#include <QByteArray>
#include <QList>
#include <QStringList>

// The lines of a text file's content. A line ends at CR LF, at a lone CR or at a lone LF, so files written on
// either platform read alike; a last line without an end counts, and an ending line break adds no empty line.
QList<QByteArray> SplitTextLines(const QByteArray &Text);
QStringList SplitTextLines(const QString &Text);

// The lines joined again, each followed by CR LF (the last one too).
QByteArray JoinTextLinesCrLf(const QList<QByteArray> &Lines);
QString JoinTextLinesCrLf(const QStringList &Lines);

// Text without the blanks and control characters (codes up to 32) at both ends.
QString TrimControls(const QString &Text);

// How a text file was stored. Older installations wrote single-byte text in the workstation's code page;
// this program writes UTF-8.
struct TTextEncoding
{
    QByteArray CodePage; // empty: UTF-8; else the single-byte code page ("windows-1252")
    bool ByteOrderMark = false;
};

// The code page of files of older installations when nothing else says which: Windows-1252.
inline constexpr const char *DefaultCodePage = "windows-1252";

// The text of a file's Bytes: UTF-8 when they are valid UTF-8 (with or without a byte-order mark), else
// single-byte text in CodePage. Encoding receives what was found, for writing the file back.
QString DecodeText(const QByteArray &Bytes, const QByteArray &CodePage, TTextEncoding &Encoding);
// Text in Encoding when every character of it fits that code page, else UTF-8 (so a file read as 8-bit text
// keeps its bytes for every character it had, and a character its code page lacks is not lost).
QByteArray EncodeText(const QString &Text, const TTextEncoding &Encoding);
