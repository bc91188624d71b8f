/* line_render_test.cpp — the line's painter's drawing as the window
 * manager's call log records it: runs cut at breaks, markers per run,
 * LineStyle none, one primitive of the painter's order, and the pen put
 * back. */
#include <string>
#include <vector>

#include "core/kd_fixture.h"
#include "core/property.h"
#include "figure/figure_services.h"
#include "plotobj/line_record.h"
#include "plotobj/plotobj_services.h"

using kdtest::makeChild;
using kdtest::Started;

namespace {

// Hands ready-made pixel points to line_Render and compares the drawing calls it makes, in order,
// with an expected list. The fixture places the line under an axes and a figure, since the calls
// go to the figure's window. Transforms are bypassed, so each test decides the points and breaks
// itself.
class LineRender : public Started {
protected:
    void SetUp() override {
        Started::SetUp();
        figure = makeChild(FIGURE_object, root);
        GObject *axes = makeChild(AXES_object, figure);
        line = makeChild(LINE_object, axes);
    }
    void set(const char *name, vxArray *value) {
        GO_Set(line, name, value);
        vxDestroyArray(value);
    }
    // Part -1 draws the whole line, and another part draws one primitive. The vectors are copies
    // that outlive the call, so the raw pointers in r stay valid.
    std::vector<std::string> render(int part, std::vector<double> pts, std::vector<int32_t> words) {
        TransformResult r{pts.data(), words.data()};
        // The primitive count must match the words given here, not the line's own XData.
        sgo_nprims(line, static_cast<int>(words.size()));
        wm_CallLogClear();
        wm_CallLogEnable(true);
        line_Render(line, part, &r, nullptr);
        wm_CallLogEnable(false);
        std::vector<std::string> names;
        for (int i = 0; i < wm_CallLogCount(); ++i) {
            std::string e = wm_CallLogEntry(i);
            // The space after wm_SetLineMarker keeps out longer names that start the same, such as
            // wm_SetLineMarkerFrameColor.
            if (e.rfind("wm_PolyLineRP3", 0) == 0 || e.rfind("wm_DrawMarkers", 0) == 0 || e.rfind("wm_MoveTo", 0) == 0 ||
                e.rfind("wm_LineTo", 0) == 0 || e.rfind("wm_Point", 0) == 0 || e.rfind("wm_SetLineMarker ", 0) == 0)
                names.push_back(e);
        }
        return names;
    }
    GObject *figure = nullptr;
    GObject *line = nullptr;
};

TEST_F(LineRender, RunsAreCutAtBreaksWithTheirMarkers) {
    ASSERT_NE(gf_window(figure), nullptr);
    set("Marker", vxCreateString("o"));
    set("Clipping", vxCreateString("off"));
    const auto log = render(-1, {10, 10, 0, 20, 12, 0, -32768, 0, 0, 30, 14, 0}, {0, 1, -1, 3});
    // The first two points form a run and become a polyline; the last one, alone after the break,
    // becomes a single point. Marker code 1 is "o", and the closing 13, no marker, is the pen put
    // back.
    EXPECT_EQ(log, (std::vector<std::string>{"wm_SetLineMarker 1", "wm_PolyLineRP3 2: 10,10 20,12",
                                             "wm_DrawMarkers 2: 10,10 20,12", "wm_Point 30,14",
                                             "wm_DrawMarkers 1: 30,14", "wm_SetLineMarker 13"}));
}

TEST_F(LineRender, LineStyleNoneOnlyMovesAndOnePrimitiveIsOneSegment) {
    set("LineStyle", vxCreateString("none"));
    auto log = render(-1, {10, 10, 0, 20, 12, 0}, {0, 1});
    EXPECT_EQ(log, (std::vector<std::string>{"wm_SetLineMarker 13", "wm_MoveTo 20,12", "wm_SetLineMarker 13"}));
    set("LineStyle", vxCreateString("-"));
    log = render(0, {10, 10, 0, 20, 12, 0}, {0, 1});
    // Part 0 runs from point 0 to point 1, hence one move and one line.
    EXPECT_EQ(log, (std::vector<std::string>{"wm_SetLineMarker 13", "wm_MoveTo 10,10", "wm_LineTo 20,12",
                                             "wm_SetLineMarker 13"}));
    log = render(1, {10, 10, 0, -32768, 0, 0}, {0, -1});
    EXPECT_EQ(log, (std::vector<std::string>{"wm_SetLineMarker 13", "wm_SetLineMarker 13"})) << "a break draws nothing";
}

}  // namespace
