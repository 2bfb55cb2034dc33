/*
 * Keeps an INI file in memory as an ordered list of sections with their raw lines, and finds
 * sections and keys by scanning, without regard to letter case. load decodes the file and passes
 * its lines through addLine, which cleans them as the switches say. Changes set m_modified, and
 * UpdateFile then writes the whole text back in the encoding it was read in. That happens on
 * request, before a change of file name and at destruction.
 */
#include "foundation/text/IniFile.h"
#include "foundation/text/LanguageIds.h"
#include "foundation/system/AtomicFile.h"
#include "foundation/system/Errors.h"
#include "foundation/text/TextHelpers.h"
#include "foundation/text/TextLines.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool isBlankOrTab(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

} // namespace

// Searches in a circle from the last hit, so repeated access to one section succeeds at the first
// step. A hit updates m_lastFound although the method is const.
int TSectionList::IndexOf(const QString &Name) const
{
    const int count = Count();
    if (count == 0) return -1;
    const int start = qBound(0, m_lastFound, count - 1);
    for (int step = 0; step < count; ++step) {
        const int i = (start + step) % count;
        if (sameName(m_sections[i].Name, Name)) {
            m_lastFound = i;
            return i;
        }
    }
    return -1;
}

// Does not look for an existing section of that name; load removes duplicates afterwards, and the
// other callers search first.
int TSectionList::Add(const QString &Name)
{
    m_sections.append({Name, {}});
    return Count() - 1;
}

void TSectionList::Delete(int Index)
{
    m_sections.removeAt(Index);
    // Sections behind the deleted one have moved, so the remembered index is no longer meaningful.
    m_lastFound = 0;
}

void TSectionList::Clear()
{
    m_sections.clear();
    m_lastFound = 0;
}

TagIniFile::TagIniFile(const QString &FileName, bool ReadOnly, int Switches)
    : m_fileName(FileName), m_readOnly(ReadOnly), m_switches(Switches)
{
    if (!m_fileName.isEmpty()) load();
}

TagIniFile::~TagIniFile()
{
    // An exception leaving a destructor would end the program, so the failure is just logged. A
    // caller that must know about it calls UpdateFile beforehand.
    try {
        UpdateFile();
    } catch (const AppError &e) {
        qWarning("%s", e.what());
    }
}

void TagIniFile::SetFileName(const QString &FileName)
{
    // Pending changes go to the old file first; if this throws, the name and the sections are
    // still the old ones.
    UpdateFile();
    m_sections.Clear();
    m_fileName = FileName;
    // Reset before load, because load sets it again when it drops duplicate sections.
    m_modified = false;
    if (!m_fileName.isEmpty()) load();
}

void TagIniFile::load()
{
    m_encoding = TTextEncoding();
    if (!QFileInfo::exists(m_fileName)) return;
    QByteArray bytes = ReadWholeFile(m_fileName);
    if (!m_readOnly) {
        // The INI will be written back: find out now, not at its destruction, that this cannot be done.
        QFile probe(m_fileName);
        if (!probe.open(QIODevice::ReadWrite))
            throw EFileError(QStringLiteral("Cannot open file %1").arg(QDir::toNativeSeparators(m_fileName)),
                             0, probe.errorString());
    }
    // A language file of an older installation is 8-bit text in its language's code page.
    const QByteArray codePage = m_fileName.endsWith(QLatin1String(".lng"), Qt::CaseInsensitive)
                                    ? LanguageFileCodePage(bytes)
                                    : QByteArray(DefaultCodePage);
    const QString text = DecodeText(bytes, codePage, m_encoding);
    // Stays -1 until the first header; addLine drops ordinary lines that come before it.
    int section = -1;
    for (const QString &line : SplitTextLines(text))
        addLine(line, section);
    mergeDuplicates();
}

// section is the index of the current section and changes at a header. Line ends are trimmed
// before quotes are stripped, so that a blank behind the closing quote does not hide it.
void TagIniFile::addLine(QString line, int &section)
{
    if (line == QStringLiteral("\x1a")) line.clear();
    if ((m_switches & SkipComments) && line.startsWith(QLatin1Char(';'))) line.clear();
    if (line.isEmpty()) return;
    // Headers are recognised before the line ends are trimmed: "[S]  " is no header.
    if (line.size() >= 2 && line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
        section = m_sections.Add(line.mid(1, line.size() - 2));
        return;
    }
    if (m_switches & TrimAroundEquals) {
        qsizetype eq = line.indexOf(QLatin1Char('='));
        // "a = b" becomes "a=b". eq moves left with each removal; if nothing is left before the
        // "=", the blanks after it stay.
        while (eq > 0 && isBlankOrTab(line.at(eq - 1)))
            line.remove(--eq, 1);
        if (eq > 0)
            while (eq + 1 < line.size() && isBlankOrTab(line.at(eq + 1)))
                line.remove(eq + 1, 1);
    }
    if (m_switches & TrimLineEnds) {
        qsizetype end = line.size();
        while (end > 0 && line.at(end - 1).unicode() < 33)
            --end;
        line.truncate(end);
    }
    if (m_switches & StripValueQuotes) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Two characters must follow the "=", so a lone quote mark is not taken for both ends.
        if (eq > 0 && line.size() - eq - 1 >= 2) {
            const QChar quote = line.at(eq + 1);
            if ((quote == QLatin1Char('"') || quote == QLatin1Char('\'')) && line.back() == quote) {
                line.chop(1);
                line.remove(eq + 1, 1);
            }
        }
    }
    if ((m_switches & SkipLinesWithoutEquals) && !line.contains(QLatin1Char('='))) return;
    if (section >= 0) m_sections[section].Lines.append(line);
}

void TagIniFile::mergeDuplicates()
{
    // Keeps the first section of a name and drops later ones with their lines. j runs downwards,
    // so a deletion does not shift the sections still to be compared.
    for (int i = 0; i < m_sections.Count(); ++i)
        for (int j = m_sections.Count() - 1; j > i; --j)
            if (sameName(m_sections[i].Name, m_sections[j].Name)) {
                m_sections.Delete(j);
                m_modified = true;
            }
}

int TagIniFile::findSection(const QString &Section) const
{
    return m_sections.IndexOf(Section);
}

// Compares the untrimmed text before the first "=" and returns the first match; a line without "="
// does not count as a key.
int TagIniFile::findKey(const QStringList &Lines, const QString &Key)
{
    for (int i = 0; i < Lines.size(); ++i) {
        const qsizetype eq = Lines[i].indexOf(QLatin1Char('='));
        if (eq >= 0 && QStringView(Lines[i]).left(eq).compare(Key, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

QString TagIniFile::ReadString(const QString &Section, const QString &Key, const QString &Default) const
{
    const int s = findSection(Section);
    if (s < 0) return Default;
    const QStringList &lines = m_sections[s].Lines;
    const int k = findKey(lines, Key);
    // Cuts at the first "=", so a value may contain more of them: "a=b=c" gives "b=c".
    return k < 0 ? Default : lines[k].mid(lines[k].indexOf(QLatin1Char('=')) + 1);
}

void TagIniFile::WriteString(const QString &Section, const QString &Key, const QString &Value)
{
    // An empty Key is a command: it erases the section, or writes the file when Section and Value
    // are empty too.
    if (Key.isEmpty()) {
        if (!Section.isEmpty() || !Value.isEmpty())
            EraseSection(Section);
        else
            UpdateFile();
        return;
    }
    int s = findSection(Section);
    if (s < 0) s = m_sections.Add(Section);
    QStringList &lines = m_sections[s].Lines;
    const QString line = Key + QLatin1Char('=') + Value;
    const int k = findKey(lines, Key);
    if (k < 0) {
        lines.append(line);
        m_modified = true;
    } else if (lines[k] != line) {
        // The whole line was compared, so a new spelling of the key counts as a change, while
        // writing the same line again does not.
        lines[k] = line;
        m_modified = true;
    }
}

int TagIniFile::ReadInteger(const QString &Section, const QString &Key, int Default) const
{
    const QString text = ReadString(Section, Key, QString());
    bool ok = false;
    // "0x1F" gives 31. Text that is empty, no number or too large for an int leaves ok false and
    // gives Default.
    const int value = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? text.mid(2).toInt(&ok, 16)
                                                                                : text.toInt(&ok, 10);
    return ok ? value : Default;
}

void TagIniFile::WriteInteger(const QString &Section, const QString &Key, int Value)
{
    WriteString(Section, Key, QString::number(Value));
}

bool TagIniFile::ReadBool(const QString &Section, const QString &Key, bool Default) const
{
    // A number other than 0 is true; a word such as "true" is no number and gives Default.
    return ReadInteger(Section, Key, Default ? 1 : 0) != 0;
}

void TagIniFile::WriteBool(const QString &Section, const QString &Key, bool Value)
{
    WriteString(Section, Key, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

// Appends to List without clearing it, unlike ReadSections; lines without "=" are left out.
void TagIniFile::ReadSection(const QString &Section, QStringList &List) const
{
    const int s = findSection(Section);
    if (s < 0) return;
    for (const QString &line : m_sections[s].Lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0) List.append(line.left(eq));
    }
}

void TagIniFile::ReadSections(QStringList &List) const
{
    List.clear();
    for (int i = 0; i < m_sections.Count(); ++i)
        List.append(m_sections[i].Name);
}

void TagIniFile::ReadSectionValues(const QString &Section, QStringList &List) const
{
    const int s = findSection(Section);
    if (s < 0) return;
    for (const QString &line : m_sections[s].Lines) {
        if (line.contains(QLatin1Char('='))) SetPairValue(List, PairName(line), PairValue(line));
    }
}

void TagIniFile::EraseSection(const QString &Section)
{
    const int s = findSection(Section);
    if (s < 0) return;
    m_sections.Delete(s);
    m_modified = true;
}

void TagIniFile::DeleteKey(const QString &Section, const QString &Key)
{
    int s = findSection(Section);
    if (s < 0) s = m_sections.Add(Section);
    QStringList &lines = m_sections[s].Lines;
    const int k = findKey(lines, Key);
    if (k >= 0) {
        lines.removeAt(k);
        m_modified = true;
    }
}

void TagIniFile::GetStrings(QStringList &List) const
{
    for (int i = 0; i < m_sections.Count(); ++i) {
        // Sections without lines are not written, so one whose last key was deleted disappears
        // from the file.
        if (m_sections[i].Lines.isEmpty()) continue;
        List.append(QLatin1Char('[') + m_sections[i].Name + QLatin1Char(']'));
        List.append(m_sections[i].Lines);
        List.append(QString());
    }
}

void TagIniFile::UpdateFile()
{
    if (!m_modified) return;
    if (!m_fileName.isEmpty() && !m_readOnly) {
        QStringList lines;
        GetStrings(lines);
        WriteFileAtomically(m_fileName, EncodeText(JoinTextLinesCrLf(lines), m_encoding));
    }
    // Cleared last, so changes stay pending when the write throws. Without a file name or in
    // read-only mode it is cleared with nothing written.
    m_modified = false;
}
