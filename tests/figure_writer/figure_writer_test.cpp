/* figure_writer_test.cpp — a tree written as an M-file and its companion
 * variable file: names, inline values and stored ones, the statements of
 * the tree, the load line, the hooks, the errors; the listing form; the
 * FIG-file set; which axes properties count as manual. */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "axes/axes_services.h"
#include "bridge/figure_writer.h"
#include "core/class_support.h"
#include "core/converters.h"
#include "core/kd_fixture.h"
#include "core/property.h"
#include "core/property_access.h"
#include "support/host_capture.h"
#include "vfl.h"

namespace {

namespace fs = std::filesystem;
using kdtest::errorOf;
using kdtest::outputOf;

// Objects are written out as an M-file plus a variable file, and both are read back and compared
// with the exact text and arrays expected. The fixture gives each test its own directory, creates
// objects with their parent, and returns the text of a written file. The statements helper strips
// the fixed header, load line and last line, so that most tests compare only what the tree
// produced. Values are tested alone for their inline form and through a line's UserData for their
// stored form. The later tests cover the listing form, the set of figures saved as FIG-files, and
// the rule for manual axes properties.
const char *const kHeader =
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
// This line occupies 72 characters. When nothing is stored the writer leaves 72 blanks in its
// place, so the statements begin at the same offset either way.
const std::string kLoadLine = "if (exist(vflname,'file')), load(vflname), else load([name '.vfl']), end";

std::string fileText(const fs::path &p) {
    // Binary mode keeps line ends as written. A file that cannot be opened yields an empty string,
    // so a missing file fails the comparison rather than stopping the test.
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

/* The variables of a companion file, in order. */
std::vector<std::pair<std::string, vxArray *>> companion(const fs::path &p) {
    std::vector<std::pair<std::string, vxArray *>> vars;
    vflFile *f = vflOpen(p.c_str(), "r");
    EXPECT_NE(f, nullptr) << p;
    // The name is copied into each pair as it is read, because this pointer is set anew for every
    // variable. The arrays pass to the caller, which destroys them.
    const char *name = nullptr;
    while (vxArray *a = f ? vflGetNextVariable(f, &name) : nullptr) vars.emplace_back(name, a);
    vflClose(f);
    return vars;
}

/* The statements after the frame of a written file. */
std::string statements(const std::string &text) {
    size_t start = text.find(kHeader);
    if (start == std::string::npos) return "<no header>";
    // The extra 2 skips the line feed that ends the load line and the empty line after it. It also
    // holds for the blanked form, which has the same length.
    start += std::strlen(kHeader) + kLoadLine.size() + 2;
    const std::string tail = "if nargout > 0, fig = h0; end\n";
    // The size test comes first: without it, a short text could make the subtraction wrap or let
    // header and tail overlap.
    if (text.size() < start + tail.size() || text.compare(text.size() - tail.size(), tail.size(), tail) != 0)
        return "<no tail>";
    return text.substr(start, text.size() - start - tail.size());
}

class Writer : public kdtest::Started {
protected:
    void SetUp() override {
        kdtest::Started::SetUp();
        // The test's name and the process id go into the directory name, so tests running side by
        // side do not overwrite each other's files.
        dir_ = fs::temp_directory_path() /
               ("kd_fw_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                std::to_string(getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        fs::remove_all(dir_);
        kdtest::Started::TearDown();
    }

    /* An object made as a creation command makes it, Parent last. */
    GObject *create(int32_t classId, GObject *parent) {
        GObject *o = asGObject(utCreateQNObject(classId));
        // The arguments form a name and value pair, as a creation command would receive them. The
        // parent therefore arrives during creation, when defaults set on the ancestors can still
        // take effect.
        const vxArray *args[2] = {vxCreateString("Parent"), vxCreateDoubleScalar(hoGetHandle(parent))};
        goApplyCreateArgs(&o, 1, 2, args, nullptr, nullptr);
        return o;
    }
    /* A line in an axes in a figure: written alone, it is h0. */
    GObject *line() { return create(LINE_object, create(AXES_object, create(FIGURE_object, root))); }
    // Give a name without dots: the writer turns them into underscores, so "a.b" would be written
    // to a_b.m while this reads a.b.m. The variable file stays in the directory for the caller to
    // open.
    std::string write(GObject *o, const std::string &name) {
        vorm_gs_write(o, (dir_ / name).c_str());
        return fileText(dir_ / (name + ".m"));
    }

    fs::path dir_;
};

/* ================================================================= names */

TEST(WriterNames, FixedNamesAndFunctionNames) {
    struct Row {
        const char *given, *fixed, *function;
    };
    // Only dots in the last path part change: a final .m of either case is cut, other dots become
    // underscores. So "dir.v2/my.fig.M" keeps its directory and ends in my_fig, while the dot in
    // "a.m/b" stays because a directory name holds it.
    const Row rows[] = {
        {"figs\\my.plot.m", "figs\\my_plot", "my_plot"},
        {"old.d\\fig", "old.d\\fig", "fig"},
        {"old.d/fig", "old.d/fig", "fig"},
        {"dir.v2/my.fig.M", "dir.v2/my_fig", "my_fig"},
        {"a.mat", "a_mat", "a_mat"},
        {"x.m.m", "x", "x"}, /* each dot is judged by what follows it then */
        {"a.m/b", "a.m/b", "b"},
        {"a\\b/c.d", "a\\b/c_d", "c_d"},
        {"plain", "plain", "plain"},
        {".m", "", ""},
    };
    for (const Row &r : rows) {
        // The name is fixed in place, so the literal is copied with its terminator into a writable
        // buffer. The function name is then taken from the fixed text.
        std::vector<char> buf(r.given, r.given + std::strlen(r.given) + 1);
        gs_fix_mfile_name(buf.data());
        EXPECT_STREQ(buf.data(), r.fixed) << r.given;
        EXPECT_STREQ(gs_mfile_function_name(buf.data()), r.function) << r.given;
    }
}

TEST_F(Writer, FileNamesOnDisk) {
    GObject *fig = create(FIGURE_object, root);
    fs::create_directories(dir_ / "old.d");
    vorm_gs_write(fig, (dir_ / "old.d/fig").c_str());
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // text begins with this line.
    EXPECT_EQ(fileText(dir_ / "old.d/fig.m").rfind("function fig = fig()\n", 0), 0u);
    // Without a file name the writer uses no_name in the current directory, so the test moves into
    // its own directory first.
    fs::current_path(dir_);
    vorm_gs_write(fig, nullptr);
    EXPECT_EQ(fileText(dir_ / "no_name.m").rfind("function fig = no_name()\n", 0), 0u);
    EXPECT_FALSE(fs::exists(dir_ / "no_name.vfl"));
    // A 2 by 2 matrix has no inline form, which forces a variable file and shows that it takes the
    // same fixed name as the M-file.
    GO_Set(fig, "UserData", vxCreateDoubleMatrix(2, 2, vxREAL));
    vorm_gs_write(fig, (dir_ / "my.plot.m").c_str());
    EXPECT_EQ(fileText(dir_ / "my_plot.m").rfind("function fig = my_plot()\n", 0), 0u);
    EXPECT_EQ(companion(dir_ / "my_plot.vfl").size(), 1u);
}

/* ================================================================ values */

/* What gs_write_value writes inline, or "" when it stores the value. */
std::string inlineForm(const vxArray *v) {
    std::FILE *f = std::tmpfile();
    const char *stored = gs_write_value(f, v);
    // A stream must be repositioned between writing and reading; without this the read would not
    // start at the written text.
    std::rewind(f);
    char buf[512] = {};
    size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    // A returned name means the value was stored; null means its text is already in the stream.
    return stored ? "" : std::string(buf, n);
}

vxArray *row(std::vector<double> values) {
    vxArray *a = vxCreateDoubleMatrix(1, values.size(), vxREAL);
    for (size_t k = 0; k < values.size(); ++k) vxGetPr(a)[k] = values[k];
    return a;
}

// The length is passed along, so a text with a zero character inside, such as the three characters
// a, 0, b, is not cut short.
vxArray *chars(const std::string &s) { return vxCreateStringFromNChars(s.data(), s.size()); }

TEST_F(Writer, ValuesWrittenInline) {
    const double inf = std::numeric_limits<double>::infinity();
    const char *rows2[] = {"abc", "def"};
    // Numbers are printed with 16 significant digits, so 1/3 becomes 0.3333333333333333 while 0.1
    // stays short. Empty matrices of either shape become [], and character arrays without columns
    // become ''. Quotes inside a text are doubled.
    struct Case {
        vxArray *value;
        const char *text;
    } cases[] = {
        {vxCreateDoubleScalar(0.1), "0.1"},
        {row({1, 2, 3}), "[1 2 3]"},
        {row({1, 2, 3, 4, 5, 6.5}), "[1 2 3 4 5 6.5]"},
        {vxCreateDoubleMatrix(0, 0, vxREAL), "[]"},
        {vxCreateDoubleMatrix(1, 0, vxREAL), "[]"},
        {vxCreateDoubleScalar(inf), "Inf"},
        {row({1, -inf}), "[1 -Inf]"},
        {vxCreateDoubleScalar(-0.0), "-0"},
        {vxCreateDoubleScalar(1e308), "1e+308"},
        {vxCreateDoubleScalar(1.0 / 3), "0.3333333333333333"},
        {chars("don't"), "'don''t'"},
        {vxCreateCharMatrixFromStrings(2, rows2), "['abc';'def']"},
        {chars(""), "''"},
        {vxCreateCharArray(2, std::vector<size_t>{0, 5}.data()), "''"},
        {chars(std::string("a\0b", 3)), "['a',0,'b']"}, /* only brackets join the pieces */
    };
    for (const Case &c : cases) EXPECT_EQ(inlineForm(c.value), c.text) << c.text;
    // 79 characters is the longest row still written inline; the next test stores one of 80.
    EXPECT_EQ(inlineForm(chars(std::string(79, 'x'))), "'" + std::string(79, 'x') + "'");
    EXPECT_EQ(gs_saved_variable_count(), 0u) << "nothing was stored";
}

/* Each value as a line's UserData: it goes to the companion file, the
 * statement names it, and it reads back as it was. */
TEST_F(Writer, ValuesStoredInTheCompanionFile) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<const char *> elevenRows(11, "r");
    vxArray *eleven = vxCreateCharMatrixFromStrings(11, elevenRows.data());
    // A real scalar would be written inline. It is the imaginary part that sends this one to the
    // variable file.
    vxArray *complexValue = vxCreateDoubleMatrix(1, 1, vxCOMPLEX);
    *vxGetPr(complexValue) = 1;
    *vxGetPi(complexValue) = 2;
    // Several rows sit just past an inline limit: seven elements where six fit, 80 columns where
    // 79 fit. The largest double is finite, but at 16 digits it prints as 1.797693134862316e+308,
    // which reads back as infinity, so it must be stored.
    struct Case {
        const char *what;
        vxArray *value;
    } cases[] = {
        {"a 1x7 row", row({1, 2, 3, 4, 5, 6, 7})},
        {"a 2x2 matrix", vxCreateDoubleMatrix(2, 2, vxREAL)},
        {"a column", vxCreateDoubleMatrix(2, 1, vxREAL)},
        {"NaN", vxCreateDoubleScalar(nan)},
        {"a value that prints past the largest double", vxCreateDoubleScalar(1.7976931348623157e308)},
        {"a complex value", complexValue},
        {"a logical", vxCreateLogicalScalar(true)},
        {"an integer", vxCreateNumericMatrix(1, 1, vxINT8_CLASS, vxREAL)},
        {"a cell", vxCreateCellMatrix(1, 2)},
        {"a text with a line feed", chars("a\nb")},
        {"a text with a carriage return", chars("a\rb")},
        {"eleven rows", eleven},
        {"80 columns", chars(std::string(80, 'y'))},
    };
    for (const Case &c : cases) {
        GObject *l = line();
        GO_Set(l, "UserData", c.value);
        const std::string text = write(l, "stored");
        // A line written alone is h0 and has no Parent pair. The name is vfl0 in every round,
        // since each write starts its numbering again.
        EXPECT_EQ(statements(text), "h0 = line('UserData',vfl0);\n") << c.what;
        EXPECT_NE(text.find(kLoadLine + "\n\n"), std::string::npos) << c.what << ": the load line stays";
        auto vars = companion(dir_ / "stored.vfl");
        ASSERT_EQ(vars.size(), 1u) << c.what;
        EXPECT_EQ(vars[0].first, "vfl0");
        // The last argument 1 lets NaN equal NaN; without it the NaN row could not pass.
        EXPECT_TRUE(vxAreMatricesEqualNanOptional(vars[0].second, c.value, 1)) << c.what;
        EXPECT_EQ(vxIsComplex(vars[0].second), vxIsComplex(c.value)) << c.what;
        for (auto &v : vars) vxDestroyArray(v.second);
        HO_Delete(l);
    }
}

TEST_F(Writer, TheStoredValuesCounter) {
    // 4294967294 is the last number handed out. At UINT32_MAX the call raises an error instead of
    // wrapping to 0, which would reuse the name vfl0.
    gs_set_saved_variable_count(UINT32_MAX - 1);
    EXPECT_STREQ(gs_next_vfl_name(), "vfl4294967294");
    gs_set_saved_variable_count(UINT32_MAX);
    EXPECT_EQ(errorOf([] { gs_next_vfl_name(); }), "Maximum number of matrices added to saved Kodavine M-file");
    // The counter is shared by the whole program, so it is put back for whatever runs next.
    gs_set_saved_variable_count(0);
}

/* ================================================================= trees */

TEST_F(Writer, ATreeEndToEnd) {
    GObject *fig = create(FIGURE_object, root);
    GO_Set(fig, "Tag", chars("main"));
    GObject *ax = create(AXES_object, fig);
    vxArray *magic = vxCreateDoubleMatrix(3, 3, vxREAL);
    // Multiplying by 7 modulo 9 visits each remainder once, giving 1, 8, 6 and so on: nine
    // different values, so a misplaced element would show.
    for (int k = 0; k < 9; ++k) vxGetPr(magic)[k] = (k * 7) % 9 + 1;
    GO_Set(ax, "UserData", magic);
    GObject *first = create(LINE_object, ax);
    GO_Set(first, "Tag", chars("don't"));
    GO_Set(first, "ButtonDownFcn", chars("disp('hit')"));
    GObject *second = create(LINE_object, ax);
    GO_Set(second, "UserData", row({1, 2, 3}));
    GO_Set(second, "Visible", chars("off"));
    /* An own default of the figure, and the default a line now inherits
     * from it: the second line's Tag is the factory value, which no longer
     * is the value in effect; the third line takes the default at creation,
     * which differs from the factory value. */
    GO_Set(fig, "DefaultLineTag", chars("x"));
    // Neither this axes nor the line below it may appear in the text, although the line itself was
    // not marked.
    GObject *hidden = create(AXES_object, fig);
    GO_Set(hidden, "Serializable", chars("off"));
    GO_Set(create(LINE_object, hidden), "Tag", chars("never written"));
    GObject *third = create(LINE_object, ax);
    GO_Set(third, "UserData", vxCreateDoubleScalar(std::numeric_limits<double>::quiet_NaN()));

    const std::string text = write(fig, "tree");
    // The number in a handle name is the depth in the tree, so all three lines reuse h2; a
    // variable is needed only while its own children are written. Properties come in alphabetical
    // order, and the default appears under the class's registered name, line in lower case.
    EXPECT_EQ(text, std::string("function fig = tree()\n") + kHeader + kLoadLine +
                        "\n\n"
                        "h0 = figure('Tag','main', ...\n"
                        "\t'DefaultlineTag','x');\n"
                        "h1 = axes('Parent',h0, ...\n"
                        "\t'UserData',vfl0);\n"
                        "h2 = line('Parent',h1, ...\n"
                        "\t'ButtonDownFcn','disp(''hit'')', ...\n"
                        "\t'Tag','don''t');\n"
                        "h2 = line('Parent',h1, ...\n"
                        "\t'Tag','', ...\n"
                        "\t'UserData',[1 2 3], ...\n"
                        "\t'Visible','off');\n"
                        "h2 = line('Parent',h1, ...\n"
                        "\t'Tag','x', ...\n"
                        "\t'UserData',vfl1);\n"
                        "if nargout > 0, fig = h0; end\n");
    auto vars = companion(dir_ / "tree.vfl");
    // Only two names are used up: the matrix takes vfl0 and the NaN vfl1, while [1 2 3] went
    // inline and took none.
    ASSERT_EQ(vars.size(), 2u);
    EXPECT_EQ(vars[0].first, "vfl0");
    EXPECT_TRUE(vxAreMatricesEqualNanOptional(vars[0].second, magic, 0));
    EXPECT_EQ(vars[1].first, "vfl1");
    EXPECT_TRUE(std::isnan(vxGetScalar(vars[1].second)));
    for (auto &v : vars) vxDestroyArray(v.second);
    // The write must leave property errors enabled and the script depth at 0, or later property
    // calls would behave differently.
    EXPECT_TRUE(goPropertyErrorsEnabled());
    EXPECT_EQ(goScriptDepth(), 0);
}

TEST_F(Writer, WithoutStoredValuesTheLoadLineIsBlankedAndNoCompanionFileIsMade) {
    GObject *fig = create(FIGURE_object, root);
    create(AXES_object, fig);
    fs::create_directories(dir_);
    const std::string text = write(fig, "plain");
    ASSERT_EQ(kLoadLine.size(), 72u);
    const std::string blanks = std::string(72, ' ') + "\n\n";
    EXPECT_EQ(text, std::string("function fig = plain()\n") + kHeader + blanks +
                        "h0 = figure;\n"
                        "h1 = axes('Parent',h0);\n"
                        "if nargout > 0, fig = h0; end\n");
    EXPECT_FALSE(fs::exists(dir_ / "plain.vfl"));
}

TEST_F(Writer, UnitsFontUnitsAndViewComeFirst) {
    /* A class of the test's own with those names, a read-only record and a
     * record not marked for saving. */
    static int32_t ORDERED_object = -1;
    // The records are static because the published class keeps pointing at them after the test
    // body ends. It also lets the accessors use them without capturing, as plain function pointers
    // require, and find their slot by subtracting the array's start.
    static PropertyRecord records[6];
    static PropertyRecord *pointers[6];
    struct Data {
        double values[6];
    };
    static GraphicsClass cls{&ORDERED_object, {6, pointers}, sizeof(Data), nullptr, nullptr};
    const char *names[6] = {"Alpha", "FontUnits", "ReadOnly", "Units", "View", "Zeta"};
    // 0x3ef lacks bit 0x10, the mark for saving, and 0x3fe lacks bit 0x1, the one for setting.
    // FontUnits and ReadOnly are therefore left out, yet View is written although it lacks the
    // save mark as well.
    const uint32_t flags[6] = {0x3ff, 0x3ef /* not saved */, 0x3fe /* not settable */, 0x3ff, 0x3ef, 0x3ff};
    for (int k = 0; k < 6; ++k) {
        records[k] = prop_WithConverters(
            prop_Record(
                names[k],
                [](GObject *o, const PropertyRecord *rec) {
                    return double_cell(static_cast<Data *>(ggo_private(o))->values[rec - records]);
                },
                [](GObject *o, ValueCell v, const PropertyRecord *rec) {
                    static_cast<Data *>(ggo_private(o))->values[rec - records] = v.d;
                },
                flags[k], kVisPublic, kTypeDouble),
            get_Real_as_Matrix, conv_Real);
        pointers[k] = &records[k];
    }
    // The records are filled before this point, then the class is registered and published, and
    // only then is an object created from it.
    ORDERED_object = utRegisterObjectClass("ordered", GObject_class, [] { return asHObject(goNewClassObject(cls)); });
    goPublishClass(cls, nullptr);
    GObject *o = asGObject(utCreateQNObject(ORDERED_object));
    // Each slot holds its index plus one, so the text identifies its source: Units is slot 3 and
    // prints 4, View prints 5, and the missing 2 and 3 belong to FontUnits and ReadOnly.
    for (int k = 0; k < 6; ++k) static_cast<Data *>(ggo_private(o))->values[k] = k + 1;
    EXPECT_EQ(statements(write(o, "ordered")), "h0 = ordered('Units',4, ...\n"
                                               "\t'View',5, ...\n"
                                               "\t'Alpha',1, ...\n"
                                               "\t'Zeta',6);\n");
    zodDestroyObject(o);
}

TEST_F(Writer, TheWriteHookGetsTheStatementsVariable) {
    GObject *fig = create(FIGURE_object, root);
    GObject *ax = create(AXES_object, fig);
    create(LINE_object, ax);
    // The hook is a plain function pointer and cannot capture locals, so it reports through
    // statics.
    static std::string hookName;
    static GObject *hookObject;
    // What the hook prints lands right after the object's own statement and before its children,
    // so it can use the variable h1 while that still names this axes.
    sgo_WriteCallback(ax, [](GObject *o, const char *name, void *stream) {
        hookName = name;
        hookObject = o;
        std::fprintf(static_cast<std::FILE *>(stream), "set(%s, 'Tag', 'hooked');\n", name);
    });
    EXPECT_EQ(statements(write(fig, "hooked")), "h0 = figure;\n"
                                                "h1 = axes('Parent',h0);\n"
                                                "set(h1, 'Tag', 'hooked');\n"
                                                "h2 = line('Parent',h1);\n");
    EXPECT_EQ(hookName, "h1");
    EXPECT_EQ(hookObject, ax);
    sgo_WriteCallback(ax, nullptr);
}

TEST_F(Writer, SerializableOffLeavesOutTheWholeSubtree) {
    GObject *fig = create(FIGURE_object, root);
    GO_Set(fig, "Serializable", chars("off"));
    create(AXES_object, fig);
    // The header and last line are still written; an empty result differs from the helper's "<no
    // header>" and "<no tail>".
    EXPECT_EQ(statements(write(fig, "nothing")), "");
}

/* ================================================================ errors */

TEST_F(Writer, FilesThatCannotBeOpened) {
    GObject *l = line();
    const fs::path missing = dir_ / "no/such/dir/fig";
    EXPECT_EQ(errorOf([&] { vorm_gs_write(l, missing.c_str()); }),
              "Cannot open file '" + missing.string() + ".m' (No such file or directory).");
    // Failing to open the M-file ends the write before a variable file is made.
    EXPECT_FALSE(fs::exists(missing.string() + ".vfl"));

    /* A directory where the companion file would go. */
    fs::create_directories(dir_ / "blocked.vfl");
    // The variable file is opened only when a value needs storing, so the matrix is what makes the
    // write reach the blocked name.
    GO_Set(l, "UserData", vxCreateDoubleMatrix(2, 2, vxREAL));
    const fs::path blocked = dir_ / "blocked";
    EXPECT_EQ(errorOf([&] { vorm_gs_write(l, blocked.c_str()); }),
              "Could not open " + blocked.string() + ".vfl for writing");
    // The error leaves through the middle of a write, so depth and error reporting must be
    // restored on that path as well as on success.
    EXPECT_EQ(goScriptDepth(), 0);
    EXPECT_TRUE(goPropertyErrorsEnabled());
    /* The next write starts afresh. */
    EXPECT_EQ(statements(write(l, "after")), "h0 = line('UserData',vfl0);\n");
    EXPECT_EQ(companion(dir_ / "after.vfl").size(), 1u);
}

TEST_F(Writer, AValueTheVariableFileCannotHoldIsAFileError) {
    GObject *l = line();
    vxArray *deep = vxCreateDoubleScalar(1);
    // Each round wraps the previous value in a 1 by 1 cell, leaving the scalar under vflMAX_DEPTH
    // cells, which is deeper than the file format accepts.
    for (int k = 0; k < vflMAX_DEPTH; ++k) {
        vxArray *c = vxCreateCellMatrix(1, 1);
        vxSetCell(c, 0, deep);
        deep = c;
    }
    GO_Set(l, "UserData", deep);
    EXPECT_EQ(errorOf([&] { write(l, "deep"); }), "File write error.");
    EXPECT_EQ(goScriptDepth(), 0);
}

/* =============================================================== display */

TEST_F(Writer, ListingForms) {
    const char *rows2[] = {"abc", "de"};
    size_t cube[3] = {2, 3, 4};
    // The listing form follows other rules than the written one: scalars get brackets, NaN is
    // shown in place, and texts lose their quotes unless empty. Six elements or fewer are the ones
    // printed here; the row of seven shows only its size and class.
    struct Case {
        vxArray *value;
        const char *printed;
    } cases[] = {
        {vxCreateDoubleScalar(3), "[3]"},
        {row({1, std::nan(""), -std::numeric_limits<double>::infinity(), 0.5}), "[1 NaN -Inf 0.5]"},
        {vxCreateDoubleMatrix(0, 0, vxREAL), "[]"},
        {chars("abc"), "abc"},
        {chars(""), "''"},
        {vxCreateCharMatrixFromStrings(2, rows2), "\n\t\tabc\n\t\tde"},
        {vxCreateDoubleMatrix(3, 4, vxREAL), "[ (3 by 4) double array]"},
        {vxCreateCellArray(3, cube), "[ (2 by 3 by 4) cell array]"},
        {row({1, 2, 3, 4, 5, 6, 7}), "[ (1 by 7) double array]"},
    };
    for (const Case &c : cases) EXPECT_EQ(outputOf([&] { gs_ioprint_vfl(c.value); }), c.printed) << c.printed;
}

/* ============================================================= FIG-files */

TEST_F(Writer, TheFigFileSet) {
    GObject *fig = create(FIGURE_object, root);
    EXPECT_FALSE(isFigureSavedAsFigFile(fig)) << "no set yet";
    // A null figure is ignored both when setting and when asking.
    setFigureSavedAsFigFile(nullptr, true);
    EXPECT_FALSE(isFigureSavedAsFigFile(nullptr));
    setFigureSavedAsFigFile(fig, true);
    EXPECT_TRUE(isFigureSavedAsFigFile(fig));
    setFigureSavedAsFigFile(fig, false);
    EXPECT_FALSE(isFigureSavedAsFigFile(fig));
    // Removing a figure that is no longer in the set has no effect.
    setFigureSavedAsFigFile(fig, false);
    EXPECT_FALSE(isFigureSavedAsFigFile(fig));
    setFigureSavedAsFigFile(fig, true);
    // The address is kept only to ask the set about it and must not be read through after the
    // delete. A stale entry could make a later figure at the same address count as saved.
    const GObject *gone = fig;
    HO_Delete(fig);
    EXPECT_FALSE(isFigureSavedAsFigFile(gone)) << "a deleted figure leaves the set";
}

/* ========================================================= axes by mode */

/* A class of the test's own that carries some of the axes' Mode records:
 * the rule reads Modes by name, whatever the class. */
int32_t MODAL_object = -1;
// Manual is 0 and auto is 1, matching the 1 passed as the factory value when the records are built
// below.
EnumStrsItem g_modeItems[] = {{"manual", 0, utENUM_SHOWN, nullptr, nullptr},
                              {"auto", 1, utENUM_SHOWN, nullptr, nullptr}};
EnumStrs g_modes{2, g_modeItems};
const char *const kModeNames[] = {"XLimMode", "CLimMode", "XTickMode", "YTickLabelMode", "DataAspectRatioMode",
                                  "TickDirMode"};
// This count sizes the records, pointers and stored modes alike, so it has to change together with
// the list of names.
constexpr int kModeCount = 6;
PropertyRecord g_modeRecords[kModeCount];
PropertyRecord *g_modePointers[kModeCount];
struct ModalData {
    int32_t modes[kModeCount];
};
GraphicsClass g_modalClass{&MODAL_object, {kModeCount, g_modePointers}, sizeof(ModalData), nullptr, nullptr};

GObject *newModal() {
    // The class is registered once, on the first call; the id stays negative until then, and later
    // calls just create another object.
    if (MODAL_object < 0) {
        for (int k = 0; k < kModeCount; ++k) {
            g_modeRecords[k] = prop_Record(
                kModeNames[k],
                [](GObject *o, const PropertyRecord *rec) {
                    return int_cell(static_cast<ModalData *>(ggo_private(o))->modes[rec - g_modeRecords]);
                },
                [](GObject *o, ValueCell v, const PropertyRecord *rec) {
                    static_cast<ModalData *>(ggo_private(o))->modes[rec - g_modeRecords] = v.i;
                },
                0x3ff, kVisPublic, kTypeEnum, &g_modes, 1);
            g_modePointers[k] = &g_modeRecords[k];
        }
        MODAL_object = utRegisterObjectClass("modal", GObject_class,
                                             [] { return asHObject(goNewClassObject(g_modalClass)); });
        goPublishClass(g_modalClass, nullptr);
    }
    return asGObject(utCreateQNObject(MODAL_object));
}

TEST_F(Writer, AxesPropertiesFollowTheirModes) {
    GObject *o = newModal();
    struct Row {
        const char *name;
        bool manual;
    };
    // The rule looks up the property's name with Mode added, ignoring case and accepting the
    // plural YTickLabels. If no such record exists the property counts as manual: XLimMode is
    // manual because nothing holds its own mode, and YLim because this class lacks YLimMode.
    const Row allAuto[] = {
        {"XLim", false},
        {"xlim", false},
        {"CLim", false},
        {"XTick", false},
        {"YTickLabel", false},
        {"YTickLabels", false},
        {"DataAspectRatio", false},
        {"TickDir", false},
        {"YLim", true},  /* no YLimMode here */
        {"ZTick", true},
        {"WLim", true},  /* no such axis */
        {"ATick", true}, /* no alpha ticks */
        {"View", true},
        {"Xform", true},
        {"XLimMode", true},
        {"Color", true},
        {"", true},
    };
    for (const Row &r : allAuto) EXPECT_EQ(axis_property_is_manual(o, r.name), r.manual) << r.name;
    // Two modes are switched by hand; CLim is checked afterwards to show that the others keep
    // their own answer.
    GO_Set(o, "XLimMode", chars("manual"));
    GO_Set(o, "YTickLabelMode", chars("manual"));
    EXPECT_TRUE(axis_property_is_manual(o, "XLim"));
    EXPECT_TRUE(axis_property_is_manual(o, "YTickLabel"));
    EXPECT_FALSE(axis_property_is_manual(o, "CLim"));
    zodDestroyObject(o);

    /* The axes answer from their own Modes and view source. */
    GObject *ax = create(AXES_object, create(FIGURE_object, root));
    // On a fresh axes these are all automatic, Xform included, although the class above answered
    // manual for it because it has no view of its own.
    for (const char *name : {"XLim", "YTick", "ZTickLabel", "Xform", "CameraPosition", "CameraUpVector"})
        EXPECT_FALSE(axis_property_is_manual(ax, name)) << name;
    for (const char *name : {"View", "Tag", "Color"}) EXPECT_TRUE(axis_property_is_manual(ax, name)) << name;
}

}  // namespace
