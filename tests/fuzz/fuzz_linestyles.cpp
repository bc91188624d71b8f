/* fuzz_linestyles.cpp — the line-specification and colour parsers on any
 * text.
 *
 * The first byte chooses which out-parameters are asked for and how the
 * text reaches the parser (as C text, or as a host character array of one
 * row, of several rows, or with bytes past 127); the rest is the text.
 * Whatever the parse, a colour is stored only on success, and the values
 * written are in their ranges.
 */
#include <cstdio>
#include <string>

#include "core/value_conversion.h"
#include "fuzz/fuzz_support.h"

namespace {

[[noreturn]] void wrong(const char *what, const std::string &text) {
    std::fprintf(stderr, "kdfuzz: %s for \"%s\"\n", what, text.c_str());
    std::abort();
}

void checkResult(bool ok, ColorPtr color, int style, int marker, const std::string &text) {
    if (!ok && color) wrong("a colour stored by a failed parse", text);
    if (style != -1 && (style < kLineSolid || style > kLineDashDot)) wrong("line style out of range", text);
    if (marker != -1 && (marker < kMarkerPlus || marker > kMarkerHexagram)) wrong("marker out of range", text);
    if (color) {
        const double *rgb = ColorRGB(color);
        for (int i = 0; i < 3; ++i)
            if (!(rgb[i] >= 0.0 && rgb[i] <= 1.0)) wrong("colour component out of range", text);
    }
}

void start() {
    vxSetWarningStream(nullptr);
    utSetOutputStream(std::fopen("/dev/null", "w"));
    vxSetRegisterInternalFcnsFcn([](int, const vxBuiltinRow *) { return true; });
    if (kdInitialize() != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static bool started = (start(), true);
    (void)started;
    if (size == 0 || size > 512) return 0;
    kdfuzz::Input in(data, size);
    uint8_t how = in.byte();
    std::string text = in.rest();
    std::string ctext = text.substr(0, text.find('\0'));

    vxTemporaryScope scope;
    ColorPtr color = nullptr;
    int style = -1, marker = -1;
    ColorPtr *wantColor = (how & 1) ? &color : nullptr;
    int *wantStyle = (how & 2) ? &style : nullptr;
    int *wantMarker = (how & 4) ? &marker : nullptr;
    try {
        bool ok;
        switch ((how >> 3) & 3) {
        case 0: ok = parse_LineSpec(ctext.c_str(), wantColor, wantStyle, wantMarker); break;
        case 1: { /* one row, every byte kept (a 0 byte included) */
            size_t dims[2] = {1, text.size()};
            vxArray *a = vxCreateCharArray(2, dims);
            for (size_t i = 0; i < text.size(); ++i) vxGetChars(a)[i] = text[i];
            ok = Matrix_to_ColorSpec(a, wantColor, wantStyle, wantMarker);
            break;
        }
        case 2: { /* rows of text, as a character matrix */
            size_t rows = 1 + (how >> 5) % 3;
            size_t cols = (text.size() + rows - 1) / rows;
            size_t dims[2] = {rows, cols};
            vxArray *a = vxCreateCharArray(2, dims);
            for (size_t i = 0; i < rows * cols; ++i) vxGetChars(a)[i] = i < text.size() ? text[i] : ' ';
            ok = Matrix_to_ColorSpec(a, wantColor, wantStyle, wantMarker);
            break;
        }
        default: { /* the colour-only conversions */
            vxArray *a = vxCreateString(ctext.c_str());
            ColorPtr c = Matrix_to_ColorPtr(a);
            checkResult(true, c, -1, -1, text);
            destroy_ColorPtr(c);
            ok = parse_LineSpec(ctext.c_str(), wantColor, wantStyle, wantMarker);
            break;
        }
        }
        checkResult(ok, color, style, marker, text);
    } catch (const HostError &) {
        if (color) wrong("a colour stored by a parse that raised", text);
    }
    destroy_ColorPtr(color);
    return 0;
}
