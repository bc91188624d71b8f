/* wm_images.cpp — scaling an image's data into a block of pixels: nearest
 * source element per destination pixel, colormap or true-colour sources,
 * 8-bit or 32-bit destinations. */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "wm.h"
#include "wm_internal.h"

namespace {

// Scales image data into pixel blocks by nearest-element sampling. A wm_WarpImage call reduces its
// four points to a bounding box, cuts it to the window, has the clipped extractor fill a 32-bit
// block and blits the cut part. For each destination pixel the extractor picks a source element,
// turns it into a colormap row or a true-colour triple, and writes a packed pixel or a palette
// index. Source, the view of the caller's data used for this, owns nothing and checks no bounds,
// so the extractor validates sizes and region first.
struct Source {
    const void *data;
    int type; /* 0 double, 1 uint8, 2 uint16 */
    size_t rows, cols;

    double at(size_t plane, size_t r, size_t c) const {
        // Elements run down the columns, one whole plane after another. With 2 rows and 3 columns,
        // plane 1, row 1, column 2 is 6 + 4 + 1 = 11, the last element of the second plane.
        size_t k = plane * rows * cols + c * rows + r;
        switch (type) {
        case 1: return static_cast<const uint8_t *>(data)[k];
        case 2: return static_cast<const uint16_t *>(data)[k];
        default: return static_cast<const double *>(data)[k];
        }
    }
};

int colormap_row(double v, int type, int m) {
    /* Double data are 1-based rows, integer data 0-based; held to the map. */
    if (std::isnan(v)) return 0;
    // With a 64-row map, double 1.0 picks row 0 and 65.0 is held to row 63, while integer 64 is
    // held to row 63 as well.
    if (type == 0) v -= 1.0;
    if (v < 0) return 0;
    if (v >= m) return m > 0 ? m - 1 : 0;
    return static_cast<int>(v);
}

// Brings a component to 0..255: integers are first divided by their type's maximum, doubles are
// expected in 0..1. The fraction is cut off, so 0.5 gives 127.
int intensity_byte(double v, int type) {
    if (type == 1) v /= 255.0;
    else if (type == 2) v /= 65535.0;
    // NaN fails the comparison and so comes out as 0, before the cast to int that could not
    // represent it.
    if (!(v > 0)) return 0;
    if (v > 1) v = 1;
    return static_cast<int>(v * 255.0) & 0xFF;
}

}  // namespace

void ExtractSubMatrixAndInterpolateIntoPixmapClipped(WindowPtr, void *buffer, int bytesPerPixel, int bufWidth,
                                                     int bufHeight, int x0, int y0, int dw, int dh,
                                                     const int visible[4], const void *data, int typeCode,
                                                     int srcFlag, int dstFlag, int rows, int cols, int xReversed,
                                                     int yReversed, const WMImageRegion *region,
                                                     ColortablePtr ct) {
    // Empty sizes are refused up front; the divisions by dh and dw below rely on it.
    if (!buffer || !data || dw <= 0 || dh <= 0 || rows <= 0 || cols <= 0 || bufWidth <= 0 || bufHeight <= 0) return;
    if (typeCode < 0 || typeCode > 2 || (bytesPerPixel != 1 && bytesPerPixel != 4)) return;
    WMImageRegion whole{0, 0, rows, cols};
    WMImageRegion reg = region ? *region : whole;
    /* A region outside the data shows nothing rather than reading beyond it. */
    if (reg.row0 < 0 || reg.col0 < 0 || reg.rows <= 0 || reg.cols <= 0 || reg.row0 + (long long)reg.rows > rows ||
        reg.col0 + (long long)reg.cols > cols)
        return;
    // The area written is the overlap of the buffer, the target box and the optional visible
    // rectangle, given as top, left, bottom, right. The sums are made in long long because y0 + dh
    // or x0 + dw could overflow an int.
    long long top = std::max<long long>({0, y0, visible ? visible[0] : 0});
    long long left = std::max<long long>({0, x0, visible ? visible[1] : 0});
    long long bottom = std::min<long long>({bufHeight, (long long)y0 + dh, visible ? visible[2] : bufHeight});
    long long right = std::min<long long>({bufWidth, (long long)x0 + dw, visible ? visible[3] : bufWidth});
    if (top >= bottom || left >= right) return;

    Source src{data, typeCode, static_cast<size_t>(rows), static_cast<size_t>(cols)};
    int m = wm_ColortableRows(ct);
    const double *map = wm_ColortableColormap(ct);
    TrueColorPixelInfo fmt;
    wm_GetTrueColorPixelInfo(nullptr, &fmt);
    for (long long y = top; y < bottom; ++y) {
        // Counted from the target's own edge, not from the clipped one, so a partly hidden image
        // shows the same elements as a fully visible one.
        long long j = y - y0;
        // Samples at the pixel's centre. Two rows stretched over four pixels give 0.25, 0.75, 1.25
        // and 1.75, hence rows 0, 0, 1, 1; four rows squeezed into two pixels give rows 1 and 3.
        long long sr = static_cast<long long>((j + 0.5) * reg.rows / dh);
        sr = std::min<long long>(sr, reg.rows - 1);
        // Mirrors within the region, not the whole image; the region's offset is added only
        // afterwards.
        if (yReversed) sr = reg.rows - 1 - sr;
        for (long long x = left; x < right; ++x) {
            long long i = x - x0;
            long long sc = static_cast<long long>((i + 0.5) * reg.cols / dw);
            sc = std::min<long long>(sc, reg.cols - 1);
            if (xReversed) sc = reg.cols - 1 - sc;
            size_t r = static_cast<size_t>(reg.row0 + sr), c = static_cast<size_t>(reg.col0 + sc);
            int rgb[3];
            int paletteIndex = -1;
            if (srcFlag == 0) {
                int k = colormap_row(src.at(0, r, c), typeCode, m);
                // Kept so that an 8-bit destination can store the row itself, with no search for a
                // near colour.
                paletteIndex = k;
                for (int p = 0; p < 3; ++p)
                    rgb[p] = map ? intensity_byte(map[static_cast<size_t>(p) * m + k], 0) : 0;
            } else {
                // True-colour data must hold three full planes of rows * cols elements, one per
                // component.
                for (int p = 0; p < 3; ++p) rgb[p] = intensity_byte(src.at(p, r, c), typeCode);
            }
            // bufWidth is the row length in pixels, not bytes, and includes pixels that are not
            // written.
            size_t at = static_cast<size_t>(y) * bufWidth + static_cast<size_t>(x);
            if (dstFlag == 1 && bytesPerPixel == 4) {
                static_cast<uint32_t *>(buffer)[at] =
                    uint32_t(rgb[0]) << fmt.shift[0] | uint32_t(rgb[1]) << fmt.shift[1] | uint32_t(rgb[2]) << fmt.shift[2];
            } else if (bytesPerPixel == 1) {
                // Colormap sources store their row number; true-colour sources have none, so the
                // nearest palette entry is looked up.
                static_cast<uint8_t *>(buffer)[at] = paletteIndex >= 0
                                                        ? static_cast<uint8_t>(paletteIndex)
                                                        : wmNearestPaletteIndex(ct, rgb[0], rgb[1], rgb[2]);
            }
        }
    }
}

void ExtractSubMatrixAndInterpolateIntoPixmap(WindowPtr w, void *dest, int bytesPerPixel, int stride, int dw,
                                              int dh, const void *data, int typeCode, int srcFlag, int dstFlag,
                                              int rows, int cols, int xReversed, int yReversed,
                                              const WMImageRegion *region, ColortablePtr ct) {
    /* The caller vouches that the block lies inside its buffer. */
    if (stride < dw) return;
    // The stride serves as buffer width and dh as its height, with the target at 0, 0. Pixels
    // between dw and the stride are left as they were.
    ExtractSubMatrixAndInterpolateIntoPixmapClipped(w, dest, bytesPerPixel, stride, dh, 0, 0, dw, dh, nullptr, data,
                                                    typeCode, srcFlag, dstFlag, rows, cols, xReversed, yReversed,
                                                    region, ct);
}

namespace {

/* The image scaled into the bounding box of its four target points, cut to
 * the window, then laid on it through the clip region. */
void warpImage(const char *name, WindowPtr w, const int points[8], int rows, int cols, const void *data, int kind,
               int srcFlag, int xflip, int yflip, ColortablePtr ct, const WMImageRegion *part) {
    if (!points) return;
    // The points are x, y pairs, so even entries are horizontal. Only the bounding box is used:
    // their order or a rotation does not turn the image.
    const int left = std::min({points[0], points[2], points[4], points[6]});
    const int right = std::max({points[0], points[2], points[4], points[6]});
    const int top = std::min({points[1], points[3], points[5], points[7]});
    const int bottom = std::max({points[1], points[3], points[5], points[7]});
    wmLogCall("%s %d,%d %d,%d: %d x %d, kind %d, flips %d %d", name, left, top, right, bottom, rows, cols, kind, xflip,
              yflip);
    Rect window, cut;
    wm_GetDrawableRect(w, &window);
    const Rect target{top, left, bottom, right};
    if (!data || !guiSectRect(&target, &window, &cut)) return;
    // The block starts at the window's origin, so window coordinates index it directly. A cut from
    // column 10 to 30 needs rows of 30 pixels, of which the first 10 stay zero and are not
    // blitted.
    std::vector<uint32_t> block(static_cast<size_t>(cut.right) * cut.bottom);
    const int visible[4] = {cut.top, cut.left, cut.bottom, cut.right};
    // The full target box is passed, with the cut only as the visible part; passing the cut as the
    // target would squeeze the whole image into it.
    ExtractSubMatrixAndInterpolateIntoPixmapClipped(w, block.data(), 4, cut.right, cut.bottom, left, top, right - left,
                                                    bottom - top, visible, data, kind, srcFlag, 1, rows, cols, xflip,
                                                    yflip, part, ct);
    wm_BlitTrue32(w, &cut, block.data(), cut.right);
}

}  // namespace

void wm_WarpImage(WindowPtr w, const int points[8], int rows, int cols, const void *data, int kind, int xflip,
                  int yflip, ColortablePtr ct, const WMImageRegion *part) {
    // The 0 marks the data as colormap values, looked up in ct.
    warpImage("wm_WarpImage", w, points, rows, cols, data, kind, 0, xflip, yflip, ct, part);
}

void wm_WarpImageTrueColor(WindowPtr w, const int points[8], const WMImageRegion *part, ColortablePtr ct,
                           const void *data, int kind, int rows, int cols, int xflip, int yflip) {
    // The 1 marks the data as three colour planes. The parameters come in a different order than
    // in wm_WarpImage, so they are rearranged here.
    warpImage("wm_WarpImageTrueColor", w, points, rows, cols, data, kind, 1, xflip, yflip, ct, part);
}
