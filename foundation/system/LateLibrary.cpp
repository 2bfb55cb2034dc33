/*
 * RTLD_NOW resolves the library's functions at opening, so missing dependencies show up in the
 * constructor; RTLD_LOCAL keeps its names private.
 */
#include "foundation/system/LateLibrary.h"
#include <dlfcn.h>

TLateLibrary::TLateLibrary(const char *FileName) : m_handle(dlopen(FileName, RTLD_NOW | RTLD_LOCAL))
{
    if (!m_handle) m_error = QString::fromLocal8Bit(dlerror());
}

void *TLateLibrary::symbol(const char *Name)
{
    if (!m_handle) return nullptr;
    void *found = dlsym(m_handle, Name);
    if (!found) m_error = QString::fromLocal8Bit(dlerror());
    return found;
}
