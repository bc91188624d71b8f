/* vlj_internal.h — the stand-in virtual machine's objects, classes and
 * reference table, shared by the files of platform/vlj/.
 */
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "vlj.h"

namespace vlji {

struct Obj;
using ObjPtr = std::shared_ptr<Obj>;

/* A stored Java value: the object slot holds the object itself. */
struct Slot {
    char tag = 'V';
    int64_t i = 0;
    double d = 0;
    ObjPtr l;
};

struct Cls;

struct Obj {
    const Cls *cls = nullptr;
    std::map<std::string, Slot> fields;
    std::string text;           /* java/lang/String */
    char elem = 0;              /* array element code ("ZBCSIJFD" or 'L'); 0 for no array */
    std::vector<Slot> items;    /* array elements */
    const Cls *classOf = nullptr; /* a java/lang/Class object: the class it stands for */
    vxArray *hostArray = nullptr; /* a VLArrayRef: its persistent array */
    ~Obj();
};

struct Cls {
    std::string name; /* slash name */
    const Cls *super = nullptr;
    std::vector<std::unique_ptr<vljMember>> members;
    ObjPtr classObject;
    char arrayElem = 0;          /* for array classes */
    const Cls *elementClass = nullptr;
};

/* Lookups. */
Cls *findClass(const std::string &slashName); /* defines array classes on demand; null when unknown */
ObjPtr deref(vljObject ref);                 /* a fault (and null) for a released reference */
vljObject newLocal(const ObjPtr &o);         /* null object gives null */
ObjPtr newObject(const char *slashName);     /* of a known class; aborts on an unknown name */
/* One call into Java: false (with OutOfMemoryError pending) when this is
 * the injected failure, or when an exception is already pending. */
bool enterCall();
void fault(const std::string &what);
std::string dotted(const std::string &slashName);
/* Defines the host's own Java classes (vlj_classes.cpp). */
void defineHostClasses();
void defineBeanClasses(); /* vlj_beans.cpp */

}  // namespace vlji

struct vljMember {
    std::string name, signature;
    bool isStatic = false;
    bool isField = false;
    const vlji::Cls *owner = nullptr;
    vljNative body;
};
