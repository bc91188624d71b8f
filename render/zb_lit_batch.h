/* zb_lit_batch.h — per-pixel lit pixels lit a batch at a time: the queue a
 * face's visible pixels wait in for their light, and the batch a mesh's
 * faces share, so the pixels of many small faces are lit together (the
 * lanes full, one face's square roots and divisions beside the next's). */
#pragma once

#include <cstdint>

#include "render/lighting.h"
#include "render/render_buffer.h"

namespace zb {

/* Visible pixels waiting for their light: where each goes, its surface
 * colour, and its position and normal, a row of eight doubles as the
 * lighting loads them. */
struct LitQueue {
    static constexpr int kSize = 64;
    int n = 0;
    uint32_t *at[kSize];
    double colour[kSize][3];
    double geometry[kSize][8]; /* position, normal, two spares */
    bool full() const { return n == kSize; }
    /* Each pixel to the integers lightModelColor's colour packs to. */
    void light(const LightingModel &lm, const TrueColorPixelInfo &fmt) {
        int q[kSize][3];
        lightPointsQuantised(q, colour[0], geometry[0] + 3, geometry[0], 8, n, lm, fmt.scale);
        for (int j = 0; j < n; ++j) *at[j] = lightPackQuantised(q[j], fmt);
        n = 0;
    }
};

}  // namespace zb

/* While a batch is open on a true-colour device, the per-pixel lit slots
 * leave their visible pixels' colours to the batch, which lights them when
 * it fills, when the faces' records change, and when it is flushed or
 * closed; depths are written at once.  The lit slots' other modes flush it
 * before they draw.  Open one only around draws through the lit triangle
 * slots, and flush it before anything else draws on or reads the device. */
class ZBLitBatch {
public:
    explicit ZBLitBatch(RB rb) : rb_(rb && rb->kind == kRenderBufferTrueColor && !rb->litBatch ? rb : nullptr) {
        if (rb_) {
            fmt_ = rb_->pixelFormat;
            rb_->litBatch = this;
        }
    }
    ~ZBLitBatch() {
        if (!rb_) return;
        flush();
        rb_->litBatch = nullptr;
    }
    ZBLitBatch(const ZBLitBatch &) = delete;
    ZBLitBatch &operator=(const ZBLitBatch &) = delete;

    void flush() {
        if (queue_.n > 0) queue_.light(snapshot_.model, fmt_);
    }
    /* Flushed and closed, for a device that goes before the batch. */
    void detach() {
        flush();
        if (rb_) rb_->litBatch = nullptr;
        rb_ = nullptr;
    }
    /* The queue for a face lit by lm: the batch's, taking lm's records
     * when they are not those of its waiting pixels; null where lm cannot
     * be kept (the batch flushed, so the face's own pixels come after). */
    zb::LitQueue *queueFor(const LightingModel &lm) {
        const uint64_t g = lightModelGeneration(lm);
        if (g != 0 && g == generation_) return &queue_;
        flush();
        generation_ = g != 0 && lightModelSnapshot(snapshot_, lm) ? g : 0;
        return generation_ ? &queue_ : nullptr;
    }

private:
    RB rb_;
    TrueColorPixelInfo fmt_;
    uint64_t generation_ = 0;
    LightingSnapshot snapshot_;
    zb::LitQueue queue_;
};

/* Lights what an open batch holds, before other drawing. */
inline void zbLitBatchFlush(RB rb) {
    if (rb && rb->litBatch) rb->litBatch->flush();
}
