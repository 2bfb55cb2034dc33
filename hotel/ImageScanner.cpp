/*
 * Scans a page by running the scanimage program as a child process. NewImageScanner chooses once:
 * a TSaneScanner when the program is found, else a TNoImageScanner that throws on every call.
 * Listing and scanning both go through runScanProgram, which waits for the child on a worker
 * thread. Sources has to succeed before Acquire, which accepts only names kept in m_listed.
 */
#include "hotel/ImageScanner.h"
#include "foundation/system/Errors.h"
#include "foundation/system/FileHelpers.h"
#include "foundation/text/Translator.h"
#include <QEventLoop>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

namespace {

// A page at the scanner's own resolution may take a while; a scanner that hangs should not hang the desk.
constexpr int ScanTimeoutMs = 120000;

// Written by the worker thread and read by the caller only after that thread has ended, so it
// needs no lock. The defaults describe a program that never started.
struct TScanRun
{
    bool Started = false, TimedOut = false;
    int ExitCode = -1;
    QByteArray Output;
    QString Errors;
};

// Runs the program on a thread of its own and processes the caller's events until it ends.
TScanRun runScanProgram(const QString &Program, const QStringList &Arguments, int TimeoutMs)
{
    TScanRun run;
    QThread *worker = QThread::create([&] {
        // Made inside the thread, so the process belongs to it and the blocking waits below hold
        // up only this thread.
        QProcess process;
        KeepFilesFromChildren(process);
        process.start(Program, Arguments);
        run.Started = process.waitForStarted();
        if (!run.Started) {
            run.Errors = process.errorString();
            return;
        }
        // After a kill the second wait lets the process end before its QProcess is destroyed and
        // its remaining output is read.
        if (!process.waitForFinished(TimeoutMs)) {
            run.TimedOut = true;
            process.kill();
            process.waitForFinished();
        }
        run.Output = process.readAllStandardOutput();
        run.Errors = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        // A crashed or killed program has no exit code of its own; -1 makes it fail the callers'
        // test for 0.
        run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    });
    QEventLoop loop;
    // Connected before the start, so the end of even a very short run is not missed.
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    // Repaints and timers go on, but clicks and keys are held back, so the user cannot start a
    // second scan during this one.
    if (!worker->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Joins the thread, after which run is complete and the worker can be deleted.
    worker->wait();
    delete worker;
    return run;
}

AppError notAvailable()
{
    return AppError(TranslateText(13211, QStringLiteral("Scanning is not available: the program scanimage "
                                                        "(package sane-utils) is not installed.")),
                    13211);
}

AppError cannotAcquire(const QString &Detail)
{
    return AppError(
        TranslateText(13210, QStringLiteral("Cannot acquire image from scanner. Please restart the "
                                            "computer or scanner")),
        13210, Detail);
}

} // namespace

std::unique_ptr<TImageScanner> NewImageScanner()
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("scanimage"));
    if (program.isEmpty()) return std::make_unique<TNoImageScanner>();
    return std::make_unique<TSaneScanner>(program, ScanTimeoutMs);
}

TSaneScanner::TSaneScanner(const QString &Program, int TimeoutMs) : m_program(Program), m_timeoutMs(TimeoutMs)
{
}

QList<TScanSource> TSaneScanner::Sources()
{
    // One device a line: its name, a tab, what it is. The format goes first: the list is written as soon as
    // its option is read.
    const TScanRun run = runScanProgram(
        m_program,
        {QStringLiteral("--formatted-device-list=%d\t%v %m %t%n"), QStringLiteral("--list-devices")},
        m_timeoutMs);
    if (!run.Started) throw AppError(notAvailable().message(), 13211, run.Errors);
    if (run.TimedOut || run.ExitCode != 0) throw cannotAcquire(run.Errors);
    // Cleared only after a good run, so a failed listing leaves the earlier names usable.
    m_listed.clear();
    for (const QByteArray &line : run.Output.split('\n')) {
        // For "x:1", a tab and "Flatbed", tab is 3: left(3) is the name and mid(4) the
        // description. Lines without a tab or a name are skipped, as is the empty piece after the
        // last line break.
        const qsizetype tab = line.indexOf('\t');
        if (tab <= 0) continue;
        m_listed.append(
            {QString::fromLocal8Bit(line.left(tab)), QString::fromLocal8Bit(line.mid(tab + 1)).trimmed()});
    }
    return m_listed;
}

QImage TSaneScanner::Acquire(const QString &Source)
{
    // Only a name the back end listed reaches the command line.
    const bool listed = std::any_of(m_listed.cbegin(), m_listed.cend(),
                                    [&](const TScanSource &s) { return s.Name == Source; });
    // Before the first successful Sources the list is empty, so every name is refused here.
    if (!listed) throw cannotAcquire(QString());
    const TScanRun run = runScanProgram(
        m_program, {QStringLiteral("--device-name=") + Source, QStringLiteral("--format=png")}, m_timeoutMs);
    if (!run.Started) throw AppError(notAvailable().message(), 13211, run.Errors);
    QImage image;
    // The tests run in order, so the output of a run that failed is never decoded, even if it
    // holds part of an image.
    if (run.TimedOut || run.ExitCode != 0 || !image.loadFromData(run.Output, "PNG"))
        throw cannotAcquire(run.TimedOut
                                ? TranslateText(13219, QStringLiteral("The scanner did not answer in time."))
                                : run.Errors);
    return image;
}

QList<TScanSource> TNoImageScanner::Sources()
{
    throw notAvailable();
}

QImage TNoImageScanner::Acquire(const QString &)
{
    throw notAvailable();
}
