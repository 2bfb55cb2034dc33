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

// Text files are UTF-8 (an initial byte-order mark is skipped). False when Bytes are not valid UTF-8.
bool DecodeUtf8(const QByteArray &Bytes, QString &Text);
