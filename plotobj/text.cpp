/* text.cpp — the text object: its record, constructor and Destroy, the
 * setters that redraw, the position and its units, the extent, editing in
 * place through the window system's editor, and the text command.
 *
 * Divisions: helpers; the setters; position, units and extent; editing
 * in place; construction and destruction; the text command.
 */
#include <cmath>
#include <cstring>
#include <vector>

#include "axes/axes_services.h"
#include "axes/axes_services.h"
#include "bridge/zo_bridge.h"
#include "core/class_support.h"
#include "core/command_handlers.h"
#include "core/gobject_access.h"
#include "core/objects.h"
#include "core/property.h"
#include "core/redraw.h"
#include "core/set_get.h"
#include "core/units.h"
#include "core/value_conversion.h"
#include "figure/figure_render_services.h"
#include "figure/figure_services.h"
#include "plotobj/plotobj_messages.h"
#include "plotobj/plotobj_services.h"
#include "plotobj/text_record.h"
#include "ut.h"
#include "vx.h"
#include "ws.h"
#include "zo.h"

/* ================================================================= helpers */

WindowPtr text_window(GObject *text) {
    GObject *fig = text ? get_parent_figure(text) : nullptr;
    return fig ? gf_window(fig) : nullptr;
}

const Rect *text_plotbox(GObject *text) {
    GObject *axes = text ? get_parent_axes(text) : nullptr;
    return axes ? reinterpret_cast<const Rect *>(get_axis_smallbounds(axes)) : nullptr;
}

// A list holding one zero-length line counts as empty, but two zero-length lines do not.
bool text_StringIsEmpty(const TextData *d) {
    return !d->string || d->string->count == 0 || (d->string->count == 1 && !*d->string->strings[0]);
}

// A non-zero erase mode counts as drawn even when the text is hidden or has no lines; otherwise it
// needs at least one line and must be visible.
bool text_IsDrawn(GObject *text) {
    const TextData *d = text_data(text);
    return ggo_EraseMode(text) != 0 || (d->string && d->string->count > 0 && ggo_visible(text));
}

// Setters call this before they change the record, while the old look still decides whether and
// where to invalidate, and call text_Redraw after the change. A new setter must keep that order.
void text_Undraw(GObject *text) {
    if (text_IsDrawn(text)) GO_InvalObject(text);
}

void text_Redraw(GObject *text) {
    if (text_IsDrawn(text)) GO_SetDirty(text, 1);
}

namespace {

/* The fixed colour cells a colour takes in the figure's colour table. */
void colour_cells(GObject *text, ColorPtr c, bool allocate) {
    // A null colour, or a text with no figure or colour table, makes this a no-op, so callers may
    // pass unset optional colours.
    GObject *fig = c ? get_parent_figure(text) : nullptr;
    ColortablePtr ct = fig ? figure_get_ColortablePtr(fig) : nullptr;
    if (!ct) return;
    WindowPtr w = gf_window(fig);
    if (allocate) {
        if (w) wm_AllocateFixedColors(w, &c, 1, ct);
    } else {
        wm_DeallocateFixedColors(w, &c, 1, ct);
    }
}

/* A pre-set or post-set event of one of the class's properties. */
void send_event(GObject *text, const char *name, void *value, bool pre) {
    // Without an interface or a property of that name the event is dropped silently. Listeners run
    // inside the send, so callers check interface_destroyed after a pre-set event before they
    // touch the record again.
    ZOInterface *zoi = ggo_zoi(text);
    ZOPropInfo *prop = zoi ? zoiGetPropertyByName(zoi, name) : nullptr;
    if (!prop) return;
    if (pre) zoiSendPropertyPreSetEvent(zoi, prop, value, ZODatabaseClient::getInternalClient());
    else zoiSendPropertyPostSetEvent(zoi, prop, value, ZODatabaseClient::getInternalClient());
}

bool interface_destroyed(GObject *text) {
    ZOInterface *zoi = ggo_zoi(text);
    return zoi && zoi->isDestroyed();
}

/* Stores a list split at the newlines, as String keeps it. */
void store_string(TextData *d, const NStrings *list) {
    // The copy is made and split before the old list is freed, so the caller keeps ownership of
    // its list. The typeset state belongs to the old lines and goes back to 0.
    NStrings *copy = copy_NStrings(list);
    split_NStrings_at(copy, "\n");
    free_NStrings(d->string);
    d->string = copy;
    d->latexState = 0;
}

}  // namespace

/* ============================================================ the setters */

FontPtr get_text_font(GObject *text) { return text_data(text)->font; }

void set_text_font(GObject *text, FontPtr font) {
    TextData *d = text_data(text);
    // The record owns its font. The copy is taken before the old font is destroyed, and passing
    // the record's own font returns early, so it is not freed under the caller.
    if (!font || font == d->font) return;
    text_Undraw(text);
    FontPtr copy = copy_font(font);
    destroy_font(d->font);
    d->font = copy;
    text_Redraw(text);
}

const NStrings *get_text_String(GObject *text) { return text_data(text)->string; }

void set_text_String(GObject *text, const NStrings *list) {
    TextData *d = text_data(text);
    // A null list is taken as a list of zero lines.
    NStrings empty{0, nullptr, 0};
    if (!list) list = &empty;
    // The comparison comes before the split at newlines, so a single string "a\nb" differs from
    // the stored lines "a" and "b" and is stored again.
    if (d->string && equal_NStrings(d->string, list)) return;
    text_Undraw(text);
    store_string(d, list);
    // An editor open on this text must take up the new string as well as the record.
    if (d->editing) ws_UpdateTextEditProperties(text_window(text), 1);
    text_Redraw(text);
}

void set_text_StringFromString(GObject *text, const char *string) {
    // set_text_String keeps a copy, so this temporary list is freed both on the normal path and
    // when the setter throws.
    NStrings *list = string ? string_to_NStrings(string) : CreateEmptyZeroPaddedNStrings();
    try {
        set_text_String(text, list);
    } catch (...) {
        free_NStrings(list);
        throw;
    }
    free_NStrings(list);
}

ColorPtr get_text_Color(GObject *text) { return text_data(text)->color; }

void set_text_Color(GObject *text, ColorPtr colour) {
    TextData *d = text_data(text);
    // Null is ignored here, so the text colour cannot be cleared this way, unlike the background
    // and edge colours.
    if (!colour || (d->color && equal_ColorPtr(d->color, colour))) return;
    text_Undraw(text);
    // The cells are given back while the old colour still exists, since the release reads it; the
    // new cells are taken only once the copy is in the record.
    colour_cells(text, d->color, false);
    ColorPtr copy = copy_ColorPtr(colour);
    destroy_ColorPtr(d->color);
    d->color = copy;
    colour_cells(text, d->color, true);
    text_Redraw(text);
}

namespace {

// Shared by the background and edge colours. There is no equality test, so setting the same colour
// again still releases and retakes its cells and redraws.
void set_optional_colour(GObject *text, ColorPtr *slot, ColorPtr colour) {
    text_Undraw(text);
    colour_cells(text, *slot, false);
    ColorPtr copy = copy_ColorPtr(colour);
    destroy_ColorPtr(*slot);
    *slot = copy;
    colour_cells(text, *slot, true);
    text_Redraw(text);
}

// T is deduced from both the slot and the value, so the two must have exactly the same type; this
// is why the alignment setters cast to int32_t.
template <typename T>
void set_if_changed(GObject *text, T *slot, T value) {
    if (*slot == value) return;
    text_Undraw(text);
    *slot = value;
    text_Redraw(text);
}

}  // namespace

void set_text_BackgroundColor(GObject *text, ColorPtr colour) {
    set_optional_colour(text, &text_data(text)->background, colour);
}
void set_text_EdgeColor(GObject *text, ColorPtr colour) { set_optional_colour(text, &text_data(text)->edge, colour); }

double get_text_Rotation(GObject *text) { return text_data(text)->rotation; }
void set_text_Rotation(GObject *text, double degrees) {
    // NaN and infinities are dropped without an error and the old angle stays.
    if (!std::isfinite(degrees)) return;
    set_if_changed(text, &text_data(text)->rotation, degrees);
}
int get_text_HorizontalAlignment(GObject *text) { return text_data(text)->horizontal; }
void set_text_HorizontalAlignment(GObject *text, int value) {
    set_if_changed(text, &text_data(text)->horizontal, static_cast<int32_t>(value));
}
int get_text_VerticalAlignment(GObject *text) { return text_data(text)->vertical; }
void set_text_VerticalAlignment(GObject *text, int value) {
    set_if_changed(text, &text_data(text)->vertical, static_cast<int32_t>(value));
}
int get_text_Interpreter(GObject *text) { return text_data(text)->interpreter; }

void set_text_Interpreter(GObject *text, int value) {
    TextData *d = text_data(text);
    if (d->interpreter == value) return;
    text_Undraw(text);
    // Reset here as well as in store_string, because set_text_String below returns early when the
    // reread lines equal the stored ones.
    d->latexState = 0;
    d->interpreter = value;
    /* The lines are read again, so that what the markup joined or split
     * is split the new way. */
    if (d->string) {
        char *joined = NStrings_to_string(d->string);
        NStrings *list = string_to_NStrings(joined ? joined : "");
        utFree(joined);
        // The rebuilt list takes over the old list's kind, which reading from a plain string would
        // not carry across.
        list->kind = d->string->kind;
        try {
            set_text_String(text, list);
        } catch (...) {
            free_NStrings(list);
            throw;
        }
        free_NStrings(list);
    }
    // Needed even after set_text_String, which does not redraw when the lines come out unchanged.
    text_Redraw(text);
}

uint8_t get_text_LatexState(GObject *text) { return text_data(text)->latexState; }
// Only stores the state; unlike the other setters it triggers no redraw.
void set_text_LatexState(GObject *text, uint8_t state) { text_data(text)->latexState = state; }

void set_text_LineStyle(GObject *text, int style) {
    text_Undraw(text);
    text_data(text)->lineStyle = style;
    text_Redraw(text);
}

namespace {

void set_if_apart(GObject *text, double *slot, double value) {
    // The tolerance is relative to the new value, so a difference of mere rounding does not
    // redraw; at a new value of 0 any difference counts. The negated test also rejects NaN and
    // infinity, since the comparison is then false.
    if (!(std::fabs(*slot - value) > std::fabs(utGetEps() * value))) return;
    text_Undraw(text);
    *slot = value;
    text_Redraw(text);
}

}  // namespace

void set_text_LineWidth(GObject *text, double width) { set_if_apart(text, &text_data(text)->lineWidth, width); }
void set_text_Margin(GObject *text, double margin) { set_if_apart(text, &text_data(text)->margin, margin); }

void text_set_font_reference(GObject *text) {
    // Gives the font the plot box height in pixels, against which a size relative to the box can
    // be worked out. Without an axes the previous reference stays.
    const Rect *box = text_plotbox(text);
    if (box) set_font_height_reference(text_data(text)->font, box->bottom - box->top, text_window(text));
}

/* FontName, FontSize, FontWeight and FontAngle change the font record. */
void set_text_FontName(GObject *text, const char *name) {
    text_Undraw(text);
    font_set_name(text_data(text)->font, name);
    text_Redraw(text);
}
void set_text_FontSize(GObject *text, double size) {
    text_Undraw(text);
    font_set_size(text_data(text)->font, size);
    text_Redraw(text);
}
void set_text_FontWeight(GObject *text, int weight) {
    text_Undraw(text);
    font_set_weight(text_data(text)->font, weight);
    text_Redraw(text);
}
void set_text_FontAngle(GObject *text, int angle) {
    text_Undraw(text);
    font_set_angle(text_data(text)->font, angle);
    text_Redraw(text);
}
double get_text_FontSize(GObject *text) {
    // The plot box may have been resized since the last read, so the reference is refreshed before
    // the size is taken.
    text_set_font_reference(text);
    return font_get_size(text_data(text)->font);
}

/* A change of FontUnits keeps the font's size; FontSize's listeners hear
 * of the new number it reads as. */
void set_text_FontUnits(GObject *text, int units) {
    FontPtr f = text_data(text)->font;
    const int old = font_get_units(f);
    text_set_font_reference(text);
    // The size in the new units is worked out while the font still has its old units and a fresh
    // reference; changing the units first would lose what the stored number meant.
    double size = font_size_in_units(f, units);
    font_set_units(f, units);
    font_set_size(f, size);
    // The font goes back to its old units and size so that listeners to the pre-set event still
    // read the old state. The new units and size are put in again after it.
    const double oldSize = font_size_in_units(f, old);
    font_set_units(f, old);
    font_set_size(f, oldSize);
    send_event(text, "FontSize", &size, true);
    // A listener destroyed the object, so neither the font nor the record may be touched any more.
    if (interface_destroyed(text)) return;
    font_set_units(f, units);
    font_set_size(f, size);
    send_event(text, "FontSize", &size, false);
}

/* ==================================================== position, units, extent */

namespace {

/* The stored position brought up to date against the plot box. */
vormelRect *current_position(GObject *text) {
    TextData *d = text_data(text);
    // Without an axes there is no box to measure against, and the position is returned as stored.
    if (const Rect *box = text_plotbox(text)) update_vormelRect(&d->position, box);
    return &d->position;
}

}  // namespace

RealPoint3 get_text_Position(GObject *text) {
    const vormelRect *p = current_position(text);
    // The depth is kept in the width field, and it has a meaning only in data units; in other
    // units z reads as 0.
    return RealPoint3{p->x, p->y, p->units == kTextUnitsData ? p->width : 0.0};
}

void set_text_Position(GObject *text, const RealPoint3 *p) {
    if (!p) return;
    vormelRect *pos = current_position(text);
    // NaN equals nothing, itself included, so a position with a NaN coordinate is always stored
    // and redrawn.
    const bool anyNaN = std::isnan(p->x) || std::isnan(p->y) || std::isnan(p->z);
    if (!anyNaN && pos->x == p->x && pos->y == p->y && pos->width == p->z) return;
    text_Undraw(text);
    // z goes into the width field, where get_text_Position looks for it.
    set_vormelRect_values(pos, p->x, p->y, p->z, 0.0);
    text_Redraw(text);
}

int get_text_Units(GObject *text) { return text_data(text)->position.units; }

// Converts the position so that the text stays where it is on the screen. Every conversion between
// data units and other units goes through pixels, and the work is done on a copy so that the
// record keeps its old value until the pre-set event has been sent.
void set_text_Units(GObject *text, int units) {
    TextData *d = text_data(text);
    if (d->position.units == units) return;
    GObject *axes = get_parent_axes(text);
    // With no axes there is nothing to convert against: only the unit changes and the numbers
    // stay.
    if (!axes) {
        d->position.units = units;
        return;
    }
    const Rect box = *text_plotbox(text);
    vormelRect copy;
    copy_vormelRect(&copy, current_position(text));
    if (copy.units == kTextUnitsData) {
        double px[3];
        text_to_pixel(text, px);
        // A coordinate of -32768 marks a point that has no pixel. The copy then stays in data
        // units, and the branch below only relabels it with its numbers unchanged.
        if (px[0] != -32768.0 && px[1] != -32768.0) {
            /* Pixel positions count from 1 at the plot box's left and bottom
             * edges, as the conversion back to the window reads them. */
            copy.x = utDbl2Int(px[0]) - box.left + 1.0;
            // Window y grows downwards and the position upwards, hence the subtraction from the
            // bottom edge. With left 100 and bottom 400, the pixel (150, 380) becomes (51, 21).
            copy.y = box.bottom - utDbl2Int(px[1]) + 1.0;
            copy.width = px[2];
            copy.height = 0.0;
            copy.units = kUnitsPixels;
            copy.pending = 0;
        }
    }
    if (units == kTextUnitsData) {
        if (copy.units == kTextUnitsData) {
            copy.units = units;
        } else {
            // Any other unit is first brought to pixels, since only a window pixel can be
            // projected back to data coordinates. The depth from text_position_to_pixel goes along
            // and returns as z.
            set_vormelRect_units(&copy, kUnitsPixels, &box);
            double px[3];
            text_position_to_pixel(&copy, text, px);
            double data[3];
            gs_pixel_to_data_points(&px[0], &px[1], &px[2], axes, data, 1);
            set_vormelRect_values(&copy, data[0], data[1], data[2], 0.0);
            copy.units = kTextUnitsData;
        }
    } else if (copy.units == kTextUnitsData) {
        copy.units = units;
    } else {
        set_vormelRect_units(&copy, units, &box);
    }
    RealPoint3 values{copy.x, copy.y, copy.width};
    // No interface means no listeners, so the converted position is stored at once.
    if (!ggo_zoi(text)) {
        copy_vormelRect(&d->position, &copy);
        return;
    }
    send_event(text, "Position", &values, true);
    if (interface_destroyed(text)) return;
    copy_vormelRect(&d->position, &copy);
    send_event(text, "Position", &values, false);
}

RealRect get_text_Extent(GObject *text) {
    GObject *axes = get_parent_axes(text);
    // Both are needed: the plot box comes from the axes and the window from the figure.
    if (!axes || !get_parent_figure(text)) return RealRect{0, 0, 0, 0};
    const Rect box = *text_plotbox(text);
    Rect e;
    text_ComputeExtent(text, &e);
    const int units = get_text_Units(text);
    if (units != kTextUnitsData) {
        // The extent comes in window coordinates and is shifted to start from the plot box corner
        // before it is expressed in the text's units.
        guiOffsetRect(&e, -box.left, -box.top);
        vormelRect r{};
        r.units = units;
        set_vormelRect_from_Rect(&r, &box, &e);
        return RealRect{r.x, r.y, r.width, r.height};
    }
    // Left, bottom, width and height in pixels, with y counted upwards from the bottom edge of the
    // plot box.
    double v[4] = {static_cast<double>(e.left) - box.left, static_cast<double>(box.bottom) - e.bottom,
                   static_cast<double>(e.right) - e.left, static_cast<double>(e.bottom) - e.top};
    /* In 3-D no axis runs straight across or down: the extent stays in
     * pixels from the plot box's lower left corner. */
    if (get_axis_dimension(axes) != 2) return RealRect{v[0], v[1], v[2], v[3]};
    // From here v holds fractions of the plot box, which the axis limits below scale to data
    // units.
    gsConvertVormelRect(text_window(text), v, kUnitsPixels, kUnitsNormalized, &box);
    const double *limits = get_axis_render_limits(axes);
    double range[2] = {1, 1}, origin[2] = {0, 0}, sign[2] = {1, 1};
    for (int i = 0; i < 3; ++i) {
        // Looks for the axis that runs across (k = 0) and the one that runs up (k = 1), as a 2-D
        // view may show any two of the three; the remaining axis is skipped. The limits are stored
        // as low and high pairs.
        const int k = axis_is_horizontal_2d(axes, i) ? 0 : axis_is_vertical_2d(axes, i) ? 1 : -1;
        if (k < 0) continue;
        const double lo = limits[2 * i], hi = limits[2 * i + 1];
        range[k] = hi - lo;
        // A reversed axis counts down from its high limit. With limits 0 to 10 and a fraction of
        // 0.2 the edge is at 2, or at 10 - 2 = 8 when reversed; width and height are scaled
        // without the sign and stay positive.
        const bool reverse = get_axis_dir(axes, i) == 1;
        origin[k] = reverse ? hi : lo;
        sign[k] = reverse ? -1 : 1;
    }
    return RealRect{sign[0] * v[0] * range[0] + origin[0], sign[1] * v[1] * range[1] + origin[1], v[2] * range[0],
                    v[3] * range[1]};
}

/* ======================================================= editing in place */

int get_text_Editing(GObject *text) {
    const TextData *d = text_data(text);
    // An edit still waiting for a window already reads as on.
    return d->editing == 1 || d->editPending ? 1 : 0;
}

void set_text_Editing(GObject *text, int on) {
    TextData *d = text_data(text);
    // A waiting edit goes on past this test even when the value is the same, so that it can start
    // once the window exists.
    if (!d->editPending && d->editing == on) return;
    WindowPtr w = text_window(text);
    if (!w) {
        /* Off also takes back an edit still waiting for the window. */
        d->editing = on;
        d->editPending = on ? 1 : 0;
        return;
    }
    if (!on) {
        // The flags are cleared before the editor is told to finish, so a finish callback that
        // runs meanwhile finds the text no longer editing.
        d->editPending = 0;
        d->editing = 0;
        if (wm_GetCurrentEdit(w) == text) ws_FinishTextEdit(w);
        return;
    }
    if (wm_GetCurrentEdit(w) == text) return;
    // A window has one current edit, so an edit of another text is finished before this one
    // starts.
    if (wm_GetCurrentEdit(w)) ws_FinishTextEdit(w);
    // Running events can delete this text. The handle is taken beforehand because afterwards the
    // pointer may be used only for comparison until the lookup confirms it.
    const double handle = hoGetHandle(text);
    ws_ProcessPendingEvents(-1);
    if (handle2gobject(handle) != text) return; /* gone while events ran */
    GObject *fig = get_parent_figure(text);
    const void *event1 = gf_EditEvent1(fig);
    const void *event2 = gf_EditEvent2(fig);
    // The redraw state is put back after the undraw, so that step leaves no trace in it.
    const int state = goSaveRedrawState();
    text_Undraw(text);
    goRestoreRedrawState(state);
    d->editing = 1;
    d->editPending = 0;
    text_Redraw(text);
    ws_StartTextEdit(w, text, event1, event2);
}

void TextEditInfoFcn(GObject *text, WSTextEditInfo *info) {
    TextData *d = text_data(text);
    info->window = text_window(text);
    // The editor gets its own copies of the string, font and colours, so it does not hold pointers
    // into the record. A text without a string hands over an empty one, not null.
    info->string = d->string ? NStrings_to_string(d->string) : utStrdup("");
    info->font = copy_font(d->font);
    info->color = copy_ColorPtr(d->color);
    // An unset background takes the colour behind the text.
    info->background = copy_ColorPtr(d->background ? d->background : goGetBackgroundColor(text));
    info->horizontal = d->horizontal;
    info->vertical = d->vertical;
    info->bounds = Rect{0, 0, 0, 0};
    // The bounds are measured from info->string, so the string must be filled in first.
    text_ComputeBounds(text, info->string, &info->bounds);
}

void TextEditFinishFcn(GObject *text, const char *edited) {
    // The editor may finish while the text is being deleted; its record is then left alone.
    if (!text || zodIsObjectBeingDeleted(text)) return;
    TextData *d = text_data(text);
    const int state = goSaveRedrawState();
    // Puts the redraw state back on every way out, including the early return and a throwing
    // listener.
    struct Restore {
        int state;
        ~Restore() { goRestoreRedrawState(state); }
    } restore{state};
    // A null string ends the edit and leaves the text as it was.
    if (edited) {
        NStrings *list = string_to_NStrings(edited);
        list->kind = d->string ? d->string->kind : 0;
        try {
            if (!d->string || !equal_NStrings(d->string, list)) {
                // The new lines are stored between the two events only if the object outlives the
                // first. store_string is used directly because set_text_String would send
                // properties back to the editor that is just finishing.
                send_event(text, "String", list, true);
                if (!interface_destroyed(text)) {
                    store_string(d, list);
                    send_event(text, "String", d->string, false);
                }
            }
        } catch (...) {
            free_NStrings(list);
            throw;
        }
        free_NStrings(list);
        // The record may be gone with the object, so the editing flag is not touched.
        if (interface_destroyed(text)) return;
    }
    d->editing = 0;
    GO_SetDirty(text, 1);
}

namespace {

// The window system hands its object back as an untyped pointer; these two adapters restore the
// type.
void edit_info(void *object, WSTextEditInfo *info) { TextEditInfoFcn(static_cast<GObject *>(object), info); }
void edit_finish(void *object, const char *edited) { TextEditFinishFcn(static_cast<GObject *>(object), edited); }

}  // namespace

void text_RegisterEditCallbacks() { ws_SetTextEditCallbacks(edit_info, edit_finish); }

/* ============================================ construction and destruction */

namespace {

void text_Destroy(GObject *text) {
    TextData *d = text_data(text);
    if (!d) return;
    if (WindowPtr w = text_window(text)) {
        // An open edit is ended first, while the record its callbacks read is still whole.
        if (wm_GetCurrentEdit(w) == text) {
            d->editing = 0;
            ws_FinishTextEdit(w);
        }
        // The cells are released before the colours are destroyed, as the release reads them.
        colour_cells(text, d->color, false);
        colour_cells(text, d->background, false);
        colour_cells(text, d->edge, false);
    }
    destroy_ColorPtr(d->color);
    destroy_ColorPtr(d->background);
    destroy_ColorPtr(d->edge);
    destroy_font(d->font);
    destroy_font(d->spareFont);
    free_NStrings(d->string);
    // Goes last: everything above is reached through this record.
    goFreePrivateRecord(text);
}

void text_methods(ClassMethods *m) {
    setDestroyMethod(m, text_Destroy);
    text_FillMethods(m);
}

}  // namespace

ClassPropertyList *text_PropertyList();

namespace {

void init_text_record(GObject *o);

GraphicsClass &text_class() {
    // Built on the first call, so the property list is asked for only then, and every caller
    // shares the one instance.
    static GraphicsClass cls{&TEXT_object, *text_PropertyList(), sizeof(TextData), text_methods, nullptr, nullptr,
                             init_text_record};
    return cls;
}

/* The record's own parts, made before the property table applies the
 * factory values. */
void init_text_record(GObject *o) {
    // The fonts must exist before factory values are applied, because the font setters change the
    // record's font in place and do not create one.
    TextData *d = text_data(o);
    d->font = create_font();
    d->spareFont = create_font();
    d->position.units = kTextUnitsData;
}

}  // namespace

HObject *new_text_object() {
    GObject *o = goNewClassObject(text_class());
    sgo_nprims(o, 1);
    sgo_flat2d(o, true);
    return asHObject(o);
}

void register_text_class() {
    goPublishClass(text_class(), defaultParentAxes);
    // The services are read, one entry is replaced and the set is written back, so the entries of
    // other classes survive.
    RedrawServices s = goRedrawServices();
    s.textHasString = [](GObject *o) {
        const TextData *d = text_data(o);
        return d && d->string && d->string->count > 0;
    };
    goSetRedrawServices(s);
    text_RegisterEditCallbacks();
}

/* ========================================================= the text command */

namespace {

/* A real vector from a numeric argument, or false. */
bool real_vector(const vxArray *a, std::vector<double> *out) {
    // Takes a copy of the values, so the result does not depend on the argument or on the
    // converted array, which is destroyed here if it is a separate one.
    if (!a || !vxIsNumeric(a) || vxIsComplex(a)) return false;
    vxArray *d = vxMustBeFullDouble(a);
    const size_t n = vxGetNumberOfElements(d);
    out->assign(vxGetPr(d), vxGetPr(d) + n);
    if (d != a) vxDestroyArray(d);
    return true;
}

}  // namespace

KD_GATEWAY(kdText) {
    CommandInterrupts interrupts;
    // Counts the leading doubles, then the string after them. In text(1, 2, 'hi', 'Color', 'r')
    // the count is 2, then 3, which leaves one pair. A call that starts with a property name has a
    // count of 0 and makes a single text from pairs alone.
    int leading = 0;
    while (leading < nrhs && vxIsDouble(prhs[leading])) ++leading;
    if (leading > 0 && leading < nrhs) ++leading; /* the string */
    const vxArray **pairs = prhs + leading;
    int npairs = nrhs - leading;
    bool normalized = false;
    if (leading > 0) {
        // The word "sc" directly after the string is not a property name; it is taken off the
        // pairs and marks the coordinates as normalized.
        if (npairs > 0 && vxIsChar(pairs[0]) && equal_string_Matrix("sc", pairs[0])) {
            normalized = true;
            ++pairs;
            --npairs;
        }
        vxCheckNumArgs(nlhs, 1, leading, 3, 4);
    }

    std::vector<GObject *> texts;
    NStrings *strings = nullptr;
    try {
        int n = 1;
        std::vector<double> x, y, z;
        if (leading > 0) {
            if (!real_vector(prhs[0], &x) || !real_vector(prhs[1], &y)) plotError(PlotMsg::InvalidXOrY);
            const bool hasZ = leading == 4 && !vxIsChar(prhs[2]);
            if (hasZ && !real_vector(prhs[2], &z)) plotError(PlotMsg::InvalidZ);
            const vxArray *s = prhs[leading - 1];
            if (!vxIsChar(s) && !vxIsCell(s)) plotError(PlotMsg::StringExpected);
            strings = Matrix_to_NStrings(s);
            if (!strings) plotError(PlotMsg::StringExpected);
            // One text is made per element of x, so empty x and y make none.
            n = static_cast<int>(x.size());
            if (x.size() != y.size()) plotError(PlotMsg::XYSameLength);
            if (hasZ && z.size() != x.size()) plotError(PlotMsg::XYZSameLength);
            // An empty string argument becomes one empty line, so that the index strings->count -
            // 1 below cannot be -1.
            if (n > 0 && strings->count == 0) {
                free_NStrings(strings);
                strings = string_to_NStrings("");
            }
            // One string for several points is split at the bars: "a|b" with two points labels
            // them a and b. With a single point the bar stays in the text.
            if (n > 1 && strings->count == 1) split_NStrings_at(strings, "|");
            // Allowed are one string per point, one string shared by all points, or a single point
            // that takes every string as a line. Two strings for three points is an error.
            if (strings->count != n && strings->count != 1 && n != 1)
                plotError(PlotMsg::EachStringNeedsCoordinates);
        }
        for (int i = 0; i < n; ++i) {
            GObject *t = asGObject(new_text_object());
            texts.push_back(t);
            if (!x.empty()) {
                const RealPoint3 p{x[std::min<size_t>(i, x.size() - 1)], y[std::min<size_t>(i, y.size() - 1)],
                                   z.empty() ? 0.0 : z[std::min<size_t>(i, z.size() - 1)]};
                set_text_Position(t, &p);
            }
            // Only the unit is changed, without conversion: the numbers just stored were meant as
            // fractions already.
            if (normalized) text_data(t)->position.units = kUnitsNormalized;
            if (strings) {
                if (n == 1) {
                    set_text_String(t, strings);
                } else {
                    const int k = std::min(i, strings->count - 1);
                    // Borrows the line's pointer without a copy; set_text_String copies it before
                    // this list goes out of scope.
                    NStrings one{1, &strings->strings[k], strings->kind};
                    set_text_String(t, &one);
                }
            }
        }
        // Applied after the position and string, so a pair naming the same property overrides the
        // leading arguments.
        if (n > 0) goApplyCreateArgs(texts.data(), n, npairs, pairs, defaultParentAxes, nullptr);
        // One text returns as a single object and any other number as a list, which is empty for n
        // = 0 and then made only when an output was asked for.
        if (nlhs > 0 || n > 0) {
            if (n == 1) {
                plhs[0] = zodObjectToVxArray(texts[0]);
            } else {
                std::vector<double> handles(texts.size());
                for (size_t i = 0; i < texts.size(); ++i) handles[i] = hoGetHandle(texts[i]);
                NReals list{static_cast<int>(handles.size()), handles.empty() ? nullptr : handles.data()};
                plhs[0] = zodObjectListToVxArray(&list);
            }
        }
        const int32_t drawNow = g_kdFlags.drawNow;
        g_kdFlags.drawNow = 1;
        // Restores the flag when the block is left, also when a create callback throws.
        struct Lower {
            int32_t was;
            ~Lower() { g_kdFlags.drawNow = was; }
        } lower{drawNow};
        for (GObject *t : texts) {
            GO_SetDirty(t, 1);
            // The reference waits until here because the pairs may have changed the parent axes or
            // the font.
            text_set_font_reference(t);
            goCallCreateFcn(t);
        }
    } catch (...) {
        // A failed command leaves neither a result nor half-made texts behind: the output is
        // destroyed and cleared, then the texts made so far.
        if (plhs && nlhs >= 0 && plhs[0]) {
            vxDestroyArray(plhs[0]);
            plhs[0] = nullptr;
        }
        for (GObject *t : texts)
            if (handle2gobject(hoGetHandle(t)) == t) zodDestroyObject(t);
        free_NStrings(strings);
        throw;
    }
    free_NStrings(strings);
    interrupts.finish();
}
