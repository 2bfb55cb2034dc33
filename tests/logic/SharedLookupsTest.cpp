/*
 * Checks small lookups that answer from global values, the installation's settings or an ini
 * object: cash denominations, centred text, status names, dates, an SQL filter for items and the
 * bill printer settings. The fixture only points AppFolder at the program folder and puts it back
 * afterwards. The tests themselves set the globals they need and restore them at their end, so a
 * new case has to clean up in the same way. The printer settings are built in memory, and a
 * FiscalPrinter object that exists during the call shows what LoadBillPrinterSettings chose.
 */
#include "logic/SharedLookups.h"
#include "data/DM.h"
#include "data/LoginValues.h"
#include "data/Prefs.h"
#include "data/SettingsGlobals.h"
#include "data/services/DeviceServices.h"
#include "data/services/Services.h"
#include "foundation/system/AppFolder.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "logic/WorkStation.h"
#include "tests/logic/FakeBillPrinter.h"
#include "tests/support/TestSupport.h"
#include <QDateTime>
#include <gtest/gtest.h>

namespace {

// The program folder with its installation settings, which the preferences and the fiscal defaults read.
class SharedLookups : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_savedFolder = AppFolder;
        // AppFolder ends in a slash, which ProgramDir leaves off.
        AppFolder = ProgramDir() + QLatin1Char('/');
    }
    void TearDown() override { AppFolder = m_savedFolder; }

private:
    QString m_savedFolder;
};

} // namespace

// Shows which rule wins. A country with its own list gets it even when the sign is "EUR", as 221
// does; only then does the euro sign or "eur" in any case, blanks ignored, choose the euro list;
// what is left gets the general list. The lists are compared as text, so "0.20" and "0.2" are
// different results.
TEST_F(SharedLookups, DefaultDenominations)
{
    struct Case
    {
        const char *name;
        int country;
        const char *sign;
        const char *expected;
    } cases[] = {
        {"own list", 15, "$", "100;50;20;10;5;2;1;0.5;0.2;0.1;0.05"},
        {"shared list", 202, "$", "1000;200;100;50;20;10;5;2;1;0.5;0.2;0.1;0.05;0.01"},
        {"own list before the euro", 221, "EUR", "100;50;20;10;5;2;1;0.5;0.2;0.1;0.05;0.02;0.01"},
        {"euro sign", 1, "\xe2\x82\xac", "500;100;50;20;10;5;2;1;0.5;0.20;0.10;0.05;0.02;0.01"},
        {"eur in any case, with a blank", 1, "eur ", "500;100;50;20;10;5;2;1;0.5;0.20;0.10;0.05;0.02;0.01"},
        {"any other", 1, "$", "100;50;20;10;5;2;1;0.5;0.25;0.1;0.05;0.01"},
    };
    for (const Case &c : cases) {
        // The euro sign is given as its UTF-8 bytes; the plain signs read the same in this
        // encoding.
        CurrencySign = QString::fromUtf8(c.sign);
        EXPECT_EQ(DefaultDenominations(c.country), QString::fromLatin1(c.expected)) << c.name;
    }
    ResetSettingsGlobals();
}

TEST_F(SharedLookups, SmallHelpers)
{
    // Of the three blanks to spread, one goes to the left and two to the right: the odd one is put
    // after the text. A text longer than the width is cut at its end.
    EXPECT_EQ(CenterText(QStringLiteral("AB"), 5), QStringLiteral(" AB  "));
    EXPECT_EQ(CenterText(QStringLiteral("ABCDEF"), 4), QStringLiteral("ABCD"));
    EXPECT_EQ(CenterText(QString(), 3), QStringLiteral("   "));
    EXPECT_EQ(OrderStatusName(0), QStringLiteral("open"));
    // A status without a name of its own, here 7, reads as open.
    EXPECT_EQ(OrderStatusName(7), QStringLiteral("open"));
    EXPECT_EQ(OrderStatusName(1), QStringLiteral("closed"));
    EXPECT_EQ(OrderStatusName(3), QStringLiteral("z-closed"));
    // Pairs of status and expected icon; 8 gives icon 3, and 4 has no icon of its own and falls
    // back to 0.
    const int icons[][2] = {{0, 0}, {1, 1}, {2, 2}, {8, 3}, {4, 0}};
    for (const auto &i : icons)
        EXPECT_EQ(LineStatusIcon(i[0]), i[1]) << i[0];
    EXPECT_EQ(BoolToFlagText(true), QStringLiteral("1"));
    const QDateTime t(QDate(2025, 3, 15), QTime(9, 5, 7, 42));
    EXPECT_EQ(FormatIsoDateTime(false, t), QStringLiteral("2025-03-15T09:05:07Z"));
    // The milliseconds are padded to three digits, so 42 becomes ".042".
    EXPECT_EQ(FormatIsoDateTime(true, t), QStringLiteral("2025-03-15T09:05:07.042Z"));
}

TEST_F(SharedLookups, SalesLocationItemFilter)
{
    Prefs = std::make_unique<TPrefs>();
    CurrentSalesLocID = 4;
    // The location is set but the preference is still off, and the preference decides: the filter
    // stays empty.
    EXPECT_EQ(SalesLocationItemFilter(), QString());
    Prefs->UseSalesLocations = true;
    // The filter starts with " and " and ends with a blank, so it can be added to a where clause
    // that already has a condition.
    EXPECT_EQ(
        SalesLocationItemFilter(),
        QStringLiteral(" and itemid in (select distinct itemid from ITEMSALESLOC where saleslocid=4) "));
    Prefs.reset();
    CurrentSalesLocID = 0;
}

// The ini holds the same values for each driver, apart from the admin password, and the table says
// which of them each driver takes. An empty string means that the driver is not given the value
// although the ini or the worker's login has one.
TEST_F(SharedLookups, BillPrinterSettingsPerDriver)
{
    WorkerPassword = QStringLiteral("op-secret");
    const QString s = QStringLiteral("frmBillConfig");
    struct Case
    {
        const char *name, *driver;
        bool adminStored;
        const char *ldn, *port, *admin, *operator_, *service;
    } cases[] = {
        {"OPOS takes the printer name", "OPOS", true, "Fiscal1", "", "", "", ""},
        {"automation object: port and passwords", "SlpFp", true, "", "COM3", "4711", "op-secret", ""},
        {"automation object: factory password of the installation", "SlpFp", false, "", "COM3", "740258",
         "op-secret", ""},
        {"serial driver: port only", "SUP-80FP", true, "", "COM3", "", "", ""},
        {"tax service", "FijiSDC", true, "", "", "", "", "4711|https://sdc.example|AC9"},
        {"command-line driver: the port it gives its tool", "FPrint", true, "", "COM3", "", "", ""},
    };
    for (const Case &c : cases) {
        TKeltroMemIniFile ini;
        ini.WriteString(s, QStringLiteral("BillPrinterName"), QStringLiteral("Fiscal1"));
        ini.WriteInteger(s, QStringLiteral("PrinterType"), 4);
        ini.WriteBool(s, QStringLiteral("IsFiscalPrinter"), true);
        ini.WriteString(s, QStringLiteral("FiscPrinterInterface"), QLatin1String(c.driver));
        ini.WriteString(s, QStringLiteral("COMPort"), QStringLiteral("COM3"));
        // Left out in one case, so that the admin password has to come from the installation's
        // settings, which are found through AppFolder.
        if (c.adminStored) ini.WriteString(s, QStringLiteral("AdminPassword"), QStringLiteral("4711"));
        ini.WriteString(s, QStringLiteral("ServerURL"), QStringLiteral("https://sdc.example"));
        ini.WriteString(s, QStringLiteral("AccessCode"), QStringLiteral("AC9"));
        // A new object for each case, made before the settings are loaded, so it holds the values
        // of this case only.
        FiscalPrinter printer;
        LoadBillPrinterSettings(ini);
        EXPECT_EQ(printer.Driver, QLatin1String(c.driver)) << c.name;
        EXPECT_TRUE(printer.Training) << c.name;
        EXPECT_EQ(printer.LDN, QLatin1String(c.ldn)) << c.name;
        EXPECT_EQ(printer.Port, QLatin1String(c.port)) << c.name;
        EXPECT_EQ(printer.Admin, QLatin1String(c.admin)) << c.name;
        EXPECT_EQ(printer.Operator, QLatin1String(c.operator_)) << c.name;
        // The tax service gets one text: admin password, server address and access code, joined by
        // "|".
        EXPECT_EQ(printer.Service, QLatin1String(c.service)) << c.name;
        EXPECT_EQ(BillPrinterName, QStringLiteral("Fiscal1"));
        EXPECT_EQ(PrinterType, 4);
        EXPECT_TRUE(IsFiscalPrinter);
    }
    // Without a fiscal printer no driver is chosen; the defaults apply to missing keys.
    FiscalPrinter printer;
    LoadBillPrinterSettings(TKeltroMemIniFile());
    EXPECT_EQ(printer.Driver, QString());
    EXPECT_EQ(PrinterType, 1);
    EXPECT_FALSE(IsFiscalPrinter);
    EXPECT_FALSE(UseCashDrawer);
    EXPECT_EQ(ModifierIndent, 3);
    TKeltroMemIniFile indented;
    indented.WriteInteger(s, QStringLiteral("ModifierIndent"), 5);
    LoadBillPrinterSettings(indented);
    EXPECT_EQ(ModifierIndent, 5);
    // Loading an empty ini brings the printer globals back to their defaults, so the indent of 5
    // does not reach later tests.
    LoadBillPrinterSettings(TKeltroMemIniFile());
    WorkerPassword.clear();
}
