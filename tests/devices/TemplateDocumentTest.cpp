/*
 * Checks bill templates from their tags through to the electronic journal. The fixture adds a
 * property name and one client to the test database, and Render passes a template through tag
 * replacement and then the script engine. One test compares the finished bill and its journal
 * entry with exact text. The other makes a script fail and looks at the error and the template
 * left behind.
 */
#include "data/Dataset.h"
#include "data/services/CompanionLib.h"
#include "data/services/Services.h"
#include "devices/CompanionLib.h"
#include "foundation/system/Errors.h"
#include "logic/ElectronicJournal.h"
#include "logic/Templates.h"
#include "tests/dbsupport/DocumentTestBase.h"
#include "tests/support/TestSupport.h"

namespace {

// A document rendered as the bill renderer does it: tags filled, then the script run, then journalled.
class TemplateDocumentTest : public DocumentTestBase
{
protected:
    void SetUp() override
    {
        DocumentTestBase::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the lines below would run on a half-made fixture.
        if (HasFatalFailure()) return;
        RegisterCompanionLib();
        Prefs->CreateEJournal = true;
        // Quote and backslash reach the script inside a literal and must come out as they are.
        SetProp("Name", QStringLiteral("Hotel \"Alpina\" \\ Spa"));
        Exec(QStringLiteral("insert into client (clientid, fname, lname, accountbalance) "
                            "values (77, 'Ann', 'Lee', 120)"));
        client = std::make_unique<Dataset>(dm->co);
        client->SetSQL(QStringLiteral("select * from client where clientid = 77"));
        client->Open();
    }
    void TearDown() override
    {
        // The dataset was built on dm->co, so it is released before the base class tears down.
        client.reset();
        Services::Register<TCompanionLib>(nullptr);
        DocumentTestBase::TearDown();
    }
    // Text is a by-value copy that each step edits in place. Tags go first, so the script runs on
    // text that already holds the property and client values.
    QString Render(QString Text)
    {
        NormalizeTemplateTags(Text);
        ReplacePropertyTags(Text);
        ReplaceClientTags(*client, Text, 1);
        RunTemplateScript(Text);
        return Text;
    }

    std::unique_ptr<Dataset> client;
};

} // namespace

TEST_P(TemplateDocumentTest, BillWithTagsAndALoopIsJournalled)
{
    // The line break after puts(i) is inside the loop, so it repeats for 1, 2 and 3; Balance
    // follows the end tag directly and starts its own line.
    const QString bill = Render(QStringLiteral("{$propertyname}\r\n"
                                               "<clientfirstname> <clientlastname>\r\n"
                                               "<% for i = 1, 3 do %>Night <% puts(i) %>\r\n"
                                               "<% end %>Balance <clientaccountbalance>\r\n"));
    const QString expected =
        QStringLiteral("Hotel \"Alpina\" \\ Spa\r\nAnn Lee\r\nNight 1\r\nNight 2\r\nNight 3\r\n"
                       "Balance %1\r\n")
            .arg(FormatMoneyWithSymbol(Money::fromText(u"120")));
    EXPECT_EQ(bill, expected);

    const QDate day(2025, 3, 15);
    WriteElectronicJournal(bill, false, false, day);
    const QString journal =
        QString::fromUtf8(ReadTestFile(dataDir.filePath(QStringLiteral("ej15032025.txt"))));
    EXPECT_TRUE(journal.contains(QStringLiteral("eJournal 15/03/2025")));
    EXPECT_TRUE(journal.endsWith(QStringLiteral("\r\n\r\n") + expected + QStringLiteral("\r\n")));
}

TEST_P(TemplateDocumentTest, FailingScriptLeavesTheTemplateAndSaysWhere)
{
    // Nothing here gives price a value, so the multiplication fails, and it stands on the
    // template's second line, hence template:2: below.
    QString text = QStringLiteral("Bill\r\n<% local p = price * 2 %>\r\n");
    try {
        RunTemplateScript(text);
        FAIL() << "no error";
    } catch (const AppError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("template:2:"))) << e.message().toStdString();
    }
    EXPECT_EQ(text, QStringLiteral("Bill\r\n<% local p = price * 2 %>\r\n"));
}

KELTRO_DB_TESTS(TemplateDocumentTest);
