/* fuzz_converters.cpp — every Matrix_to_<type> conversion and every
 * set-converter on host arrays built from the fuzz input.
 *
 * Each case picks a conversion, builds a host array of any class and shape
 * (NaN, Inf, -0, huge, empty and long included) and runs it, perhaps with
 * one of its allocations failing.  A host error is an answer; a crash, a leak or a sanitizer report is a finding.  A value
 * a set-converter took must read back, and setting what it reads back must
 * read back the same again.
 *
 * Divisions: the harness's own records; the conversions; the entry point.
 */
#include <cstdio>
#include <functional>

#include "core/callbacks.h"
#include "core/converters.h"
#include "core/defaults.h"
#include "core/property_access.h"
#include "core/value_conversion.h"
#include "core/value_records.h"
#include "fuzz/fuzz_support.h"
#include "ut/ut_alloc.h"

namespace {

using kdfuzz::Input;

/* ============================================== the harness's own records */

/* One record per converter, each with the value type the converter stores,
 * as a class would declare them; values live here rather than in an
 * object, and set copies what it keeps, as class set functions do. */
EnumStrsItem g_colorWords[] = {{"none", 0, utENUM_SHOWN, nullptr, nullptr},
                               {"flat", 1, utENUM_SHOWN, nullptr, nullptr},
                               {"interp", 2, utENUM_SHOWN, nullptr, nullptr},
                               {"auto", 4, utENUM_HIDDEN, nullptr, nullptr}};
EnumStrs g_colorEnums{4, g_colorWords};
EnumStrsItem g_alphaWords[] = {{"flat", 0, utENUM_SHOWN, nullptr, nullptr},
                               {"interp", 1, utENUM_SHOWN, nullptr, nullptr}};
EnumStrs g_alphaEnums{2, g_alphaWords};
EnumStrsItem g_styleWords[] = {{"-", 0, utENUM_SHOWN, nullptr, nullptr},
                               {"--", 1, utENUM_SHOWN, nullptr, nullptr},
                               {":", 2, utENUM_SHOWN, nullptr, nullptr},
                               {"-.", 3, utENUM_SHOWN, nullptr, nullptr},
                               {"none", 4, utENUM_SHOWN, nullptr, nullptr}};
EnumStrs g_styleEnums{5, g_styleWords};
EnumStrsItem g_shownWords[] = {{"on", 1, utENUM_SHOWN, nullptr, nullptr},
                               {"off", 0, utENUM_SHOWN, nullptr, nullptr},
                               {"yes", 1, utENUM_HIDDEN, nullptr, nullptr},
                               {"old", 0, utENUM_OBSOLETE, "kd:fuzz:old", "'old' is obsolete"}};
EnumStrs g_shownEnums{4, g_shownWords};

int check_Post(const vxArray *value) { return vxGetNumberOfElements(value) > 64 ? kConvertRejected : 0; }
KD_SET_CONVERTER(conv_DoubleOrSingleArray) {
    (void)enums;
    return conv_ArrayChecked(value, o, rec, list, defaultName, check_DoubleOrSingle);
}
KD_SET_CONVERTER(conv_CheckedFullDouble) {
    (void)enums;
    return conv_FullDouble(value, o, rec, list, defaultName, check_DoubleOrSingle, check_Post);
}

struct Spec {
    const char *name;
    int type;
    PropGetConvertFcn get; /* null: the type's */
    PropSetConvertFcn set; /* null: the type's */
    EnumStrs *enums;
};
const Spec kSpecs[] = {
    {"Shown", kTypeEnum, nullptr, nullptr, &g_shownEnums},
    {"Style", kTypeEnum, nullptr, conv_LineStyle, &g_styleEnums},
    {"Face", kTypeEnumColor, nullptr, nullptr, &g_colorEnums},
    {"FaceAlpha", kTypeEnumReal, nullptr, nullptr, &g_alphaEnums},
    {"Callback", kTypeCallback, nullptr, nullptr, nullptr},
    {"Int", kTypeInt, get_Int_as_Matrix, conv_Int, nullptr},
    {"Depth", kTypeInt, get_Int_as_Matrix, conv_NonNegativeInt, nullptr},
    {"Real", kTypeDouble, get_Real_as_Matrix, conv_Real, nullptr},
    {"Offset", kTypeDouble, get_Real_as_Matrix, conv_FiniteDouble, nullptr},
    {"FontSize", kTypeDouble, get_Real_as_Matrix, conv_PositiveDouble, nullptr},
    {"Strength", kTypeDouble, get_Real_as_Matrix, conv_NonNegativeDouble, nullptr},
    {"Reflectance", kTypeDouble, get_Real_as_Matrix, conv_UnitInterval, nullptr},
    {"Target", kTypeHandle, get_Real_as_Matrix, conv_Handle, nullptr},
    {"Labels", kTypeNStrings, get_NStrings_as_Matrix, conv_StringList, nullptr},
    {"Ints", kTypeNInts, get_NInts_as_Matrix, conv_NInts, nullptr},
    {"Name", kTypeString, get_String_as_Matrix, conv_String, nullptr},
    {"Key", kTypeString, get_String_as_Matrix, conv_Char, nullptr},
    {"Data", kTypeMatrix, get_Matrix_as_Matrix, conv_NumericArray, nullptr},
    {"Stuff", kTypeMatrix, get_Matrix_as_Copy, conv_SharedArray, nullptr},
    {"Floats", kTypeMatrix, get_Matrix_as_Matrix, conv_DoubleOrSingleArray, nullptr},
    {"Small", kTypeMatrix, get_Matrix_as_Matrix, conv_CheckedFullDouble, nullptr},
    {"Reals", kTypeNReals, get_NReals_as_Matrix, conv_NReals, nullptr},
    {"List", kTypeNReals, get_NReals_as_Matrix, conv_RealList, nullptr},
    {"Ticks", kTypeNReals, get_NReals_as_Matrix, conv_IncreasingVector, nullptr},
    {"Position", kTypeRealRect, get_RealRect_as_Matrix, conv_WidthHeight, nullptr},
    {"Size", kTypeRealPoint, get_RealPoint_as_Matrix, conv_RealPoint, nullptr},
    {"Aspect", kTypeRealPoint, get_Vector2_as_Matrix, conv_RealPoint, nullptr},
    {"Camera", kTypeRealPoint3, get_RealPoint3_as_Matrix, conv_RealVector3, nullptr},
    {"Box", kTypeRect, get_Rect_as_Matrix, conv_Rect, nullptr},
    {"Pixel", kTypePoint, get_Point_as_Matrix, conv_Point, nullptr},
    {"Fore", kTypeColor, get_Color_as_Matrix, conv_Color, nullptr},
    {"Back", kTypeColorOrNone, get_ColorOrNone_as_Matrix, conv_ColorOrNone, &g_colorEnums},
    {"Lim", kTypeLimits, get_RealPoint_as_Matrix, conv_Limits, nullptr},
};
constexpr int kRecordCount = sizeof kSpecs / sizeof kSpecs[0];

PropertyRecord g_records[kRecordCount];
ValueCell g_values[kRecordCount];

int slotOf(const PropertyRecord *rec) {
    if (rec < g_records || rec >= g_records + kRecordCount) {
        std::fprintf(stderr, "kdfuzz: a record of the harness's was copied (%s)\n", rec ? rec->name : "null");
        std::abort();
    }
    return static_cast<int>(rec - g_records);
}

ValueCell getValue(GObject *, const PropertyRecord *rec) { return g_values[slotOf(rec)]; }

void setValue(GObject *, ValueCell v, const PropertyRecord *rec) {
    const PropertyTypeRow &row = propertyTypeTable[rec->type];
    ValueCell &slot = g_values[slotOf(rec)];
    if (row.kind == kStorePointer) {
        void *copy = v.p ? row.copy(v.p, rec) : nullptr;
        if (slot.p) row.free(slot.p, rec);
        slot.p = copy;
    } else {
        slot = v;
    }
    slot.kind = static_cast<ValueCell::Kind>(row.kind);
}

void clearValues() {
    for (int k = 0; k < kRecordCount; ++k) {
        const PropertyTypeRow &row = propertyTypeTable[g_records[k].type];
        if (row.kind == kStorePointer && g_values[k].p) row.free(g_values[k].p, &g_records[k]);
        g_values[k].p = nullptr; /* the widest member, so the whole cell is cleared */
    }
}

void defineRecords() {
    for (int k = 0; k < kRecordCount; ++k) {
        PropertyRecord &r = g_records[k];
        r = PropertyRecord{};
        r.name = kSpecs[k].name;
        r.get = getValue;
        r.set = setValue;
        r.getConvert = kSpecs[k].get;
        r.setConvert = kSpecs[k].set;
        r.flags = kPropSettable | kPropDefaults;
        r.type = kSpecs[k].type;
        r.enums = kSpecs[k].enums;
        r.position = -1;
        g_values[k].kind = static_cast<ValueCell::Kind>(propertyTypeTable[r.type].kind);
    }
}

/* The value a record holds as a host array, or null for an empty pointer
 * value (which some getters cannot show). */
vxArray *readBack(PropertyRecord *rec, GObject *o) {
    if (prop_StorageKind(rec) == kStorePointer && !g_values[slotOf(rec)].p) return nullptr;
    return prop_get_convert_fcn(rec)(rec, o, 0, nullptr, rec->enums);
}

[[noreturn]] void unstable(const PropertyRecord *rec) {
    std::fprintf(stderr, "kdfuzz: %s does not read back what it was set to\n", rec->name);
    std::abort();
}

/* Sets through the record's converter, then sets what it reads back: the
 * second reading must equal the first. */
void setAndReadBack(PropertyRecord *rec, GObject *o, const vxArray *value) {
    if (prop_set_convert_fcn(rec)(value, o, rec, nullptr, nullptr, rec->enums) != kConvertDone) return;
    vxArray *first = readBack(rec, o);
    if (!first) return;
    if (prop_set_convert_fcn(rec)(first, o, rec, nullptr, nullptr, rec->enums) != kConvertDone) unstable(rec);
    vxArray *second = readBack(rec, o);
    if (!second || !vxAreMatricesEqualNanOptional(first, second, 1)) unstable(rec);
}

/* ======================================================== the conversions */

template <typename T, typename Free>
void drop(T *p, Free f) {
    if (p) f(p);
}
void freeBlock(void *p) { utFree(p); }

/* A result the harness still uses, freed however the use ends (running
 * out of memory included). */
template <typename T, void (*Free)(T *)>
struct Held {
    T *p;
    ~Held() {
        if (p) Free(p);
    }
};
using HeldReals = Held<NReals, free_NReals>;
using HeldInts = Held<NInts, free_NInts>;
using HeldStrings = Held<NStrings, free_NStrings>;
void freeText(char *p) { utFree(p); }
using HeldText = Held<char, freeText>;

/* Each conversion of a host array on its own, its result freed. */
const std::function<void(const vxArray *, Input &)> kConversions[] = {
    [](const vxArray *v, Input &) { (void)Matrix_to_int(v); },
    [](const vxArray *v, Input &) { (void)Matrix_to_Real(v); },
    [](const vxArray *v, Input &) { (void)Matrix_to_Point(v); },
    [](const vxArray *v, Input &) { drop(Matrix_to_RealPoint(v), freeBlock); },
    [](const vxArray *v, Input &) { drop(Matrix_to_RealPoint3(v), freeBlock); },
    [](const vxArray *v, Input &) { drop(Matrix_to_Limits(v), freeBlock); },
    [](const vxArray *v, Input &) { drop(Matrix_to_RealRect(v), freeBlock); },
    [](const vxArray *v, Input &) { (void)Matrix_to_Rect(v); },
    [](const vxArray *v, Input &) {
        HeldReals r{Matrix_to_NReals(v)};
        if (r.p) vxDestroyArray(NReals_to_Matrix(r.p));
    },
    [](const vxArray *v, Input &) {
        HeldInts r{Matrix_to_NInts(v)};
        if (r.p) vxDestroyArray(NInts_to_Matrix(r.p));
    },
    [](const vxArray *v, Input &) { drop(Matrix_to_NPoints(v), [](NPoints *p) { free_NPoints(p); }); },
    [](const vxArray *v, Input &) { drop(Matrix_to_string(v), freeBlock); },
    [](const vxArray *v, Input &in) {
        HeldStrings held{nullptr};
        switch (in.below(3)) {
        case 0: held.p = Matrix_to_NStrings(v); break;
        case 1: held.p = Matrix_to_NStrings_noncell(v); break;
        default: held.p = CellArray_to_NStrings(v); break;
        }
        NStrings *s = held.p;
        if (!s) return;
        vxDestroyArray(NStrings_to_CharMatrix(s, in.flip() ? ' ' : '\0'));
        vxDestroyArray(NStrings_to_CellArray(s));
        if (vxArray *m = NStrings_to_Matrix(s)) vxDestroyArray(m);
        drop(NStrings_to_string(s), freeBlock);
        if (s->count) split_NStrings_at(s, in.flip() ? "|" : "");
    },
    [](const vxArray *v, Input &) { drop(Matrix_to_ColorPtr(v), destroy_ColorPtr); },
    [](const vxArray *v, Input &) { drop(Matrix_to_RGB(v), destroy_ColorPtr); },
    [](const vxArray *v, Input &in) {
        drop(Matrix_to_EnumColor(v, &g_records[in.below(kRecordCount)]), [](EnumColor *p) { free_EnumColor(p); });
    },
    [](const vxArray *v, Input &in) { drop(Matrix_to_EnumReal(v, &g_records[in.below(kRecordCount)]), freeBlock); },
    [](const vxArray *v, Input &in) { (void)Matrix_to_Enum(v, &g_records[in.below(kRecordCount)]); },
    [](const vxArray *v, Input &) { (void)Matrix_to_EnumStrs_EnumValue(v, &g_styleEnums); },
    [](const vxArray *v, Input &) { vxDestroyArray(Matrix_to_Matrix(v)); },
    [](const vxArray *v, Input &) { vxDestroyArray(Matrix_Duplicate(v)); },
    [](const vxArray *v, Input &) { (void)Matrix_to_HObject(v); },
    [](const vxArray *v, Input &) { (void)Matrix_to_HObjects(v); },
    [](const vxArray *v, Input &) { (void)Matrix_to_GObject(v); },
    [](const vxArray *v, Input &in) {
        ColorPtr c = nullptr;
        int style = -1, marker = -1;
        bool ok = Matrix_to_ColorSpec(v, in.flip() ? &c : nullptr, in.flip() ? &style : nullptr,
                                      in.flip() ? &marker : nullptr);
        if (!ok && c) { /* a failed parse stores no colour */
            std::fprintf(stderr, "kdfuzz: Matrix_to_ColorSpec stored a colour and failed\n");
            std::abort();
        }
        destroy_ColorPtr(c);
    },
    [](const vxArray *v, Input &in) {
        HeldText held{Matrix_to_string(v)};
        char *s = held.p;
        if (!s) return;
        StripWhiteSpace(s);
        (void)equal_string_Matrix(s, v);
        (void)match_prefix_nocase(s, "LineStyleOrder");
        drop(string_to_NStrings(s), [](NStrings *p) { free_NStrings(p); });
        std::string delimiters = in.text(3);
        drop(delimited_string_to_NStrings(s, delimiters.c_str()), [](NStrings *p) { free_NStrings(p); });
    },
    [](const vxArray *v, Input &in) { /* a type's own raw conversion, as the object-model path uses */
        PropertyRecord *rec = &g_records[in.below(kRecordCount)];
        auto raw = prop_MatrixToValueFcn(rec);
        if (!raw) return;
        ValueCell cell = raw(v, rec);
        if (prop_StorageKind(rec) == kStorePointer && cell.p) {
            void *copy;
            try {
                copy = prop_CopyValue(rec, cell.p);
            } catch (...) {
                prop_FreeValue(rec, cell.p);
                throw;
            }
            /* exercised, not judged: host arrays holding NaN never equal themselves */
            if (copy) (void)prop_ValuesEqual(rec, &cell, &cell);
            if (copy) prop_FreeValue(rec, copy);
            prop_FreeValue(rec, cell.p);
        }
    },
};
constexpr size_t kConversionCount = sizeof kConversions / sizeof kConversions[0];

/* ======================================================== the entry point */

std::vector<GObject *> g_tree;
GObject *g_object = nullptr; /* the object the harness's records are set on */

void start() {
    vxSetWarningStream(nullptr);
    utSetOutputStream(std::fopen("/dev/null", "w"));
    vxSetRegisterInternalFcnsFcn([](int, const vxBuiltinRow *) { return true; });
    if (kdInitialize() != 0) std::abort();
    defineRecords();
    g_tree = kdfuzz::makeTree();
    g_object = g_tree[3]; /* the line: any object will do, the records keep the values */
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static bool started = (start(), true);
    (void)started;
    Input in(data, size);
    for (int round = 0; round < 8 && !in.empty(); ++round) {
        vxTemporaryScope scope;
        conv_LineStyle_ResetMarkerWarning();
        try {
            uint8_t what = in.byte();
            /* the top of this byte makes one allocation of the round fail */
            uint8_t fail = in.byte();
            vxArray *value = in.below(16) ? kdfuzz::array(in) : nullptr;
            utx::failAllocation(fail >= 240 ? fail - 239 : 0);
            if (what & 0x80) {
                PropertyRecord *rec = &g_records[what % kRecordCount];
                if (what & 0x40) {
                    setAndReadBack(rec, g_object, value);
                } else {
                    /* a real class's record, as a default of that class
                     * stored in a list of the harness's own */
                    GObject *o = g_tree[in.below(g_tree.size())];
                    ClassPropertyTable *table = goGetPropertyTable(o);
                    if (!table || table->count == 0) continue;
                    PropertyRecord *real = table->records[in.below(static_cast<size_t>(table->count))];
                    if (!real->set || !(real->flags & kPropDefaults)) continue;
                    std::string name = std::string(goClassName(o)) + real->name;
                    DefaultValueNode *list = defaults_NewNode();
                    try {
                        prop_set_convert_fcn(real)(value, nullptr, real, list, name.c_str(), real->enums);
                        if (const ValueCell *stored = defaults_Find(name.c_str(), list))
                            vxDestroyArray(prop_get_convert_fcn(real)(real, nullptr, 0, stored, real->enums));
                    } catch (...) {
                        defaults_FreeList(list);
                        throw;
                    }
                    defaults_FreeList(list);
                }
            } else {
                kConversions[what % kConversionCount](value, in);
            }
        } catch (const HostError &) {
            /* a clear host error is the expected answer to bad input, and to
             * running out of memory */
        }
        utx::failAllocation(0);
    }
    clearValues();
    kdfuzz::forgetHandles();
    kdfuzz::checkTree();
    return 0;
}
