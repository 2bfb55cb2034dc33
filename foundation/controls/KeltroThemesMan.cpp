/*
 * Finds theme files in a folder, loads the one chosen by name and puts its look on the program's
 * windows. SetDirectory scans the folder into a sorted list of names and a map from name to file;
 * SetThemeName looks the name up, has LoadTheme turn the file into blocks, then passes the open
 * windows to ApplyTheme. An application-wide event filter does the same for windows shown later.
 * The folder must be set first, as a name not in the list is ignored.
 */
#include "foundation/controls/KeltroThemesMan.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/system/AppFolder.h"
#include "foundation/system/CipherFile.h"
#include "foundation/system/Errors.h"
#include "foundation/system/FileHelpers.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "foundation/text/Translator.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QWidget>

TKeltroThemesMan *ThemesMan = nullptr;

namespace {

QStringList TextLines(const QString &Text)
{
    QString normalised = Text;
    // CR LF goes first: were single CRs replaced before it, a CR LF would turn into two line
    // breaks.
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = normalised.split(QLatin1Char('\n'));
    // A text ending in a line break splits into one empty piece too many: "a", "b" and a final
    // break give two lines, not three. Empty text gives none.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

} // namespace

bool ReadThemeText(const QString &FileName, const QByteArray &KeyText, QString &Text)
{
    Text.clear();
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray content = file.readAll();
    QByteArray plain = content;
    // The section mark means plain text and skips deciphering; otherwise a failed decipher returns
    // false with Text still empty.
    if (!content.contains("[roles]") && !DecipherFileText(content, KeyText, plain)) return false;
    for (const QString &line : TextLines(QString::fromUtf8(plain)))
        Text += line + QLatin1String("\r\n");
    return true;
}

TKeltroThemesMan::TKeltroThemesMan(const QByteArray &KeyText, QObject *parent)
    : QObject(parent), m_keyText(KeyText), m_folder(AppFolder)
{
    // Thrown before the global is set, so the first manager stays registered; a refused object's
    // destructor never runs.
    if (ThemesMan) throw AppError(QStringLiteral("Only one instance of ThemesMan is allowed"));
    ThemesMan = this;
    qApp->installEventFilter(this);
}

TKeltroThemesMan::~TKeltroThemesMan()
{
    if (ThemesMan == this) ThemesMan = nullptr;
}

void TKeltroThemesMan::SetDirectory(const QString &Value)
{
    m_directory = Value;
    m_folder = WithTrailingBackslash(ExpandRelativePath(Value, AppFolder));
    Scan();
}

void TKeltroThemesMan::Scan()
{
    m_themesList.clear();
    m_themeMap.clear();
    const QStringList files = QDir(m_folder).entryList({QStringLiteral("*.thm")}, QDir::Files, QDir::Name);
    for (const QString &file : files) {
        // Files that cannot be read or fail their check are no themes and are not listed.
        QString text;
        if (!ReadThemeText(m_folder + file, m_keyText, text)) continue;
        TKeltroMemIniFile ini;
        ini.SetStrings(TextLines(text));
        const QString name = ini.ReadString(QStringLiteral("roles"), QStringLiteral("ThemeName"), QString());
        if (name.isEmpty()) continue;
        // The map takes the file even when the list already has its name. With a.thm naming "Blue"
        // and b.thm naming "BLUE", the list shows "Blue" once and GetThemeFileName finds a.thm,
        // since files come sorted by name.
        m_themeMap.append({name, file});
        // Names differing only in case are one theme, as the user reads them.
        if (!m_themesList.contains(name, Qt::CaseInsensitive)) m_themesList.append(name);
    }
    m_themesList.sort(Qt::CaseInsensitive);
}

void TKeltroThemesMan::SetThemeName(const QString &Value)
{
    int index = -1;
    for (int i = 0; i < m_themesList.size() && index < 0; ++i)
        if (m_themesList[i].compare(Value, Qt::CaseInsensitive) == 0) index = i;
    if (index < 0) return;
    // Set before loading, because LoadTheme finds its file through m_themeName; the list's
    // spelling replaces the caller's.
    m_themeName = m_themesList[index];
    m_themeIndex = index;
    LoadTheme();
    // Not reached when LoadTheme throws, so windows already open keep the look they have.
    for (QWidget *form : QApplication::topLevelWidgets())
        ApplyTheme(form);
}

void TKeltroThemesMan::SetThemeIndex(int Value)
{
    if (Value >= 0 && Value < m_themesList.size()) SetThemeName(m_themesList[Value]);
}

QString TKeltroThemesMan::GetThemeFileName() const
{
    for (const auto &[name, file] : m_themeMap)
        if (name.compare(m_themeName, Qt::CaseInsensitive) == 0) return m_folder + file;
    // With no match the folder itself comes back, which LoadTheme turns away as not being a file.
    return m_folder;
}

void TKeltroThemesMan::LoadTheme()
{
    const QString fileName = GetThemeFileName();
    if (!QFileInfo(fileName).isFile())
        return; // a theme file gone since the scan: the blocks loaded before stay
    QString text;
    try {
        if (!ReadThemeText(fileName, m_keyText, text))
            throw AppError(TranslateText(3102, QStringLiteral("The file cannot be read or is damaged.")));
        m_blocks = ParseThemeBlocks(text);
    } catch (const AppError &e) {
        // Nothing of a faulty theme is applied: the windows keep the default look.
        m_blocks.clear();
        m_themeName.clear();
        m_themeIndex = -1;
        throw AppError(TranslateText(3101, QStringLiteral("The theme file %s cannot be used."))
                           .replace(QStringLiteral("%s"), QDir::toNativeSeparators(fileName)),
                       3101, e.fullText());
    }
}

void TKeltroThemesMan::ApplyTheme(QWidget *Form) const
{
    if (!Form || m_blocks.isEmpty()) return;
    // A control without a role takes the blocks of role "*"; one with a role takes the blocks of
    // exactly that role, letter case counted. Several matching blocks are applied in file order.
    const auto roleOf = [](const QString &role) { return role.isEmpty() ? QStringLiteral("*") : role; };
    for (TKeltroButton *button : Form->findChildren<TKeltroButton *>())
        for (const auto &block : m_blocks)
            if (auto *b = dynamic_cast<const TButtonClass *>(block.get());
                b && b->Role == roleOf(button->Role()))
                b->ApplyTo(*button);
    for (TKeltroPanel *panel : Form->findChildren<TKeltroPanel *>())
        for (const auto &block : m_blocks)
            if (auto *p = dynamic_cast<const TPanelClass *>(block.get());
                p && p->Role == roleOf(panel->Role()))
                p->ApplyTo(*panel);
}

bool TKeltroThemesMan::eventFilter(QObject *watched, QEvent *e)
{
    // Every window is themed as it is shown.
    if (e->type() == QEvent::Show && watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow())
        ApplyTheme(static_cast<QWidget *>(watched));
    // The base filter lets the event go on, so the window still gets its Show.
    return QObject::eventFilter(watched, e);
}

void ApplyThemeToForm(QWidget *Form)
{
    if (ThemesMan) ThemesMan->ApplyTheme(Form);
}
