// The time from starting the program to its login window on the screen, against a bare Qt program that shows
// one window with two labelled fields and a button, the least a login window needs (an empty window lays out no
// text and loads no font): the side the program is judged against. The bare window runs a second time with the
// shared libraries the program loads preloaded (those its features call into), shown beside it, not judged, for
// what the program does beyond loading them. All run as child processes, offscreen, with a home folder of
// their own whose database was made by a first, untimed start and whose settings skip the welcome note. They
// start in turn, the bare windows before each start of the program, and the ratio is of their medians, so that
// a change in the load of a shared machine during the run weighs on every side alike.
#include "data/DM.h"
#include "foundation/system/AtomicFile.h"
#include "foundation/system/Installation.h"
#include "foundation/text/ConfigFileForm.h"
#include "foundation/text/KeltroMemIniFile.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

namespace {

QTemporaryDir &home()
{
    static QTemporaryDir dir;
    return dir;
}

// Seconds from the start of Program to its "shown" line; Preload: shared libraries loaded before its own.
double timeToShown(const QString &Program, const QString &WindowName, const QString &Preload = QString())
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", home().path());
    env.insert("KELTRO_EXIT_WHEN_SHOWN", WindowName);
    if (!Preload.isEmpty()) env.insert("LD_PRELOAD", Preload);
    p.setProcessEnvironment(env);
    QElapsedTimer timer;
    timer.start();
    p.start(Program, {});
    while (!p.canReadLine() && p.waitForReadyRead(30000)) {}
    const double seconds = timer.nsecsElapsed() / 1e9;
    const bool shown = p.readLine().startsWith("shown");
    p.waitForFinished(30000);
    if (!shown) throw std::runtime_error("no window was shown");
    return seconds;
}

const QString Program = QStringLiteral(KELTRO_PROGRAM_DIR "/tuvo");
const QString Bare = QStringLiteral(KELTRO_BENCHMARK_DIR "/bare_window");
const QString FirstWindow = QStringLiteral("frmLogin");

// The paths of the shared libraries the program loads at its start, as the dynamic loader lists them.
QString programLibraries()
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LD_TRACE_LOADED_OBJECTS", "1");
    p.setProcessEnvironment(env);
    p.start(Program, {});
    p.waitForFinished(30000);
    QStringList paths;
    for (const QByteArray &line : p.readAllStandardOutput().split('\n')) {
        const int arrow = line.indexOf("=> /");
        if (arrow < 0) continue;
        paths << QString::fromLocal8Bit(line.mid(arrow + 3, line.indexOf(" (", arrow) - arrow - 3));
    }
    if (paths.isEmpty()) throw std::runtime_error("the program's libraries could not be listed");
    return paths.join(QLatin1Char(' '));
}

// The settings of the benchmark's home folder: the welcome note is not shown.
void writeSettings()
{
    qputenv("HOME", home().path().toUtf8());
    QDir().mkpath(DefaultDataFolder());
    TKeltroMemIniFile ini;
    ini.WriteBool(QStringLiteral("Welcome"), QStringLiteral("DontShow"), true);
    const TInstallation installation(QStringLiteral(KELTRO_PROGRAM_DIR "/installation.ini"));
    WriteFileAtomically(DefaultDataFolder() + QStringLiteral("default.cfg"),
                        ConfigFileText(ini, installation.ConfigKeyText()), OwnerFileMode);
}

std::vector<double> bareSeconds, linkedSeconds, programSeconds;
std::size_t libraryCount = 0;

double median(std::vector<double> Values)
{
    std::sort(Values.begin(), Values.end());
    const std::size_t n = Values.size();
    return n % 2 ? Values[n / 2] : (Values[n / 2 - 1] + Values[n / 2]) / 2;
}

void BM_ProgramStartUp(benchmark::State &state)
{
    writeSettings();
    timeToShown(Program, FirstWindow); // the first start makes the database
    const QString libraries = programLibraries();
    libraryCount = libraries.count(QLatin1Char(' ')) + 1;
    for (auto _ : state) {
        bareSeconds.push_back(timeToShown(Bare, ""));
        linkedSeconds.push_back(timeToShown(Bare, "", libraries));
        const double s = timeToShown(Program, FirstWindow);
        programSeconds.push_back(s);
        state.SetIterationTime(s);
    }
}

BENCHMARK(BM_ProgramStartUp)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (!bareSeconds.empty()) {
        std::printf("ratio start-up to %s / bare window with two labelled fields and a button (the least a "
                    "login window needs; medians of %zu starts in turn: %.1f ms / %.1f ms): %.2f\n",
                    qPrintable(FirstWindow), programSeconds.size(), median(programSeconds) * 1e3,
                    median(bareSeconds) * 1e3, median(programSeconds) / median(bareSeconds));
        std::printf("not judged, the same against that window with the program's %zu shared libraries "
                    "preloaded (%.1f ms): %.2f\n",
                    libraryCount, median(linkedSeconds) * 1e3, median(programSeconds) / median(linkedSeconds));
    }
    benchmark::Shutdown();
    return 0;
}
