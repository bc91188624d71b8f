/* movie_capture.cpp — getframe: a snapshot of a figure, of an axes' plot
 * box or of a rectangle of either, as a structure frame or as a packed
 * column with its colour list.
 *
 * Divisions: the target and its rectangle; the structure frame; the
 * packed column; the command.
 */
#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "axes/axes_services.h"
#include "core/command_handlers.h"
#include "core/gobject_access.h"
#include "core/objects.h"
#include "core/property.h"
#include "core/root.h"
#include "core/units.h"
#include "core/value_conversion.h"
#include "figure/figure_messages.h"
#include "figure/figure_services.h"
#include "figure/movie_frames.h"
#include "sv.h"
#include "ut.h"
#include "ws.h"

/* ================================================ the target and its rect */

namespace {

// Resolves what to capture, brings its figure up to date, and reads the pixels of a rectangle cut
// to what can be seen. Both formats share the calls resolveTarget, prepare and captureRect, in
// that order, with Capture carrying the objects, their handles and the window between them. The
// structure form stores true colours, or indices with a colour table; the packed form renumbers
// the pixels so that they fit a list of limited length. The command at the end chooses between the
// forms by a feature switch and the number of outputs.
struct Capture {
    GObject *target = nullptr;
    GObject *figure = nullptr;
    double targetHandle = 0, figureHandle = 0;
    WindowPtr window = nullptr;
};

Capture resolveTarget(int nrhs, const vxArray *prhs[]) {
    Capture c;
    if (nrhs < 1) {
        // Without arguments the current axes of the current figure are captured, not the whole
        // figure.
        c.figure = get_root_CurrentFigure(get_root_object());
        c.target = get_figure_CurrentAxis(c.figure);
    } else {
        c.target = Matrix_to_GObject(prhs[0]);
        const int32_t cls = hoGetClass(c.target);
        if (cls != FIGURE_object && cls != AXES_object) figError(FigureMsg::GetframeBadTarget);
        c.figure = get_parent_figure(c.target);
    }
    if (!c.figure || !c.target) figError(FigureMsg::GetframeBadTarget);
    // The handles are stored beside the pointers so that prepare can tell whether the objects
    // outlived the event processing.
    c.targetHandle = hoGetHandle(asHObject(c.target));
    c.figureHandle = hoGetHandle(asHObject(c.figure));
    // May be null; both commands test for that before prepare and return empty values instead of
    // an error.
    c.window = gf_window(c.figure);
    return c;
}

/* The figure comes to the front and what is pending is drawn; callbacks
 * may run meanwhile, so both objects are looked up again. */
void prepare(Capture &c) {
    set_root_CurrentFigure(get_root_object(), c.figure);
    ws_ProcessPendingEvents(-1);
    ws_ProcessPendingEvents(-1);
    // The handle must still lead to the very same object, so one that has been destroyed or
    // replaced is refused.
    if (handle2gobject(c.figureHandle) != c.figure || handle2gobject(c.targetHandle) != c.target)
        figError(FigureMsg::GetframeFigureDestroyed);
    // Fetched again because processing events may have changed the figure's window.
    c.window = gf_window(c.figure);
    if (!c.window) figError(FigureMsg::GetframeFigureDestroyed);
}

/* The rectangle to read, in window pixels, checked (at least one pixel)
 * and cut to the window and the screen. */
Rect captureRect(const Capture &c, int nrhs, const vxArray *prhs[]) {
    // The area used when no rectangle is given, and the reference for one that is: the full figure
    // from 0, 0, or the inner bounds of the axes.
    Rect base;
    if (hoGetClass(c.target) == FIGURE_object) {
        const Rect p = gf_PixelPosition(c.figure);
        base = {0, 0, p.bottom - p.top, p.right - p.left};
    } else {
        base = *get_axis_smallbounds(c.target);
    }
    Rect r = base;
    if (nrhs > 1) {
        RealRect *q = Matrix_to_RealRect(prhs[1]);
        const RealRect given = *q;
        // Freed before the check below, so an error raised there leaves nothing behind.
        utFree(q);
        // Written as a negated test so that NaN is refused along with values under 1.
        if (!(given.c >= 1 && given.d >= 1)) figError(FigureMsg::GetframeRectTooSmall);
        pixelPosition_to_Rect(given.a, given.b, given.c, given.d, &r, &base);
    }
    const Rect p = gf_PixelPosition(c.figure);
    // The screen in the window's own coordinates: for a figure at top 100, left 50 on a screen
    // 1080 high and 1920 wide this is -100, -50, 980, 1870.
    const Rect screen{-p.top, -p.left, ws_ScreenHeight() - p.top, ws_ScreenWidth() - p.left};
    Rect drawable, cut, out;
    wm_GetDrawableRect(c.window, &drawable);
    // Two cuts, first to the screen, then to the drawable part of the window. If either leaves
    // nothing, there are no pixels to read and the command ends in an error.
    if (!guiSectRect(&r, &screen, &cut) || !guiSectRect(&cut, &drawable, &out))
        figError(FigureMsg::GetframeOffScreen);
    return out;
}

// The order fixes the field numbers used below: 0 for cdata, 1 for colormap.
const char *const kFrameFields[2] = {"cdata", "colormap"};

}  // namespace

/* ==================================================== the structure frame */

KD_GATEWAY(kdGetframeNew) {
    vxCheckNumArgs(nlhs, 1, nrhs, 0, 2);
    Capture c = resolveTarget(nrhs, prhs);
    vxArray *frame = vxCreateStructMatrix(1, 1, 2, const_cast<const char **>(kFrameFields));
    // Both fields start as empty matrices, so a figure without a window still yields a complete
    // structure, and a true colour frame keeps its empty colormap.
    vxSetFieldByNumber(frame, 0, 0, vxCreateDoubleMatrix(0, 0, vxREAL));
    vxSetFieldByNumber(frame, 0, 1, vxCreateDoubleMatrix(0, 0, vxREAL));
    plhs[0] = frame;
    if (!c.window) return;
    prepare(c);
    const Rect r = captureRect(c, nrhs, prhs);
    const size_t h = static_cast<size_t>(r.bottom - r.top), w = static_cast<size_t>(r.right - r.left);
    if (wm_IsWindowTrueColor(c.window)) {
        const size_t dims[3] = {h, w, 3};
        vxArray *cdata = vxCreateNumericArray(3, dims, vxUINT8_CLASS, vxREAL);
        wm_GetImageTrueColor(c.window, &r, static_cast<uint8_t *>(vxGetData(cdata)));
        vxSetFieldByNumber(frame, 0, 0, cdata);
        return;
    }
    vxArray *cdata = vxCreateNumericMatrix(h, w, vxUINT8_CLASS, vxREAL);
    uint32_t table[256];
    int count = 0;
    wm_GetImageIndexed(c.window, &r, static_cast<uint8_t *>(vxGetData(cdata)), &count, table);
    vxArray *map = vxCreateDoubleMatrix(static_cast<size_t>(count), 3, vxREAL);
    double *m = vxGetPr(map);
    for (int k = 0; k < count; ++k) {
        // Each entry packs three bytes: bits 16 to 23 go to column one, bits 8 to 15 to column
        // two, the low byte to column three. 0xFF8000 gives 1, 128/255 and 0.
        m[k] = ((table[k] >> 16) & 255) * (1.0 / 255);
        m[count + k] = ((table[k] >> 8) & 255) * (1.0 / 255);
        m[2 * count + k] = (table[k] & 255) * (1.0 / 255);
    }
    vxSetFieldByNumber(frame, 0, 0, cdata);
    vxSetFieldByNumber(frame, 0, 1, map);
}

/* ======================================================= the packed column */

namespace {

void emptyOutputs(int nlhs, vxArray *plhs[]) {
    // One output is filled even when none was asked for.
    for (int k = 0; k < std::max(nlhs, 1); ++k) plhs[k] = vxCreateDoubleMatrix(0, 1, vxREAL);
}

}  // namespace

KD_GATEWAY(kdGetframeOld) {
    vxCheckNumArgs(nlhs, 2, nrhs, 0, 2);
    CommandInterrupts interrupts;
    Capture c = resolveTarget(nrhs, prhs);
    if (!c.window) {
        emptyOutputs(nlhs, plhs);
        interrupts.finish();
        return;
    }
    prepare(c);
    const Rect r = captureRect(c, nrhs, prhs);
    ColortablePtr ct = wm_GetWindowColortable(c.window);
    const size_t width = static_cast<size_t>(r.right - r.left), height = static_cast<size_t>(r.bottom - r.top);
    const size_t n = width * height;

    std::vector<int32_t> indices(n);
    int c1, c2;
    {
        // The block limits how long held lives; the pixels and both colour counts are read while
        // it is in place, so they belong together.
        HeldBlackWhite held(c.window, ct);
        wm_TilbTib(c.window, &r, indices.data(), ct);
        c1 = wm_ColortableRows(ct);
        c2 = wm_ColortableFixedCount(ct);
    }
    const int c3 = 0;
    const int total = c1 + c2 + c3;
    /* The list holds 256 colours: the colours outside the colormap must fit. */
    if (c2 + c3 > kMovieListColors) figError(FigureMsg::GetframeTooManyColors);
    // The indices serve as subscripts into number below, so a single one out of range ends the
    // capture with empty outputs and a warning.
    for (int32_t v : indices)
        if (v < 0 || v >= total) {
            emptyOutputs(nlhs, plhs);
            figWarning(FigureMsg::GetframePixelOutOfRange);
            interrupts.finish();
            return;
        }
    // When the colours do not fit, the colormap's share shrinks and the fixed ones keep their
    // room. With 250 colormap and 20 fixed colours, b = 256 - 20 = 236 and the ratio is 0.944, so
    // index 249 becomes 235.
    const int b = total <= kMovieListColors ? c1 : kMovieListColors - c2 - c3;
    const double ratio = c1 > 0 ? static_cast<double>(b) / c1 : 0;
    // -1 marks a colour outside the colormap that no pixel has used yet. Such colours get numbers
    // from b upward in the order they are met, so unused ones take no space.
    std::vector<int> number(static_cast<size_t>(total), -1);
    std::vector<double> appended; /* rgb triples */
    for (int i = 0; i < c1; ++i) number[static_cast<size_t>(i)] = static_cast<int>(std::trunc(i * ratio));
    for (int32_t &v : indices) {
        // A reference, so the number given here is remembered for later pixels of the same colour.
        // The palette must be read before v is overwritten with its new number.
        int &k = number[static_cast<size_t>(v)];
        if (k < 0) {
            k = b + static_cast<int>(appended.size() / 3);
            double rgb[3];
            wm_PaletteColor(ct, v, rgb);
            appended.insert(appended.end(), rgb, rgb + 3);
        }
        v = k;
    }
    const int e = static_cast<int>(appended.size() / 3);
    if (nlhs < 2) {
        vxArray *column = vxCreateDoubleMatrix(movie_ColumnRows(width, height), 1, vxREAL);
        double *header = vxGetPr(column);
        auto *bytes = reinterpret_cast<uint8_t *>(header);
        // Width and height fill the first 16 bytes as two doubles; the integer pairs at 16 and 24
        // follow directly behind them.
        header[0] = static_cast<double>(width);
        header[1] = static_cast<double>(height);
        movie_PackInts(bytes + 16, 0, 0);
        movie_PackInts(bytes + 24, b, e);
        auto *list = reinterpret_cast<float *>(bytes + kMovieColorListOffset);
        for (int k = 0; k < 3 * e; ++k) movie_PutFloat(list, k, static_cast<float>(appended[static_cast<size_t>(k)]));
        uint8_t *pixels = bytes + kMoviePixelOffset;
        // The cast loses nothing: the new numbers stay below b plus the fixed colours, which is at
        // most 256.
        for (size_t p = 0; p < n; ++p) pixels[movie_PixelByte(p)] = static_cast<uint8_t>(indices[p]);
        plhs[0] = column;
    } else {
        vxArray *image = vxCreateDoubleMatrix(height, width, vxREAL);
        double *out = vxGetPr(image);
        // The captured pixels lie row by row and the matrix is stored column by column, hence the
        // exchanged subscripts. One is added because rows of a colormap count from 1.
        for (size_t row = 0; row < height; ++row)
            for (size_t col = 0; col < width; ++col) out[col * height + row] = indices[row * width + col] + 1.0;
        const size_t rows = static_cast<size_t>(b + e);
        vxArray *map = vxCreateDoubleMatrix(rows, 3, vxREAL);
        double *m = vxGetPr(map);
        const double *cm = wm_ColortableColormap(ct);
        for (int ch = 0; ch < 3; ++ch) {
            for (int i = 0; i < b && i < c1; ++i) m[ch * rows + static_cast<size_t>(i)] = cm[ch * c1 + i];
            // The appended colours are stored as triples while the map has one column per channel;
            // colour k goes to row b + k, matching the number its pixels were given.
            for (int k = 0; k < e; ++k) m[ch * rows + static_cast<size_t>(b + k)] = appended[static_cast<size_t>(3 * k + ch)];
        }
        plhs[0] = image;
        plhs[1] = map;
    }
    interrupts.finish();
}

/* ============================================================ the command */

KD_GATEWAY(kdGetframe) {
    // The structure needs exactly one output. A call with none or two goes to the packed form's
    // code even when the feature is on.
    if (svIsFeatureEnabled("NewMovieFormat") && nlhs == 1)
        kdGetframeNew(nlhs, plhs, nrhs, prhs);
    else
        kdGetframeOld(nlhs, plhs, nrhs, prhs);
}
