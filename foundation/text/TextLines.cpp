#include "foundation/text/TextLines.h"
#include <QStringDecoder>

namespace {

template <typename Text, typename List> List splitLines(const Text &text)
{
    List lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const auto c = text.at(i);
        if (c != '\r' && c != '\n') continue;
        lines.append(text.mid(start, i - start));
        if (c == '\r' && i + 1 < size && text.at(i + 1) == '\n') ++i;
        start = i + 1;
    }
    if (start < size) lines.append(text.mid(start));
    return lines;
}

template <typename Text, typename List> Text joinLines(const List &lines)
{
    Text text;
    for (const auto &line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

} // namespace

QList<QByteArray> SplitTextLines(const QByteArray &Text)
{
    return splitLines<QByteArray, QList<QByteArray>>(Text);
}

QStringList SplitTextLines(const QString &Text)
{
    return splitLines<QString, QStringList>(Text);
}

QByteArray JoinTextLinesCrLf(const QList<QByteArray> &Lines)
{
    return joinLines<QByteArray>(Lines);
}

QString JoinTextLinesCrLf(const QStringList &Lines)
{
    return joinLines<QString>(Lines);
}

QString TrimControls(const QString &Text)
{
    qsizetype begin = 0, end = Text.size();
    while (begin < end && Text[begin].unicode() <= ' ')
        ++begin;
    while (end > begin && Text[end - 1].unicode() <= ' ')
        --end;
    return Text.mid(begin, end - begin);
}

bool DecodeUtf8(const QByteArray &Bytes, QString &Text)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    Text = decoder(Bytes);
    return !decoder.hasError();
}
