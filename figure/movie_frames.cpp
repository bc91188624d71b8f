/* movie_frames.cpp — movie frames: the byte rules of the packed column,
 * the checks of a structure movie, and the commands frame2im and im2frame.
 * The capture itself (getframe) is in movie_capture.cpp.
 *
 * Divisions: the packed column; movie checks; frame2im; im2frame.
 */
#include "figure/movie_frames.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/command_handlers.h"
#include "core/gobject_access.h"
#include "core/objects.h"
#include "core/property.h"
#include "core/root.h"
#include "figure/figure_messages.h"
#include "sv.h"

/* ======================================================= the packed column */

size_t movie_ColumnRows(size_t width, size_t height) { return (width * height + kMoviePixelOffset + 7) / 8; }

// The two words trade places inside the 8 bytes but each keeps the host's own byte order. Copying
// with memcpy needs no int32 alignment of the buffer. movie_UnpackInts is the exact inverse, so
// the two must change together.
void movie_PackInts(uint8_t bytes[8], int32_t first, int32_t second) {
    std::memcpy(bytes + 4, &first, 4);
    std::memcpy(bytes, &second, 4);
}

void movie_UnpackInts(const uint8_t bytes[8], int32_t *first, int32_t *second) {
    std::memcpy(first, bytes + 4, 4);
    std::memcpy(second, bytes, 4);
}

// Flipping the lowest bit swaps the neighbours of each pair: 0 with 1, 2 with 3. The list has room
// for 768 floats, an even number, so index 767 lands on 766 and stays inside it. With an odd
// number of colours the last float lands one place past the used part, which the full-sized list
// still covers.
void movie_PutFloat(float *list, int index, float value) { list[index ^ 1] = value; }
float movie_GetFloat(const float *list, int index) { return list[index ^ 1]; }

// Only the second colour gets its components set; the first keeps what create_ColorPtr gave it and
// serves as black.
HeldBlackWhite::HeldBlackWhite(WindowPtr w, ColortablePtr ct) : w_(w), ct_(ct) {
    pair_[0] = create_ColorPtr();
    pair_[1] = create_ColorPtr();
    set_ColorPtr_red(pair_[1], 1);
    set_ColorPtr_green(pair_[1], 1);
    set_ColorPtr_blue(pair_[1], 1);
    wm_AllocateFixedColors(w_, pair_, 2, ct_);
}

HeldBlackWhite::~HeldBlackWhite() {
    // After forget() the table pointer is null, so neither window nor table is touched here. The
    // two colour records belong to this object and are destroyed either way.
    if (ct_) wm_DeallocateFixedColors(w_, pair_, 2, ct_);
    destroy_ColorPtr(pair_[0]);
    destroy_ColorPtr(pair_[1]);
}

namespace {

/* The new movie's fields, in their fixed order. */
const char *const kFrameFields[2] = {"cdata", "colormap"};

vxArray *emptyDouble() { return vxCreateDoubleMatrix(0, 0, vxREAL); }

/* A whole number of pixels in a header word: finite, whole, from 0 to the
 * largest 32-bit integer. */
bool isPixelCount(double v) { return std::isfinite(v) && v >= 0 && v <= 2147483647.0 && v == std::floor(v); }

}  // namespace

/* ============================================================ movie checks */

void movie_CheckMovie(const vxArray *movie) {
    if (!movie || !vxIsStruct(movie)) figError(FigureMsg::MovieNotStruct);
    if (vxGetNumberOfFields(movie) != 2) figError(FigureMsg::MovieFieldCount);
    // Names are compared by position, not just by presence, because the code below reads cdata as
    // field 0 and colormap as field 1.
    if (std::strcmp(vxGetFieldNameByNumber(movie, 0), kFrameFields[0]) != 0 ||
        std::strcmp(vxGetFieldNameByNumber(movie, 1), kFrameFields[1]) != 0)
        figError(FigureMsg::MovieFieldNames);
    const size_t n = vxGetNumberOfElements(movie);
    for (size_t i = 0; i < n; ++i) {
        const vxArray *cdata = vxGetFieldByNumber(movie, i, 0);
        if (!cdata) figError(FigureMsg::MovieUninitialized);
        if (vxGetClassID(cdata) != vxUINT8_CLASS) figError(FigureMsg::MovieCdataClass);
        const size_t ndim = vxGetNumberOfDimensions(cdata);
        if (ndim > 3) figError(FigureMsg::MovieCdataDims);
        // A three-dimensional frame carries its own colours, so its colormap is not looked at and
        // may be absent or empty.
        if (ndim == 3) {
            if (vxGetDimensions(cdata)[2] != 3) figError(FigureMsg::MovieFrameShape);
            continue;
        }
        const vxArray *map = vxGetFieldByNumber(movie, i, 1);
        // Empty maps are refused before the scan below, which starts by reading element 0.
        if (!map || vxIsEmpty(map)) figError(FigureMsg::MovieNoColormap);
        if (!vxIsDouble(map)) figError(FigureMsg::MovieColormapClass);
        const size_t rows = vxGetM(map);
        if (rows > 256) figError(FigureMsg::MovieColormapRows);
        if (vxGetN(map) != 3) figError(FigureMsg::MovieColormapColumns);
        const double *v = vxGetPr(map);
        double lo = v[0], hi = v[0];
        for (size_t k = 0; k < 3 * rows; ++k) {
            // This test has to come before the minimum and maximum: fmin and fmax pass over a NaN,
            // so the range check alone would miss it.
            if (!std::isfinite(v[k])) figError(FigureMsg::MovieColormapFinite);
            lo = std::fmin(lo, v[k]);
            hi = std::fmax(hi, v[k]);
        }
        if (hi > 1 || lo < 0) figError(FigureMsg::MovieColormapRange);
        const size_t count = vxGetNumberOfElements(cdata);
        const auto *bytes = static_cast<const uint8_t *>(vxGetData(cdata));
        uint8_t largest = 0;
        for (size_t k = 0; k < count; ++k) largest = std::max(largest, bytes[k]);
        // Stored indices count from 0, so a map of 64 rows admits bytes 0 to 63. An indexed frame
        // without pixels passes with any valid map.
        if (count > 0 && largest >= rows) figError(FigureMsg::MovieIndexRange);
    }
}

/* ================================================================ frame2im */

namespace {

void frame2imNew(int nlhs, vxArray *plhs[], const vxArray *frame) {
    movie_CheckMovie(frame);
    // The movie check accepts a structure array with no elements, so zero frames are refused here,
    // just as several are.
    if (vxGetNumberOfElements(frame) != 1) figError(FigureMsg::Frame2imSingleFrame);
    plhs[0] = vxCreateSharedDataCopy(vxGetFieldByNumber(frame, 0, 0));
    if (nlhs > 1) {
        const vxArray *map = vxGetFieldByNumber(frame, 0, 1);
        // Only a true-colour frame can get here without a map, since the check refuses an indexed
        // one that lacks it.
        plhs[1] = map ? vxCreateSharedDataCopy(map) : emptyDouble();
    }
}

/* The colormap an old frame is read against: a figure's (a one-element
 * second argument names an object), the one given, or the current
 * figure's. */
vxArray *frameColormap(int nrhs, const vxArray *prhs[]) {
    if (nrhs < 2) {
        GObject *figure = get_root_CurrentFigure(get_root_object());
        return figure ? GO_Get(figure, "Colormap") : emptyDouble();
    }
    const vxArray *arg = prhs[1];
    // A single number is always taken as a handle, never as a colormap.
    if (vxGetNumberOfElements(arg) == 1) {
        GObject *figure = get_parent_figure(Matrix_to_GObject(arg));
        return figure ? GO_Get(figure, "Colormap") : emptyDouble();
    }
    vxArray *map = vxMustBeFullDouble(arg);
    // An empty map is accepted whatever its column count; it then contributes no rows to the
    // result.
    if (vxGetM(map) > 0) {
        if (vxGetN(map) != 3) figError(FigureMsg::FrameColormapColumns);
        const double *v = vxGetPr(map);
        for (size_t k = 0; k < vxGetNumberOfElements(map); ++k)
            if (!(v[k] >= 0 && v[k] <= 1)) figError(FigureMsg::FrameColormapRange);
    }
    return map;
}

// Reads the column in steps: header checks, a table from stored byte to colormap index, the pixels
// through that table, and then, if asked for, the colormap with the frame's own colours appended.
// The map is resolved first, so a bad colormap argument raises before a bad frame does.
void frame2imOld(int nlhs, vxArray *plhs[], int nrhs, const vxArray *prhs[]) {
    utInterruptGuard interrupts;
    const vxArray *frame = prhs[0];
    vxArray *map = frameColormap(nrhs, prhs);
    const size_t rows = vxGetM(frame);
    // 388 doubles are the 3104 bytes of header and colour list, so everything read ahead of the
    // pixels lies inside the column.
    if (!vxIsDouble(frame) || vxIsComplex(frame) || rows < 388) figError(FigureMsg::Frame2imBadMovieMatrix);
    if (vxGetN(frame) != 1) figError(FigureMsg::Frame2imSingleFrame);
    const auto *bytes = reinterpret_cast<const uint8_t *>(vxGetPr(frame));
    const double *header = vxGetPr(frame);
    int32_t zero1, zero2, b, e;
    movie_UnpackInts(bytes + 16, &zero1, &zero2);
    if (zero1 != 0 || zero2 != 0 || !isPixelCount(header[0]) || !isPixelCount(header[1]))
        figError(FigureMsg::Frame2imBadMovieMatrix);
    const auto width = static_cast<size_t>(header[0]), height = static_cast<size_t>(header[1]);
    /* in doubles: a product past the column's size cannot match it */
    if (std::ceil((header[0] * header[1] + 3104.0) / 8.0) != static_cast<double>(rows))
        figError(FigureMsg::Frame2imBadMovieMatrix);
    movie_UnpackInts(bytes + 24, &b, &e);
    // The limit is written as a subtraction because b + e could overflow 32 bits, while 256 - e
    // cannot once e is known not to be negative. A bad pair gives a warning and empty results, not
    // an error.
    if (b < 0 || e < 0 || b > kMovieListColors - e) {
        figWarning(FigureMsg::Frame2imCorruptFrame, 1);
        plhs[0] = emptyDouble();
        if (nlhs > 1) plhs[1] = emptyDouble();
        return;
    }
    const size_t k = vxGetM(map);
    double index[256];
    double s = 1;
    for (int v = 0; v < 256; ++v) {
        if (v < b) {
            // Bytes below b are spread evenly over the k rows, counting from 1. With k = 64 and b
            // = 128 the step is 0.5, so bytes 0 and 1 give 1, and bytes 2 and 3 give 2. The
            // division is reached only when b is above 0.
            index[v] = std::trunc(s);
            s += static_cast<double>(k) / b;
        } else {
            // Bytes from b up name the frame's own colours, which follow the k rows: with k = 64
            // and b = 2, byte 2 gives 65, the first appended row.
            index[v] = static_cast<double>(k) + 1 + (v - b);
        }
    }
    vxArray *image = vxCreateDoubleMatrix(height, width, vxREAL);
    double *out = vxGetPr(image);
    const uint8_t *pixels = bytes + kMoviePixelOffset;
    // Pixels are stored row by row while the matrix is filled by columns, hence the two different
    // offsets. Pixel 0 sits at byte 7 and pixel 8 at byte 15; the row count checked above covers
    // the whole last group of 8.
    for (size_t r = 0; r < height; ++r)
        for (size_t c = 0; c < width; ++c) out[c * height + r] = index[pixels[movie_PixelByte(r * width + c)]];
    plhs[0] = image;
    if (nlhs > 1) {
        const size_t total = k + static_cast<size_t>(e);
        vxArray *colours = vxCreateDoubleMatrix(total, 3, vxREAL);
        double *dst = vxGetPr(colours);
        const double *src = vxGetPr(map);
        const auto *list = reinterpret_cast<const float *>(bytes + kMovieColorListOffset);
        // The list keeps the three components of a colour together, while the matrix keeps each
        // component in a column of k + e values.
        for (int ch = 0; ch < 3; ++ch) {
            for (size_t r = 0; r < k; ++r) dst[ch * total + r] = src[ch * k + r];
            for (int m = 0; m < e; ++m) dst[ch * total + k + m] = movie_GetFloat(list, 3 * m + ch);
        }
        plhs[1] = colours;
    }
}

}  // namespace

// The argument's class picks the reader. A structure brings its own colormap, so a second argument
// has an effect only for the packed column.
KD_GATEWAY(kdFrame2im) {
    vxCheckNumArgs(nlhs, 2, nrhs, 1, 2);
    if (vxIsStruct(prhs[0]) || vxGetClassID(prhs[0]) == vxOBJECT_CLASS)
        frame2imNew(nlhs, plhs, prhs[0]);
    else
        frame2imOld(nlhs, plhs, nrhs, prhs);
}

/* ================================================================ im2frame */

namespace {

// Turns the image into cdata, then lets movie_CheckMovie judge the assembled frame. Wrong
// dimensions, a bad colormap and indices past its last row are all caught there, before the result
// is handed out.
void im2frameNew(vxArray *plhs[], int nrhs, const vxArray *prhs[]) {
    const vxArray *x = prhs[0];
    vxArray *cdata = nullptr;
    const size_t n = vxGetNumberOfElements(x);
    if (vxIsDouble(x)) {
        const double *v = vxGetPr(x);
        cdata = vxCreateNumericArray(vxGetNumberOfDimensions(x), vxGetDimensions(x), vxUINT8_CLASS, vxREAL);
        auto *out = static_cast<uint8_t *>(vxGetData(cdata));
        if (vxGetNumberOfDimensions(x) == 2) {
            for (size_t k = 0; k < n; ++k) {
                // Written as a negated range so that NaN is refused too. Indices 1 to 256 become
                // bytes 0 to 255, and a fraction is dropped: 2.7 is stored as 1.
                if (!(v[k] >= 1 && v[k] <= 256)) figError(FigureMsg::Im2frameIndexedRange);
                out[k] = static_cast<uint8_t>(v[k] - 1);
            }
        } else {
            for (size_t k = 0; k < n; ++k) {
                if (!(v[k] >= 0 && v[k] <= 1)) figError(FigureMsg::Im2frameTrueColorRange);
                // Truncates, so 0.5 becomes 127 and only 1 reaches 255.
                out[k] = static_cast<uint8_t>(v[k] * 255);
            }
        }
    } else if (vxGetClassID(x) == vxUINT8_CLASS) {
        // Bytes are taken as they stand, so an indexed uint8 image must already count from 0.
        cdata = vxCreateSharedDataCopy(x);
    } else {
        figError(FigureMsg::Im2frameBadClass);
    }
    vxArray *frame = vxCreateStructMatrix(1, 1, 2, const_cast<const char **>(kFrameFields));
    vxSetFieldByNumber(frame, 0, 0, cdata);
    // Without a colormap the field is an empty matrix, which the check below accepts for a
    // true-colour image and refuses for an indexed one.
    vxSetFieldByNumber(frame, 0, 1, nrhs > 1 ? vxCreateSharedDataCopy(prhs[1]) : emptyDouble());
    movie_CheckMovie(frame);
    plhs[0] = frame;
}

void im2frameOld(vxArray *plhs[], int nrhs, const vxArray *prhs[]) {
    utInterruptGuard interrupts;
    const vxArray *x = prhs[0];
    if (!vxIsDouble(x) || vxGetNumberOfDimensions(x) != 2) figError(FigureMsg::Im2frameOldBadImage);
    const size_t height = vxGetM(x), width = vxGetN(x);
    const vxArray *map = nullptr;
    size_t l = 256;
    if (nrhs > 1) {
        map = vxMustBeFullDouble(prhs[1]);
        if (vxGetN(map) != 3 && vxGetM(map) > 0) figError(FigureMsg::FrameColormapColumns);
        const double *m = vxGetPr(map);
        for (size_t k = 0; k < vxGetNumberOfElements(map); ++k)
            if (!(m[k] >= 0 && m[k] <= 1)) figError(FigureMsg::FrameColormapRange);
        l = vxGetM(map);
    }
    const size_t p = std::min<size_t>(l, 256);
    // Scales indices of a map longer than 256 rows into a byte. With l = 512 the factor is 0.5 and
    // index 512 is stored as 255; up to 256 rows it is 1. For an empty map it is NaN, but any
    // pixel then fails the range test before the factor is used.
    const double r = static_cast<double>(p) / static_cast<double>(l);
    const size_t rows = movie_ColumnRows(width, height);
    vxArray *column = vxCreateDoubleMatrix(rows, 1, vxREAL);
    auto *bytes = reinterpret_cast<uint8_t *>(vxGetPr(column));
    double *header = vxGetPr(column);
    header[0] = static_cast<double>(width);
    header[1] = static_cast<double>(height);
    movie_PackInts(bytes + 16, 0, 0);
    const double *v = vxGetPr(x);
    uint8_t *pixels = bytes + kMoviePixelOffset;
    double largest = 0;
    for (size_t row = 0; row < height; ++row) {
        for (size_t c = 0; c < width; ++c) {
            // The fraction goes before the range test: 0.5 becomes 0 and is refused, while 256.9
            // passes as 256 when l is 256.
            const double value = std::trunc(v[c * height + row]);
            if (!(value >= 1 && value <= static_cast<double>(l))) figError(FigureMsg::Im2frameOutsideColormap);
            largest = std::fmax(largest, value);
            pixels[movie_PixelByte(row * width + c)] = static_cast<uint8_t>(std::trunc((value - 1) * r));
        }
    }
    if (!map) {
        // With no map given, the frame stores no colours and B is the largest index used. Reading
        // it against a colormap of exactly that many rows gives back the original indices; another
        // length stretches or squeezes them.
        movie_PackInts(bytes + 24, static_cast<int32_t>(largest), 0);
    } else {
        // With a map given, every pixel byte refers to the frame's own list. Since p is at most
        // 256, the pair meets the limit that frame2im checks.
        movie_PackInts(bytes + 24, 0, static_cast<int32_t>(p));
        auto *list = reinterpret_cast<float *>(bytes + kMovieColorListOffset);
        const double *m = vxGetPr(map);
        const double step = static_cast<double>(l) / static_cast<double>(p);
        for (size_t i = 0; i < p; ++i) {
            // Undoes the pixel scaling by picking evenly spaced rows. With l = 512 and p = 256,
            // entry 255 takes row 510 counted from 0, the colour of index 511; index 512 shares
            // that entry.
            const auto row = static_cast<size_t>(std::trunc(static_cast<double>(i) * step));
            for (int ch = 0; ch < 3; ++ch)
                movie_PutFloat(list, static_cast<int>(3 * i) + ch, static_cast<float>(m[ch * l + row]));
        }
    }
    plhs[0] = column;
}

}  // namespace

// The feature switch alone decides which format is made; frame2im tells the two apart by class, so
// it reads either.
KD_GATEWAY(kdIm2frame) {
    vxCheckNumArgs(nlhs, 1, nrhs, 1, 2);
    if (svIsFeatureEnabled("NewMovieFormat"))
        im2frameNew(plhs, nrhs, prhs);
    else
        im2frameOld(plhs, nrhs, prhs);
}
