#include "platform/data/postgres/LibPq.h"

#include "platform/data/DataError.h"

#include <QCoreApplication>

#include <dlfcn.h>

namespace {

// The context of this file's texts in the translations.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(LibPq)
};

// The soname the package depends on (libpq5).
constexpr const char* kLibrary = "libpq.so.5";

[[noreturn]] void cannotLoad()
{
    const char* why = dlerror();
    throw DataError(Text::tr("Cannot reach the server: PostgreSQL's client library %1 cannot be loaded (%2).")
                        .arg(QLatin1String(kLibrary), QString::fromLocal8Bit(why ? why : "")));
}

LibPq load()
{
    // Kept loaded for the rest of the program: its functions are called
    // until the last connection is closed, at exit too.
    void* handle = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        cannotLoad();
    LibPq pq;
#define LEDGER_LIBPQ_RESOLVE(name)                                       \
    pq.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name)); \
    if (!pq.name)                                                        \
        cannotLoad();
    LEDGER_LIBPQ_FUNCTIONS(LEDGER_LIBPQ_RESOLVE)
#undef LEDGER_LIBPQ_RESOLVE
    return pq;
}

}  // namespace

const LibPq& libpq()
{
    static const LibPq loaded = load();
    return loaded;
}
