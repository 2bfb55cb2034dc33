#pragma once
#include <QByteArray>
#include <QEventLoop>
#include <QList>
#include <QProcess>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <vector>

// Clients at once against a server of this thread on 127.0.0.1: each a curl that asks for Url Requests times,
// one request after the other on a new connection, sending Cookie ("name=value") when given. The event loop
// runs while they work; a client still running after LimitMs is killed.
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

inline TServerLoad RunServerLoad(const QString &Url, int Clients, int Requests, int LimitMs,
                                 const QString &Cookie = QString())
{
    QStringList arguments{QStringLiteral("-s"), QStringLiteral("--max-time"), QStringLiteral("60"),
                          QStringLiteral("-w"), QStringLiteral("%{http_code} %{time_total}\\n")};
    if (!Cookie.isEmpty()) arguments << QStringLiteral("--cookie") << Cookie;
    for (int n = 0; n < Requests; ++n)
        arguments << QStringLiteral("-o") << QStringLiteral("/dev/null") << Url;
    std::vector<std::unique_ptr<QProcess>> clients;
    const auto allEnded = [&clients] {
        return std::all_of(clients.begin(), clients.end(),
                           [](const auto &c) { return c->state() == QProcess::NotRunning; });
    };
    // The loop wakes as each client ends, not at a polling interval: the server answers as soon as a request
    // comes, as in the program, and the times are the server's, not the wait's.
    QEventLoop loop;
    for (int n = 0; n < Clients; ++n) {
        clients.push_back(std::make_unique<QProcess>());
        QObject::connect(clients.back().get(), &QProcess::stateChanged, &loop,
                         [&](QProcess::ProcessState state) {
                             if (state == QProcess::NotRunning && allEnded()) loop.quit();
                         });
        clients.back()->start(QStringLiteral("curl"), arguments);
    }
    QTimer::singleShot(LimitMs, &loop, &QEventLoop::quit);
    if (!allEnded()) loop.exec();
    TServerLoad load;
    load.Ended = allEnded();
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
