#pragma once
#include "benchmarks/BenchDatabase.h"
#include "data/DM.h"
#include <QApplication>
#include <QTemporaryDir>

// The offscreen application of a window benchmark with the benchmark's command line read, and its data
// module, connected to a new database named File in a temporary folder and set as frmDM while this lives.
class BenchApp
{
public:
    BenchApp(int &argc, char **argv, const QString &File) : app(offscreen(argc), argv)
    {
        benchmark::Initialize(&argc, argv);
        ConnectNewBenchDatabase(dm.co, dir.filePath(File));
        frmDM = &dm;
    }
    ~BenchApp()
    {
        frmDM = nullptr;
        benchmark::Shutdown();
    }
    BenchApp(const BenchApp &) = delete;
    BenchApp &operator=(const BenchApp &) = delete;

    QApplication app;
    QTemporaryDir dir;
    TfrmDM dm;

private:
    // Sets the platform before the application reads it.
    static int &offscreen(int &argc)
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return argc;
    }
};
