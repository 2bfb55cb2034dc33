// A bill-like template of 500 lines with a loop, run by RunTemplateScript (script builder, sandboxed state,
// limits, text conversions) and, as the bare cost of the same work, its built script in a plain Lua state
// with every library open and a puts that appends to a string.
#include "RatioReporter.h"
#include "data/services/Services.h"
#include "devices/CompanionLib.h"
#include "logic/Templates.h"
#include <cstdio>
#include <lua.hpp>
#include <string>

namespace {

// Times one template run two ways and prints the ratio. billTemplate fills the constant both
// benchmarks start from: one hands a copy to RunTemplateScript, the other runs the Lua script that
// BuildTemplateScript makes of it and collects the output through barePuts. The reporter keeps the
// times by benchmark name, and main divides them.
QString billTemplate()
{
    QString text;
    for (int i = 0; i < 240; ++i)
        text += QStringLiteral("Line %1 of the \"Hotel\" bill: room, breakfast and taxes \\ fees\r\n").arg(i);
    text += QStringLiteral("<% local total = 0 for i = 1, 20 do total = total + i * 2.5 %>");
    // The line break lies inside the loop, so this row comes out 20 times, priced 2.50 to 50.00,
    // and the total is 2.5 * 210 = 525.00.
    text +=
        QStringLiteral("Item <% puts(i) %>   qty 1   price <% puts(string.format('%.2f', i * 2.5)) %>\r\n");
    text += QStringLiteral("<% end %>Total <% puts(string.format('%.2f', total)) %>\r\n");
    for (int i = 0; i < 257; ++i)
        text += QStringLiteral("Footer line %1, thank you for staying with us\r\n").arg(i);
    return text;
}

const QString Template = billTemplate();

void BM_RunTemplateScript(benchmark::State &state)
{
    for (auto _ : state) {
        QString text = Template;
        RunTemplateScript(text);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_RunTemplateScript);

// The converted string stays on the Lua stack, which keeps s valid during the append.
int barePuts(lua_State *L)
{
    std::size_t len = 0;
    const char *s = luaL_tolstring(L, 1, &len);
    static_cast<std::string *>(lua_touserdata(L, lua_upvalueindex(1)))->append(s, len);
    return 0;
}

void BM_BareLua(benchmark::State &state)
{
    // Built before the loop, so building stays out of the bare time.
    const QByteArray script = BuildTemplateScript(Template).toUtf8();
    for (auto _ : state) {
        std::string out;
        lua_State *L = luaL_newstate();
        luaL_openlibs(L);
        // The closure holds only the address of out, so out must outlive L.
        lua_pushlightuserdata(L, &out);
        lua_pushcclosure(L, barePuts, 1);
        lua_setglobal(L, "puts");
        // lua_pcall runs only if loading succeeded; either failure leaves its message on top of
        // the stack.
        if (luaL_loadbuffer(L, script.constData(), std::size_t(script.size()), "template") != LUA_OK ||
            lua_pcall(L, 0, 0, 0) != LUA_OK)
            state.SkipWithError(lua_tostring(L, -1));
        lua_close(L);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_BareLua);

} // namespace

int main(int argc, char **argv)
{
    RegisterCompanionLib();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double ours = reporter.times["BM_RunTemplateScript"], bare = reporter.times["BM_BareLua"];
    if (ours > 0 && bare > 0)
        std::printf("template_script: 500-line template %.1f us, bare Lua %.1f us, ratio %.2fx\n",
                    ours / 1000, bare / 1000, ours / bare);
    return 0;
}
