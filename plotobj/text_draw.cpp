/* text_draw.cpp — texts in pixels: the anchor in the window, the TeX-style
 * layout calls, the extent and the editor's bounds, and the class methods
 * that transform, draw (painter's and z-buffer engines), hit-test and
 * order a text.
 *
 * Divisions: the anchor; the layout calls; extent and bounds; the class
 * methods.
 */
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "axes/axes_services.h"
#include "axes/axes_services.h"
#include "core/gobject_access.h"
#include "core/objects.h"
#include "figure/figure_render_services.h"
#include "figure/figure_services.h"
#include "plotobj/plot_records.h"
#include "plotobj/plotobj_services.h"
#include "plotobj/text_record.h"
#include "render/painters.h"
#include "render/render_buffer.h"
#include "ut.h"
#include "vx.h"
#include "ws.h"

/* ============================================================== the anchor */

namespace {

// Preset for a pixel that can't be computed. It equals INT16_MIN, the value pixel16 gives for NaN,
// so both cases reach the window manager as the same coordinate.
constexpr double kNoPixel = -32768.0;

/* Window pixels as the 16-bit coordinates of the window manager's calls,
 * held at the ends of their range. */
int16_t pixel16(double v) {
    // NaN is caught before the conversion, because it has no integer value and the clamp below
    // could not hold it.
    if (std::isnan(v)) return INT16_MIN;
    // Clamping happens on the int, before the narrowing cast: 40000 becomes 32767, where a bare
    // cast to 16 bits would wrap it to -25536.
    return static_cast<int16_t>(std::clamp(utDbl2Int(v), static_cast<int>(INT16_MIN), static_cast<int>(INT16_MAX)));
}

}  // namespace

// Takes the position as a parameter, so a caller can convert one that is not stored in the text.
// Without axes, or without a plot box for units other than data, x and y stay kNoPixel and the
// depth stays 0.
void text_position_to_pixel(vormelRect *position, GObject *text, double out[3]) {
    sgo_flat2d(text, true);
    out[0] = out[1] = kNoPixel;
    out[2] = 0.0;
    GObject *axes = get_parent_axes(text);
    if (!axes) return;
    if (position->units == kTextUnitsData) {
        // The width field of the position record carries the z coordinate, so x, y and width go in
        // as one three-dimensional point.
        gs_data3_to_pixel_array(&position->x, &position->y, &position->width, axes, out, 1);
        return;
    }
    const Rect *box = text_plotbox(text);
    if (!box) return;
    Rect r;
    // The converted rectangle is relative to the plot box, so the box's corner is added below: a
    // box at left 100 and an r.left of 30 give x = 130. The depth is taken over unconverted.
    vormelRect_to_Rect(position, box, &r);
    out[0] = static_cast<double>(box->left) + r.left;
    out[1] = static_cast<double>(box->top) + r.top;
    out[2] = position->width;
}

void text_to_pixel(GObject *text, double out[3]) { text_position_to_pixel(&text_data(text)->position, text, out); }

/* ========================================================= the layout calls */

namespace {

// Arguments shared by the two measuring calls. The strings are borrowed from the text's record, so
// the struct must not outlive them.
struct LayoutArgs {
    WindowPtr window;
    char *const *strings;
    int count;
    int tex;
};

// Also selects the text's font in the window, so calling this changes window state. A text without
// a string record yields a null array with count 0.
LayoutArgs layout_args(GObject *text) {
    TextData *d = text_data(text);
    WindowPtr w = text_window(text);
    wm_SetWindowFont(w, d->font);
    return LayoutArgs{w, d->string ? d->string->strings : nullptr, d->string ? d->string->count : 0,
                      d->interpreter == kTextTex ? 1 : 0};
}

}  // namespace

void LatexGetTextExtent(GObject *text, Rect *out) {
    TextData *d = text_data(text);
    const LayoutArgs a = layout_args(text);
    // The layout call works on a local copy of the state, which is written back afterwards so that
    // the next layout call starts from what this one left.
    uint8_t state = d->latexState;
    GetLatexTextExtent(a.window, a.strings, a.count, a.tex, d->font, d->horizontal, d->vertical, &state, d->rotation,
                       out);
    d->latexState = state;
}

// The corners come back as offsets from the anchor, not as window pixels; text_Transform adds the
// anchor to them. The margin is in pixels.
void LatexGetTextRotatedBoundingRectangle(GObject *text, double xs[4], double ys[4], int margin) {
    TextData *d = text_data(text);
    const LayoutArgs a = layout_args(text);
    uint8_t state = d->latexState;
    GetLatexTextRotatedBoundingRectangle(a.window, a.strings, a.count, a.tex, d->font, d->horizontal, d->vertical,
                                         &state, d->rotation, static_cast<double>(margin), xs, ys);
    d->latexState = state;
}

// Unlike the measuring calls, this gets the anchor, so the pieces carry window positions. It does
// not select the window font; both renderers do that first. The caller owns the package and
// releases it with destroyStringPackage.
int PrepareLatexStringForDrawing(GObject *text, const double anchor[3], StringPackage **out) {
    TextData *d = text_data(text);
    WindowPtr w = text_window(text);
    uint8_t state = d->latexState;
    const int result = CreateLatexStringPackageForDrawing(
        d->string ? d->string->strings : nullptr, d->string ? d->string->count : 0, d->interpreter == kTextTex, w,
        d->font, d->horizontal, d->vertical, &state, d->rotation, anchor, out);
    d->latexState = state;
    return result;
}

/* ======================================================== extent and bounds */

void text_ComputeExtent(GObject *text, Rect *out) {
    *out = Rect{0, 0, 0, 0};
    // A text outside any axes has no anchor to measure from and keeps the zero rectangle set
    // above.
    if (!get_parent_axes(text)) return;
    TextData *d = text_data(text);
    double anchor[3];
    text_to_pixel(text, anchor);
    const int ax = utDbl2Int(anchor[0]), ay = utDbl2Int(anchor[1]);
    // An empty text still has a place: a rectangle of no width or height at the anchor. Rect's
    // fields run top, left, bottom, right, hence y before x.
    if (text_StringIsEmpty(d)) {
        *out = Rect{ay, ax, ay, ax};
        return;
    }
    WindowPtr w = text_window(text);
    LatexGetTextExtent(text, out);
    // The layout extent is relative to the anchor. Right and bottom get two pixels more: offsets 0
    // to 40 at ax = 100 give 100 to 142.
    out->left += ax;
    out->right += ax + 2;
    out->top += ay;
    out->bottom += ay + 2;
    int e = 0;
    // Half of a thick edge lies outside the box. A width of 4 at 1.5 pixels per point gives 1.5 *
    // 4 * 0.5 + 1 = 4 pixels on each side; widths up to 1 add nothing.
    if (d->lineWidth > 1.0 && d->edge) e = static_cast<int>(wm_PixelsPerPoint(w) * d->lineWidth * 0.5 + 1.0);
    out->left -= e;
    out->top -= e;
    out->right += e;
    out->bottom += e;
    // Alignment and rotation belong to the window, which other drawing shares, so they are left at
    // left, baseline and 0.
    wm_SetTextAlignment(w, kTextLeft, kTextBaseline);
    wm_SetTextRotation(w, 0);
}

// Measures the string passed in, not the one stored in the text, as plain lines split at newlines,
// without TeX layout, rotation, margin or edge. With no window, out is left untouched.
void text_ComputeBounds(GObject *text, const char *string, Rect *out) {
    TextData *d = text_data(text);
    WindowPtr w = text_window(text);
    if (!w || !out) return;
    double anchor[3];
    text_to_pixel(text, anchor);
    const int x = pixel16(anchor[0]);
    int y = pixel16(anchor[1]);
    if (!string) string = "";
    wm_SetWindowFont(w, d->font);
    const int L = wm_LineSpacing(w);
    // n counts newlines, so there are n + 1 lines; a trailing newline adds an empty last line.
    const int n = static_cast<int>(std::count(string, string + std::strlen(string), '\n'));
    wm_SetTextAlignment(w, d->horizontal, d->vertical);
    wm_SetTextRotation(w, 0);
    int offset = 0;
    // The offset leads from the anchor to the top of the block, with y growing downward. For L =
    // 16 and two lines, middle gives -16 and bottom -32. Baseline with a descent of 4 gives -12,
    // which puts the first line's baseline on the anchor. Other alignments put the block's top on
    // the anchor.
    switch (d->vertical) {
    case kTextCap: {
        Rect cap;
        // The capitals are measured under a fixed left and cap alignment. The text's own alignment
        // must come back afterwards, since the line widths measured below depend on it.
        wm_SetTextAlignment(w, kTextLeft, kTextCap);
        wm_GetTextExtent(w, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", &cap);
        wm_SetTextAlignment(w, d->horizontal, d->vertical);
        offset = cap.top;
        break;
    }
    case kTextMiddle: offset = -(((n + 1) * L) / 2); break;
    case kTextBaseline: offset = wm_StringDescent(w) - L; break;
    case kTextBottom: offset = -((n + 1) * L); break;
    default: break;
    }
    y += offset;
    if (n == 0) {
        wm_GetTextExtent(w, string, out);
    } else {
        std::string copy(string);
        int left = INT_MAX, right = INT_MIN;
        size_t start = 0;
        // The widest reach over all lines decides left and right. The exit test stands after the
        // measuring, so the last line, even an empty one, is included.
        for (;;) {
            const size_t end = copy.find('\n', start);
            Rect r;
            wm_GetTextExtent(w, copy.substr(start, end == std::string::npos ? std::string::npos : end - start).c_str(),
                             &r);
            left = std::min(left, r.left);
            right = std::max(right, r.right);
            if (end == std::string::npos) break;
            start = end + 1;
        }
        out->left = left;
        out->right = right;
    }
    // The measured top and bottom are replaced, so the height depends on the number of lines alone
    // and not on which glyphs they hold.
    out->top = 0;
    out->bottom = (n + 1) * L;
    guiOffsetRect(out, x, y);
}

/* ======================================================== the class methods */

namespace {

/* The transformed record: the anchor, then the four corners of the rotated
 * rectangle at the anchor's depth. */
struct TextPoints {
    // Corners 1 to 4 follow each other around the rectangle, so neighbouring indices share a side,
    // as do 4 and 1. Without rotation corner 4 is top left and corner 2 bottom right, which
    // text_Render relies on for its frame.
    double p[5][3];
};

TextPoints *points_of(void *record) {
    auto *r = static_cast<TransformResult *>(record);
    return r ? static_cast<TextPoints *>(r->first) : nullptr;
}

/* Handles at the corners, and at the middles of the sides long enough to
 * keep them apart; a set reaching past the bounds widens them. */
void update_text_selection_handles(GObject *text, const double (*p)[3], const Rect &bounds) {
    // Cleared before the tests, so a text that is no longer selected, or has its highlight off,
    // ends up without handles.
    sgo_selectionhandles(text, nullptr);
    if (!ggo_selected(text) || !ggo_selectionhighlight(text)) return;
    // Eight is the most that can be added: four corners and four side middles.
    SelectionHandleSet *set = newSelectionHandleSet(text, 8);
    auto pixel = [](double v) { return static_cast<int>(std::clamp(v, -1e9, 1e9)); };
    auto add_middle = [&](int a, int b) { set->AddPixelPoint(pixel((p[a][0] + p[b][0]) / 2), pixel((p[a][1] + p[b][1]) / 2)); };
    for (int k = 1; k <= 4; ++k) set->AddPixelPoint(pixel(p[k][0]), pixel(p[k][1]));
    // A side gets a middle handle from six handle sizes on, so 36 pixels for a size of 6. Opposite
    // sides are equally long, so one measurement decides for both.
    const double room = 6.0 * set->GetHandleSize();
    if (std::hypot(p[2][0] - p[1][0], p[2][1] - p[1][1]) >= room) {
        add_middle(1, 2);
        add_middle(3, 4);
    }
    if (std::hypot(p[4][0] - p[1][0], p[4][1] - p[1][1]) >= room) {
        add_middle(2, 3);
        add_middle(4, 1);
    }
    const Rect e = set->GetExtent();
    // The handles' extent replaces the bounds only when it lies outside them on all four sides;
    // the tight bounds are then kept as the old bounds.
    if (e.top < bounds.top && e.left < bounds.left && e.bottom > bounds.bottom && e.right > bounds.right) {
        sgo_bounds(text, &e);
        sgo_oldbounds(text, &bounds);
    }
    sgo_selectionhandles(text, set);
}

// Measures the text and returns its anchor and corners in a newly allocated result, which the
// caller frees. It also updates the text's bounds and selection handles, even when
// text_ObjectInRect calls it with no destination just to get the corners.
TransformResult *text_Transform(GObject *text, void *part, void *destination) {
    text_set_font_reference(text);
    TextData *d = text_data(text);
    auto *result = static_cast<TransformResult *>(utCalloc(1, sizeof(TransformResult)));
    auto *pts = static_cast<TextPoints *>(utCalloc(1, sizeof(TextPoints)));
    result->first = pts;
    text_to_pixel(text, pts->p[0]);
    if (PaintPrimitive *prim = plot_SinkRecords(destination, 1)) {
        prim->objectSlot = static_cast<int>(reinterpret_cast<intptr_t>(part));
        prim->key = pts->p[0][0];
        prim->part = 0;
    }
    WindowPtr w = text_window(text);
    const double ppp = wm_PixelsPerPoint(w);
    double xs[4], ys[4];
    // The margin is stored in points and truncated to whole pixels: 3 points at 1.5 pixels per
    // point give 4.
    LatexGetTextRotatedBoundingRectangle(text, xs, ys, static_cast<int>(ppp * d->margin));
    for (int k = 0; k < 4; ++k) {
        pts->p[k + 1][0] = pts->p[0][0] + xs[k];
        pts->p[k + 1][1] = pts->p[0][1] + ys[k];
        pts->p[k + 1][2] = pts->p[0][2];
    }
    auto trunc_int = [](double v) { return static_cast<int>(std::clamp(v, -1e9, 1e9)); };
    // Starts inside out, so the first corner replaces all four values.
    Rect b{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (int k = 1; k <= 4; ++k) {
        b.left = std::min(b.left, trunc_int(pts->p[k][0]));
        b.right = std::max(b.right, trunc_int(pts->p[k][0]));
        b.top = std::min(b.top, trunc_int(pts->p[k][1]));
        b.bottom = std::max(b.bottom, trunc_int(pts->p[k][1]));
    }
    int e = 1;
    if (d->lineWidth > 2.0) {
        const double rho = d->rotation * M_PI / 180.0;
        // A slanted line reaches further along the axes than an upright one, by |cos| + |sin|. A
        // width of 6 at one pixel per point gives 4 pixels at 0 degrees and 5 at 45.
        e = static_cast<int>(ppp * d->lineWidth * (std::fabs(std::cos(rho)) + std::fabs(std::sin(rho))) * 0.5 + 1.0);
    }
    b.left -= e;
    b.top -= e;
    b.right += e;
    b.bottom += e;
    if (d->margin < 2.0) {
        b.left -= 2;
        b.right += 2;
    }
    // The bounds must be set before the handles are built, because the handle update may replace
    // them with wider ones.
    sgo_bounds(text, &b);
    update_text_selection_handles(text, pts->p, b);
    return result;
}

// Also the first gate of text_ObjectInRect, so a text that is not drawn can't be hit either.
bool text_OkToRender(GObject *text, int) {
    const RealPoint3 p = get_text_Position(text);
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
    if (text_StringIsEmpty(text_data(text))) return false;
    return ggo_visible(text);
}

/* An edit that began before the text had a window starts now; while the
 * text is edited the editor shows it instead. */
bool hand_over_to_editor(GObject *text) {
    // Returns true when the caller must not draw the text itself. The editing flag is read only
    // after a pending edit has been passed on, so an edit that begins during that call counts at
    // once.
    TextData *d = text_data(text);
    if (d->editPending) {
        if (GObject *fig = get_parent_figure(text)) sf_PendingEditObject(hoGetHandle(fig), hoGetHandle(text));
    }
    if (!d->editing) return false;
    if (ggo_dirty(text)) ws_UpdateTextEditProperties(text_window(text), 0);
    return true;
}

// Each piece has its own font and position; colour, rotation and alignment must already be set in
// the window by the caller.
void draw_pieces(GObject *text, WindowPtr w, const double anchor[3]) {
    StringPackage *package = nullptr;
    PrepareLatexStringForDrawing(text, anchor, &package);
    for (StringPackage *p = package; p; p = p->next) {
        wm_MoveTo(w, pixel16(p->x), pixel16(p->y));
        wm_SetWindowFont(w, p->font);
        wm_DrawString(w, p->string);
    }
    destroyStringPackage(package);
}

void text_Render(GObject *text, int, void *record, void *) {
    TextData *d = text_data(text);
    WindowPtr w = text_window(text);
    TextPoints *pts = points_of(record);
    if (!w || !pts) return;
    const int mode = wm_GetDrawMode(w);
    // This copy is owned here and must be destroyed on both ways out, the editor's early return
    // included.
    const ColorPtr modeColour = copy_ColorPtr(wm_GetDrawModeColor(w));
    if (hand_over_to_editor(text)) {
        destroy_ColorPtr(modeColour);
        return;
    }
    int poly[8];
    for (int k = 0; k < 4; ++k) {
        poly[2 * k] = static_cast<int>(std::clamp(pts->p[k + 1][0], -1e9, 1e9));
        poly[2 * k + 1] = static_cast<int>(std::clamp(pts->p[k + 1][1], -1e9, 1e9));
    }
    const WMPointList outline{poly, 4};
    if (d->background) {
        wm_SetFGColorPtr(w, d->background);
        wm_PaintPoly(w, &outline, 0, 0);
        // In this mode the drawing depends on a colour, which must be that of the background just
        // painted while the edge and glyphs go over it. The saved colour returns at the end.
        if (mode == 2) wm_SetDrawMode(w, mode, d->background);
    }
    if (d->lineWidth != 0 && d->lineStyle != 4 && d->edge) {
        wm_SetFGColorPtr(w, d->edge);
        wm_SetLineType(w, d->lineStyle);
        wm_SetLineWidth(w, d->lineWidth);
        wm_SetLineJoin(w, 0);
        wm_SetLineMarker(w, 13);
        // An upright box can be drawn as a rectangle from two opposite corners; a rotated one
        // needs its full outline.
        if (d->rotation == 0) {
            Rect frame{poly[7], poly[6], poly[3], poly[2]}; /* corner 4 to corner 2 */
            wm_FrameRect(w, &frame);
        } else {
            wm_DrawPoly(w, &outline);
        }
        wm_SetLineJoin(w, 1);
    }
    wm_SetWindowFont(w, d->font);
    wm_SetFGColorPtr(w, d->color);
    // The window takes whole degrees, so 30.7 turns the glyphs by 30, while the layout calls
    // receive the full angle.
    wm_SetTextRotation(w, static_cast<int>(d->rotation));
    // The layout has already worked the text's own alignment into the piece positions, so the
    // window must draw from left and baseline; any other setting would shift the pieces again.
    wm_SetTextAlignment(w, kTextLeft, kTextBaseline);
    draw_pieces(text, w, pts->p[0]);
    wm_SetTextAlignment(w, kTextLeft, kTextBaseline);
    wm_SetTextRotation(w, 0);
    if (mode == 2 && d->background) wm_SetDrawMode(w, mode, modeColour);
    destroy_ColorPtr(modeColour);
}

void text_ZbufferRender(GObject *text, void *record, void *device) {
    auto *rb = static_cast<RenderBuffer *>(device);
    TextPoints *pts = points_of(record);
    if (!rb || !pts) return;
    TextData *d = text_data(text);
    // The face offset is saved and set to zero, so that background, edge and glyphs go in at the
    // anchor's depth without a shift.
    const double factor = rb->GetFaceOffsetFactor(rb), bias = rb->GetFaceOffsetBias(rb);
    rb->SetFaceOffsetFactor(rb, 0);
    rb->SetFaceOffsetBias(rb, 0);
    struct Restore {
        RenderBuffer *rb;
        double factor, bias;
        // Runs on each return, including the one taken when the editor shows the text, so later
        // objects get their face offset back.
        ~Restore() {
            rb->SetFaceOffsetFactor(rb, factor);
            rb->SetFaceOffsetBias(rb, bias);
        }
    } restore{rb, factor, bias};
    if (hand_over_to_editor(text)) return;
    WindowPtr w = text_window(text);
    const Rect *box = ggo_clipping(text) ? text_plotbox(text) : nullptr;
    if (box) {
        const int clip[4] = {box->top, box->left, box->bottom, box->right};
        RenderBufferSetClip(rb, clip);
    } else {
        // Clipping off, or no plot box, removes the clip explicitly, so one left by an earlier
        // object does not cut this text.
        RenderBufferSetClip(rb, nullptr);
    }
    const double *c1 = pts->p[1], *c2 = pts->p[2], *c3 = pts->p[3], *c4 = pts->p[4];
    if (d->background) {
        // The rectangle is filled as two triangles that share the diagonal from corner 1 to corner
        // 3.
        rb->Triangle(rb, c1, c2, c3, ColorRGB(d->background));
        rb->Triangle(rb, c1, c3, c4, ColorRGB(d->background));
    }
    if (d->lineWidth != 0 && d->lineStyle != 4 && d->edge) {
        const int width = static_cast<int>(wm_PixelsPerPoint(w) * d->lineWidth);
        const double *edges[4][2] = {{c1, c2}, {c2, c3}, {c3, c4}, {c4, c1}};
        for (auto &e : edges) {
            // Style 0 draws a plain line; the others index the pattern table, and style 4 was
            // already excluded above.
            if (d->lineStyle == 0)
                rb->Line(rb, e[0], e[1], ColorRGB(d->edge), width);
            else
                rb->StyledLine(rb, e[0], e[1], &LineStylePatternTable[d->lineStyle], ColorRGB(d->edge), nullptr, width);
        }
    }
    wm_SetWindowFont(w, d->font);
    wm_SetTextRotation(w, static_cast<int>(d->rotation));
    StringPackage *package = nullptr;
    PrepareLatexStringForDrawing(text, pts->p[0], &package);
    struct Free {
        StringPackage *p;
        ~Free() { destroyStringPackage(p); }
    } free{package};
    for (StringPackage *p = package; p; p = p->next) {
        wm_SetWindowFont(w, p->font);
        BumpPtr bump = wm_DrawStringIntoBitmap(w, p->string, static_cast<int>(d->rotation));
        // An empty piece may yield no bitmap and is skipped; a missing bitmap for a piece with
        // characters is reported as lack of memory.
        if (!bump) {
            if (p->string && *p->string) vxErrMsgIdAndTxt("VORMEL:nomem", "Out of memory");
            continue;
        }
        // Each piece has its own x and y but takes the anchor's depth, so the whole text lies at
        // one depth.
        const double v[3] = {static_cast<double>(p->x), static_cast<double>(p->y), pts->p[0][2]};
        rb->Bump(rb, v, bump, ColorRGB(d->color));
        DestroyBump(bump);
    }
    wm_SetTextRotation(w, 0);
    wm_SetTextAlignment(w, kTextLeft, kTextBaseline);
}

bool text_ObjectInRect(GObject *text, const Rect *rect) {
    if (!text_OkToRender(text, 0)) return false;
    if (ggo_clipping(text)) {
        const Rect *box = text_plotbox(text);
        Rect meet;
        // A clipped text can't be hit by a rectangle that lies wholly outside the plot box.
        // Without a plot box this test is passed over.
        if (box && !guiSectRect(rect, box, &meet)) return false;
    }
    bool hit = false;
    TextData *d = text_data(text);
    // An upright text is its extent, so one rectangle test is enough. A rotated one needs its real
    // corners, since the box around them also covers empty space.
    if (d->rotation == 0) {
        Rect extent, meet;
        text_ComputeExtent(text, &extent);
        hit = guiSectRect(rect, &extent, &meet);
    } else {
        TransformResult *r = text_Transform(text, nullptr, nullptr);
        TextPoints *pts = points_of(r);
        int poly[8];
        for (int k = 0; k < 4; ++k) {
            poly[2 * k] = static_cast<int>(std::clamp(pts->p[k + 1][0], -1e9, 1e9));
            poly[2 * k + 1] = static_cast<int>(std::clamp(pts->p[k + 1][1], -1e9, 1e9));
        }
        /* The rectangle hits when the two meet: a corner of either inside
         * the other, or an edge of the rectangle across the text's box. */
        const int rc[8] = {rect->left, rect->top, rect->right, rect->top, rect->right, rect->bottom, rect->left,
                           rect->bottom};
        // The edge's width serves as tolerance, so a rectangle corner just outside the box can
        // still count as a hit.
        const double tolerance = d->lineWidth;
        for (int k = 0; k < 4 && !hit; ++k) hit = geoPtInPolygon(rc[2 * k], rc[2 * k + 1], poly, 4, tolerance);
        for (int k = 0; k < 4 && !hit; ++k)
            hit = poly[2 * k] >= rect->left && poly[2 * k] <= rect->right && poly[2 * k + 1] >= rect->top &&
                  poly[2 * k + 1] <= rect->bottom;
        for (int k = 0; k < 4 && !hit; ++k) {
            /* edges of the text's box against the rectangle's edges */
            const double p0[2] = {double(poly[2 * k]), double(poly[2 * k + 1])};
            // The remainder closes the outline: after the fourth corner comes the first again.
            const double p1[2] = {double(poly[2 * ((k + 1) % 4)]), double(poly[2 * ((k + 1) % 4) + 1])};
            for (int j = 0; j < 4 && !hit; ++j) {
                const double q0[2] = {double(rc[2 * j]), double(rc[2 * j + 1])};
                const double q1[2] = {double(rc[2 * ((j + 1) % 4)]), double(rc[2 * ((j + 1) % 4) + 1])};
                double at[2];
                hit = subobjSegmentsCross(p0, p1, q0, q1, at) != 0;
            }
        }
        // The corners were copied into poly, so the result can go as soon as the tests are done.
        goFreeTransformResult(r);
    }
    if (hit) {
        // The depth is stored only on a hit, and it is the anchor's, the same depth at which the
        // text is drawn.
        double anchor[3];
        text_to_pixel(text, anchor);
        sgo_hitz(text, anchor[2]);
    }
    return hit;
}

// The text is represented by a single point, its anchor. Without a record the new polygon is
// returned with no coordinates filled in.
SubobjPoly *text_GetSubobjPoly(GObject *, int, void *record) {
    TextPoints *pts = points_of(record);
    SubobjPoly *p = newSubobjPoly(1);
    if (pts && p) {
        p->x[0] = pts->p[0][0];
        p->y[0] = pts->p[0][1];
        p->z[0] = pts->p[0][2];
    }
    return p;
}

}  // namespace

// The methods above are local to this file, so other code reaches them only through the table
// filled here.
void text_FillMethods(ClassMethods *m) {
    setTransformMethod(m, text_Transform);
    setObjectInRectMethod(m, text_ObjectInRect);
    setRenderMethod(m, text_Render);
    setZbufferRenderMethod(m, text_ZbufferRender);
    setOkToRenderMethod(m, text_OkToRender);
    setGetSubobjPolyMethod(m, text_GetSubobjPoly);
}
