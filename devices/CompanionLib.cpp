#include "devices/CompanionLib.h"
#include "data/services/Services.h"
#include "devices/CompanionNet.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Translator.h"
#include <QElapsedTimer>
#include <lua.hpp>
#include <string>

namespace {

// One run's state, reached from the allocator, the hook, the guards and puts. Lua raises its errors with
// longjmp, so the functions Lua calls keep no C++ object alive across a call that may raise.
struct TRun
{
    TKeltroCompanionLib::Limits Limits;
    QElapsedTimer Clock;
    std::size_t Memory = 0;
    std::int64_t Instructions = 0;
    // Why a limit stopped the run, empty while none did. Once set, the run only unwinds: pcall and xpcall
    // pass the stop on, so a script cannot catch it and go on.
    const char *Stopped = nullptr;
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
    if (nsize > old && run->Memory - old + nsize > run->Limits.Memory) {
        if (!run->Stopped) run->Stopped = "the script needed more memory than a template may use";
        return nullptr;
    }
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

[[noreturn]] void stop(lua_State *L, TRun *run, const char *Why)
{
    if (!run->Stopped) run->Stopped = Why;
    lua_pushstring(L, run->Stopped);
    lua_error(L);
    std::abort(); // lua_error does not return
}

// Work done outside Lua code (a pattern search) counts against the same limits as the instructions.
void charge(lua_State *L, TRun *run, std::int64_t Instructions)
{
    run->Instructions += Instructions;
    if (run->Stopped || run->Instructions > run->Limits.Instructions ||
        run->Clock.elapsed() > run->Limits.Milliseconds)
        stop(L, run, "the script ran too long");
}

void countHook(lua_State *L, lua_Debug *)
{
    charge(L, runOf(L), HookEvery);
}

int luaPuts(lua_State *L)
{
    std::size_t len = 0;
    const char *text = luaL_tolstring(L, 1, &len);
    TRun *run = runOf(L);
    if (run->Output.size() + len > run->Limits.Output) stop(L, run, "the script wrote too much text");
    run->Output.append(text, len);
    lua_pop(L, 1);
    return 0;
}

// The guards below stand in front of library functions that could escape the instruction limit, which Lua
// checks only between instructions of Lua code; each calls the original, kept as its upvalue, when safe.
int callOriginal(lua_State *L)
{
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

// Lua runs finalizers with hooks off: setmetatable refuses a metatable that holds __gc (an object is marked
// for finalization only when its metatable is set, so a __gc added later never runs).
int guardedSetMetatable(lua_State *L)
{
    if (lua_type(L, 2) == LUA_TTABLE) {
        lua_pushliteral(L, "__gc");
        const bool finalizer = lua_rawget(L, 2) != LUA_TNIL;
        lua_pop(L, 1);
        if (finalizer) return luaL_error(L, "templates cannot set finalizers (__gc)");
    }
    return callOriginal(L);
}

// An empty text repeated costs no memory but one step per copy.
int guardedRep(lua_State *L)
{
    std::size_t len = 0, sepLen = 0;
    luaL_checklstring(L, 1, &len);
    luaL_optlstring(L, 3, "", &sepLen);
    if (len + sepLen == 0) {
        lua_pushliteral(L, "");
        return 1;
    }
    return callOriginal(L);
}

// Moving empty slots costs no memory but one step each.
int guardedMove(lua_State *L)
{
    constexpr lua_Unsigned MaxMove = 1u << 22;
    const lua_Integer first = luaL_checkinteger(L, 2), last = luaL_checkinteger(L, 3);
    if (last >= first && lua_Unsigned(last) - lua_Unsigned(first) >= MaxMove)
        return luaL_error(L, "too many elements to move");
    return callOriginal(L);
}

// pcall and xpcall run as Lua's own, but a limit that stopped the run inside them stops it outside too.
int guardedProtectedCall(lua_State *L)
{
    const int results = callOriginal(L);
    if (TRun *run = runOf(L); run->Stopped) stop(L, run, run->Stopped);
    return results;
}

// A message handler runs inside the error it handles, and for an error the count hook raised Lua runs it with
// the hook off: once a limit stopped the run, the handler is passed over and the stop's message goes on.
int guardedMessageHandler(lua_State *L)
{
    if (runOf(L)->Stopped) return 1;
    return callOriginal(L);
}

int guardedXpcall(lua_State *L)
{
    if (lua_type(L, 2) == LUA_TFUNCTION) {
        lua_pushvalue(L, 2);
        lua_pushcclosure(L, guardedMessageHandler, 1);
        lua_replace(L, 2);
    }
    return guardedProtectedCall(L);
}

// Pattern matching backtracks: each quantifier may multiply the work by the subject's length, so a search
// whose worst case passes about a second of work is refused before it starts. A plain search costs the two
// lengths multiplied. The search then counts its time against the run's limits, so many searches end the
// run as many instructions would.
void checkSearchCost(lua_State *L, bool Plain)
{
    std::size_t subjectLen = 0, patternLen = 0;
    luaL_checklstring(L, 1, &subjectLen);
    const char *pattern = luaL_checklstring(L, 2, &patternLen);
    int quantifiers = 0;
    for (std::size_t i = 0; i < patternLen && !Plain; ++i) {
        if (pattern[i] == '%')
            ++i;
        else if (pattern[i] == '*' || pattern[i] == '+' || pattern[i] == '-' || pattern[i] == '?')
            ++quantifiers;
    }
    double work = double(patternLen + 1);
    for (int k = 0; k <= quantifiers && work <= 1e9; ++k)
        work *= double(subjectLen + 1);
    if (work > 1e9)
        luaL_error(L, "the search would take too long on a text of %d characters", int(subjectLen));
}

int searchCharged(lua_State *L)
{
    TRun *run = runOf(L);
    charge(L, run, 0);
    const qint64 start = run->Clock.nsecsElapsed();
    const int results = callOriginal(L);
    // A plain instruction takes about 10 ns (Limits): the search's time in instructions.
    charge(L, run, (run->Clock.nsecsElapsed() - start) / 10);
    return results;
}

int guardedFind(lua_State *L)
{
    checkSearchCost(L, lua_toboolean(L, 4));
    return searchCharged(L);
}

int guardedPatternSearch(lua_State *L)
{
    checkSearchCost(L, false);
    return searchCharged(L);
}

// Replaces the function Name of the library table Library (a global function without one) by Guard.
void guard(lua_State *L, const char *Library, const char *Name, lua_CFunction Guard)
{
    if (!Library)
        lua_pushglobaltable(L);
    else
        lua_getglobal(L, Library);
    lua_getfield(L, -1, Name);
    lua_pushcclosure(L, Guard, 1);
    lua_setfield(L, -2, Name);
    lua_pop(L, 1);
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
    guard(L, nullptr, "setmetatable", guardedSetMetatable);
    guard(L, nullptr, "pcall", guardedProtectedCall);
    guard(L, nullptr, "xpcall", guardedXpcall);
    guard(L, LUA_STRLIBNAME, "rep", guardedRep);
    guard(L, LUA_TABLIBNAME, "move", guardedMove);
    guard(L, LUA_STRLIBNAME, "find", guardedFind);
    for (const char *name : {"match", "gmatch", "gsub"})
        guard(L, LUA_STRLIBNAME, name, guardedPatternSearch);
    lua_register(L, "puts", luaPuts);
}

// Runs the script in L, whose libraries are open; the error message, or empty on success.
std::string runProtected(lua_State *L, const QByteArray &script, TRun &run)
{
    lua_sethook(L, countHook, LUA_MASKCOUNT, HookEvery);
    int status = luaL_loadbufferx(L, script.constData(), std::size_t(script.size()), "=template", "t");
    if (status == LUA_OK) status = lua_pcall(L, 0, 0, 0);
    if (status == LUA_OK) return {};
    if (run.Stopped) return run.Stopped;
    const char *message = lua_tostring(L, -1);
    return message ? message : "the script raised an error that is not a text";
}

} // namespace

QString TKeltroCompanionLib::RunScript(const QString &Script)
{
    TRun run;
    run.Limits = m_limits;
    run.Clock.start();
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
    if (!error.empty()) {
        const QString message = TranslateText(3702, QStringLiteral("The template's script failed: %s"))
                                    .replace(QStringLiteral("%s"), QString::fromStdString(error));
        if (run.Stopped) throw EScriptStopped(message, 3702);
        throw AppError(message, 3702);
    }
    return QString::fromUtf8(run.Output.data(), qsizetype(run.Output.size()));
}

void RegisterCompanionLib()
{
    static TKeltroCompanionLib library;
    Services::Register<TCompanionLib>(&library);
}
