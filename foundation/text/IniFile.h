#pragma once
#include "foundation/text/TextLines.h"
#include <QString>
#include <QStringList>

// The sections of a TagIniFile in their order in the file, each with its lines in the form Name=Value.
// IndexOf compares names without regard to case and starts at the section it found last, going round once,
// so that a run of lookups in one section is cheap.
class TSectionList
{
public:
    struct Section
    {
        QString Name;
        QStringList Lines;
    };

    int Count() const { return int(m_sections.size()); }
    Section &operator[](int Index) { return m_sections[Index]; }
    const Section &operator[](int Index) const { return m_sections[Index]; }
    // -1 for a missing name.
    int IndexOf(const QString &Name) const;
    int Add(const QString &Name);
    void Delete(int Index);
    void Clear();

private:
    QList<Section> m_sections;
    mutable int m_lastFound = 0;
};

// The INI parser of the language files: reads a UTF-8 file (CR LF, CR or LF line ends) line by line under
// the parse switches, keeps sections and keys in their order, and can write them back. The first of two equal
// sections and the first of two equal keys win; names compare without regard to case.
class TagIniFile
{
public:
    enum ParseSwitch
    {
        SkipComments = 1,           // a line beginning with ";" is dropped
        SkipLinesWithoutEquals = 2, // a line without "=" is dropped
        TrimAroundEquals = 4,       // blanks and tabs around the first "=" are removed
        StripValueQuotes = 8,       // a value in matching double or single quotes loses them
        TrimLineEnds = 16,          // characters below code 33 at the line's end are removed
        AllSwitches = 31,
    };

    // Loads the file; a missing file gives an empty INI. An existing file that cannot be opened (for reading
    // and, unless ReadOnly, for writing) throws EFileError "Cannot open file ...". A file that is not UTF-8 is
    // 8-bit text of an older installation: in Windows-1252, a language file (.lng) in the code page of its
    // language; it is written back in the encoding it was read in while every character fits. A ReadOnly INI
    // is never written back.
    TagIniFile(const QString &FileName, bool ReadOnly, int Switches = AllSwitches);
    // Writes pending changes back (UpdateFile); a failure is reported as a warning, since it cannot be
    // thrown.
    ~TagIniFile();
    TagIniFile(const TagIniFile &) = delete;
    TagIniFile &operator=(const TagIniFile &) = delete;

    // Writes the old file back, forgets everything and loads the new one (nothing for an empty name).
    void SetFileName(const QString &FileName);
    const QString &FileName() const { return m_fileName; }
    bool ReadOnly() const { return m_readOnly; }
    bool Modified() const { return m_modified; }

    QString ReadString(const QString &Section, const QString &Key, const QString &Default) const;
    // With an empty Key: a non-empty Section or Value erases the section; both empty write the file back.
    void WriteString(const QString &Section, const QString &Key, const QString &Value);
    // "0x" (any case) in front reads the rest as hexadecimal; a text that is no integer gives Default.
    int ReadInteger(const QString &Section, const QString &Key, int Default) const;
    void WriteInteger(const QString &Section, const QString &Key, int Value);
    bool ReadBool(const QString &Section, const QString &Key, bool Default) const;
    void WriteBool(const QString &Section, const QString &Key, bool Value);
    // Appends the section's key names to List.
    void ReadSection(const QString &Section, QStringList &List) const;
    // List becomes the section names.
    void ReadSections(QStringList &List) const;
    // Puts every Name=Value line of the section into List, replacing entries of the same name.
    void ReadSectionValues(const QString &Section, QStringList &List) const;
    void EraseSection(const QString &Section);
    // Removes the key's line; a missing section is created empty (an empty section is never written).
    void DeleteKey(const QString &Section, const QString &Key);
    // Appends "[name]", the lines and an empty line for every section that has lines.
    void GetStrings(QStringList &List) const;
    // Writes the INI to its file (CR LF line ends) when it was modified, unless it is read-only or has no
    // name.
    void UpdateFile();

private:
    void load();
    void addLine(QString line, int &section);
    void mergeDuplicates();
    int findSection(const QString &Section) const;
    static int findKey(const QStringList &Lines, const QString &Key);

    QString m_fileName;
    bool m_readOnly;
    int m_switches;
    TSectionList m_sections;
    bool m_modified = false;
    TTextEncoding m_encoding;
};
