/*
 * Sets up a throwaway CUPS installation in a temporary folder, starts cupsd on it and drives it
 * with the CUPS command line tools and libcups. The constructor does all the preparation and
 * reports trouble only through Error, so a test looks there first. AddQueue returns the path of a
 * job file, and WaitForJobs takes that path back together with the queue's name. RenderPdfPages
 * stands apart from the server and turns PDF bytes into PNG files.
 */
#include "tests/devices/CupsTestServer.h"
#include "tests/support/TestSupport.h"
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <csignal>
#include <cups/cups.h>
#include <sys/prctl.h>

namespace {

// A short write counts as failure. Empty Permissions leave the mode the file was created with; the
// backend scripts pass one because they must be executable.
bool WriteFile(const QString &Path, const QByteArray &Text, QFile::Permissions Permissions = {})
{
    QFile file(Path);
    if (!file.open(QIODevice::WriteOnly) || file.write(Text) != Text.size()) return false;
    return Permissions == QFile::Permissions() || file.setPermissions(Permissions);
}

// Listening on port 0 lets the system pick an unused port. The probe closes on return, which frees
// the port for cupsd. A result of 0 means that none was found.
int FreePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

} // namespace

CupsTestServer::CupsTestServer()
{
    const QString root = m_root.path();
    const int port = FreePort();
    m_address = QStringLiteral("127.0.0.1:%1").arg(port);
    QDir dir(root);
    // The configuration below names these folders. Making bin/backend also creates bin, which the
    // daemon link needs.
    for (const char *sub : {"spool", "cache", "state", "log", "tmp", "bin/backend", "bin/filter", "jobs"})
        dir.mkpath(QLatin1String(sub));
    // Qt's flags use one hex digit each for owner, user, group and other, so 0x7777 grants read,
    // write and execute to everyone.
    QFile::setPermissions(root + QStringLiteral("/tmp"), QFile::Permissions(0x7777));
    // ServerBin points at this folder's own bin, so cupsd looks for its helper programs there; the
    // link lends it the installed ones.
    QFile::link(QStringLiteral("/usr/lib/cups/daemon"), root + QStringLiteral("/bin/daemon"));
    // The queues' device: each job appended to the file that the device address names. Mode 0700 makes
    // the server run it as root, so it may write into this folder.
    const bool written =
        WriteFile(root + QStringLiteral("/bin/backend/keltrofile"),
                  "#!/bin/sh\n[ $# -eq 0 ] && { echo 'file keltrofile \"Unknown\" \"Job file\"'; exit 0; }\n"
                  "out=${DEVICE_URI#keltrofile:}\n"
                  "if [ -n \"$6\" ]; then cat -- \"$6\" >> \"$out\"; else cat >> \"$out\"; fi\n",
                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) &&
        WriteFile(root + QStringLiteral("/bin/backend/keltrofail"),
                  "#!/bin/sh\n[ $# -eq 0 ] && { echo 'direct keltrofail \"Unknown\" \"Failing device\"'; "
                  "exit 0; }\n"
                  "echo 'ERROR: Paper jam' >&2\nexit 1\n",
                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) &&
        WriteFile(root + QStringLiteral("/cupsd.conf"),
                  "Listen " + m_address.toUtf8() +
                      "\nLogLevel warn\nWebInterface No\nBrowsing No\nDefaultAuthType None\n"
                      "<Policy default>\n  <Limit All>\n    Order allow,deny\n    Allow 127.0.0.1\n"
                      "  </Limit>\n</Policy>\n") &&
        WriteFile(root + QStringLiteral("/cups-files.conf"),
                  QStringLiteral("ServerRoot %1\nServerBin %1/bin\nRequestRoot %1/spool\nCacheDir %1/cache\n"
                                 "StateDir %1/state\nTempDir %1/tmp\nErrorLog %1/log/error_log\n"
                                 "AccessLog %1/log/access_log\nPageLog %1/log/page_log\nFileDevice Yes\n")
                      .arg(root)
                      .toUtf8());
    if (!written || port == 0) {
        Error = QStringLiteral("cannot prepare the CUPS folder");
        return;
    }
    // Error output joins the normal output, so the readAll in the message below picks up both.
    m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
    // A test program that dies takes its server with it.
    m_cupsd.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // The -f keeps cupsd in the foreground. Otherwise it would detach, and m_cupsd would no longer
    // stand for the running server that the destructor has to stop.
    m_cupsd.start(QStringLiteral("/usr/sbin/cupsd"),
                  {QStringLiteral("-f"), QStringLiteral("-c"), root + QStringLiteral("/cupsd.conf"),
                   QStringLiteral("-s"), root + QStringLiteral("/cups-files.conf")});
    if (!m_cupsd.waitForStarted()) {
        Error = QStringLiteral("cupsd does not start: ") + m_cupsd.errorString();
        return;
    }
    // A started process does not listen yet, so the port is tried until a connection succeeds.
    // Each try waits up to 200 ms with a pause of 50 ms after it, for about 10 seconds in all.
    const QDeadlineTimer deadline(10000);
    for (;;) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, quint16(port));
        if (probe.waitForConnected(200)) break;
        if (deadline.hasExpired() || m_cupsd.state() == QProcess::NotRunning) {
            Error = QStringLiteral("cupsd does not listen: ") + QString::fromLocal8Bit(m_cupsd.readAll());
            return;
        }
        QThread::msleep(50);
    }
    // Reached only when the server answers, so a failed start leaves CUPS_SERVER as it was. The
    // variable must be set before the reset below.
    qputenv("CUPS_SERVER", m_address.toUtf8());
    // libcups reads CUPS_SERVER again after a reset; a second server in this process gets its own address.
    cupsSetServer(nullptr);
}

// Asks cupsd to end, and kills it if it is still there after 5 seconds. The last wait lets the
// process go before the members do: m_cupsd is destroyed before m_root, which then removes the
// folder the server was using.
CupsTestServer::~CupsTestServer()
{
    if (m_cupsd.state() == QProcess::NotRunning) return;
    m_cupsd.terminate();
    if (!m_cupsd.waitForFinished(5000)) m_cupsd.kill();
    m_cupsd.waitForFinished(2000);
}

bool CupsTestServer::Admin(const QString &Tool, QStringList Arguments)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::ForwardedChannels);
    Arguments.prepend(m_address);
    Arguments.prepend(QStringLiteral("-h"));
    tool.start(Tool, Arguments);
    return tool.waitForFinished(10000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

// For the queue "bill" the device address is "keltrofile:" plus the path of jobs/bill.prn; the
// backend strips the prefix and appends to the rest. The file appears with the first job. An empty
// string means that lpadmin failed.
QString CupsTestServer::AddQueue(const QString &Name)
{
    const QString file = m_root.path() + QStringLiteral("/jobs/") + Name + QStringLiteral(".prn");
    // The place of -E matters: after -p it enables the queue and lets it accept jobs, while before
    // -p it would ask for encryption.
    if (!Admin(QStringLiteral("lpadmin"), {QStringLiteral("-p"), Name, QStringLiteral("-v"),
                                           QStringLiteral("keltrofile:") + file, QStringLiteral("-E")}))
        return QString();
    return file;
}

// The backend does not look at its address, so the name in it has no effect on the failure. Its
// exit code 1 is the general failure, for which cupsd applies the queue's error policy.
bool CupsTestServer::MakeFailing(const QString &Name, const QString &Policy)
{
    return Admin(QStringLiteral("lpadmin"),
                 {QStringLiteral("-p"), Name, QStringLiteral("-v"), QStringLiteral("keltrofail:/") + Name,
                  QStringLiteral("-o"), QStringLiteral("printer-error-policy=") + Policy,
                  QStringLiteral("-E")});
}

// Jobs is the queue's total so far, not the number of new jobs: after a first job, waiting for the
// second takes 2. Finished jobs include aborted and cancelled ones, and the 0 asks for those of
// all users. At the deadline the file is returned as it stands; one that cannot be opened gives an
// empty array.
QByteArray CupsTestServer::WaitForJobs(const QString &Queue, int Jobs, const QString &File)
{
    const QDeadlineTimer deadline(10000);
    const QByteArray name = Queue.toUtf8();
    while (!deadline.hasExpired()) {
        cups_job_t *jobs = nullptr;
        const int done =
            cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, name.constData(), 0, CUPS_WHICHJOBS_COMPLETED);
        cupsFreeJobs(done, jobs);
        if (done >= Jobs) break;
        QThread::msleep(50);
    }
    QFile file(File);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The result is read from the folder, not from pdftoppm's exit code, so a failed run shows as an
// empty list.
QStringList RenderPdfPages(const QByteArray &Pdf, const QString &Name, int Dpi)
{
    const QString folder = TestBinDir() + QStringLiteral("/renderings");
    QDir().mkpath(folder);
    const QString pdfPath = folder + QLatin1Char('/') + Name + QStringLiteral(".pdf");
    // Only this name's pages: "bill-canvas-1.png", never another test's "bill-canvas-columns-1.png".
    const QRegularExpression ownPage(QLatin1Char('^') + QRegularExpression::escape(Name) +
                                     QStringLiteral("-\\d+\\.png$"));
    // Sorting by name gives page order because pdftoppm pads the numbers to equal width, such as
    // 01 to 10.
    const auto ownPages = [&] {
        QStringList pages;
        for (const QString &page :
             QDir(folder).entryList({Name + QStringLiteral("-*.png")}, QDir::Files, QDir::Name))
            if (ownPage.match(page).hasMatch()) pages.append(folder + QLatin1Char('/') + page);
        return pages;
    };
    // Without this, a PDF that shrank from three pages to two would still return the old third
    // page.
    for (const QString &old : ownPages())
        QFile::remove(old);
    if (!WriteFile(pdfPath, Pdf)) return {};
    QProcess::execute(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(Dpi), pdfPath,
                       folder + QLatin1Char('/') + Name});
    return ownPages();
}
