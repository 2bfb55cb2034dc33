#pragma once
#include "foundation/controls/KeltroThemeBlocks.h"
#include <QByteArray>
#include <QObject>
#include <QStringList>

class QWidget;

// The one themes manager: lists the theme files (".thm", plain or enciphered) of its folder, loads the chosen
// theme and gives every window's kit buttons and panels the look of the blocks aimed at their Role: the
// windows open when a theme is chosen, and each window when it is shown.
class TKeltroThemesMan : public QObject
{
    Q_OBJECT

public:
    // KeyText deciphers enciphered theme files; it is a value of the installation. A second manager throws
    // AppError "Only one instance of ThemesMan is allowed".
    explicit TKeltroThemesMan(const QByteArray &KeyText, QObject *parent = nullptr);
    ~TKeltroThemesMan() override;

    // The themes folder; a relative one lies in the program's folder. Setting it scans the folder.
    const QString &Directory() const { return m_directory; }
    void SetDirectory(const QString &Value);
    // The display names of the themes found, sorted, each once.
    const QStringList &ThemesList() const { return m_themesList; }
    const QString &ThemeName() const { return m_themeName; }
    // A name the list does not hold (letter case ignored) is ignored. Otherwise the theme is loaded and
    // applied to every open window. A theme file that cannot be read, is damaged or holds a malformed value
    // throws AppError; no theme is then current and windows shown afterwards keep the default look.
    void SetThemeName(const QString &Value);
    int ThemeIndex() const { return m_themeIndex; }
    // An index outside the list is ignored.
    void SetThemeIndex(int Value);
    // The file of the current theme, with its folder.
    QString GetThemeFileName() const;
    const TThemeBlocks &Blocks() const { return m_blocks; }

    // Gives the window's kit buttons and panels the current theme's look.
    void ApplyTheme(QWidget *Form) const;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void Scan();
    void LoadTheme();

    QByteArray m_keyText;
    QString m_directory;
    QString m_folder; // absolute, ending in "/"
    QStringList m_themesList;
    QList<std::pair<QString, QString>> m_themeMap; // theme name, file name, in the order found
    QString m_themeName;
    int m_themeIndex = -1;
    TThemeBlocks m_blocks;
};

// The running program's themes manager; null when there is none.
extern TKeltroThemesMan *ThemesMan;

// Applies the current theme to one window; nothing without a themes manager.
void ApplyThemeToForm(QWidget *Form);

// The plain text of a theme file with CR LF after every line: the file as it is when it holds "[roles]",
// else deciphered. False when the file cannot be read or its enciphered form fails its check.
bool ReadThemeText(const QString &FileName, const QByteArray &KeyText, QString &Text);
