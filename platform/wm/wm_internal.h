/* wm_internal.h — what the drawing parts of the window manager keep with a
 * window: its off-screen bitmap, colour table, clip region, dither flag
 * and font.  Made on first use, freed with the window. */
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "wm.h"

struct WMWindowDrawing {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    ColortablePtr colortable = nullptr;
    bool ownsColortable = true; /* false once the owner installs its own */
    bool hasClip = false;
    WMRegion clip{};
    bool dithermap = false;
    std::deque<WMBlitRecord> blits; /* the blit log */
    /* draw mode 2 (xor): a pixel p is drawn as old ^ p ^ xorBase */
    bool xorMode = false;
    uint32_t xorBase = 0;
    std::string fontFamily = "DejaVu Sans";
    double fontPoints = 10.0;
    /* strings: alignment (0 left .. 2 right; 0 top .. 4 bottom), rotation */
    int textHorizontal = 0;
    int textVertical = 3;
    int textRotation = 0;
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

struct WMNativeWindow;

struct WMWindow {
    int objectClass = 0;
    void *classData = nullptr;
    bool visible = false;
    WMFontCache *fontCache = nullptr;
    int drawMode = 0;
    bool hasDrawModeColor = false;
    WMColor drawModeColor{};
    WMWindowDrawing *drawing = nullptr; /* bitmap, colours and font, on first use */
    WMNativeWindow *native = nullptr;   /* the native part, between create_common_window and wm_DestroyWindow */
    WMMethods *methods = nullptr;       /* owned by whoever installed it */
};

/* An expose event of the window is about to run, and has run: the pending
 * state ends with it unless the window was invalidated meanwhile.  A hidden
 * window gets no expose (false): it stays pending until the window is shown,
 * which posts it again (wmPostPendingExpose). */
bool wmExposeWillRun(WindowPtr w);
void wmExposeDidRun(WindowPtr w);
void wmPostPendingExpose(WindowPtr w);

/* Frees the native part with the record; gives a shown window its place on
 * the screen. */
void wmFreeNative(WindowPtr w);
void wmPlaceShown(WindowPtr w);

/* The face of a fontconfig name (a family, or a family with weight and
 * slant), loaded once for the process; null when no font file matches. */
typedef struct FT_FaceRec_ *FT_Face;
FT_Face wmFontFace(const std::string &name);
/* The face of a fontconfig name sized to the pixels (the em), falling back
 * to DejaVu Sans; null when none can be had or the size is unusable. */
FT_Face wmSizedFace(const std::string &name, double pixels);
/* The advance (26.6 pixels) of a character in the face at its current
 * size; 0 when the face has no glyph for it. */
long wmAdvance26(FT_Face face, uint32_t c);
/* The window's face sized for its font, or null. */
FT_Face wmWindowFace(WindowPtr w);
/* The fontconfig name (family, weight, slant) of a font description. */
std::string wmFontPattern(FontPtr f);

/* The next character of a UTF-8 string, advancing p; a byte that starts no
 * valid sequence stands for itself. */
uint32_t wmNextChar(const unsigned char *&p);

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

/* Appends to the painter's call log while it is on (printf format).  Calls
 * whose arguments take work to format ask wmLogOn first. */
void wmLogCall(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
bool wmLogOn();
