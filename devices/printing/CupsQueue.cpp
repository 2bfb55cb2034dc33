#include "devices/printing/CupsQueue.h"
#include "foundation/system/Errors.h"
#include "foundation/system/Installation.h"
#include "foundation/text/Translator.h"
#include <QDeadlineTimer>
#include <QThread>
#include <cups/cups.h>
#include <memory>

namespace {

struct DestDeleter
{
    void operator()(cups_dest_t *Dest) const { cupsFreeDests(1, Dest); }
};
using DestPtr = std::unique_ptr<cups_dest_t, DestDeleter>;

DestPtr FindDest(const QString &Queue)
{
    if (Queue.trimmed().isEmpty()) return nullptr;
    return DestPtr(cupsGetNamedDest(CUPS_HTTP_DEFAULT, Queue.toUtf8().constData(), nullptr));
}

QString LastCupsError()
{
    return QString::fromUtf8(cupsLastErrorString());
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

JobState ReadJobState(int Job)
{
    ipp_t *request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const QByteArray uri = QByteArray("ipp://localhost/jobs/") + QByteArray::number(Job);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    static const char *const wanted[] = {"job-state", "job-state-reasons", "job-printer-state-message"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, wanted);
    ipp_t *response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    JobState job;
    if (ipp_attribute_t *state = ippFindAttribute(response, "job-state", IPP_TAG_ENUM))
        job.State = ippGetInteger(state, 0);
    if (ipp_attribute_t *message = ippFindAttribute(response, "job-printer-state-message", IPP_TAG_TEXT))
        job.Reason = QString::fromUtf8(ippGetString(message, 0, nullptr));
    if (ipp_attribute_t *reasons = ippFindAttribute(response, "job-state-reasons", IPP_TAG_KEYWORD);
        reasons && job.Reason.isEmpty())
        job.Reason = QString::fromUtf8(ippGetString(reasons, 0, nullptr));
    ippDelete(response);
    if (!job.State) job.Reason = LastCupsError();
    return job;
}

// The queue's own word on why it stopped, when it is stopped.
bool QueueStopped(const QString &Queue, QString &Reason)
{
    const DestPtr dest = FindDest(Queue);
    const char *state = dest ? cupsGetOption("printer-state", dest->num_options, dest->options) : nullptr;
    if (!state || qstrcmp(state, "5") != 0) return false;
    for (const char *option : {"printer-state-message", "printer-state-reasons"}) {
        const QString text = QString::fromUtf8(cupsGetOption(option, dest->num_options, dest->options));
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
        const JobState job = ReadJobState(Job);
        if (job.State == IPP_JSTATE_COMPLETED) return;
        QString reason = job.Reason;
        const bool printing = job.State >= IPP_JSTATE_PENDING && job.State <= IPP_JSTATE_PROCESSING;
        const bool stopped = !printing || QueueStopped(Queue, reason);
        if (!stopped && !deadline.hasExpired()) {
            QThread::msleep(100);
            continue;
        }
        cupsCancelJob2(CUPS_HTTP_DEFAULT, Queue.toUtf8().constData(), Job, 0);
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

bool CupsQueueExists(const QString &Queue)
{
    return FindDest(Queue) != nullptr;
}

void CheckCupsQueue(const QString &Queue)
{
    const DestPtr dest = FindDest(Queue);
    if (!dest) throw AppError(TranslateText(14700, QStringLiteral("Printer not found")), 14700, Queue);
    // IPP printer-state 5 is "stopped": the server would hold the job without a word.
    const char *state = cupsGetOption("printer-state", dest->num_options, dest->options);
    if (state && qstrcmp(state, "5") == 0)
        throw QueueError(14701, QStringLiteral("The printer %1 is stopped."), Queue);
    const char *accepting = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    if (accepting && qstrcmp(accepting, "false") == 0)
        throw QueueError(14702, QStringLiteral("The printer %1 does not accept print jobs."), Queue);
}

void SubmitCupsJob(const QString &Queue, const QString &Title, const char *Format, const QByteArray &Data)
{
    CheckCupsQueue(Queue);
    const QByteArray name = Queue.toUtf8();
    const QByteArray title = Title.toUtf8();
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, name.constData(), title.constData(), 0, nullptr);
    const QString failed = QStringLiteral("The printer %1 did not take the print job.");
    if (job <= 0) throw QueueError(14703, failed, Queue, LastCupsError());
    bool written = cupsStartDocument(CUPS_HTTP_DEFAULT, name.constData(), job, title.constData(), Format,
                                     1) == HTTP_STATUS_CONTINUE;
    written = written && cupsWriteRequestData(CUPS_HTTP_DEFAULT, Data.constData(), size_t(Data.size())) ==
                             HTTP_STATUS_CONTINUE;
    const ipp_status_t finished = cupsFinishDocument(CUPS_HTTP_DEFAULT, name.constData());
    if (written && finished <= IPP_STATUS_OK_EVENTS_COMPLETE) return FollowJob(Queue, job);
    const QString detail = LastCupsError();
    cupsCancelJob2(CUPS_HTTP_DEFAULT, name.constData(), job, 0);
    throw QueueError(14703, failed, Queue, detail);
}
