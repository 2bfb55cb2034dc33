#pragma once
// The fuzz input as a file, for readers that take a path: one file per process, rewritten for every input.
#include <QDir>
#include <QFile>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

inline QString WriteInputFile(const char *Name, const uint8_t *Data, size_t Size)
{
    const QString path = QDir::temp().filePath(QStringLiteral("%1_%2").arg(QLatin1String(Name)).arg(getpid()));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char *>(Data), qint64(Size)) != qint64(Size))
        std::abort();
    return path;
}
