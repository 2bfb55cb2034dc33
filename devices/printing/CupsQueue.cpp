/*
 * Sends print jobs to CUPS queues and waits until the server reports them finished. SubmitCupsJob
 * checks the queue, creates a job, streams the data as its one document and hands over to
 * FollowJob, which polls job and queue until the job completes, fails or runs out of time. All
 * libcups calls go through the table that Cups() binds on first use, so a missing library shows up
 * as an AppError at that point. Failures are raised as AppError, with the text from CUPS as detail
 * where there is one.
 */
#include "devices/printing/CupsQueue.h"
#include "foundation/system/Errors.h"
#include "foundation/system/Installation.h"
#include "foundation/system/LateLibrary.h"
#include "foundation/text/Translator.h"
#include <QDeadlineTimer>
#include <QThread>
#include <cups/cups.h>
#include <memory>

namespace {

// libcups's calls, bound when a queue is first used: libcups and the libraries it needs (TLS, Kerberos, Avahi...)
// stay out of the program's start.
struct TCupsCalls
{
    // decltype takes each pointer's type from the CUPS header without evaluating the function, so
    // the table creates no link-time reference to libcups. A call added here must also be bound in
    // Cups().
    decltype(&::cupsCancelJob2) cupsCancelJob2;
    decltype(&::cupsCreateJob) cupsCreateJob;
    decltype(&::cupsDoRequest) cupsDoRequest;
    decltype(&::cupsFinishDocument) cupsFinishDocument;
    decltype(&::cupsFreeDests) cupsFreeDests;
    decltype(&::cupsGetNamedDest) cupsGetNamedDest;
    decltype(&::cupsGetOption) cupsGetOption;
    decltype(&::cupsLastErrorString) cupsLastErrorString;
    decltype(&::cupsStartDocument) cupsStartDocument;
    decltype(&::cupsUser) cupsUser;
    decltype(&::cupsWriteRequestData) cupsWriteRequestData;
    decltype(&::ippAddString) ippAddString;
    decltype(&::ippAddStrings) ippAddStrings;
    decltype(&::ippDelete) ippDelete;
    decltype(&::ippFindAttribute) ippFindAttribute;
    decltype(&::ippGetInteger) ippGetInteger;
    decltype(&::ippGetString) ippGetString;
    decltype(&::ippNewRequest) ippNewRequest;
};

const TCupsCalls &Cups()
{
    // Both statics are set up once, on the first call, and calls must come first because the
    // lambda fills it. A failed binding is remembered: later calls raise the same error without
    // trying the library again.
    static TCupsCalls calls;
    static const QString missing = [] {
        TLateLibrary library("libcups.so.2");
        // The chain stops at the first name that cannot be bound, and the library's error then
        // becomes the detail of the AppError.
        const bool bound = library.Bind(calls.cupsCancelJob2, "cupsCancelJob2") &&
                           library.Bind(calls.cupsCreateJob, "cupsCreateJob") &&
                           library.Bind(calls.cupsDoRequest, "cupsDoRequest") &&
                           library.Bind(calls.cupsFinishDocument, "cupsFinishDocument") &&
                           library.Bind(calls.cupsFreeDests, "cupsFreeDests") &&
                           library.Bind(calls.cupsGetNamedDest, "cupsGetNamedDest") &&
                           library.Bind(calls.cupsGetOption, "cupsGetOption") &&
                           library.Bind(calls.cupsLastErrorString, "cupsLastErrorString") &&
                           library.Bind(calls.cupsStartDocument, "cupsStartDocument") &&
                           library.Bind(calls.cupsUser, "cupsUser") &&
                           library.Bind(calls.cupsWriteRequestData, "cupsWriteRequestData") &&
                           library.Bind(calls.ippAddString, "ippAddString") &&
                           library.Bind(calls.ippAddStrings, "ippAddStrings") &&
                           library.Bind(calls.ippDelete, "ippDelete") &&
                           library.Bind(calls.ippFindAttribute, "ippFindAttribute") &&
                           library.Bind(calls.ippGetInteger, "ippGetInteger") &&
                           library.Bind(calls.ippGetString, "ippGetString") &&
                           library.Bind(calls.ippNewRequest, "ippNewRequest");
        return bound ? QString() : library.Error();
    }();
    if (!missing.isEmpty())
        throw AppError(TranslateText(16632, QStringLiteral("The printing library could not be started.")), 16632,
                       missing);
    return calls;
}

struct DestDeleter
{
    // cupsGetNamedDest returns a single allocated destination, hence the count of 1. unique_ptr
    // does not call this for null, so a queue that was not found needs no special care.
    void operator()(cups_dest_t *Dest) const { Cups().cupsFreeDests(1, Dest); }
};
using DestPtr = std::unique_ptr<cups_dest_t, DestDeleter>;

DestPtr FindDest(const QString &Queue)
{
    // A blank name is answered as not found before libcups is touched.
    if (Queue.trimmed().isEmpty()) return nullptr;
    return DestPtr(Cups().cupsGetNamedDest(CUPS_HTTP_DEFAULT, Queue.toUtf8().constData(), nullptr));
}

QString LastCupsError()
{
    return QString::fromUtf8(Cups().cupsLastErrorString());
}

AppError QueueError(int TextNo, const QString &Default, const QString &Queue, const QString &Detail = {})
{
    return AppError(TranslateText(TextNo, Default).arg(Queue), TextNo, Detail);
}

// How long a job may take to be printed: the installation's PrintJobTimeout in seconds, 30 when not set.
int JobTimeoutSeconds()
{
    const QString text = TInstallation().OptionalValue(QStringLiteral("PrintJobTimeout")).trimmed();
    if (text.isEmpty()) return 30;
    bool ok = false;
    const int seconds = text.toInt(&ok);
    // Surrounding blanks are already trimmed, so " 45 " gives 45, while "0", "-5" and "2m" all
    // raise instead of falling back to 30.
    if (!ok || seconds <= 0)
        throw AppError(TranslateText(3747, QStringLiteral("The installation setting %1 is not a number of "
                                                          "seconds: %2"))
                           .arg(QStringLiteral("PrintJobTimeout"), text),
                       3747);
    return seconds;
}

struct JobState
{
    int State = 0; // IPP job-state: 3 pending ... 6 stopped, 7 canceled, 8 aborted, 9 completed
    QString Reason;
};

// Asks the server for one job's state. State stays 0 when the answer holds none, and FollowJob
// treats that as a failure, with the last CUPS error as the reason.
JobState ReadJobState(int Job)
{
    ipp_t *request = Cups().ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const QByteArray uri = QByteArray("ipp://localhost/jobs/") + QByteArray::number(Job);
    Cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
    Cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, Cups().cupsUser());
    static const char *const wanted[] = {"job-state", "job-state-reasons", "job-printer-state-message"};
    Cups().ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, wanted);
    // cupsDoRequest frees the request itself, so only the response is deleted below. The response
    // may be null after a failed request; the find and delete calls accept that.
    ipp_t *response = Cups().cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    JobState job;
    if (ipp_attribute_t *state = Cups().ippFindAttribute(response, "job-state", IPP_TAG_ENUM))
        job.State = Cups().ippGetInteger(state, 0);
    if (ipp_attribute_t *message = Cups().ippFindAttribute(response, "job-printer-state-message", IPP_TAG_TEXT))
        job.Reason = QString::fromUtf8(Cups().ippGetString(message, 0, nullptr));
    // The printer's message is preferred because it is written for people; the first state keyword
    // only fills in when that message is empty.
    if (ipp_attribute_t *reasons = Cups().ippFindAttribute(response, "job-state-reasons", IPP_TAG_KEYWORD);
        reasons && job.Reason.isEmpty())
        job.Reason = QString::fromUtf8(Cups().ippGetString(reasons, 0, nullptr));
    Cups().ippDelete(response);
    if (!job.State) job.Reason = LastCupsError();
    return job;
}

// The queue's own word on why it stopped, when it is stopped.
bool QueueStopped(const QString &Queue, QString &Reason)
{
    // Reason is overwritten only when the queue offers a text of its own, so otherwise the caller
    // keeps the job's reason. A queue that cannot be found, or that gives no state, counts as not
    // stopped.
    const DestPtr dest = FindDest(Queue);
    const char *state = dest ? Cups().cupsGetOption("printer-state", dest->num_options, dest->options) : nullptr;
    if (!state || qstrcmp(state, "5") != 0) return false;
    for (const char *option : {"printer-state-message", "printer-state-reasons"}) {
        const QString text = QString::fromUtf8(Cups().cupsGetOption(option, dest->num_options, dest->options));
        if (!text.isEmpty()) {
            Reason = text;
            break;
        }
    }
    return true;
}

// Waits until the job is printed. A job that the queue stops, cancels or aborts, or that is not printed in
// time, raises with the queue's reason; one that is left waiting is cancelled, so that it cannot come out
// after the caller took it for failed and printed it again.
void FollowJob(const QString &Queue, int Job)
{
    const int seconds = JobTimeoutSeconds();
    const QDeadlineTimer deadline(std::chrono::seconds{seconds});
    for (;;) {
        // The state is read before the deadline is tested, so a job that completes during the last
        // pause still counts as printed.
        const JobState job = ReadJobState(Job);
        if (job.State == IPP_JSTATE_COMPLETED) return;
        QString reason = job.Reason;
        // Pending, held and processing (3 to 5) mean the job may still come out. Stopped,
        // canceled, aborted and the 0 of a failed query fall outside and end the wait at once.
        const bool printing = job.State >= IPP_JSTATE_PENDING && job.State <= IPP_JSTATE_PROCESSING;
        // The queue is asked only while the job itself still looks alive: a stopped queue can
        // leave a job pending, which the job state alone would not reveal.
        const bool stopped = !printing || QueueStopped(Queue, reason);
        if (!stopped && !deadline.hasExpired()) {
            QThread::msleep(100);
            continue;
        }
        // Reached for a stop as well as a timeout. The reason was copied beforehand, so the cancel
        // request cannot replace it.
        Cups().cupsCancelJob2(CUPS_HTTP_DEFAULT, Queue.toUtf8().constData(), Job, 0);
        if (stopped)
            throw QueueError(16630, QStringLiteral("The printer %1 did not print the job."), Queue, reason);
        throw AppError(
            TranslateText(16631, QStringLiteral("The printer %1 did not print the job within %2 seconds; "
                                                "it is cancelled."))
                .arg(Queue, QString::number(seconds)),
            16631, reason);
    }
}

} // namespace

// Tests existence only: a stopped queue, or one that rejects jobs, still answers true.
// CheckCupsQueue is the stricter test.
bool CupsQueueExists(const QString &Queue)
{
    return FindDest(Queue) != nullptr;
}

void CheckCupsQueue(const QString &Queue)
{
    const DestPtr dest = FindDest(Queue);
    if (!dest) throw AppError(TranslateText(14700, QStringLiteral("Printer not found")), 14700, Queue);
    // IPP printer-state 5 is "stopped": the server would hold the job without a word.
    const char *state = Cups().cupsGetOption("printer-state", dest->num_options, dest->options);
    if (state && qstrcmp(state, "5") == 0)
        throw QueueError(14701, QStringLiteral("The printer %1 is stopped."), Queue);
    // An attribute the server does not report comes back as null and is passed over, here as with
    // the state above; only an explicit "false" refuses the queue.
    const char *accepting = Cups().cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    if (accepting && qstrcmp(accepting, "false") == 0)
        throw QueueError(14702, QStringLiteral("The printer %1 does not accept print jobs."), Queue);
}

void SubmitCupsJob(const QString &Queue, const QString &Title, const char *Format, const QByteArray &Data)
{
    CheckCupsQueue(Queue);
    // The UTF-8 copies are held in locals because the calls below take raw pointers into them.
    const QByteArray name = Queue.toUtf8();
    const QByteArray title = Title.toUtf8();
    const int job = Cups().cupsCreateJob(CUPS_HTTP_DEFAULT, name.constData(), title.constData(), 0, nullptr);
    const QString failed = QStringLiteral("The printer %1 did not take the print job.");
    // Job numbers are positive; cupsCreateJob returns 0 on failure.
    if (job <= 0) throw QueueError(14703, failed, Queue, LastCupsError());
    // HTTP_STATUS_CONTINUE is how libcups says that it is ready for data. The closing 1 marks this
    // as the job's last document, so the server need not wait for another.
    bool written = Cups().cupsStartDocument(CUPS_HTTP_DEFAULT, name.constData(), job, title.constData(), Format,
                                     1) == HTTP_STATUS_CONTINUE;
    written = written && Cups().cupsWriteRequestData(CUPS_HTTP_DEFAULT, Data.constData(), size_t(Data.size())) ==
                             HTTP_STATUS_CONTINUE;
    // Finished even after a failed write, to end the document request that was begun. Success
    // needs both a complete write and a status within the IPP success codes, which end at
    // IPP_STATUS_OK_EVENTS_COMPLETE.
    const ipp_status_t finished = Cups().cupsFinishDocument(CUPS_HTTP_DEFAULT, name.constData());
    if (written && finished <= IPP_STATUS_OK_EVENTS_COMPLETE) return FollowJob(Queue, job);
    // Read before the cancel, whose own result would replace the error text. The cancel keeps a
    // partly sent job from staying in the queue.
    const QString detail = LastCupsError();
    Cups().cupsCancelJob2(CUPS_HTTP_DEFAULT, name.constData(), job, 0);
    throw QueueError(14703, failed, Queue, detail);
}
