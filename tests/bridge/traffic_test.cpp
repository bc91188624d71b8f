/* Property traffic through the object model: pre-set and post-set events
 * around the record's set, once each and in order (the Mode companion's
 * own events inside), the client words, host errors coming back with
 * their identifiers, sets that did not happen, storage sizes of the typed
 * helpers, and listeners that delete themselves or the object. */
#include "sprocket.h"

#include "core/kd_property_api.h"
#include "core/set_get.h"
#include "core/units.h"

namespace sprocket {
namespace {

/* Property listeners hear of objects with an attachment: the log. */
void log_event(const char *what, ZOInterface *zoi, void *client, void *value) {
    // The client pointer is the attachment set with zodSetAttachment, so a test using these
    // listeners must attach a vector of strings.
    auto *log = static_cast<std::vector<std::string> *>(client);
    GObject *o = kdInterfaceObject(zoi);
    std::string entry = what;
    // Reads the value as a double, which fits Size but would not fit SizeMode; to_string gives six
    // decimals, so 3 is logged as 3.000000.
    if (value) entry += ":" + std::to_string(*static_cast<double *>(value));
    entry += ":sets" + std::to_string(data(o)->sets[Size]);
    log->push_back(entry);
}
void pre_size(ZOInterface *zoi, void *client, void *value, void *) { log_event("pre", zoi, client, value); }
void post_size(ZOInterface *zoi, void *client, void *value, void *) { log_event("post", zoi, client, value); }
void pre_mode(ZOInterface *zoi, void *client, void *, void *) {
    static_cast<std::vector<std::string> *>(client)->push_back("pre-mode:sets" +
                                                               std::to_string(data(kdInterfaceObject(zoi))->sets[Size]));
}
void post_mode(ZOInterface *, void *client, void *, void *) {
    static_cast<std::vector<std::string> *>(client)->push_back("post-mode");
}

vxArray *scalar(double v) { return vxCreateDoubleScalar(v); }

TEST_F(Fixture, EachSetIsSeenOnceBeforeAndOnceAfterInOrder) {
    vxTemporaryScope scope;
    GObject *o = newSprocket(), *quiet = newSprocket();
    KDInterface *zoi = ggo_zoi(o);
    std::vector<std::string> log;
    std::vector<ZOListener *> listeners = {
        zodAddPreSetListener(zoi, "Size", pre_size), zodAddPostSetListener(zoi, "Size", post_size),
        zodAddPreSetListener(zoi, "SizeMode", pre_mode), zodAddPostSetListener(zoi, "SizeMode", post_mode)};
    zodSetAttachment(zoi, &log);
    // Creation may already have run the set function for initial values, so the test counts from
    // here and not from zero.
    const int before = data(o)->sets[Size];

    GO_Set(o, "Size", scalar(3));
    // With before at 1 the log reads sets1, sets1, then sets2: the Mode's pre-set event comes
    // after Size's own and before the record stores the value.
    EXPECT_EQ(log, (std::vector<std::string>{"pre:3.000000:sets" + std::to_string(before),
                                             "pre-mode:sets" + std::to_string(before), "post-mode",
                                             "post:3.000000:sets" + std::to_string(before + 1)}));
    EXPECT_EQ(data(o)->sets[Size], before + 1) << "the record's set ran once";
    EXPECT_EQ(data(o)->ints[SizeMode], 0) << "the set made its Mode manual";

    log.clear();
    // The listeners sit on the class, so this set reaches them as well; the missing attachment is
    // what keeps it out of the log.
    GO_Set(quiet, "Size", scalar(4));
    EXPECT_TRUE(log.empty()) << "an object without an attachment is not reported";
    EXPECT_EQ(data(quiet)->doubles[Size], 4.0);

    /* A listener for a name the class does not have is made, not added. */
    const size_t count = zoi->getDatabaseClass()->getNumberOfListeners();
    ZOListener *none = zodAddPostSetListener(zoi, "NoSuchThing", post_size);
    EXPECT_NE(none, nullptr);
    EXPECT_EQ(zoi->getDatabaseClass()->getNumberOfListeners(), count);
    zodDeleteListener(none);
    for (ZOListener *l : listeners) zodDeleteListener(l);
    zodDeleteListener(nullptr);
    HO_Delete(o);
    HO_Delete(quiet);
}

TEST_F(Fixture, GetsPassThePreGetListenersOfTheirProperty) {
    vxTemporaryScope scope;
    GObject *o = newSprocket();
    std::vector<std::string> log;
    ZOListener *l = zodAddPreGetListener(ggo_zoi(o), "Name", [](ZOInterface *, void *c, void *v, void *) {
        // A pre-get event carries no value, so the word logged is get.
        static_cast<std::vector<std::string> *>(c)->push_back(v ? "value" : "get");
    });
    zodSetAttachment(ggo_zoi(o), &log);
    vxArray *name = GO_Get(o, "Name");
    char buf[16];
    ASSERT_EQ(vxGetString(name, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "none") << "the factory string";
    EXPECT_EQ(log, std::vector<std::string>{"get"});
    zodDeleteListener(l);
    HO_Delete(o);
}

TEST_F(Fixture, ClientWordIsZeroForCommandsAndOneForDefaultsAndTypedExports) {
    vxTemporaryScope scope;
    std::vector<int> clients;
    Probe probe([&](ZOEvent *e) { clients.push_back(e->getClient()); });
    KDClass *cls = kdClassFor(SPROCKET_object);
    // The source is Mood's prop info, so the initial values of the other records do not show up in
    // clients.
    cls->addListener(&probe, record(Mood)->propInfo, ZOPropInfo::propertyPreSetEvent());

    GObject *o = newSprocket(); /* initial values */
    ASSERT_EQ(clients, std::vector<int>{1});
    // angry is 1 and the next set is 2, so both differ from the value before them and neither is a
    // repeat. The command gives client word 0, the typed call 1.
    GO_Set(o, "Mood", vxCreateString("angry"));
    goSetInt(o, "Mood", 2);
    EXPECT_EQ(clients, (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(data(o)->ints[Mood], 2);
    cls->removeListener(&probe, record(Mood)->propInfo, ZOPropInfo::propertyPreSetEvent());
    HO_Delete(o);
}

TEST_F(Fixture, HostErrorsComeBackWithTheirIdentifierAndNoPostSet) {
    vxTemporaryScope scope;
    GObject *o = newSprocket();
    int pre = 0, post = 0;
    Probe before([&](ZOEvent *) { ++pre; }), after([&](ZOEvent *) { ++post; });
    KDClass *cls = kdClassFor(SPROCKET_object);
    cls->addListener(&before, record(Fail)->propInfo, ZOPropInfo::propertyPreSetEvent());
    cls->addListener(&after, record(Fail)->propInfo, ZOPropInfo::propertyPostSetEvent());
    try {
        GO_Set(o, "Fail", scalar(1));
        ADD_FAILURE() << "the set function's error is raised";
    } catch (const HostError &e) {
        EXPECT_EQ(e.identifier(), "test:sprocket:fail");
        EXPECT_EQ(e.message(), "Fail refuses 1 values");
    }
    // The pre-set event goes out before the set function runs and so counts even though the set
    // then fails.
    EXPECT_EQ(pre, 1);
    EXPECT_EQ(post, 0);
    cls->removeListener(&before, record(Fail)->propInfo, ZOPropInfo::propertyPreSetEvent());
    cls->removeListener(&after, record(Fail)->propInfo, ZOPropInfo::propertyPostSetEvent());
    HO_Delete(o);
}

TEST_F(Fixture, ASetThatDidNotHappenIsNeverReportedAsDone) {
    vxTemporaryScope scope;
    GObject *o = newSprocket();
    EXPECT_THROW(zodSetDouble(ggo_zoi(o), 1, record(Fail)->propInfo, 0), HostError);
    // The switch takes no object and so outlasts this one; the earlier state is put back at the
    // end.
    const bool previous = goSetPropertyErrorsEnabled(false);
    EXPECT_FALSE(zodSetDouble(ggo_zoi(o), 1, record(Fail)->propInfo, 0)) << "quiet, but not a success";
    // The counterpart in the same quiet mode: a set that works returns true, so false can be
    // relied on to mean failure.
    EXPECT_TRUE(zodSetDouble(ggo_zoi(o), 2, record(Size)->propInfo, 0));
    PropertyReference *ref = nullptr;
    ASSERT_TRUE(hoLookupProperty(o, "Fail", &ref));
    EXPECT_NE(prop_SetFromMatrix(o, ref, scalar(1)), kConvertDone);
    // A looked-up reference is the caller's to release, and this one goes before ref is reused for
    // Size.
    hoReleasePropRef(ref);
    ASSERT_TRUE(hoLookupProperty(o, "Size", &ref));
    EXPECT_EQ(prop_SetFromMatrix(o, ref, scalar(5)), kConvertDone);
    hoReleasePropRef(ref);
    goSetPropertyErrorsEnabled(previous);
    EXPECT_EQ(data(o)->doubles[Size], 5.0);
    HO_Delete(o);
}

/* Prop infos of plain object-model types on a plain instance. */
class TypedHelpers : public Fixture {
protected:
    ZOClass cls{"plain"};
    ZOInterface *i = nullptr;
    int gets = 0;
    Probe counter{[this](ZOEvent *) { ++gets; }};
    // Property and type share one name. The new prop info is handed to the class and not deleted
    // here.
    ZOPropInfo *prop(const char *type) {
        auto *p = new ZOPropInfo(type, ZOTypeRepository::getType(type));
        cls.addProperty(p);
        return p;
    }
    void SetUp() override {
        Fixture::SetUp();
        // Fixture's set-up comes first, as the library must be started before an instance is made.
        i = new ZOInterface(nullptr, &cls);
        cls.addListener(&counter, nullptr, ZOPropInfo::propertyPreGetEvent());
    }
    void TearDown() override {
        // The instance goes before the base tear-down and before cls, the class it was made from.
        delete i;
        Fixture::TearDown();
    }
};

TEST_F(TypedHelpers, IntsAndDoublesTravelByTheirStorageSize) {
    ZOPropInfo *byte = prop("byte"), *shorts = prop("short"), *f = prop("float"), *ints = prop("int"),
               *text = prop("string");
    // 258 is 0x102, so one byte keeps 0x02. Likewise 0x18000 cut to two bytes is 0x8000, which is
    // -32768 when signed.
    EXPECT_TRUE(zodSetInt(i, 258, byte, 0));
    EXPECT_EQ(zodGetInt(i, byte, 0), 2) << "the low byte";
    zodSetInt(i, 0xFF, byte, 0);
    EXPECT_EQ(zodGetInt(i, byte, 0), -1) << "a signed byte";
    zodSetInt(i, 0x18000, shorts, 0);
    EXPECT_EQ(zodGetInt(i, shorts, 0), -32768);
    // 1.25 has an exact float form, so the comparison needs no tolerance.
    EXPECT_TRUE(zodSetDouble(i, 1.25, f, 0));
    EXPECT_EQ(zodGetDouble(i, f, 0), 1.25);
    // The type is checked before the property is asked: a mismatch gives zero, or false for a set,
    // and no pre-get event. Reading an int's storage as a double would run past its four bytes.
    const int before = gets;
    EXPECT_EQ(zodGetDouble(i, ints, 0), 0.0) << "not a double type";
    EXPECT_EQ(zodGetInt(i, text, 0), 0) << "a pointer never passes through an int";
    EXPECT_FALSE(zodSetInt(i, 1, text, 0));
    EXPECT_EQ(gets, before) << "nothing was asked of the object model";
    EXPECT_EQ(zodtGetStorageSize(zopiGetDataType(record(Name)->propInfo)), static_cast<int>(sizeof(void *)));
}

/* A pre-set listener that deletes its listener, or the object. */
ZOListener *g_once = nullptr;
// The lambdas below capture nothing, so the state they share with the test is global.
int g_onceCalls = 0;

TEST_F(Fixture, ListenersMayDeleteThemselvesOrTheObjectDuringTheEvent) {
    vxTemporaryScope scope;
    GObject *o = newSprocket();
    g_onceCalls = 0;
    g_once = zodAddPreSetListener(ggo_zoi(o), "Size", [](ZOInterface *, void *, void *, void *) {
        ++g_onceCalls;
        // g_once is set by the time this runs, as Size is first set after the call that adds the
        // listener has returned.
        zodDeleteListener(g_once);
    });
    zodSetAttachment(ggo_zoi(o), &g_onceCalls);
    GO_Set(o, "Size", scalar(2));
    GO_Set(o, "Size", scalar(3));
    EXPECT_EQ(g_onceCalls, 1);
    EXPECT_EQ(data(o)->doubles[Size], 3.0);

    ZOListener *killer = zodAddPreSetListener(ggo_zoi(o), "Mood", [](ZOInterface *zoi, void *, void *, void *) {
        // The object dies in the middle of its own set, so GO_Set must notice this before it
        // writes the value to the freed record.
        zodDestroyObject(kdInterfaceObject(zoi));
    });
    // Taken now, since o must not be touched after the set.
    const double h = hoGetHandle(o);
    // calm is the value Mood already has, and the pre-set event still comes.
    const std::string error = errorOf([&] { GO_Set(o, "Mood", vxCreateString("calm")); });
    EXPECT_NE(error, "") << "the set did not happen";
    EXPECT_EQ(handle2gobject(h), nullptr);
    zodDeleteListener(killer);
}


/* A units change heard as a change of value: the converted values in the
 * pre-set event, the rectangle converted, the same values in the post-set
 * event; without a reference only recorded. */
struct UnitsHeard {
    std::vector<std::string> log;
    vormelRect *rect = nullptr;
    bool destroy = false;
};
void units_pre(ZOInterface *zoi, void *c, void *value, void *) {
    auto *h = static_cast<UnitsHeard *>(c);
    // A units change passes the whole rectangle, not one double; index 2 is the width.
    auto *v = static_cast<double *>(value);
    h->log.push_back("pre " + std::to_string(v[2]) + " units " + std::to_string(h->rect->units));
    if (h->destroy) zodDestroyObject(kdInterfaceObject(zoi));
}
void units_post(ZOInterface *, void *c, void *value, void *) {
    auto *h = static_cast<UnitsHeard *>(c);
    auto *v = static_cast<double *>(value);
    h->log.push_back("post " + std::to_string(v[2]) + " units " + std::to_string(h->rect->units));
}

TEST_F(Fixture, UnitsChangesAreSeenAsChangesOfValue) {
    GObject *o = newSprocket();
    KDInterface *zoi = ggo_zoi(o);
    ZOListener *pre = zodAddPreSetListener(zoi, "Size", units_pre);
    ZOListener *post = zodAddPostSetListener(zoi, "Size", units_post);
    vormelRect rect{};
    rect.units = kUnitsPixels;
    set_vormelRect_values(&rect, 1, 1, 100, 50);
    UnitsHeard heard;
    heard.rect = &rect;
    zodSetAttachment(zoi, &heard);
    const Rect ref = {0, 0, 100, 200}; /* 200 wide, 100 high */

    // Width 100 over a reference 200 wide gives 0.5. The pre-set event already carries this while
    // the rectangle still has units 4 (pixels); by the post-set event it has 2 (normalized).
    zodConvertPositionUnits(zoi, &rect, kUnitsNormalized, &ref, "Size", false);
    EXPECT_EQ(heard.log, (std::vector<std::string>{"pre 0.500000 units 4", "post 0.500000 units 2"}));
    EXPECT_DOUBLE_EQ(rect.width, 0.5);

    heard.log.clear();
    // The units change at once, but pending marks the numbers as not yet converted;
    // update_vormelRect does that once a reference is known, 0.5 * 200 = 100.
    zodConvertPositionUnits(zoi, &rect, kUnitsPixels, nullptr, "Size", false);
    EXPECT_TRUE(heard.log.empty()) << "no reference: only recorded";
    EXPECT_EQ(rect.units, kUnitsPixels);
    EXPECT_TRUE(rect.pending);
    update_vormelRect(&rect, &ref);
    EXPECT_DOUBLE_EQ(rect.width, 100);

    heard.destroy = true;
    zodConvertPositionUnits(zoi, &rect, kUnitsNormalized, &ref, "Size", false);
    EXPECT_EQ(heard.log, std::vector<std::string>{"pre 0.500000 units 4"}) << "no post-set for a destroyed object";
    EXPECT_EQ(rect.units, kUnitsPixels) << "left unconverted";
    // The listeners outlast the destroyed object and are deleted on their own; o has no HO_Delete,
    // as the pre-set listener destroyed it.
    zodDeleteListener(pre);
    zodDeleteListener(post);
}

}  // namespace
}  // namespace sprocket
