#pragma once
#include "data/DM.h"
#include "foundation/system/AppFolder.h"
#include "tests/support/TestSupport.h"
#include <QDir>
#include <QTemporaryDir>

// A run of the program in this process sees the user's home folder in a temporary folder, with the
// program's data folder made in it, for as long as this object lives; the built program's folder is the
// program folder.
class TemporaryHome
{
public:
    TemporaryHome() : m_old(qgetenv("HOME"))
    {
        qputenv("HOME", m_dir.path().toUtf8());
        AppFolder = ProgramDir() + QLatin1Char('/');
        m_valid = m_dir.isValid() && QDir().mkpath(DefaultDataFolder());
    }
    ~TemporaryHome() { qputenv("HOME", m_old); }
    TemporaryHome(const TemporaryHome &) = delete;
    TemporaryHome &operator=(const TemporaryHome &) = delete;
    bool IsValid() const { return m_valid; }

private:
    QTemporaryDir m_dir;
    QByteArray m_old;
    bool m_valid = false;
};
