#pragma once
#include "foundation/text/TextLines.h"
#include <QString>
#include <QStringList>
#include <QTime>

// The in-memory INI of the settings. Lines are trimmed as they are loaded; when a section or a key occurs
// more than once, the last one is read and changed; names compare without regard to case. Numbers are
// written and read with "." as decimal separator and no digit grouping, whatever the locale.
class TKeltroMemIniFile
{
public:
    // Loads the file when it exists (UTF-8, or Windows-1252 text of an older installation; any line ends);
    // with an empty name or a missing file the INI starts empty. An existing file that cannot be read throws
    // EFileError.
    explicit TKeltroMemIniFile(const QString &FileName = QString());

    const QString &FileName() const { return m_fileName; }
    // Forgets everything and loads the lines.
    void SetStrings(const QStringList &Lines);
    // Appends "[name]", the lines and an empty line for every section, an empty one too.
    void GetStrings(QStringList &Lines) const;
    // Writes GetStrings to the file (CR LF line ends) in Encoding, replacing it as a whole; nothing without a
    // file name.
    void UpdateFile() const;
    // The encoding the lines were read in and will be written in (UTF-8 for a new INI).
    const TTextEncoding &Encoding() const { return m_encoding; }
    void SetEncoding(const TTextEncoding &Encoding) { m_encoding = Encoding; }

    QString ReadString(const QString &Section, const QString &Key, const QString &Default) const;
    // True when the section holds the key, even with an empty value.
    bool ValueExists(const QString &Section, const QString &Key) const;
    void WriteString(const QString &Section, const QString &Key, const QString &Value);
    // "0x" in front of a longer text reads the rest as hexadecimal; a text that is no integer gives Default.
    int ReadInteger(const QString &Section, const QString &Key, int Default) const;
    void WriteInteger(const QString &Section, const QString &Key, int Value);
    bool ReadBool(const QString &Section, const QString &Key, bool Default) const;
    void WriteBool(const QString &Section, const QString &Key, bool Value);
    // A number with "." as decimal separator; an empty, missing or unreadable value gives Default.
    double ReadFloat(const QString &Section, const QString &Key, double Default) const;
    // Up to 15 significant digits, "." as decimal separator (6.5, 15).
    void WriteFloat(const QString &Section, const QString &Key, double Value);
    // A time of day in the locale's long time format; an empty or unreadable text gives Default.
    QTime ReadTime(const QString &Section, const QString &Key, const QTime &Default) const;
    void WriteTime(const QString &Section, const QString &Key, const QTime &Value);
    void DeleteKey(const QString &Section, const QString &Key);

private:
    struct Section
    {
        QString Name;
        QStringList Lines;
    };
    int findSection(const QString &Name) const;
    static int findKey(const QStringList &Lines, const QString &Key);

    QString m_fileName;
    QList<Section> m_sections;
    TTextEncoding m_encoding;
};
