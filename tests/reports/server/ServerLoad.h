#pragma once
#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QStringList>
#include <QtCore/qtestsupport_core.h>
#include <algorithm>
#include <memory>
#include <vector>

// Clients at once against a server of this thread on 127.0.0.1: each a curl that asks for Url Requests times,
// one request after the other on a new connection. The event loop runs while they work; a client still
// running after LimitMs is killed.
struct TServerLoad
{
    QList<double> TimesMs; // of each request answered 200
    int Failed = 0;        // requests answered otherwise or not at all
    bool Ended = false;    // every client ended within the limit

    // The time below which Share of the requests were answered (0.5 the median).
    double Percentile(double Share) const
    {
        if (TimesMs.isEmpty()) return 0;
        QList<double> sorted = TimesMs;
        std::sort(sorted.begin(), sorted.end());
        return sorted[std::min(sorted.size() - 1, qsizetype(Share * double(sorted.size())))];
    }
    double Longest() const
    {
        return TimesMs.isEmpty() ? 0 : *std::max_element(TimesMs.begin(), TimesMs.end());
    }
};

inline TServerLoad RunServerLoad(const QString &Url, int Clients, int Requests, int LimitMs)
{
    QStringList arguments{QStringLiteral("-s"), QStringLiteral("--max-time"), QStringLiteral("60"),
                          QStringLiteral("-w"), QStringLiteral("%{http_code} %{time_total}\\n")};
    for (int n = 0; n < Requests; ++n)
        arguments << QStringLiteral("-o") << QStringLiteral("/dev/null") << Url;
    std::vector<std::unique_ptr<QProcess>> clients;
    for (int n = 0; n < Clients; ++n) {
        clients.push_back(std::make_unique<QProcess>());
        clients.back()->start(QStringLiteral("curl"), arguments);
    }
    TServerLoad load;
    load.Ended = QTest::qWaitFor(
        [&] {
            return std::all_of(clients.begin(), clients.end(),
                               [](const auto &c) { return c->state() == QProcess::NotRunning; });
        },
        LimitMs);
    for (const auto &client : clients) {
        if (client->state() != QProcess::NotRunning) {
            client->kill();
            client->waitForFinished();
        }
        int answered = 0;
        for (const QByteArray &line : client->readAllStandardOutput().split('\n')) {
            const QList<QByteArray> fields = line.split(' ');
            if (fields.size() != 2 || fields[0] != "200") continue;
            load.TimesMs << fields[1].toDouble() * 1000;
            ++answered;
        }
        load.Failed += Requests - answered;
    }
    return load;
}
