/* wm_internal.h — what the drawing parts of the window manager keep with a
 * window: its off-screen bitmap, colour table, clip region, dither flag
 * and font.  Made on first use, freed with the window. */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "wm.h"

struct WMWindowDrawing {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    ColortablePtr colortable = nullptr;
    bool hasClip = false;
    WMRegion clip{};
    bool dithermap = false;
    std::string fontFamily = "DejaVu Sans";
    double fontPoints = 10.0;
};

/* The window's drawing state (made on first use); null for a null window. */
WMWindowDrawing *wmDrawing(WindowPtr w);
void wmFreeDrawing(WMWindowDrawing *d);

/* The palette entry p of a colour table as 8-bit components. */
void wmPaletteBytes(ColortablePtr ct, int p, int out[3]);
int wmPaletteSize(ColortablePtr ct);
/* The palette index nearest to an 8-bit colour. */
uint8_t wmNearestPaletteIndex(ColortablePtr ct, int r, int g, int b);
