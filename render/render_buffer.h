/* render_buffer.h — the software z-buffer's render device: an off-screen
 * colour buffer (8-bit palette indices or 32-bit packed pixels) with a
 * 32-bit depth buffer, and the 58 operation slots through which figures,
 * axes and plot objects clear, draw and blit.
 *
 * Divisions: shared argument records; the device record and its slots;
 * construction and helpers; library-wide drawing state.
 */
#pragma once

#include <cstddef>
#include <cstdint>

#include "wm.h"

/* ============================================== shared argument records */

/* A screen vertex is three doubles: x (pixel column), y (pixel row, growing
 * downwards) and z (depth, 0 nearest, 2147483647 farthest).  Slots take a
 * pointer to them and never write through it. */
using RBVertex = const double *;

/* Per-vertex colours (1 x 3 for a triangle, 1 x 2 for a line, vertex k in
 * entry k) or a true-colour texture (texel at row x cols + column). */
struct ColorPlanes {
    const double *red;
    const double *green;
    const double *blue;
    int rows;
    int cols;
};
/* A texture of colormap rows, laid out as ColorPlanes. */
struct IndexTexture {
    const uint8_t *indices;
    int rows;
    int cols;
};
/* A dash pattern: pixel phase p (0 <= p < period) is drawn when bit p is set. */
struct LineStylePattern {
    uint32_t bits;
    int32_t period;
};
/* Lighting records of the axes and the lit objects; read by the lit slots. */
struct LitGeometry;
struct LightingMaterial;
struct LightingViewer;
struct LightList;

/* The seven image values the image class passes through to the window
 * manager: rows, columns, data, element type (0 double, 1 uint8, 2 uint16),
 * the shown part of the data (null for all), and whether x and y run
 * reversed. */
struct RBImage {
    int rows;
    int cols;
    const void *data;
    int typeCode;
    const WMImageRegion *region;
    int xReversed;
    int yReversed;
};

/* =========================================== the device record and slots */

enum RenderBufferKind : int { kRenderBufferIndexed = 2, kRenderBufferTrueColor = 3 };

struct RenderBuffer;
using RB = RenderBuffer *;
/* The four lighting records, in slot argument order. */
#define RB_LIGHTING LitGeometry *, LightingMaterial *, LightingViewer *, LightList *

/* Fields in order; the slots follow the frame fields.  "rgb" is a colour as
 * three doubles (a ColorPtr's ColorRGB may be passed); "index" a colormap
 * row as a double (row trunc(index)); widths count their low 16 bits,
 * signed. */
struct RenderBuffer {
    int width;
    int height;
    int capacity; /* pixels the storage holds; >= width x height while valid */
    int kind;     /* RenderBufferKind */
    ColortablePtr colours; /* the window's colour table, not owned */
    TrueColorPixelInfo pixelFormat;
    double faceOffsetFactor;
    double faceOffsetBias; /* applied as bias x 16777215 depth units */
    int clip[4];           /* top, left, bottom, right */
    WindowPtr window;      /* where Blit and WinSysBitData go */

    /* ---- the 58 operation slots, in this order ---- */
    void (*Blit)(RB, const int rect[4]);                                                   /* 1 */
    void (*Destroy)(RB);                                                                   /* 2 */
    void (*ClearColor)(RB, const double *rgb);                                             /* 3 */
    void (*ClearDepth)(RB);                                                                /* 4 */
    void (*ResetLinePattern)(RB);                                                          /* 5 */
    void (*Resize)(RB, int width, int height);                                             /* 6 */
    WMWinSysBitData *(*WinSysBitData)(RB, const int rect[4]);                             /* 7 */
    uint32_t *(*GetDepthBuffer)(RB);                                                       /* 8 */
    double (*GetFaceOffsetFactor)(RB);                                                     /* 9 */
    void (*SetFaceOffsetFactor)(RB, double);                                               /* 10 */
    double (*GetFaceOffsetBias)(RB);                                                       /* 11 */
    void (*SetFaceOffsetBias)(RB, double);                                                 /* 12 */
    void (*LitTriangle)(RB, RBVertex, RBVertex, RBVertex, const double *rgb, RB_LIGHTING); /* 13 */
    void (*LitTriangleIndex)(RB, RBVertex, RBVertex, RBVertex, double, RB_LIGHTING);       /* 14 */
    void (*LitTriangleVertexColor)(RB, RBVertex, RBVertex, RBVertex, const ColorPlanes *, RB_LIGHTING); /* 15 */
    void (*LitTriangleIndexInterp)(RB, RBVertex, RBVertex, RBVertex, double, double, double, RB_LIGHTING); /* 16 */
    void (*LitTriangleTexture)(RB, RBVertex, RBVertex, RBVertex, const double tex[6], const ColorPlanes *,
                               RB_LIGHTING);                                               /* 17 */
    void (*LitTriangleTextureIndex)(RB, RBVertex, RBVertex, RBVertex, const double tex[6], const IndexTexture *,
                                    RB_LIGHTING);                                          /* 18 */
    void (*LitTriangleTwoColor)(RB, RBVertex, RBVertex, RBVertex, RBVertex, const double *, const double *,
                                RB_LIGHTING);                                              /* 19 */
    void (*LitTriangleTwoColorIndex)(RB, RBVertex, RBVertex, RBVertex, RBVertex, double, double,
                                     RB_LIGHTING);                                         /* 20 */
    void (*Triangle)(RB, RBVertex, RBVertex, RBVertex, const double *rgb);                 /* 21 */
    void (*TriangleIndex)(RB, RBVertex, RBVertex, RBVertex, double index);                 /* 22 */
    void (*TriangleVertexColor)(RB, RBVertex, RBVertex, RBVertex, const ColorPlanes *);    /* 23 */
    void (*TriangleIndexInterp)(RB, RBVertex, RBVertex, RBVertex, double, double, double); /* 24 */
    void (*TriangleTexture)(RB, RBVertex, RBVertex, RBVertex, const double tex[6], const ColorPlanes *); /* 25 */
    void (*TriangleTextureIndex)(RB, RBVertex, RBVertex, RBVertex, const double tex[6],
                                 const IndexTexture *);                                    /* 26 */
    void (*TriangleTwoColor)(RB, RBVertex, RBVertex, RBVertex, RBVertex, const double *, const double *); /* 27 */
    void (*TriangleTwoColorIndex)(RB, RBVertex, RBVertex, RBVertex, RBVertex, double, double); /* 28 */
    void (*LitLine)(RB, RBVertex, RBVertex, const double *rgb, int width, RB_LIGHTING);    /* 29 */
    void (*LitLineIndex)(RB, RBVertex, RBVertex, double, int, RB_LIGHTING);                /* 30 */
    void (*LitLineVertexColor)(RB, RBVertex, RBVertex, const ColorPlanes *, int, RB_LIGHTING); /* 31 */
    void (*LitLineIndexInterp)(RB, RBVertex, RBVertex, double, double, int, RB_LIGHTING);  /* 32 */
    void (*LitLineTexture)(RB, RBVertex, RBVertex, const double tex[4], const ColorPlanes *, int,
                           RB_LIGHTING);                                                   /* 33 */
    void (*LitLineTextureIndex)(RB, RBVertex, RBVertex, const double tex[4], const IndexTexture *, int,
                                RB_LIGHTING);                                              /* 34 */
    void (*LitStyledLine)(RB, RBVertex, RBVertex, const LineStylePattern *, const double *fg, const double *bg,
                          int, RB_LIGHTING);                                               /* 35 */
    void (*LitStyledLineIndex)(RB, RBVertex, RBVertex, const LineStylePattern *, double, double, int,
                               RB_LIGHTING);                                               /* 36 */
    void (*Line)(RB, RBVertex, RBVertex, const double *rgb, int width);                    /* 37 */
    void (*LineIndex)(RB, RBVertex, RBVertex, double index, int width);                    /* 38 */
    void (*LineVertexColor)(RB, RBVertex, RBVertex, const ColorPlanes *, int width);       /* 39 */
    void (*LineIndexInterp)(RB, RBVertex, RBVertex, double, double, int width);            /* 40 */
    void (*LineTexture)(RB, RBVertex, RBVertex, const double tex[4], const ColorPlanes *, int width); /* 41 */
    void (*LineTextureIndex)(RB, RBVertex, RBVertex, const double tex[4], const IndexTexture *, int width); /* 42 */
    void (*StyledLine)(RB, RBVertex, RBVertex, const LineStylePattern *, const double *fg, const double *bg,
                       int width);                                                         /* 43 */
    void (*StyledLineIndex)(RB, RBVertex, RBVertex, const LineStylePattern *, double fg, double bg,
                            int width);                                                    /* 44 */
    void (*Point)(RB, RBVertex, const double *rgb);                                        /* 45 */
    void (*PointIndex)(RB, RBVertex, double index);                                        /* 46 */
    void (*Point2)(RB, RBVertex, const double *rgb);                                       /* 47 */
    void (*PointIndex2)(RB, RBVertex, double index);                                       /* 48 */
    void (*Bump)(RB, RBVertex, BumpPtr, const double *rgb);                                /* 49 */
    void (*BumpIndex)(RB, RBVertex, BumpPtr, double index);                                /* 50 */
    void (*PolygonMask)(RB, const int rect[4], double z, const uint8_t *mask, const double *rgb); /* 51 */
    void (*PolygonMaskIndex)(RB, const int rect[4], double z, const uint8_t *mask, double index); /* 52 */
    void (*Circle)(RB, RBVertex, double radius, const double *rgb, int width);             /* 53 */
    void (*CircleIndex)(RB, RBVertex, double radius, double index, int width);             /* 54 */
    void (*Disc)(RB, RBVertex, double outer, double inner, const double *rgb);             /* 55 */
    void (*DiscIndex)(RB, RBVertex, double outer, double inner, double index);             /* 56 */
    void (*ImageIndexed)(RB, const int corners[8], const RBImage *);                       /* 57 */
    void (*ImageTrueColor)(RB, const int corners[8], const RBImage *);                     /* 58 */

    void *colourBuffer;  /* u8[capacity] (kind 2) or u32[capacity] (kind 3); (x, y) at y x width + x */
    uint32_t *depthBuffer; /* u32[capacity]; 0x7fffffff is far */
    int32_t *leftRows;   /* per row: element number of the left edge (triangle scratch) */
    int32_t *rightRows;  /* the same for the right edge */
    class ZBLitBatch *litBatch; /* the open batch of per-pixel lit pixels, or null (zb_lit_batch.h) */
};

constexpr int kRenderBufferSlotCount = 58;
static_assert((offsetof(RenderBuffer, ImageTrueColor) - offsetof(RenderBuffer, Blit)) / sizeof(void *) + 1 ==
                  kRenderBufferSlotCount,
              "the device record holds 58 slots between Blit and ImageTrueColor");

inline uint32_t *rbPixels32(RB rb) { return static_cast<uint32_t *>(rb->colourBuffer); }
inline uint8_t *rbPixels8(RB rb) { return static_cast<uint8_t *>(rb->colourBuffer); }

/* The shared empty operation of every signature: a kind that lacks an
 * operation holds it, so callers never test a slot. */
template <typename R, typename... A>
R rbEmptyOperation(A...) {
    return R();
}

/* ============================================== construction and helpers */

constexpr uint32_t kZFar = 0x7fffffffu;

/* Kind 2: raises "Not enough memory to render a %d by %d buffer" when the
 * storage cannot be had.  Kind 3: warns the same (with a full stop) and
 * returns null.  Sizes below 0 count as 0. */
RenderBuffer *RenderBufferNewIndexed(int width, int height, ColortablePtr colours);
RenderBuffer *RenderBufferNewTrueColor(int width, int height, ColortablePtr colours);

/* The clip rectangle {top, left, bottom, right}, read in place. */
int *RenderBufferGetClip(RenderBuffer *rb);
/* Null: the whole buffer; otherwise rect cut to the buffer. */
void RenderBufferSetClip(RenderBuffer *rb, const int rect[4]);
/* Blits the whole buffer, whatever the clip. */
extern "C" void RenderBufferBlit(RenderBuffer *rb);

/* ========================================== library-wide drawing state */

/* The Projection of the axes being drawn (1 perspective): the depth side of
 * the clippers reads it. */
extern int zbPerspective;
/* The running styled-line phases of all true-colour and all colour-index
 * devices. */
extern int zbPatternPhase32;
extern int zbPatternPhase8;
/* Dash patterns by LineStyle code: "-", "--", ":", "-.", "none". */
constexpr int kLineStyleCount = 5;
extern const LineStylePattern LineStylePatternTable[kLineStyleCount];
