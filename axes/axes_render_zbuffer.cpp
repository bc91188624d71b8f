/* axes_render_zbuffer.cpp — the axes' "Zbuffer Renderer" method: its
 * decorations through the render device, the lights of the axes and the
 * material of each child, and the children in drawing order.
 *
 * Divisions: the method; decorations; lights and children.
 */
#include <algorithm>

#include "axes/axes_render.h"
#include "core/gobject_access.h"
#include "core/objects.h"
#include "core/redraw.h"
#include "figure/child_walk.h"
#include "axes/axes_services.h"
#include "axes/render_data.h"
#include "axes/tick_layout.h"
#include "plotobj/light_data.h"
#include "figure/figure_services.h"
#include "render/lighting.h"
#include "render/render_buffer.h"
#include "ut.h"
#include "wm.h"

namespace {

// Draws one axes through a RenderBuffer: filled back faces, axis lines, ticks, grid and labels,
// then the children under their lights. axes_ZbufferRender is the entry; it brings the layout up
// to date and runs the decoration pass once or twice around the children, depending on dimension
// and layer. That pass reads the corner and tick positions held in the AxisRenderData, so the
// layout has to be current before it starts. The light list is rebuilt just before the children
// are walked, and one material record is refilled for the children in turn.
constexpr double kFarDepth = 2147483647.0;

constexpr int kLayerTop = 0;

void axes_collect_lights(GObject *axes, RenderBuffer *device);

/* Point j of tick k's record of eight (x, y) points. */
inline const int32_t *tickPoint(const int32_t *ticks, int k, int j) { return ticks + static_cast<size_t>(k) * 16 + 2 * j; }

// Bit k of the mask selects face k. A selected face is a quad cut into two triangles along its
// diagonal from corner 0 to corner 2; a null axes colour leaves the faces unfilled.
void axes_fill_back_faces_engine(GObject *axes, AxisRenderData *ard, RenderBuffer *device) {
    const uint32_t mask = ard_compute_back_faces(ard);
    ColorPtr colour = get_axis_color(axes);
    if (!colour) return;
    const double(*p)[3] = ard_corners(ard);
    for (int k = 0; k < 6; ++k) {
        if (!(mask & (1u << k))) continue;
        const int *c = kBoxFaces[k].corners;
        double v[4][3];
        // The corner's own depth is dropped, so the fill lies flat at the far end and anything
        // nearer covers it.
        for (int j = 0; j < 4; ++j) v[j][0] = p[c[j]][0], v[j][1] = p[c[j]][1], v[j][2] = kFarDepth;
        device->Triangle(device, v[0], v[1], v[2], colour->rgb);
        device->Triangle(device, v[0], v[2], v[3], colour->rgb);
    }
}

}  // namespace

// The flag behind turns on the face fill and puts lines at their far or true depth instead of 0;
// lines turns on the axis lines, major ticks, grid and labels. Minor ticks are handed both flags
// and called for either way.
void axes_draw_axes_engine(GObject *axes, AxisRenderData *ard, RenderBuffer *device, int behind, int lines) {
    WindowPtr w = gf_window(get_parent_figure(axes));
    const double ppp = wm_PixelsPerPoint(w);
    // Points become whole pixels by truncation: a line width of 3 at 1.5 pixels per point gives 4
    // (from 4.5), and the grid, at two thirds of it, gives 3.
    const int width = static_cast<int>(get_axis_linewidth(axes) * ppp);
    const int gridWidth = static_cast<int>(get_axis_linewidth(axes) * 2.0 / 3.0 * ppp);
    wm_SetClipRegion(w, nullptr);
    RenderBufferSetClip(device, nullptr);
    // Set before the visibility test, as are the clips, because the children are still drawn after
    // an invisible axes returns here.
    zbPerspective = get_axis_projection(axes);
    if (!ggo_visible(axes)) return;
    if (behind) axes_fill_back_faces_engine(axes, ard, device);
    const double *colours[3];
    static const double kBlack[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        ColorPtr c = get_axis_axiscolor(axes, i);
        colours[i] = c ? c->rgb : kBlack;
    }
    const bool twoD = get_axis_dimension(axes) == 2;
    const double(*p)[3] = ard_corners(ard);
    if (lines) {
        auto corner = [&](int k, double v[3]) {
            v[0] = p[k][0];
            v[1] = p[k][1];
            v[2] = behind ? p[k][2] : 0.0;
        };
        // Without a box one line is drawn per axis. Corners are numbered 4x + 2y + z, so for i = 1
        // with intercepts (1, 0, 0) the line runs from corner 4 to corner 6.
        if (!get_axis_box(axes)) {
            for (int i = 0; i < 3; ++i) {
                int lo[3], hi[3];
                copyARDMainAxesIntercepts(ard, i, lo);
                copyARDMainAxesIntercepts(ard, i, hi);
                lo[i] = 0;
                hi[i] = 1;
                double a[3], b[3];
                corner(4 * lo[0] + 2 * lo[1] + lo[2], a);
                corner(4 * hi[0] + 2 * hi[1] + hi[2], b);
                device->Line(device, a, b, colours[i], width);
            }
        } else {
            for (const BoxEdge &e : kBoxEdges) {
                double a[3], b[3];
                corner(e.from, a);
                corner(e.to, b);
                device->Line(device, a, b, colours[e.axis], width);
            }
        }
    }
    // Font and alignment are window state that the label bitmaps below are drawn with, so they are
    // set before the first label.
    wm_SetWindowFont(w, get_axis_font(axes));
    wm_SetTextAlignment(w, 0, 3);
    const int16_t *inRange = GetARDNumTicksInRange(ard);
    int32_t **tickPixels = GetARDTickPixels(ard);
    int32_t **minorPixels = GetARDMinorTickPixels(ard);
    const uint8_t *endOn = ard->axisEndOn;
    const LineStylePattern *gridPattern = &LineStylePatternTable[get_axis_gridlinestyle(axes) % kLineStyleCount];
    for (int i = 0; i < 3; ++i) {
        const int n = inRange[i];
        const int32_t *T = tickPixels[i];
        const int32_t *M = minorPixels[i];
        // The null test on T precedes axes_room_for_ticks, which is given the tick points. An axis
        // failing here loses its minor ticks and labels too.
        if (n == 0 || !T || !axes_room_for_ticks(axes, ard, i, T, n)) continue;
        const double depth = behind ? kFarDepth : 0.0;
        auto vertex = [depth](const int32_t *pt, double v[3]) {
            v[0] = pt[0];
            v[1] = pt[1];
            v[2] = depth;
        };
        if (lines) {
            for (int k = 0; k < n; ++k) {
                // Point 0 is where the tick meets its axis; when it is off the axis, the tick goes
                // undrawn together with its grid line.
                if (!getARDonAxis(axes, i, tickPoint(T, k, 0)[0], tickPoint(T, k, 0)[1])) continue;
                double a[3], b[3];
                // A boxed 2-D axes has a second tick mark per value, held in points 2 and 3.
                if (twoD && get_axis_box(axes)) {
                    vertex(tickPoint(T, k, 2), a);
                    vertex(tickPoint(T, k, 3), b);
                    device->Line(device, a, b, colours[i], width);
                }
                vertex(tickPoint(T, k, 0), a);
                vertex(tickPoint(T, k, 1), b);
                device->Line(device, a, b, colours[i], width);
                // The grid line has two legs, from the tick to the bend at point 4 and on to point
                // 5.
                if (get_axis_grid(axes, i)) {
                    double bend[3], end[3];
                    vertex(tickPoint(T, k, 4), bend);
                    vertex(tickPoint(T, k, 5), end);
                    device->StyledLine(device, a, bend, gridPattern, colours[i], nullptr, gridWidth);
                    device->StyledLine(device, bend, end, gridPattern, colours[i], nullptr, gridWidth);
                }
            }
            if (get_axis_scale(axes, i) == 0 && !endOn[i]) axes_draw_exponent_label(ard, i, device, colours[i]);
        }
        for (int k = 0; k < n; ++k) {
            // Minor ticks come in n + 1 groups, one before the first major tick and one after
            // each: with n = 3, group 0 is drawn here and groups 1 to 3 at the end of the passes.
            if (M && k == 0) axes_draw_minor_ticks(ard, i, M, 0, device, colours[i], behind, lines);
            const int32_t *anchor = tickPoint(T, k, 6);
            // Labels need the same on-axis test as the ticks, and an axis flagged in endOn gets
            // none although its ticks are drawn.
            if (lines && getARDonAxis(axes, i, tickPoint(T, k, 0)[0], tickPoint(T, k, 0)[1]) && !endOn[i]) {
                const char *text = axes_tick_label_text(axes, ard, i, k, true);
                if (get_axis_scale(axes, i) == 1 && axes_log_labels_are_powers(axes, ard, i)) {
                    const int at[2] = {anchor[0], anchor[1]};
                    axes_draw_power_label(axes, at, axes_log_base(ard, i), text, device, colours[i]);
                } else if (BumpPtr bump = wm_DrawStringIntoBitmap(w, text, 0)) {
                    // The bitmap belongs to this loop and is destroyed once drawn; a null one just
                    // leaves the tick unlabelled.
                    const double v[3] = {static_cast<double>(anchor[0]), static_cast<double>(anchor[1]), kFarDepth};
                    device->Bump(device, v, bump, colours[i]);
                    DestroyBump(bump);
                }
            }
            if (M) axes_draw_minor_ticks(ard, i, M, k + 1, device, colours[i], behind, lines);
        }
    }
}

void axes_ZbufferRender(GObject *axes, void *, void *devicePtr) {
    auto *device = static_cast<RenderBuffer *>(devicePtr);
    if (!device) return;
    device->ResetLinePattern(device);
    AxisRenderData *ard = get_axis_ard(axes);
    if (!ard || !GetARDRenderable(ard)) return;
    const bool twoD = get_axis_dimension(axes) == 2;
    const bool layerTop = get_axis_layer(axes) == kLayerTop;
    // The layout can change whether the axes are renderable, hence the same test on both sides of
    // it.
    update_axis_render_data(axes);
    if (!GetARDRenderable(ard)) return;
    // With a 2-D top layer only the far parts go down first, and the lines follow at depth 0 after
    // the children. In all other cases a single pass before the children draws everything.
    if (!twoD || !layerTop)
        axes_draw_axes_engine(axes, ard, device, 1, 1);
    else
        axes_draw_axes_engine(axes, ard, device, 1, 0);
    if (get_axis_contentsvisible(axes)) axes_collect_lights(axes, device);
    if (twoD && layerTop) axes_draw_axes_engine(axes, ard, device, 0, 1);
}

/* ===================================================== lights and children */

namespace {

void axes_fill_material(LightingMaterial *m, GObject *child) {
    m->backFaceMode = ggo_BackFaceLighting(child);
    m->ambientStrength = ggo_AmbientStrength(child);
    m->diffuseStrength = ggo_DiffuseStrength(child);
    m->specularStrength = ggo_SpecularStrength(child);
    m->specularColorReflectance = ggo_SpecularColorReflectance(child);
    m->specularExponent = ggo_SpecularExponent(child);
}

// A child is drawn before its own children, and those are visited even when the child itself is
// skipped.
void axes_render_children_engine(GObject *object, RenderBuffer *device, LightingMaterial *material, int lights) {
    forEachChildBackward(object, [&](GObject *child) {
        if (ggo_EraseMode(child) == 0 && GO_OkToRender(child, 1)) {
            TransformResult *t = goCallTransform(child, transformSlot(-1), nullptr);
            // The material record is shared, so it must be filled right before this child's render
            // call or the child would be lit with another's values.
            if (lights > 0 && material) axes_fill_material(material, child);
            goCallZbufferRender(child, t, device);
            GO_SetDirty(child, 0);
            goFreeTransformResult(t);
        }
        axes_render_children_engine(child, device, material, lights);
    });
}

/* The records are the axes' own: colours are copies, freed with the list. */
void freeLightRecords(LightList *list) {
    auto *records = const_cast<LightRecord *>(list->lights);
    for (int k = 0; records && k < list->count; ++k) destroy_ColorPtr(records[k].color);
    utFree(records);
    // Clearing pointer and count leaves a valid empty list, which is what the children see when no
    // lights follow.
    list->lights = nullptr;
    list->count = 0;
}

// Besides gathering the lights this also draws the children, with a light count of 0 when the axes
// have no list.
void axes_collect_lights(GObject *axes, RenderBuffer *device) {
    LightList *list = get_axis_lights(axes);
    const int count = get_axis_numlights(axes);
    if (list) {
        freeLightRecords(list);
        if (count > 0) {
            auto *records = static_cast<LightRecord *>(utCalloc(static_cast<size_t>(count), sizeof(LightRecord)));
            const double *dar = get_axis_dataaspectratio(axes);
            int n = 0;
            forEachChild(axes, [&](GObject *c) {
                // The stored number of lights sizes the array, so it also caps the filling;
                // invisible lights are passed over, and n may end below count.
                if (n >= count || hoGetClass(c) != LIGHT_object || !ggo_visible(c)) return;
                const double *pos = get_light_Position(c);
                LightRecord &r = records[n++];
                // Positions are scaled by the data aspect ratio: (2, 4, 6) with ratios (1, 2, 3)
                // becomes (2, 2, 2). The eye below is scaled alike, so both share one space.
                for (int j = 0; j < 3; ++j) r.position[j] = pos[j] / dar[j];
                r.color = copy_ColorPtr(get_light_Color(c));
                r.style = get_light_Style(c);
            });
            list->lights = records;
            list->count = n;
            if (LightingViewer *viewer = get_axis_lightviewer(axes)) {
                const double *eye = get_axis_cameraposition(axes), *target = get_axis_cameratarget(axes);
                viewer->perspective = get_axis_projection(axes);
                // Perspective needs the eye as a point, otherwise only its direction from the
                // target counts. With eye x 10, target x 4 and ratio 2, the results are 5 and 3.
                for (int j = 0; j < 3; ++j)
                    viewer->eye[j] = (viewer->perspective ? eye[j] : eye[j] - target[j]) / dar[j];
                viewer->ambientColor = get_axis_ambientlightcolor(axes);
            }
        }
    }
    axes_render_children_engine(axes, device, get_axis_material(axes), list ? list->count : 0);
}

}  // namespace
