#include "devices/printing/CupsQueue.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Translator.h"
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
    if (written && finished <= IPP_STATUS_OK_EVENTS_COMPLETE) return;
    const QString detail = LastCupsError();
    cupsCancelJob2(CUPS_HTTP_DEFAULT, name.constData(), job, 0);
    throw QueueError(14703, failed, Queue, detail);
}
