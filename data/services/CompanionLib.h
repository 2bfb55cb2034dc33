#pragma once
#include <QString>

// The companion library: procedures the shared logic and the device drivers call by number. This part
// of it is procedure 1; the others join the interface with the code that implements them.
class TCompanionLib
{
public:
    static constexpr const char *ServiceName = "companion library";
    virtual ~TCompanionLib() = default;

    // Procedure 1: runs a template script and returns what its puts calls wrote, in order. Templates come
    // from the database and run on every workstation, so the script reaches no file, process or network and
    // is held to limits of work, memory and output. A script that fails raises AppError with the script's own
    // message and line ("template:3: ...").
    virtual QString RunScript(const QString &Script) = 0;
};
