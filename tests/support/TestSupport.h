#pragma once
#include <QString>
#include <ostream>

// Folder of the checked-in test fixtures (tests/fixtures).
QString FixturePath(const QString &name = QString());
// Folder of the built program and its files (the build's bin folder).
QString ProgramDir();
// Folder of the built test programs and probes.
QString TestBinDir();

// GoogleTest shows texts readably in its failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
