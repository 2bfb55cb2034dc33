/*
 * Runs a real main window over a fresh database and triggers its actions one after another, as a
 * user clicking through the menus would. Each step is judged by state the shell and the pages
 * share: DockedForm, the page pointers, the header's caption and the data module's queries.
 * Services and preferences are in place before the window is built, and the rights before
 * ApplyRoleRights reads them. Much of this setup lives in globals that outlive the test, so its
 * last lines clear them again.
 */
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/LoginValues.h"
#include "data/Prefs.h"
#include "data/SecRights.h"
#include "data/SettingsGlobals.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/system/AppFolder.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "logic/FormHelpers.h"
#include "pos/PosPages.h"
#include "pos/catalog/ItemCats.h"
#include "pos/catalog/ItemMods.h"
#include "pos/catalog/Items.h"
#include "pos/orders/TablesPlan.h"
#include "pos/setup/ChooseCurrentLocations.h"
#include "shell/MainCommands.h"
#include "shell/MainWindow.h"
#include "tests/dbsupport/SchemaDb.h"
#include "tests/dbsupport/TestPrompt.h"
#include "tests/support/TestSupport.h"
#include <QAction>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The main window with the point of sale's pages on a fresh database, an administrator with every right
// logged in: the commands of the pages that exist open them, the others stay disabled.
TEST(PosCommandsTest, TheCommandsOfBuiltPagesDockThemAndTheOthersStayDisabled)
{
    AppFolder = ProgramDir() + "/";
    ResetSettingsGlobals();
    AskForFeedback = false;
    QTemporaryDir dir;
    TfrmDM dm;
    OpenCurrentSchema(dm, dir.path());
    TestPrompt prompt;
    Prefs = std::make_unique<TPrefs>();
    Prefs->LoadPrefs(TKeltroMemIniFile());
    // Set after LoadPrefs, because loading from the empty ini file would overwrite them. The
    // tables plan and inventory commands are expected to be enabled further down.
    Prefs->UseTables = Prefs->UseInventoryModule = true;
    TPosPages pages;
    Services::Register<TPosServices>(&pages);
    TCurrentLocationsDialog currentLocations;
    // Both registrations hand out the address of a local object, so they have to be withdrawn
    // before this function returns.
    Services::Register<TCurrentLocations>(&currentLocations);
    {
        // The inner block destroys the window while the data module, the pages and Prefs are still
        // alive.
        TfrmMain main;
        LoginOK = IsAdmin = IsInvClerk = IsPurchMan = true;
        WorkerRights.fill(true);
        // Has to follow the flags and WorkerRights above, whose current state it applies to the
        // commands.
        main.ApplyRoleRights();
        main.show();
        const auto action = [&](const char *name) { return main.Commands->Action(QLatin1String(name)); };

        for (const char *name :
             {"actItems", "actItemCats", "actItemMods", "actShifts", "actDiscounts", "actOrderTypes",
              "actOrderTags", "actPriceLevels", "actWorkstations", "actSalesLocations", "actStockLocations",
              "actChooseLocations", "actTablesPlan", "actInvCats", "actInvUnits", "actPhysInv"})
            EXPECT_TRUE(action(name)->isEnabled()) << name;
        // Every right has been granted, so a missing right cannot be what keeps these three
        // disabled.
        for (const char *name : {"actVendors", "actPurchaseOrders", "actStoreSync"})
            EXPECT_FALSE(action(name)->isEnabled()) << name;

        action("actItems")->trigger();
        ASSERT_TRUE(frmItems);
        EXPECT_EQ(DockedForm.data(), frmItems.data());
        EXPECT_EQ(main.pnlHeader->Caption(), "Items");
        EXPECT_TRUE(dm.qryItems->Active());
        EXPECT_FALSE(frmItems->close()) << "a docked page refuses to close";
        action("actItemCats")->trigger();
        EXPECT_FALSE(dm.qryItems->Active()) << "a hidden items page closes its list";
        ASSERT_TRUE(frmItemCats);
        EXPECT_EQ(DockedForm.data(), frmItemCats.data());
        EXPECT_EQ(main.pnlHeader->Caption(), "Item Categories");
        EXPECT_TRUE(dm.qryItemCats->Active());
        action("actItemMods")->trigger();
        EXPECT_EQ(DockedForm.data(), frmItemMods.data());
        EXPECT_EQ(main.pnlHeader->Caption(), "Item Modifiers");
        EXPECT_FALSE(dm.qryItemCats->Active()) << "a hidden categories page closes its lists";
        EXPECT_TRUE(dm.tblModifier->Active());
        // The set-up lists and the shifts dock with their captions.
        for (const auto &[name, caption] : std::initializer_list<std::pair<const char *, const char *>>{
                 {"actShifts", "Shifts"},
                 {"actDiscounts", "Discounts"},
                 {"actOrderTypes", "Order Types"},
                 {"actOrderTags", "Order Tags"},
                 {"actPriceLevels", "Price Levels"},
                 {"actWorkstations", "Workstations"},
                 {"actSalesLocations", "Sales Locations"},
                 {"actStockLocations", "Stock Locations"},
                 {"actInvCats", "Inventory Categories"},
                 {"actInvUnits", "Inventory Units"}}) {
            action(name)->trigger();
            EXPECT_EQ(main.pnlHeader->Caption(), caption) << name;
            // The null test comes first so that a page that failed to dock gives a failed check
            // with its action's name and not a crash.
            EXPECT_TRUE(DockedForm && DockedForm->isVisible()) << name;
        }
        // The tables plan docks in arrange mode, its header naming the mode.
        action("actTablesPlan")->trigger();
        ASSERT_TRUE(frmTablesPlan);
        EXPECT_EQ(DockedForm.data(), frmTablesPlan.data());
        EXPECT_EQ(main.pnlHeader->Caption(), "Tables Plan: drag-n-drop tables into desired position");
        EXPECT_EQ(static_cast<TfrmTablesPlan *>(frmTablesPlan.data())->PlanMode, 0);
        EXPECT_TRUE(prompt.Errors.isEmpty());
        delete frmItemCats.data();
        delete frmItemMods.data();
    }
    Services::Register<TPosServices>(nullptr);
    Services::Register<TCurrentLocations>(nullptr);
    Prefs.reset();
    LoginOK = IsAdmin = IsInvClerk = IsPurchMan = false;
    WorkerRights.fill(false);
    // The local dm is about to go out of scope, so the global is cleared and a later test cannot
    // reach the destroyed data module through it.
    frmDM = nullptr;
}
