/*
 * Binds libcurl's functions at run time and hands out one shared, read-only table of them.
 * LoadCurl runs the binding once and keeps its outcome, so a failed load is not tried again. Curl
 * dereferences that outcome, so it needs a LoadCurl that did not return null.
 */
#include "logic/CurlCalls.h"
#include "foundation/system/DebugTrace.h"
#include "foundation/system/LateLibrary.h"

namespace {

const TCurlCalls *bindCurl()
{
    static TCurlCalls calls;
    TLateLibrary library("libcurl.so.4");
    // Stops at the first function that fails to bind; a partly filled table is not handed out.
    const bool bound = library.Bind(calls.global_init, "curl_global_init") &&
                       library.Bind(calls.easy_init, "curl_easy_init") &&
                       library.Bind(calls.easy_setopt, "curl_easy_setopt") &&
                       library.Bind(calls.easy_perform, "curl_easy_perform") &&
                       library.Bind(calls.easy_getinfo, "curl_easy_getinfo") &&
                       library.Bind(calls.easy_strerror, "curl_easy_strerror") &&
                       library.Bind(calls.easy_cleanup, "curl_easy_cleanup") &&
                       library.Bind(calls.slist_append, "curl_slist_append") &&
                       library.Bind(calls.slist_free_all, "curl_slist_free_all");
    if (bound) return &calls;
    DebugTrace(QStringLiteral("libcurl: ") + library.Error());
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
