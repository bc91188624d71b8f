/* figure_writer.cpp — a tree of objects written as a host-language function
 * file with a companion variable file, the short value display of the
 * listings, and the set of figures saved as FIG-files.
 *
 * Divisions: state; file names; the file; values; display; FIG-files.
 */
#include "bridge/figure_writer.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_set>

#include "bridge/bridge_messages.h"
#include "core/objects.h"
#include "core/value_conversion.h"
#include "core/value_records.h"
#include "sv.h"
#include "ut.h"
#include "vfl.h"
#include "vx.h"

/* ================================================================== state */

namespace {

/* One write at a time: the M-file's path and then the companion file's,
 * the values stored so far, the companion file once opened, the last
 * variable name made. */
std::string g_path;
uint32_t g_savedCount = 0;
vflFile *g_vflFile = nullptr;
char g_vflName[16];

constexpr uint32_t kMaxStoredValues = UINT32_MAX;

bool is_separator(char c) { return c == '\\' || c == '/'; }

}  // namespace

uint32_t gs_saved_variable_count() { return g_savedCount; }
void gs_set_saved_variable_count(uint32_t count) { g_savedCount = count; }

/* ============================================================= file names */

/* Both separators count: "\" as users of the host type it, "/" as this
 * platform writes it. */
void gs_fix_mfile_name(char *name) {
    if (!name) return;
    for (size_t i = std::strlen(name); i-- > 0;) {
        if (is_separator(name[i])) break;
        if (name[i] != '.') continue;
        const char *rest = name + i;
        if ((rest[1] == 'm' || rest[1] == 'M') && rest[2] == '\0')
            name[i] = '\0';
        else
            name[i] = '_';
    }
}

const char *gs_mfile_function_name(const char *base) {
    if (!base) return "";
    const char *name = base;
    for (const char *p = base; *p; ++p)
        if (is_separator(*p)) name = p + 1;
    return name;
}

/* =============================================================== the file */

namespace {

constexpr const char *kHeader =
    "% This is the machine-generated representation of a Kodavine object\n"
    "% and its children.  Note that handle values may change when these objects\n"
    "% are re-created. This may cause problems with any callbacks written to\n"
    "% depend on the value of the handle at the time the object was saved.\n"
    "% This problem is solved by saving the output as a FIG-file.\n"
    "%\n"
    "% To reopen this object, just type the name of the M-file at the VORMEL\n"
    "% prompt. The M-file and its associated VFL-file must be on your path.\n"
    "% \n"
    "% NOTE: certain newer features in VORMEL may not have been saved in this\n"
    "% M-file due to limitations of this format, which has been superseded by\n"
    "% FIG-files.  Figures which have been annotated using the plot editor tools\n"
    "% are incompatible with the M-file/VFL-file format, and should be saved as\n"
    "% FIG-files.\n"
    "\n"
    "[path, name] = fileparts(which(mfilename));\n"
    "vflname = fullfile(path, [name '.vfl']);\n"
    "\n";

constexpr const char *kLoadLine = "if (exist(vflname,'file')), load(vflname), else load([name '.vfl']), end";

/* Closes what a write opened, however the write ends. */
struct WriteFiles {
    std::FILE *mfile = nullptr;
    ~WriteFiles() {
        if (mfile) std::fclose(mfile);
        if (g_vflFile) vflClose(g_vflFile);
        g_vflFile = nullptr;
    }
};

}  // namespace

void vorm_gs_write(GObject *o, const char *name) {
    if (!o) return;
    std::unique_ptr<char, decltype(&utFree)> base(utStrdup(name ? name : "no_name"), utFree);
    if (name) gs_fix_mfile_name(base.get());

    WriteFiles files;
    g_path = ioAddFilenameExt(base.get(), ".m");
    files.mfile = ioFopenErrorChk(g_path.c_str(), "w");
    g_path = ioAddFilenameExt(base.get(), ".vfl");
    g_savedCount = 0;
    std::FILE *fp = files.mfile;

    std::fprintf(fp, "function fig = %s()\n", gs_mfile_function_name(base.get()));
    std::fputs(kHeader, fp);
    const long loadLine = std::ftell(fp);
    std::fprintf(fp, "%s\n\n", kLoadLine);

    goWriteObjectScript(o, fp);
    std::fputs("if nargout > 0, fig = h0; end\n", fp);

    /* Without stored values the load line would fail when run: it becomes
     * blanks of its own length, which keeps the rest of the file in place. */
    if (g_savedCount == 0 && loadLine >= 0 && std::fseek(fp, loadLine, SEEK_SET) == 0)
        std::fprintf(fp, "%*s", static_cast<int>(std::strlen(kLoadLine)), " ");

    /* A file the disk did not take whole is reported, not left for the
     * user to find truncated. */
    const bool mfileWritten = !std::ferror(fp);
    files.mfile = nullptr;
    const bool mfileOk = std::fclose(fp) == 0 && mfileWritten;
    bool vflOk = true;
    if (g_vflFile) {
        vflOk = vflClose(g_vflFile);
        g_vflFile = nullptr;
    }
    if (!mfileOk || !vflOk) ioErrorMsg(ioERR_WRITE);
}

/* ================================================================= values */

namespace {

using CharCode = std::make_unsigned_t<vxChar>;

/* A character's bytes as the M-file spells it: the low byte, or the high
 * byte and then the low one when the high byte leads a multibyte pair. */
struct CharBytes {
    unsigned first;
    int second; /* -1 when there is none */
};

CharBytes char_bytes(vxChar c) {
    const unsigned code = static_cast<CharCode>(c);
    const unsigned high = (code >> 8) & 0xffu, low = code & 0xffu;
    if (high && utIsMultiByteLead(static_cast<int>(high))) return {high, static_cast<int>(low)};
    return {low, -1};
}

bool is_row_of_doubles(const vxArray *v) {
    return vxIsDouble(v) && vxGetNumberOfDimensions(v) == 2 && vxGetM(v) <= 1 && vxGetN(v) <= 6;
}

/* A text that its inline form would not give back whole goes to the
 * companion file: a code above one byte that is no multibyte pair would
 * lose its high byte. */
bool text_fits_inline(const vxArray *v) {
    if (!vxIsChar(v) || vxGetNumberOfDimensions(v) != 2 || vxGetM(v) > 10 || vxGetN(v) > 79) return false;
    if (gs_has_newline(v)) return false;
    const vxChar *chars = vxGetChars(v);
    const size_t n = vxGetNumberOfElements(v);
    for (size_t k = 0; k < n; ++k) {
        const unsigned code = static_cast<CharCode>(chars[k]);
        if (code > 0xffu && char_bytes(chars[k]).second < 0) return false;
    }
    return true;
}

void write_number(std::FILE *stream, double x) {
    if (std::isnan(x))
        std::fputs("NaN", stream);
    else if (std::isinf(x))
        std::fputs(x > 0 ? "Inf" : "-Inf", stream);
    else
        std::fprintf(stream, "%.16g", x);
}

void write_doubles(std::FILE *stream, const vxArray *v) {
    const size_t n = vxGetNumberOfElements(v);
    const double *pr = vxGetPr(v);
    if (n == 1) {
        write_number(stream, pr[0]);
        return;
    }
    std::fputc('[', stream);
    for (size_t k = 0; k < n; ++k) {
        if (k) std::fputc(' ', stream);
        write_number(stream, pr[k]);
    }
    std::fputc(']', stream);
}

/* 'abc', or ['abc';'def'] for more rows.  A NUL is spelt ',0, between two
 * quoted pieces, which reads back only inside brackets: a text holding
 * one is bracketed even as a single row. */
void write_text(std::FILE *stream, const vxArray *v) {
    const size_t rows = vxGetM(v), cols = vxGetN(v);
    if (rows == 0 || cols == 0) {
        std::fputs("''", stream);
        return;
    }
    const vxChar *chars = vxGetChars(v);
    bool hasNul = false;
    for (size_t k = 0; k < rows * cols; ++k)
        if (char_bytes(chars[k]).first == 0) hasNul = true;
    const bool brackets = rows > 1 || hasNul;
    if (brackets) std::fputc('[', stream);
    std::fputc('\'', stream);
    for (size_t r = 0; r < rows; ++r) {
        if (r) std::fputs("';'", stream);
        for (size_t c = 0; c < cols; ++c) {
            const CharBytes b = char_bytes(chars[r + c * rows]);
            if (b.first == '\'')
                std::fputs("''", stream);
            else if (b.first == 0)
                std::fputs("',0,'", stream);
            else
                std::fputc(static_cast<int>(b.first), stream);
            if (b.second >= 0) std::fputc(b.second, stream);
        }
    }
    std::fputc('\'', stream);
    if (brackets) std::fputc(']', stream);
}

}  // namespace

bool gs_roundtrips(const double *values, size_t count) {
    char buf[64];
    for (size_t k = 0; k < count; ++k) {
        std::snprintf(buf, sizeof buf, "%.16g", values[k]);
        double back = 0;
        if (std::sscanf(buf, "%lf", &back) != 1 || !utEqualWithinEps(back, values[k])) return false;
    }
    return true;
}

bool gs_has_newline(const vxArray *value) {
    if (!value || !vxIsChar(value)) return false;
    const vxChar *chars = vxGetChars(value);
    const size_t n = vxGetNumberOfElements(value);
    for (size_t k = 0; k < n; ++k)
        if (chars[k] == '\n' || chars[k] == '\r') return true;
    return false;
}

const char *gs_next_vfl_name() {
    if (g_savedCount >= kMaxStoredValues) vxErrMsgTxt("%s", bridgeMessageText(BridgeMsg::TooManyStoredValues));
    std::snprintf(g_vflName, sizeof g_vflName, "vfl%u", static_cast<unsigned>(g_savedCount));
    return g_vflName;
}

void gs_save_vfl_variable(const vxArray *value, const char *name) {
    if (!g_vflFile) {
        g_vflFile = vflOpen(g_path.c_str(), "w");
        if (!g_vflFile) vxErrMsgTxt(bridgeMessageText(BridgeMsg::CompanionFileNotOpened), g_path.c_str());
    }
    ++g_savedCount;
    if (!vflPutVariable(g_vflFile, name, value)) ioErrorMsg(ioERR_WRITE);
}

/* Complex values go to the companion file: their inline form would keep
 * only the real parts. */
const char *gs_write_value(std::FILE *stream, const vxArray *value) {
    if (value && is_row_of_doubles(value) && !vxIsComplex(value) &&
        gs_roundtrips(vxGetPr(value), vxGetNumberOfElements(value))) {
        write_doubles(stream, value);
        return nullptr;
    }
    if (value && text_fits_inline(value)) {
        write_text(stream, value);
        return nullptr;
    }
    const char *name = gs_next_vfl_name();
    gs_save_vfl_variable(value, name);
    return name;
}

void gs_write_named_value(std::FILE *stream, const char *name, const vxArray *value) {
    std::fprintf(stream, "'%s',", name ? name : "");
    if (const char *variable = gs_write_value(stream, value)) std::fputs(variable, stream);
}

/* ================================================================ display */

void gs_ioprint_vfl(const vxArray *value) {
    if (!value) return;
    const size_t ndim = vxGetNumberOfDimensions(value);
    const size_t *dims = vxGetDimensions(value);
    if (ndim == 2 && is_row_of_doubles(value)) {
        const double *pr = vxGetPr(value);
        const size_t n = vxGetNumberOfElements(value);
        utPrintf("[");
        for (size_t k = 0; k < n; ++k) {
            const char *sep = k + 1 < n ? " " : "";
            const double x = pr[k];
            if (std::isnan(x))
                utPrintf("%s%s", "NaN", sep);
            else if (std::isinf(x))
                utPrintf("%s%s", x > 0 ? "Inf" : "-Inf", sep);
            else
                utPrintf("%g%s", x, sep);
        }
        utPrintf("]");
        return;
    }
    if (ndim == 2 && vxIsChar(value) && dims[0] <= 10 && dims[1] <= 79) {
        struct FreeRows {
            void operator()(NStrings *r) const { free_NStrings(r); }
        };
        std::unique_ptr<NStrings, FreeRows> rows(Matrix_to_NStrings(value));
        const int count = rows ? rows->count : 0;
        /* No rows at all is the empty text too. */
        if (count == 0) utPrintf("''");
        for (int r = 0; r < count; ++r) {
            if (count > 1) utPrintf("\n\t\t");
            const char *row = rows->strings[r];
            if (!row || !*row)
                utPrintf("''");
            else
                utPrintf("%s", row);
        }
        return;
    }
    utPrintf("[ (%llu", static_cast<unsigned long long>(ndim ? dims[0] : 0));
    for (size_t k = 1; k < ndim; ++k) utPrintf(" by %llu", static_cast<unsigned long long>(dims[k]));
    utPrintf(") %s array]", vxGetClassName(value));
}

/* ============================================================== FIG-files */

namespace {

/* Made on the first addition; absent until then. */
std::unordered_set<const GObject *> *g_figFileSet = nullptr;

}  // namespace

bool isFigureSavedAsFigFile(const GObject *figure) {
    return g_figFileSet && figure && g_figFileSet->count(figure) != 0;
}

void setFigureSavedAsFigFile(const GObject *figure, bool saved) {
    if (!figure) return;
    try {
        if (!g_figFileSet) g_figFileSet = new std::unordered_set<const GObject *>;
        if (saved)
            g_figFileSet->insert(figure);
        else
            g_figFileSet->erase(figure);
    } catch (const std::bad_alloc &) { /* the figure is not marked; nothing more */
    }
}

void forgetFigureSavedAsFigFile(const GObject *o) {
    if (g_figFileSet && o) g_figFileSet->erase(o);
}
