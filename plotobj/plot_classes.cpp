/* plot_classes.cpp — the plot-object classes: patch, surface,
 * rectangle, light and image (whose record begins with the GObject record
 * and carries a function table of its own). */
#include "core/class_support.h"
#include "core/gobject_access.h"
#include "core/objects.h"
#include "core/root.h"
#include "plotobj/plotobj_services.h"
#include "ut.h"
#include "vx.h"

namespace {

struct PatchData {
    int32_t pixelMargin;
};
struct SurfaceData {
    int32_t pixelMargin;
};
struct RectangleData {
    double curvature[2];
};
struct LightData {
    int32_t style;
};

GraphicsClass g_patchClass{&PATCH_object, {0, nullptr}, sizeof(PatchData), nullptr, nullptr};
GraphicsClass g_surfaceClass{&SURFACE_object, {0, nullptr}, sizeof(SurfaceData), nullptr, nullptr};
GraphicsClass g_rectangleClass{&RECTANGLE_object, {0, nullptr}, sizeof(RectangleData), nullptr, nullptr};
GraphicsClass g_lightClass{&LIGHT_object, {0, nullptr}, sizeof(LightData), nullptr, nullptr};
GraphicsClass g_imageClass{&IMAGE_object, {0, nullptr}, 0, nullptr, nullptr};

/* The image record: the GObject record first, then the image's data. */
struct ImageObject {
    GObject base;
    vxArray *cdata;
};

HObjectFunctionTable g_imageFunctions;

void destroy_image(GObject *o) {
    auto *image = reinterpret_cast<ImageObject *>(o);
    if (image->cdata) vxDestroyArray(image->cdata);
    goDestroyObject(o);
    utFree(image);
}

}  // namespace

HObject *new_patch_object() { return asHObject(goNewClassObject(g_patchClass)); }
HObject *new_surface_object() { return asHObject(goNewClassObject(g_surfaceClass)); }
HObject *new_rectangle_object() { return asHObject(goNewClassObject(g_rectangleClass)); }
HObject *new_light_object() { return asHObject(goNewClassObject(g_lightClass)); }

HObject *new_image_object() {
    auto *image = static_cast<ImageObject *>(utCalloc(1, sizeof(ImageObject)));
    image->base.functions = &g_imageFunctions;
    try {
        goInitObject(&image->base);
    } catch (...) { /* out of memory part way: the record goes with what it holds */
        goAbandonObject(&image->base);
        throw;
    }
    g_imageFunctions.destroy = destroy_image;
    goFinishClassObject(&image->base, g_imageClass);
    return asHObject(&image->base);
}

void register_patch_class() { goPublishClass(g_patchClass, defaultParentAxes); }
void register_surface_class() { goPublishClass(g_surfaceClass, defaultParentAxes); }
void register_rectangle_class() { goPublishClass(g_rectangleClass, defaultParentAxes); }
void register_light_class() { goPublishClass(g_lightClass, defaultParentAxes); }
void register_image_class() { goPublishClass(g_imageClass, defaultParentAxes); }

GObject *defaultParentAxes(GObject *) {
    GObject *fig = get_root_CurrentFigure(get_root_object());
    return fig ? find_child_by_class(fig, AXES_object) : nullptr;
}
