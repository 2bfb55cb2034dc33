#pragma once
#include "benchmarks/BenchDatabase.h"
#include "data/DM.h"
#include "data/DbUpgrader.h"
#include "data/Prefs.h"
#include <QFile>

// A year of sales in 2024, kept in the build folder and made only when it is missing (making it takes a
// while): 250,000 closed orders of four lines each at one of 20 tables, about 683 a day from 08:00, every
// tenth order divided in two parts and every fifth with a discount rate; 200 items in 10 categories, every
// 50th line a return, every third line with a modifier. Connected on co through the embedded engine, its index
// statistics computed.
inline void ConnectSalesYearDatabase(Connection &co)
{
    const QString path =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("sales-year.fdb"));
    // The program folder of the build, whose installation settings the connection reads.
    AppFolder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/"));
    if (!QFile::exists(path)) {
        const QString work = path + QStringLiteral(".part");
        QFile::remove(work);
        NewBenchDatabase(work);
        Connection maker;
        maker.Database = work;
        maker.User = QStringLiteral("SYSDBA");
        maker.Connect();
        for (const char *table : {"MenuMod", "MenuItem", "SOrder", "Item", "ItemCat", "RTable"})
            maker.Run(QStringLiteral("delete from %1").arg(QLatin1String(table)), {});
        ClosedOrderWrites history(maker);
        maker.Run(
            QStringLiteral(
                "execute block as declare i integer = 0; declare n integer; declare l integer; "
                "declare d timestamp; declare price decimal(18,4); declare sub decimal(18,4); begin "
                "while (i < 10) do begin insert into ItemCat (itemcatid, name) values (:i + 1, 'Category ' "
                "|| "
                ":i); i = i + 1; end "
                "i = 0; while (i < 200) do begin insert into Item (itemid, code, name, price, itemcatid) "
                "values (:i + 1, 'I' || lpad(:i, 3, '0'), 'Item ' || :i, 2 + mod(:i, 40), mod(:i, 10) + 1); "
                "i = i + 1; end "
                "i = 0; while (i < 20) do begin insert into RTable (tableid, code) values (:i + 1, 'T' || "
                "lpad(:i + 1, 2, '0')); i = i + 1; end "
                "i = 0; while (i < 250000) do begin "
                "d = dateadd(mod(:i, 366) day to dateadd(mod(:i / 366, 683) * 1 minute to timestamp "
                "'2024-01-01 08:00')); sub = 0; l = 0; "
                "while (l < 4) do begin n = 4 * :i + :l; price = 2 + mod(:n * 7, 40); "
                "if (mod(:n, 50) = 49) then price = -price; "
                "insert into MenuItem (menuitemid, orderid, itemid, qty, price, status) values (:n + 1, :i + "
                "1, "
                "mod(:n * 7, 200) + 1, 1 + mod(:n, 3), :price, 1); sub = sub + (1 + mod(:n, 3)) * :price; "
                "if (mod(:n, 3) = 0) then begin insert into MenuMod (menumodid, menuitemid, modifierid, qty, "
                "price) values (:n / 3 + 1, :n + 1, 1, 1, 0.5); sub = sub + 0.5; end "
                "l = l + 1; end "
                "insert into SOrder (orderid, orderno, status, ordertype, tableid, sdate, edate, subtotal, "
                "total, partscount, disc_perc) values (:i + 1, :i + 1, 1, 1, mod(:i, 20) + 1, "
                "dateadd(-30 minute to :d), :d, :sub, :sub * 1.1, iif(mod(:i, 10) = 0, 2, 1), "
                "iif(mod(:i, 5) = 0, 10, 0)); i = i + 1; end end"),
            {});
        history.Commit();
        maker.Disconnect();
        if (!QFile::rename(work, path)) throw std::runtime_error("cannot keep the sales year database");
    }
    co.Database = path;
    co.User = QStringLiteral("SYSDBA");
    co.Connect();
    // The index statistics as the end of day leaves them (a database kept from before has none), so that the
    // engine chooses its plans as it does for a shop's year of sales.
    ComputeIndexStatistics(co);
}

// The main data module on the year of sales with the default settings, for as long as it lives.
struct TSalesYearModule
{
    TfrmDM dm;
    TSalesYearModule()
    {
        ConnectSalesYearDatabase(dm.co);
        frmDM = &dm;
        Prefs = std::make_unique<TPrefs>();
    }
    ~TSalesYearModule() { frmDM = nullptr; }
};
