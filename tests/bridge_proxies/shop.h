/* A foreign application of the object model, "shop", whose classes the
 * graphics library has never heard of: "widget" with properties of every
 * storage the mirrored records handle (byte, short, int, float, double,
 * string, host array, interface), one users cannot read, one read-only,
 * one not serialised; "gadget" with a property that refuses every set and
 * one of an int type 8 bytes wide; "gwidget", a class below the graphics
 * library's GObject class.  Plus the library started, and the calls of
 * the commands on "handle" values. */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/proxies.h"
#include "core/command_handlers.h"
#include "core/kd_fixture.h"
#include "core/property_access.h"
#include "support/host_capture.h"

namespace shop {

inline int8_t kSizeFactory = -3;
inline int16_t kCountFactory = 12;
inline int32_t kTotalFactory = 1000;
inline float kRatioFactory = 0.25f;
inline double kWeightFactory = 2.5;
inline const char kLabelFactory[] = "plain";

/* Refuses every set with its own message. */
class LockedProp : public ZOPropInfo {
public:
    using ZOPropInfo::ZOPropInfo;
    void setValueE(ZODatabaseClient, ZOInterface *, void *, ZOErrorStatus *status) override {
        if (status) status->addError(GenericException("The gadget is locked"));
    }
};

/* An int type whose values are 8 bytes wide: no mirrored int fits it. */
class WideType : public ZODataType, public VormelConversion {
public:
    WideType() : ZODataType("shopWide") {}
    int getType() const override { return ZO_TYPE_INT; }
    int getStorageSize() const override { return 8; }
    VormelConversion *getVormelConversion() override { return this; }
    void *convertFromVormel(const vxArray *) override { return new int64_t(7); }
    vxArray *convertToVormel(const void *v) override {
        return vxCreateDoubleScalar(v ? static_cast<double>(*static_cast<const int64_t *>(v)) : 0.0);
    }
    void *copy(const void *v) const override { return v ? new int64_t(*static_cast<const int64_t *>(v)) : nullptr; }
    void destroy(void *v) const override { delete static_cast<int64_t *>(v); }
};

struct Shop {
    ZOApplication *app = nullptr;
    ZOClass *widget = nullptr, *gadget = nullptr, *gwidget = nullptr;
};

inline ZOPropInfo *add(ZOClass *cls, ZOPropInfo *prop, uint32_t flags = ZO_ACCESS_STANDARD) {
    prop->setAccessFlags(flags);
    cls->addProperty(prop);
    return prop;
}
inline ZODataType *type(const char *name) { return ZOTypeRepository::getType(name); }

/* Made once per test process, kept for its life (the object model owns
 * the application's classes). */
inline Shop &theShop() {
    static Shop s = [] {
        Shop shop;
        shop.app = new ZOApplication("shop", false);
        ZOApplicationManager::addApplication(shop.app);

        ZOClass *w = shop.widget = new ZOClass("widget");
        shop.app->addLocalClass(w);
        add(w, new ZOPropInfo("Size", type("byte"), &kSizeFactory));
        add(w, new ZOPropInfo("Count", type("short"), &kCountFactory));
        add(w, new ZOPropInfo("Total", type("int"), &kTotalFactory), ZO_ACCESS_STANDARD & ~ZO_ACCESS_EXTERNAL_SET);
        add(w, new ZOPropInfo("Ratio", type("float"), &kRatioFactory));
        add(w, new ZOPropInfo("Weight", type("double"), &kWeightFactory));
        add(w, new ZOPropInfo("Label", type("string"), kLabelFactory));
        add(w, new ZOPropInfo("Shape", type("VORMEL array"), nullptr));
        add(w, new ZOPropInfo("Link", type("interface"), nullptr));
        add(w, new ZOPropInfo("Draft", type("int"), nullptr), ZO_ACCESS_STANDARD & ~ZO_ACCESS_SERIALIZE);
        add(w, new ZOPropInfo("Secret", type("double"), nullptr), ZO_ACCESS_STANDARD & ~ZO_ACCESS_EXTERNAL_GET);

        ZOClass *g = shop.gadget = new ZOClass("gadget");
        shop.app->addLocalClass(g);
        add(g, new LockedProp("Locked", type("int"), nullptr));
        add(g, new ZOPropInfo("Wide", new WideType, nullptr));

        ZOClass *gw = shop.gwidget = new ZOClass("gwidget");
        gw->setSuperClass(zodGetClassByName("GObject"));
        shop.app->addLocalClass(gw);
        return shop;
    }();
    return s;
}

/* A new instance of the class, alive, with one reference for the caller
 * (give it back with drop). */
inline ZOInterface *make(ZOClass *cls) { return zocCreateObject(cls, nullptr); }
inline void drop(ZOInterface *zoi) {
    zoiDestroy(zoi);
    zoiReleaseReference(zoi);
}

/* The host's "handle" value of an instance, on the temporary list. */
inline vxArray *handleOf(ZOInterface *zoi) { return zodtConvertToVormel(ZOInterfaceType::getType(), zoi); }

inline vxArray *str(const char *s) { return vxCreateString(s); }
inline vxArray *num(double v) { return vxCreateDoubleScalar(v); }
inline double scalar(const vxArray *a) { return vxGetScalar(a); }
inline std::string text(const vxArray *a) {
    char buf[256] = "";
    vxGetString(a, buf, sizeof buf);
    return buf;
}

inline vxArray *get(const vxArray *h, const char *name) {
    vxArray *name_ = str(name);
    const vxArray *args[] = {h, name_};
    vxArray *out[1] = {nullptr};
    kdGet(1, out, 2, args);
    return out[0];
}
inline vxArray *getAll(const vxArray *h) {
    vxArray *out[1] = {nullptr};
    kdGet(1, out, 1, &h);
    return out[0];
}
inline void set(const vxArray *h, const char *name, const vxArray *value) {
    vxArray *name_ = str(name);
    const vxArray *args[] = {h, name_, value};
    kdSet(0, nullptr, 3, args);
}
inline vxArray *convert(int nrhs, const vxArray **args) {
    vxArray *out[1] = {nullptr};
    u_convert_to_gobject(1, out, nrhs, args);
    return out[0];
}
inline vxArray *convert(const vxArray *value) { return convert(1, &value); }

using kdtest::errorOf;

class Proxies : public kdtest::Started {
protected:
    void SetUp() override {
        kdtest::Started::SetUp();
        s = &theShop();
    }
    Shop *s = nullptr;
};

}  // namespace shop
