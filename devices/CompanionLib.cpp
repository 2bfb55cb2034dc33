#include "devices/CompanionLib.h"
#include "data/services/Services.h"
#include "devices/CompanionNet.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Translator.h"
#include <lua.hpp>
#include <string>

namespace {

// One run's state, reached from the allocator, the hook and puts. Lua raises its errors with longjmp, so the
// functions Lua calls keep no C++ object alive across a call that may raise.
struct TRun
{
    TKeltroCompanionLib::Limits Limits;
    std::size_t Memory = 0;
    std::int64_t Instructions = 0;
    bool OutOfWork = false;
    bool OutOfOutput = false;
    std::string Output;
};

constexpr int HookEvery = 1000;

void *limitedAlloc(void *ud, void *ptr, std::size_t osize, std::size_t nsize)
{
    auto *run = static_cast<TRun *>(ud);
    const std::size_t old = ptr ? osize : 0;
    if (nsize == 0) {
        std::free(ptr);
        run->Memory -= old;
        return nullptr;
    }
    if (nsize > old && run->Memory - old + nsize > run->Limits.Memory) return nullptr;
    void *p = std::realloc(ptr, nsize);
    if (p) run->Memory = run->Memory - old + nsize;
    return p;
}

TRun *runOf(lua_State *L)
{
    void *ud = nullptr;
    lua_getallocf(L, &ud);
    return static_cast<TRun *>(ud);
}

void countHook(lua_State *L, lua_Debug *)
{
    TRun *run = runOf(L);
    run->Instructions += HookEvery;
    if (run->Instructions > run->Limits.Instructions) {
        run->OutOfWork = true;
        lua_pushliteral(L, "the script ran too long");
        lua_error(L);
    }
}

int luaPuts(lua_State *L)
{
    std::size_t len = 0;
    const char *text = luaL_tolstring(L, 1, &len);
    TRun *run = runOf(L);
    if (run->Output.size() + len > run->Limits.Output) {
        run->OutOfOutput = true;
        lua_pushliteral(L, "the script wrote too much text");
        return lua_error(L);
    }
    run->Output.append(text, len);
    lua_pop(L, 1);
    return 0;
}

void openLibraries(lua_State *L)
{
    static const luaL_Reg libraries[] = {{LUA_GNAME, luaopen_base},
                                         {LUA_STRLIBNAME, luaopen_string},
                                         {LUA_TABLIBNAME, luaopen_table},
                                         {LUA_MATHLIBNAME, luaopen_math}};
    for (const luaL_Reg &lib : libraries) {
        luaL_requiref(L, lib.name, lib.func, 1);
        lua_pop(L, 1);
    }
    // Nothing that loads code, reads files or writes around puts.
    for (const char *name : {"dofile", "loadfile", "load", "require", "print"}) {
        lua_pushnil(L);
        lua_setglobal(L, name);
    }
    lua_getglobal(L, LUA_STRLIBNAME);
    lua_pushnil(L);
    lua_setfield(L, -2, "dump");
    lua_pop(L, 1);
    lua_register(L, "puts", luaPuts);
}

// Runs the script in L, whose libraries are open; the error message, or empty on success.
std::string runProtected(lua_State *L, const QByteArray &script, TRun &run)
{
    lua_sethook(L, countHook, LUA_MASKCOUNT, HookEvery);
    int status = luaL_loadbufferx(L, script.constData(), std::size_t(script.size()), "=template", "t");
    if (status == LUA_OK) status = lua_pcall(L, 0, 0, 0);
    if (status == LUA_OK) return {};
    if (status == LUA_ERRMEM)
        return "the script needed more than " + std::to_string(run.Limits.Memory >> 20) + " MB of memory";
    const char *message = lua_tostring(L, -1);
    return message ? message : "the script raised an error that is not a text";
}

} // namespace

QString TKeltroCompanionLib::RunScript(const QString &Script)
{
    TRun run;
    run.Limits = m_limits;
    lua_State *L = lua_newstate(limitedAlloc, &run);
    if (!L)
        throw AppError(TranslateText(3701, QStringLiteral("The template script cannot be started.")), 3701);
    std::string error;
    // openLibraries runs outside a protected call: lua_atpanic would end the program on a memory error there,
    // so the libraries are opened by a protected C function.
    lua_pushcfunction(L, [](lua_State *S) {
        openLibraries(S);
        return 0;
    });
    if (lua_pcall(L, 0, 0, 0) != LUA_OK) error = "not enough memory";
    if (error.empty()) error = runProtected(L, Script.toUtf8(), run);
    lua_close(L);
    if (!error.empty())
        throw AppError(TranslateText(3702, QStringLiteral("The template's script failed: %s"))
                           .replace(QStringLiteral("%s"), QString::fromStdString(error)),
                       3702);
    return QString::fromUtf8(run.Output.data(), qsizetype(run.Output.size()));
}

void RegisterCompanionLib()
{
    StartCompanionNet();
    static TKeltroCompanionLib library;
    Services::Register<TCompanionLib>(&library);
}
