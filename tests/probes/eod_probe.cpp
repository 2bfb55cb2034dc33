// The end of day in a process of its own, for the test that kills it at random moments. Usage: eod_probe
// <database file> <program folder> <data folder> <printed file>. Opens the database through the embedded
// engine and finishes the end of day that is due; without one, and before the first end of day, makes it
// (property close and backup chosen). The bill printer appends what it prints to the printed file. Exits 0
// when every step was done.
#include "data/DM.h"
#include "data/LoginValues.h"
#include "data/Prefs.h"
#include "data/SettingsFile.h"
#include "data/SettingsGlobals.h"
#include "data/services/Prompt.h"
#include "data/services/Services.h"
#include "devices/printing/BillPrinter.h"
#include "devices/printing/POSPrinter.h"
#include "foundation/system/AppFolder.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "logic/SharedLookups.h"
#include "reports/endofday/EndOfDay.h"
#include <QApplication>
#include <cstdio>

namespace {

struct ProbePrompt : TPrompt
{
    void ShowError(const AppError &error) override
    {
        std::fprintf(stderr, "%s\n", error.fullText().toLocal8Bit().constData());
    }
    bool Confirm(const QString &) override { return true; }
    bool AskYesNo(const QString &, const QString &) override { return true; }
    bool AskWarning(const QString &, const QString &) override { return true; }
    void ShowMessage(const QString &) override {}
    void ShowWarning(const QString &, const QString &) override {}
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 5) return 2;
    AppFolder = QString::fromLocal8Bit(argv[2]) + QLatin1Char('/');
    ProbePrompt prompt;
    Services::Register<TPrompt>(&prompt);
    try {
        TfrmDM dm;
        frmDM = &dm;
        dm.AutoReconnect = false;
        dm.DataFolder = QString::fromLocal8Bit(argv[3]) + QLatin1Char('/');
        dm.co.Database = QString::fromLocal8Bit(argv[1]);
        dm.co.User = QStringLiteral("SYSDBA");
        dm.co.Connect();
        MemIni = std::make_unique<TKeltroMemIniFile>();
        Prefs = std::make_unique<TPrefs>();
        const QString section = QStringLiteral("frmBillConfig");
        MemIni->WriteInteger(section, QStringLiteral("PrinterType"), 4);
        MemIni->WriteString(section, QStringLiteral("PrnCommand"),
                            QStringLiteral("sh -c \"cat $0 >> $1\" <billfile> ") +
                                QString::fromLocal8Bit(argv[4]));
        LoadBillPrinterSettings(*MemIni);
        BillPrinter = new TPOSPrinter;
        Prefs->ZOutPrintMode = 1;
        Prefs->UseTickets = true;
        CurrentWorkerID = dm.co.SelectValue(QStringLiteral("select min(workerid) from Worker")).toInt();
        TEndOfDayDue due = ReadEndOfDayDue(dm.co);
        if (due.Steps == 0 && NewestZSiteId(dm.co) == 0) {
            due.Steps = edsZOut | edsBackup;
            due.ZSiteId =
                CloseBusinessDay(dm.co, CurrentWorkerID, QDateTime::currentDateTime(), 0, due.Steps);
        }
        const bool done = FinishEndOfDay(dm.co, due);
        delete BillPrinter;
        BillPrinter = nullptr;
        dm.co.Disconnect();
        frmDM = nullptr;
        return done ? 0 : 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
