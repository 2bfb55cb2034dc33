/*
 * Hands out the device server through one replaceable factory, and raises an AppError when none is
 * registered.
 */
#include "devices/fiscal/SplFpExchange.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Translator.h"

namespace {

// The static is built on first use, so registering works even during another unit's static
// initialization.
TSplFpServerFactory &Factory()
{
    static TSplFpServerFactory factory;
    return factory;
}

} // namespace

std::unique_ptr<TSplFpExchange> CreateSplFpExchange()
{
    if (Factory()) return Factory()();
    throw AppError(TranslateText(14802, QStringLiteral("The fiscal device server \"SlpFp.Exchange\" is not "
                                                       "available on this computer.")),
                   14802);
}

void RegisterSplFpServer(TSplFpServerFactory Factory_)
{
    Factory() = std::move(Factory_);
}
