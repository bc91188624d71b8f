/* wm_text_draw.cpp — text drawn at the pen with the window's font and
 * foreground colour: the painter's engine's tick labels and strings. */
#include <cmath>
#include <unordered_map>

#include "wm.h"
#include "wm_internal.h"

namespace {

// Remembers an alignment for each window and draws unrotated strings at the pen.
// wm_SetTextAlignment fills a shared table that wm_DrawString consults, taking left and baseline
// for a window with no entry. Drawing shifts the string's bitmap by its width and line spacing,
// then writes its set pixels within the window and its clip.
struct Alignment {
    int horizontal = 0;
    int vertical = 3;
};

// The table is built on first use, so it is ready even for a call made during static
// initialisation.
std::unordered_map<WindowPtr, Alignment> &alignments() {
    static std::unordered_map<WindowPtr, Alignment> table;
    return table;
}

}  // namespace

void wm_SetTextAlignment(WindowPtr w, int horizontal, int vertical) {
    // Values are stored as given; when drawing, an unlisted horizontal acts as left and an
    // unlisted vertical as baseline.
    if (w) alignments()[w] = {horizontal, vertical};
}

int wm_StringHeight(WindowPtr w, const char *) { return wm_LineSpacing(w); }

void wm_DrawString(WindowPtr w, const char *text) {
    WMWindowDrawing *d = wmDrawing(w);
    if (!d || !text || !*text || !d->hasForeground) return;
    wmLogCall("wm_DrawString %d,%d %s", d->penX, d->penY, text);
    BumpPtr bump = wm_DrawStringIntoBitmap(w, text, 0);
    if (!bump) return;
    int bw, bh, dx, dy;
    GetBumpSize(bump, &bw, &bh);
    GetBumpOffsets(bump, &dx, &dy);
    const uint8_t *bits = GetBumpData(bump);
    // Counting first keeps a mere lookup from adding an entry to the table.
    const Alignment a = alignments().count(w) ? alignments()[w] : Alignment{};
    const int width = wm_StringWidth(w, text), height = wm_LineSpacing(w);
    int x0 = d->penX - dx, y0 = d->penY - dy;
    if (a.horizontal == 1) x0 -= width / 2;
    if (a.horizontal == 2) x0 -= width;
    // The ascent is taken as three quarters of the line spacing. With a spacing of 16 it is 12, so
    // top moves down 12, cap 10, middle 4, and bottom moves up 4.
    const int ascent = static_cast<int>(std::lround(height * 0.75));
    switch (a.vertical) {
    case 0: y0 += ascent; break;                 /* top */
    case 1: y0 += ascent * 9 / 10; break;        /* cap */
    case 2: y0 += ascent - height / 2; break;    /* middle */
    case 4: y0 -= height - ascent; break;        /* bottom */
    default: break;                              /* baseline */
    }
    const uint32_t p = wmPackColour(d->foreground);
    for (int y = 0; y < bh; ++y)
        for (int x = 0; x < bw; ++x) {
            if (!bits[static_cast<size_t>(y) * bw + x]) continue;
            const int px = x0 + x, py = y0 + y;
            if (px < 0 || py < 0 || px >= d->width || py >= d->height) continue;
            if (d->hasClip && !wm_RegionContains(&d->clip, px, py)) continue;
            uint32_t &dst = d->pixels[static_cast<size_t>(py) * d->width + px];
            // In xor mode a pixel equal to xorBase turns into the text colour, and drawing the
            // same string again restores what was there.
            dst = d->xorMode ? dst ^ p ^ d->xorBase : p;
        }
    DestroyBump(bump);
}
