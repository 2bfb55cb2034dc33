/*
 * Small helpers used across the program. LoadBillPrinterSettings is the one with lasting effect:
 * it fills the printer globals from the settings and, for a fiscal printer, passes the values on
 * to the device service. The others work from their arguments and the settings as they stand at
 * the call, so a changed setting shows the next time they are used.
 */
#include "logic/SharedLookups.h"
#include "data/LoginValues.h"
#include "data/Prefs.h"
#include "data/SettingsFile.h"
#include "data/SettingsGlobals.h"
#include "data/services/DeviceServices.h"
#include "data/services/Prompt.h"
#include "data/services/Services.h"
#include "foundation/system/Errors.h"
#include "foundation/system/Installation.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "foundation/text/Translator.h"
#include "logic/WorkStation.h"
#include <QDateTime>

QString BillPrinterName;
int PrinterType = 1;
bool UseCashDrawer = false;
QString CashDrawerLDN;
bool IsFiscalPrinter = false;
int ModifierIndent = 3;

int LineStatusIcon(int Status)
{
    switch (Status) {
    case 1:
        return 1;
    case 2:
        return 2;
    case 8:
        return 3;
    default:
        return 0;
    }
}

// A key missing from Ini sets its global back to the default given here, so a reload leaves
// nothing over from the settings read before.
void LoadBillPrinterSettings(const TKeltroMemIniFile &Ini)
{
    const QString section = QStringLiteral("frmBillConfig");
    auto text = [&](const char *Key, const QString &Default = QString()) {
        return Ini.ReadString(section, QLatin1String(Key), Default);
    };
    BillPrinterName = text("BillPrinterName");
    PrinterType = Ini.ReadInteger(section, QStringLiteral("PrinterType"), 1);
    UseCashDrawer = Ini.ReadBool(section, QStringLiteral("UseCashDrawer"), false);
    CashDrawerLDN = text("CashDrawerLDN");
    IsFiscalPrinter = Ini.ReadBool(section, QStringLiteral("IsFiscalPrinter"), false);
    ModifierIndent = Ini.ReadInteger(section, QStringLiteral("ModifierIndent"), 3);
    auto *printer = Services::Slot<TFiscalPrinterService>();
    // The globals are already filled at this point, so they are valid even when no fiscal printer
    // is in use or its service is absent.
    if (!IsFiscalPrinter || !printer) return;

    // The driver is selected first, because the name read back from the service decides below
    // which values are handed over. The branches thus follow what the service reports, not the
    // text of the setting.
    printer->SelectFiscalDriver(text("FiscPrinterInterface", QStringLiteral("OPOS")));
    // A missing key means training mode: live operation has to be switched on by an explicit
    // setting.
    printer->SetTrainingMode(Ini.ReadBool(section, QStringLiteral("UseTrainingMode"), true));
    const QString driver = printer->FiscalDriverName();
    const QString port = text("COMPort", QStringLiteral("COM1"));
    if (driver == QLatin1String("OPOS")) {
        // This driver addresses the printer by its device name, so the bill printer's name is
        // passed and the COM port is not used.
        printer->SetFiscalLDN(BillPrinterName);
    } else if (driver == QLatin1String("SlpFp")) {
        printer->SetFiscalComPort(port);
        // The device's factory password is a value of the installation, read only for this driver.
        const QString admin = Ini.ValueExists(section, QStringLiteral("AdminPassword"))
                                  ? text("AdminPassword")
                                  : TInstallation().Value(QStringLiteral("FiscalAdminPassword"));
        printer->SetFiscalPasswords(admin, WorkerPassword);
    } else if (driver == QLatin1String("KubeFP") || driver == QLatin1String("QPrintFP") ||
               driver == QLatin1String("SUP-80FP") || driver == QLatin1String("FPrint")) {
        printer->SetFiscalComPort(port);
    } else if (driver == QLatin1String("FijiSDC")) {
        printer->SetFiscalService(text("AdminPassword"), text("ServerURL"), text("AccessCode"));
    }
}

// The country decides first and CurrencySign is looked at only when no case matches, so a listed
// country keeps its own list even with a euro sign in the settings. The values run from largest to
// smallest and use a point as decimal separator whatever the locale.
QString DefaultDenominations(int CountryId)
{
    switch (CountryId) {
    case 15:
        return QStringLiteral("100;50;20;10;5;2;1;0.5;0.2;0.1;0.05");
    case 103:
        return QStringLiteral("100000;50000;20000;10000;5000;1000;500;200;100;50;25");
    case 117:
        return QStringLiteral("20;10;5;1;0.5;0.25;0.1;0.05;0.02;0.01;0.005");
    case 124:
    case 202:
        return QStringLiteral("1000;200;100;50;20;10;5;2;1;0.5;0.2;0.1;0.05;0.01");
    case 129:
        return QStringLiteral("100;50;10;5;1;0.5;0.2;0.1;0.05");
    case 130:
        return QStringLiteral("500;100;50;20;10;5;2;1;0.50;0.25;0.1;0.05;0.02;0.01");
    case 169:
        return QStringLiteral("1000;500;200;100;50;20;10;5;1;0.25;0.1;0.05;0.01");
    case 221:
        return QStringLiteral("100;50;20;10;5;2;1;0.5;0.2;0.1;0.05;0.02;0.01");
    default:
        break;
    }
    // The settings hold the symbol as text: the euro sign itself stands for the code-page character.
    if (CurrencySign.contains(QChar(0x20AC)) ||
        CurrencySign.contains(QLatin1String("EUR"), Qt::CaseInsensitive))
        return QStringLiteral("500;100;50;20;10;5;2;1;0.5;0.20;0.10;0.05;0.02;0.01");
    return QStringLiteral("100;50;20;10;5;2;1;0.5;0.25;0.1;0.05;0.01");
}

// The text starts with "and", so the query must already have a condition in its WHERE clause. The
// column itemid is not qualified, so it must be unambiguous among the query's tables.
QString SalesLocationItemFilter()
{
    if (!Prefs || !Prefs->UseSalesLocations) return QString();
    return QStringLiteral(" and itemid in (select distinct itemid from ITEMSALESLOC where saleslocid=%1) ")
        .arg(CurrentSalesLocID);
}

// MemIni may still be null, in which case the name is empty; TMailSettings::Current relies on this
// and calls it without a test.
QString GetPropertyName()
{
    return MemIni ? MemIni->ReadString(QStringLiteral("PropSettings"), QStringLiteral("Name"), QString())
                  : QString();
}

void ShowDoneMessage()
{
    ShowMessage(TranslateText(472, QStringLiteral("Done!")));
}

void ShowErrorMessage(const QString &Text)
{
    // The text is wrapped in an AppError so that it takes the same path to the user as a caught
    // error.
    ShowError(AppError(Text));
}

QString CenterText(const QString &Text, int Width)
{
    // A text of exactly Width characters also returns here, so the padding below has at least one
    // blank to place.
    if (Text.size() >= Width) return Text.left(Width);
    const qsizetype missing = Width - Text.size();
    // "ab" in width 5 misses 3 blanks: 3 / 2 = 1 goes before the text and the other 2 after it.
    return QString(missing / 2, QLatin1Char(' ')) + Text + QString(missing - missing / 2, QLatin1Char(' '));
}

// Gives the form in which flag columns are read elsewhere, such as "useevent" and "blink", which
// ShowPoleMessage compares with "1".
QString BoolToFlagText(bool Value)
{
    return Value ? QStringLiteral("1") : QStringLiteral("0");
}

// Without milliseconds the fraction is cut, not rounded: 09:05:07.999 becomes 09:05:07Z. The Z is
// literal text and converts nothing.
QString FormatIsoDateTime(bool WithMilliseconds, const QDateTime &Value)
{
    return Value.toString(WithMilliseconds ? QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")
                                           : QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
}
