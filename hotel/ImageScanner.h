#pragma once
#include <QList>
#include <QString>
#include <memory>

class QImage;

// A scanner the program can take one page from.
struct TScanSource
{
    QString Name;        // the device name the scanning back end lists
    QString Description; // vendor, model and kind, for the user
};

// Scanning one page from a chosen source. Failures raise AppError with a message for the user.
class TImageScanner
{
public:
    virtual ~TImageScanner() = default;
    // The sources there are now (possibly none).
    virtual QList<TScanSource> Sources() = 0;
    // One page from Source, which must be one that Sources listed; error 13210 when no image came.
    virtual QImage Acquire(const QString &Source) = 0;
};

// SANE through its scanimage program when that is installed (USB, network and driverless scanners), else
// a scanner that answers every call with "not available".
std::unique_ptr<TImageScanner> NewImageScanner();

// SANE's scanimage run as Program with an argument list (no shell), off the user-interface thread: the
// caller's events are processed while it runs, and a run longer than TimeoutMs is stopped.
class TSaneScanner : public TImageScanner
{
public:
    TSaneScanner(const QString &Program, int TimeoutMs);
    QList<TScanSource> Sources() override;
    QImage Acquire(const QString &Source) override;

private:
    QString m_program;
    int m_timeoutMs;
    QList<TScanSource> m_listed;
};

class TNoImageScanner : public TImageScanner
{
public:
    QList<TScanSource> Sources() override;
    QImage Acquire(const QString &Source) override;
};
