/*
 * Checks the data module's datasets against a real database: calculated columns, defaults of new
 * rows, refused changes, details that follow their masters, and the words and formats shown for
 * stored values. Each test starts on a fresh schema, prepares rows by SQL through Exec, drives the
 * datasets as a window would, and where it matters reads the stored row back with Select. A
 * refused change arrives as an AppError, which Refusal turns into text. Preferences, tax flags and
 * registered services are globals, so a test sets what it depends on before the dataset reads it,
 * and the fakes stay registered for as long as they live.
 */
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/DatasetModel.h"
#include "data/Prefs.h"
#include "data/SettingsGlobals.h"
#include "data/services/LogicServices.h"
#include "data/services/PosServices.h"
#include "data/services/Services.h"
#include "foundation/system/AppFolder.h"
#include "tests/dbsupport/SchemaDb.h"
#include "tests/dbsupport/TestDb.h"
#include "tests/dbsupport/TestPrompt.h"
#include "tests/support/TestSupport.h"
#include "foundation/text/Translator.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The main data module on a fresh database at the current schema.
class DMDatasetsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OpenCurrentSchema(dm, dir.path());
        AppFolder = ProgramDir() + "/"; // the settings' defaults come from the installation file
        // A new object for each test, so a preference changed by one, such as
        // AllowItemsWithSameName, does not reach the next.
        Prefs = std::make_unique<TPrefs>();
    }
    void TearDown() override
    {
        // dm is a member and is destroyed only after TearDown returns, so the global pointer is
        // cleared while the data module still exists.
        frmDM = nullptr;
        Prefs.reset();
    }

    void Exec(const QString &sql, const QVariantList &values = {}) { GivenValue(dm.co, sql, values); }
    // Asks the database and not a dataset, so a check made with it tells what was stored and not
    // what a dataset's buffer holds.
    QVariant Select(const QString &sql, const QVariantList &values = {})
    {
        return dm.co.SelectValue(sql, values);
    }
    // The error text a refused change raises.
    template <class F> QString Refusal(F change)
    {
        // Only an AppError counts as a refusal; any other exception passes through and fails the
        // test. A change that goes through gives QString(), which is how callers recognise
        // acceptance.
        try {
            change();
        } catch (const AppError &e) {
            return e.message();
        }
        return QString();
    }

    // Declared before dm and therefore destroyed after it: the folder with the database goes only
    // once the data module is gone.
    QTemporaryDir dir;
    TfrmDM dm;
    TestPrompt prompt;
};

} // namespace

TEST_F(DMDatasetsTest, WorkersCarryTheStoredRightsOfTheirRole)
{
    Exec("update SecRole set paramvalues = '0;2;11' where name = 'admin'");
    const int admin = Select("select secroleid from SecRole where name = 'admin'").toInt();
    const int plain = Select("select secroleid from SecRole where name = 'worker'").toInt();
    // The cases keep a worker without a role apart from one whose role gives no list. The first
    // has a value that is not null; a role without stored rights, and the id 999 that matches no
    // role, both give null.
    struct Case
    {
        const char *login;
        QVariant secroleid;
        QVariant expected; // a null QVariant: no stored list
    } cases[] = {
        {"norole", QVariant(), QStringLiteral("")},
        {"listed", admin, QStringLiteral("0;2;11")},
        {"nolist", plain, QVariant()},
        {"deleted", 999, QVariant()},
    };
    for (const Case &c : cases)
        Exec("insert into Worker (login, secroleid) values (?, ?)",
             {QString::fromLatin1(c.login), c.secroleid});

    dm.qryWorkers->Open();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.login);
        ASSERT_TRUE(dm.qryWorkers->Locate("login", QString::fromLatin1(c.login)));
        const Field params = dm.qryWorkers->FieldByName("secroleparams");
        // Null is checked apart from the text, because a null field and a null QVariant read as
        // text do not show that the list is missing.
        EXPECT_EQ(params.IsNull(), c.expected.isNull());
        EXPECT_EQ(params.AsString(), c.expected.toString());
    }

    // A role changed elsewhere is seen when the workers are read again.
    Exec("update SecRole set paramvalues = '' where name = 'worker'");
    dm.qryWorkers->Close();
    dm.qryWorkers->Open();
    ASSERT_TRUE(dm.qryWorkers->Locate("login", QStringLiteral("nolist")));
    EXPECT_FALSE(dm.qryWorkers->FieldByName("secroleparams").IsNull());
}

TEST_F(DMDatasetsTest, NewWorkersGetDefaultsAndNeedALogin)
{
    dm.qryWorkers->Open();
    dm.qryWorkers->Append();
    // Append has to fill these itself: the user may never touch them, and the row stored further
    // down is looked up by isadmin = '0' and tipsrate = 0.
    for (const char *flag : {"isadmin", "iswaitress", "ishostess", "iscashier", "isinvclerk", "ispurchman"})
        EXPECT_EQ(dm.qryWorkers->FieldByName(flag).AsString(), "0") << flag;
    EXPECT_EQ(dm.qryWorkers->FieldByName("tipsrate").AsInteger(), 0);

    const QString empty = QStringLiteral("Login cannot be empty for worker.");
    // A login that was never typed has had no assignment to check, so the refusal comes at Post.
    // The dataset stays in Insert, which lets the user fill in the login and post the same row.
    EXPECT_EQ(Refusal([&] { dm.qryWorkers->Post(); }), empty) << "never typed";
    EXPECT_EQ(dm.qryWorkers->State(), DatasetState::Insert);
    dm.qryWorkers->FieldByName("login").SetAsString("ann");
    // Clearing a login is refused at the assignment, before any Post, and the field keeps the
    // value it had, "ann".
    EXPECT_EQ(Refusal([&] { dm.qryWorkers->FieldByName("login").SetAsString(""); }), empty) << "cleared";
    EXPECT_EQ(dm.qryWorkers->FieldByName("login").AsString(), "ann");
    dm.qryWorkers->Post();
    EXPECT_EQ(Select("select count(*) from Worker where login = 'ann' and isadmin = '0' and tipsrate = 0"),
              1);
    // The key is there right after Post, without reopening the dataset.
    EXPECT_FALSE(dm.qryWorkers->FieldByName("workerid").IsNull());
}

TEST_F(DMDatasetsTest, TheLastAdministratorKeepsTheFlag)
{
    dm.qryWorkers->SetSQL("select * from Worker order by workerid");
    dm.qryWorkers->Open();
    // bob is the one administrator this database starts with; the refusal below depends on that.
    ASSERT_TRUE(dm.qryWorkers->Locate("login", QStringLiteral("bob")));
    ASSERT_EQ(dm.qryWorkers->FieldByName("isadmin").AsString(), "1");
    EXPECT_TRUE(dm.IsLastAdministrator());

    dm.qryWorkers->Edit();
    // The refusal is raised by the assignment and not by Post, so the flag still reads "1"
    // afterwards and the edit can simply be cancelled.
    const QString refusal = Refusal([&] { SetBoolField(dm.qryWorkers->FieldByName("isadmin"), false); });
    EXPECT_TRUE(
        refusal.startsWith("You cannot uncheck Is Admin option for this worker.\nBecause of there are no "
                           "other administrators in this database.\n"));
    // The beginning compared above holds two of the three line breaks, so more text follows it
    // that is not compared word for word.
    EXPECT_EQ(refusal.count('\n'), 3);
    EXPECT_EQ(dm.qryWorkers->FieldByName("isadmin").AsString(), "1");
    dm.qryWorkers->Cancel();

    // A new worker being made an administrator and back does not count as the last one.
    dm.qryWorkers->Append();
    dm.qryWorkers->FieldByName("login").SetAsString("cid");
    // These assignments are not wrapped in Refusal, so an AppError from the middle one would end
    // the test. The last leaves the flag on, so that cid is stored as the second administrator.
    SetBoolField(dm.qryWorkers->FieldByName("isadmin"), true);
    SetBoolField(dm.qryWorkers->FieldByName("isadmin"), false);
    SetBoolField(dm.qryWorkers->FieldByName("isadmin"), true);
    dm.qryWorkers->Post();

    // With a second administrator, bob's flag clears.
    ASSERT_TRUE(dm.qryWorkers->Locate("login", QStringLiteral("bob")));
    // The answer depends on the stored workers: the same call on the same row gave true before cid
    // was posted.
    EXPECT_FALSE(dm.IsLastAdministrator());
    dm.qryWorkers->Edit();
    SetBoolField(dm.qryWorkers->FieldByName("isadmin"), false);
    dm.qryWorkers->Post();
    // trim removes the blanks that pad a value in a fixed-length column, so the text can be
    // compared with "0".
    EXPECT_EQ(Select("select trim(isadmin) from Worker where login = 'bob'").toString(), "0");

    // Without any administrator stored, a new worker still starts as a plain one.
    Exec("update Worker set isadmin = '0'");
    // Append writes "0" into isadmin as a default. With no administrator left, that write must not
    // be mistaken for unticking the last one, or no worker could be added at all.
    EXPECT_EQ(Refusal([&] { dm.qryWorkers->Append(); }), "");
    ASSERT_EQ(dm.qryWorkers->State(), DatasetState::Insert);
    EXPECT_EQ(dm.qryWorkers->FieldByName("isadmin").AsString(), "0");
    dm.qryWorkers->FieldByName("login").SetAsString("dan");
    dm.qryWorkers->Post();
    EXPECT_EQ(Select("select count(*) from Worker where login = 'dan'").toInt(), 1);
}

namespace {

// Scheduled prices and amounts with a symbol as the shared logic gives them.
struct FakeLogic : TSharedLogic, TMoneyTexts
{
    // One object stands in for two services, and each is registered under its own interface type.
    // The destructor takes both back, so the object must outlive the calls that datasets make
    // through them. As a local of a test it is gone before the fixture's dm.
    FakeLogic()
    {
        Services::Register<TSharedLogic>(this);
        Services::Register<TMoneyTexts>(this);
    }
    ~FakeLogic() override
    {
        Services::Register<TSharedLogic>(nullptr);
        Services::Register<TMoneyTexts>(nullptr);
    }
    Money ScheduledPrice(int Id, bool IsModifier, Money DefaultPrice) override
    {
        // The result shows which id and which kind the caller passed. An item with id 3 and price
        // 4 gives 4 + 100 * 3 = 304; a modifier with id 2 and price 0.75 gives 0.75 + 0.01 * 2 =
        // 0.77.
        return DefaultPrice + Money::fromText(IsModifier ? u"0.01" : u"100") * Id;
    }
    QString FormatMoneyWithSymbol(Money Value) override { return Value.toText() + QStringLiteral(" EUR"); }
};

} // namespace

TEST_F(DMDatasetsTest, EveryDatasetOpensOnTheCurrentSchema)
{
    // The loop opens the datasets all in the same way, so those with parameters get their values
    // first. Order 1 is part of the data the schema comes with.
    dm.qryOrder->ParamByName("orderid").SetAsInteger(1);
    dm.qryBill->ParamByName("orderid").SetAsInteger(1);
    dm.qryOrderLookup->ParamByName("orderid").SetAsInteger(1);
    dm.tblOrderPmnt->ParamByName("orderid").SetAsInteger(1);
    dm.tblOrderPmnt->ParamByName("paidforid").SetAsInteger(0);
    dm.qryVOrders->ParamByName("ordertype").SetAsInteger(0);
    // Masters stand before their details, as tblModCat before tblModifier and qryWorkerList before
    // tblWShifts, since a detail takes its rows from the master's current one. A dataset added to
    // the data module is covered here only once it is in this list.
    const QList<Dataset *> all = {dm.qryPMeths,         dm.qryOrders,
                                  dm.qryItems,          dm.qryWorkers,
                                  dm.qryCountries,      dm.qryStates,
                                  dm.qryTables,         dm.qryOrder,
                                  dm.qryOrderItemCats,  dm.qryOrderItems,
                                  dm.qryNPrinters,      dm.qryNotifPrinters,
                                  dm.qryBill,           dm.qryOrderLookup,
                                  dm.tblModCat,         dm.tblModifier,
                                  dm.tblOrderMod,       dm.tblAvMod,
                                  dm.qryClients,        dm.qryOrderDiscs,
                                  dm.qryChooseWorker,   dm.qryWorkerList,
                                  dm.tblWShifts,        dm.qryWorkStation,
                                  dm.qryPoleEvent,      dm.tblPoleMsg,
                                  dm.tblOrderPmnt,      dm.qryItemCats,
                                  dm.qryVendors,        dm.qryVendorLookup,
                                  dm.qryVOrders,        dm.qryInvCats,
                                  dm.qryInvUnits,       dm.qryPriceSchedules,
                                  dm.qryModPriceScheds, dm.qrySecRoleLookup,
                                  dm.qryGiftCards,      dm.qryClientTypeLookup,
                                  dm.qryTSlips,         dm.qryStockLocLookup,
                                  dm.qryWorkerLookup,   dm.qryCurrencies};
    for (Dataset *ds : all) {
        // The SQL text names the failing query, and EXPECT_NO_THROW lets the loop go on, so one
        // run shows every query that does not fit the schema.
        SCOPED_TRACE(ds->SQL().toStdString());
        EXPECT_NO_THROW(ds->Open());
        EXPECT_TRUE(ds->Active());
    }
    // The order of the fixture: its line, the line's two modifiers, the modifiers offered.
    EXPECT_EQ(dm.qryOrder->RecordCount(), 1);
    EXPECT_EQ(dm.qryOrder->FieldByName("name").AsString(), "Soup");
    EXPECT_EQ(dm.qryBill->RecordCount(), 1);
    EXPECT_EQ(dm.qryOrderLookup->FieldByName("orderno").AsInteger(), 1);
    EXPECT_EQ(dm.tblOrderMod->RecordCount(), 2);
    EXPECT_EQ(dm.tblOrderMod->FieldByName("name").AsString(), "Cheese");
    EXPECT_EQ(dm.qryOrders->FieldByName("statusname").AsString(), "closed");
}

TEST_F(DMDatasetsTest, ClientNamesAndTheAuthorizedAmount)
{
    // Only the rows of the cases may remain, because the loop below walks the cases and the
    // dataset in step. Client is emptied after the tables that may refer to its rows.
    Exec("delete from ClientAccount");
    Exec("delete from StayRes");
    Exec("delete from RoomCharge");
    Exec("delete from Client");
    const int guest = Select("select clienttypeid from ClientType where code = 'G'").toInt();
    // The full name is first name, blank, last name, and then the company in brackets unless it is
    // null. The authorized amount is limit minus balance, 100 - 30.5 = 69.5, and may go below
    // zero, 100 - 120 = -20. It is null when the limit is 0 or null, or when the balance is null.
    struct Case
    {
        const char *fname, *lname, *company, *limit, *balance;
        QVariant type;
        const char *fullname;
        const char *authorized; // nullptr: null
    } cases[] = {
        {"Ann", "Lee", nullptr, "100", "30.5", guest, "Ann Lee", "69.5"},
        {"Ann", "Lee", "Acme", "100", "120", QVariant(), "Ann Lee (Acme)", "-20"},
        {nullptr, "Lee", nullptr, "0", "10", QVariant(), " Lee", nullptr},    // no limit
        {"Ann", nullptr, nullptr, nullptr, "10", QVariant(), "Ann ", nullptr}, // limit unknown; the insert
                                                                                // trigger stores '' as last name
        {"Ann", "", "", nullptr, nullptr, QVariant(), "Ann  ()", nullptr},     // empty parts keep their marks
        {"Ann", "Lee", nullptr, "50", nullptr, QVariant(), "Ann Lee", nullptr},
    };
    int id = 100;
    for (const Case &c : cases) {
        const auto text = [](const char *t) {
            // A null pointer becomes a null variant of text type, so a missing part is stored as
            // null and stays distinct from an empty one. The table of cases needs both.
            return t ? QVariant(QString::fromLatin1(t)) : QVariant(QMetaType::fromType<QString>());
        };
        Exec("insert into Client (clientid, fname, lname, company, accountlimit, accountbalance, "
             "clienttypeid) "
             "values (?, ?, ?, ?, ?, ?, ?)",
             {id++, text(c.fname), text(c.lname), text(c.company), text(c.limit), text(c.balance), c.type});
    }
    // The ids were given in the order of the cases, from 100 up, so sorting by them makes each
    // Next arrive at the row of the next case.
    dm.qryClients->SetSQL("select * from Client order by clientid");
    dm.qryClients->Open();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fullname);
        EXPECT_EQ(dm.qryClients->FieldByName("fullname").AsString(), QLatin1String(c.fullname));
        const Field authorized = dm.qryClients->FieldByName("authorizedamount");
        EXPECT_EQ(authorized.IsNull(), c.authorized == nullptr);
        if (c.authorized) {
            EXPECT_EQ(authorized.AsMoney(), Money::fromText(QString::fromLatin1(c.authorized)));
        }
        dm.qryClients->Next();
    }
    // The loop has run past the last row. The first client is the one that was given a type, so
    // its type name is the one to read.
    dm.qryClients->First();
    EXPECT_EQ(dm.qryClients->FieldByName("clienttypename").AsString(), "Guest");
}

TEST_F(DMDatasetsTest, NewClientsAndVendorsNeedBothNames)
{
    // Set before Append, which copies the preference into the new row: 250 here becomes the
    // account limit, while the balance starts at zero.
    Prefs->DefaultCAccountLimit = 250;
    dm.qryClients->Open();
    dm.qryClients->Append();
    EXPECT_EQ(dm.qryClients->FieldByName("accountbalance").AsMoney(), Money());
    EXPECT_EQ(dm.qryClients->FieldByName("accountlimit").AsMoney(), Money::fromText(u"250"));
    dm.qryClients->FieldByName("fname").SetAsString("Eve");
    const QString names = QStringLiteral("Please specify first name and last name.");
    // A last name is still missing. The refusal keeps the row in Insert with what was typed, so
    // adding the name and posting again is enough.
    EXPECT_EQ(Refusal([&] { dm.qryClients->Post(); }), names);
    EXPECT_EQ(dm.qryClients->State(), DatasetState::Insert);
    dm.qryClients->FieldByName("lname").SetAsString("Ray");
    // An address the mass e-mail could not send to is refused as it is typed; none at all is fine.
    dm.qryClients->FieldByName("email").SetAsString("dora.home");
    // The assignment above goes through, as it is not wrapped in Refusal; it is Post that checks
    // the address and leaves the row in Insert.
    EXPECT_EQ(
        Refusal([&] { dm.qryClients->Post(); }),
        "\"dora.home\" is not an e-mail address: it needs an \"@\" and a domain, as in name@example.com.");
    EXPECT_EQ(dm.qryClients->State(), DatasetState::Insert);
    dm.qryClients->FieldByName("email").SetAsString("");
    dm.qryClients->Post();
    EXPECT_EQ(Select("select accountlimit from Client where lname = 'Ray'").toInt(), 250);
    // A stored client takes the same check on a later edit. An address with an "@" and a domain
    // passes, and an error here would end the test.
    dm.qryClients->Edit();
    dm.qryClients->FieldByName("email").SetAsString("dora@home.example");
    dm.qryClients->Post();

    dm.qryVendors->Open();
    dm.qryVendors->Append();
    dm.qryVendors->FieldByName("lname").SetAsString("Supply");
    // The reverse of the client case: the last name is there and the first is missing. Both names
    // are needed, with the same text for clients and vendors.
    EXPECT_EQ(Refusal([&] { dm.qryVendors->Post(); }), names);
    dm.qryVendors->FieldByName("fname").SetAsString("Tom");
    dm.qryVendors->Post();
    EXPECT_FALSE(dm.qryVendors->FieldByName("vendorid").IsNull());
}

TEST_F(DMDatasetsTest, NewItemsTakeTheTaxSettingsAndRefuseDuplicates)
{
    // The tax flags are globals that Append copies into the new item, so they are set first. With
    // the first and third on, the six columns read in order give "101000".
    CalcTax = true;
    CalcTax2 = false;
    CalcTax3 = true;
    CalcTax4 = CalcTax5 = CalcTax6 = false;
    Prefs->AllowItemsWithSameName = false;
    // Gives Soup a code and a bar code for the new item to collide with.
    Exec("update Item set code = 'S1', barcode = '400' where name = 'Soup'");
    dm.qryItems->Open();
    dm.qryItems->Append();
    QString taxes;
    for (const char *f : {"applytax", "applytax2", "applytax3", "applytax4", "applytax5", "applytax6"})
        taxes += dm.qryItems->FieldByName(f).AsString();
    EXPECT_EQ(taxes, "101000");
    EXPECT_EQ(dm.qryItems->FieldByName("issaleitem").AsString(), "1");
    EXPECT_EQ(dm.qryItems->FieldByName("hascomps").AsString(), "0");
    EXPECT_EQ(dm.qryItems->FieldByName("status").DisplayText(), "available");

    // The cases run one after the other on the same unposted item. A refused value is raised at
    // the assignment; an accepted one stays, so the row ends with code S2 and name Stew. "SOUP" is
    // refused because of Soup, so names are compared without regard to case.
    struct Case
    {
        const char *field, *value, *refusal; // refusal: the start of the text, nullptr when accepted
    } cases[] = {
        {"code", "S1",
         "The list of items already contains an item with this code.\nPlease enter another code."},
        {"barcode", "400", "The list of items already contains an item with this bar code.\n"},
        {"name", "SOUP", "Cannot save item. Because there is already item with the same name."},
        {"code", "S2", nullptr},
        {"barcode", "", nullptr},
        {"name", "Stew", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.field) + "=" + c.value);
        const QString refusal =
            Refusal([&] { dm.qryItems->FieldByName(c.field).SetAsString(QString::fromLatin1(c.value)); });
        if (c.refusal)
            EXPECT_TRUE(refusal.startsWith(QLatin1String(c.refusal))) << refusal.toStdString();
        else
            EXPECT_EQ(refusal, "");
    }
    // A price that was cleared is stored as 0 and not as null, so later sums over the item need no
    // special case for it.
    dm.qryItems->FieldByName("price").Clear();
    dm.qryItems->Post();
    EXPECT_EQ(Select("select price from Item where name = 'Stew'").toInt(), 0);

    // An item keeps its own code; the same name is allowed when the setting says so.
    ASSERT_TRUE(dm.qryItems->Locate("name", QStringLiteral("Soup")));
    dm.qryItems->Edit();
    // S2 now belongs to Stew, which was posted above, so an edit of an existing item is checked
    // against the others just like a new one.
    EXPECT_EQ(Refusal([&] { dm.qryItems->FieldByName("code").SetAsString("S2"); }).left(30),
              "The list of items already cont");
    dm.qryItems->FieldByName("code").SetAsString("S1x");
    // The stored row still holds S1 while the edit says S1x, so typing S1 again finds a match in
    // the table. That match is the item itself and has to pass.
    dm.qryItems->FieldByName("code").SetAsString("S1");
    Prefs->AllowItemsWithSameName = true;
    // Differs from Stew in case only, which the check counts as the same name; with the preference
    // on it is accepted.
    dm.qryItems->FieldByName("name").SetAsString("stew");
    dm.qryItems->Post();
}

TEST_F(DMDatasetsTest, ItemFlagsCategoriesAndStatusWords)
{
    Exec("update Item set itemcatid = (select itemcatid from ItemCat where name = 'Food')");
    dm.qryItems->Open();
    EXPECT_EQ(dm.qryItems->FieldByName("catname").AsString(), "Food");
    dm.qryItems->Edit();
    const Field status = dm.qryItems->FieldByName("status");
    // The word is turned back into its number, 1 for "inaccessible". A text that is neither word
    // leaves the number alone instead of clearing it, while 7, a number without a word, can still
    // be set directly.
    status.SetDisplayText("inaccessible");
    EXPECT_EQ(status.AsInteger(), 1);
    status.SetDisplayText("gone"); // neither word: unchanged
    EXPECT_EQ(status.AsInteger(), 1);
    status.SetAsInteger(7);
    EXPECT_EQ(status.DisplayText(), "");

    dm.qryItems->FieldByName("itemcatid").Clear();
    EXPECT_EQ(dm.qryItems->FieldByName("itemcatid").AsInteger(), 0);

    // Ticking hascomps does two things to the three flags below: it sets them to "0" and makes
    // them read-only, so an item made of components cannot be ticked as stock, purchase or
    // serialized.
    SetBoolField(dm.qryItems->FieldByName("hascomps"), true);
    for (const char *f : {"isstockitem", "ispurchaseitem", "serialized"}) {
        EXPECT_EQ(dm.qryItems->FieldByName(f).AsString(), "0") << f;
        EXPECT_TRUE(dm.qryItems->FieldByName(f).ReadOnly()) << f;
    }
    dm.qryItems->Post();
    dm.qryItems->Append(); // a new item starts editable
    // ReadOnly belongs to the field and not to the row, so it has to be worked out again whenever
    // the current row changes: off for the appended item, on again once Cancel returns to the item
    // made of components.
    EXPECT_FALSE(dm.qryItems->FieldByName("isstockitem").ReadOnly());
    dm.qryItems->Cancel();
    EXPECT_TRUE(dm.qryItems->FieldByName("isstockitem").ReadOnly()) << "back on the item made of components";
    dm.qryItems->Edit();
    // Unticking opens the flags at once, before any Post. Cancel then restores the stored value
    // without a new assignment, so the lock has to follow the restored row and not the last value
    // typed.
    SetBoolField(dm.qryItems->FieldByName("hascomps"), false);
    EXPECT_FALSE(dm.qryItems->FieldByName("serialized").ReadOnly());
    dm.qryItems->Cancel();
    EXPECT_TRUE(dm.qryItems->FieldByName("serialized").ReadOnly()) << "a cancelled edit locks them again";

    // And the other way: a plain item whose edit made it one of components is editable after the cancel.
    dm.qryItems->Edit();
    SetBoolField(dm.qryItems->FieldByName("hascomps"), false);
    dm.qryItems->Post();
    dm.qryItems->Edit();
    SetBoolField(dm.qryItems->FieldByName("hascomps"), true);
    dm.qryItems->Cancel();
    // The cancelled edit had locked the flags. They read "0" because the first tick of hascomps
    // was posted with them cleared, and nothing has set them since.
    EXPECT_EQ(dm.qryItems->FieldByName("isstockitem").AsString(), "0");
    EXPECT_FALSE(dm.qryItems->FieldByName("isstockitem").ReadOnly());
    dm.qryItems->Edit();
    // Sets the flag and posts it, which shows that the field really takes a value again and does
    // not merely report itself editable.
    SetBoolField(dm.qryItems->FieldByName("isstockitem"), true);
    dm.qryItems->Post();
}

// The item window stores "T" and "F"; older rows hold '1' and '0'. Both forms lock and unlock the flags, as they
// are typed and as the row is read.
TEST_F(DMDatasetsTest, BothFormsOfHasCompsLockTheFlags)
{
    dm.qryItems->Open();
    // The order alternates between on and off, so each value has to change the lock left by the
    // one before. Two values of the same meaning in a row could pass without any effect.
    for (const char *value : {"T", "F", "1", "0"}) {
        SCOPED_TRACE(value);
        // QLatin1String makes this a comparison of the characters; two plain const char pointers
        // would be compared by address.
        const bool set = value == QLatin1String("T") || value == QLatin1String("1");
        dm.qryItems->Edit();
        dm.qryItems->FieldByName("hascomps").SetAsString(QLatin1String(value));
        EXPECT_EQ(dm.qryItems->FieldByName("ispurchaseitem").ReadOnly(), set);
        if (set) {
            EXPECT_EQ(dm.qryItems->FieldByName("isstockitem").AsString(), "0");
        }
        dm.qryItems->Post();
        // Reopening reads the row with no assignment to hascomps, so this checks the lock set on
        // reading, apart from the one set on typing.
        dm.qryItems->Close();
        dm.qryItems->Open();
        EXPECT_EQ(dm.qryItems->FieldByName("serialized").ReadOnly(), set) << "read back";
    }
}

TEST_F(DMDatasetsTest, DetailsFollowTheirMastersAndTakeTheirKeys)
{
    // Modifiers of the current category, with the name of their stock item.
    Exec("insert into ModCat (modcatid, name) values (50, 'Sauces')");
    // Gives Cheese a stock item, so that the itemname column has something to look up.
    Exec("update Modifier set itemid = (select first 1 itemid from Item) where name = 'Cheese'");
    dm.tblModCat->Open();
    // Opening the master does not open its detail; whoever needs the modifiers opens them
    // explicitly.
    EXPECT_EQ(dm.tblModifier->Active(), false);
    dm.tblModifier->Open();
    EXPECT_EQ(dm.tblModifier->RecordCount(), 2);
    ASSERT_TRUE(dm.tblModifier->Locate("name", QStringLiteral("Cheese")));
    EXPECT_EQ(dm.tblModifier->FieldByName("itemname").AsString(), "Soup");
    ASSERT_TRUE(dm.tblModCat->Locate("name", QStringLiteral("Sauces")));
    // Moving the master alone refills the open detail. The first category had two modifiers, and
    // Sauces was inserted without any.
    EXPECT_EQ(dm.tblModifier->RecordCount(), 0);
    dm.tblModifier->Append();
    // The key comes from the master's current row, so a modifier belongs to the category the user
    // is looking at.
    EXPECT_EQ(dm.tblModifier->FieldByName("modcatid").AsInteger(), 50);
    EXPECT_EQ(dm.tblModifier->FieldByName("usepricesched").AsString(), "0");
    dm.tblModifier->FieldByName("name").SetAsString("Garlic");
    dm.tblModifier->Post();

    // Compares the raw values, so a difference hidden by formatting would still show. It needs
    // both datasets on the rows in question, as it reads whatever is current.
    const auto fromMaster = [](Dataset &detail, Dataset &master, const char *field) {
        return detail.FieldByName(field).Value() == master.FieldByName(field).Value();
    };
    // Price schedules of the current item start with every weekday and the item's price.
    dm.qryItems->Open();
    dm.qryPriceSchedules->Open();
    dm.qryPriceSchedules->Append();
    EXPECT_TRUE(fromMaster(*dm.qryPriceSchedules, *dm.qryItems, "itemid"));
    EXPECT_TRUE(fromMaster(*dm.qryPriceSchedules, *dm.qryItems, "price"));
    // daysrange is worked out from the seven day flags and follows them during the edit. With all
    // on it reads "All Days"; with Monday, Wednesday, Thursday and Friday off, the remaining three
    // are listed in week order.
    EXPECT_EQ(dm.qryPriceSchedules->FieldByName("daysrange").AsString(), "All Days");
    SetBoolField(dm.qryPriceSchedules->FieldByName("dmonday"), false);
    SetBoolField(dm.qryPriceSchedules->FieldByName("dwednesday"), false);
    SetBoolField(dm.qryPriceSchedules->FieldByName("dthursday"), false);
    SetBoolField(dm.qryPriceSchedules->FieldByName("dfriday"), false);
    EXPECT_EQ(dm.qryPriceSchedules->FieldByName("daysrange").AsString(), "Tuesday, Saturday, Sunday");
    dm.qryPriceSchedules->Post();

    // Shifts of the current worker get their key from the generator.
    dm.qryWorkerList->Open();
    // qryWorkerList is opened first because the appended shift takes its workerid from the current
    // row there.
    dm.tblWShifts->Open();
    dm.tblWShifts->Append();
    EXPECT_TRUE(fromMaster(*dm.tblWShifts, *dm.qryWorkerList, "workerid"));
    dm.tblWShifts->Post();
    // Nothing here assigns wshiftid, so a value above 0 shows that the key was filled in and
    // brought back into the dataset by Post.
    EXPECT_GT(dm.tblWShifts->FieldByName("wshiftid").AsInteger(), 0);
    EXPECT_EQ(Select("select count(*) from WShift").toInt(), 1);
}

TEST_F(DMDatasetsTest, PaymentsDiscountsPricesAndDeviceColumns)
{
    // Has to exist before the datasets are read, because the discount label and the scheduled
    // prices below are made by it.
    FakeLogic logic;
    Exec("insert into OrderPmnt (orderpmntid, orderid, paidforid, payoptionid, paid, net, change, workerid) "
         "values "
         "(1, 1, 1, 1, 5, 5, 0, (select workerid from Worker where login = 'bob'))");
    // Payment option 99 and worker 99 do not exist. The payment must still be listed, with null in
    // the looked-up names; joining it away would hide money that was taken.
    Exec("insert into OrderPmnt (orderpmntid, orderid, paidforid, payoptionid, paid, net, change, workerid) "
         "values "
         "(2, 1, 1, 99, 2, 2, 0, 99)");
    dm.tblOrderPmnt->ParamByName("orderid").SetAsInteger(1);
    dm.tblOrderPmnt->ParamByName("paidforid").SetAsInteger(1);
    dm.tblOrderPmnt->Open();
    // The test never opens qryPMeths itself: opening the payments does it, as they look up names
    // and media types there.
    EXPECT_TRUE(dm.qryPMeths->Active());
    EXPECT_EQ(dm.tblOrderPmnt->FieldByName("paidforname").AsString(), "Tips");
    EXPECT_EQ(dm.tblOrderPmnt->FieldByName("pmntname").AsString(), "Cash");
    EXPECT_EQ(dm.tblOrderPmnt->FieldByName("mediatype").AsInteger(), 1);
    EXPECT_EQ(dm.tblOrderPmnt->FieldByName("workername").AsString(), "bob");
    dm.tblOrderPmnt->Next();
    EXPECT_TRUE(dm.tblOrderPmnt->FieldByName("pmntname").IsNull()) << "no such payment option";
    EXPECT_TRUE(dm.tblOrderPmnt->FieldByName("workername").IsNull());
    dm.qryOrders->Open();
    EXPECT_EQ(dm.qryOrders->FieldByName("pmntname").AsString(), "Cash");

    Exec("insert into OrderDisc (orderdiscid, disctypeid, disc_perc) values (1, 0, 12.5)");
    Exec("insert into OrderDisc (orderdiscid, disctypeid, disc_perc) values (2, 1, 3)");
    dm.qryOrderDiscs->Open();
    // The same disc_perc column is a percentage for type 0 and an amount for type 1. 12.5 becomes
    // "12.5 %", while 3 goes through the fake's money text and becomes "3 EUR".
    EXPECT_EQ(dm.qryOrderDiscs->FieldByName("disclabel").AsString(), "12.5 %");
    dm.qryOrderDiscs->Next();
    EXPECT_EQ(dm.qryOrderDiscs->FieldByName("disclabel").AsString(), "3 EUR");

    // Items and modifiers with price schedules show the scheduled price.
    Exec("update Item set itemcatid = (select itemcatid from ItemCat where name = 'Food'), status = 0, "
         "issaleitem = '1', usepricesched = '1', price = 4 where name = 'Soup'");
    // Bacon gets a price schedule and Cheese does not, so the two modifiers cover both ways to a
    // price further down.
    Exec("update Modifier set usepricesched = '1' where name = 'Bacon'");
    dm.qryOrderItemCats->Open();
    ASSERT_TRUE(dm.qryOrderItemCats->Locate("name", QStringLiteral("Food")));
    dm.qryOrderItems->Open();
    ASSERT_EQ(dm.qryOrderItems->RecordCount(), 1);
    const int soup = dm.qryOrderItems->FieldByName("itemid").AsInteger();
    // The id is read from the row because it is part of the expected price: with id 1 the fake
    // would give 4 + 100 * 1 = 104. The sum fits only if the item's own id and price were passed,
    // and not as a modifier.
    EXPECT_EQ(dm.qryOrderItems->FieldByName("NowPrice").AsMoney(),
              Money::fromText(u"4") + Money::fromText(u"100") * soup);
    dm.qryOrder->ParamByName("orderid").SetAsInteger(1);
    Exec("update Item set modcatid = 1 where name = 'Soup'");
    dm.qryOrder->Open();
    dm.tblAvMod->Open();
    ASSERT_TRUE(dm.tblAvMod->Locate("name", QStringLiteral("Cheese")));
    // Cheese is not on a schedule, so the price is its plain 0.5 with nothing added by the fake.
    EXPECT_EQ(dm.tblAvMod->FieldByName("NowPrice").AsMoney(), Money::fromText(u"0.5"));
    ASSERT_TRUE(dm.tblAvMod->Locate("name", QStringLiteral("Bacon")));
    // The fake adds 0.01 for each unit of the id, so any price above 0.75 shows that the schedule
    // was asked for Bacon. The id is not read here, hence no exact amount.
    EXPECT_GT(dm.tblAvMod->FieldByName("NowPrice").AsMoney(), Money::fromText(u"0.75"));

    Exec("insert into NPrinter (nprinterid, ldn, cntype) values (3, 'Kitchen', 1)");
    dm.qryNPrinters->Open();
    // The label joins the printer's id and name. cntype stays the number 1 in the table and is
    // turned into words only for display.
    EXPECT_EQ(dm.qryNPrinters->FieldByName("idldn").AsString(), "3 - Kitchen");
    EXPECT_EQ(dm.qryNPrinters->FieldByName("cntype").DisplayText(), "OPOS Driver");
    Exec("insert into PoleEvent (poleeventid, code, useevent) values (9, 'OnAddPayment', '1')");
    dm.qryPoleEvent->Open();
    ASSERT_TRUE(dm.qryPoleEvent->Locate("poleeventid", 9));
    // The readable name is derived from the code, "OnAddPayment" to "Add Payment", and the stored
    // '1' is shown as "Yes"; neither text was inserted.
    EXPECT_EQ(dm.qryPoleEvent->FieldByName("name").AsString(), "Add Payment");
    EXPECT_EQ(dm.qryPoleEvent->FieldByName("useeventlabel").AsString(), "Yes");

    dm.qryGiftCards->Open();
    dm.qryGiftCards->Append();
    EXPECT_FALSE(dm.qryGiftCards->FieldByName("cdate").IsNull());
    dm.qryGiftCards->FieldByName("amount").SetAsString("25");
    dm.qryGiftCards->Post();
    // Only the amount was typed. Storing the new card makes its balance equal to that amount, so a
    // fresh card can be spent in full.
    EXPECT_EQ(dm.qryGiftCards->FieldByName("balance").AsMoney(), Money::fromText(u"25"));
}

namespace {

// The order list as the data module drives it.
struct FakeOrderList : TOrderList
{
    // Registered from construction to destruction, so it has to be created before the orders are
    // opened and moved through. The two setters that the test looks at record their last argument;
    // the others do nothing.
    FakeOrderList() { Services::Register<TOrderList>(this); }
    ~FakeOrderList() override { Services::Register<TOrderList>(nullptr); }
    QWidget *Widget() override { return nullptr; }
    void SetListOrderKind(int) override {}
    void SetShowOrderEnabled(bool enabled) override { ShowEnabled = enabled; }
    void SetOpenOnDoubleClick(bool open) override { OpenOnDoubleClick = open; }
    void RefreshOrdersIfVisible() override {}
    void RefreshOrdersList() override {}
    void ShowDeleteOrders() override {}
    // Both start as false, so the first case of the test, which expects true for both, cannot pass
    // unless the data module made the calls.
    bool ShowEnabled = false, OpenOnDoubleClick = false;
};

} // namespace

// Statuses with a numbered text are translated; the reconciled and z-closed ones have no number and stay as
// they are, whatever text number 0 of the language says.
TEST_F(DMDatasetsTest, OrderStatusNamesUseTheirOwnTexts)
{
    QDir(dir.path()).mkdir("Language");
    QFile lng(dir.filePath("Language/Zeroish.lng"));
    ASSERT_TRUE(lng.open(QIODevice::WriteOnly));
    // Text 0 is there on purpose: a status without a number that was looked up as 0 would show
    // "Text zero". 227 and 228 are the texts of the open and closed statuses.
    lng.write("[Strings]\nLanguageName=Zeroish\n0=Text zero\n227=abierto\n228=cerrado\n");
    lng.close();
    TagTranslator translator;
    translator.SetDirectory(dir.filePath("Language"));
    // The folder holds a single language file, and the translator takes it. Without this check a
    // file that was not loaded would show up only as wrong status names.
    ASSERT_EQ(translator.Lang(), "Zeroish");
    // Indexed by status, 0 to 4. Statuses 0 and 4 share one word, and 2 and 3 keep their built-in
    // names.
    const char *expected[] = {"abierto", "cerrado", "reconciled", "z-closed", "abierto"};
    for (int status = 0; status < 5; ++status)
        Exec("insert into SOrder (orderid, orderno, status) values (?, ?, ?)", {status + 10, status + 10, status});
    dm.qryOrders->Open();
    for (int status = 0; status < 5; ++status) {
        // The ids are the status plus 10, which keeps these orders apart from the order with id 1
        // that is already there. They are found by key, since the query's own order is not known
        // here.
        ASSERT_TRUE(dm.qryOrders->Locate("orderid", status + 10));
        EXPECT_EQ(dm.qryOrders->FieldByName("statusname").AsString(), QLatin1String(expected[status]))
            << "status " << status;
    }
}

// Prices and amounts show in the money format in every grid, whatever digits they hold; a missing one stays
// empty.
TEST_F(DMDatasetsTest, GridsShowMoneyInTheMoneyFormat)
{
    dm.SetMoneyDisplayFormat("#,##0.00");
    Exec("update Item set price = 12.5 where name = 'Soup'");
    Exec("insert into Item (name, price) values ('Tea', 1234)");
    Exec("insert into Item (name) values ('Free')");
    dm.qryItems->SetSQL("select * from Item order by itemid");
    dm.qryItems->Open();
    // Reads the texts as a grid would, through the model, because the format is applied on display
    // and the fields themselves keep 12.5 and 1234.
    DatasetModel grid(dm.qryItems);
    const int price = dm.qryItems->FieldIndex("price");
    QStringList shown;
    for (int row = 0; row < grid.rowCount(); ++row)
        shown << grid.data(grid.index(row, price)).toString();
    // The list may hold prices of other items too, so each text is looked for anywhere in it. 12.5
    // is filled up to two decimals, 1234 gets its thousands separator, and the item inserted by
    // SQL without a price shows none.
    EXPECT_TRUE(shown.contains("12.50")) << shown.join(" ").toStdString();
    EXPECT_TRUE(shown.contains("1,234.00")) << shown.join(" ").toStdString();
    EXPECT_TRUE(shown.contains("")) << shown.join(" ").toStdString();

    // A client's limit, balance and authorized amount, as the client page first shows them.
    Exec("insert into Client (fname, lname, accountlimit, accountbalance) values ('Ann', 'Limitless', 100, 5)");
    dm.qryClients->Open();
    ASSERT_TRUE(dm.qryClients->Locate("lname", "Limitless"));
    // The third column is calculated, 100 - 5 = 95, and must take the same format as the two
    // stored ones.
    for (auto [field, text] : {std::pair{"accountlimit", "100.00"}, std::pair{"accountbalance", "5.00"},
                               std::pair{"authorizedamount", "95.00"}})
        EXPECT_EQ(dm.qryClients->FieldByName(QLatin1String(field)).DisplayText(), QLatin1String(text)) << field;
}

TEST_F(DMDatasetsTest, TheOrderListFollowsTheCurrentOrder)
{
    // Created before qryOrders opens, since the data module reports to the list as the current
    // order changes.
    FakeOrderList list;
    Exec("insert into SOrder (orderid, orderno, status) values (2, 2, 0)");
    // An open order can always be shown and opens on a double click. A closed one can be shown
    // only while ShowClosedOrders is on, and even then a double click does not open it.
    struct Case
    {
        int orderid;
        bool showClosed, showEnabled, open;
        const char *statusname;
    } cases[] = {
        {2, false, true, true, "open"},
        {1, false, false, false, "closed"},
        {1, true, true, false, "closed"},
    };
    dm.qryOrders->Open();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.orderid);
        // Set before the move, because the list is told about an order when it becomes the current
        // one; changing the global afterwards would leave the earlier answer in place.
        ShowClosedOrders = c.showClosed;
        dm.qryOrders->Locate("orderid", c.orderid == 1 ? 2 : 1); // move away, then back
        ASSERT_TRUE(dm.qryOrders->Locate("orderid", c.orderid));
        EXPECT_EQ(list.ShowEnabled, c.showEnabled);
        EXPECT_EQ(list.OpenOnDoubleClick, c.open);
        EXPECT_EQ(dm.qryOrders->FieldByName("statusname").AsString(), QLatin1String(c.statusname));
    }
    // A global that the fixture does not restore, so it is put back here for the tests that
    // follow.
    ShowClosedOrders = false;
}

TEST_F(DMDatasetsTest, NamesOfVendorsSlipsAndAccountMovements)
{
    // The three vendors cover the three ways to a name: the company if there is one, else first
    // and last name, else the last name alone with no blank in front.
    Exec("insert into Vendor (vendorid, fname, lname, company) values (1, 'Tom', 'Ray', 'Fresh Ltd')");
    Exec("insert into Vendor (vendorid, fname, lname, company) values (2, 'Tom', 'Ray', '')");
    Exec("insert into Vendor (vendorid, fname, lname) values (3, '', 'Ray')");
    Exec("insert into VOrder (vorderid, vendorid, ordertype, status) values (1, 1, 0, 1)");
    Exec("insert into VOrder (vorderid, vendorid, ordertype, status) values (2, 2, 0, 0)");
    Exec("insert into VOrder (vorderid, vendorid, ordertype, status) values (3, 3, 0, 0)");
    Exec("insert into StockLoc (stocklocid, name) values (7, 'Bar')");
    // Location 99 does not exist, so the slip has one location with a name and one without; the
    // missing one must give null and not drop the slip.
    Exec("insert into TSlip (tslipid, fromstocklocid, tostocklocid, status) values (1, 7, 99, 0)");
    dm.qryVendorLookup->Open();
    for (const char *name : {"Fresh Ltd", "Tom Ray", "Ray"}) {
        EXPECT_EQ(dm.qryVendorLookup->FieldByName("name").AsString(), QLatin1String(name));
        dm.qryVendorLookup->Next();
    }
    dm.qryVOrders->ParamByName("ordertype").SetAsInteger(0);
    dm.qryVOrders->Open();
    EXPECT_EQ(dm.qryVOrders->FieldByName("statusname").AsString(), "closed");
    EXPECT_EQ(dm.qryVOrders->FieldByName("vendorname").AsString(), "Fresh Ltd");
    // A person shows by name, as in the vendor list; a renamed vendor shows anew when the list opens again.
    const auto vendorNames = [&] {
        // Walks from First on each call, so it can be called again after a reopen. It leaves the
        // dataset past its last row.
        QStringList names;
        for (dm.qryVOrders->First(); !dm.qryVOrders->Eof(); dm.qryVOrders->Next())
            names << dm.qryVOrders->FieldByName("vendorname").AsString();
        return names;
    };
    EXPECT_EQ(vendorNames(), QStringList({"Fresh Ltd", "Tom Ray", "Ray"}));
    Exec("update Vendor set fname = 'Thomas' where vendorid = 2");
    dm.qryVOrders->Close();
    dm.qryVOrders->Open();
    EXPECT_EQ(vendorNames(), QStringList({"Fresh Ltd", "Thomas Ray", "Ray"}));
    dm.qryTSlips->Open();
    EXPECT_EQ(dm.qryTSlips->FieldByName("statusname").AsString(), "open");
    EXPECT_EQ(dm.qryTSlips->FieldByName("fromstocklocname").AsString(), "Bar");
    EXPECT_TRUE(dm.qryTSlips->FieldByName("tostocklocname").IsNull());

    // For type 1 the sign of the amount decides: zero and above is a withdrawal, below zero a
    // deposit. The other types have one name each here.
    struct Case
    {
        int movetypeid;
        const char *amount, *name;
    } cases[] = {{1, "5", "Withdraw from Account"},
                 {1, "0", "Withdraw from Account"},
                 {1, "-5", "Deposit into Account"},
                 {2, "80", "Room Charge"},
                 {0, "12.5", "Sales Order"}};
    Dataset moves(dm.co);
    // rdb$database is Firebird's one-row system table, so the query returns exactly the two
    // parameters as a row and needs no stored movement. The casts give the parameters a type,
    // which the server cannot derive from a bare select list.
    moves.SetSQL(
        "select cast(:movetypeid as integer) as movetypeid, cast(:amount as decimal(18,4)) as amount "
        "from rdb$database");
    // The column and its handler are set up before the first Open, as the name is computed when a
    // row is read.
    moves.AddCalculatedField("movetypename");
    moves.OnCalcFields = SetAccountMoveTypeName;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Parameters take effect at Open, so each case closes the dataset, sets both and opens it
        // again. On the first pass it is not open yet, and Close has nothing to do.
        moves.Close();
        moves.ParamByName("movetypeid").SetAsInteger(c.movetypeid);
        moves.ParamByName("amount").SetAsString(c.amount);
        moves.Open();
        EXPECT_EQ(moves.FieldByName("movetypename").AsString(), QLatin1String(c.name));
    }
}
