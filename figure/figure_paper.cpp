/* figure_paper.cpp — paper geometry: PaperUnits, PaperType, PaperSize,
 * PaperOrientation, PaperPosition and PaperPositionMode kept consistent,
 * the figure centred on the page, and the exports that printing reads.
 *
 * Conversions take the screen as their reference for the page and the
 * page in pixels for the figure's place on it, so that a change of units
 * is made at once.
 */
#include "figure/figure_paper.h"

#include <cmath>

#include "bridge/zo_bridge.h"
#include "core/gobject_access.h"
#include "core/root.h"
#include "core/units.h"
#include "core/value_messages.h"
#include "core/value_records.h"
#include "core/value_conversion.h"
#include "figure/figure_record.h"
#include "figure/figure_services.h"
#include "hc.h"
#include "ut.h"
#include "vx.h"

namespace {

FigureData *fd(GObject *o) { return figure_data(o); }

// The figure's window is made current before the root's screen rectangle is read. A figure with no
// window skips that step and gets the rectangle as it stands.
const Rect *screen_of(GObject *o) {
    if (WindowPtr w = gf_window(o)) set_current_Window(w);
    return get_root_ScreenRect(get_root_object());
}

/* Four values of a rectangle in other units (unchanged when they cannot
 * be reached). */
void converted(const vormelRect *r, int32_t to, const Rect *ref, double out[4]) {
    // The pending change of units is applied to a copy, so a read by the exports leaves the
    // figure's stored rectangle as it was.
    vormelRect copy = *r;
    apply_vormelRect_pending(&copy, ref);
    out[0] = copy.x, out[1] = copy.y, out[2] = copy.width, out[3] = copy.height;
    // A rectangle still pending here has its numbers in the units it came from, so the conversion
    // has to start from those and not from the units it is labelled with.
    const int32_t from = copy.pending ? copy.pendingFromUnits : copy.units;
    if (from != to && ref) convert_vormelRect(out, from, to, ref);
}

// Cuts toward zero instead of rounding, so a page of 815.9 pixels gives 815.
int32_t trunc_int(double v) { return utDbl2Int(std::trunc(v)); }

/* The page size in inches of type t for the current orientation. */
void page_inches(GObject *o, int32_t t, double *w, double *h) {
    FigureData *d = fd(o);
    if (t == kPaperTypeCustom) {
        *w = d->CustomPaperWidth;
        *h = d->CustomPaperHeight;
    } else {
        *w = hcPaperWidth(gf_window(o), t, 0);
        *h = hcPaperHeight(gf_window(o), t, 0);
    }
    // Landscape and rotated both count as turned: a page of 8.5 by 11 comes out as 11 by 8.5.
    if (d->PaperOrientation != kPaperPortrait) std::swap(*w, *h);
}

// Rebuilds PaperSize from the type and the orientation, so both setters end here. PaperPosition is
// left alone.
void apply_paper_type(GObject *o, int32_t t) {
    FigureData *d = fd(o);
    d->PaperType = t;
    double w, h;
    page_inches(o, t, &w, &h);
    const Rect *ref = screen_of(o);
    // Read before the rectangle is relabelled as inches below; afterwards the user's units would
    // be lost.
    const int32_t units = get_vormelRect_units(&d->PaperSize);
    d->PaperSize.units = kUnitsInches;
    // Drops a change of units still waiting, which would otherwise be applied to the new inch
    // values.
    d->PaperSize.pending = 0;
    set_vormelRect_values(&d->PaperSize, 0, 0, w, h);
    // Goes back to the units in use before: with centimeters, a page 8.5 inches wide ends as
    // 21.59.
    if (units != kUnitsInches) set_vormelRect_units(&d->PaperSize, units, ref);
}

template <typename T>
T *blockOf(const T &v) {
    // The block is raw memory filled by assignment, so T must be a plain record. It is released
    // with utFree.
    auto *p = static_cast<T *>(utMalloc(sizeof(T)));
    *p = v;
    return p;
}

}  // namespace

/* ============================================================== PaperType */

ValueCell get_PaperType(GObject *o, const PropertyRecord *) { return int_cell(fd(o)->PaperType); }
void set_PaperType(GObject *o, ValueCell v, const PropertyRecord *) { apply_paper_type(o, v.i); }

ValueCell get_PaperOrientation(GObject *o, const PropertyRecord *) { return int_cell(fd(o)->PaperOrientation); }
void set_PaperOrientation(GObject *o, ValueCell v, const PropertyRecord *) {
    FigureData *d = fd(o);
    if (d->PaperOrientation == v.i) return;
    d->PaperOrientation = v.i;
    // The type stays and its size is worked out again. Going from landscape to rotated gives the
    // same size, since both swap the sides.
    apply_paper_type(o, d->PaperType);
}

/* ============================================================== PaperSize */

KD_SET_CONVERTER(conv_PaperSize) {
    (void)enums;
    RealPoint *p = Matrix_to_RealPoint(value);
    if (!p) return kConvertRejected;
    // The finite test is needed besides the sign test, because infinity is greater than 0.
    const bool ok = std::isfinite(p->x) && std::isfinite(p->y) && p->x > 0 && p->y > 0;
    if (!ok) {
        // Released before the error is raised, since the hand-over below, which passes utFree
        // along with the block, is then not reached.
        utFree(p);
        valueError(ValueMsg::WidthHeightPositive);
    }
    return setOrStorePointer<void>(p, utFree, o, rec, list, defaultName);
}

/* The custom size is kept portrait; a size of a named paper names it. */
void set_PaperSize(GObject *o, ValueCell v, const PropertyRecord *) {
    const auto *p = static_cast<const RealPoint *>(v.p);
    if (!p) return;
    FigureData *d = fd(o);
    d->PaperSize.x = d->PaperSize.y = 0;
    set_vormelRect_values(&d->PaperSize, 0, 0, p->x, p->y);
    // Custom is the answer unless the match at the end finds a named paper.
    d->PaperType = kPaperTypeCustom;
    double inches[2];
    // Reads back the size just stored, now in inches whatever PaperUnits is. In landscape, [11
    // 8.5] is swapped back to 8.5 by 11 before it is kept and matched.
    figurePaperSize(o, kUnitsInches, inches);
    if (d->PaperOrientation != kPaperPortrait) std::swap(inches[0], inches[1]);
    d->CustomPaperWidth = inches[0];
    d->CustomPaperHeight = inches[1];
    int t;
    if (hcMatchSize(inches[0], inches[1], &t)) d->PaperType = t;
}

/* A fresh value each time: normalized reads [1 1]. */
ValueCell get_PaperSize(GObject *o, const PropertyRecord *) {
    FigureData *d = fd(o);
    if (get_vormelRect_units(&d->PaperSize) == kUnitsNormalized) return pointer_cell(blockOf(RealPoint{1, 1}));
    update_vormelRect(&d->PaperSize, screen_of(o));
    return pointer_cell(blockOf(RealPoint{d->PaperSize.width, d->PaperSize.height}));
}

void init_PaperSize(PropertyRecord *rec) { rec->defaultPointer = blockOf(RealPoint{8.5, 11}); }

/* ============================================================= PaperUnits */

ValueCell get_PaperUnits(GObject *o, const PropertyRecord *) { return int_cell(get_vormelRect_units(&fd(o)->PaperSize)); }

void set_PaperUnits(GObject *o, ValueCell v, const PropertyRecord *) {
    FigureData *d = fd(o);
    if (v.i == get_vormelRect_units(&d->PaperSize)) return;
    const Rect *screen = screen_of(o);
    // Measured before either rectangle changes units, because it is the reference for converting
    // PaperPosition.
    const Rect page = figure_PaperRectPixels(o);
    if (ZOInterface *zoi = ggo_zoi(o)) {
        // Called ahead of the unit changes below, so the interface is handed rectangles this
        // function has not yet switched.
        zodConvertPositionUnits(zoi, &d->PaperSize, v.i, screen, "PaperSize", false);
        zodConvertPositionUnits(zoi, &d->PaperPosition, v.i, &page, "PaperPosition", false);
    }
    set_vormelRect_units(&d->PaperSize, v.i, screen);
    set_vormelRect_units(&d->PaperPosition, v.i, &page);
}

/* ========================================================== PaperPosition */

ValueCell get_PaperPositionMode(GObject *o, const PropertyRecord *) { return int_cell(fd(o)->PaperPositionMode); }
void set_PaperPositionMode(GObject *o, ValueCell v, const PropertyRecord *) { fd(o)->PaperPositionMode = v.i; }

void set_PaperPosition(GObject *o, ValueCell v, const PropertyRecord *) {
    const auto *r = static_cast<const RealRect *>(v.p);
    if (r) set_vormelRect_values(&fd(o)->PaperPosition, r->a, r->b, r->c, r->d);
}

/* In auto mode the figure's pixel size goes to the middle of the page; the
 * rectangle is stored as it is, since a set would make the mode manual. */
ValueCell get_PaperPosition(GObject *o, const PropertyRecord *) {
    FigureData *d = fd(o);
    // Without a window there is neither centring nor a pending conversion: the stored rectangle
    // goes out as it is.
    if (!gf_window(o)) return pointer_cell(&d->PaperPosition);
    const Rect page = figure_PaperRectPixels(o);
    if (d->PaperPositionMode == 1) {
        const Rect fig = gf_PixelPositionFast(o);
        const int fw = fig.right - fig.left, fh = fig.bottom - fig.top;
        // A 560 by 420 figure on an 816 by 1056 page gets left 128 and top 318. A figure larger
        // than the page gets negative offsets.
        const int left = (page.right - fw) / 2, top = (page.bottom - fh) / 2;
        const Rect centred{top, left, top + fh, left + fw};
        set_vormelRect_from_Rect(&d->PaperPosition, &page, &centred);
    }
    update_vormelRect(&d->PaperPosition, &page);
    return pointer_cell(&d->PaperPosition);
}

// Centred on the default 8.5 by 11 page: (8.5 - 8) / 2 is 0.25 and (11 - 6) / 2 is 2.5.
void init_PaperPosition(PropertyRecord *rec) { rec->defaultPointer = blockOf(RealRect{0.25, 2.5, 8, 6}); }

/* ================================================================ exports */

void figurePaperSize(GObject *figure, int units, double out[2]) {
    FigureData *d = fd(figure);
    // The output is left untouched when there is no figure data, so a caller must set it
    // beforehand if that can happen.
    if (!d) return;
    if (units == kUnitsNormalized) {
        out[0] = out[1] = 1;
        return;
    }
    double v[4];
    converted(&d->PaperSize, units, screen_of(figure), v);
    out[0] = v[2];
    out[1] = v[3];
}

void figurePaperPos(GObject *figure, int units, double out[4]) {
    FigureData *d = fd(figure);
    if (!d) return;
    // The answer is the whole page, not the figure's share of it; gf_boundingbox gives the share.
    if (units == kUnitsNormalized) {
        out[0] = out[1] = 0;
        out[2] = out[3] = 1;
        return;
    }
    const Rect page = figure_PaperRectPixels(figure);
    converted(&d->PaperPosition, units, &page, out);
}

void figureCustomSize(GObject *figure, double out[2]) {
    FigureData *d = fd(figure);
    if (!d) return;
    // Inches in portrait order; the current orientation is not applied.
    out[0] = d->CustomPaperWidth;
    out[1] = d->CustomPaperHeight;
}

Rect figure_PaperRectPixels(GObject *figure) {
    FigureData *d = fd(figure);
    if (!d) return Rect{0, 0, 0, 0};
    double v[4];
    converted(&d->PaperSize, kUnitsPixels, screen_of(figure), v);
    // The order is top, left, bottom, right, so the height comes first: 8.5 by 11 inches at 96
    // pixels an inch gives {0, 0, 1056, 816}.
    return Rect{0, 0, trunc_int(v[3]), trunc_int(v[2])};
}

Rect gf_PaperPositionInPixels(GObject *figure) {
    FigureData *d = fd(figure);
    if (!d) return Rect{0, 0, 0, 0};
    const Rect page = figure_PaperRectPixels(figure);
    double v[4];
    converted(&d->PaperPosition, kUnitsPixels, &page, v);
    // Only the size survives: the offset on the page is dropped and the corner is 0, 0.
    return Rect{0, 0, trunc_int(v[3]), trunc_int(v[2])};
}

vormelRect gf_boundingbox(GObject *figure) {
    vormelRect out{};
    out.units = out.pendingFromUnits = kUnitsNormalized;
    FigureData *d = fd(figure);
    if (!d) return out;
    const Rect page = figure_PaperRectPixels(figure);
    double v[4];
    // With the default letter page and position, the width is 8 / 8.5, about 0.94, and the height
    // 6 / 11, about 0.55.
    converted(&d->PaperPosition, kUnitsNormalized, &page, v);
    set_vormelRect_values(&out, v[0], v[1], v[2], v[3]);
    return out;
}
