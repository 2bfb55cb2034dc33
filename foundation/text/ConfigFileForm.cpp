#include "foundation/text/ConfigFileForm.h"
#include "foundation/system/CipherFile.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "foundation/text/TextLines.h"

namespace {

// Every line empty, a comment, a section header or a key with its value, and no control characters: what a
// settings file deciphers to with the right key text. Another installation's key gives bytes at random.
bool isIniText(const QStringList &Lines)
{
    for (const QString &line : Lines) {
        for (const QChar c : line)
            if (c.unicode() < 32 && c != QLatin1Char('\t')) return false;
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';'))) continue;
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) continue;
        if (!trimmed.contains(QLatin1Char('='))) return false;
    }
    return true;
}

} // namespace

bool ReadConfigText(const QByteArray &Content, const QByteArray &KeyText, TKeltroMemIniFile &Ini)
{
    QByteArray plain = Content;
    const bool readable = Content.contains("[Main]") || DecipherFileText(Content, KeyText, plain);
    TTextEncoding encoding;
    const QStringList lines =
        readable ? SplitTextLines(DecodeText(plain, DefaultCodePage, encoding)) : QStringList();
    const bool ok = readable && isIniText(lines);
    Ini.SetStrings(ok ? lines : QStringList());
    Ini.SetEncoding(ok ? encoding : TTextEncoding());
    return ok;
}

QByteArray ConfigFileText(const TKeltroMemIniFile &Ini, const QByteArray &KeyText)
{
    QStringList lines;
    Ini.GetStrings(lines);
    return EncipheredFileText(EncodeText(JoinTextLinesCrLf(lines), Ini.Encoding()), KeyText);
}
