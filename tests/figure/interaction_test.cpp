/* The interaction commands give the interrupt state back on every way
 * out: answered, refused, and ended by the user's Ctrl-C (a script with
 * nothing more to say), with interrupts on and held off around them. */
#include <functional>
#include <string>
#include <vector>

#include "core/command_handlers.h"
#include "core/kd_fixture.h"
#include "figure/figure_services.h"
#include "support/host_capture.h"
#include "ws.h"

namespace {

class Interaction : public kdtest::Started {};

vxArray *row(std::vector<double> values) {
    vxArray *a = vxCreateDoubleMatrix(1, values.size(), vxREAL);
    for (size_t i = 0; i < values.size(); ++i) vxGetPr(a)[i] = values[i];
    return a;
}

void answer(const char *kind, std::vector<double> point) {
    vxArray *a = row(std::move(point));
    ws_PushAnswer(kind, a);
    vxDestroyArray(a);
}

/* A button press posted inside the figure's window. */
void pressInside(GObject *figure) {
    WMEvent e{};
    e.type = kWMEventButtonDown;
    e.selectType = 1;
    Point p{20, 20};
    ws_LocalToGlobal(gf_window(figure), &p);
    e.point = p;
    ws_PostWindowEvent(gf_window(figure), &e);
}

struct Way {
    const char *name;
    std::function<void()> prepare; /* what the script has said first */
    std::function<void(int, vxArray **)> call;
    bool raises;              /* with interrupts on */
    bool raisesWhileHeldOff; /* a Ctrl-C held off stays pending, except where nothing else could end the wait */
};

TEST_F(Interaction, EveryCommandGivesTheInterruptStateBack) {
    vxArray *out[1] = {nullptr};
    kdFigure(1, out, 0, nullptr);
    GObject *figure = handle2gobject(vxGetScalar(out[0]));
    ASSERT_NE(figure, nullptr);
    vxArray *rect = row({10, 10, 20, 20}), *point = row({10, 10}), *badPoint = row({1, 2, 3});
    vxArray *figureArg = vxCreateDoubleScalar(hoGetHandle(figure));
    auto run = [](vxGatewayFcn f, std::vector<const vxArray *> args) {
        return [f, args](int nlhs, vxArray **plhs) mutable { f(nlhs, plhs, static_cast<int>(args.size()), args.data()); };
    };
    auto nothing = [] {};
    auto pointAnswer = [](const char *kind) { return [kind] { answer(kind, {30, 30}); }; };
    const std::vector<Way> ways = {
        {"dragrect answered", pointAnswer("drag"), run(kdDragrect, {rect}), false, false},
        {"dragrect refused", nothing, run(kdDragrect, {}), true, true},
        {"dragrect interrupted", nothing, run(kdDragrect, {rect}), true, false},
        {"rbbox answered", pointAnswer("rubberband"), run(kdRbbox, {rect, point, figureArg}), false, false},
        {"rbbox refused", nothing, run(kdRbbox, {rect, badPoint}), true, true},
        {"rbbox interrupted", nothing, run(kdRbbox, {}), true, false},
        {"hittest answered", nothing, run(kdHittest, {figureArg, point}), false, false},
        {"hittest refused", nothing, run(kdHittest, {figureArg, badPoint}), true, true},
        {"gs_get_buttonmotion answered", pointAnswer("drag"), run(kdGsGetButtonmotion, {}), false, false},
        {"gs_get_buttonmotion interrupted", nothing, run(kdGsGetButtonmotion, {}), true, false},
        {"waitforbuttonpress answered", [figure] { pressInside(figure); }, run(kdWaitforbuttonpress, {}), false,
         false},
        {"waitforbuttonpress refused", nothing, run(kdWaitforbuttonpress, {point}), true, true},
        {"waitforbuttonpress interrupted", nothing, run(kdWaitforbuttonpress, {}), true, true},
        {"selectmoveresize answered", [figure] { set_figure_CurrentObjectPtr(figure, figure); answer("rubberband", {5, 5}); },
         run(kdSelectmoveresize, {}), false, false},
        {"selectmoveresize refused", nothing, run(kdSelectmoveresize, {point, point, point}), true, true},
        {"selectmoveresize interrupted", [figure] { set_figure_CurrentObjectPtr(figure, figure); },
         run(kdSelectmoveresize, {}), true, false},
    };
    for (bool enabled : {true, false}) {
        const bool before = utSetInterruptEnabled(enabled);
        for (const Way &way : ways) {
            SCOPED_TRACE(std::string(way.name) + (enabled ? ", interrupts on" : ", interrupts held off"));
            way.prepare();
            vxArray *plhs[1] = {nullptr};
            const std::string error = kdtest::errorOf([&] { way.call(0, plhs); });
            EXPECT_EQ(!error.empty(), enabled ? way.raises : way.raisesWhileHeldOff) << error;
            EXPECT_EQ(utIsInterruptEnabled(), enabled);
            if (plhs[0]) vxDestroyArray(plhs[0]);
            utSetInterruptPending(false);
            ws_ClearAnswers();
            ws_ProcessPendingEvents(-1);
        }
        utRestoreInterruptEnabled(before);
    }
    for (vxArray *a : {rect, point, badPoint, figureArg, out[0]}) vxDestroyArray(a);
}

/* The outlines and the box move in whole steps of the drag; a box whose
 * pointer did not move comes back as it went. */
TEST_F(Interaction, LoopsMoveInWholeSteps) {
    vxArray *out[1] = {nullptr};
    kdFigure(1, out, 0, nullptr);
    WindowPtr w = gf_window(handle2gobject(vxGetScalar(out[0])));
    ASSERT_NE(w, nullptr);
    Rect drawable;
    wm_GetDrawableRect(w, &drawable);
    const struct {
        double step;
        int release; /* pixels right of the start */
        int moved;
    } cases[] = {{1, 7, 7}, {0, 7, 7}, {-3, 7, 7}, {5, 7, 5}, {5, 8, 10}, {5, -8, -10}, {2.5, 4, 5}, {1e9, 7, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.step << ", release " << c.release);
        /* from (10, 10) of the window to the answer, given bottom-up from 1 */
        answer("drag", {11.0 + c.release, static_cast<double>(drawable.bottom - 10)});
        Point p{10, 10};
        WindowPtr end = nullptr;
        drag_rects(w, &p, c.step, c.step, &end);
        EXPECT_EQ(p.h, 10 + c.moved);
        EXPECT_EQ(p.v, 10);
        EXPECT_EQ(end, w);
    }
    /* the box's free corner follows the pointer from where the last
     * pointer event left it: here (10, 10) */
    set_current_Window(w);
    answer("drag", {11, static_cast<double>(drawable.bottom - 10)});
    no_dynamics();
    Rect box{20, 20, 40, 40};
    answer("rubberband", {11, static_cast<double>(drawable.bottom - 10)});
    rubber_band_box(w, &box, Point{20, 20}, nullptr, 1, 1, -1);
    EXPECT_EQ(box.right, 40) << "not moved: as it was";
    answer("rubberband", {21, static_cast<double>(drawable.bottom - 15)});
    rubber_band_box(w, &box, Point{20, 20}, nullptr, 1, 1, -1);
    EXPECT_EQ(box.right, 50);
    EXPECT_EQ(box.bottom, 45);
    /* an edge held: only the opposite edge moves */
    const Point top{20, 20}, bottom{50, 20};
    answer("rubberband", {31, static_cast<double>(drawable.bottom - 30)});
    rubber_band_box(w, &box, top, &bottom, 1, 1, -1);
    EXPECT_EQ(box.left, 20);
    EXPECT_EQ(box.right, 60);
    EXPECT_EQ(box.top, 20);
    EXPECT_EQ(box.bottom, 50);
    EXPECT_FALSE(utIsInterruptPending());
    vxDestroyArray(out[0]);
}

}  // namespace
