/* wm.h — the window manager: windows, geometry, colours, fonts and host
 * callback values.
 *
 * Headless: a window is state plus an off-screen bitmap.  Only what the
 * library calls is declared here; each function documents the rule that
 * callers rely on.
 */
#pragma once

#include <cstdint>

struct vxArray;

/* Window geometry: Point (v row, h column) and Rect (top, left, bottom,
 * right), bottom and right exclusive. */
struct Point {
    int16_t v;
    int16_t h;
};
struct Rect {
    int32_t top;
    int32_t left;
    int32_t bottom;
    int32_t right;
};
void guiSetRect(Rect *r, int left, int top, int right, int bottom);
bool guiSectRect(const Rect *a, const Rect *b, Rect *out); /* false when empty */

/* ------------------------------------------------------------- windows */

struct WMWindow;
using WindowPtr = WMWindow *;

/* A window record with its class data; object class 2 is the root's,
 * 3 a figure's. */
WindowPtr wr_Create();
void wr_Destroy(WindowPtr w);
void swr_ObjectClass(WindowPtr w, int objectClass);
int gwr_ObjectClass(WindowPtr w);
void swr_winClsData(WindowPtr w, void *data);
void *gwr_winClsData(WindowPtr w);
void set_current_Window(WindowPtr w);
WindowPtr get_current_Window();
void wm_ShowWindow(WindowPtr w);
void wm_HideWindow(WindowPtr w);
bool wm_IsWindowVisible(WindowPtr w);
/* Depth in bits of the screen the window is on (a fixed setting, 24). */
int wm_GetScreenDepth(WindowPtr w);

/* Device font caches: opaque sets of the fonts realised for a device. */
struct WMFontCache;
WMFontCache *uiCreateDeviceFontCache();
void uiDestroyDeviceFontCache(WMFontCache *cache); /* null allowed */
WMFontCache *uiSetDeviceFontCache(WMFontCache *cache); /* returns the previous one */
void wm_SetFontCache(WindowPtr w, WMFontCache *cache);

/* Colours of the window manager: red, green and blue intensities 0 to 1,
 * made, copied and freed through these functions. */
struct WMColor {
    double rgb[3]; /* red, green, blue: a colour record begins with them */
};
using ColorPtr = WMColor *;
/* The three intensities of a colour, as the render device reads them. */
inline const double *ColorRGB(const WMColor *c) { return c ? c->rgb : nullptr; }
ColorPtr create_ColorPtr(); /* black */
ColorPtr copy_ColorPtr(ColorPtr c); /* null gives null */
void destroy_ColorPtr(ColorPtr c);  /* null allowed */
void set_ColorPtr_red(ColorPtr c, double v);
void set_ColorPtr_green(ColorPtr c, double v);
void set_ColorPtr_blue(ColorPtr c, double v);
double get_ColorPtr_red(ColorPtr c);
double get_ColorPtr_green(ColorPtr c);
double get_ColorPtr_blue(ColorPtr c);

/* Draw modes: 0 normal, 1 background, 2 xor, 3 none. */
void wm_SetDrawMode(WindowPtr w, int mode, ColorPtr background);
int wm_GetDrawMode(WindowPtr w);

/* --------------------------------------------------- host callback values */

/* A host callback value: a string evaluated by the interpreter, a function
 * handle called with the event arguments, or a cell {@f, args...} that
 * calls f with the event arguments first.  Null is "no callback". */
struct MCallbackRec;
using MCallback = MCallbackRec *;

MCallback StringToMCallback(const char *code);     /* null for "" */
MCallback MatrixToMCallback(const vxArray *value); /* null for empty; error for other kinds */
MCallback CopyMCallback(MCallback cb);
void DestroyMCallback(MCallback cb);               /* null allowed */
bool CompareMCallback(MCallback a, MCallback b);   /* same kind and same value */
vxArray *MCallbackToMatrix(MCallback cb);          /* a new array; '' for null */
/* Runs the callback with the event arguments; 0 on success, 1 when it
 * raised an error (the error is then the host's last error). */
int ExecuteMCallback(MCallback cb, int nargs, const vxArray *args[]);

/* =====================================================================
 * Drawing: colour tables, the true-colour pixel format, the window's
 * off-screen bitmap, window-system bitmaps, dithering, glyph bitmaps,
 * polygon coverage masks and image scaling.  The render device and, later,
 * getframe and the text drawing rely on each rule stated here.
 * ===================================================================== */

/* ---------------------------------------------------------- colour tables */

/* A window's colour table: the figure's colormap (m rows) followed by the
 * window manager's fixed colours (k of them).  Palette index p names
 * colormap row p for p < m and fixed colour p - m for m <= p < m + k; any
 * other index is black.  The colormap is stored column by column: all reds,
 * then all greens, then all blues (3m doubles). */
struct WMColortable;
using ColortablePtr = WMColortable *;
ColortablePtr wm_CreateColortable(); /* empty colormap, fixed colours black and white */
void wm_DestroyColortable(ColortablePtr ct); /* null allowed */
/* Copies the colormap: m rows, column by column; m < 0 counts as 0. */
void wm_SetColortableColormap(ColortablePtr ct, const double *map, int m);
/* Copies k fixed colours, given as k rows of red, green, blue. */
void wm_SetColortableFixedColors(ColortablePtr ct, const double *rgbRows, int k);
int wm_ColortableRows(ColortablePtr ct);           /* m; 0 for null */
const double *wm_ColortableColormap(ColortablePtr ct); /* 3m doubles, or null when m is 0 */
int wm_ColortableFixedCount(ColortablePtr ct);
/* The palette entry p as three intensities (black outside the palette). */
void wm_PaletteColor(ColortablePtr ct, int p, double rgb[3]);
/* The fixed colour nearest to rgb (squared distance of the intensities,
 * the lowest number on a tie); 0 when there are no fixed colours or rgb is
 * null.  The palette index of the colour is this plus m, modulo 256. */
int fixed_ColorPtr_to_index(const double *rgb, ColortablePtr ct);
inline int fixed_ColorPtr_to_index(ColorPtr c, ColortablePtr ct) { return fixed_ColorPtr_to_index(ColorRGB(c), ct); }
/* The colour table kept with the window (made on first use; owned by the
 * window).  The figure installs its colormap and fixed colours here. */
ColortablePtr wm_GetWindowColortable(WindowPtr w);

/* ----------------------------------------------------- true-colour pixels */

/* How three intensities pack into a 32-bit pixel: component c becomes
 * (trunc(value x scale[c]) AND 255) shifted left by shift[c].  Every window
 * has the format 0x00RRGGBB: scales 255, shifts 16, 8 and 0. */
struct TrueColorPixelInfo {
    double scale[3];
    int shift[3];
};
void wm_GetTrueColorPixelInfo(WindowPtr w, TrueColorPixelInfo *out); /* null window allowed */
/* 2 (true colour) when the screen depth setting is above 8, else 1 (a
 * palette visual). */
int wm_GetVisualType(WindowPtr w);
/* Records whether the window's palette shows a dither map (on non-zero)
 * for the colour table; the stand-in keeps only the flag. */
void wm_InstallWindowDithermap(WindowPtr w, ColortablePtr ct, int on);
bool wm_IsWindowDithermapInstalled(WindowPtr w);
/* Turns rows x cols packed pixels (the window's format) into palette
 * indices, element for element in the same order: each pixel takes the
 * palette entry (colormap rows, then fixed colours) nearest to it in
 * squared 8-bit component distance, the lowest index on a tie.  With an
 * empty palette every index is 0. */
void dither_wrapper(WindowPtr w, int rows, int cols, const uint32_t *packed, uint8_t *out, ColortablePtr ct);
/* Reverses the order of the rows of a width x height byte image in place. */
void UIW_Flipud_Pixmap(uint8_t *bytes, int width, int height);

/* ---------------------------------------------------- the window's bitmap */

/* The window's drawable area is its off-screen bitmap of 32-bit pixels in
 * the window's format, row 0 at the top.  A new size keeps nothing: the
 * bitmap is cleared to black.  Sizes below 0 count as 0. */
void wm_SetDrawableSize(WindowPtr w, int width, int height);
void wm_GetDrawableRect(WindowPtr w, Rect *out); /* {0, 0, height, width} */
/* The bitmap itself, width x height pixels (null when empty). */
const uint32_t *wm_GetWindowPixels(WindowPtr w, int *width, int *height);
uint32_t wm_GetWindowPixel(WindowPtr w, int x, int y); /* 0 outside */

/* A clip region: the rectangles that blits into the window may touch.  Null
 * means the whole window. */
struct WMRegion {
    Rect box;
};
void wm_SetClipRegion(WindowPtr w, const WMRegion *region);
const WMRegion *wm_GetClipRegion(WindowPtr w); /* null when none */

/* ------------------------------------------------- window-system bitmaps */

/* A window-system bitmap: width x height pixels in the window's format,
 * row 0 at the top; what getframe reads. */
struct WMWinSysBitData {
    int width;
    int height;
    uint32_t *pixels;
};
using WinSysBitData = WMWinSysBitData *;
/* From width x height palette indices (rows top first, as stored), each
 * index turned into its palette colour (see the colour table).  Null when
 * the size is negative or the storage cannot be had. */
WinSysBitData wm_CreateWinSysBitData(WindowPtr w, const uint8_t *indices, int width, int height, ColortablePtr ct);
/* From 32-bit pixels: the part of rows of `stride` pixels (rect.right when
 * stride is 0) that rect covers; the bitmap is rect's size.  flags unused. */
WinSysBitData wm_CreateWinSysBitData32(WindowPtr w, const Rect *rect, const uint32_t *pixels, int flags,
                                       int stride = 0);
void wm_FreeWinSysBitData(WindowPtr w, WinSysBitData b); /* null allowed */
/* Copies the part of the bitmap that rect covers into the same place of the
 * window (bitmap pixel (x, y) to window pixel (x, y)), cut to the window
 * and to its clip region. */
void wm_WinSysBitBlit(WindowPtr w, const Rect *rect, WinSysBitData b);
/* Copies the part rect covers of rows of `stride` pixels (rect.right when
 * 0) into the same place of the window, cut to the window and its clip
 * region. */
void wm_BlitTrue32(WindowPtr w, const Rect *rect, const uint32_t *pixels, int stride = 0);

/* -------------------------------------------------- glyph bitmaps (bumps) */

/* A glyph bitmap: width x height coverage bytes, rows top first, non-zero
 * meaning set, and the anchor (the text's origin on its baseline, left
 * aligned) at (dx, dy) from the top-left pixel. */
struct WMBump;
using BumpPtr = WMBump *;
/* Copies data (width x height bytes; null gives all clear). */
BumpPtr wm_CreateBump(int width, int height, int dx, int dy, const uint8_t *data);
/* The text in the window's font, rotated by `rotation` degrees
 * counter-clockwise about the anchor; a byte is set where the glyph
 * coverage is at least half.  Null for an empty text or when no font can be
 * had.  Fonts come through fontconfig ("DejaVu Sans" by default). */
BumpPtr wm_DrawStringIntoBitmap(WindowPtr w, const char *text, int rotation);
void DestroyBump(BumpPtr b); /* null allowed */
void GetBumpOffsets(BumpPtr b, int *dx, int *dy);
void GetBumpSize(BumpPtr b, int *width, int *height);
const uint8_t *GetBumpData(BumpPtr b);
/* The window's font: a fontconfig family name and a size in points (pixels
 * = points x pixels per inch / 72, from the screen settings).  Defaults
 * "DejaVu Sans", 10 points. */
void wm_SetWindowFontSpec(WindowPtr w, const char *family, double points);

/* ---------------------------------------------------- polygon coverage */

/* A coverage mask over the bounding rectangle {top, left, bottom, right} of
 * n integer points (x, y pairs), all four bounds included: h = bottom - top
 * + 1 rows of pitch = (right - left + 4) AND NOT 3 bytes, stored bottom row
 * first (mask row r is pixel row bottom - r), zeroed; and a value buffer of
 * the same layout (doubles).  False (nothing allocated) for n < 1 or when
 * the storage cannot be had.  Free both with FreePolygonPixmap. */
bool AllocatePolygonPixmap(const int *points, int n, int rect[4], double **values, uint8_t **mask);
void FreePolygonPixmap(double *values, uint8_t *mask);
/* Sets the mask byte (to 1) of every pixel (x, y) of rect whose point lies
 * inside the polygon (even-odd rule) or on its outline, and stores there the
 * vertex values interpolated along the edges and then along the row. */
void FillInterpPoly(const int *points, int n, const double *vertexValues, const int rect[4], double *values,
                    uint8_t *mask);

/* ------------------------------------------------------------- images */

/* The part of an image's data to show: rows row0 .. row0 + rows - 1 and
 * columns col0 .. col0 + cols - 1 (0-based).  A null region is the whole. */
struct WMImageRegion {
    int row0, col0, rows, cols;
};
/* Scales an image into a dw x dh destination block of pixels with row
 * stride `stride` (pixels), without depth: destination pixel (i, j) shows
 * source column col0 + trunc((i + 0.5) x cols / dw) and row row0 + trunc((j
 * + 0.5) x rows / dh), mirrored in x when xReversed and in y when yReversed.
 * The data are rows x columns, column by column (a true-colour image has
 * three such planes: red, green, blue).  typeCode: 0 double, 1 uint8, 2
 * uint16.  srcFlag 0: colormap indices, 1-based for double data and
 * 0-based otherwise, held to the colormap's rows (NaN shows row 0); 1: true
 * colour, double intensities held to 0 .. 1, integers divided by 255 or
 * 65535.  dstFlag 0: 8-bit palette indices (true-colour sources dithered as
 * dither_wrapper does), 1: 32-bit pixels in the window's format. */
void ExtractSubMatrixAndInterpolateIntoPixmap(WindowPtr w, void *dest, int bytesPerPixel, int stride, int dw,
                                              int dh, const void *data, int typeCode, int srcFlag, int dstFlag,
                                              int rows, int cols, int xReversed, int yReversed,
                                              const WMImageRegion *region, ColortablePtr ct);
/* The same into a buffer of bufWidth x bufHeight pixels whose block starts
 * at (x0, y0), writing only the pixels inside visible {top, left, bottom,
 * right} (bottom and right exclusive) and the buffer. */
void ExtractSubMatrixAndInterpolateIntoPixmapClipped(WindowPtr w, void *buffer, int bytesPerPixel, int bufWidth,
                                                     int bufHeight, int x0, int y0, int dw, int dh,
                                                     const int visible[4], const void *data, int typeCode,
                                                     int srcFlag, int dstFlag, int rows, int cols, int xReversed,
                                                     int yReversed, const WMImageRegion *region,
                                                     ColortablePtr ct);
