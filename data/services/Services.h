#pragma once
#include "foundation/system/Errors.h"
#include <functional>
#include <vector>

// Where a higher library registers, at start-up, the implementation of an interface that a lower one declares
// (the data layer asking the front desk or the payment window for something). Each interface names itself in
// a static ServiceName. A command whose service is not registered stays disabled; it never pretends to work.
namespace Services {

template <class Interface> Interface *&Slot()
{
    static Interface *instance = nullptr;
    return instance;
}

// While one lives, the registrations made are noted; at its end, each slot that still holds what was
// registered there gets back what it held before (nothing, at a program's start), so that nothing the
// program's run made stays reachable once the run is over. A slot that holds something else by then is left
// as it is.
class TRegistrations
{
public:
    TRegistrations() : m_outer(Current()) { Current() = this; }
    ~TRegistrations()
    {
        Current() = m_outer;
        for (auto undo = m_undo.rbegin(); undo != m_undo.rend(); ++undo)
            (*undo)();
    }
    TRegistrations(const TRegistrations &) = delete;
    TRegistrations &operator=(const TRegistrations &) = delete;

    // The innermost one alive; nullptr when none.
    static TRegistrations *&Current()
    {
        static TRegistrations *current = nullptr;
        return current;
    }
    void Note(std::function<void()> Undo) { m_undo.push_back(std::move(Undo)); }

private:
    TRegistrations *m_outer;
    std::vector<std::function<void()>> m_undo;
};

// Registers the implementation (not owned); nullptr takes it away again.
template <class Interface> void Register(Interface *implementation)
{
    Interface *&slot = Slot<Interface>();
    if (TRegistrations *registrations = TRegistrations::Current(); registrations && implementation)
        registrations->Note([&slot, implementation, previous = slot] {
            if (slot == implementation) slot = previous;
        });
    slot = implementation;
}

template <class Interface> bool IsRegistered()
{
    return Slot<Interface>() != nullptr;
}

// The registered implementation; raises when there is none.
template <class Interface> Interface &Get()
{
    if (Interface *p = Slot<Interface>()) return *p;
    throw AppError(QStringLiteral("This program has no %1.").arg(QLatin1String(Interface::ServiceName)));
}

} // namespace Services
