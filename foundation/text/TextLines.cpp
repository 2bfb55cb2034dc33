/*
 * Turns the bytes of a text file into text and lines and back again. DecodeText finds out how the
 * bytes were stored and reports it in a TTextEncoding, which the caller hands to EncodeText to
 * write the file back the same way where possible. Splitting and joining exist for bytes and for
 * QString and share one template each.
 */
#include "foundation/text/TextLines.h"
#include "foundation/system/Errors.h"
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

// "a\r\nb\n\nc" gives "a", "b", "" and "c": CR LF is skipped as one break, while two breaks in a
// row leave an empty line between them.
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

// Compares codes, unlike QString::trimmed: other control characters go too, but a no-break space
// stays.
QString TrimControls(const QString &Text)
{
    qsizetype begin = 0, end = Text.size();
    while (begin < end && Text[begin].unicode() <= ' ')
        ++begin;
    while (end > begin && Text[end - 1].unicode() <= ' ')
        --end;
    return Text.mid(begin, end - begin);
}

QString DecodeText(const QByteArray &Bytes, const QByteArray &CodePage, TTextEncoding &Encoding)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(Bytes);
    // UTF-8 is tried first because accented single-byte text rarely passes as UTF-8: a byte E9
    // followed by a plain letter is an error. Pure ASCII counts as UTF-8. The decoder drops a
    // byte-order mark from the text, so it is noted in Encoding.
    if (!utf8.hasError()) {
        Encoding = {QByteArray(), Bytes.startsWith("\xEF\xBB\xBF")};
        return text;
    }
    QStringDecoder single(CodePage.constData());
    if (!single.isValid())
        throw EConvertError(QStringLiteral("The code page %1 is not known.").arg(QLatin1String(CodePage)));
    Encoding = {CodePage, false};
    return single(Bytes);
}

QByteArray EncodeText(const QString &Text, const TTextEncoding &Encoding)
{
    if (!Encoding.CodePage.isEmpty()) {
        QStringEncoder single(Encoding.CodePage.constData());
        const QByteArray bytes = single(Text);
        // A character the code page lacks would come back as another one.
        if (!single.hasError() && QString(QStringDecoder(Encoding.CodePage.constData())(bytes)) == Text)
            return bytes;
    }
    // Text that came from a code page gets no byte-order mark here, as DecodeText set the flag to
    // false for it.
    const QByteArray bytes = Text.toUtf8();
    return Encoding.ByteOrderMark ? QByteArray("\xEF\xBB\xBF") + bytes : bytes;
}
