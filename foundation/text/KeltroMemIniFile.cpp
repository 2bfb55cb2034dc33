/*
 * Keeps the settings as an ordered list of sections, each a list of text lines, and looks values
 * up by scanning those lines. Loading runs from the constructor through decoding and line
 * splitting into SetStrings, which normalises what the searches later rely on. Every typed read
 * goes through ReadString and every typed write through WriteString, so the rules for names and
 * duplicates sit in findSection and findKey alone. Changes stay in memory until the caller calls
 * UpdateFile, which writes in the encoding held in m_encoding.
 */
#include "foundation/text/KeltroMemIniFile.h"
#include "foundation/system/AtomicFile.h"
#include "foundation/system/Errors.h"
#include "foundation/text/TextHelpers.h"
#include "foundation/text/TextLines.h"
#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace {

// Only the first "=" separates, so "a=b=c" gives "b=c". Callers pass lines accepted by findKey,
// which contain an "=".
QString valueOf(const QString &line)
{
    return line.mid(line.indexOf(QLatin1Char('=')) + 1);
}

// The locale's long time format without the time zone, which a time of day does not have.
QString longTimeFormat()
{
    // "t" stands for the time zone in Qt formats; trimming then removes the blank it leaves, so
    // "HH:mm:ss t" becomes "HH:mm:ss". ReadTime and WriteTime must share this format for a written
    // time to parse again.
    QString format = QLocale().timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    return format.trimmed();
}

} // namespace

TKeltroMemIniFile::TKeltroMemIniFile(const QString &FileName) : m_fileName(FileName)
{
    if (m_fileName.isEmpty() || !QFileInfo::exists(m_fileName)) return;
    SetStrings(SplitTextLines(DecodeText(ReadWholeFile(m_fileName), DefaultCodePage, m_encoding)));
}

void TKeltroMemIniFile::SetStrings(const QStringList &Lines)
{
    m_sections.clear();
    for (const QString &raw : Lines) {
        const QString line = TrimControls(raw);
        // Comments and blank lines are not stored, so a later UpdateFile writes the file without
        // them.
        if (line.isEmpty() || line.startsWith(QLatin1Char(';'))) continue;
        if (line.size() >= 2 && line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            m_sections.append({TrimControls(line.mid(1, line.size() - 2)), {}});
            continue;
        }
        // Lines before the first section header have no section to belong to and are dropped.
        if (m_sections.isEmpty()) continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // A line without "=" is kept for writing back, though findKey passes over it. "Key = a =
        // b" is stored as "Key=a = b".
        m_sections.last().Lines.append(
            eq < 0 ? line : TrimControls(line.left(eq)) + QLatin1Char('=') + TrimControls(line.mid(eq + 1)));
    }
}

void TKeltroMemIniFile::GetStrings(QStringList &Lines) const
{
    for (const Section &section : m_sections) {
        Lines.append(QLatin1Char('[') + section.Name + QLatin1Char(']'));
        Lines.append(section.Lines);
        Lines.append(QString());
    }
}

void TKeltroMemIniFile::UpdateFile() const
{
    if (m_fileName.isEmpty()) return;
    QStringList lines;
    GetStrings(lines);
    WriteFileAtomically(m_fileName, EncodeText(JoinTextLinesCrLf(lines), m_encoding));
}

int TKeltroMemIniFile::findSection(const QString &Name) const
{
    // Searching from the end is what makes the last duplicate win, for reads and changes alike.
    for (int i = int(m_sections.size()) - 1; i >= 0; --i)
        if (m_sections[i].Name.compare(Name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

int TKeltroMemIniFile::findKey(const QStringList &Lines, const QString &Key)
{
    for (int i = int(Lines.size()) - 1; i >= 0; --i) {
        const qsizetype eq = Lines[i].indexOf(QLatin1Char('='));
        // The name is compared up to the "=" with no trimming; SetStrings has already removed the
        // blanks around it.
        if (eq >= 0 && QStringView(Lines[i]).left(eq).compare(Key, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

QString TKeltroMemIniFile::ReadString(const QString &Section, const QString &Key,
                                      const QString &Default) const
{
    const int s = findSection(Section);
    if (s < 0) return Default;
    const int k = findKey(m_sections[s].Lines, Key);
    return k < 0 ? Default : valueOf(m_sections[s].Lines[k]);
}

bool TKeltroMemIniFile::ValueExists(const QString &Section, const QString &Key) const
{
    const int s = findSection(Section);
    return s >= 0 && findKey(m_sections[s].Lines, Key) >= 0;
}

// Key and Value are stored as given, so blanks at their ends last only until the next load trims
// them. An existing line is replaced where it stands and takes the new spelling of the key.
void TKeltroMemIniFile::WriteString(const QString &Section, const QString &Key, const QString &Value)
{
    int s = findSection(Section);
    if (s < 0) {
        m_sections.append({Section, {}});
        s = int(m_sections.size()) - 1;
    }
    // Taken only after the append above, which can move the sections and would leave an earlier
    // reference dangling.
    QStringList &lines = m_sections[s].Lines;
    const QString line = Key + QLatin1Char('=') + Value;
    const int k = findKey(lines, Key);
    if (k < 0)
        lines.append(line);
    else
        lines[k] = line;
}

int TKeltroMemIniFile::ReadInteger(const QString &Section, const QString &Key, int Default) const
{
    const QString text = ReadString(Section, Key, QString());
    bool ok = false;
    // "0x1F" gives 31. A bare "0x" goes to the decimal branch and fails there, and a value too
    // large for int fails too, so both give Default.
    const int value = text.size() > 2 && text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)
                          ? text.mid(2).toInt(&ok, 16)
                          : text.toInt(&ok, 10);
    return ok ? value : Default;
}

void TKeltroMemIniFile::WriteInteger(const QString &Section, const QString &Key, int Value)
{
    WriteString(Section, Key, QString::number(Value));
}

bool TKeltroMemIniFile::ReadBool(const QString &Section, const QString &Key, bool Default) const
{
    // Any integer other than 0 counts as true; a word such as "true" is no integer and gives
    // Default.
    return ReadInteger(Section, Key, Default ? 1 : 0) != 0;
}

void TKeltroMemIniFile::WriteBool(const QString &Section, const QString &Key, bool Value)
{
    WriteString(Section, Key, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

double TKeltroMemIniFile::ReadFloat(const QString &Section, const QString &Key, double Default) const
{
    const QString text = ReadString(Section, Key, QString());
    if (text.isEmpty()) return Default;
    try {
        return StrToFloatDot(text);
    } catch (const EConvertError &) {
        return Default; // an unreadable number is the caller's default, by design of the settings
    }
}

void TKeltroMemIniFile::WriteFloat(const QString &Section, const QString &Key, double Value)
{
    WriteString(Section, Key, FloatToStrDot(Value));
}

QTime TKeltroMemIniFile::ReadTime(const QString &Section, const QString &Key, const QTime &Default) const
{
    const QString text = ReadString(Section, Key, QString());
    if (text.isEmpty()) return Default;
    QTime time = QLocale().toTime(text, longTimeFormat());
    // The short format is a second chance for times written without seconds, such as "14:30".
    if (!time.isValid()) time = QLocale().toTime(text, QLocale::ShortFormat);
    return time.isValid() ? time : Default;
}

void TKeltroMemIniFile::WriteTime(const QString &Section, const QString &Key, const QTime &Value)
{
    WriteString(Section, Key, QLocale().toString(Value, longTimeFormat()));
}

void TKeltroMemIniFile::DeleteKey(const QString &Section, const QString &Key)
{
    const int s = findSection(Section);
    if (s < 0) return;
    const int k = findKey(m_sections[s].Lines, Key);
    // Only the last matching line goes; an earlier duplicate then becomes the one that is read.
    if (k >= 0) m_sections[s].Lines.removeAt(k);
}
