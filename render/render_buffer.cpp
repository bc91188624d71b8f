/* render_buffer.cpp — the render device record: both constructors, the
 * frame operations (blit, destroy, clears, resize, window-system bitmap,
 * accessors) and the slot tables of the two kinds.
 *
 * Divisions: storage; construction; frame operations; slot tables;
 * helpers on the record.
 */
#include <algorithm>
#include <climits>
#include <cstring>

#include "render/render_buffer.h"
#include "render/render_messages.h"
#include "render/zb_lit_batch.h"
#include "render/zb_raster.h"
#include "ut.h"

// Creates, resizes, clears, shows and destroys a software drawing surface that pairs a colour
// buffer with a 32-bit depth buffer, in an indexed kind of one byte per pixel or a true-colour
// kind of four. Both public constructors go through newBuffer, which gets the storage and then
// fills the record's table of function pointers for its kind; callers draw and present through
// that table. The slots share the record's size, clip, capacity and storage pointers, so a resize
// changes what all of them see. Neither construction nor resizing initialises pixels or depths, so
// both clears have to come before drawing.
double rbGetFaceOffsetFactor(RB rb) { return rb->faceOffsetFactor; }
double rbGetFaceOffsetBias(RB rb) { return rb->faceOffsetBias; }

/* ================================================================ storage */

namespace {

/* Pixel storage may not exceed what an int counts: element numbers of both
 * buffers are ints. */
constexpr int64_t kMaxPixels = INT32_MAX;

// Any kind other than true colour counts as one byte per pixel, which matches newBuffer, where any
// such kind also gets the indexed slots.
size_t pixelBytes(int kind) { return kind == kRenderBufferTrueColor ? 4 : 1; }

// Works on a partly filled record too, since whatever could not be allocated is null. The pointers
// are nulled afterwards because rbResize keeps the record in use after a failure.
void freeStorage(RenderBuffer *rb) {
    utFree(rb->leftRows);
    utFree(rb->rightRows);
    utFree(rb->colourBuffer);
    utFree(rb->depthBuffer);
    rb->leftRows = rb->rightRows = nullptr;
    rb->colourBuffer = nullptr;
    rb->depthBuffer = nullptr;
}

/* Row tables of one entry per row; false when they cannot be had. */
bool allocRows(RenderBuffer *rb) {
    // The extra entry also keeps the request above zero bytes when the height is 0, so a null
    // result here means failure and not an empty table.
    const size_t rows = static_cast<size_t>(rb->height) + 1;
    rb->leftRows = static_cast<int32_t *>(utTryMalloc(rows * sizeof(int32_t)));
    rb->rightRows = static_cast<int32_t *>(utTryMalloc(rows * sizeof(int32_t)));
    return rb->leftRows && rb->rightRows;
}

/* Colour and depth storage of the capacity; none for capacity 0. */
bool allocPixels(RenderBuffer *rb) {
    if (rb->capacity == 0) {
        rb->colourBuffer = nullptr;
        rb->depthBuffer = nullptr;
        return true;
    }
    // Sized by capacity, not by width times height, so the caller must set capacity first. When
    // only one of the two requests succeeds, its block stays in the record and the caller releases
    // it with freeStorage.
    const size_t n = static_cast<size_t>(rb->capacity);
    rb->depthBuffer = static_cast<uint32_t *>(utTryMalloc(n * sizeof(uint32_t)));
    rb->colourBuffer = utTryMalloc(n * pixelBytes(rb->kind));
    return rb->depthBuffer && rb->colourBuffer;
}

// The product is taken in 64 bits so that it can be compared with kMaxPixels before any narrowing:
// 70000 by 70000 gives 4900000000, which an int could not hold.
int64_t pixelCount(int width, int height) { return int64_t(std::max(0, width)) * std::max(0, height); }

// The order is top, left, bottom, right, so height comes before width. The clip is a copy of the
// size and has to be set again whenever the size changes.
void setWholeClip(RenderBuffer *rb) {
    rb->clip[0] = 0;
    rb->clip[1] = 0;
    rb->clip[2] = rb->height;
    rb->clip[3] = rb->width;
}

/* ============================================================ construction */

RenderBuffer *newBuffer(int width, int height, ColortablePtr colours, int kind) {
    width = std::max(0, width);
    height = std::max(0, height);
    auto *rb = static_cast<RenderBuffer *>(utMallocWithCheck(sizeof(RenderBuffer)));
    // The zeroed record is what the later steps start from: storage pointers are null if
    // allocation stops halfway, there is no open lit batch, and a slot that an install function
    // left out would stay null.
    std::memset(static_cast<void *>(rb), 0, sizeof(RenderBuffer));
    rb->width = width;
    rb->height = height;
    rb->kind = kind;
    rb->colours = colours;
    rb->faceOffsetFactor = 1.5;
    rb->faceOffsetBias = 1e-4;
    setWholeClip(rb);
    rb->window = nullptr;
    // There is no window yet, so this is a provisional pixel format; each colour clear asks again
    // with the window the record has by then.
    wm_GetTrueColorPixelInfo(nullptr, &rb->pixelFormat);
    const int64_t n = pixelCount(width, height);
    bool ok = n <= kMaxPixels;
    if (ok) {
        // The narrowing is sound only after the limit test above. A new buffer gets exactly its
        // pixel count, for example 307200 for 640 by 480, so the first enlargement always
        // reallocates.
        rb->capacity = static_cast<int>(n);
        ok = allocPixels(rb) && allocRows(rb);
    }
    if (!ok) {
        freeStorage(rb);
        utFree(rb);
        return nullptr;
    }
    // Slots are installed only once the storage is complete. The kind chosen here must agree with
    // the pixel size used by allocPixels, because the drawers address the colour buffer by that
    // size.
    if (kind == kRenderBufferTrueColor)
        zbInstallTrueColorSlots(rb);
    else
        zbInstallIndexedSlots(rb);
    return rb;
}

/* ======================================================= frame operations */

/* Pixels waiting in an open batch point into the storage: they are lit
 * before it goes. */
void rbDestroy(RB rb) {
    if (rb->litBatch) rb->litBatch->detach();
    // Only the row tables and the two pixel buffers are released; the colour table and the window
    // are left alone.
    freeStorage(rb);
    utFree(rb);
}

void rbClearDepth(RB rb) {
    // Covers the pixels of the current size, not the whole capacity, which can be larger after a
    // resize.
    const size_t n = static_cast<size_t>(pixelCount(rb->width, rb->height));
    if (rb->depthBuffer) zb::fillWords(rb->depthBuffer, n, kZFar);
}

// The phase lives outside the record, so a reset affects line patterns on every true-colour
// buffer, not just the one passed in. The indexed kind has a phase of its own.
void rbResetLinePattern32(RB) { zbPatternPhase32 = 0; }
void rbResetLinePattern8(RB) { zbPatternPhase8 = 0; }

void rbResize(RB rb, int width, int height) {
    // Must come first: waiting pixels refer to the present storage and row width, and both may
    // change below.
    zbLitBatchFlush(rb);
    width = std::max(0, width);
    height = std::max(0, height);
    const int64_t n = pixelCount(width, height);
    // The new size is stored before allocRows runs, because that function takes the row count from
    // the record.
    rb->width = width;
    rb->height = height;
    utFree(rb->leftRows);
    utFree(rb->rightRows);
    // Nulled at once because the pixel limit test below can skip allocRows, and the failure path
    // would then free the old tables a second time.
    rb->leftRows = rb->rightRows = nullptr;
    bool ok = n <= kMaxPixels && allocRows(rb);
    // The row tables are kept even for an empty buffer; only pixels and depths go. Capacity 0
    // makes the next non-empty resize allocate afresh.
    if (ok && n == 0) {
        /* Nothing to hold: give the pixel storage up. */
        utFree(rb->colourBuffer);
        utFree(rb->depthBuffer);
        rb->colourBuffer = nullptr;
        rb->depthBuffer = nullptr;
        // Storage is kept while the new count lies between a tenth of the capacity and all of it.
        // With a capacity of 1000000, 400000 pixels reuse it, while 50000 or 1200000 replace it.
        // Reused storage still holds the old frame laid out with the old row width.
        rb->capacity = 0;
    } else if (ok && !(double(n) <= rb->capacity && double(n) >= rb->capacity * 0.1)) {
        utFree(rb->colourBuffer);
        utFree(rb->depthBuffer);
        rb->colourBuffer = nullptr;
        rb->depthBuffer = nullptr;
        // Headroom of 80 percent spares a reallocation at each step of a gradual enlargement:
        // 1200000 pixels give a capacity of 2160000. If the grown figure would pass kMaxPixels,
        // the exact count is used instead.
        const double grown = double(n) * 1.8;
        rb->capacity = grown <= double(kMaxPixels) ? static_cast<int>(grown) : static_cast<int>(n);
        ok = allocPixels(rb);
    }
    // A failed resize leaves a valid record of size 0 by 0 without storage. The clears, blits and
    // bitmap functions test for the null colour or depth buffer, and a later resize can try again.
    // No error is reported from here.
    if (!ok) {
        freeStorage(rb);
        rb->width = rb->height = 0;
        rb->capacity = 0;
    }
    /* Drawers set their clip before they draw; a stale one could reach past
     * a smaller buffer, so a new size starts with the whole buffer. */
    setWholeClip(rb);
}

// The pointer may be null and does not outlive a resize that replaces the storage, so callers
// should fetch it again after one.
uint32_t *rbGetDepthBuffer(RB rb) { return rb->depthBuffer; }
void rbSetFaceOffsetFactor(RB rb, double v) { rb->faceOffsetFactor = v; }
void rbSetFaceOffsetBias(RB rb, double v) { rb->faceOffsetBias = v; }

/* The part of rect that lies on the device. */
Rect onDevice(RB rb, const int rect[4]) {
    // Both rectangles are in top, left, bottom, right order, the same as the clip.
    Rect whole{0, 0, rb->height, rb->width}, r{rect[0], rect[1], rect[2], rect[3]}, out;
    guiSectRect(&whole, &r, &out);
    return out;
}

/* --- colour-index device --- */

void rbClearColor8(RB rb, const double *rgb) {
    // Runs before the early return, so a call with a null colour still refreshes the pixel format
    // for the current window.
    wm_GetTrueColorPixelInfo(rb->window, &rb->pixelFormat);
    if (!rgb || !rb->colourBuffer) return;
    // A byte fill is enough because an indexed pixel is one byte. The colour is first turned into
    // a palette index.
    std::memset(rb->colourBuffer, zbPaletteIndex8(rb, rgb), static_cast<size_t>(pixelCount(rb->width, rb->height)));
}

void rbBlit8(RB rb, const int rect[4]) {
    if (!rect || !rb->colourBuffer) return;
    Rect r = onDevice(rb, rect);
    // The bitmap describes the whole frame; only the rectangle r limits what is shown. It is made
    // for this one blit and freed right after.
    WinSysBitData b =
        wm_CreateWinSysBitData(rb->window, rbPixels8(rb), rb->width, rb->height, rb->colours, kWMRowsTopDown);
    wm_SetClipRegion(rb->window, nullptr);
    wm_WinSysBitBlit(rb->window, &r, b);
    wm_FreeWinSysBitData(rb->window, b);
}

// The rectangle is ignored and the bitmap covers the whole frame. The caller has to release it
// with wm_FreeWinSysBitData, as rbBlit8 does with its own.
WMWinSysBitData *rbWinSysBitData8(RB rb, const int *) {
    if (!rb->colourBuffer) return nullptr;
    return wm_CreateWinSysBitData(rb->window, rbPixels8(rb), rb->width, rb->height, rb->colours, kWMRowsTopDown);
}

/* --- true-colour device --- */

void rbClearColor32(RB rb, const double *rgb) {
    wm_GetTrueColorPixelInfo(rb->window, &rb->pixelFormat);
    if (!rgb || !rb->colourBuffer) return;
    // Packed once with the format just fetched, then written as whole words. A format left over
    // from another window could put the components in the wrong bits.
    const uint32_t p = zb::packPixel(rgb[0], rgb[1], rgb[2], rb->pixelFormat);
    zb::fillWords(rbPixels32(rb), static_cast<size_t>(pixelCount(rb->width, rb->height)), p);
}

/* The frame dithered for a palette visual, rows flipped, as a bitmap: the
 * flipped rows are bottom-up, and the bitmap says so, so it shows upright. */
WinSysBitData ditheredBitmap(RB rb) {
    const size_t n = static_cast<size_t>(pixelCount(rb->width, rb->height));
    // Holds one byte per pixel, the dithered result; the true-colour frame itself is not changed.
    // At least one byte is requested even for an empty frame.
    auto *scratch = static_cast<uint8_t *>(utCallocWithCheck(n ? n : 1, 1));
    wm_InstallWindowDithermap(rb->window, rb->colours, 1);
    // The dither call takes height before width, while the flip below takes width before height.
    dither_wrapper(rb->window, rb->height, rb->width, rbPixels32(rb), scratch, rb->colours);
    UIW_Flipud_Pixmap(scratch, rb->width, rb->height);
    WinSysBitData b =
        wm_CreateWinSysBitData(rb->window, scratch, rb->width, rb->height, rb->colours, kWMRowsBottomUp);
    utFree(scratch);
    return b;
}

void rbBlit32(RB rb, const int rect[4]) {
    if (!rect || !rb->colourBuffer) return;
    Rect r = onDevice(rb, rect);
    // For visual type 2 the 32-bit pixels go to the window directly with the buffer width as row
    // length; other visual types take the slower route through a dithered bitmap.
    if (wm_GetVisualType(rb->window) == 2) {
        wm_BlitTrue32(rb->window, &r, rbPixels32(rb), rb->width);
        return;
    }
    WinSysBitData b = ditheredBitmap(rb);
    wm_WinSysBitBlit(rb->window, &r, b);
    wm_FreeWinSysBitData(rb->window, b);
}

WMWinSysBitData *rbWinSysBitData32(RB rb, const int rect[4]) {
    if (!rb->colourBuffer) return nullptr;
    if (wm_GetVisualType(rb->window) == 2) {
        // The rectangle is required only on this path, where it selects the part to wrap. The
        // dithered path ignores it and returns the whole frame.
        if (!rect) return nullptr;
        Rect r = onDevice(rb, rect);
        return wm_CreateWinSysBitData32(rb->window, &r, rbPixels32(rb), 0, rb->width);
    }
    return ditheredBitmap(rb);
}

/* ============================================================ slot tables */

template <typename R, typename... A>
constexpr auto emptyFor(R (*)(A...)) -> R (*)(A...) {
    // Only the type of the slot matters, never its value, so the null slots of a new record will
    // do. The signature is deduced, so an empty slot follows a changed declaration without an edit
    // here.
    return &rbEmptyOperation<R, A...>;
}
#define RB_EMPTY(slot) rb->slot = emptyFor(rb->slot)

}  // namespace

// Every slot has to be assigned here or in the indexed table, since one left out stays null and a
// call through it would crash. The numbers match between the two tables, so an added slot belongs
// in both at the same place.
void zbInstallTrueColorSlots(RB rb) {
    rb->Blit = rbBlit32;                              /* 1 */
    rb->Destroy = rbDestroy;                          /* 2 */
    rb->ClearColor = rbClearColor32;                  /* 3 */
    rb->ClearDepth = rbClearDepth;                    /* 4 */
    rb->ResetLinePattern = rbResetLinePattern32;      /* 5 */
    rb->Resize = rbResize;                            /* 6 */
    rb->WinSysBitData = rbWinSysBitData32;            /* 7 */
    rb->GetDepthBuffer = rbGetDepthBuffer;            /* 8 */
    rb->GetFaceOffsetFactor = rbGetFaceOffsetFactor;  /* 9 */
    rb->SetFaceOffsetFactor = rbSetFaceOffsetFactor;  /* 10 */
    rb->GetFaceOffsetBias = rbGetFaceOffsetBias;      /* 11 */
    rb->SetFaceOffsetBias = rbSetFaceOffsetBias;      /* 12 */
    rb->LitTriangle = zbLitTri;                       /* 13 */
    rb->LitTriangleIndex = zbLitTriIndex;             /* 14 */
    rb->LitTriangleVertexColor = zbLitTriVertexColor; /* 15 */
    rb->LitTriangleIndexInterp = zbLitTriIndexInterp; /* 16 */
    rb->LitTriangleTexture = zbLitTriTexture;         /* 17 */
    rb->LitTriangleTextureIndex = zbLitTriTextureIndex; /* 18 */
    // Two-colour triangles have no true-colour drawer, lit or unlit; slot 27 is filled only for
    // the indexed kind.
    RB_EMPTY(LitTriangleTwoColor);                    /* 19 */
    RB_EMPTY(LitTriangleTwoColorIndex);               /* 20 */
    rb->Triangle = zbTriFlat;                         /* 21 */
    rb->TriangleIndex = zbTriIndex;                   /* 22 */
    rb->TriangleVertexColor = zbTriVertexColor;       /* 23 */
    rb->TriangleIndexInterp = zbTriIndexInterp;       /* 24 */
    rb->TriangleTexture = zbTriTexture;               /* 25 */
    rb->TriangleTextureIndex = zbTriTextureIndex;     /* 26 */
    RB_EMPTY(TriangleTwoColor);                       /* 27 */
    RB_EMPTY(TriangleTwoColorIndex);                  /* 28 */
    rb->LitLine = zbLitLine;                          /* 29 */
    rb->LitLineIndex = zbLitLineIndex;                /* 30 */
    rb->LitLineVertexColor = zbLitLineVertexColor;    /* 31 */
    rb->LitLineIndexInterp = zbLitLineIndexInterp;    /* 32 */
    RB_EMPTY(LitLineTexture);                         /* 33: no caller */
    RB_EMPTY(LitLineTextureIndex);                    /* 34: no caller */
    rb->LitStyledLine = zbLitStyledLine;              /* 35 */
    rb->LitStyledLineIndex = zbLitStyledLineIndex;    /* 36 */
    rb->Line = zbLineFlat;                            /* 37 */
    rb->LineIndex = zbLineIndex;                      /* 38 */
    rb->LineVertexColor = zbLineVertexColor;          /* 39 */
    rb->LineIndexInterp = zbLineIndexInterp;          /* 40 */
    rb->LineTexture = zbLineTexture;                  /* 41 */
    rb->LineTextureIndex = zbLineTextureIndex;        /* 42 */
    rb->StyledLine = zbStyledLine;                    /* 43 */
    rb->StyledLineIndex = zbStyledLineIndex;          /* 44 */
    rb->Point = zbPoint;                              /* 45 */
    rb->PointIndex = zbPointIndex;                    /* 46 */
    rb->Point2 = zbPoint2;                            /* 47 */
    rb->PointIndex2 = zbPointIndex2;                  /* 48 */
    rb->Bump = zbBump;                                /* 49 */
    rb->BumpIndex = zbBumpIndex;                      /* 50 */
    rb->PolygonMask = zbPolygonMask;                  /* 51 */
    rb->PolygonMaskIndex = zbPolygonMaskIndex;        /* 52 */
    rb->Circle = zbCircle;                            /* 53 */
    rb->CircleIndex = zbCircleIndex;                  /* 54 */
    rb->Disc = zbDisc;                                /* 55 */
    rb->DiscIndex = zbDiscIndex;                      /* 56 */
    rb->ImageIndexed = zbImageIndexed;                /* 57 */
    rb->ImageTrueColor = zbImageTrueColor;            /* 58 */
}

void zbInstallIndexedSlots(RB rb) {
    rb->Blit = rbBlit8;                               /* 1 */
    rb->Destroy = rbDestroy;                          /* 2 */
    rb->ClearColor = rbClearColor8;                   /* 3 */
    rb->ClearDepth = rbClearDepth;                    /* 4 */
    rb->ResetLinePattern = rbResetLinePattern8;       /* 5 */
    rb->Resize = rbResize;                            /* 6 */
    rb->WinSysBitData = rbWinSysBitData8;             /* 7 */
    rb->GetDepthBuffer = rbGetDepthBuffer;            /* 8 */
    rb->GetFaceOffsetFactor = rbGetFaceOffsetFactor;  /* 9 */
    rb->SetFaceOffsetFactor = rbSetFaceOffsetFactor;  /* 10 */
    rb->GetFaceOffsetBias = rbGetFaceOffsetBias;      /* 11 */
    rb->SetFaceOffsetBias = rbSetFaceOffsetBias;      /* 12 */
    // The whole lit family, slots 13 to 20 and 29 to 36, is empty for this kind, so lit primitives
    // sent to an indexed buffer go to the empty operation.
    RB_EMPTY(LitTriangle);                            /* 13 */
    RB_EMPTY(LitTriangleIndex);                       /* 14 */
    RB_EMPTY(LitTriangleVertexColor);                 /* 15 */
    RB_EMPTY(LitTriangleIndexInterp);                 /* 16 */
    RB_EMPTY(LitTriangleTexture);                     /* 17 */
    RB_EMPTY(LitTriangleTextureIndex);                /* 18 */
    RB_EMPTY(LitTriangleTwoColor);                    /* 19 */
    RB_EMPTY(LitTriangleTwoColorIndex);               /* 20 */
    rb->Triangle = zbTriColor8;                       /* 21 */
    rb->TriangleIndex = zbTriIndex8;                  /* 22 */
    rb->TriangleVertexColor = zbTriVertexColor8;      /* 23 */
    rb->TriangleIndexInterp = zbTriIndexInterp8;      /* 24 */
    rb->TriangleTexture = zbTriTexture8;              /* 25 */
    rb->TriangleTextureIndex = zbTriTextureIndex8;    /* 26 */
    rb->TriangleTwoColor = zbTriTwoColor8;            /* 27 */
    RB_EMPTY(TriangleTwoColorIndex);                  /* 28 */
    RB_EMPTY(LitLine);                                /* 29 */
    RB_EMPTY(LitLineIndex);                           /* 30 */
    RB_EMPTY(LitLineVertexColor);                     /* 31 */
    RB_EMPTY(LitLineIndexInterp);                     /* 32 */
    RB_EMPTY(LitLineTexture);                         /* 33 */
    RB_EMPTY(LitLineTextureIndex);                    /* 34 */
    RB_EMPTY(LitStyledLine);                          /* 35 */
    RB_EMPTY(LitStyledLineIndex);                     /* 36 */
    rb->Line = zbLineColor8;                          /* 37 */
    rb->LineIndex = zbLineIndex8;                     /* 38 */
    rb->LineVertexColor = zbLineVertexColor8;         /* 39 */
    rb->LineIndexInterp = zbLineIndexInterp8;         /* 40 */
    rb->LineTexture = zbLineTexture8;                 /* 41 */
    rb->LineTextureIndex = zbLineTextureIndex8;       /* 42 */
    rb->StyledLine = zbStyledLineColor8;              /* 43 */
    rb->StyledLineIndex = zbStyledLineIndex8;         /* 44 */
    rb->Point = zbPointColor8;                        /* 45 */
    rb->PointIndex = zbPointIndex8;                   /* 46 */
    // Here the Point2 slots share the drawers of Point, whereas the true-colour kind has separate
    // ones.
    rb->Point2 = zbPointColor8;                       /* 47 */
    rb->PointIndex2 = zbPointIndex8;                  /* 48 */
    rb->Bump = zbBumpColor8;                          /* 49 */
    rb->BumpIndex = zbBumpIndex8;                     /* 50 */
    rb->PolygonMask = zbPolygonMaskColor8;            /* 51 */
    rb->PolygonMaskIndex = zbPolygonMaskIndex8;       /* 52 */
    rb->Circle = zbCircleColor8;                      /* 53 */
    rb->CircleIndex = zbCircleIndex8;                 /* 54 */
    rb->Disc = zbDiscColor8;                          /* 55 */
    rb->DiscIndex = zbDiscIndex8;                     /* 56 */
    rb->ImageIndexed = zbImageIndexed8;               /* 57 */
    RB_EMPTY(ImageTrueColor);                         /* 58 */
}

RenderBuffer *RenderBufferNewIndexed(int width, int height, ColortablePtr colours) {
    RenderBuffer *rb = newBuffer(width, height, colours, kRenderBufferIndexed);
    // The sizes are clamped again for the message because newBuffer clamped only its own copies.
    // Failure goes to rdError here but to rdWarning for the true-colour kind.
    if (!rb) rdError(RenderMsg::IndexedBufferNoMemory, std::max(0, width), std::max(0, height));
    return rb;
}

RenderBuffer *RenderBufferNewTrueColor(int width, int height, ColortablePtr colours) {
    RenderBuffer *rb = newBuffer(width, height, colours, kRenderBufferTrueColor);
    // After the warning the caller receives null and has to test for it before using any slot.
    if (!rb) rdWarning(RenderMsg::TrueColorBufferNoMemory, std::max(0, width), std::max(0, height));
    return rb;
}

/* ==================================================== helpers on the record */

int *RenderBufferGetClip(RenderBuffer *rb) { return rb->clip; }

void RenderBufferSetClip(RenderBuffer *rb, const int rect[4]) {
    // Resetting first makes a null rectangle mean the whole buffer. Otherwise the request is
    // intersected with the buffer, so a clip of -10, -10, 50, 50 on a 100 by 100 buffer becomes 0,
    // 0, 50, 50.
    setWholeClip(rb);
    if (!rect) return;
    Rect whole{0, 0, rb->height, rb->width}, r{rect[0], rect[1], rect[2], rect[3]}, out;
    guiSectRect(&whole, &r, &out);
    rb->clip[0] = out.top;
    rb->clip[1] = out.left;
    rb->clip[2] = out.bottom;
    rb->clip[3] = out.right;
}

extern "C" void RenderBufferBlit(RenderBuffer *rb) {
    if (!rb) return;
    const int whole[4] = {0, 0, rb->height, rb->width};
    // Goes through the slot, so either kind shows its full frame by its own route.
    rb->Blit(rb, whole);
}
