#include "logic/CurlCalls.h"
#include "foundation/system/DebugTrace.h"
#include <QString>
#include <dlfcn.h>

namespace {

template <class F> bool bind(void *Library, F &Function, const char *Name)
{
    Function = reinterpret_cast<F>(dlsym(Library, Name));
    return Function != nullptr;
}

const TCurlCalls *bindCurl()
{
    static TCurlCalls calls;
    void *library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    const bool bound = library && bind(library, calls.global_init, "curl_global_init") &&
                       bind(library, calls.easy_init, "curl_easy_init") &&
                       bind(library, calls.easy_setopt, "curl_easy_setopt") &&
                       bind(library, calls.easy_perform, "curl_easy_perform") &&
                       bind(library, calls.easy_getinfo, "curl_easy_getinfo") &&
                       bind(library, calls.easy_strerror, "curl_easy_strerror") &&
                       bind(library, calls.easy_cleanup, "curl_easy_cleanup") &&
                       bind(library, calls.slist_append, "curl_slist_append") &&
                       bind(library, calls.slist_free_all, "curl_slist_free_all");
    if (bound) return &calls;
    DebugTrace(QStringLiteral("libcurl: ") + QString::fromLocal8Bit(dlerror()));
    return nullptr;
}

} // namespace

const TCurlCalls *LoadCurl()
{
    static const TCurlCalls *const calls = bindCurl();
    return calls;
}

const TCurlCalls &Curl()
{
    return *LoadCurl();
}
