/* wm.h — the window manager: windows, geometry, colours, fonts and host
 * callback values.
 *
 * Headless: a window is state plus an off-screen bitmap.  Only what the
 * library calls is declared here; each function documents the rule that
 * callers rely on.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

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
    uint8_t gotten = 0; /* allocated as a fixed colour (wm_AllocateFixedColors) */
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

/* The window's background colour (a copy is kept; null: none). */
void wm_SetBGColorPtr(WindowPtr w, ColorPtr c);
bool wm_GetBGColor(WindowPtr w, double rgb[3]); /* false without one */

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
/* A reference to run the callback with: an own copy, given back with
 * DestroyMCallback, so the callback may replace itself while it runs. */
inline MCallback GetMCallbackReference(MCallback cb) { return CopyMCallback(cb); }
/* Whether there is anything to run. */
inline bool IsMCallbackExecutable(MCallback cb) { return cb != nullptr; }

/* ----------------------------------------------------------------- fonts */

/* A font description: a family name (a fontconfig name), a size in its
 * units, a weight and an angle.  Units: 0 inches, 1 centimeters, 2
 * normalized (a fraction of the screen height), 3 points, 4 pixels.
 * Weight: 0 light, 1 normal, 2 demi, 3 bold.  Angle: 0 normal, 1 italic, 2
 * oblique.  Codes outside these ranges are stored as the nearest valid one. */
struct WMFont;
using FontPtr = WMFont *;
FontPtr create_font();           /* "Helvetica", 10 points, normal weight and angle */
FontPtr copy_font(FontPtr f);    /* null gives null */
void destroy_font(FontPtr f);    /* null allowed */
bool font_compare(FontPtr a, FontPtr b); /* true when both describe the same font */
void font_set_name(FontPtr f, const char *name); /* null or "" keeps the name */
void font_set_size(FontPtr f, double size);      /* not positive or not finite: kept */
void font_set_units(FontPtr f, int units);
void font_set_weight(FontPtr f, int weight);
void font_set_angle(FontPtr f, int angle);
const char *font_get_name(FontPtr f);
double font_get_size(FontPtr f);
int font_get_units(FontPtr f);
int font_get_weight(FontPtr f);
int font_get_angle(FontPtr f);
/* The size in points, whatever the units (pixels through the screen's
 * pixels per point). */
double font_get_pointsize(FontPtr f);

/* Makes the font the window's: its text metrics, and the glyph bitmaps
 * drawn into it, use it from now on.  Null is ignored. */
void wm_SetWindowFont(WindowPtr w, FontPtr f);
/* Metrics of the window's font in whole pixels, measured with FreeType at
 * the window's pixels per point; 0 when no font file can be had. */
int wm_StringWidth(WindowPtr w, const char *text); /* advance width */
int wm_LineSpacing(WindowPtr w);                   /* baseline to baseline */
/* The window's resolution: the screen's pixels per point (the window
 * system's setting, ws_SetScreenPixelsPerPoint) and 72 times that per
 * inch, the same across and down. */
double wm_PixelsPerPoint(WindowPtr w);
double wm_PixelWidthPerIn(WindowPtr w);
double wm_PixelHeightPerIn(WindowPtr w);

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
 * null.  The palette index of fixed colour k is m + k while that is below
 * 256; past it the colour has no entry of its own, and an 8-bit drawer
 * takes the nearest entry the palette does show (as dither_wrapper picks
 * it) rather than wrapping into the colormap. */
int fixed_ColorPtr_to_index(const double *rgb, ColortablePtr ct);
inline int fixed_ColorPtr_to_index(ColorPtr c, ColortablePtr ct) { return fixed_ColorPtr_to_index(ColorRGB(c), ct); }
/* The colour table kept with the window (made on first use; owned by the
 * window).  The figure installs its colormap and fixed colours here. */
ColortablePtr wm_GetWindowColortable(WindowPtr w);
/* Fixed colour cells for n colours (null entries skipped) of a colour
 * table and their release: the counted fixed colours below, and a count of
 * the cells handed out this way. */
void wm_AllocateFixedColors(WindowPtr w, ColorPtr *colours, int n, ColortablePtr ct);
void wm_DeallocateFixedColors(WindowPtr w, ColorPtr *colours, int n, ColortablePtr ct);
int wm_FixedColorCellsInUse(ColortablePtr ct);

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

/* A clip region: the rectangles that blits and drawing into the window may
 * touch; a null region means the whole window.  A region given as one
 * rectangle is `box` with no `rects`; a union keeps its rectangles in
 * `rects` and their bounds in `box`.  An empty box with no rects is the
 * empty region. */
struct WMRegion {
    Rect box;
    std::vector<Rect> rects;
};
/* The window keeps a copy of the region; null removes the clip. */
void wm_SetClipRegion(WindowPtr w, const WMRegion *region);
const WMRegion *wm_GetClipRegion(WindowPtr w); /* null when none */
/* Regions the painter's engine makes and unions: a new empty region (the
 * caller destroys it), the union of another region or of a rectangle into
 * one, and whether a pixel lies in a region. */
WMRegion *wm_CreateClipRegion(WindowPtr w);
void wm_DestroyClipRegion(WindowPtr w, WMRegion *region); /* null allowed */
void wm_UnionRegions(WMRegion *into, const WMRegion *other);
void wm_UnionRectRegion(WMRegion *into, const Rect *rect);
bool wm_RegionContains(const WMRegion *region, int x, int y);

/* ------------------------------------------------- window-system bitmaps */

/* A window-system bitmap: width x height pixels in the window's format;
 * what getframe reads.  It carries its row order, as device-independent
 * bitmaps do with the sign of their height: top-down bitmaps store the top
 * row first, bottom-up ones the bottom row first.  Whoever reads or blits
 * a bitmap goes through its order (wm_WinSysBitDataRow), so a frame shows
 * upright whichever order it was made in.  The true-colour render device on
 * a palette visual makes bottom-up bitmaps from its flipped rows; the
 * colour-index device and every 32-bit source make top-down ones. */
enum WMRowOrder : int { kWMRowsTopDown = 0, kWMRowsBottomUp = 1 };
struct WMWinSysBitData {
    int width;
    int height;
    uint32_t *pixels; /* rows in storage order */
    int rowOrder;     /* WMRowOrder */
    long long serial = 0; /* from 1, one number per bitmap made, as the blit log names it */
};
using WinSysBitData = WMWinSysBitData *;
/* Row y of the image (0 the top row) whatever the storage order; null
 * outside the bitmap. */
const uint32_t *wm_WinSysBitDataRow(const WMWinSysBitData *b, int y);
/* From width x height palette indices stored in the given row order, each
 * index turned into its palette colour (see the colour table); the bitmap
 * keeps that order.  Null when the size is negative or the storage cannot
 * be had. */
WinSysBitData wm_CreateWinSysBitData(WindowPtr w, const uint8_t *indices, int width, int height, ColortablePtr ct,
                                     int rowOrder = kWMRowsTopDown);
/* From 32-bit pixels: the part of rows of `stride` pixels (rect.right when
 * stride is 0) that rect covers; the bitmap is rect's size, top-down.
 * flags unused. */
WinSysBitData wm_CreateWinSysBitData32(WindowPtr w, const Rect *rect, const uint32_t *pixels, int flags,
                                       int stride = 0);
void wm_FreeWinSysBitData(WindowPtr w, WinSysBitData b); /* null allowed */
/* Copies the part of the bitmap that rect covers into the same place of the
 * window (image pixel (x, y), row y counted from the top in either row
 * order, to window pixel (x, y)), cut to the window and to its clip
 * region.  Placed kWMBlitAtRect, the bitmap's top-left pixel goes to rect's
 * top-left corner instead (a movie frame at its place). */
enum WMBlitPlacement : int { kWMBlitSamePlace = 0, kWMBlitAtRect = 1 };
void wm_WinSysBitBlit(WindowPtr w, const Rect *rect, WinSysBitData b, int placement = kWMBlitSamePlace);
/* The blit log: the latest kWMBlitLogLength bitmap blits into each window,
 * oldest first, for tests that read what was shown and when.  Each names
 * the bitmap's serial and size, the rectangle asked for, the bitmap's
 * top-left pixel (0x00RRGGBB) and the window system's clock
 * (ws_ClockSeconds) at the blit. */
struct WMBlitRecord {
    long long bitmap;
    Rect rect;
    int width, height;
    uint32_t firstPixel;
    double time;
};
constexpr int kWMBlitLogLength = 4096;
int wm_BlitLogCount(WindowPtr w);
const WMBlitRecord *wm_BlitLogEntry(WindowPtr w, int i); /* null outside */
void wm_ClearBlitLog(WindowPtr w);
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

/* Draws an image into the bounding box of the four target points ((x, y)
 * pairs, right and bottom exclusive), cut to the window and its clip
 * region: each pixel shows its nearest source element, as
 * ExtractSubMatrixAndInterpolateIntoPixmap picks it, with the region's
 * first row at the top.  wm_WarpImage reads colormap indices of the colour
 * table, wm_WarpImageTrueColor three planes of intensities; kind is the
 * element type (0 double, 1 uint8, 2 uint16). */
void wm_WarpImage(WindowPtr w, const int points[8], int rows, int cols, const void *data, int kind, int xflip,
                  int yflip, ColortablePtr ct, const WMImageRegion *part);
void wm_WarpImageTrueColor(WindowPtr w, const int points[8], const WMImageRegion *part, ColortablePtr ct,
                           const void *data, int kind, int rows, int cols, int xflip, int yflip);

/* =====================================================================
 * The painter's primitives: what the painter's engine draws figures with,
 * straight into the window's bitmap, cut to the window and to its clip
 * region.  Each window keeps a pen: the foreground colour, line width,
 * type and join, the pen position, the marker, its size and its fill and
 * frame colours.  Every call is recorded in the call log while it is on,
 * so that tests can read the order of the drawing.
 * ===================================================================== */

/* A list of n points, (x, y) pairs in window pixels. */
struct WMPointList {
    const int *points;
    int count;
};

/* ----------------------------------------------------------- the pen */

/* Null: the primitives that draw in the foreground colour draw nothing. */
void wm_SetFGColorPtr(WindowPtr w, ColorPtr colour);
/* Pixels; below 1 draws as 1.  Lines wider than one pixel are drawn with
 * a square brush of that side, centred on the line. */
void wm_SetLineWidth(WindowPtr w, double width);
/* The LineStyle codes: 0 solid, 1 dashed (6 on, 4 off), 2 dotted (1 on, 3
 * off), 3 dash-dot (6 on, 3 off, 1 on, 3 off), 4 none (nothing drawn); the
 * pattern runs on along one PolyLine or one run of LineTo calls and starts
 * again at each MoveTo.  Other codes draw solid. */
void wm_SetLineType(WindowPtr w, int type);
void wm_SetLineJoin(WindowPtr w, int join); /* kept; the stand-in joins by overlap */
int wm_GetLineType(WindowPtr w);
double wm_GetLineWidth(WindowPtr w);

/* ------------------------------------------------------------- shapes */

/* Fills the polygon (even-odd, outline pixels included) in the foreground
 * colour; the two flags are unused. */
void wm_PaintPoly(WindowPtr w, const WMPointList *points, int flag1, int flag2);
/* Fills the polygon with colours interpolated from per-vertex colormap
 * positions: a pixel shows colormap row trunc(value), held to the
 * colormap's rows (row 0 for NaN), of the colour table given. */
void wm_FillInterpPoly(WindowPtr w, const WMPointList *points, const double *values, ColortablePtr ct);
/* The texture of a texture face: data rows x cols, column by column (three
 * planes for true colour), of element type typeCode (0 double, 1 uint8, 2
 * uint16) and kind srcFlag (0 colormap indices, 1-based for double data;
 * 1 true colour), as image data are read. */
struct WMTextureShape {
    int rows;
    int cols;
    int typeCode;
    int srcFlag;
};
/* Fills a triangle (three points) with the texture: the texture
 * coordinates (u column, v row, in texels, for each vertex in turn) are
 * interpolated over the triangle and each pixel shows texel (trunc(v),
 * trunc(u)) held to the texture. */
void wm_WarpTriangle(WindowPtr w, const WMPointList *points, ColortablePtr ct, const void *data,
                     const WMTextureShape *shape, const double tex[6], int reserved);
/* A polyline through n points in the foreground colour with the pen's
 * width and type. */
void wm_PolyLine(WindowPtr w, const int *xs, const int *ys, int n);
void wm_MoveTo(WindowPtr w, int16_t x, int16_t y);
/* A line from the pen position to (x, y), which becomes the pen position. */
void wm_LineTo(WindowPtr w, int16_t x, int16_t y);
/* One pixel (a square of the pen's width) in the foreground colour; the
 * pen moves there. */
void wm_Point(WindowPtr w, int x, int y);
/* A polyline through n points given as (x, y, depth) triples of doubles,
 * each coordinate truncated toward zero; as wm_PolyLine otherwise. */
void wm_PolyLineRP3(WindowPtr w, const double *xyz, int n);
/* The segment through two points with colours interpolated from their
 * colormap positions (rows as wm_FillInterpPoly), the pen's width. */
void wm_DrawInterpPoly(WindowPtr w, const WMPointList *points, const double *values, ColortablePtr ct);

/* ------------------------------------------------------------ markers */

/* The Marker codes: 0 "+", 1 "o", 2 "*", 3 ".", 4 "x", 5 square, 6
 * diamond, 7 "v", 8 "^", 9 ">", 10 "<", 11 pentagram, 12 hexagram, 13
 * none.  The size is the marker's width in pixels. */
void wm_SetLineMarker(WindowPtr w, int marker);
void wm_SetMarkerSize(WindowPtr w, double size);
/* Fill and frame colours: a colour, a palette index of the window's colour
 * table, or none (null); a marker part without a colour is not drawn.
 * The line markers "+", "*", "x" have only a frame ("." is filled in the
 * frame colour). */
void wm_SetLineMarkerFillColor(WindowPtr w, ColorPtr colour);
void wm_SetLineMarkerFrameColor(WindowPtr w, ColorPtr colour);
void wm_SetLineMarkerFillColorIndex(WindowPtr w, int index);
void wm_SetLineMarkerFrameColorIndex(WindowPtr w, int index);
void wm_DrawMarker(WindowPtr w, int x, int y);
/* One marker at each of n points (x, y pairs) with the pen's marker
 * settings. */
void wm_DrawMarkers(WindowPtr w, const int *points, int n);

/* The outline of a polygon marker of half size s about (x, y): squares and
 * diamonds four vertices, the triangles three, the pentagram ten and the
 * hexagram twelve, stars beginning with the top tip and alternating tips
 * (even numbers) and inner vertices (odd numbers), all clockwise on the
 * screen.  Other markers give no vertex. */
struct WMMarkerPoly {
    int points[24]; /* x, y pairs */
    int count;
};
void geoGetMarkerPoly(int marker, int s, int x, int y, WMMarkerPoly *out);
/* Whether (x, y) lies inside the polygon of n points (x, y pairs) or on its
 * outline. */
bool geoPtInPolygon(const int *points, int n, int x, int y);
/* Whether the click (px, py) lies in the area claimed by a marker of the
 * given code, size and line width (points, whole numbers) drawn at (cx,
 * cy) in the window: the marker's shape at its drawn half size, grown by
 * half the line width and a pixel. */
bool geoIsPtInMarkerTerritory(WindowPtr w, int px, int py, int marker, int markerSize, int lineWidth, int cx,
                              int cy);

/* ----------------------------------------------------------- call log */

/* While on, each painter's primitive and region call appends one entry:
 * its name, then its arguments as text ("wm_PaintPoly 3: 10,10 20,10
 * 15,20").  Off at start; clearing empties it. */
void wm_CallLogEnable(bool on);
void wm_CallLogClear();
int wm_CallLogCount();
const char *wm_CallLogEntry(int i); /* null outside the log */

/* =====================================================================
 * Drawing a figure and reading it back: the z-polygon minimum, double
 * buffering, erasing, region intersections and the window's pixels as
 * images.
 * ===================================================================== */

/* Whether the window was made by wr_Create and not yet destroyed. */
bool wm_IsWindowAlive(WindowPtr w);
/* The z-polygon minimum of the window: the scene size up to which the
 * painter's engine is chosen (the window system's setting). */
int wm_GetZPolyMin(WindowPtr w);
/* Off-screen drawing (double buffering) of the painter's primitives. */
void wm_EnableOffscreenDrawing(WindowPtr w, int on);
bool wm_IsOffscreenDrawingEnabled(WindowPtr w);

/* ------------------------------------------------ a figure's redraw */

/* Fills the rectangle with the background colour, cut to the window and
 * its clip region. */
void wm_EraseRect(WindowPtr w, const Rect *rect);
/* Double buffering: the stand-in draws straight into the window's bitmap,
 * which nobody sees until it is read, so both calls only keep the state. */
void wm_SetOffscreenDrawing(WindowPtr w, int on);
void wm_BlitOffscreenBuffer(WindowPtr w);
/* into becomes its intersection with other (null other: unchanged, the
 * whole window). */
void wm_IntersectRegions(WMRegion *into, const WMRegion *other);
/* The bounds of the region; the empty rectangle for an empty one, the
 * whole plane for null. */
void wm_RectEnclosingRegion(const WMRegion *region, Rect *out);

/* ------------------------------------------------ reading the window */

/* The pixels of rect (cut to the window; outside reads black) as an
 * H x W x 3 uint8 array, column by column, red, green, blue planes. */
void wm_GetImageTrueColor(WindowPtr w, const Rect *rect, uint8_t *data);
/* The pixels of rect as H x W uint8 indices, column by column, into a
 * table of the distinct colours met in scan order (0x00RRGGBB words, at
 * most 256; past that a pixel takes the nearest colour of the table);
 * *count is the table's length. */
void wm_GetImageIndexed(WindowPtr w, const Rect *rect, uint8_t *data, int *count, uint32_t table[256]);
/* The pixels of rect, row by row from the top, as indices of the colour
 * table: its colormap rows, then its fixed colours (the nearest entry). */
void wm_TilbTib(WindowPtr w, const Rect *rect, int32_t *indices, ColortablePtr ct);
/* Whether the window shows true colour (the screen depth is above 8). */
bool wm_IsWindowTrueColor(WindowPtr w);


/* ==============================================================
 * Text: the window's text alignment and rotation, string metrics and
 * drawing, and the TeX-style layout of the texts of the library.  Strings
 * are UTF-8; a byte that starts no valid UTF-8 sequence stands for itself
 * (Latin-1).
 * ===================================================================== */

/* A font in normalized units is a fraction of the height it refers to: the
 * screen's, until a height in pixels is given (0 or less: the screen's
 * again).  The window is unused. */
void set_font_height_reference(FontPtr f, int pixels, WindowPtr w);
/* The font's size as it would read in other units (same physical size). */
double font_size_in_units(FontPtr f, int units);

/* Where strings stand against the pen position: horizontal 0 left, 1
 * center, 2 right; vertical 0 top, 1 cap, 2 middle, 3 baseline, 4
 * bottom.  New windows draw left/baseline, unrotated.  The rotation is in
 * degrees, counter-clockwise. */
void wm_SetTextAlignment(WindowPtr w, int horizontal, int vertical);
void wm_GetTextAlignment(WindowPtr w, int *horizontal, int *vertical);
void wm_SetTextRotation(WindowPtr w, int degrees);
int wm_GetTextRotation(WindowPtr w);
/* The unrotated rectangle a string of the window's font covers, placed by
 * the text alignment against a pen at (0, 0): its advance across and the
 * font's line box (ascent over the baseline, descent under it) down. */
void wm_GetTextExtent(WindowPtr w, const char *text, Rect *out);
int wm_StringDescent(WindowPtr w); /* pixels under the baseline */
int wm_StringAscent(WindowPtr w);  /* pixels over it */
/* The height of a string over the baseline: the font's ascent. */
int wm_StringHeight(WindowPtr w, const char *text);
/* Draws the string in the foreground colour at the pen position with the
 * text alignment and rotation, cut to the window and its clip region. */
void wm_DrawString(WindowPtr w, const char *text);

/* The outline of a rectangle (bottom and right exclusive) and of a closed
 * polygon, with the pen. */
void wm_FrameRect(WindowPtr w, const Rect *r);
/* Rectangles (bottom and right exclusive) filled in the foreground colour,
 * or framed with the pen along their outermost pixels: square, with
 * corners that are quarters of an ovalWidth x ovalHeight ellipse (cut to
 * the rectangle), or the ellipse the rectangle bounds.  A pixel is inside
 * when its centre is. */
void wm_PaintRect(WindowPtr w, const Rect *r);
void wm_PaintRoundRect(WindowPtr w, const Rect *r, int ovalWidth, int ovalHeight);
void wm_FrameRoundRect(WindowPtr w, const Rect *r, int ovalWidth, int ovalHeight);
void wm_PaintOval(WindowPtr w, const Rect *r);
void wm_FrameOval(WindowPtr w, const Rect *r);
void wm_DrawPoly(WindowPtr w, const WMPointList *points);
/* The background colour of the draw mode last set (null when none). */
ColorPtr wm_GetDrawModeColor(WindowPtr w);

void guiOffsetRect(Rect *r, int dx, int dy);
/* Whether (x, y) lies inside the closed polygon of n points (x, y pairs,
 * even-odd rule) or within tolerance pixels of its outline. */
bool geoPtInPolygon(int x, int y, const int *points, int n, double tolerance);

/* ------------------------------------------------ the TeX-style layout */

/* A text is laid out from its lines (count strings) in a font.  With tex
 * non-zero each line is read as TeX-style markup:
 *   ^c ^{...}  superscript, _c _{...} subscript: at 7/10 of the size,
 *              raised by 4/10 or lowered by 2/10 of the em (nesting
 *              scales again);
 *   {...}      a group: font changes inside end with it;
 *   \alpha .. \omega, \Gamma .. \Omega and the symbol names of
 *   wm_TexSymbol: their characters;
 *   \bf \it \sl \rm  bold, italic, oblique, plain;
 *   \fontname{name}  \fontsize{points}  the family and size;
 *   \\ \{ \} \_ \^   the character itself.
 * Spaces after a name only end it.  An unknown name is kept as text,
 * backslash and spaces included.  The block of lines
 * is aligned by halign and valign against the anchor (top: the top of the
 * first line; cap: the first line's cap height; middle: the middle of the
 * block; baseline: the first line's baseline; bottom: the bottom of the
 * block; each line aligned across by halign) and rotated by the rotation
 * about it.  *state caches whether the lines hold markup (0 not known yet,
 * 1 markup, 2 plain); callers keep it per text and clear it when the
 * strings change.  Each call returns 0, or -1 when a font cannot be had
 * (the results are then zero). */

/* The character of a TeX symbol name (without the backslash), 0 for none. */
uint32_t wm_TexSymbol(const char *name, size_t length);

/* The extent of the rotated block as offsets from the anchor. */
int GetLatexTextExtent(WindowPtr w, char *const *strings, int count, int tex, FontPtr font, int halign,
                       int valign, uint8_t *state, double rotation, Rect *out);
/* The corners of the block grown by margin pixels on every side, rotated,
 * as offsets from the anchor: lower left, lower right, upper right, upper
 * left of the unrotated block. */
int GetLatexTextRotatedBoundingRectangle(WindowPtr w, char *const *strings, int count, int tex, FontPtr font,
                                         int halign, int valign, uint8_t *state, double rotation, double margin,
                                         double xs[4], double ys[4]);
/* The pieces to draw the text at the anchor (window pixels): each piece a
 * run of one font, its reference point (left end of its baseline, rotated
 * with the text) in window pixels, to be drawn aligned left/baseline with
 * the text's rotation.  Free with destroyStringPackage. */
struct StringPackage {
    char *string;
    int32_t x;
    int32_t y;
    FontPtr font;
    StringPackage *next;
};
int CreateLatexStringPackageForDrawing(char *const *strings, int count, int tex, WindowPtr w, FontPtr font,
                                       int halign, int valign, uint8_t *state, double rotation,
                                       const double anchor[3], StringPackage **out);
void destroyStringPackage(StringPackage *p); /* null allowed */

/* =====================================================================
 * Figure windows: the native part of a window, its place and size, title,
 * pointer, menu bar and styles, resize processing, expose state, the
 * colour table it shows with its fixed colours, window events and the
 * methods a window calls on them.  All of it is state the stand-in keeps
 * and tests read back; nothing is shown on a screen.
 * ===================================================================== */

/* ---------------------------------------------------------- window events */

/* A window event: what happened, where (window pixels), the key and
 * modifiers, the click kind and when. */
enum WMEventType : int {
    kWMEventNone = 0,
    kWMEventKey = 1,
    kWMEventButtonDown = 2,
    kWMEventMotion = 3,
    kWMEventButtonUp = 4,
    kWMEventExpose = 5,
    kWMEventResize = 6,
    kWMEventClose = 7,
};
struct WMEvent {
    int type;           /* WMEventType */
    Point point;        /* window pixels */
    int character;      /* a byte of the typed text, 0 for none */
    int keycode;        /* the CurrentKey value, -1 none */
    unsigned modifiers; /* bit 0 control, 1 shift, 2 alt, 3 caps, 4 num, 5 scroll lock */
    int selectType;     /* 1 normal, 2 open, 3 extend, 4 alt */
    double time;        /* seconds */
};
WMEvent *wm_copy_event(const WMEvent *e); /* a new copy; null gives null */
void wm_free_event(WMEvent *e);           /* null allowed */

/* ------------------------------------------------------- window methods */

/* What a window calls: the event accessors and seven handlers, installed
 * by the window's owner into the window's method record. */
struct WMMethods;
WMMethods *wm_Create(); /* every slot empty */
void wm_Destroy(WMMethods *m); /* null allowed */
void swr_winMethods(WindowPtr w, WMMethods *m);
WMMethods *gwr_winMethods(WindowPtr w);
using WMWindowFcn = void (*)(WindowPtr w);
using WMEventFcn = void (*)(WindowPtr w, WMEvent *e);
using WMCloseFcn = bool (*)(WindowPtr w);
void swm_get_event_type(WMMethods *m, int (*f)(const WMEvent *));
void swm_get_event_point(WMMethods *m, Point (*f)(const WMEvent *));
void swm_get_event_char(WMMethods *m, int (*f)(const WMEvent *));
void swm_get_event_time(WMMethods *m, double (*f)(const WMEvent *));
void swm_get_event_shift_key(WMMethods *m, bool (*f)(const WMEvent *));
void swm_get_event_select_type(WMMethods *m, int (*f)(const WMEvent *));
void swm_copy_event(WMMethods *m, WMEvent *(*f)(const WMEvent *));
void swm_ExposeFcn(WMMethods *m, WMWindowFcn f);
void swm_ResizeFcn(WMMethods *m, WMWindowFcn f);
void swm_KeydownFcn(WMMethods *m, WMEventFcn f);
void swm_ButtondownFcn(WMMethods *m, WMEventFcn f);
void swm_ButtonmotionFcn(WMMethods *m, WMEventFcn f);
void swm_ButtonupFcn(WMMethods *m, WMEventFcn f);
void swm_CloseWindow(WMMethods *m, WMCloseFcn f);
/* Delivers an event to the window's handler of its type (expose, resize
 * and close take no event); false when the window has no such handler.
 * A close answers what its handler answers. */
bool wm_DispatchEvent(WindowPtr w, WMEvent *e);
/* The window's copy function applied to an event (wm_copy_event without). */
WMEvent *wm_CopyWindowEvent(WindowPtr w, const WMEvent *e);

/* ------------------------------------------------------- the native part */

/* The native window of a window record: made hidden, with no place on the
 * screen and an empty bitmap; it keeps the title, pointer, styles and
 * geometry below.  wm_DestroyWindow takes the native part away (hiding it
 * first); the record stays until wr_Destroy. */
struct WMNativeWindow;
WMNativeWindow *create_common_window(WindowPtr w);
void swr_winSysData(WindowPtr w, WMNativeWindow *n);
WMNativeWindow *gwr_winSysData(WindowPtr w);
void wm_DestroyWindow(WindowPtr w);

/* Geometry in screen pixels, top-down, bottom and right exclusive.  The
 * window rectangle is the drawable area; the outer one adds the frame
 * (kWMFrameTop above, kWMFrameSide left, right and below).  Setting either
 * moves the other with it and gives the bitmap the drawable size; a shown
 * window takes its place on the screen (ws_PlaceWindow). */
constexpr int kWMFrameTop = 30;
constexpr int kWMFrameSide = 4;
void wm_GetWindowRect(WindowPtr w, Rect *out);      /* zero without a native part */
void wm_GetWindowOuterRect(WindowPtr w, Rect *out); /* zero without a native part */
void wm_SetWindowRect(WindowPtr w, const Rect *r);
void wm_SetWindowOuterRect(WindowPtr w, const Rect *r);
void wm_SetPositionMode(WindowPtr w, int mode); /* 0 position, 1 outerposition; kept */
int wm_GetPositionMode(WindowPtr w);
/* The number of times the window was moved or sized by the calls above. */
int wm_GetMoveCount(WindowPtr w);

/* The title: a copy of the text is kept. */
void wm_SetWindowTitle(WindowPtr w, const char *title);
const char *wm_GetWindowTitle(WindowPtr w); /* "" without one */

/* The pointer shape (the figure's Pointer codes), and the custom shape
 * made from a 16-by-16 pattern of 1, 2 and NaN (column by column) and its
 * hot spot (row, column). */
void wm_ChangeCursor(WindowPtr w, int shape);
int wm_GetCursor(WindowPtr w);
void wm_CreateCustomCursor(WindowPtr w, const double *pattern, const double hotSpot[2]);
/* How often a custom pointer was made; its pattern and hot spot. */
int wm_GetCustomCursorCount(WindowPtr w);
const double *wm_GetCustomCursorPattern(WindowPtr w); /* 256 values, null before one */
void wm_GetCustomCursorHotSpot(WindowPtr w, double out[2]);

/* Switches kept for the window: resizable by the user, backing store,
 * style (0 normal, 1 modal), the window manager's own fixed menu bar. */
void wm_SetWindowResize(WindowPtr w, int on);
int wm_GetWindowResize(WindowPtr w);
void wm_SetWindowBackingStore(WindowPtr w, int on);
int wm_GetWindowBackingStore(WindowPtr w);
void wm_SetWindowStyle(WindowPtr w, int style);
int wm_GetWindowStyle(WindowPtr w);
void wm_SetFixedMenuBar(WindowPtr w, int on);
int wm_GetFixedMenuBar(WindowPtr w);
/* A request of the window's own menus (uimenufcn); headless, the window
 * keeps the last one. */
void wm_UIMenuFcn(WindowPtr w, const char *command);
const char *wm_GetUIMenuFcn(WindowPtr w);
/* Resize processing: while skipped, wm_ResizeFcn does nothing.  Returns
 * the previous setting. */
int wm_SkipResize(WindowPtr w, int on);
/* Lays the window's children out again (counted; nothing while skipped). */
void wm_ResizeFcn(WindowPtr w);
int wm_GetResizeCount(WindowPtr w);

/* Whether the window must be drawn again. */
bool wm_IsExposePending(WindowPtr w);
void wm_SetExposePending(WindowPtr w, bool pending);
/* The window is being printed (never, in the stand-in, unless a test says). */
bool wm_GetPrintingFlag(WindowPtr w);
void wm_SetPrintingFlag(WindowPtr w, bool on);
/* The text edit under way in the window, or null (none in the stand-in). */
void *wm_GetCurrentEdit(WindowPtr w);

/* ---------------------------------------- colour tables of figure windows */

/* Makes the window show the colour table (the caller keeps ownership); a
 * window that shows one no longer makes its own. */
void wm_InstallColortable(WindowPtr w, ColortablePtr ct);
/* Puts the colour table's colours into the window's palette (counted). */
void wm_InstallWindowColormap(WindowPtr w, ColortablePtr ct);
int wm_GetColormapInstallCount(WindowPtr w);
bool wm_IsColortableInstalled(WindowPtr w, ColortablePtr ct);

/* The colour table's dither map (3m doubles, column by column), minimum
 * colormap length, share-colours and dithering flags. */
void wm_SetColortableDithermap(ColortablePtr ct, const double *map, int m);
int wm_ColortableDithermapRows(ColortablePtr ct);
const double *wm_ColortableDithermap(ColortablePtr ct); /* null when empty */
void wm_SetColortableMinColormap(ColortablePtr ct, int m);
int wm_ColortableMinColormap(ColortablePtr ct);
void wm_SetColortableShareColors(ColortablePtr ct, int on);
int wm_ColortableShareColors(ColortablePtr ct);
bool wm_ColortableDithering(ColortablePtr ct);

/* Fixed colours are counted: each allocation of a colour adds one use
 * (a new colour joins the fixed colours after the others), each release
 * takes one away and the colour leaves when no use is left; a release of
 * a colour not held does nothing.  Allocating marks each colour record as
 * gotten, releasing clears the mark.  A null colour is skipped. */
void wm_AllocateFixedColors(ColortablePtr ct, ColorPtr *colours, int n);
void wm_DeallocateFixedColors(ColortablePtr ct, ColorPtr *colours, int n);
/* The uses of the fixed colour equal to rgb (0 when not held). */
int wm_FixedColorUses(ColortablePtr ct, const double rgb[3]);
bool wm_ColorGotten(ColorPtr c);

/* =====================================================================
 * Native toolbars: a toolbar at the top of a window holds push and toggle
 * buttons with an image, a tooltip, a separator before them and their
 * enabled and visible switches.  Headless, each toolbar and button is a
 * record the stand-in keeps for tests; a click is a posted event that,
 * when it runs, turns a toggle button's state over and calls the button's
 * click function with its client data.  A click on a button that is
 * disabled or hidden, or whose toolbar is hidden, does nothing.
 * ===================================================================== */

/* Window-system colour data: an image made from true-colour CData. */
struct WSColorData;

using WMToolClickFcn = void (*)(void *clientData);

/* A button's second interface. */
class WMToolClick {
public:
    virtual void setClickFunction(WMToolClickFcn f) = 0;
    virtual void setClientData(void *clientData) = 0;

protected:
    ~WMToolClick() = default;
};

/* destroy frees the button; the image stays its caller's. */
class WMPushButton {
public:
    virtual void destroy() = 0;
    virtual void setVisible(uint8_t on) = 0;
    virtual void setEnabled(uint8_t on) = 0;
    virtual void setTooltip(const char *text) = 0; /* copied; null clears */
    virtual void setSeparator(uint8_t on) = 0;
    virtual void setImage(WSColorData *image) = 0; /* null clears */
    virtual WMToolClick *clickInterface() = 0;

protected:
    ~WMPushButton() = default;
};

class WMToggleButton {
public:
    virtual void destroy() = 0;
    virtual void setVisible(uint8_t on) = 0;
    virtual void setEnabled(uint8_t on) = 0;
    virtual uint8_t getState() = 0;
    virtual void setState(uint8_t on) = 0;
    virtual void setTooltip(const char *text) = 0;
    virtual void setSeparator(uint8_t on) = 0;
    virtual void setImage(WSColorData *image) = 0;
    virtual WMToolClick *clickInterface() = 0;

protected:
    ~WMToggleButton() = default;
};

/* destroy frees the toolbar; its buttons are destroyed first by whoever
 * made them. */
class WMToolbar {
public:
    virtual void destroy() = 0;
    virtual void setVisible(uint8_t on) = 0;
    virtual WMPushButton *addPushButton() = 0;
    virtual WMToggleButton *addToggleButton() = 0;

protected:
    ~WMToolbar() = default;
};

/* A new toolbar in the window, shown; null when the window system cannot
 * make one (see wm_SetToolbarFailures). */
WMToolbar *wm_CreateToolbar(WindowPtr w);
/* Lays the toolbar's buttons out again (counted). */
void UIW_UpdateToolbar(WMToolbar *toolbar);

/* Colour data from an M-by-N-by-3 array of double (0 to 1) or uint8
 * values; null for an empty or other array.  trueColor is set to 1 when
 * the image holds colours of its own, which a palette change must make
 * again, else 0. */
WSColorData *wm_CreateWSCData(WindowPtr w, ColortablePtr ct, const vxArray *cdata, uint8_t *trueColor);
void wm_DestroyWSCData(WindowPtr w, WSColorData *data); /* null allowed */

/* ---------------------------------------------------- for tests */

struct WMToolButtonInfo {
    bool toggle;
    bool visible;
    bool enabled;
    bool state;
    bool separator;
    const char *tooltip;      /* "" without one */
    int imageRows;            /* 0 without an image */
    int imageColumns;
    const double *image;      /* rows x columns x 3, column by column, 0 to 1 */
    int imageSets;            /* how often an image (or none) was given */
};
struct WMToolbarInfo {
    bool visible;
    int updates;
    std::vector<WMToolButtonInfo> buttons; /* in the order they were added */
};
/* The window's toolbars in the order they were made.  The pointers stay
 * valid until the next change of a toolbar. */
std::vector<WMToolbarInfo> wm_GetToolbars(WindowPtr w);
/* The toolbars, buttons and colour data alive in every window. */
int wm_LiveToolbarCount();
int wm_LiveToolButtonCount();
int wm_LiveWSCDataCount();
/* The next n toolbars cannot be made. */
void wm_SetToolbarFailures(int n);
/* Posts a click on the button (its click interface); it runs when events
 * are processed, and not at all when the button is gone by then. */
void wm_PostToolClick(WMToolClick *button);
