/* Class properties (lookup, inheritance, refusal), property traffic and its
 * events, instance properties, attachments and error status text. */
#include "zo_test_util.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <typeinfo>

namespace {

/* A prop info that keeps one int per test, the way a bridge prop info
 * answers from its own record, and logs each call. */
class RecordProp : public ZOPropInfo {
public:
    // The log is borrowed and must outlive the property. The int type is what the property
    // machinery sees; the value itself is kept in stored.
    RecordProp(const char *name, Log *log) : ZOPropInfo(name, ZOTypeRepository::getType("int")), log_(log) {}
    // Each call allocates a new int that the caller has to hand back through releaseValue. The
    // instance is ignored, so all instances of a class would read the same number.
    void *getValueE(ZODatabaseClient, ZOInterface *, ZOErrorStatus *) override {
        log_->push_back("getValueE");
        return new int(stored);
    }
    void setValueE(ZODatabaseClient client, ZOInterface *, void *value, ZOErrorStatus *status) override {
        log_->push_back("setValueE:" + std::to_string(*static_cast<int *>(value)) + ":" + std::to_string(client));
        // The call is logged before this check, so a refused value still shows up in the log.
        // Returning early leaves stored as it was, and the error in the status is the only sign of
        // failure, so status must not be null here.
        if (*static_cast<int *>(value) < 0) {
            status->addError(GenericException("Value must not be negative"));
            return;
        }
        stored = *static_cast<int *>(value);
    }
    void releaseValue(ZODatabaseClient, ZOInterface *, void *value) override {
        log_->push_back("releaseValue");
        delete static_cast<int *>(value);
    }
    int stored = 0;

private:
    Log *log_;
};

TEST(ClassProperties, LookupIgnoresCaseFollowsSuperClassesAndRefusesDuplicates) {
    ZOClass base("base"), derived("derived");
    derived.setSuperClass(&base);
    auto *color = new ZOPropInfo("Color");
    auto *tag = new ZOPropInfo("Tag");
    base.addProperty(color);
    base.addProperty(tag);
    EXPECT_EQ(color->getClass(), &base);

    // Differs from Color only in case, which is enough to be a duplicate within one class.
    auto *dup = new ZOPropInfo("COLOR");
    try {
        base.addProperty(dup);
        ADD_FAILURE() << "a second Color is refused";
    } catch (const Exception &e) {
        // The message has to name both the property and the class that refused it.
        EXPECT_NE(std::strstr(e.getMessage(), "COLOR"), nullptr) << e.getMessage();
        EXPECT_NE(std::strstr(e.getMessage(), "base"), nullptr) << e.getMessage();
    }
    EXPECT_EQ(dup->getClass(), nullptr) << "the refused prop info stays the caller's";
    // Still two: the refused property was not left in the list.
    EXPECT_EQ(base.getOwnProperties().size(), 2u);

    // getProperty goes on to the super class, whereas getOwnProperty stops at the class it is
    // asked on.
    EXPECT_EQ(derived.getProperty("color"), color);
    EXPECT_EQ(derived.getOwnProperty("color"), nullptr);
    EXPECT_EQ(derived.getProperty("nonesuch"), nullptr);
    derived.addProperty(dup); /* the same name in a subclass hides the super class's */
    EXPECT_EQ(derived.getProperty("Color"), dup);
    EXPECT_EQ(base.getProperty("Color"), color);
    EXPECT_TRUE(derived.isSubclassOf(&base));
    EXPECT_FALSE(base.isSubclassOf(&derived));

    /* The collection lists own properties in order of addition. */
    std::string names;
    ZOBreadthOnlyIterator walk(base.getProperties(), false);
    while (ZOInterface *n = walk.nextElement()) names += zopiGetName(static_cast<ZOPropInfo *>(zoiGetObject(n))) + std::string(",");
    EXPECT_EQ(names, "Color,Tag,");
    // The derived class's own list starts with dup; the inherited Color and Tag are not part of
    // it.
    EXPECT_EQ(zoiGetObject(zocGetFirstPropertyInterface(&derived)), dup);
}

TEST(ClassProperties, ApplicationsFindTheirClassesByName) {
    auto *app = new ZOApplication("test-app", true);
    app->setJavaPackageName("org.example.test");
    ZOApplicationManager::addApplication(app);
    auto *cls = new ZOClass("figure");
    app->addLocalClass(cls);
    EXPECT_EQ(ZOApplicationManager::getApplication("test-app"), app);
    EXPECT_EQ(ZOApplicationManager::getApplication("nope"), nullptr);
    EXPECT_EQ(app->getLocalClass("figure"), cls);
    EXPECT_EQ(app->getLocalClass("Figure"), nullptr) << "class names are exact";
    EXPECT_EQ(cls->getApplication(), app);
    auto *again = new ZOClass("figure");
    EXPECT_THROW(app->addLocalClass(again), GenericException);
    // A refused class still belongs to the caller and has to be deleted here. The accepted one is
    // handed to the application, and the test does not delete it.
    delete again;
    auto *sig = new ZOMethodSignature;
    sig->addArgument("vxArray", nullptr);
    sig->fFlags = 1;
    cls->addConstructorSignature(sig);
    auto *java = new StringVector;
    java->addElement("org.example.test.Figure");
    cls->setJavaInterfaces(java);
    EXPECT_STREQ(cls->getConstructorSignature(0)->getArgumentType(0), "vxArray");
    EXPECT_STREQ(cls->getJavaInterfaces()->elementAt(0), "org.example.test.Figure");
    // Removal only makes the manager forget the application; it does not free it, so the test
    // deletes it afterwards.
    ZOApplicationManager::removeApplication(app);
    EXPECT_EQ(ZOApplicationManager::getApplication("test-app"), nullptr);
    delete app;
}

class Traffic : public ::testing::Test {
protected:
    Log log;
    ZOClass cls{"thing"};
    // Declared after log, which it writes to, and given to cls in SetUp. The fixture does not
    // delete it.
    RecordProp *prop = new RecordProp("Value", &log);
    ZOInterface *obj = nullptr;
    FnListener preGet{[this](ZOEvent *) { log.push_back("pre-get"); }};
    FnListener preSet{[this](ZOEvent *e) { log.push_back("pre-set:" + valueOf(e)); }};
    FnListener postSet{[this](ZOEvent *e) { log.push_back("post-set:" + valueOf(e)); }};
    void SetUp() override {
        cls.addProperty(prop);
        obj = new ZOInterface(nullptr, &cls);
        // Registered on the class, so they hear each instance of it and run after listeners
        // registered on the instance itself.
        cls.addListener(&preGet, prop, ZOPropInfo::propertyPreGetEvent());
        cls.addListener(&preSet, prop, ZOPropInfo::propertyPreSetEvent());
        cls.addListener(&postSet, prop, ZOPropInfo::propertyPostSetEvent());
    }
    void TearDown() override { delete obj; }
    // Only for pre-set and post-set events, since the cast assumes a set event; the pre-get
    // listener does not call it. It also checks that both accessors of the event give the same
    // value pointer.
    static std::string valueOf(ZOEvent *e) {
        auto *se = static_cast<ZOPropertySetEvent *>(e);
        EXPECT_EQ(se->getEventInfo(), se->getValue());
        EXPECT_NE(se->getInterface(), nullptr);
        return std::to_string(*static_cast<int *>(se->getValue()));
    }
};

TEST_F(Traffic, SetRunsPreSetThenTheSetThenPostSetAndGetRunsPreGet) {
    int v = 7;
    ZOErrorStatus status;
    // The internal client is logged as 1, the trailing number in "setValueE:7:1".
    zoiSet(obj, prop, &v, ZODatabaseClient::getInternalClient(), &status);
    void *got = zoiGet(obj, prop, 0, &status);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(*static_cast<int *>(got), 7);
    // Ends in releaseValue, which deletes the int, so got must not be read after this line.
    zoiRelease(obj, prop, got, 0);
    EXPECT_FALSE(status.isError());
    EXPECT_EQ(log, (Log{"pre-set:7", "setValueE:7:1", "post-set:7", "pre-get", "getValueE", "releaseValue"}));
}

TEST_F(Traffic, AFailedSetSendsNoPostSetAndItsMessageOutlivesTheStatus) {
    int v = -1;
    const char *text;
    {
        ZOErrorStatus status;
        // The refusal comes from setValueE itself, so the pre-set event has already gone out when
        // the error is recorded. Only the post-set event is held back.
        obj->setE(0, prop, &v, &status);
        EXPECT_TRUE(zoErrorStatusIsError(&status));
        // The pointer is taken while the status exists and read after its scope has closed, so the
        // text cannot be stored in the status alone.
        text = zoErrorStatusGetLastMessage(&status);
    }
    EXPECT_STREQ(text, "Value must not be negative");
    // Checked before the second attempt below, which would add its own entries to the log.
    EXPECT_EQ(log, (Log{"pre-set:-1", "setValueE:-1:0"}));
    /* The plain form throws the error instead. */
    try {
        obj->set(0, prop, &v);
        ADD_FAILURE();
    } catch (const GenericException &e) {
        EXPECT_STREQ(e.getTempStaticMessage(), "Value must not be negative");
    }
}

TEST_F(Traffic, APreSetListenerThatDestroysTheInstanceStopsTheSet) {
    // Only destroys the instance and leaves its record, which the calls below still use and
    // TearDown deletes.
    FnListener killer([](ZOEvent *e) { zoiDestroy(e->getSourceInterface()); });
    obj->addListener(&killer, prop, ZOPropInfo::propertyPreSetEvent());
    int v = 3;
    ZOErrorStatus status;
    zoiSet(obj, prop, &v, 0, &status);
    /* The instance's listener ran first; the dispatch went on to the class's. */
    EXPECT_EQ(log, (Log{"pre-set:3"}));
    // The caller learns of the stop through the status. setValueE is not reached, so stored keeps
    // its initial 0, and a later get gives null.
    EXPECT_TRUE(status.isError());
    EXPECT_EQ(prop->stored, 0);
    EXPECT_EQ(zoiGet(obj, prop, 0, &status), nullptr);
}

TEST_F(Traffic, EventsAloneAndNotifyingWritersReachTheListeners) {
    int v = 4;
    zoiSendPropertyPreSetEvent(obj, prop, &v, 1);
    ZOPropertySetEvent post(prop, obj, ZOPropInfo::propertyPostSetEvent(), &v);
    // The event is built without a client; notifyPropEvent fills it in, which is why getClient
    // gives 1 afterwards.
    obj->notifyPropEvent(ZODatabaseClient::getInternalClient(), &post);
    EXPECT_EQ(post.getClient(), 1);
    EXPECT_EQ(log, (Log{"pre-set:4", "post-set:4"})) << "the value itself is not stored";
    EXPECT_EQ(prop->stored, 0);
}

TEST(ErrorStatus, CollectedErrorsKeepTheirClassThroughCloneAndRaise) {
    ZOErrorStatus status;
    // Errors passed by reference are temporaries that end with the statement, so the status has to
    // keep a copy of the full class and not just the base part.
    status.addError(Exception("plain"));
    status.addError(GenericException("generic"));
    status.addError(InvalidEnumValueException("bad word"));
    status.addError(AmbiguousEnumValueException("two words"));
    status.addError(InvalidPropertyException("Nonesuch", "thing"));
    // The pointer form hands over ownership, so the test does not delete this one. The null after
    // it is ignored, which leaves six errors and not seven.
    status.addError(new GenericException("taken over"));
    status.addError(nullptr);
    const char *classes[] = {"Exception", "GenericException", "InvalidEnumValueException",
                             "AmbiguousEnumValueException", "InvalidPropertyException", "GenericException"};
    ASSERT_EQ(status.getNumberOfErrors(), 6);
    for (int i = 0; i < 6; ++i) {
        const Exception &kept = *status.getError(i);
        EXPECT_STREQ(kept.getClassName(), classes[i]);
        std::unique_ptr<Exception> copy(kept.clone());
        const Exception &c = *copy;
        // typeid on references to a polymorphic class gives the dynamic type, so a clone cut down
        // to Exception would fail here.
        EXPECT_EQ(typeid(c), typeid(kept));
        EXPECT_STREQ(c.getMessage(), kept.getMessage());
        try {
            // Must throw by dynamic type: the handler catches by base reference, and typeid there
            // shows whether the derived class came through.
            kept.raise();
        } catch (const Exception &e) {
            EXPECT_EQ(typeid(e), typeid(kept)) << classes[i];
            EXPECT_NE(&e, &kept) << "a copy is thrown; the status keeps its own";
            EXPECT_STREQ(e.getMessage(), kept.getMessage());
        }
    }
    EXPECT_STREQ(status.getError(4)->getMessage(), "There is no 'Nonesuch' property in the 'thing' class");

    // The last error is the one at index 5, the GenericException that was handed over by pointer.
    EXPECT_THROW(status.raiseLast(), GenericException);
    EXPECT_EQ(status.getNumberOfErrors(), 6) << "raising does not take the error out";
    // Ownership passes to the caller. Five errors remain at indexes 0 to 4, so asking for index 5
    // below gives null.
    std::unique_ptr<Exception> taken(status.removeError(4));
    EXPECT_THROW(taken->raise(), InvalidPropertyException);
    EXPECT_EQ(status.getNumberOfErrors(), 5);
    EXPECT_EQ(status.removeError(5), nullptr);
    status.clear();
    EXPECT_FALSE(status.isError());
    EXPECT_NO_THROW(status.raiseLast());
}

TEST(BaseProperties, ValuesPerInstanceStartAtTheFactoryValue) {
    ZOClass cls("thing");
    // The property keeps this address and makes no copy of the number, as the pointer check
    // further down shows, so the variable must outlive the class.
    static const int factory = 42;
    auto *size = new ZOPropInfo("Size", ZOTypeRepository::getType("int"), &factory);
    cls.addProperty(size);
    ZOInterface *a = new ZOInterface(nullptr, &cls);
    ZOInterface *b = new ZOInterface(nullptr, &cls);
    int v = 5;
    zoiSet(a, size, &v, 0, nullptr);
    v = 6; /* the caller's storage: the set kept its own copy */
    // Copies the number out before the release, since the pointer may not be used after it. A
    // missing value reads as -1, which differs from both expected results.
    auto read = [&](ZOInterface *i) {
        ZOErrorStatus st;
        void *p = zoiGet(i, size, 0, &st);
        int out = p ? *static_cast<int *>(p) : -1;
        zoiRelease(i, size, p, 0);
        return out;
    };
    EXPECT_EQ(read(a), 5);
    // b was never set, so it still answers with the factory value although a now holds 5.
    EXPECT_EQ(read(b), 42);
    EXPECT_EQ(zopiGetFactoryValue(size), &factory);
    EXPECT_EQ(zodtGetStorageSize(zopiGetDataType(size)), 4);

    /* Instance properties come before the class's, names without case. */
    auto *extra = new ZOInstancePropInfo("__Extra", ZOTypeRepository::getType("double"));
    // From here on the property belongs to a and is freed with it. The clash below is refused and
    // stays with the test, which deletes it.
    a->addInstanceProperty(extra);
    auto *clash = new ZOInstancePropInfo("__EXTRA");
    EXPECT_THROW(a->addInstanceProperty(clash), Exception);
    delete clash;
    EXPECT_EQ(zoiGetPropertyByName(a, "__extra"), extra);
    EXPECT_EQ(zoiGetPropertyByName(b, "__extra"), nullptr);
    EXPECT_EQ(zoiGetPropertyByName(a, "SIZE"), size);
    EXPECT_TRUE(extra->isRuntime());
    double d = 2.5;
    // Stores a value for the instance property, so that deleting a has one to free.
    a->setE(0, extra, &d, nullptr);
    delete a; /* frees its stored values and instance properties */
    delete b;
}

TEST(Attachments, KeysAreUniqueAndNullRemoves) {
    ZOClass cls("thing");
    ZOInterface *i = new ZOInterface(nullptr, &cls);
    const int k1 = ZOInterface::getNewAttachmentKey();
    const int k2 = ZOInterface::getNewAttachmentKey();
    EXPECT_NE(k1, k2);
    EXPECT_NE(k1, 0);
    int x = 1, y = 2;
    // Only the address is kept. x and y are on the stack, so the instance must not try to free
    // them.
    i->setAttachment(k1, &x);
    i->setAttachment(k2, &y);
    EXPECT_EQ(i->getAttachment(k1), &x);
    EXPECT_EQ(zoiGetChildren(i)->getAttachment(k2), &y) << "a head answers for its owner";
    i->setAttachment(k1, nullptr);
    EXPECT_EQ(i->getAttachment(k1), nullptr);
    // A key under which nothing was stored gives null, the same answer as a removed attachment.
    EXPECT_EQ(i->getAttachment(999), nullptr);
    delete i;
}

} // namespace
