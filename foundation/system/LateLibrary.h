#pragma once
#include <QString>

// A shared library opened when first needed instead of at the program's start, which so loads neither it nor the
// libraries it needs. It stays open for the rest of the run.
class TLateLibrary
{
public:
    explicit TLateLibrary(const char *FileName);

    // Binds Function to the library's Name; false when the library or the name is missing.
    template <class F> bool Bind(F &Function, const char *Name)
    {
        Function = reinterpret_cast<F>(symbol(Name));
        return Function != nullptr;
    }
    // Why the library or the last name could not be found.
    QString Error() const { return m_error; }

private:
    void *symbol(const char *Name);

    void *m_handle;
    QString m_error;
};
