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
    /* draw mode 2 (xor): a pixel p is drawn as old ^ p ^ xorBase */
    bool xorMode = false;
    uint32_t xorBase = 0;
    /* the background colour EraseRect fills with */
    double background[3] = {1, 1, 1};
    std::string fontFamily = "DejaVu Sans";
    double fontPoints = 10.0;
    /* the painter's pen */
    struct MarkerColour {
        int kind = 0; /* 0 none, 1 colour, 2 palette index */
        double rgb[3] = {0, 0, 0};
        int index = 0;
    };
    bool hasForeground = false;
    double foreground[3] = {0, 0, 0};
    double lineWidth = 1;
    int lineType = 0;
    int lineJoin = 0;
    int penX = 0, penY = 0;
    int patternPhase = 0; /* pixels into the dash pattern of the running line */
    int marker = 13;
    double markerSize = 6;
    MarkerColour markerFill, markerFrame;
};

/* The face of a fontconfig name (a family, or a family with weight and
 * slant), loaded once for the process; null when no font file matches. */
typedef struct FT_FaceRec_ *FT_Face;
FT_Face wmFontFace(const std::string &name);

/* The window's drawing state (made on first use); null for a null window. */
WMWindowDrawing *wmDrawing(WindowPtr w);
void wmFreeDrawing(WMWindowDrawing *d);

/* The palette entry p of a colour table as 8-bit components. */
void wmPaletteBytes(ColortablePtr ct, int p, int out[3]);
int wmPaletteSize(ColortablePtr ct);
/* The palette index nearest to an 8-bit colour. */
uint8_t wmNearestPaletteIndex(ColortablePtr ct, int r, int g, int b);

/* Three intensities as a pixel of the window's format 0x00RRGGBB. */
uint32_t wmPackColour(const double rgb[3]);

/* Appends to the painter's call log while it is on (printf format). */
void wmLogCall(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
