/* The automatic renderer choice from the scene's statistics, the face mask
 * of the axes box and the painter's comparators, as tables of cases. */
#include <gtest/gtest.h>

#include "axes/animated_drawing.h"
#include "axes/axes_render.h"
#include "figure/renderer_choice.h"
#include "render/painters.h"

namespace {

// Three pure decisions of the drawing code are checked without a figure or window: which renderer
// a set of scene counts leads to, which faces of an axes box point away, and how painted
// primitives are ordered. Each row of the renderer table holds counts and the wanted choice,
// copied into a statistics record and judged against a limit of 100. The other tests build their
// corners and primitives by hand.
struct ChoiceCase {
    const char *name;
    int flat, interp, markers, lights, trueColor, trueColorImages, transparent;
    RendererType want;
};

TEST(RendererChoice, TheFormulaAndItsThresholdsAtZminOneHundred) {
    // The rows show a weighted sum: flat primitives count 1, interpolated ones 5 and marker ones
    // 0.3. A sum of 100 stays with painters and 101 does not; 334 markers give 100.2 and still
    // stay, 337 give 101.1 and switch. A light, transparency or true colour outside images
    // switches by itself.
    const ChoiceCase cases[] = {
        {"nothing", 0, 0, 0, 0, 0, 0, 0, kRendererPainters},
        {"100 flat", 100, 0, 0, 0, 0, 0, 0, kRendererPainters},
        {"101 flat", 101, 0, 0, 0, 0, 0, 0, kRendererZbuffer},
        {"20 interpolated (100)", 0, 20, 0, 0, 0, 0, 0, kRendererPainters},
        {"21 interpolated (105)", 0, 21, 0, 0, 0, 0, 0, kRendererZbuffer},
        {"334 marker primitives (100.2)", 0, 0, 334, 0, 0, 0, 0, kRendererPainters},
        {"337 marker primitives (101.1)", 0, 0, 337, 0, 0, 0, 0, kRendererZbuffer},
        {"one active light", 0, 0, 0, 1, 0, 0, 0, kRendererZbuffer},
        {"a true-colour image", 0, 0, 0, 0, 1, 1, 0, kRendererPainters},
        {"a true-colour surface", 0, 0, 0, 0, 1, 0, 0, kRendererZbuffer},
        {"transparency", 0, 0, 0, 0, 0, 0, 1, kRendererZbuffer},
    };
    for (const ChoiceCase &c : cases) {
        // The braces zero the record, so counters that the table does not name add nothing to the
        // sum.
        RenderStats s{};
        s.count[kStatFlatPrims] = c.flat;
        s.count[kStatInterpPrims] = c.interp;
        s.count[kStatMarkerPrims] = c.markers;
        s.count[kStatActiveLights] = c.lights;
        s.count[kStatTrueColor] = c.trueColor;
        s.count[kStatTrueColorImages] = c.trueColorImages;
        s.count[kStatTransparent] = c.transparent;
        EXPECT_EQ(renderer_ChooseFromStats(nullptr, &s, 100), c.want) << c.name;
    }
}

TEST(AxesBox, OnlyTheLowerZFaceTurnsAwayInATwoDimensionalView) {
    /* corner k = 4 ix + 2 iy + iz: x right, y up the screen (pixel y down) */
    double corners[8][3];
    // Seen straight on, the four side faces collapse to lines; the x = 100 face, for example, has
    // no width. Only the two z faces keep an area, and bit 2 marks the lower one.
    for (int k = 0; k < 8; ++k) {
        corners[k][0] = (k & 4) ? 300 : 100;
        corners[k][1] = (k & 2) ? 50 : 250;
        corners[k][2] = (k & 1) ? 0 : 100;
    }
    EXPECT_EQ(box_back_face_mask(corners), 1u << 2);
}

TEST(PainterOrder, PrimitivesSortByKeyThenByTheLargerSlot) {
    // The first member is the slot and the second the key. Larger keys sort first, so 5.0 precedes
    // 1.0; at equal keys 3.0, slot 2 precedes slot 0.
    const PaintPrimitive far{0, 5.0, 0}, near{1, 1.0, 0}, sameKeyLowSlot{0, 3.0, 0}, sameKeyHighSlot{2, 3.0, 0};
    EXPECT_LT(compare_primitives(&far, &near), 0);
    EXPECT_GT(compare_primitives(&near, &far), 0);
    EXPECT_LT(compare_primitives(&sameKeyHighSlot, &sameKeyLowSlot), 0);
    EXPECT_EQ(compare_primitives(&far, &far), 0);
    const double a = 2.0, b = 1.0;
    EXPECT_EQ(compare_depth_desc(&a, &b), -1);
    EXPECT_EQ(compare_depth_desc(&b, &a), 1);
    EXPECT_EQ(compare_depth_desc(&a, &a), 0);
}

}  // namespace
