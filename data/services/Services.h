#pragma once
#include "foundation/system/Errors.h"

// Where a higher library registers, at start-up, the implementation of an interface that a lower one declares
// (the data layer asking the front desk or the payment window for something). Each interface names itself in
// a static ServiceName. A command whose service is not registered stays disabled; it never pretends to work.
namespace Services {

template <class Interface> Interface *&Slot()
{
    static Interface *instance = nullptr;
    return instance;
}

// Registers the implementation (not owned); nullptr takes it away again.
template <class Interface> void Register(Interface *implementation)
{
    Slot<Interface>() = implementation;
}

template <class Interface> bool IsRegistered()
{
    return Slot<Interface>() != nullptr;
}

// The registered implementation; raises when there is none.
template <class Interface> Interface &Get()
{
    if (Interface *p = Slot<Interface>()) return *p;
    throw AppError(QStringLiteral("This program has no %1.")
                       .arg(QLatin1String(Interface::ServiceName)));
}

} // namespace Services
