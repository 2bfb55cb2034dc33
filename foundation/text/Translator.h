#pragma once
#include <QObject>
#include <QStringList>
#include <memory>

class QWidget;
class TagIniFile;

// Translates the numbered texts and the windows of the program into the language of a language file
// (<name>.lng in the language folder: UTF-8, or 8-bit text in its language's code page from an older
// installation). A window's texts are looked up in the section named after its class (TfrmMain), by the
// objectName of each control; "Self" is the window itself. A value is caption~hint,
// "|" separates the items of a control that has several (tabs, columns, list items) and "||" is a line break.
// There is at most one translator; it translates each window every time the window is shown. A page docked
// into another window (MarkDockedForm) counts as a window of its own.
class TagTranslator : public QObject
{
    Q_OBJECT
public:
    // Throws AppError when a translator exists already.
    explicit TagTranslator(QObject *Owner = nullptr);
    ~TagTranslator() override;

    // The language folder; a relative path is taken relative to the program's folder. Setting it scans the
    // folder and selects a language (Loaded).
    const QString &Directory() const { return m_directory; }
    void SetDirectory(const QString &Value);
    // A window or control without an entry of its own takes the numbered text of its "Tag" property (> 0).
    bool UseTag() const { return m_useTag; }
    void SetUseTag(bool Value) { m_useTag = Value; }

    // The folder searched, ending in "/".
    const QString &LanguageFolder() const { return m_languageFolder; }
    // The current language's name (empty until one is selected) and its index in LanguageNames.
    const QString &Lang() const { return m_lang; }
    int LangIndex() const { return m_langIndex; }
    // "LanguageName=file name" per language file, in the order found (by file name).
    const QStringList &LanguageFiles() const { return m_languageFiles; }
    // The language names, sorted and without duplicates, as the Language menu shows them.
    const QStringList &LanguageNames() const { return m_languageNames; }

    // Scans the folder and chooses a language: the one whose file lists the user's language, else the index
    // given to SetLanguageIndex before, else English, else the first.
    void Loaded();
    // Opens the language's file and translates every window of the program; nothing for an unknown name.
    void SetLanguage(const QString &Name);
    void SetLanguageByIndex(int Index);
    // The current language's value ("||" already a line break); empty without one.
    QString LookUp(const QString &Section, const QString &Key) const;
    // The current language's text number Number (section Strings); empty without one.
    QString TextByNumber(int Number) const;
    void TranslateForm(QWidget *Form);
    void TranslateComponent(QObject *Component);

Q_SIGNALS:
    // A language file could not be read; the program goes on without it. The main window shows Message.
    void languageFileError(const QString &Message);

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void scanLanguages();
    std::unique_ptr<TagIniFile> openLanguageFile(const QString &FileName);
    void translateTree(QObject *Parent, const QString &Section);
    void translateComponent(QObject *Component, const QString &Section);

    QString m_directory;
    bool m_useTag = true;
    QString m_languageFolder;
    QString m_lang;
    int m_langIndex = 0;
    QStringList m_languageFiles;
    QStringList m_languageNames;
    std::unique_ptr<TagIniFile> m_languageIni;
};

// The one translator, or nullptr.
extern TagTranslator *Translator;
// Set once a language was chosen for the user (by the locale found in a file, or by SetLanguageIndex before
// the translator existed); it stays set for the rest of the run.
extern bool LanguageChosen;
extern QString AutoLanguageName;
extern int PendingLanguageIndex;

// The current language's text Number, or Default without a translation.
QString TranslateText(int Number, const QString &Default);
// The current language's text Number; empty without one.
QString TranslateNumber(int Number);
// A count with its noun ("%1 night" or "%1 nights"): text OneNumber for exactly one, ManyNumber otherwise.
QString CountedText(int Count, int OneNumber, const QString &One, int ManyNumber, const QString &Many);
void TranslateForm(QWidget *Form);
// A page docked into another window stays a form of its own: its controls are translated under its own
// class's section, not the hosting window's, each time it is shown and at every language switch.
void MarkDockedForm(QWidget *Page);
// Selects the language at Index of LanguageNames, or remembers it until the translator exists.
void SetLanguageIndex(int Index);
