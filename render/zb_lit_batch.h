/* zb_lit_batch.h — per-pixel lit pixels lit a batch at a time: the queue a
 * face's visible pixels wait in for their light, and the batch a mesh's
 * faces share, so the pixels of many small faces are lit together (the
 * lanes full, one face's square roots and divisions beside the next's). */
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    ~ZBLitBatch() { detach(); }
    ZBLitBatch(const ZBLitBatch &) = delete;
    ZBLitBatch &operator=(const ZBLitBatch &) = delete;

    void flush() {
        if (queue_.n > 0) queue_.light(snapshot_.model, fmt_);
    }
    /* Flushed and closed (also for a device that goes before the batch). */
    void detach() {
        flush();
        if (rb_) rb_->litBatch = nullptr;
        rb_ = nullptr;
    }
    /* The queue for a face of these records when every byte the model
     * reads of them is what it was when the batch took them (a mesh's
     * faces pass the same records), else null.  Cheaper than preparing. */
    zb::LitQueue *queueIfSame(const LightingMaterial *m, const LightingViewer *v, const LightList *l) {
        return generation_ && taken_.same(m, v, l) ? &queue_ : nullptr;
    }
    /* The queue for a face lit by lm, prepared from these records: the
     * batch's, taking them when they are not those of its waiting pixels;
     * null where lm cannot be kept (the batch flushed, so the face's own
     * pixels come after). */
    zb::LitQueue *queueFor(const LightingModel &lm, const LightingMaterial *m, const LightingViewer *v,
                           const LightList *l) {
        const uint64_t g = lightModelGeneration(lm);
        if (g != 0 && g == generation_) return &queue_;
        flush();
        generation_ = g != 0 && lightModelSnapshot(snapshot_, lm) ? g : 0;
        if (!generation_) return nullptr;
        taken_.take(m, v, l);
        return &queue_;
    }

private:
    /* The records' bytes as the batch took them, padding included, so a
     * comparison is a few block compares. */
    struct Taken {
        LightingMaterial material;
        LightingViewer viewer;
        double ambient[3];
        int count;
        LightRecord lights[LightingModel::kHoisted];
        double colours[LightingModel::kHoisted][3];
        static int countOf(const LightList *l) { return l && l->lights ? l->count : 0; }
        void take(const LightingMaterial *m, const LightingViewer *v, const LightList *l) {
            std::memcpy(&material, m, sizeof material);
            std::memcpy(&viewer, v, sizeof viewer);
            if (v->ambientColor) std::memcpy(ambient, ColorRGB(v->ambientColor), sizeof ambient);
            count = countOf(l);
            for (int i = 0; i < count; ++i) {
                std::memcpy(&lights[i], &l->lights[i], sizeof lights[i]);
                if (l->lights[i].color) std::memcpy(colours[i], ColorRGB(l->lights[i].color), sizeof colours[i]);
            }
        }
        bool same(const LightingMaterial *m, const LightingViewer *v, const LightList *l) const {
            if (countOf(l) != count) return false;
            Differ d;
            d.add<sizeof material>(&material, m);
            d.add<sizeof viewer>(&viewer, v);
            if (v->ambientColor) d.add<sizeof ambient>(ambient, ColorRGB(v->ambientColor));
            for (int i = 0; i < count; ++i) {
                d.add<sizeof lights[i]>(&lights[i], &l->lights[i]);
                if (l->lights[i].color) d.add<sizeof colours[i]>(colours[i], ColorRGB(l->lights[i].color));
            }
            return d.none();
        }
    };
    /* The bits in which blocks differ, gathered without a branch per block:
     * the faces of a draw all pass. */
    struct Differ {
#if defined(__SSE2__)
        __m128i bits = _mm_setzero_si128();
        template <size_t N>
        void add(const void *a, const void *b) {
            static_assert(N % 8 == 0, "blocks of whole words");
            const auto *p = static_cast<const char *>(a), *q = static_cast<const char *>(b);
            size_t k = 0;
            for (; k + 16 <= N; k += 16)
                bits = _mm_or_si128(bits, _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + k)),
                                                        _mm_loadu_si128(reinterpret_cast<const __m128i *>(q + k))));
            if (k < N)
                bits = _mm_or_si128(bits, _mm_xor_si128(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(p + k)),
                                                        _mm_loadl_epi64(reinterpret_cast<const __m128i *>(q + k))));
        }
        bool none() const { return _mm_movemask_epi8(_mm_cmpeq_epi8(bits, _mm_setzero_si128())) == 0xFFFF; }
#else
        bool differ = false;
        template <size_t N>
        void add(const void *a, const void *b) {
            differ |= std::memcmp(a, b, N) != 0;
        }
        bool none() const { return !differ; }
#endif
    };

    RB rb_;
    TrueColorPixelInfo fmt_;
    uint64_t generation_ = 0;
    LightingSnapshot snapshot_;
    Taken taken_;
    zb::LitQueue queue_;
};

/* Lights what an open batch holds, before other drawing. */
inline void zbLitBatchFlush(RB rb) {
    if (rb && rb->litBatch) rb->litBatch->flush();
}
