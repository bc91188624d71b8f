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
struct WMColor;
using ColorPtr = WMColor *;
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
