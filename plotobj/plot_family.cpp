/* plot_family.cpp — the plot-family commands: line, plot, plot3, loglog,
 * semilogx and semilogy, through one worker, gsPlotFcn.  It splits the
 * arguments into data groups and property/value pairs, checks them, makes
 * one line per data column with its colour and line style from the axes'
 * ColorOrder and LineStyleOrder, finds the parent axes (newplot for all but
 * line), resets the axes of a fresh plot and runs each line's CreateFcn.
 *
 * The caller's arrays are never written: every argument is read through
 * its own (rows, columns) view, so a row vector counts as a column without
 * its size fields being touched, and user code run by newplot or a
 * CreateFcn sees its variables as they were.
 *
 * Divisions: command table; data views; counting and shapes; the worker;
 * the gateways.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "axes/axes_camera.h"
#include "axes/axes_record.h"
#include "axes/axes_services.h"
#include "axes/axis_properties.h"
#include "axes/render_data.h"
#include "bridge/kd_trap.h"
#include "bridge/zo_bridge.h"
#include "core/command_handlers.h"
#include "core/defaults.h"
#include "core/gobject_access.h"
#include "core/objects.h"
#include "core/property.h"
#include "core/property_access.h"
#include "core/redraw.h"
#include "core/root.h"
#include "core/value_conversion.h"
#include "figure/figure_services.h"
#include "plotobj/patch_data.h"
#include "plotobj/plotobj_messages.h"
#include "plotobj/plotobj_services.h"
#include "ut.h"
#include "vx.h"
#include "zo.h"

/* =========================================================== command table */

namespace {

enum PlotCommand : int {
    kCmdLine = 515,
    kCmdPatch = 518,
    kCmdPlot = 550,
    kCmdLoglog = 551,
    kCmdSemilogx = 552,
    kCmdSemilogy = 553,
    kCmdPlot3 = 554,
    kCmdFill = 555,
    kCmdFill3 = 556,
};

struct CommandInfo {
    int number;
    bool lowLevel;
    bool patchKind;
    bool plotFamily; /* takes the one-matrix form plot(Y) */
    bool threeD;
    int minData, maxData; /* with at least one data argument */
};
constexpr CommandInfo kCommands[] = {
    {kCmdLine, true, false, false, false, 2, 3},    {kCmdPatch, true, true, false, false, 3, 4},
    {kCmdPlot, false, false, true, false, 1, 50},   {kCmdLoglog, false, false, true, false, 1, 50},
    {kCmdSemilogx, false, false, true, false, 1, 50}, {kCmdSemilogy, false, false, true, false, 1, 50},
    {kCmdPlot3, false, false, false, true, 3, 50},  {kCmdFill, false, true, false, false, 3, 50},
    {kCmdFill3, false, true, false, true, 4, 50},
};

const CommandInfo *commandInfo(int number) {
    for (const CommandInfo &c : kCommands)
        if (c.number == number) return &c;
    return nullptr;
}

/* ============================================================= data views */

/* One argument as the command sees it.  Numeric data are read through a
 * view of rows x cols over column-major storage, transposed or not; the
 * storage is the caller's array, or a double copy made here. */
struct Arg {
    const vxArray *array = nullptr; /* as given (character arguments are used as they are) */
    const double *data = nullptr;   /* real or imaginary part of the double values */
    bool complex = false;
    int rows = 0, cols = 0;         /* the view */
    bool transposed = false;        /* view (i, j) is storage (j, i) */

    bool isChar() const { return array && vxIsChar(array); }
    double at(int i, int j) const {
        return transposed ? data[static_cast<size_t>(i) * rows_storage() + j] : data[i + static_cast<size_t>(j) * rows];
    }
    int rows_storage() const { return cols; } /* transposed view: storage rows are view columns */
    void transpose() {
        std::swap(rows, cols);
        transposed = !transposed;
    }
    bool singleColumn() const { return cols == 1; }
};

/* Arrays made for the command, destroyed however it ends. */
struct OwnedArrays {
    std::vector<vxArray *> arrays;
    ~OwnedArrays() {
        for (vxArray *a : arrays) vxDestroyArray(a);
    }
};

int dimCount(const vxArray *a) { return static_cast<int>(vxGetNumberOfDimensions(a)); }

/* A view of a data argument: double values, a matrix with one zero
 * dimension seen as 0 x 0. */
Arg makeArg(const vxArray *a, OwnedArrays &owned) {
    Arg r;
    r.array = a;
    if (!a || vxIsChar(a)) return r;
    const vxArray *d = a;
    if (!vxIsDouble(a)) {
        vxArray *copy = vxMustBe(a, vxDOUBLE_CLASS);
        if (copy != a) owned.arrays.push_back(copy);
        d = copy;
    }
    r.array = d;
    r.data = vxGetPr(d);
    r.complex = vxIsComplex(d);
    const size_t *dims = vxGetDimensions(d);
    r.rows = static_cast<int>(dims[0]);
    r.cols = 1;
    for (int k = 1; k < dimCount(d); ++k) r.cols *= static_cast<int>(dims[k]);
    if (dimCount(d) == 2 && (r.rows == 0) != (r.cols == 0)) r.rows = r.cols = 0;
    return r;
}

/* ======================================================= counting and shapes */

/* Row vectors become columns; a scalar paired with a vector pairs with
 * each element, giving one object per point. */
void plotNormalizeShapes(Arg &x, Arg &y, Arg *z) {
    for (Arg *a : {&x, &y, z})
        if (a && a->rows == 1 && a->cols > 1) a->transpose();
    const bool allColumns = x.cols == 1 && y.cols == 1 && (!z || z->cols == 1);
    if (!allColumns) return;
    const bool zOneRow = !z || z->rows == 1;
    if (x.rows > 1 && y.rows == 1 && zOneRow) x.transpose();
    else if (x.rows == 1 && y.rows > 1 && zOneRow) y.transpose();
    else if (z && x.rows == 1 && y.rows == 1 && z->rows > 1) z->transpose();
}

void checkDims(const Arg &a) {
    if (a.array && dimCount(a.array) > 2) plotError(PlotMsg::MoreThan2Dims);
}

/* The columns of the group at index; steps index past the group. */
/* For patches a colour is a line specification or a 1 x 3 RGB row. */
bool isLineSpecArg(const Arg &a, bool patch) {
    if (a.isChar()) return true;
    return patch && a.array && dimCount(a.array) == 2 && vxGetM(a.array) == 1 && vxGetN(a.array) == 3;
}

int plotCountObjects(std::vector<Arg> &args, size_t &index, bool threeD, bool complexY, bool patch) {
    const size_t need = threeD ? 3 : 2;
    if (index + need > args.size()) plotError(PlotMsg::NotEnoughInputs);
    Arg &x = args[index], &y = args[index + 1];
    Arg *z = threeD ? &args[index + 2] : nullptr;
    for (Arg *a : {&x, &y, z}) {
        if (!a) continue;
        if (a->isChar()) plotError(PlotMsg::CharacterData);
        checkDims(*a);
    }
    if (!complexY && (x.complex || y.complex || (z && z->complex)))
        plotWarning(threeD ? PlotMsg::ImaginaryIgnored3D : PlotMsg::ImaginaryIgnored2D);
    plotNormalizeShapes(x, y, z);

    int columns;
    if (x.cols == 1 && y.cols == 1 && (!z || z->cols == 1)) {
        const bool someRowOne = x.rows == 1 || y.rows == 1 || (z && z->rows == 1);
        columns = someRowOne ? std::max({x.rows, y.rows, z ? z->rows : 0}) : 1;
    } else {
        int L = -1;
        if (x.cols == 1) L = x.rows;
        else if (y.cols == 1) L = y.rows;
        else if (z && z->cols == 1) L = z->rows;
        if (L >= 0 || threeD) {
            for (Arg *a : {&x, &y, z})
                if (a && L >= 0 && a->cols == L && a->rows != L) a->transpose();
        }
        columns = std::max({x.cols, y.cols, z ? z->cols : 0});
    }
    const bool rowsAgree = x.rows == y.rows && (!z || z->rows == x.rows);
    auto colsFit = [&](const Arg *a) { return !a || a->cols == columns || a->cols == 1; };
    if (!rowsAgree || !colsFit(&x) || !colsFit(&y) || !colsFit(z)) plotError(PlotMsg::SizesMustAgree);
    index += need;
    if (patch) {
        if (index >= args.size()) plotError(PlotMsg::NotEnoughInputs); /* the colour is not optional */
        ++index;
    } else if (index < args.size() && args[index].isChar()) {
        ++index;
    }
    return columns;
}

/* ============================================================== the worker */

/* Column k of a view as a data record: the storage itself when the column
 * lies in one piece, else gathered into scratch. */
NReals columnOf(const Arg &a, int k, int rows, std::vector<double> &scratch) {
    const int col = a.cols == 1 ? 0 : k;
    if (rows == 0) return NReals{0, nullptr};
    if (!a.transposed || a.cols == 1 || rows == 1) {
        if (!a.transposed) return NReals{rows, const_cast<double *>(a.data + static_cast<size_t>(col) * a.rows)};
    }
    scratch.resize(static_cast<size_t>(rows));
    for (int i = 0; i < rows; ++i) scratch[i] = a.at(i, col);
    return NReals{rows, scratch.data()};
}

/* The default parent: the current axes for line, newplot's for the rest. */
GObject *plotDefaultParent(bool lowLevel) {
    if (!lowLevel) return newplot_axes();
    return get_figure_CurrentAxis(get_root_CurrentFigure(get_root_object()));
}


/* Objects made so far, destroyed last first when the command fails. */
struct MadeObjects {
    std::vector<GObject *> objects;
    std::vector<double> handles;
    bool keep = false;
    ~MadeObjects() {
        if (keep) return;
        for (size_t i = handles.size(); i-- > 0;)
            if (GObject *o = handle2gobject(handles[i])) zodDestroyObject(o);
    }
    void add(GObject *o) {
        objects.push_back(o);
        handles.push_back(hoGetHandle(o));
    }
};

/* The parsed property/value pairs, given back with the command. */
struct ParsedPairs {
    PropertyReference **refs = nullptr;
    const vxArray **values = nullptr;
    int count = 0;
    ~ParsedPairs() {
        for (int p = count - 1; refs && p >= 0; --p)
            if (refs[p]) hoReleasePropRef(refs[p]);
        vxFree(refs);
        vxFree(values);
    }
};

void resetAxes(GObject *axes, const CommandInfo &cmd) {
    if (!cmd.threeD) {
        set_axis_view(axes, 0, 90);
        vxArray *on = vxCreateString("on");
        GO_Set(axes, "Box", on);
        vxDestroyArray(on);
    } else if (const View *v = get_axis_view(axes); v && v->azimuth == 0 && v->elevation == 90) {
        const double *d3 = get_default_3d_view();
        set_axis_view(axes, d3[0], d3[1]);
    }
    switch (cmd.number) {
    case kCmdLoglog:
        set_axis_xscale(axes, 1), set_axis_yscale(axes, 1);
        set_axis_xminortick(axes, 1), set_axis_yminortick(axes, 1);
        break;
    case kCmdSemilogx:
        set_axis_xscale(axes, 1), set_axis_yscale(axes, 0);
        set_axis_xminortick(axes, 1);
        break;
    case kCmdSemilogy:
        set_axis_xscale(axes, 0), set_axis_yscale(axes, 1);
        set_axis_yminortick(axes, 1);
        break;
    case kCmdPlot3:
    case kCmdFill3: set_axis_zscale(axes, 0); [[fallthrough]];
    default: set_axis_xscale(axes, 0), set_axis_yscale(axes, 0); break;
    }
}

/* A view as a new array of its own rows and columns. */
vxArray *viewArray(const Arg &a, int rows, int cols) {
    vxArray *out = vxCreateDoubleMatrix(static_cast<size_t>(rows), static_cast<size_t>(cols), vxREAL);
    double *p = vxGetPr(out);
    for (int j = 0; j < cols; ++j)
        for (int i = 0; i < rows; ++i) p[static_cast<size_t>(j) * rows + i] = a.at(i, a.cols == 1 ? 0 : j);
    return out;
}

/* Colour and data of patch k of a group: the line specification's colour or the next of
 * ColorOrder without colour data, flat or interpolated colours with them;
 * the whole data for patch, column k for fill and fill3. */
void set_patch_group(GObject *o, int k, bool single, ColorPtr specColor, const Arg *colourData, int Cm, int Cn,
                     const Arg &x, const Arg &y, const Arg *z, int rows, const NColorPtr *colorOrder,
                     int &colorIndex) {
    if (!colourData) {
        EnumColor face{kEnumExplicit, specColor};
        if (!specColor && colorOrder && colorOrder->count > 0) {
            face.color = colorOrder->colors[colorIndex];
            colorIndex = (colorIndex + 1) % colorOrder->count;
        }
        if (face.color) set_patch_FaceColor(o, &face);
    } else {
        const EnumColor face{Cm == 1 ? 1 : 2, nullptr}; /* flat, interp */
        set_patch_FaceColor(o, &face);
        const vxArray *c3 = colourData->array;
        const bool trueColour = vxGetNumberOfDimensions(c3) == 3 && vxGetDimensions(c3)[2] == 3;
        if (single) {
            set_patch_CData(o, colourData->array);
        } else if (trueColour) {
            /* Patch k takes the colours of its own column from the three
             * planes, one RGB row per vertex. */
            const int col = Cn == 1 ? 0 : k;
            const double *c = vxGetPr(c3);
            const size_t plane = static_cast<size_t>(Cm) * static_cast<size_t>(Cn);
            std::unique_ptr<vxArray, void (*)(vxArray *)> rgb(vxCreateDoubleMatrix(Cm, 3, vxREAL), vxDestroyArray);
            double *out = vxGetPr(rgb.get());
            for (int p = 0; p < 3; ++p)
                for (int i = 0; i < Cm; ++i) out[static_cast<size_t>(p) * Cm + i] = c[p * plane + static_cast<size_t>(col) * Cm + i];
            GO_Set(o, "FaceVertexCData", rgb.get());
        } else {
            /* the first plane's column k (the single column when Cn is 1) */
            std::vector<double> values(static_cast<size_t>(Cm));
            const double *c = vxGetPr(colourData->array);
            const int col = Cn == 1 ? 0 : k;
            for (int i = 0; i < Cm; ++i) values[i] = c[static_cast<size_t>(col) * Cm + i];
            if (Cm * Cn == 1) values.assign(1, c[0]);
            NReals record{static_cast<int>(values.size()), values.data()};
            set_patch_CData_NReals(o, &record);
        }
    }
    if (single) {
        const int cols = std::max({x.cols, y.cols, z ? z->cols : 0});
        std::unique_ptr<vxArray, void (*)(vxArray *)> xa(viewArray(x, rows, cols), vxDestroyArray),
            ya(viewArray(y, rows, cols), vxDestroyArray), za(z ? viewArray(*z, rows, cols) : nullptr, vxDestroyArray);
        set_patch_XData(o, xa.get());
        set_patch_YData(o, ya.get());
        if (z) set_patch_ZData(o, za.get());
        return;
    }
    std::vector<double> sx, sy, sz;
    NReals xd = columnOf(x, k, rows, sx), yd = columnOf(y, k, rows, sy);
    set_patch_XData_NReals(o, &xd);
    set_patch_YData_NReals(o, &yd);
    if (z) {
        NReals zd = columnOf(*z, k, rows, sz);
        set_patch_ZData_NReals(o, &zd);
    }
}

constexpr int kNextPlotReplace = 2;
constexpr int kSpecNoStyle = 5;
constexpr int kSpecNoMarker = 14;

}  // namespace

void gsPlotFcn(int nlhs, vxArray *plhs[], int number, int nrhs, const vxArray *prhs[]) {
    CommandInterrupts interrupts;
    const CommandInfo *cmd = commandInfo(number);
    if (!cmd) plotError(PlotMsg::UnknownFunctionNumber);

    int firstPair = nrhs, pairs = 0;
    int nData = goCountLeadingArgs(nrhs, prhs, &firstPair, &pairs);
    /* plot(x, y, 'r', s): a line specification before a structure of
     * properties belongs to the data. */
    if (!cmd->lowLevel && pairs > 0 && nData < nrhs && vxIsChar(prhs[nData])) {
        int ls = kSpecNoStyle, mk = kSpecNoMarker;
        ColorPtr c = nullptr;
        if (Matrix_to_ColorSpec(prhs[nData], &c, &ls, &mk) &&
            goCountLeadingArgs(nrhs - nData - 1, prhs + nData + 1, nullptr, nullptr) == 0)
            ++nData;
        destroy_ColorPtr(c);
    }
    const int nPairArgs = nrhs - nData;
    const vxArray **pairArgs = prhs + nData;
    if (nData == 0 && cmd->lowLevel) vxCheckNumArgs(nlhs, 1, 0, 0, 0);
    else vxCheckNumArgs(nlhs, 1, nData, cmd->minData, cmd->maxData);

    /* line(x, y, z) is 3-D. */
    CommandInfo info = *cmd;
    if (number == kCmdLine && nData == 3) info.threeD = true;
    cmd = &info;

    OwnedArrays owned;
    std::vector<Arg> args;
    args.reserve(static_cast<size_t>(nData) + 2);
    for (int i = 0; i < nData; ++i) args.push_back(makeArg(prhs[i], owned));

    MadeObjects made;
    /* The one-matrix form plot(Y) and plot(Y, spec). */
    bool complexY = false;
    if (cmd->plotFamily && (nData == 1 || (nData > 1 && args[1].isChar()))) {
        if (nData > 2) plotError(PlotMsg::NotEnoughInputs);
        checkDims(args[0]);
        Arg y = args[0];
        if (y.isChar()) plotError(PlotMsg::CharacterData);
        if (y.complex) {
            complexY = true;
            Arg im = y;
            im.data = vxGetPi(y.array);
            args.insert(args.begin() + 1, im);
        } else {
            const int n = (y.rows == 1) ? y.cols : y.rows;
            vxArray *x = vxCreateDoubleMatrix(static_cast<size_t>(n), 1, vxREAL);
            owned.arrays.push_back(x);
            for (int i = 0; i < n; ++i) vxGetPr(x)[i] = i + 1;
            args.insert(args.begin(), makeArg(x, owned));
        }
    }

    /* Count the objects group by group. */
    size_t index = 0;
    std::vector<int> groupColumns;
    while (index < args.size())
        groupColumns.push_back(plotCountObjects(args, index, cmd->threeD, complexY, cmd->patchKind));
    /* patch makes one patch of all its columns */
    const bool singlePatch = number == kCmdPatch;
    const int32_t objectClass = cmd->patchKind ? PATCH_object : LINE_object;
    const char *className = cmd->patchKind ? "patch" : "line";

    PropertyReference *parentRef = nullptr; /* the class's, cached by the core */
    ParsedPairs parsed;
    GObject *axes = nullptr;
    vxArray *parentValue = nullptr;
    const NColorPtr *colorOrder = nullptr;
    const LineStyles *styleOrder = nullptr;
    int colorIndex = 0, styleIndex = 0;
    std::vector<double> sx, sy, sz;

    const size_t groupSize = cmd->threeD ? 3 : 2;
    index = 0;
    for (int columns : groupColumns) {
        Arg &x = args[index], &y = args[index + 1];
        Arg *z = cmd->threeD ? &args[index + 2] : nullptr;
        index += groupSize;
        ColorPtr specColor = nullptr;
        int specStyle = kSpecNoStyle, specMarker = kSpecNoMarker;
        std::unique_ptr<WMColor, void (*)(WMColor *)> specColorOwner(nullptr, destroy_ColorPtr);
        const Arg *colourData = nullptr;
        if (index < args.size() && isLineSpecArg(args[index], cmd->patchKind)) {
            if (!Matrix_to_ColorSpec(args[index].array, &specColor, &specStyle, &specMarker))
                plotError(PlotMsg::ColorLinetypeArg);
            specColorOwner.reset(specColor);
            ++index;
        } else if (cmd->patchKind && index < args.size()) {
            colourData = &args[index];
            const vxArray *c = colourData->array;
            const size_t nd = vxGetNumberOfDimensions(c);
            if (nd > 3 || (nd == 3 && vxGetDimensions(c)[2] != 3)) plotError(PlotMsg::CMustBeMxN);
            ++index;
        }
        int rows;
        if (x.cols == 1 && y.cols == 1 && (x.rows == 1 || y.rows == 1)) rows = 1, columns = std::max(x.rows, y.rows);
        else if (x.cols == 1 && y.cols == 1) rows = x.rows, columns = 1;
        else rows = x.rows, columns = std::max(x.cols, y.cols);
        if (z) columns = std::max(columns, z->cols);
        /* Colour data of patches: Cm x Cn, its first plane. */
        int Cm = 0, Cn = 0;
        if (colourData) {
            const size_t *dims = vxGetDimensions(colourData->array);
            Cm = static_cast<int>(dims[0]), Cn = static_cast<int>(dims[1]);
            if (Cm * Cn != 1) {
                if (Cm == 1 && columns == 1) {
                    if (Cn != rows) plotError(PlotMsg::VectorsSameLength);
                    Cm = Cn, Cn = 1;
                } else if (Cm == 1) {
                    if (Cn != columns) plotError(PlotMsg::LengthOfCVector);
                } else if (Cn == 1) {
                    if (Cm != rows) plotError(PlotMsg::LengthOfC);
                } else if (Cm != rows || Cn != columns) {
                    plotError(PlotMsg::SizeOfC);
                }
            }
        }
        if (singlePatch) columns = std::min(columns, 1);

        for (int k = 0; k < columns; ++k) {
            if (utIsInterruptPending()) interrupts.finish();
            GObject *o = asGObject(cmd->patchKind ? new_patch_object() : new_line_object());
            made.add(o);
            if (made.objects.size() == 1) {
                parentRef = goGetParentPropRef(o);
                parsed.count = goParsePropValueArgs(&o, 1, pairArgs, nPairArgs, &parsed.refs, &parsed.values);
                for (int p = 0; p < parsed.count; ++p) {
                    if (parentRef && parsed.refs[p] && parsed.refs[p]->record == parentRef->record) {
                        parentValue = const_cast<vxArray *>(parsed.values[p]);
                        hoReleasePropRef(parsed.refs[p]);
                        for (int q = p + 1; q < parsed.count; ++q)
                            parsed.refs[q - 1] = parsed.refs[q], parsed.values[q - 1] = parsed.values[q];
                        --parsed.count;
                        break;
                    }
                }
                if (!parentValue) {
                    axes = plotDefaultParent(cmd->lowLevel);
                    if (!axes) plotError(PlotMsg::NewplotNoAxes);
                    vxArray *h = vxCreateDoubleMatrix(1, 1, vxREAL);
                    vxGetPr(h)[0] = hoGetHandle(axes);
                    owned.arrays.push_back(h);
                    parentValue = h;
                } else {
                    axes = Matrix_to_GObject(parentValue);
                    if (hoGetClass(axes) != AXES_object) {
                        const char *lead = plotMessage(PlotMsg::BadValueFor).text;
                        prop_Error(lead, utGetClassName(objectClass), "Parent");
                        /* reported even while property errors are held back */
                        vxErrMsgTxt("%s %s property: '%s'", lead, utGetClassName(objectClass), "Parent");
                    }
                    if (!cmd->lowLevel) {
                        const double handle = hoGetHandle(axes);
                        call_newplot(axes);
                        if (handle2gobject(handle) != axes) plotError(PlotMsg::ParentDestroyed, className);
                    }
                }
                colorOrder = get_axis_colorOrder(axes);
                styleOrder = get_axis_linestyleorder(axes);
            }
            {
                PropMarksScope marks(o, 0);
                defaults_ApplyToObject(o, ggo_defaults(axes));
                defaults_SetParent(ggo_defaults(o), ggo_defaults(axes));
            }

            if (cmd->patchKind) {
                set_patch_group(o, k, singlePatch, specColor, colourData, Cm, Cn, x, y, z, rows, colorOrder,
                                colorIndex);
                goSetPropertiesTrapped(&o, 1, parsed.refs, parsed.values, parsed.count);
                if (parentRef) hoSetProperty(o, parentRef, parentValue);
                KDInterface *zoi = ggo_zoi(o);
                if (zoi && zoi->getState() < ZO_STATE_ALIVE) zoiActivate(zoi);
                continue;
            }
            /* Style: the line specification's, else the style order's, which steps on
             * after each colour cycle (or on every line when the line specification names
             * the colour). */
            const int marker = specMarker == kSpecNoMarker ? 13 : specMarker;
            const int styleCount = styleOrder && styleOrder->specs ? std::max(1, styleOrder->specs->count) : 1;
            const int colorCount = colorOrder ? colorOrder->count : 0;
            if (specStyle == kSpecNoStyle) {
                if (specMarker == kSpecNoMarker) {
                    const int s = styleIndex % styleCount;
                    set_line_LineStyle(o, styleOrder ? styleOrder->lineStyles[s] : 0);
                    set_line_Marker(o, styleOrder ? styleOrder->markers[s] : 13);
                    if (specColor || (colorCount > 0 && colorIndex == colorCount - 1))
                        styleIndex = (styleIndex + 1) % styleCount;
                } else {
                    set_line_LineStyle(o, 4);
                    set_line_Marker(o, marker);
                }
            } else {
                set_line_LineStyle(o, specStyle);
                set_line_Marker(o, marker);
            }
            if (specColor) {
                set_line_Color(o, specColor);
            } else if (colorCount > 0) {
                set_line_Color(o, colorOrder->colors[colorIndex]);
                colorIndex = (colorIndex + 1) % colorCount;
            }

            NReals xd = columnOf(x, k, rows, sx), yd = columnOf(y, k, rows, sy);
            set_line_XData(o, &xd);
            set_line_YData(o, &yd);
            if (z) {
                NReals zd = columnOf(*z, k, rows, sz);
                set_line_ZData(o, &zd);
            }
            goSetPropertiesTrapped(&o, 1, parsed.refs, parsed.values, parsed.count);
            if (parentRef) hoSetProperty(o, parentRef, parentValue);
            /* A listener told of the line may fail (out of memory, say):
             * its error reaches the caller as a host error. */
            KDInterface *zoi = ggo_zoi(o);
            try {
                if (zoi && zoi->getState() < ZO_STATE_ALIVE) zoiActivate(zoi);
            } catch (const Exception &e) {
                kdRaiseHostError(e);
            }
        }
    }

    if (made.objects.empty() && nData == 0) {
        GObject *o = asGObject(cmd->patchKind ? new_patch_object() : new_line_object());
        made.add(o);
        struct LowLevel {
            static GObject *parent(GObject *) { return plotDefaultParent(true); }
        };
        goApplyCreateArgs(&o, 1, nPairArgs, pairArgs, LowLevel::parent, nullptr);
        axes = get_parent_axes(o);
    } else if (!made.objects.empty() && !cmd->lowLevel && axes && get_axis_nextplot(axes) == kNextPlotReplace) {
        resetAxes(axes, *cmd);
    }

    if (nlhs != 0) {
        if (made.objects.size() == 1) {
            plhs[0] = zodObjectToVxArray(made.objects[0]);
        } else {
            NReals list{static_cast<int>(made.handles.size()), made.handles.data()};
            plhs[0] = zodObjectListToVxArray(&list);
        }
    }
    made.keep = true;

    std::vector<GObject *> alive;
    for (size_t i = 0; i < made.objects.size(); ++i) {
        GObject *o = handle2gobject(made.handles[i]);
        if (!o) continue;
        goCallCreateFcn(o);
        if (handle2gobject(made.handles[i]) == o) alive.push_back(o);
    }
    g_kdFlags.drawNow = 1;
    for (GObject *o : alive) GO_SetDirty(o, 1);
    g_kdFlags.drawNow = 0;
    interrupts.finish();
}

/* ============================================================ the gateways */

KD_GATEWAY(kdLine) { gsPlotFcn(nlhs, plhs, kCmdLine, nrhs, prhs); }
KD_GATEWAY(kdPlot) { gsPlotFcn(nlhs, plhs, kCmdPlot, nrhs, prhs); }
KD_GATEWAY(kdPlot3) { gsPlotFcn(nlhs, plhs, kCmdPlot3, nrhs, prhs); }
KD_GATEWAY(kdLoglog) { gsPlotFcn(nlhs, plhs, kCmdLoglog, nrhs, prhs); }
KD_GATEWAY(kdSemilogx) { gsPlotFcn(nlhs, plhs, kCmdSemilogx, nrhs, prhs); }
KD_GATEWAY(kdSemilogy) { gsPlotFcn(nlhs, plhs, kCmdSemilogy, nrhs, prhs); }
KD_GATEWAY(kdPatch) { gsPlotFcn(nlhs, plhs, kCmdPatch, nrhs, prhs); }
KD_GATEWAY(kdFill) { gsPlotFcn(nlhs, plhs, kCmdFill, nrhs, prhs); }
KD_GATEWAY(kdFill3) { gsPlotFcn(nlhs, plhs, kCmdFill3, nrhs, prhs); }
