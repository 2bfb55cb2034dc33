#pragma once
#include <curl/curl.h>

// libcurl's calls, bound when the first network call is made: libcurl and the many libraries it needs (TLS,
// Kerberos, LDAP, SSH...) stay out of the program's start, which needs none of them.
struct TCurlCalls
{
    decltype(&curl_global_init) global_init;
    decltype(&curl_easy_init) easy_init;
    decltype(&curl_easy_setopt) easy_setopt;
    decltype(&curl_easy_perform) easy_perform;
    decltype(&curl_easy_getinfo) easy_getinfo;
    decltype(&curl_easy_strerror) easy_strerror;
    decltype(&curl_easy_cleanup) easy_cleanup;
    decltype(&curl_slist_append) slist_append;
    decltype(&curl_slist_free_all) slist_free_all;
};

// The calls, or nullptr when the library cannot be loaded (the reason is traced).
const TCurlCalls *LoadCurl();
// The calls where a handle already exists, so the library is loaded.
const TCurlCalls &Curl();
