#include "foundation/text/Translator.h"
#include "foundation/system/AppFolder.h"
#include "foundation/system/Errors.h"
#include "foundation/text/LanguageIds.h"
#include "tests/support/TestSupport.h"
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QStringDecoder>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

class TdlgChild : public QDialog
{
    Q_OBJECT
public:
    explicit TdlgChild(QWidget *parent) : QDialog(parent)
    {
        setObjectName("dlgChild");
        setWindowTitle("design title");
        auto *close = new QPushButton("design close", this);
        close->setObjectName("btnClose");
    }
};

class TfrmSample : public QDialog
{
    Q_OBJECT
public:
    TfrmSample()
    {
        setObjectName("frmSample");
        setWindowTitle("design title");
        setToolTip("design hint");
        auto *pages = add(new QTabWidget(this), "pgcMain");
        for (const char *page : {"p1", "p2", "p3"}) {
            pages->addTab(new QWidget, page);
            pages->setTabToolTip(pages->count() - 1, "design tip");
        }
        auto *kind = add(new QComboBox(this), "cbxKind");
        kind->addItems({"1", "2", "3"});
        kind->setCurrentIndex(2);
        add(new QLabel("design label", this), "lblName");
        add(new QPushButton("design ok", this), "btnOK");
        add(new QAction("design save", this), "actSave");
        add(new QMenu("design menu", this), "mnuFile");
        auto *columns = add(new QTreeWidget(this), "lvwColumns");
        columns->setHeaderLabels({"c1", "c2", "c3"});
        auto *grid = add(new QTableView(this), "grdOrders");
        grid->setModel(new QStandardItemModel(0, 3, grid));
        auto *list = add(new QListWidget(this), "lstChoices");
        list->addItems({"l1", "l2", "l3"});
        list->setCurrentRow(1);
        auto *tabs = add(new QTabBar(this), "tabRooms");
        tabs->addTab("t1");
        tabs->addTab("t2");
        auto *group = add(new QGroupBox("design group", this), "grpGuest");
        auto *name = add(new QLineEdit("typed text", group), "edtName");
        name->setToolTip("design tip");
        auto *tagged = add(new QPushButton("design tagged", this), "btnTagged");
        tagged->setProperty("Tag", 250);
        add(new QPushButton("design keep", this), "btnKeep");
        child = new TdlgChild(this);
    }
    template <typename T> T *add(T *object, const char *name)
    {
        object->setObjectName(name);
        return object;
    }
    template <typename T> T *get(const char *name) { return findChild<T *>(name); }
    TdlgChild *child;
};

namespace {

// A language folder of the test's own, and the translator's globals as at the start of a run.
class TranslatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LanguageChosen = false;
        AutoLanguageName.clear();
        PendingLanguageIndex = 0;
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        AppFolder = dir.path() + "/";
        QDir(dir.path()).mkdir("Language");
    }
    void TearDown() override { QLocale::setDefault(QLocale(QLocale::C)); }

    void write(const QString &name, const QByteArray &content)
    {
        QFile file(dir.filePath("Language/" + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    void copyFixture(const QString &name)
    {
        QFile::copy(FixturePath("language/" + name), dir.filePath("Language/" + name));
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(TranslatorTest, WithoutLanguageFilesTextsKeepTheirDefaults)
{
    EXPECT_EQ(TranslateText(735, "Translate into your language..."), "Translate into your language...");
    EXPECT_EQ(TranslateNumber(735), "");
    TfrmSample form;
    TagTranslator translator;
    translator.SetDirectory("Language");
    EXPECT_TRUE(translator.LanguageNames().isEmpty());
    EXPECT_EQ(TranslateText(735, "Translate into your language..."), "Translate into your language...");
    translator.TranslateForm(&form);
    EXPECT_EQ(form.windowTitle(), "design title");
    EXPECT_EQ(form.get<QPushButton>("btnTagged")->text(), "design tagged");
}

TEST_F(TranslatorTest, TranslatesAWindowTree)
{
    copyFixture("Testish.lng");
    TfrmSample form; // exists before the language is chosen, so choosing it translates the form
    TagTranslator translator;
    translator.SetDirectory("Language");
    ASSERT_EQ(translator.Lang(), "Testish");
    EXPECT_EQ(translator.LanguageFolder(), dir.path() + "/Language/");
    EXPECT_EQ(TranslateText(100, "x"), "First line\nSecond line");

    EXPECT_EQ(form.windowTitle(), "Sample window");
    EXPECT_EQ(form.toolTip(), "") << "an entry without ~ clears the hint";
    auto *pages = form.get<QTabWidget>("pgcMain");
    EXPECT_EQ(pages->tabText(0), "General");
    EXPECT_EQ(pages->tabToolTip(0), "Basic settings");
    EXPECT_EQ(pages->tabText(1), "Printing");
    EXPECT_EQ(pages->tabToolTip(1), "");
    EXPECT_EQ(pages->tabText(2), "") << "a value with fewer items blanks the rest";
    auto *kind = form.get<QComboBox>("cbxKind");
    EXPECT_EQ(kind->itemText(0), "One");
    EXPECT_EQ(kind->itemText(2), "Three");
    EXPECT_EQ(kind->currentIndex(), 2);
    EXPECT_EQ(form.get<QLabel>("lblName")->text(), "Name\nof guest");
    EXPECT_EQ(form.get<QLabel>("lblName")->toolTip(), "The guest's name");
    EXPECT_EQ(form.get<QPushButton>("btnOK")->text(), "OK") << "blanks around = and the quotes are dropped";
    EXPECT_EQ(form.get<QPushButton>("btnOK")->toolTip(), "Confirm");
    EXPECT_EQ(form.get<QAction>("actSave")->text(), "Save");
    EXPECT_EQ(form.get<QAction>("actSave")->toolTip(), "Save the order");
    EXPECT_EQ(form.get<QMenu>("mnuFile")->title(), "File");
    auto *columns = form.get<QTreeWidget>("lvwColumns");
    EXPECT_EQ(columns->headerItem()->text(0), "Item");
    EXPECT_EQ(columns->headerItem()->text(2), "");
    auto *grid = form.get<QTableView>("grdOrders");
    EXPECT_EQ(grid->model()->headerData(2, Qt::Horizontal).toString(), "Total");
    auto *list = form.get<QListWidget>("lstChoices");
    EXPECT_EQ(list->item(1)->text(), "Beta");
    EXPECT_EQ(list->item(2)->text(), "");
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(form.get<QTabBar>("tabRooms")->tabText(1), "Taken");
    EXPECT_EQ(form.get<QGroupBox>("grpGuest")->title(), "Guest");
    EXPECT_EQ(form.get<QLineEdit>("edtName")->text(), "typed text") << "an edit box has no caption";
    EXPECT_EQ(form.get<QLineEdit>("edtName")->toolTip(), "Type the name");
    EXPECT_EQ(form.get<QPushButton>("btnTagged")->text(), "Tagged button");
    EXPECT_EQ(form.get<QPushButton>("btnTagged")->toolTip(), "Tag hint");
    EXPECT_EQ(form.get<QPushButton>("btnKeep")->text(), "design keep");
    EXPECT_EQ(form.child->windowTitle(), "Child dialog") << "choosing a language translates every window";
}

TEST_F(TranslatorTest, TranslatesAWindowWhenFirstShown)
{
    copyFixture("Testish.lng");
    TagTranslator translator;
    translator.SetDirectory("Language");
    TfrmSample form;
    EXPECT_EQ(form.windowTitle(), "design title");
    form.child->show();
    EXPECT_EQ(form.child->windowTitle(), "Child dialog");
    EXPECT_EQ(form.child->toolTip(), "With a hint");
    EXPECT_EQ(form.child->findChild<QPushButton *>("btnClose")->text(), "Close");
    EXPECT_EQ(form.windowTitle(), "design title") << "showing the child translates only the child";

    TfrmSample other;
    translator.TranslateForm(&other);
    EXPECT_EQ(other.windowTitle(), "Sample window");
    EXPECT_EQ(other.child->windowTitle(), "design title") << "a dialog inside the form is a form of its own";
    EXPECT_EQ(other.child->findChild<QPushButton *>("btnClose")->text(), "design close");

    form.child->setWindowTitle("Reservation 12");
    form.child->hide();
    form.child->show();
    EXPECT_EQ(form.child->windowTitle(), "Reservation 12") << "a window is translated once";
    form.child->hide();
}

TEST_F(TranslatorTest, ChoosesTheLanguageByTheUsersLocale)
{
    write("English.lng", "[Strings]\nLanguageName=English\n");
    write("Spaced.lng", "[Strings]\nLanguageName=Spaced\nLanguageLocales=0409, 0809\n");
    {
        TagTranslator translator;
        translator.SetDirectory("Language");
        EXPECT_EQ(translator.Lang(), "English") << "\" 0809\" is not 0809; English is the fallback";
        EXPECT_FALSE(LanguageChosen);
    }
    write("Listed.lng", "[Strings]\nLanguageName=Listed\nLanguageLocales=0409,0809\n");
    TagTranslator translator;
    translator.SetDirectory("Language");
    EXPECT_EQ(translator.Lang(), "Listed");
    EXPECT_TRUE(LanguageChosen);
    EXPECT_EQ(translator.LanguageNames(), (QStringList{"English", "Listed", "Spaced"}));
    translator.SetLanguage("spaced");
    EXPECT_EQ(translator.LangIndex(), 2);
    translator.SetLanguage("Unknown");
    EXPECT_EQ(translator.Lang(), "spaced") << "an unknown name changes nothing";
}

TEST_F(TranslatorTest, IndexGivenBeforeTheTranslatorExists)
{
    write("a.lng", "[Strings]\nLanguageName=Alpha\n");
    write("b.lng", "[Strings]\nLanguageName=Beta\n100=from beta\n");
    write("n.lng", "[Strings]\n100=not offered without a name\n");
    SetLanguageIndex(1);
    TagTranslator translator;
    translator.SetDirectory("Language");
    EXPECT_EQ(translator.Lang(), "Beta");
    EXPECT_EQ(TranslateText(100, "x"), "from beta");
    SetLanguageIndex(0);
    EXPECT_EQ(translator.Lang(), "Alpha");
    EXPECT_EQ(TranslateText(100, "x"), "x");
    SetLanguageIndex(5);
    EXPECT_EQ(translator.Lang(), "Alpha");
}

TEST_F(TranslatorTest, EqualNamesAreOfferedOnceAndTheFirstFileWins)
{
    write("a.lng", "[Strings]\nLanguageName=Dup\n100=from a\n");
    write("b.lng", "[Strings]\nLanguageName=Dup\n100=from b\n");
    TagTranslator translator;
    translator.SetDirectory("Language");
    EXPECT_EQ(translator.LanguageNames(), QStringList{"Dup"});
    EXPECT_EQ(translator.LanguageFiles(), (QStringList{"Dup=a.lng", "Dup=b.lng"}));
    EXPECT_EQ(TranslateText(100, "x"), "from a");
}

TEST_F(TranslatorTest, UnreadableFilesAreReportedAndLeftOut)
{
    write("English.lng", "[Strings]\nLanguageName=English\n100=english\n");
    QDir(dir.filePath("Language")).mkdir("Folder.lng");
    TagTranslator translator;
    QSignalSpy errors(&translator, &TagTranslator::languageFileError);
    translator.SetDirectory("Language");
    EXPECT_EQ(translator.LanguageNames(), QStringList{"English"});
    EXPECT_EQ(errors.size(), 0) << "a folder is no language file";
    EXPECT_EQ(TranslateText(100, "x"), "english");

    // The chosen file turns bad while the program runs: the built-in texts take over.
    QFile::remove(dir.filePath("Language/English.lng"));
    QDir(dir.filePath("Language")).mkdir("English.lng");
    translator.SetLanguage("English");
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0][0].toString().contains("English.lng")) << errors[0][0].toString().toStdString();
    EXPECT_EQ(TranslateText(100, "x"), "x");

    QDir(dir.filePath("Language")).rmdir("English.lng");
    translator.SetLanguage("English");
    EXPECT_EQ(errors.size(), 1) << "a file that has gone is no error";
}

// A language file of an older installation is 8-bit text in its language's code page, found by its locale.
TEST_F(TranslatorTest, EightBitLanguageFileInItsOwnCodePage)
{
    write("Russian.lng", "[Strings]\nLanguageName=Russian\nLanguageLocales=0419\n100=\xcf\xf0\xe8\xe2\xe5\xf2\n"
                         "[TfrmSample]\nSelf=\xce\xea\xed\xee\n");
    TfrmSample form;
    TagTranslator translator;
    translator.SetDirectory("Language");
    ASSERT_EQ(translator.Lang(), "Russian");
    EXPECT_EQ(TranslateText(100, "x"), QString::fromUtf8("\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82"));
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8("\xd0\x9e\xd0\xba\xd0\xbd\xd0\xbe"));
}

TEST(LanguageIds, EveryLanguageHasACodePageThisSystemKnows)
{
    const struct
    {
        int id;
        const char *codePage;
    } cases[] = {{0x0409, "windows-1252"}, {0x0c0a, "windows-1252"}, {0x0405, "windows-1250"},
                 {0x041a, "windows-1250"}, {0x0c1a, "windows-1251"}, {0x0419, "windows-1251"},
                 {0x0408, "windows-1253"}, {0x041f, "windows-1254"}, {0x040d, "windows-1255"},
                 {0x0401, "windows-1256"}, {0x0427, "windows-1257"}, {0x042a, "windows-1258"},
                 {0x041e, "windows-874"},  {0x0411, "Shift_JIS"},    {0x0412, "windows-949"},
                 {0x0804, "GBK"},          {0x0404, "Big5"}};
    for (const auto &c : cases) {
        EXPECT_EQ(AnsiCodePage(c.id), c.codePage) << std::hex << c.id;
        EXPECT_TRUE(QStringDecoder(c.codePage).isValid()) << c.codePage;
    }
    EXPECT_EQ(LanguageFileCodePage("[Strings]\r\n LanguageLocales = 0408,0409\r\n"), "windows-1253");
    EXPECT_EQ(LanguageFileCodePage("[Strings]\r\nLanguageName=X\r\n"), "windows-1252");
}

TEST_F(TranslatorTest, OnlyOneTranslator)
{
    TagTranslator first;
    try {
        TagTranslator second;
        FAIL() << "a second translator came into being";
    } catch (const AppError &e) {
        EXPECT_EQ(e.message(), "Only one instance of TagLanguage is allowed");
    }
    EXPECT_EQ(Translator, &first);
}

TEST_F(TranslatorTest, ShippedLanguageFiles)
{
    AppFolder = ProgramDir() + "/";
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Mexico));
    TagTranslator translator;
    QSignalSpy errors(&translator, &TagTranslator::languageFileError);
    translator.SetDirectory("Language");
    EXPECT_EQ(errors.size(), 0);
    EXPECT_EQ(translator.LanguageNames(), (QStringList{"English", QString::fromUtf8("Espa\xc3\xb1ol")}));
    EXPECT_EQ(translator.Lang(), QString::fromUtf8("Espa\xc3\xb1ol"));
    EXPECT_EQ(TranslateText(521, "Configuration file is corrupted."),
              QString::fromUtf8("El archivo de configuraci\xc3\xb3n est\xc3\xa1 da\xc3\xb1"
                                "ado."));
    translator.SetLanguage("English");
    EXPECT_EQ(TranslateText(521, "Configuration file is corrupted."), "Configuration file is corrupted.");
}

TEST(WindowsLanguageId, MapsLocalesToTheIdentifiersOfLanguageFiles)
{
    const struct
    {
        QLocale locale;
        const char *id;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "0409"},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "0809"},
        {QLocale(QLocale::English, QLocale::India), "0409"},
        {QLocale(QLocale::Spanish, QLocale::Spain), "0c0a"},
        {QLocale(QLocale::Spanish, QLocale::Mexico), "080a"},
        {QLocale(QLocale::German, QLocale::Austria), "0c07"},
        {QLocale(QLocale::Portuguese, QLocale::Brazil), "0416"},
        {QLocale(QLocale::Chinese, QLocale::Taiwan), "0404"},
        {QLocale(QLocale::C), ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WindowsLanguageId(c.locale), c.id) << c.locale.name().toStdString();
}

#include "TranslatorTest.moc"
