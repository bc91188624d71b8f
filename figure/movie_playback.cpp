/* movie_playback.cpp — movie: plays a movie made by getframe in a figure
 * window.  Every frame first becomes a window-system bitmap (shown once as
 * it is made), then the bitmaps are blitted in the order and at the rate
 * asked for, paced by the window system's monotonic clock, with window
 * events processed while the player waits.
 *
 * Divisions: shared pieces (arguments, the playback's life, pacing,
 * blits); the packed-column player; the structure player; the command.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "axes/axes_services.h"
#include "core/command_handlers.h"
#include "core/gobject_access.h"
#include "core/objects.h"
#include "core/property.h"
#include "core/root.h"
#include "core/value_conversion.h"
#include "core/value_records.h"
#include "figure/figure_messages.h"
#include "figure/figure_services.h"
#include "figure/movie_frames.h"
#include "ws.h"

/* ============================================================ shared pieces */

namespace {

/* Where frames go: the lower left corner of the movie in window pixels. */
struct Anchor {
    long long left = 0, bottom = 0;
};

/* The longest a wait sleeps before it looks at the window's events again,
 * and how near the deadline counts as reached. */
constexpr double kWaitSlice = 0.01;
constexpr double kClockTolerance = 1e-9;

/* The figure and window a playback runs in, checked after every chance
 * that callbacks had to delete or rebuild them. */
struct Stage {
    GObject *figure = nullptr;
    double figureHandle = 0;
    WindowPtr window = nullptr;
    bool interruptsWereOn = false;

    bool alive() const {
        return handle2gobject(figureHandle) == figure && gf_window(figure) == window && window != nullptr;
    }
};

/* Thrown when the figure or its window goes while a movie plays in it (a
 * callback deleted it): the movie ends there, quietly, as closing the
 * window stops it; the host's last error has nothing to do with it. */
struct PlaybackEnded {};

/* Acts on a pending interrupt when the caller had interrupts on. */
void actOnInterrupt(const Stage &s) {
    if (!s.interruptsWereOn || !utIsInterruptPending()) return;
    utSetInterruptEnabled(true);
    utLongjmpIfInterruptPending();
    utSetInterruptEnabled(false);
}

/* The anchor moved by LOC, [x y ...]: right by x and up by y. */
Anchor movedAnchor(Anchor a, const vxArray *loc) {
    if (vxGetNumberOfElements(loc) != 4 || !vxIsNumeric(loc)) figError(FigureMsg::MovieRect);
    Rect r;
    try {
        r = Matrix_to_Rect(loc);
    } catch (const HostError &) {
        figError(FigureMsg::MovieRect);
    }
    a.left += r.left;
    a.bottom -= r.top;
    return a;
}

/* The frame rectangle of a width x height frame at the anchor, held to the
 * range of window coordinates. */
Rect frameRect(const Anchor &a, long long width, long long height) {
    auto clamp = [](long long v) {
        return static_cast<int32_t>(std::clamp<long long>(v, -1000000000LL, 1000000000LL));
    };
    return Rect{clamp(a.bottom - height), clamp(a.left), clamp(a.bottom), clamp(a.left + width)};
}

/* Blits with the window's clip region lifted, and puts the region back. */
void blitUnclipped(WindowPtr w, const Rect &r, WinSysBitData b) {
    WMRegion *saved = nullptr;
    if (const WMRegion *clip = wm_GetClipRegion(w)) {
        saved = wm_CreateClipRegion(w);
        wm_UnionRegions(saved, clip);
    }
    wm_SetClipRegion(w, nullptr);
    wm_WinSysBitBlit(w, &r, b, kWMBlitAtRect);
    wm_SetClipRegion(w, saved);
    wm_DestroyClipRegion(w, saved);
}

/* Processes the window's events until the clock reaches the deadline,
 * sleeping between looks; ends the playback when the figure or its window
 * goes meanwhile. */
void waitUntil(double deadline, const Stage &s) {
    for (;;) {
        ws_ProcessPendingEvents(-1);
        if (!s.alive()) throw PlaybackEnded{};
        actOnInterrupt(s);
        const double remaining = deadline - ws_ClockSeconds();
        if (!(remaining > kClockTolerance)) return;
        ws_ClockSleep(std::min(remaining, kWaitSlice));
    }
}

/* The play order: the list forward, and back again for a negative count. */
template <typename Show>
void playRepetitions(double count, const std::vector<int> &list, Show &&show) {
    const bool backAgain = count < 0;
    const double repetitions = std::fabs(count);
    for (double r = 0; r < repetitions; ++r) {
        for (int frame : list) show(frame);
        if (backAgain)
            for (auto it = list.rbegin(); it != list.rend(); ++it) show(*it);
    }
}

/* The target of a movie without a handle: the current axes of the current
 * figure, both made when missing. */
GObject *defaultTarget() { return get_figure_CurrentAxis(get_root_CurrentFigure(get_root_object())); }

/* The plot box's lower left corner. */
Anchor axesAnchor(GObject *axes) {
    const Rect *box = get_axis_smallbounds(axes);
    return {box->left, box->bottom};
}

long long figurePixelHeight(GObject *figure) {
    const Rect p = gf_PixelPosition(figure);
    return static_cast<long long>(p.bottom) - p.top;
}

/* The two players share the figure's destroy hook: deleting the figure
 * ends whichever of them plays in it. */
void movieOld_Cleanup(GObject *figure);
void movieNew_Cleanup(GObject *figure);
void movieFigureDestroyed(GObject *figure) {
    movieOld_Cleanup(figure);
    movieNew_Cleanup(figure);
}

void installDestroyHook(GObject *figure) {
    if (figure->destroyHook != movieFigureDestroyed) sgo_DestroyCallback(figure, movieFigureDestroyed);
}

}  // namespace

/* ================================================== the packed-column player */

namespace {

struct OldPlayback {
    bool playing = false;
    Stage stage;
    ColortablePtr table = nullptr;
    std::vector<ColorPtr> colours;       /* the frames' list colours, fixed colours of the window */
    std::vector<WinSysBitData> bitmaps;  /* entry k for frame k, 1 to F; neighbours may share one */
    std::vector<uint8_t> pixels;         /* W x H + 7 bytes */
    std::optional<HeldBlackWhite> blackWhite;
};
OldPlayback g_old;

/* Whether the other player still plays in this figure. */
bool newPlaysIn(GObject *figure);

void freeOldPlayback(bool windowAlive) {
    OldPlayback &p = g_old;
    if (p.blackWhite && !windowAlive) p.blackWhite->forget();
    p.blackWhite.reset();
    p.pixels = {};
    if (windowAlive && !p.colours.empty())
        wm_DeallocateFixedColors(p.stage.window, p.colours.data(), static_cast<int>(p.colours.size()), p.table);
    for (ColorPtr c : p.colours) destroy_ColorPtr(c);
    p.colours.clear();
    std::set<WinSysBitData> freed;
    for (WinSysBitData b : p.bitmaps)
        if (b && freed.insert(b).second) wm_FreeWinSysBitData(p.stage.window, b);
    p.bitmaps.clear();
}

void movieOld_Cleanup(GObject *figure) {
    OldPlayback &p = g_old;
    if (!p.playing || figure != p.stage.figure) return;
    p.playing = false;
    const bool figureAlive = handle2gobject(p.stage.figureHandle) == figure;
    if (figureAlive && !newPlaysIn(figure)) sgo_DestroyCallback(figure, nullptr);
    freeOldPlayback(figureAlive && gf_window(figure) == p.stage.window);
}

/* The playback lives while its flag is set and its figure and window do. */
void checkOldAlive() {
    if (!g_old.playing || !g_old.stage.alive()) throw PlaybackEnded{};
}

/* A window colour-table index as an 8-bit pixel: past 255 the colour has
 * no cell of its own and shows as the nearest one the palette has. */
uint8_t pixel8(WindowPtr w, ColortablePtr table, int index) {
    if (index >= 0 && index < 256) return static_cast<uint8_t>(index);
    double rgb[3];
    wm_PaletteColor(table, index, rgb);
    uint32_t packed = 0;
    for (int k = 0; k < 3; ++k)
        packed = packed << 8 | static_cast<uint32_t>(std::lround(std::clamp(rgb[k], 0.0, 1.0) * 255));
    uint8_t out = 0;
    dither_wrapper(w, 1, 1, &packed, &out, table);
    return out;
}

/* The header's width or height: a whole number of pixels, at least one. */
bool isFrameSide(double v) { return v >= 1 && v <= 2147483647.0; }

struct OldArguments {
    GObject *target = nullptr;
    const vxArray *movie = nullptr;
    double repeat = 1;
    double interval = 0.05;
    std::vector<int> list;
    const vxArray *loc = nullptr;
};

OldArguments oldArguments(int nlhs, int nrhs, const vxArray *prhs[]) {
    vxCheckNumArgs(nlhs, 1, nrhs, 1, 5);
    OldArguments a;
    int at = 0;
    bool handleGiven = false;
    if (vxGetNumberOfElements(prhs[0]) == 1) {
        a.target = handle2gobject(vxGetScalar(prhs[0]));
        if (!a.target) figError(FigureMsg::MovieNoTarget);
        vxCheckNumArgs(nlhs, 1, nrhs, 2, 5);
        handleGiven = true;
        at = 1;
    }
    a.movie = prhs[at];
    if (vxIsEmpty(a.movie)) figError(FigureMsg::Frame2imBadMovieMatrix);
    const size_t frames = vxGetN(a.movie);
    const vxArray *const *options = prhs + at + 1;
    const int optionCount = nrhs - at - 1;
    bool listed = false;
    if (optionCount > 0) {
        const vxArray *n = options[0];
        if (!vxIsDouble(n) || vxGetNumberOfDimensions(n) != 2) figError(FigureMsg::MovieRepeatNumeric);
        if (vxIsComplex(n)) figError(FigureMsg::MovieRepeatComplex);
        if (vxGetM(n) > 1) figError(FigureMsg::MoviePlaylist);
        const double *v = vxGetPr(n);
        const size_t count = vxGetNumberOfElements(n);
        a.repeat = count ? v[0] : 1;
        if (!std::isfinite(a.repeat)) figError(FigureMsg::MovieRepeatNumeric);
        if (count > 1) {
            listed = true;
            double lowest = v[1], highest = v[1];
            for (size_t k = 1; k < count; ++k) {
                if (std::isnan(v[k])) figError(FigureMsg::MovieInvalidIndex, v[k], static_cast<int>(frames));
                lowest = std::min(lowest, v[k]);
                highest = std::max(highest, v[k]);
            }
            if (lowest < 1) figError(FigureMsg::MovieInvalidIndex, lowest, static_cast<int>(frames));
            if (std::floor(highest) > static_cast<double>(frames))
                figError(FigureMsg::MovieInvalidIndex, highest, static_cast<int>(frames));
            for (size_t k = 1; k < count; ++k) a.list.push_back(static_cast<int>(v[k]));
        }
    }
    if (optionCount > 1) {
        const vxArray *fps = options[1];
        if (vxIsChar(fps) || vxGetNumberOfElements(fps) != 1 || !(vxIsNumeric(fps) || vxIsLogical(fps)))
            figError(FigureMsg::MovieFPS);
        const double rate = vxGetScalar(fps);
        if (!(rate > 0)) figError(FigureMsg::MovieFPS);
        a.interval = 1 / rate;
    }
    if (optionCount > 2) a.loc = options[2];
    if (a.loc) movedAnchor({}, a.loc); /* checked before the target is looked at */
    if (!handleGiven) a.target = defaultTarget();
    if (!listed)
        for (size_t k = 1; k <= frames; ++k) a.list.push_back(static_cast<int>(k));
    return a;
}

/* Makes frame k's bitmap from its column (false for a corrupted frame). */
bool prepareOldFrame(const uint8_t *column, int k, long long width, long long height, const Rect &rect) {
    OldPlayback &p = g_old;
    int32_t b, e;
    movie_UnpackInts(column + 24, &b, &e);
    if (b < 0 || e < 0 || b > kMovieListColors - e) {
        figWarning(FigureMsg::Frame2imCorruptFrame, k);
        return false;
    }
    WindowPtr w = p.stage.window;
    const int c1 = wm_ColortableRows(p.table);
    int map[256] = {};
    double s = 0;
    for (int v = 0; v < b; ++v) {
        map[v] = static_cast<int>(std::trunc(s));
        s += static_cast<double>(c1) / b;
    }
    const auto *list = reinterpret_cast<const float *>(column + kMovieColorListOffset);
    for (int m = 0; m < e; ++m) {
        ColorPtr c = create_ColorPtr();
        p.colours.push_back(c);
        set_ColorPtr_red(c, std::clamp<double>(movie_GetFloat(list, 3 * m), 0, 1));
        set_ColorPtr_green(c, std::clamp<double>(movie_GetFloat(list, 3 * m + 1), 0, 1));
        set_ColorPtr_blue(c, std::clamp<double>(movie_GetFloat(list, 3 * m + 2), 0, 1));
        wm_AllocateFixedColors(w, &c, 1, p.table);
        map[b + m] = fixed_ColorPtr_to_index(c, p.table) + c1;
    }
    actOnInterrupt(p.stage);
    wm_InstallWindowColormap(w, p.table);
    ws_ProcessPendingEvents(-1);
    checkOldAlive();
    uint8_t byteOf[256];
    for (int v = 0; v < 256; ++v) byteOf[v] = pixel8(w, p.table, map[v]);
    const size_t n = static_cast<size_t>(width * height);
    const uint8_t *bytes = column + kMoviePixelOffset;
    for (size_t i = 0; i < n; ++i) p.pixels[i] = byteOf[bytes[movie_PixelByte(i)]];
    WinSysBitData bitmap =
        wm_CreateWinSysBitData(w, p.pixels.data(), static_cast<int>(width), static_cast<int>(height), p.table);
    if (!bitmap) vxErrMsg(vxERR_OUT_OF_MEMORY);
    p.bitmaps[static_cast<size_t>(k)] = bitmap;
    ws_ProcessPendingEvents(-1);
    checkOldAlive();
    blitUnclipped(w, rect, bitmap);
    return true;
}

void playOld(const OldArguments &a, const Anchor &anchor, long long width, long long height) {
    OldPlayback &p = g_old;
    const vxArray *movie = a.movie;
    const size_t rows = vxGetM(movie), frames = vxGetN(movie);
    const Rect rect = frameRect(anchor, width, height);
    p.playing = true;
    installDestroyHook(p.stage.figure);
    p.bitmaps.assign(frames + 1, nullptr);
    p.pixels.assign(static_cast<size_t>(width * height) + 7, 0);
    ws_ProcessPendingEvents(-1);
    checkOldAlive();
    p.table = win_ColortablePtr(p.stage.window);
    if (!p.table) throw PlaybackEnded{};
    p.blackWhite.emplace(p.stage.window, p.table);
    wm_ShowWindow(p.stage.window);
    wm_InstallWindowColormap(p.stage.window, p.table);

    const auto *data = reinterpret_cast<const uint8_t *>(vxGetPr(movie));
    WinSysBitData last = nullptr;
    for (size_t k = 1; k <= frames; ++k) {
        const uint8_t *column = data + (k - 1) * rows * sizeof(double);
        if (prepareOldFrame(column, static_cast<int>(k), width, height, rect))
            last = p.bitmaps[k];
        else
            p.bitmaps[k] = last;
    }
    /* frames skipped before the first good one show the next good one */
    WinSysBitData next = nullptr;
    for (size_t k = frames; k >= 1; --k) {
        if (p.bitmaps[k])
            next = p.bitmaps[k];
        else
            p.bitmaps[k] = next;
    }
    if (!next) figError(FigureMsg::MovieNoValidFrames);
    p.pixels = {};

    double t = ws_ClockSeconds();
    playRepetitions(a.repeat, a.list, [&](int frame) {
        t += a.interval;
        waitUntil(t, p.stage);
        checkOldAlive();
        blitUnclipped(p.stage.window, rect, p.bitmaps[static_cast<size_t>(frame)]);
        ws_ProcessPendingEvents(-1);
        checkOldAlive();
        actOnInterrupt(p.stage);
    });
}

}  // namespace

KD_GATEWAY(kdMovieOld) {
    (void)plhs; /* movie answers nothing */
    if (g_old.playing) return;
    const bool interruptsWereOn = utIsInterruptEnabled();
    CommandInterrupts interrupts;
    OldArguments a = oldArguments(nlhs, nrhs, prhs);
    GObject *target = a.target;
    if (hoGetClass(target) == ROOT_object) target = get_root_CurrentFigure(target);
    const int32_t cls = hoGetClass(target);
    if (cls != FIGURE_object && cls != AXES_object) figError(FigureMsg::MovieTargetClass);
    GObject *figure = get_parent_figure(target);
    if (!figure) figError(FigureMsg::MovieTargetClass);
    Anchor anchor = cls == FIGURE_object ? Anchor{0, figurePixelHeight(figure) + 1} : axesAnchor(target);
    if (a.loc) anchor = movedAnchor(anchor, a.loc);

    const vxArray *movie = a.movie;
    const size_t rows = vxGetM(movie);
    if (!vxIsDouble(movie) || rows < 388) figError(FigureMsg::Frame2imBadMovieMatrix);
    const double *header = vxGetPr(movie);
    int32_t zero1, zero2;
    movie_UnpackInts(reinterpret_cast<const uint8_t *>(header) + 16, &zero1, &zero2);
    if (zero1 != 0 || zero2 != 0 || !isFrameSide(header[0]) || !isFrameSide(header[1]))
        figError(FigureMsg::Frame2imBadMovieMatrix);
    const double width = std::trunc(header[0]), height = std::trunc(header[1]);
    if (std::ceil((width * height + 3104.0) / 8.0) != static_cast<double>(rows))
        figError(FigureMsg::Frame2imBadMovieMatrix);

    g_old.stage = {figure, hoGetHandle(figure), gf_window(figure), interruptsWereOn};
    if (!g_old.stage.window) { /* a figure that shows nowhere plays nothing */
        interrupts.finish();
        return;
    }
    try {
        playOld(a, anchor, static_cast<long long>(width), static_cast<long long>(height));
    } catch (const PlaybackEnded &) {
    } catch (...) {
        if (g_old.playing) movieOld_Cleanup(figure);
        throw;
    }
    if (g_old.playing) movieOld_Cleanup(figure);
    interrupts.finish();
}

/* ===================================================== the structure player */

namespace {

/* One frame's bitmap, its colour map (indexed frames) and its size. */
struct NewFrame {
    WinSysBitData bitmap = nullptr;
    uint8_t colourMap[256] = {};
    int width = 0, height = 0;
};

struct NewPlayback {
    bool playing = false;
    Stage stage;
    std::vector<NewFrame> frames;
};
NewPlayback g_new;

bool newPlaysIn(GObject *figure) { return g_new.playing && g_new.stage.figure == figure; }

void movieNew_Cleanup(GObject *figure) {
    NewPlayback &p = g_new;
    if (!p.playing || figure != p.stage.figure) return;
    p.playing = false;
    const bool figureAlive = handle2gobject(p.stage.figureHandle) == figure;
    if (figureAlive && !(g_old.playing && g_old.stage.figure == figure)) sgo_DestroyCallback(figure, nullptr);
    for (NewFrame &f : p.frames) wm_FreeWinSysBitData(p.stage.window, f.bitmap);
    p.frames.clear();
}

void checkNewAlive() {
    if (!g_new.playing || !g_new.stage.alive()) throw PlaybackEnded{};
}

/* Shows one frame at the anchor and waits out the rest of its interval,
 * measured on the monotonic clock from before the blit. */
void movie_ShowFrame(const Anchor &anchor, double interval, const NewFrame &frame) {
    const double start = ws_ClockSeconds();
    checkNewAlive();
    blitUnclipped(g_new.stage.window, frameRect(anchor, frame.width, frame.height), frame.bitmap);
    waitUntil(start + interval, g_new.stage);
    checkNewAlive();
    actOnInterrupt(g_new.stage);
}

/* A colormap row as 0x00RRGGBB. */
uint32_t packedRow(const double *map, size_t rows, size_t r) {
    uint32_t c = 0;
    for (int k = 0; k < 3; ++k) c = c << 8 | static_cast<uint32_t>(std::trunc(255 * map[k * rows + r]));
    return c;
}

/* The palette entry a colour takes: the same colour when the palette has
 * it, a new entry while there is room, else the nearest by the byte sum
 * of the difference bits (the earlier entry on a tie). */
uint8_t paletteEntry(std::vector<uint32_t> &palette, uint32_t colour) {
    for (size_t i = 0; i < palette.size(); ++i)
        if ((palette[i] ^ colour) == 0) return static_cast<uint8_t>(i);
    if (palette.size() < 256) {
        palette.push_back(colour);
        return static_cast<uint8_t>(palette.size() - 1);
    }
    size_t best = 0;
    int bound = 768;
    for (size_t i = 0; i < palette.size(); ++i) {
        const uint32_t x = palette[i] ^ colour;
        const int sum = static_cast<int>((x >> 16 & 255) + (x >> 8 & 255) + (x & 255));
        if (sum < bound) {
            bound = sum;
            best = i;
        }
    }
    return static_cast<uint8_t>(best);
}

struct NewArguments {
    GObject *target = nullptr;
    Anchor anchor;
    const vxArray *movie = nullptr;
    double repeat = 1;
    double fps = 12;
    std::vector<int> list; /* frame entries from 0 */
};

NewArguments newArguments(int nlhs, int nrhs, const vxArray *prhs[]) {
    NewArguments a;
    int at = 0;
    if (vxIsDouble(prhs[0]) && vxGetNumberOfElements(prhs[0]) == 1 && nrhs > 1) {
        a.target = handle2gobject(vxGetScalar(prhs[0]));
        if (!a.target) figError(FigureMsg::MovieNoTarget);
        const int32_t cls = hoGetClass(a.target);
        if (cls != FIGURE_object && cls != AXES_object) figError(FigureMsg::MovieNewTargetClass);
        vxCheckNumArgs(nlhs, 1, nrhs, 2, 5);
        a.anchor = cls == FIGURE_object ? Anchor{0, figurePixelHeight(a.target)} : axesAnchor(a.target);
        at = 1;
    } else {
        vxCheckNumArgs(nlhs, 1, nrhs, 1, 4);
        a.target = defaultTarget();
        a.anchor = axesAnchor(a.target);
    }
    a.movie = prhs[at];
    movie_CheckMovie(a.movie);
    const size_t frames = vxGetNumberOfElements(a.movie);
    const vxArray *const *options = prhs + at + 1;
    const int optionCount = nrhs - at - 1;
    if (optionCount > 2) a.anchor = movedAnchor(a.anchor, options[2]);
    if (optionCount > 1 && !vxIsEmpty(options[1])) {
        const vxArray *fps = options[1];
        if (!vxIsDouble(fps) || vxGetNumberOfElements(fps) != 1) figError(FigureMsg::MovieFPSScalar);
        a.fps = vxGetScalar(fps);
        /* no rate, or one that never shows a frame, is refused as the other player refuses it */
        if (!(a.fps > 0)) figError(FigureMsg::MovieFPS);
    }
    bool listed = false;
    if (optionCount > 0) {
        const vxArray *n = options[0];
        if (!vxIsDouble(n) || vxGetNumberOfDimensions(n) != 2) figError(FigureMsg::MovieRepeatNumeric);
        const double *v = vxGetPr(n);
        const size_t count = vxGetNumberOfElements(n);
        if (count) {
            if (!std::isfinite(v[0])) figError(FigureMsg::MovieRepeatNumeric);
            a.repeat = std::trunc(v[0]);
        }
        for (size_t k = 1; k < count; ++k) {
            if (!(v[k] >= 1 && v[k] <= static_cast<double>(frames)))
                figError(FigureMsg::MovieInvalidIndex, v[k], static_cast<int>(frames));
            a.list.push_back(static_cast<int>(v[k]) - 1);
        }
        listed = count > 1;
    }
    if (!listed)
        for (size_t k = 0; k < frames; ++k) a.list.push_back(static_cast<int>(k));
    return a;
}

/* The bitmap of a structure frame, in the window's format. */
WinSysBitData newFrameBitmap(const vxArray *cdata, const NewFrame &f) {
    WindowPtr w = g_new.stage.window;
    ColortablePtr table = win_ColortablePtr(w);
    const size_t width = static_cast<size_t>(f.width), height = static_cast<size_t>(f.height);
    const size_t n = width * height;
    const auto *bytes = static_cast<const uint8_t *>(vxGetData(cdata));
    if (vxGetNumberOfDimensions(cdata) == 2) {
        std::vector<uint8_t> pixels(n ? n : 1);
        for (size_t r = 0; r < height; ++r)
            for (size_t c = 0; c < width; ++c) pixels[r * width + c] = f.colourMap[bytes[c * height + r]];
        return wm_CreateWinSysBitData(w, pixels.data(), f.width, f.height, table);
    }
    TrueColorPixelInfo info;
    wm_GetTrueColorPixelInfo(w, &info);
    std::vector<uint32_t> pixels(n ? n : 1);
    for (size_t r = 0; r < height; ++r)
        for (size_t c = 0; c < width; ++c) {
            uint32_t p = 0;
            for (int ch = 0; ch < 3; ++ch) {
                const double levels = info.scale[ch] + 1;
                const auto v = static_cast<uint32_t>(std::trunc(bytes[ch * n + c * height + r] / (256 / levels)));
                p |= v << info.shift[ch];
            }
            pixels[r * width + c] = p;
        }
    if (wm_IsWindowTrueColor(w)) {
        const Rect all{0, 0, f.height, f.width};
        return wm_CreateWinSysBitData32(w, &all, pixels.data(), 0);
    }
    std::vector<uint8_t> dithered(n ? n : 1);
    dither_wrapper(w, f.height, f.width, pixels.data(), dithered.data(), table);
    UIW_Flipud_Pixmap(dithered.data(), f.width, f.height);
    return wm_CreateWinSysBitData(w, dithered.data(), f.width, f.height, table, kWMRowsBottomUp);
}

void playNew(const NewArguments &a) {
    NewPlayback &p = g_new;
    const vxArray *movie = a.movie;
    p.playing = true;
    installDestroyHook(p.stage.figure);
    p.frames.assign(vxGetNumberOfElements(movie), NewFrame{});
    /* a frame listed more than once is prepared once */
    std::vector<int> distinct;
    std::vector<bool> seen(p.frames.size(), false);
    for (int e : a.list)
        if (!seen[static_cast<size_t>(e)]) {
            seen[static_cast<size_t>(e)] = true;
            distinct.push_back(e);
        }

    std::vector<uint32_t> palette;
    bool trueColour = false;
    for (int e : distinct) {
        const vxArray *cdata = vxGetFieldByNumber(movie, static_cast<size_t>(e), 0);
        if (vxGetNumberOfDimensions(cdata) == 3) {
            trueColour = true;
            continue;
        }
        const vxArray *map = vxGetFieldByNumber(movie, static_cast<size_t>(e), 1);
        const size_t rows = vxGetM(map);
        for (size_t r = 0; r < rows; ++r)
            p.frames[static_cast<size_t>(e)].colourMap[r] = paletteEntry(palette, packedRow(vxGetPr(map), rows, r));
    }
    ws_ProcessPendingEvents(-1);
    checkNewAlive();
    WindowPtr w = p.stage.window;
    ColortablePtr table = win_ColortablePtr(w);
    if (!palette.empty() && table) {
        const size_t m = palette.size();
        std::vector<double> map(3 * m);
        for (size_t i = 0; i < m; ++i)
            for (int k = 0; k < 3; ++k) map[k * m + i] = (palette[i] >> (16 - 8 * k) & 255) * (1.0 / 255);
        wm_SetColortableColormap(table, map.data(), static_cast<int>(m));
        wm_InstallWindowColormap(w, table);
    }
    if (trueColour && !wm_IsWindowTrueColor(w)) {
        sf_TrueColorMovie(p.stage.figure, true);
        wm_InstallWindowDithermap(w, table, 1);
    }
    ws_ProcessPendingEvents(-1);
    checkNewAlive();

    for (int e : distinct) {
        NewFrame &f = p.frames[static_cast<size_t>(e)];
        const vxArray *cdata = vxGetFieldByNumber(movie, static_cast<size_t>(e), 0);
        f.height = static_cast<int>(vxGetDimensions(cdata)[0]);
        f.width = static_cast<int>(vxGetDimensions(cdata)[1]);
        f.bitmap = newFrameBitmap(cdata, f);
        if (!f.bitmap) vxErrMsg(vxERR_OUT_OF_MEMORY);
        movie_ShowFrame(a.anchor, 0, f);
    }
    const double interval = 1 / a.fps;
    playRepetitions(a.repeat, a.list,
                    [&](int e) { movie_ShowFrame(a.anchor, interval, p.frames[static_cast<size_t>(e)]); });
}

/* The figure's own colormap back in its window once the movie ends. */
void restoreFigureColours(GObject *figure, double handle) {
    if (handle2gobject(handle) != figure) return;
    WindowPtr w = gf_window(figure);
    ColortablePtr table = w ? win_ColortablePtr(w) : nullptr;
    if (!table) return;
    const NReals *map = get_figure_Colormap(figure);
    wm_SetColortableColormap(table, map ? map->values : nullptr, map ? map->count / 3 : 0);
    wm_InstallWindowColormap(w, table);
    sf_TrueColorMovie(figure, false);
}

}  // namespace

KD_GATEWAY(kdMovieNew) {
    (void)plhs;
    if (g_new.playing) return;
    const bool interruptsWereOn = utIsInterruptEnabled();
    CommandInterrupts interrupts;
    NewArguments a = newArguments(nlhs, nrhs, prhs);
    GObject *figure = get_parent_figure(a.target);
    if (!figure) figError(FigureMsg::MovieNewTargetClass);
    const double handle = hoGetHandle(figure);
    g_new.stage = {figure, handle, gf_window(figure), interruptsWereOn};
    if (!g_new.stage.window) {
        interrupts.finish();
        return;
    }
    try {
        playNew(a);
    } catch (const PlaybackEnded &) {
    } catch (...) {
        if (g_new.playing) movieNew_Cleanup(figure);
        restoreFigureColours(figure, handle);
        throw;
    }
    if (g_new.playing) movieNew_Cleanup(figure);
    restoreFigureColours(figure, handle);
    interrupts.finish();
}

/* ============================================================= the command */

KD_GATEWAY(kdMovie) {
    vxCheckNumArgs(nlhs, 1, nrhs, 1, 5);
    const bool old = vxIsDouble(prhs[0]) &&
                     (vxGetNumberOfElements(prhs[0]) != 1 || nrhs < 2 || vxIsDouble(prhs[1]));
    if (old)
        kdMovieOld(nlhs, plhs, nrhs, prhs);
    else
        kdMovieNew(nlhs, plhs, nrhs, prhs);
}
