/* Proxies as host users see them: "handle" values of foreign instances
 * (made by shop_widget, destroyed by shop_destroy) passed to set, get,
 * reset, delete, ishandle and u_convert_to_gobject in a host script. */
#include "shop.h"
#include "support/object_scripts.h"

namespace shop {
namespace {

void shop_widget(int nlhs, vxArray *plhs[], int nrhs, const vxArray *[]) {
    vxCheckNumArgs(nlhs, 1, nrhs, 0, 0);
    ZOInterface *w = make(theShop().widget);
    plhs[0] = handleOf(w);
    zoiReleaseReference(w); /* the value's reference keeps it */
}

void shop_destroy(int nlhs, vxArray *[], int nrhs, const vxArray *prhs[]) {
    vxCheckNumArgs(nlhs, 0, nrhs, 1, 1);
    auto *w = static_cast<ZOInterface *>(zodtConvertFromVormel(ZOInterfaceType::getType(), prhs[0]));
    zoiDestroy(w);
    zodtDestroy(ZOInterfaceType::getType(), w);
}

class ProxyScripts : public kdtest::ObjectScripts {
protected:
    void SetUp() override {
        kdtest::ObjectScripts::SetUp();
        inRegisterCommand("shop_widget", shop_widget);
        inRegisterCommand("shop_destroy", shop_destroy);
    }
};

TEST_F(ProxyScripts, ForeignInstancesInScripts) { runScript(kdtest::scriptsBeside(__FILE__) + "/proxies.m"); }

}  // namespace
}  // namespace shop
