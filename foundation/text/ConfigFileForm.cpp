#include "foundation/text/ConfigFileForm.h"
#include "foundation/system/CipherFile.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "foundation/text/TextLines.h"

bool ReadConfigText(const QByteArray &Content, const QByteArray &KeyText, TKeltroMemIniFile &Ini)
{
    QByteArray plain = Content;
    const bool ok = Content.contains("[Main]") || DecipherFileText(Content, KeyText, plain);
    Ini.SetStrings(ok ? SplitTextLines(QString::fromUtf8(plain)) : QStringList());
    return ok;
}

QByteArray ConfigFileText(const TKeltroMemIniFile &Ini, const QByteArray &KeyText)
{
    QStringList lines;
    Ini.GetStrings(lines);
    return EncipheredFileText(JoinTextLinesCrLf(lines).toUtf8(), KeyText);
}
