/*
 * Puts the texts of the chosen "*.lng" file on the program's windows and controls. The one
 * TagTranslator registers itself in Translator and filters the application's events; SetDirectory
 * scans the folder and picks a language, and SetLanguage opens its file and translates the forms
 * that exist. Forms shown later are translated on their Show event. A text is looked up by form
 * class and object name, then, if tags are in use, by the "Tag" number in the section "Strings".
 * The free functions at the end also work without a translator and then give default or empty
 * texts.
 */
#include "foundation/text/Translator.h"
#include "foundation/system/AppFolder.h"
#include "foundation/system/Errors.h"
#include "foundation/system/FileHelpers.h"
#include "foundation/text/IniFile.h"
#include "foundation/text/LanguageIds.h"
#include "foundation/text/TextHelpers.h"
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

TagTranslator *Translator = nullptr;
bool LanguageChosen = false;
// Filled by scanLanguages when a language file lists the user's locale. Loaded prefers it to
// PendingLanguageIndex, which holds an index chosen before the translator existed.
QString AutoLanguageName;
int PendingLanguageIndex = 0;

namespace {

// A dynamic property set by MarkDockedForm. It makes isForm accept a page that sits inside another
// window and so is no window itself.
const char *const DockedFormMark = "keltroDockedForm";

// "Open~Opens a file" has the caption "Open" and the hint "Opens a file"; without "~" the whole
// text is caption and the hint is empty.
QString captionPart(const QString &text)
{
    return TextBeforeChar(text, QLatin1Char('~'));
}

QString hintPart(const QString &text)
{
    return TextAfterChar(text, QLatin1Char('~'));
}

// A window of its own (main window, dialog, tool window, docked page), as opposed to menus, tool tips and
// controls.
bool isForm(const QObject *object)
{
    const auto *widget = qobject_cast<const QWidget *>(object);
    if (!widget) return false;
    if (widget->property(DockedFormMark).toBool()) return true;
    if (!widget->isWindow()) return false;
    const Qt::WindowType type = widget->windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Tool;
}

int indexOfName(const QStringList &names, const QString &name)
{
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// An object without the property gives 0, which the callers take as "no number" because they ask
// for a value above 0.
int tagOf(const QObject *object)
{
    return object->property("Tag").toInt();
}

// Parts go to items by position, so their order in the language file must match the control's;
// items beyond the last part get an empty text. The list, tree and table widgets must be tested
// before QAbstractItemView, their base class, or their own branches would not be reached.
void setItemTexts(QObject *component, const QString &text)
{
    // The i-th item counted from 1; runs of "|" separate like one.
    const auto itemPart = [&text](int index) { return NthWord(index, text, QStringLiteral("|")); };
    if (auto *tabs = qobject_cast<QTabWidget *>(component)) {
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setTabText(i, captionPart(itemPart(i + 1)));
            tabs->setTabToolTip(i, hintPart(itemPart(i + 1)));
        }
    } else if (auto *bar = qobject_cast<QTabBar *>(component)) {
        for (int i = 0; i < bar->count(); ++i)
            bar->setTabText(i, captionPart(itemPart(i + 1)));
    } else if (auto *combo = qobject_cast<QComboBox *>(component)) {
        const int selected = combo->currentIndex();
        for (int i = 0; i < combo->count(); ++i)
            combo->setItemText(i, captionPart(itemPart(i + 1)));
        combo->setCurrentIndex(selected);
    } else if (auto *list = qobject_cast<QListWidget *>(component)) {
        const int selected = list->currentRow();
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setText(captionPart(itemPart(i + 1)));
        list->setCurrentRow(selected);
    } else if (auto *tree = qobject_cast<QTreeWidget *>(component)) {
        for (int i = 0; i < tree->columnCount(); ++i)
            tree->headerItem()->setText(i, captionPart(itemPart(i + 1)));
    } else if (auto *table = qobject_cast<QTableWidget *>(component)) {
        for (int i = 0; i < table->columnCount(); ++i) {
            if (!table->horizontalHeaderItem(i)) table->setHorizontalHeaderItem(i, new QTableWidgetItem);
            table->horizontalHeaderItem(i)->setText(captionPart(itemPart(i + 1)));
        }
    } else if (auto *view = qobject_cast<QAbstractItemView *>(component)) {
        // Grids and list views over a model: the column titles.
        if (QAbstractItemModel *model = view->model())
            for (int i = 0; i < model->columnCount(); ++i)
                model->setHeaderData(i, Qt::Horizontal, captionPart(itemPart(i + 1)));
    }
}

// Must name the same kinds of control as setItemTexts: one missing here would be sent to
// setCaptionAndHint instead.
bool hasItems(const QObject *component)
{
    return qobject_cast<const QTabWidget *>(component) || qobject_cast<const QTabBar *>(component) ||
           qobject_cast<const QComboBox *>(component) || qobject_cast<const QAbstractItemView *>(component);
}

// The caption of a control that has one, and the hint (tool tip) of any widget or action.
void setCaptionAndHint(QObject *component, const QString &text)
{
    const QString caption = captionPart(text);
    if (auto *label = qobject_cast<QLabel *>(component))
        label->setText(caption);
    else if (auto *button = qobject_cast<QAbstractButton *>(component))
        button->setText(caption);
    else if (auto *group = qobject_cast<QGroupBox *>(component))
        group->setTitle(caption);
    else if (auto *menu = qobject_cast<QMenu *>(component))
        menu->setTitle(caption);
    else if (auto *dock = qobject_cast<QDockWidget *>(component))
        dock->setWindowTitle(caption);
    // The hint is written even when empty, so a text without "~" clears an existing tool tip.
    if (auto *action = qobject_cast<QAction *>(component)) {
        action->setText(caption);
        action->setToolTip(hintPart(text));
    } else if (auto *widget = qobject_cast<QWidget *>(component)) {
        widget->setToolTip(hintPart(text));
    }
}

} // namespace

TagTranslator::TagTranslator(QObject *Owner) : QObject(Owner), m_languageFolder(AppFolder)
{
    // Thrown before the registration, so a failed second translator leaves the first one in place.
    if (Translator) throw AppError(QStringLiteral("Only one instance of TagLanguage is allowed"));
    Translator = this;
    if (qApp) qApp->installEventFilter(this);
}

TagTranslator::~TagTranslator()
{
    if (Translator == this) Translator = nullptr;
}

void TagTranslator::SetDirectory(const QString &Value)
{
    m_directory = Value;
    m_languageFolder = WithTrailingBackslash(ExpandRelativePath(Value, AppFolder));
    Loaded();
}

// The scan comes first: it fills the list that the index refers to and may itself set
// LanguageChosen.
void TagTranslator::Loaded()
{
    scanLanguages();
    if (LanguageChosen) {
        if (!AutoLanguageName.isEmpty())
            SetLanguage(AutoLanguageName);
        else
            SetLanguageByIndex(PendingLanguageIndex);
    } else if (!m_languageNames.isEmpty()) {
        // Without an "English" entry indexOfName gives -1, which qMax raises to 0, the first
        // language in the sorted list.
        SetLanguageByIndex(qMax(0, indexOfName(m_languageNames, QStringLiteral("English"))));
    }
}

std::unique_ptr<TagIniFile> TagTranslator::openLanguageFile(const QString &FileName)
{
    try {
        return std::make_unique<TagIniFile>(FileName, true);
    } catch (const AppError &e) {
        // SetLanguage has already dropped the old file when it calls this, so the message then
        // appears in its default wording.
        const QString message =
            TranslateText(3001, QStringLiteral("The language file %s cannot be read; it is not used."))
                .replace(QStringLiteral("%s"), QDir::toNativeSeparators(FileName));
        const QString full = message + QLatin1Char('\n') + e.fullText();
        qWarning("%s", qUtf8Printable(full));
        Q_EMIT languageFileError(full);
        return nullptr;
    }
}

void TagTranslator::scanLanguages()
{
    m_languageFiles.clear();
    m_languageNames.clear();
    const QDir folder(m_languageFolder);
    const QStringList files =
        folder.entryList({QStringLiteral("*.lng")}, QDir::Files | QDir::Readable | QDir::Hidden, QDir::Name);
    for (const QString &file : files) {
        const auto ini = openLanguageFile(folder.filePath(file));
        if (!ini) continue;
        const QString name =
            ini->ReadString(QStringLiteral("Strings"), QStringLiteral("LanguageName"), QString());
        if (IsUserLocaleInList(
                ini->ReadString(QStringLiteral("Strings"), QStringLiteral("LanguageLocales"), {}))) {
            // Files are read in name order, so of several that list the user's locale the last one
            // wins.
            AutoLanguageName = name;
            LanguageChosen = true;
        }
        if (name.isEmpty()) continue;
        // Kept as "name=file" for SetLanguage, so a language name must not contain "=". Two files
        // with one name both get an entry here but one place in m_languageNames; SetLanguage takes
        // the first.
        m_languageFiles.append(name + QLatin1Char('=') + file);
        if (indexOfName(m_languageNames, name) < 0) m_languageNames.append(name);
    }
    // Only the names are sorted, not m_languageFiles, so an index must be turned into a name
    // before the file is sought. Indexes shift when language files are added or removed.
    std::sort(m_languageNames.begin(), m_languageNames.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
}

void TagTranslator::SetLanguage(const QString &Name)
{
    QString file;
    for (const QString &entry : std::as_const(m_languageFiles))
        if (PairName(entry).compare(Name, Qt::CaseInsensitive) == 0) {
            file = PairValue(entry);
            break;
        }
    if (file.isEmpty()) return;
    m_lang = Name;
    m_langIndex = indexOfName(m_languageNames, Name);
    // From here until a file is open each look-up gives an empty text. If the file is gone or
    // cannot be read it stays so: forms keep the texts they show, and TranslateText gives its
    // defaults.
    m_languageIni.reset();
    const QString path = m_languageFolder + file;
    if (QFileInfo::exists(path)) m_languageIni = openLanguageFile(path);
    for (QWidget *widget : QApplication::allWidgets())
        if (isForm(widget)) TranslateForm(widget);
}

void TagTranslator::SetLanguageByIndex(int Index)
{
    if (Index < 0 || Index >= m_languageNames.size()) return;
    m_langIndex = Index;
    SetLanguage(m_languageNames[Index]);
}

QString TagTranslator::LookUp(const QString &Section, const QString &Key) const
{
    if (!m_languageIni) return QString();
    return m_languageIni->ReadString(Section, Key, QString())
        .replace(QStringLiteral("||"), QStringLiteral("\n"));
}

QString TagTranslator::TextByNumber(int Number) const
{
    return LookUp(QStringLiteral("Strings"), QString::number(Number));
}

void TagTranslator::TranslateForm(QWidget *Form)
{
    // The section is the class name from the meta-object, so renaming a form's class cuts it off
    // from its section in the language files.
    const QString section = QString::fromLatin1(Form->metaObject()->className());
    QString text = LookUp(section, QStringLiteral("Self"));
    if (text.isEmpty() && m_useTag && tagOf(Form) > 0) text = TextByNumber(tagOf(Form));
    if (!text.isEmpty()) {
        Form->setWindowTitle(captionPart(text));
        Form->setToolTip(hintPart(text));
    }
    translateTree(Form, section);
}

void TagTranslator::translateTree(QObject *Parent, const QString &Section)
{
    for (QObject *child : Parent->children()) {
        // A dialog or window inside this one is a form of its own, translated when it is shown.
        if (isForm(child)) continue;
        translateComponent(child, Section);
        translateTree(child, Section);
    }
}

void TagTranslator::TranslateComponent(QObject *Component)
{
    QObject *owner = Component->parent();
    // Climbs to the nearest form, or to the topmost parent when there is none; the class of the
    // object reached names the section.
    while (owner && !isForm(owner) && owner->parent())
        owner = owner->parent();
    translateComponent(Component, owner ? QString::fromLatin1(owner->metaObject()->className())
                                        : QStringLiteral("Strings"));
}

void TagTranslator::translateComponent(QObject *Component, const QString &Section)
{
    QString text;
    if (!Component->objectName().isEmpty()) text = LookUp(Section, Component->objectName());
    if (text.isEmpty() && m_useTag && tagOf(Component) > 0) text = TextByNumber(tagOf(Component));
    // A component without an entry keeps the text it has.
    if (text.isEmpty()) return;
    if (hasItems(Component))
        setItemTexts(Component, text);
    else
        setCaptionAndHint(Component, text);
}

// Each Show translates the form again, so a caption set by the program is overwritten if the
// language file has an entry for that control. The cast holds because isForm accepts widgets only.
bool TagTranslator::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Event->type() == QEvent::Show && isForm(Watched)) TranslateForm(static_cast<QWidget *>(Watched));
    return QObject::eventFilter(Watched, Event);
}

QString TranslateText(int Number, const QString &Default)
{
    if (!Translator || Translator->LanguageNames().isEmpty()) return Default;
    const QString text = Translator->TextByNumber(Number);
    return text.isEmpty() ? Default : text;
}

// A Count of 0 takes the Many text. Both texts need a "%1" for the number: 3 with "%1 files" gives
// "3 files".
QString CountedText(int Count, int OneNumber, const QString &One, int ManyNumber, const QString &Many)
{
    return (Count == 1 ? TranslateText(OneNumber, One) : TranslateText(ManyNumber, Many)).arg(Count);
}

QString TranslateNumber(int Number)
{
    return Translator ? Translator->TextByNumber(Number) : QString();
}

void TranslateForm(QWidget *Form)
{
    if (Translator) Translator->TranslateForm(Form);
}

// Call this before the page is shown or the language changes; unmarked, its controls are looked up
// under the class of the form around it.
void MarkDockedForm(QWidget *Page)
{
    Page->setProperty(DockedFormMark, true);
}

// Without a translator the index is only stored; Loaded applies it once the languages are known.
void SetLanguageIndex(int Index)
{
    if (Translator) {
        Translator->SetLanguageByIndex(Index);
    } else {
        PendingLanguageIndex = Index;
        LanguageChosen = true;
    }
}
