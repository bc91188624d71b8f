/* gobject.h — the records every graphics object starts with, their function
 * tables and the exported class words.
 *
 * HObject is the base of every handle object (class id and handle); GObject
 * the generic part of every graphics object.  Fields are read and written
 * only through the ggo_* and sgo_* accessors (gobject_access.h); object
 * lifetimes, class registration and the tree walkers are in objects.h.
 */
#pragma once

#include <cstdint>

#include "wm.h"

struct vxArray;
struct GObject;
struct PropertyRecord;
struct PropertyReference;
struct ClassPropertyTable;
struct DefaultValueNode;
struct SelectionHandleSet;
struct SubobjPoly;
class KDInterface;
class KDEventListener;

/* Exported class words: -1 until the classes are registered. */
extern int32_t FIGURE_object, UIMENU_object, UICONTROL_object, AXES_object, TEXT_object,
    LINE_object, PATCH_object, SURFACE_object, RECTANGLE_object, LIGHT_object, IMAGE_object,
    UICONTEXTMENU_object, UITOOLBAR_object, UIPUSHTOOL_object, UITOGGLETOOL_object, ROOT_object,
    GObject_class, HObject_class, Bean_class;

struct HObject {
    int32_t classId;
    double handle;
};

/* A value cell: a property value as a double, or an int or a pointer, as
 * the storage kind of its value type says.  The tag travels with it. */
struct ValueCell {
    enum Kind : uint8_t { Int = 0, Double = 1, Pointer = 2 };
    Kind kind;
    union {
        int32_t i;
        double d;
        void *p;
    };
};
using ValueReleaseFcn = void (*)(ValueCell *);

/* Cells made with their tag written together with their value. */
inline ValueCell int_cell(int32_t v) {
    ValueCell c{};
    c.kind = ValueCell::Int;
    c.i = v;
    return c;
}
inline ValueCell double_cell(double v) {
    ValueCell c{};
    c.kind = ValueCell::Double;
    c.d = v;
    return c;
}
inline ValueCell pointer_cell(const void *v) {
    ValueCell c{};
    c.kind = ValueCell::Pointer;
    c.p = const_cast<void *>(v);
    return c;
}

/* The eleven generic operations of an object, in slot order. */
struct HObjectFunctionTable {
    bool (*lookup)(GObject *, const char *name, PropertyReference *out);          /* 0 */
    vxArray *(*get)(GObject *, PropertyReference *);                              /* 1 */
    void (*set)(GObject *, PropertyReference *, const vxArray *);                 /* 2 */
    void (*setMany)(GObject *, PropertyReference **, const vxArray **, int);      /* 3 */
    void (*printAll)(GObject *);                                                  /* 4 */
    vxArray *(*setInfo)(GObject *, PropertyReference *);                          /* 5 */
    void (*reset)(GObject *);                                                     /* 6 */
    ValueCell (*getTrapped)(GObject *, PropertyReference *, ValueReleaseFcn *, bool *err); /* 7 */
    ValueCell (*convertTrapped)(GObject *, PropertyReference *, const vxArray *,
                                ValueReleaseFcn *, bool *err);                    /* 8 */
    bool (*compare)(GObject *, PropertyReference *, const ValueCell *, const ValueCell *); /* 9 */
    void (*destroy)(GObject *);                                                   /* 10 */
};

/* A transform result: two blocks, freed with the record by goFreeTransformResult. */
struct TransformResult {
    void *first;
    void *second;
};

/* The eleven methods of a class, in slot order. */
struct ClassMethods {
    TransformResult *(*transform)(GObject *, void *, void *);  /* 0 */
    void (*destroy)(GObject *);                                 /* 1 */
    bool (*objectInRect)(GObject *, const Rect *);              /* 2 */
    void (*computeNormals)(GObject *);                          /* 3 */
    void (*leaveFigure)(GObject *);                             /* 4 */
    void (*enterFigure)(GObject *);                             /* 5 */
    void (*pixelsPerInch)(GObject *);                           /* 6 */
    void (*render)(GObject *, int, void *, void *);             /* 7 */
    void (*zbufferRender)(GObject *, void *, void *);           /* 8 */
    bool (*okToRender)(GObject *, int);                         /* 9 */
    SubobjPoly *(*getSubobjPoly)(GObject *, int, void *);       /* 10 */
};

/* Flag-word bits. */
enum GObjectFlag : uint32_t {
    kFlagEraseModeMask = 0x3, /* 0 normal, 1 background, 2 xor, 3 none */
    kFlagFlat = 1u << 2,
    kFlagSelected = 1u << 3,
    kFlagSelectionHighlight = 1u << 4,
    kFlagNeedsRedraw = 1u << 5,
    kFlagClipping = 1u << 6,
    kFlagVisible = 1u << 7,
    kFlagHitTest = 1u << 8,
    kFlagApplyingInitialValues = 1u << 9,
    /* Its LeaveFigure ran while a deletion walked its tree; entering a
     * figure clears it. */
    kFlagLeftFigure = 1u << 10,
};

constexpr int kLimitCount = 5; /* x, y, z, c, alpha */

struct GObject {
    HObject base;
    HObjectFunctionTable *functions;        /* 1 */
    uint32_t flags;                         /* 2 */
    int32_t handleVisibility;               /* 3: 0 on, 1 callback, 2 off */
    uint8_t invalidated;                    /* 4 */
    uint8_t interruptible;                  /* 5 */
    uint8_t trueColor;                      /* 6 */
    uint8_t transparent;                    /* 7 */
    uint8_t serializable;                   /* 8 */
    Rect bounds;                            /* 9 */
    double dataLimits[kLimitCount][2];      /* 10: minimum, maximum */
    double nearZeroLimits[kLimitCount][2];  /* 11: largest negative, smallest positive */
    uint8_t limInclude[kLimitCount];        /* 12 */
    KDInterface *zoi;                       /* 13 */
    ClassMethods *methods;                  /* 14 */
    MCallback buttonDownFcn;                /* 15 */
    MCallback createFcn;
    MCallback deleteFcn;
    void *privateRecord;                    /* 16 */
    int32_t childHandleCount;               /* 17 */
    double *childHandles;
    vxArray *userData;                      /* 18 */
    vxArray *applicationData;
    DefaultValueNode *defaults;             /* 19 */
    PropertyRecord **ownRecords;            /* 20 */
    int32_t ownRecordCount;
    ClassPropertyTable *propertyTable;      /* 21 */
    int32_t primitiveCount;                 /* 22 */
    double hitZ;                            /* 23 */
    int32_t faceLighting;                   /* 24 */
    int32_t edgeLighting;
    int32_t backFaceLighting;
    double ambientStrength;
    double diffuseStrength;
    double specularStrength;
    double specularColorReflectance;
    double specularExponent;
    vxArray *auxNormals;
    vxArray *vertexNormals;
    int32_t normalMode;
    int32_t busyAction;                     /* 25: 0 queue, 1 cancel */
    void (*destroyHook)(GObject *);         /* 26 */
    void (*writeHook)(GObject *, const char *name, void *stream);
    char *tag;                              /* 27 */
    char *helpTopicKey;
    uint8_t *propertyMarks;                 /* 28 */
    double uiContextMenu;                   /* 29 */
    KDEventListener *destroyedListener;     /* 30 */
    Rect oldBounds;                         /* 31 */
    SelectionHandleSet *selectionHandles;   /* 32 */
};

inline HObject *asHObject(GObject *o) { return reinterpret_cast<HObject *>(o); }
inline GObject *asGObject(HObject *o) { return reinterpret_cast<GObject *>(o); }
