/* text_layout.cpp — the TeX-style layout of a 100-character string: its
 * extent (what every Transform and hit test asks for) and the pieces to
 * draw, plain and with markup, against FreeType's own advance sum of the
 * same characters as the floor. */
#include <benchmark/benchmark.h>

#include <string>

#include "wm.h"

namespace {

// Members are initialised in the order declared, the window and then the font, before the
// constructor body sizes the window.
struct Scene {
    WindowPtr w = wr_Create();
    FontPtr f = create_font();
    Scene() { wm_SetDrawableSize(w, 800, 600); }
    ~Scene() {
        destroy_font(f);
        wr_Destroy(w);
    }
};

// Built on the first call and kept until exit, so pointers from c_str() stay valid. Three copies
// of the 45-character sentence make 135 characters, cut to 100.
const std::string &plain() {
    static const std::string s = [] {
        std::string t;
        while (t.size() < 100) t += "The quick brown fox jumps over the lazy dog. ";
        t.resize(100);
        return t;
    }();
    return s;
}

// Four copies of 26 characters make 104; the cut to 100 takes off just the last \rm and its space,
// so no command is left half written.
const std::string &markup() {
    static const std::string s = [] {
        std::string t;
        while (t.size() < 100) t += "x_{i}^2 + \\alpha \\bf y\\rm ";
        t.resize(100);
        return t;
    }();
    return s;
}

void BM_AdvanceFloor(benchmark::State &state) {
    Scene s;
    // wm_StringWidth takes no font argument, so the font has to be set on the window first.
    wm_SetWindowFont(s.w, s.f);
    for (auto _ : state) benchmark::DoNotOptimize(wm_StringWidth(s.w, plain().c_str()));
}
BENCHMARK(BM_AdvanceFloor);

void BM_ExtentPlain(benchmark::State &state) {
    Scene s;
    char *lines[] = {const_cast<char *>(plain().c_str())};
    Rect r;
    for (auto _ : state) {
        // st is passed by address, so each call starts from a fresh zero.
        uint8_t st = 0;
        GetLatexTextExtent(s.w, lines, 1, 1, s.f, 1, 2, &st, 30, &r);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_ExtentPlain);

void BM_ExtentMarkup(benchmark::State &state) {
    Scene s;
    char *lines[] = {const_cast<char *>(markup().c_str())};
    Rect r;
    for (auto _ : state) {
        uint8_t st = 0;
        GetLatexTextExtent(s.w, lines, 1, 1, s.f, 1, 2, &st, 0, &r);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_ExtentMarkup);

void BM_PackageMarkup(benchmark::State &state) {
    Scene s;
    char *lines[] = {const_cast<char *>(markup().c_str())};
    const double anchor[3] = {400, 300, 0};
    for (auto _ : state) {
        uint8_t st = 0;
        StringPackage *p = nullptr;
        CreateLatexStringPackageForDrawing(lines, 1, 1, s.w, s.f, 1, 2, &st, 0, anchor, &p);
        // The package is freed inside the timed loop, so the result includes the cost of
        // destroying it.
        destroyStringPackage(p);
    }
}
BENCHMARK(BM_PackageMarkup);

}  // namespace

BENCHMARK_MAIN();
