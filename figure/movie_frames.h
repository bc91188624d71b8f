/* movie_frames.h — the two movie frame formats: the structure with
 * "cdata" and "colormap", and the older packed column of doubles, with the
 * byte rules of the packed column that capture and playback share.
 */
#pragma once

#include <cstddef>
#include <cstdint>

#include "wm.h"

struct vxArray;

/* The packed column: a header of W, H (doubles), a zero pair and the pair
 * (B, E) at bytes 0, 8, 16 and 24; 256 colours of three floats at
 * kMovieColorListOffset; one byte per pixel from kMoviePixelOffset, every
 * group of 8 stored reversed.  Pairs of 32-bit words and of floats hold
 * their first member in the upper half (bytes 4 to 7) of the 8. */
constexpr size_t kMovieColorListOffset = 32;
constexpr size_t kMoviePixelOffset = 3104;
constexpr int kMovieListColors = 256;

/* Rows of the column of a W x H frame: ceil((W x H + 3104) / 8). */
size_t movie_ColumnRows(size_t width, size_t height);

void movie_PackInts(uint8_t bytes[8], int32_t first, int32_t second);
void movie_UnpackInts(const uint8_t bytes[8], int32_t *first, int32_t *second);
/* Float `index` of the colour list lives at index + 1 when even, index - 1
 * when odd. */
void movie_PutFloat(float *list, int index, float value);
float movie_GetFloat(const float *list, int index);
/* Where pixel p of the scan order lives in the pixel area. */
inline size_t movie_PixelByte(size_t p) { return (p & ~size_t{7}) + (7 - (p & 7)); }

/* The checks of a structure movie, in their order; each failure raises. */
void movie_CheckMovie(const vxArray *movie);

/* Black and white held as fixed colours of a window while an old-format
 * frame is captured or played, given back however that ends; forget()
 * when the window, and its colour table with it, went first. */
class HeldBlackWhite {
public:
    HeldBlackWhite(WindowPtr w, ColortablePtr ct);
    ~HeldBlackWhite();
    void forget() { ct_ = nullptr; }
    HeldBlackWhite(const HeldBlackWhite &) = delete;
    HeldBlackWhite &operator=(const HeldBlackWhite &) = delete;

private:
    WindowPtr w_;
    ColortablePtr ct_;
    ColorPtr pair_[2];
};
