/* The root: its 23 records, the current figure, the screen, the pointer,
 * Units and its ScreenSize events, the host settings it passes through,
 * the language, and the update database. */
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "bridge/zo_bridge.h"
#include "core/kd_property_api.h"
#include "core/listeners.h"
#include "core/property_access.h"
#include "core/set_get.h"
#include "core/units.h"
#include "core/kd_fixture.h"
#include "interp.h"
#include "support/host_capture.h"
#include "ws.h"

namespace {

// Fixture for the root's tests. The text and number helpers go through GO_Get and GO_Set, the path
// a script's get and set take by property name, while d() reaches the record itself, so a test can
// compare what is stored with what is shown or change a field without its setter.
class Root : public kdtest::Started {
protected:
    void SetUp() override {
        Started::SetUp();
        // The helpers below destroy none of the arrays they create or receive. They leave them to
        // this scope, which therefore has to be open before a test body runs.
        scope_ = new vxTemporaryScope;
    }
    void TearDown() override {
        // Deleted before the base class tears down, the reverse of the order in SetUp.
        delete scope_;
        Started::TearDown();
    }
    RootData *d() { return get_root_data(root); }
    /* get(0, name) as a double row. */
    std::vector<double> row(const char *name) {
        // The elements are copied into the vector, so a result stays comparable after later sets.
        // An empty value gives an empty vector.
        vxArray *a = GO_Get(root, name);
        const double *p = vxGetPr(a);
        return std::vector<double>(p, p + vxGetNumberOfElements(a));
    }
    std::string text(const char *name) {
        // vxArrayToString hands over a buffer that is freed here once copied. A null result reads
        // as "", so a value that is not text shows up as a failed comparison and not as a crash.
        char *s = vxArrayToString(GO_Get(root, name));
        std::string out = s ? s : "";
        vxFree(s);
        return out;
    }
    void set(const char *name, const char *value) { GO_Set(root, name, vxCreateString(value)); }
    // Callers spell out std::vector<double>, because a bare {0} would also convert to a null const
    // char * and pick the text overload above.
    void set(const char *name, std::vector<double> value) {
        vxArray *a = vxCreateDoubleMatrix(1, value.size(), vxREAL);
        std::memcpy(vxGetPr(a), value.data(), value.size() * sizeof(double));
        GO_Set(root, name, a);
    }

private:
    vxTemporaryScope *scope_ = nullptr;
};

/* root-1: the records, in the class's order, with their types, flags and
 * visibility. */
TEST_F(Root, TwentyThreeRecords) {
    // The rows are compared by index, so their order is part of the test: a record added in the
    // middle of the class shifts each row after it.
    struct Row {
        const char *name;
        int type;
        uint32_t flags;
        int visibility;
    } rows[] = {
        {"BlackAndWhite", kTypeEnum, 0x3f1, kVisHidden},
        {"CallbackObject", kTypeMatrix, 0x380, kVisPublic},
        {"CommandWindowSize", kTypePoint, 0x380, kVisPublic},
        {"CurrentFigure", kTypeHandle, 0x381, kVisPublic},
        {"Diary", kTypeEnum, 0x3f1, kVisPublic},
        {"DiaryFile", kTypeString, 0x3f1, kVisPublic},
        {"Echo", kTypeEnum, 0x3f1, kVisPublic},
        {"ErrorMessage", kTypeString, 0x3f1, kVisHidden},
        {"FixedWidthFontName", kTypeString, 0x3f5, kVisPublic},
        {"Format", kTypeEnum, 0x3f1, kVisPublic},
        {"FormatSpacing", kTypeEnum, 0x3f1, kVisPublic},
        {"HideUndocumented", kTypeEnum, 0x3ff, kVisHidden},
        {"Language", kTypeString, 0x3f1, kVisPublic},
        {"More", kTypeEnum, 0x3f1, kVisPublic},
        {"PointerLocation", kTypeRealPoint, 0x3e1, kVisPublic},
        {"PointerWindow", kTypeHandle, 0x380, kVisPublic},
        {"RecursionLimit", kTypeInt, 0x3ff, kVisPublic},
        {"ScreenDepth", kTypeInt, 0x3e1, kVisPublic},
        {"ScreenPixelsPerInch", kTypeDouble, 0x3ff, kVisHidden},
        {"ScreenSize", kTypeRealRect, 0x380, kVisPublic},
        {"ShowHiddenHandles", kTypeEnum, 0x3ff, kVisPublic},
        {"Units", kTypeEnum, 0x3f1, kVisPublic},
        {"AutomaticFileUpdates", kTypeEnum, 0x3f1, kVisGrandfathered},
    };
    ClassPropertyList *list = get_root_PropertyList();
    // An assertion that stops the test, because the loop below indexes the records up to 22 and
    // would read past a shorter list.
    ASSERT_EQ(list->count, 23);
    for (int i = 0; i < 23; ++i) {
        const PropertyRecord *r = list->records[i];
        EXPECT_STREQ(r->name, rows[i].name);
        EXPECT_EQ(r->type, rows[i].type) << rows[i].name;
        EXPECT_EQ(r->flags, rows[i].flags) << rows[i].name;
        EXPECT_EQ(r->visibility, rows[i].visibility) << rows[i].name;
    }
    /* What creation applied, and the record's own initialiser. */
    EXPECT_EQ(inGetMaxFrameCount(), 2147483647);
    EXPECT_EQ(text("FixedWidthFontName"), "Courier");
    EXPECT_EQ(d()->hideUndocumented, 1);
    EXPECT_EQ(d()->showHiddenHandles, 0);
    EXPECT_EQ(d()->units, kUnitsPixels) << "the record's factory value is inches, but it is not applied";
    EXPECT_EQ(d()->screenPixelsPerInch, 96);
    // 96 pixels per inch over 72 points per inch, about 1.333 pixels per point.
    EXPECT_DOUBLE_EQ(ws_GetScreenPixelsPerPoint(), 96.0 / 72.0);
}

/* root-2: the current figure is the first visible figure child. */
TEST_F(Root, CurrentFigure) {
    // Without a figure the three ways of reading disagree in form: the direct call gives null, the
    // handle getter gives -1, and get gives an empty matrix.
    EXPECT_EQ(get_root_CurrentFigureDontCreate(root), nullptr);
    EXPECT_EQ(goGetHandle(root, "CurrentFigure"), -1.0);
    EXPECT_TRUE(vxIsEmpty(GO_Get(root, "CurrentFigure")));

    GObject *f1 = kdtest::makeChild(FIGURE_object, root);
    GObject *f2 = kdtest::makeChild(FIGURE_object, root);
    EXPECT_EQ(get_root_CurrentFigureDontCreate(root), f2) << "the newest child is first";
    // f2 is the newer child and would stay first by itself, so reading f1 back shows that the
    // setter overrides creation order.
    set_root_CurrentFigure(root, f1);
    EXPECT_EQ(get_root_CurrentFigureDontCreate(root), f1);
    set("CurrentFigure", std::vector<double>{hoGetHandle(f2)});
    EXPECT_EQ(get_root_CurrentFigureDontCreate(root), f2);
    GO_Set(root, "CurrentFigure", vxCreateDoubleMatrix(0, 0, vxREAL));
    EXPECT_EQ(get_root_CurrentFigureDontCreate(root), f2) << "empty changes nothing";

    sgo_HandleVisibility(f2, 2);
    EXPECT_EQ(get_root_CurrentFigureDontCreate(root), f1) << "a hidden figure is not current";
    // Written straight into the record, with no setter run. The next read still finds f2, so
    // visibility is judged when the current figure is asked for and not when a property changes.
    d()->showHiddenHandles = 1;
    EXPECT_EQ(get_root_CurrentFigureDontCreate(root), f2);

    // Each wrong value is refused: an object that is no figure, a number that is no handle, and
    // text. 0 is a valid handle, the root's own, so it gets a message of its own.
    EXPECT_EQ(kdtest::errorOf([&] { set_root_CurrentFigure(root, root); }), "Object must be a figure");
    EXPECT_EQ(kdtest::errorOf([&] { set("CurrentFigure", std::vector<double>{12345.5}); }),
              "Argument specifed must be a valid figure handle");
    EXPECT_EQ(kdtest::errorOf([&] { set("CurrentFigure", std::vector<double>{0}); }),
              "root handle passed to 'CurrentFigure' property - valid figure handle required");
    EXPECT_EQ(kdtest::errorOf([&] { set("CurrentFigure", "figure"); }),
              "Argument specifed must be a valid figure handle");
}

/* root-3: screen depth, black and white, the screen and its units. */
TEST_F(Root, ScreenDepthAndSize) {
    EXPECT_EQ(row("ScreenDepth"), std::vector<double>{24});
    set("BlackAndWhite", "on");
    // BlackAndWhite and ScreenDepth are tied together: "on" makes the depth read 1, and "off"
    // brings back 24.
    EXPECT_EQ(row("ScreenDepth"), std::vector<double>{1});
    EXPECT_EQ(text("BlackAndWhite"), "on");
    set("BlackAndWhite", "off");
    EXPECT_EQ(row("ScreenDepth"), std::vector<double>{24});
    set("ScreenDepth", std::vector<double>{8});
    EXPECT_EQ(text("BlackAndWhite"), "off");
    set("ScreenDepth", std::vector<double>{0});
    EXPECT_EQ(row("ScreenDepth"), std::vector<double>{24}) << "0 is the screen's own depth";

    // In pixels the screen's corner is (1, 1). In inches and normalized units it is (0, 0), so a
    // change of Units moves the origin as well as scaling the size.
    EXPECT_EQ(row("ScreenSize"), (std::vector<double>{1, 1, 1280, 1024}));
    set("Units", "inches");
    // 1280 / 96 is about 13.33 and 1024 / 96 about 10.67. The doubles are compared exactly.
    EXPECT_EQ(row("ScreenSize"), (std::vector<double>{0, 0, 1280 / 96.0, 1024 / 96.0}));
    set("Units", "normalized");
    EXPECT_EQ(row("ScreenSize"), (std::vector<double>{0, 0, 1, 1}));
    EXPECT_EQ(row("CommandWindowSize"), (std::vector<double>{80, 24})) << "[columns rows]";
}

/* root-4: the pointer, in pixels and in other units; each get is fresh. */
TEST_F(Root, PointerLocation) {
    // The window system counts from 0 at the top left, the property from 1 at the bottom left. So
    // h = 99 reads as 99 + 1 = 100, and v = 24 on a screen 1024 high reads as 1024 - 24 = 1000.
    Point p{};
    p.h = 99;
    p.v = 24;
    ws_WarpPointer(nullptr, p);
    EXPECT_EQ(row("PointerLocation"), (std::vector<double>{100, 1000})) << "[h + 1, height - v]";
    set("PointerLocation", std::vector<double>{641, 513});
    // The way back: 641 - 1 = 640 across, and 1024 - 513 = 511 down.
    int h = 0, v = 0;
    ws_GetPointerScreenPosition(&h, &v);
    EXPECT_EQ(h, 640);
    EXPECT_EQ(v, 511);
    EXPECT_EQ(row("PointerLocation"), (std::vector<double>{641, 513}));
    set("Units", "inches");
    set("PointerLocation", std::vector<double>{1, 2});
    EXPECT_EQ(row("PointerLocation"), (std::vector<double>{1, 2}));
    // Inches start at 0 and pixels at 1, so one is added on conversion: 1 inch is pixel 97, giving
    // h = 97 - 1 = 96, and 2 inches is pixel 193, giving v = 1024 - 193 = 831.
    ws_GetPointerScreenPosition(&h, &v);
    EXPECT_EQ(h, 96);
    EXPECT_EQ(v, 1024 - 193);

    // Both pointers are held at once, so the second get may not reuse the first one's storage, and
    // each needs its own release.
    void *a = goGetPointer(root, "PointerLocation");
    void *b = goGetPointer(root, "PointerLocation");
    EXPECT_NE(a, b);
    goReleasePointer(root, "PointerLocation", a);
    goReleasePointer(root, "PointerLocation", b);

    set("Units", "pixels");
    set("PointerLocation", std::vector<double>{-1e12, 1e12});
    // 1e12 does not fit an int, so the value has to be limited before it is converted. A huge
    // height means the top of the screen, which is v = 0.
    ws_GetPointerScreenPosition(&h, &v);
    EXPECT_EQ(h, 0) << "held at the screen's edge, not wrapped";
    EXPECT_EQ(v, 0);
    EXPECT_EQ(kdtest::errorOf([&] { set("PointerLocation", std::vector<double>{std::nan(""), 1}); }),
              "Values must be finite");
    EXPECT_EQ(row("PointerWindow"), std::vector<double>{0}) << "no figure window under it";
}

/* ScreenSize hears a change of Units: pre-set while the old units stand,
 * both with the size in the new units. */
class SizeWatcher : public ZOListener {
public:
    // The cast holds because the watcher is only registered for the set events of one property.
    bool processEvent(ZOEvent *event) override {
        auto *e = static_cast<ZOPropertySetEvent *>(event);
        // The event's value is the new rectangle as four doubles, and v[2] is its width. An entry
        // holds 0 for pre-set or 1 for post-set, the units in the record at that moment, and that
        // width.
        const auto *v = static_cast<const double *>(e->getValue());
        seen.push_back({event->getType() == ZOPropInfo::propertyPreSetEvent() ? 0.0 : 1.0,
                        static_cast<double>(get_root_data(get_root_object())->units), v[2]});
        return true;
    }
    std::vector<std::vector<double>> seen;
};

TEST_F(Root, UnitsChangeTellsScreenSizeListeners) {
    ZOInterface *zoi = ggo_zoi(root);
    ZOPropInfo *prop = zoiGetPropertyByName(zoi, "ScreenSize");
    // If the interface does not have ScreenSize as a property yet, there is nothing to listen to,
    // so one is added to this instance first.
    if (!prop) {
        auto *own = new ZOInstancePropInfo("ScreenSize");
        zoi->addInstanceProperty(own);
        prop = own;
    }
    SizeWatcher watcher;
    zoi->addListener(&watcher, prop, ZOPropInfo::propertyPreSetEvent());
    zoi->addListener(&watcher, prop, ZOPropInfo::propertyPostSetEvent());
    set("Units", "inches");
    // Stops the test here if an event is missing, since the next lines index both entries.
    ASSERT_EQ(watcher.seen.size(), 2u);
    EXPECT_EQ(watcher.seen[0], (std::vector<double>{0, kUnitsPixels, 1280 / 96.0}));
    EXPECT_EQ(watcher.seen[1], (std::vector<double>{1, kUnitsInches, 1280 / 96.0}));
}

/* root-5: the host settings pass straight through. */
TEST_F(Root, HostSettings) {
    set("Format", "long");
    EXPECT_EQ(GetPrtfmt(), 2);
    EXPECT_EQ(text("Format"), "long");
    // Changed on the host's side, behind the root's back. Get still shows it, so Format is read
    // from the host and not from a copy in the record.
    SetPrtfmt(10);
    EXPECT_EQ(text("Format"), "rational");
    set("FormatSpacing", "compact");
    // The spacing is kept as the string the host prints for an extra line: empty for compact, "\n"
    // for loose.
    EXPECT_STREQ(GetNewline(), "");
    set("FormatSpacing", "loose");
    EXPECT_STREQ(GetNewline(), "\n");
    set("Echo", "on");
    EXPECT_TRUE(inGetEcho());
    set("More", "on");
    EXPECT_TRUE(ioIsMoreOn());
    set("More", "off");
    EXPECT_FALSE(ioIsMoreOn());
    set("Diary", "on");
    EXPECT_TRUE(nmIsDiaryEnabled());
    set("DiaryFile", "notes.txt");
    EXPECT_STREQ(nmGetDiaryFile(), "notes.txt");
    set("RecursionLimit", std::vector<double>{300});
    EXPECT_EQ(inGetMaxFrameCount(), 300);
    set("ErrorMessage", "what went wrong");
    EXPECT_STREQ(vxGetLastErrMsg(), "what went wrong");
    EXPECT_EQ(text("ErrorMessage"), "what went wrong");
}

/* root-6: the language is stored whole, lower case unless it is "C";
 * a change of case alone does nothing. */
TEST_F(Root, Language) {
    set("Language", "C");
    EXPECT_EQ(text("Language"), "C");
    set("Language", "En_US");
    EXPECT_EQ(text("Language"), "en_us");
    EXPECT_STREQ(ioGetLanguage(), "En_US") << "the host is told the value as given";
    set("Language", "EN_us");
    // "EN_us" becomes "en_us" in lower case, which equals the stored value, so the set ends before
    // the host is called.
    EXPECT_STREQ(ioGetLanguage(), "En_US") << "not told again";
    // 51 characters, so a fixed buffer of 32 would cut it short.
    const std::string longer = "Portuguese_Brazil.Latin1_with_a_longer_tail_than_32";
    set("Language", longer.c_str());
    std::string lower = longer;
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF.
    for (char &c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(text("Language"), lower);
    EXPECT_EQ(std::string(get_root_Language(root)), lower);
}

/* root-7: the update database: sets mark it, a commit runs the listeners
 * once in list order and clears it before they run. */
std::vector<std::string> g_commits;
// Listeners are plain functions that cannot capture, so they report through the global g_commits.
void firstListener(ListenerWord, ListenerWord) {
    g_commits.push_back(isDatabaseUpdatePending() ? "first:pending" : "first:clear");
    goSetInt(get_root_object(), "ShowHiddenHandles", 0); /* marks it again */
}
// Both words are written out. The listener is made without any, so they arrive as zeros and the
// entry reads "second:00".
void secondListener(ListenerWord w1, ListenerWord w2) {
    g_commits.push_back("second:" + std::to_string(w1) + std::to_string(w2));
}

TEST_F(Root, UpdateDatabase) {
    UpdateListener *a = newUpdateListener(firstListener), *b = newUpdateListener(secondListener);
    EXPECT_EQ(addUpdateListener(a), 0);
    EXPECT_EQ(addUpdateListener(b), 0);
    EXPECT_EQ(addUpdateListener(nullptr), 2);
    // Cleared by hand, so that the commit below has nothing to do whatever set-up has marked.
    get_root_data(root)->updatePending = 0;
    commitAllDatabaseUpdates();
    EXPECT_TRUE(g_commits.empty()) << "nothing pending, nothing run";

    goSetInt(root, "ShowHiddenHandles", 1);
    EXPECT_TRUE(isDatabaseUpdatePending());
    commitAllDatabaseUpdates();
    EXPECT_EQ(g_commits, (std::vector<std::string>{"first:clear", "second:00"}));
    EXPECT_TRUE(isDatabaseUpdatePending()) << "a listener's own set waits for the next commit";

    // Removing takes the listener off the list without freeing it, which is why it can be passed
    // again. The second call finds nothing to remove and returns 3.
    EXPECT_EQ(removeUpdateListener(a), 0);
    EXPECT_EQ(removeUpdateListener(a), 3);
    g_commits.clear();
    // No new set is needed: the mark left by firstListener in the previous commit is still pending
    // and makes this one run.
    commitAllDatabaseUpdates();
    EXPECT_EQ(g_commits, (std::vector<std::string>{"second:00"}));
    // Off the list before it is deleted, so that the list does not keep a pointer to a freed
    // listener.
    removeUpdateListener(b);
    deleteUpdateListener(a);
    deleteUpdateListener(b);
}

/* root-8: HideUndocumented keeps the hidden records out of the listings. */
TEST_F(Root, HiddenRecordsWithHideUndocumented) {
    // With a null name both calls return a struct with one field per listed property, so the field
    // names are the listing.
    auto names = [&](bool settable) {
        vxArray *s = settable ? GO_GetSetInfo(root, nullptr) : GO_Get(root, nullptr);
        std::vector<std::string> out;
        for (int k = 0; k < vxGetNumberOfFields(s); ++k) out.push_back(vxGetFieldNameByNumber(s, k));
        return out;
    };
    auto has = [](const std::vector<std::string> &v, const char *n) {
        for (const std::string &s : v)
            if (s == n) return true;
        return false;
    };
    const char *hidden[] = {"BlackAndWhite", "ErrorMessage", "HideUndocumented", "ScreenPixelsPerInch",
                            "AutomaticFileUpdates"};
    for (bool settable : {false, true}) {
        std::vector<std::string> shown = names(settable);
        for (const char *n : hidden) EXPECT_FALSE(has(shown, n)) << n;
        EXPECT_TRUE(has(shown, "Units"));
        EXPECT_EQ(has(shown, "ScreenSize"), !settable) << "read-only: not in the settable listing";
    }
    set("HideUndocumented", "off");
    for (const char *n : hidden) EXPECT_TRUE(has(names(false), n)) << n;
    // Only the start of the warning is compared: rfind with position 0 gives 0 exactly when the
    // text begins with this string. "yes" is warned about but still taken as "on".
    EXPECT_EQ(kdtest::warningOf([&] { set("HideUndocumented", "yes"); }).rfind("the use of 'yes' and 'no'", 0), 0u);
    EXPECT_EQ(d()->hideUndocumented, 1);
}

/* root-9: ScreenPixelsPerInch rebuilds the font cache and tells the window
 * system; FixedWidthFontName keeps its own copy. */
TEST_F(Root, PixelsPerInchAndFixedWidthFont) {
    set("ScreenPixelsPerInch", std::vector<double>{144});
    // 144 pixels per inch over 72 points per inch is 2.
    EXPECT_DOUBLE_EQ(ws_GetScreenPixelsPerPoint(), 2.0);
    set("Units", "inches");
    EXPECT_EQ(row("ScreenSize")[2], 1280 / 144.0);
    // A resolution of 0 is refused before anything changes: the scale below is still 2.
    EXPECT_NE(kdtest::errorOf([&] { set("ScreenPixelsPerInch", std::vector<double>{0}); }), "");
    EXPECT_DOUBLE_EQ(ws_GetScreenPixelsPerPoint(), 2.0);

    char *name = static_cast<char *>(goGetPointer(root, "FixedWidthFontName"));
    // A setter that freed its old string before copying the new one would read freed memory here,
    // because both are the same block.
    goSetPointer(root, "FixedWidthFontName", name); /* the very same string */
    EXPECT_EQ(text("FixedWidthFontName"), "Courier");
    set("FixedWidthFontName", "DejaVu Sans Mono");
    EXPECT_EQ(text("FixedWidthFontName"), "DejaVu Sans Mono");
}

}  // namespace
