#pragma once
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A private CUPS server on 127.0.0.1 (a free port, its own configuration and spool folder), which libcups of
// this process finds through CUPS_SERVER. Its queues are raw: every job is appended, byte for byte, to the
// queue's file. Stopped when the object goes.
class CupsTestServer
{
public:
    CupsTestServer();
    ~CupsTestServer();
    // Empty when the server runs; otherwise why it does not.
    QString Error;

    // A raw queue Name that accepts and prints; its jobs land in the returned file.
    QString AddQueue(const QString &Name);
    // Points queue Name at a device that fails every job with "Paper jam". Policy is the queue's
    // printer-error-policy: "stop-printer" stops the queue and keeps the job waiting, "abort-job" aborts the
    // job. AddQueue puts the queue back on its file.
    bool MakeFailing(const QString &Name, const QString &Policy);
    // lpadmin, cupsdisable, cupsreject ... on this server; true when the tool succeeded.
    bool Admin(const QString &Tool, QStringList Arguments);
    // The file's content once Jobs jobs of the queue are completed (or after a few seconds).
    QByteArray WaitForJobs(const QString &Queue, int Jobs, const QString &File);

private:
    QTemporaryDir m_root;
    QProcess m_cupsd;
    QString m_address;
};

// The pages of a PDF as PNG pictures at Dpi (pdftoppm) in the build's renderings folder, named Name-1.png
// ...; returns their paths.
QStringList RenderPdfPages(const QByteArray &Pdf, const QString &Name, int Dpi = 50);
