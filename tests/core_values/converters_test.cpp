/* The shared converters on the widget's records: what each accepts and
 * stores, what it rejects and with which message, with an object and as a
 * default; the possible-value listings; handles. */
#include <functional>

#include "core/root.h"
#include "core/value_conversion.h"
#include "widget.h"

using namespace vt;
using namespace widget;

namespace {

// Runs the value converters through the fixture's set, get, setDefault and getDefault, one slot
// for each kind of property, and compares what is stored with host arrays. One table of cases is
// run twice, first on an object and then as defaults kept on the root, so both routes have to give
// the same messages and read back the same values. The later tests take what the table cannot
// hold: rejections told only by the return status, warnings, handles, and the printed lists of
// values. Tests that change shared settings, such as the error context or a record's factory
// pointer, put them back at their end, since later tests use the same records.
struct Case {
    const char *what;
    Slot slot;
    // A function instead of an array, because the table itself is built before the tests start.
    // Each run of a case thus makes its own array, inside the temporary scope of that case.
    std::function<vxArray *()> value;
    const char *error;                       /* "" when accepted */
    // Left empty for rejected cases. Calling an empty std::function throws, so the tests call it
    // only after they have seen that error is "".
    std::function<vxArray *()> expected;     /* what get returns afterwards, when accepted */
};

/* Values compared as host arrays of the same class and size. */
bool same(const vxArray *a, const vxArray *b) { return vxAreMatricesEqualNanOptional(a, b, 1); }

// What reads back need not look like what was given: an empty 0x0 Ticks returns as 1x0, an int8 5
// in Data as a double 5, the word "no" in Shown as "off", and 1.9 in Box as 1. For Position the
// message depends on which check fails first: a NaN width is not > 0 and gets the width and height
// message, while an Inf height passes that check and fails the finite one.
const Case kCases[] = {
    {"FontSize 12", FontSize, [] { return num(12); }, "", [] { return num(12); }},
    {"FontSize 0", FontSize, [] { return num(0); }, "Value must be finite and greater than zero", nullptr},
    {"FontSize Inf", FontSize, [] { return num(Inf); }, "Value must be finite and greater than zero", nullptr},
    {"FontSize NaN", FontSize, [] { return num(NaN); }, "Value must be finite and greater than zero", nullptr},
    {"FontSize text", FontSize, [] { return str("big"); }, "Value must be numeric", nullptr},
    {"FontSize pair", FontSize, [] { return row({1, 2}); }, "Value must be scalar", nullptr},
    {"Offset -Inf", Offset, [] { return num(-Inf); }, "Value must be finite", nullptr},
    {"Offset -3", Offset, [] { return num(-3); }, "", [] { return num(-3); }},
    {"Strength 0", Strength, [] { return num(0); }, "", [] { return num(0); }},
    {"Strength -1", Strength, [] { return num(-1); },
     "Value must be finite and greater than or equal to zero", nullptr},
    {"Reflectance 1", Reflectance, [] { return num(1); }, "", [] { return num(1); }},
    {"Reflectance 1.0001", Reflectance, [] { return num(1.0001); },
     "Value must be between zero and one inclusive", nullptr},
    {"Depth 8", Depth, [] { return num(8); }, "", [] { return num(8); }},
    {"Position", Position, [] { return row({1, 2, 3, 4}); }, "", [] { return row({1, 2, 3, 4}); }},
    {"Position zero width", Position, [] { return row({0, 0, 0, 10}); }, "Width and height must be > 0", nullptr},
    {"Position NaN width", Position, [] { return row({0, 0, NaN, 10}); }, "Width and height must be > 0", nullptr},
    {"Position NaN x", Position, [] { return row({NaN, 0, 1, 1}); }, "Values must be finite and non-NaN", nullptr},
    {"Position Inf height", Position, [] { return row({0, 0, 1, Inf}); }, "Values must be finite and non-NaN",
     nullptr},
    {"Position three", Position, [] { return row({1, 2, 3}); }, "Value must be a 4 element vector", nullptr},
    {"Camera", Camera, [] { return row({1, 2, 3}); }, "", [] { return row({1, 2, 3}); }},
    {"Camera Inf", Camera, [] { return row({1, Inf, 3}); }, "Values must be finite", nullptr},
    {"Camera int32", Camera, [] { return typed(vxINT32_CLASS, {1, 2, 3}); },
     "Value must be a 3 element numeric vector", nullptr},
    {"Camera pair", Camera, [] { return row({1, 2}); }, "Value must be a 3 element numeric vector", nullptr},
    {"Size", Size, [] { return row({3, 4}); }, "", [] { return row({3, 4}); }},
    {"Size one", Size, [] { return num(3); }, "Value must be a 2 element vector", nullptr},
    {"Ticks", Ticks, [] { return row({1, 2, 3}); }, "", [] { return row({1, 2, 3}); }},
    {"Ticks empty", Ticks, [] { return mat(0, 0); }, "", [] { return mat(1, 0); }},
    {"Ticks repeated", Ticks, [] { return row({1, 2, 2, 3}); }, "Values must be monotonically increasing", nullptr},
    {"Ticks with NaN", Ticks, [] { return row({1, NaN, 3}); }, "Values must be monotonically increasing", nullptr},
    {"Ticks matrix", Ticks, [] { return mat(2, 2); }, "Value must be a column or row vector", nullptr},
    {"Data", Data, [] { return mat(2, 2, {1, 2, 3, 4}); }, "", [] { return mat(2, 2, {1, 2, 3, 4}); }},
    {"Data int8", Data, [] { return typed(vxINT8_CLASS, {5}); }, "", [] { return num(5); }},
    {"Data text", Data, [] { return str("abc"); }, "Value must be numeric", nullptr},
    {"Data cell", Data, [] { return cell({}); }, "Value must be numeric", nullptr},
    {"Stuff", Stuff, [] { return cell({str("any")}); }, "", [] { return cell({str("any")}); }},
    {"Name", Name, [] { return str("hello"); }, "", [] { return str("hello"); }},
    {"Name empty", Name, [] { return str(""); }, "", [] { return str(""); }},
    {"Name two rows", Name, [] { return charRows({"ab", "cd"}); }, "Value must be a single-line string", nullptr},
    {"Name number", Name, [] { return num(5); }, "Value must be a string", nullptr},
    {"Key empty", Key, [] { return str(""); }, "", [] { return str(""); }},
    {"Key a", Key, [] { return str("a"); }, "", [] { return str("a"); }},
    {"Key ab", Key, [] { return str("ab"); }, "String value must either be a single character or ''", nullptr},
    {"Labels text", Labels, [] { return charRows({"one", "two"}); }, "", [] { return charRows({"one", "two"}); }},
    {"Labels cell", Labels, [] { return cell({str("a"), num(2)}); }, "", [] {
         // Labels come back as a column with each entry as text, so the number 2 is expected as
         // "2". The cell is made by hand as 2x1 because same() compares sizes too.
         vxArray *c = vxCreateCellMatrix(2, 1);
         vxSetCell(c, 0, str("a"));
         vxSetCell(c, 1, str("2"));
         return c;
     }},
    {"Labels cell of struct", Labels, [] { return cell({emptyStruct()}); }, "Invalid cell array of strings",
     nullptr},
    {"Color none", Color, [] { return str("none"); }, "", [] { return str("none"); }},
    {"Color r", Color, [] { return str("r"); }, "", [] { return row({1, 0, 0}); }},
    {"Color rgb", Color, [] { return row({0, 0.5, 1}); }, "", [] { return row({0, 0.5, 1}); }},
    {"Color out of range", Color, [] { return row({0, 0, 2}); },
     "Color value contains NaN, or element out of range 0.0 <= value <= 1.0", nullptr},
    {"Fore k", Fore, [] { return str("k"); }, "", [] { return row({0, 0, 0}); }},
    {"Face flat", Face, [] { return str("flat"); }, "", [] { return str("flat"); }},
    {"Face blue", Face, [] { return str("blue"); }, "", [] { return row({0, 0, 1}); }},
    {"FaceAlpha 0.5", FaceAlpha, [] { return num(0.5); }, "", [] { return num(0.5); }},
    {"FaceAlpha interp", FaceAlpha, [] { return str("interp"); }, "", [] { return str("interp"); }},
    {"FaceAlpha 1.5", FaceAlpha, [] { return num(1.5); }, "Alpha value must be between 0.0 and 1.0", nullptr},
    {"FaceAlpha NaN", FaceAlpha, [] { return num(NaN); }, "Alpha value must be between 0.0 and 1.0", nullptr},
    {"Callback text", Callback, [] { return str("disp(1)"); }, "", [] { return str("disp(1)"); }},
    {"Callback empty", Callback, [] { return str(""); }, "", [] { return str(""); }},
    {"Shown off", Shown, [] { return str("off"); }, "", [] { return str("off"); }},
    {"Shown hidden word", Shown, [] { return str("no"); }, "", [] { return str("off"); }},
    {"Pixel", Pixel, [] { return row({3, 4}); }, "", [] { return row({3, 4}); }},
    {"Box", Box, [] { return row({1.9, 2, 3, 4}); }, "", [] { return row({1, 2, 3, 4}); }},
    {"Box text", Box, [] { return str("abcd"); }, "Value must be a 4 element vector", nullptr},
};

}  // namespace

/* Each case in turn on one object: accepted values read back as given; a
 * rejected value raises before anything is set. */
TEST_F(Fixture, SetConvertersOnAnObject) {
    // The cases share one object, so their order counts: a rejected value is compared with what
    // the accepted cases before it left there. After "FontSize 12", for example, "FontSize 0" has
    // to leave 12.
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.what);
        // Arrays made for one case, old and got among them, belong to this scope and must not be
        // used after the iteration.
        vxTemporaryScope scope;
        // Counting the sets catches a converter that stores first and raises afterwards, even if
        // it happened to store a value equal to the old one.
        int before = setCount(c.slot);
        vxArray *old = get(c.slot);
        // A raised error leaves the lambda before the status is compared, so kConvertDone is
        // checked for accepted values only. The text that errorOf returns is then "" for them,
        // which is what the table holds.
        std::string error = errorOf([&] { EXPECT_EQ(set(c.slot, c.value()), kConvertDone); });
        EXPECT_EQ(error, c.error);
        // Tests the first character: an empty message means that the value is to be accepted.
        if (*c.error) {
            EXPECT_EQ(setCount(c.slot), before);
            EXPECT_TRUE(same(get(c.slot), old));
        } else {
            vxArray *got = get(c.slot);
            EXPECT_TRUE(same(got, c.expected())) << vxGetClassName(got) << " " << vxGetM(got) << "x" << vxGetN(got);
        }
    }
}

/* The same conversions store defaults instead; a rejected value stores
 * nothing. */
TEST_F(Fixture, SetConvertersStoreDefaults) {
    // The table is the same as for objects, but nothing carries over from case to case here, as
    // each one starts without a default for its slot.
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.what);
        vxTemporaryScope scope;
        // Without this, the default stored by an earlier case of the same slot would still be
        // found. "FontSize 12" stores one, and "FontSize 0" right after it expects none.
        defaults_Remove(defaultName(c.slot).c_str(), root->defaults);
        std::string error = errorOf([&] { EXPECT_EQ(setDefault(c.slot, c.value()), kConvertDone); });
        EXPECT_EQ(error, c.error);
        if (*c.error) {
            EXPECT_EQ(findDefault(c.slot), nullptr);
        } else {
            vxArray *got = getDefault(c.slot);
            // An ASSERT, as the comparison below needs an array.
            ASSERT_NE(got, nullptr);
            EXPECT_TRUE(same(got, c.expected()));
        }
    }
    /* A stored host array lives beyond the command that gave it. */
    {
        // The inner scope ends before the value is read again, so the row given to setDefault is
        // gone by then and only a copy or a kept array can still answer.
        vxTemporaryScope scope;
        setDefault(Stuff, row({7, 8}));
    }
    EXPECT_TRUE(same(getDefault(Stuff), row({7, 8})));
}

/* Rejections without a message: the caller reports them. */
TEST_F(Fixture, RejectedValues) {
    // "flat" is a valid word for Face, but not for Color, so this also shows that each slot goes
    // by its own list of words.
    EXPECT_EQ(set(Color, str("flat")), kConvertRejected); /* only the first word is taken */
    EXPECT_EQ(set(Color, str("bogus")), kConvertRejected);
    // Color takes "none" and Fore does not: a Fore value has to be a real colour.
    EXPECT_EQ(set(Fore, str("none")), kConvertRejected);
    EXPECT_EQ(set(Face, str("xyz")), kConvertRejected);
    EXPECT_EQ(set(Shown, str("maybe")), kConvertRejected);
    // Shown is set by word only; a number is turned down even where it might pass for on.
    EXPECT_EQ(set(Shown, num(1)), kConvertRejected);
    EXPECT_EQ(set(Labels, mat(2, 2)), kConvertRejected);
    EXPECT_EQ(set(Key, num(1)), kConvertRejected);
    EXPECT_EQ(set(LineStyle, num(1)), kConvertRejected);
    EXPECT_EQ(set(LineStyle, str("q")), kConvertRejected);
    EXPECT_EQ(setCount(Color), setCount(Fore)); /* neither was set by the rejections */

    /* Two rejections only warn. */
    set(Depth, num(4));
    // The status is checked inside warningOf because this rejection returns normally: the caller
    // gets both a warning and kConvertRejected, and the 4 set before stays.
    EXPECT_EQ(warningOf([&] { EXPECT_EQ(set(Depth, num(-1)), kConvertRejected); }),
              "Property value must be an integer >= 0");
    EXPECT_EQ(values(get(Depth)), std::vector<double>{4});
    // A number that names no object raises an error here instead of returning a status.
    EXPECT_EQ(errorOf([&] { set(Target, num(12345.5)); }), "Invalid object handle");
}

/* Bad limits report as a property error of the set in progress, or, with
 * property errors off, are rejected quietly. */
TEST_F(Fixture, LimitsReportThroughThePropertyError) {
    // The context is shared by all property sets, so it is copied before the test fills in its own
    // words and copied back afterwards.
    PropErrorContext *ctx = prop_ErrorContext();
    PropErrorContext saved = *ctx;
    *ctx = PropErrorContext{"Bad value for", "widget", "Lim"};
    // The first line of the message is made from the three context strings, the second is the
    // converter's own reason. Here the reason is the order of 2 and 1.
    EXPECT_EQ(errorOf([&] { set(Lim, row({2, 1})); }), "Bad value for widget property: 'Lim'\nValues must be increasing and non-NaN");
    // Equal limits fail as well: the second has to be greater than the first.
    EXPECT_EQ(errorOf([&] { set(Lim, row({1, 1})); }), "Bad value for widget property: 'Lim'\nValues must be increasing and non-NaN");
    EXPECT_EQ(errorOf([&] { set(Lim, num(1)); }), "Bad value for widget property: 'Lim'\nValue must be a 2 element vector");
    EXPECT_EQ(errorOf([&] { set(Lim, str("ab")); }), "Bad value for widget property: 'Lim'\nValue must be numeric");
    *ctx = saved;

    // The call returns the previous setting, which is handed back below. While errors are off, the
    // same kinds of bad value give only kConvertRejected.
    bool was = goSetPropertyErrorsEnabled(false);
    EXPECT_EQ(set(Lim, row({NaN, 1})), kConvertRejected);
    EXPECT_EQ(set(Lim, str("ab")), kConvertRejected);
    goSetPropertyErrorsEnabled(was);
    // The starting limits are still there, so none of the bad values above, raised or quiet, was
    // stored.
    EXPECT_EQ(values(get(Lim)), (std::vector<double>{0, 1}));
    // Infinite limits are good, as only order and NaN are checked: -Inf is less than 5.
    EXPECT_EQ(set(Lim, row({-Inf, 5})), kConvertDone);
    EXPECT_EQ(values(get(Lim)), (std::vector<double>{-Inf, 5}));
}

/* A marker given through LineStyle sets Marker and turns the line off; the
 * long warning comes once. */
TEST_F(Fixture, MarkerThroughLineStyle) {
    // Starts from a visible line, so that the "none" found after the marker is set shows a real
    // change.
    EXPECT_EQ(set(LineStyle, str("--")), kConvertDone);
    EXPECT_EQ(text(get(LineStyle)), "--");
    // The blanks around the o do not matter; the text still counts as a marker.
    std::string first = warningOf([&] { EXPECT_EQ(set(LineStyle, str(" o ")), kConvertDone); });
    EXPECT_EQ(first, "Setting marker type based on 'LineStyle' property\n"
                     "         'Marker' and 'LineStyle' have been made separate properties\n"
                     "         Use 'Marker' property to remove this warning");
    EXPECT_EQ(text(get(Marker)), "o");
    EXPECT_EQ(text(get(LineStyle)), "none");
    // The marker is still moved over to Marker as before; only the warning is missing the second
    // time. This must therefore follow the set that gave the warning.
    EXPECT_EQ(warningOf([&] { set(LineStyle, str("square")); }), "");
    EXPECT_EQ(text(get(Marker)), "square");

    /* As a default: Marker's default is stored under its own name. */
    EXPECT_EQ(setDefault(LineStyle, str("x")), kConvertDone);
    // One setDefault call has stored two defaults: the marker under Marker and "none" under
    // LineStyle.
    EXPECT_EQ(text(getDefault(Marker)), "x");
    EXPECT_EQ(text(getDefault(LineStyle)), "none");
}

// Handle 0 stands for the root, and other objects go by the number from hoGetHandle. The
// converters for a single handle and the one for an array fail with different texts, "Invalid
// object handle" and "Invalid handle", so the two must not be mixed up in the checks.
TEST_F(Fixture, HandlesOfLiveObjects) {
    EXPECT_EQ(Matrix_to_GObject(num(0)), root);
    EXPECT_EQ(Matrix_to_HObject(num(hoGetHandle(o))), asHObject(o));
    EXPECT_EQ(set(Target, num(hoGetHandle(o))), kConvertDone);
    EXPECT_EQ(values(get(Target)), std::vector<double>{hoGetHandle(o)});
    // Both elements are valid handles of the root, yet the value is refused: this converter takes
    // exactly one.
    EXPECT_EQ(errorOf([&] { Matrix_to_HObject(row({0, 0})); }), "Invalid object handle");
    EXPECT_EQ(errorOf([&] { Matrix_to_GObject(num(NaN)); }), "Invalid object handle");
    EXPECT_EQ(errorOf([&] { Matrix_to_GObject(num(-Inf)); }), "Invalid object handle");
    EXPECT_EQ(errorOf([&] { Matrix_to_GObject(mat(0, 0)); }), "Invalid object handle");

    // The results stand in the order of the handles given, here the root and then the test's
    // object.
    HObject **all = Matrix_to_HObjects(row({0, hoGetHandle(o)}));
    EXPECT_EQ(all[0], asHObject(root));
    EXPECT_EQ(all[1], asHObject(o));
    // One bad element refuses the whole array, although the first one names the root.
    EXPECT_EQ(errorOf([&] { Matrix_to_HObjects(row({0, 987654.25})); }), "Invalid handle");

    /* A deleted object's handle names nothing. */
    GObject *gone = asGObject(utCreateQNObject(WIDGET_object));
    zoiActivate(ggo_zoi(gone));
    // The number has to be read while the object still exists; after HO_Delete only the number may
    // be used, not the pointer.
    double h = hoGetHandle(gone);
    HO_Delete(gone);
    EXPECT_EQ(errorOf([&] { Matrix_to_GObject(num(h)); }), "Invalid object handle");
    EXPECT_EQ(errorOf([&] { Matrix_to_HObjects(row({0, h})); }), "Invalid handle");
}

/* Get-converters without an object convert the stored value they are given. */
TEST_F(Fixture, GetConvertersOfStoredValues) {
    // With a null object the converter reads the cell instead, and kind tells it which member
    // holds the value: d for a Double, i for an Int, p for a Pointer.
    ValueCell d{};
    d.kind = ValueCell::Double;
    d.d = 14;
    EXPECT_EQ(values(get_Real_as_Matrix(record(FontSize), nullptr, 0, &d, nullptr)), std::vector<double>{14});
    ValueCell i{};
    i.kind = ValueCell::Int;
    i.i = 0;
    EXPECT_EQ(text(get_Enum_as_Matrix(record(Shown), nullptr, 0, &i, &g_shownEnums)), "off");
    // An EnumColor pairs the code of a word with a colour. Code 0 is "none" in this list, and no
    // colour is needed with it.
    EnumColor none{0, nullptr};
    ValueCell p{};
    p.kind = ValueCell::Pointer;
    p.p = &none;
    EXPECT_EQ(text(get_EnumColor_as_Matrix(record(Face), nullptr, 0, &p, &g_faceEnums)), "none");
    // From here on the cell holds a null pointer, which each converter has to read as its own
    // empty value: "none" for a colour, "" for a name or callback, and a 1x0 array for Ticks.
    p.p = nullptr;
    EXPECT_EQ(text(get_ColorOrNone_as_Matrix(record(Color), nullptr, 0, &p, &g_colorEnums)), "none");
    EXPECT_EQ(text(get_String_as_Matrix(record(Name), nullptr, 0, &p, nullptr)), "");
    EXPECT_EQ(dims(get_NReals_as_Matrix(record(Ticks), nullptr, 0, &p, nullptr)), (std::vector<size_t>{1, 0}));
    EXPECT_EQ(text(get_Callback_as_Matrix(record(Callback), nullptr, 0, &p, nullptr)), "");
}

/* Possible values: the factory value braced when defaults may be set,
 * hidden words only while HideUndocumented is off. */
TEST_F(Fixture, PossibleValueListings) {
    // Captures the printed text, so the listings can be compared to the last blank and brace.
    auto print = [](PropPrintValuesFcn f, Slot s) { return outputOf([&] { f(0, record(s)); }); };
    EXPECT_EQ(print(printValues_Enum, Shown), "[ {on} | off ]");
    // With this off the hidden words are listed too. The braces follow the value and not the word:
    // "yes" means the same as "on", so both are braced.
    static_cast<RootData *>(ggo_private(root))->hideUndocumented = 0;
    EXPECT_EQ(print(printValues_Enum, Shown), "[ {on} | off | {yes} | no ]");
    static_cast<RootData *>(ggo_private(root))->hideUndocumented = 1;
    // Without this flag the property takes no defaults, and the factory value loses its braces.
    // The flag is put back at once, because the record is used by the other tests.
    record(Shown)->flags &= ~kPropDefaults;
    EXPECT_EQ(print(printValues_Enum, Shown), "[ on | off ]");
    record(Shown)->flags |= kPropDefaults;

    EXPECT_EQ(print(printValues_EnumColor, Face), "[ {none} | flat | interp ] -or- a ColorSpec.");
    void *saved = record(Face)->defaultPointer;
    // A factory value that is a colour of its own, not a word, moves the braces from "none" to the
    // ColorSpec part.
    EnumColor red{kEnumExplicit, make_ColorPtr(1, 0, 0)};
    record(Face)->defaultPointer = &red;
    EXPECT_EQ(print(printValues_EnumColor, Face), "[ none | flat | interp ] -or- {a ColorSpec}.");
    // The record must stop pointing at red before the colour is destroyed and the local variable
    // goes away.
    record(Face)->defaultPointer = saved;
    destroy_ColorPtr(red.color);

    EXPECT_EQ(print(printValues_Alpha, FaceAlpha), "[ flat | interp ] -or- {an Alpha}.");
    saved = record(FaceAlpha)->defaultPointer;
    // The reverse of the colour case: the factory value of FaceAlpha is a number, so a word is put
    // in its place and the braces move from the Alpha part to "interp".
    EnumReal interp{1, 1.0};
    record(FaceAlpha)->defaultPointer = &interp;
    EXPECT_EQ(print(printValues_Alpha, FaceAlpha), "[ flat | {interp} ] -or- an Alpha.");
    record(FaceAlpha)->defaultPointer = saved;

    EXPECT_EQ(print(printValues_Callback, Callback), "string -or- function handle -or- cell array");
}

/* Every converter, with and without an object, on values of every kind:
 * each is accepted, rejected or refused with a host error, never a crash
 * (the sanitizers watch). */
TEST_F(Fixture, OddValuesNeverCrash) {
    // Values picked to upset checks of shape and class: empty ones of several sizes, cells with
    // unfilled entries, structs, non-finite numbers, and a row of 70000 elements, more than 16
    // bits can count.
    std::vector<std::function<vxArray *()>> odd = {
        [] { return mat(0, 0); },
        [] { return mat(0, 4); },
        [] { return chars(0, 0); },
        [] { return cell({}); },
        [] { return vxCreateCellMatrix(2, 2); },
        [] { return cell({emptyStruct(), num(1)}); },
        [] { return emptyStruct(); },
        [] { return vxCreateFunctionHandle("sin"); },
        [] { return num(NaN); },
        [] { return row({Inf, -Inf, NaN}); },
        [] { return row({NaN, NaN, NaN, NaN}); },
        [] { return typed(vxUINT8_CLASS, {255, 0, 1}); },
        [] { return vxCreateLogicalMatrix(1, 3); },
        [] {
            // Three elements, the right number for Camera, but with an imaginary part.
            vxArray *z = row({1, 2, 3});
            vxMakeComplex(z);
            return z;
        },
        [] {
            size_t d[3] = {2, 2, 2};
            return vxCreateNumericArray(3, d, vxDOUBLE_CLASS, vxREAL);
        },
        [] {
            // The first dimension is 1, so a check of the rows alone would take this for a single
            // line of text.
            size_t d[3] = {1, 2, 3};
            return vxCreateCharArray(3, d);
        },
        [] { return mat(1, 70000); },
        [] { return str("-.-.-.-.-.-.-.-.-.-.-.-.-.-.-.-.-.-.-.-.-.-.-.-.-.-.-.-.-.-.-.-.-.-.-"); },
        [] { return str("b"); },
        [] { return num(1e300); },
    };
    // Every slot meets every value, and the object is not reset in between, so a value may also
    // replace an odd one accepted earlier.
    for (int s = 0; s < SlotCount; ++s) {
        for (size_t k = 0; k < odd.size(); ++k) {
            SCOPED_TRACE(testing::Message() << record(static_cast<Slot>(s))->name << " value " << k);
            vxTemporaryScope scope;
            for (bool asDefault : {false, true}) {
                // A host error is a proper answer and ends only this attempt; the loop goes on
                // with the next. Any other exception type is not caught here and fails the test.
                try {
                    int status = asDefault ? setDefault(static_cast<Slot>(s), odd[k]())
                                           : set(static_cast<Slot>(s), odd[k]());
                    EXPECT_TRUE(status == kConvertDone || status == kConvertRejected);
                    // Reads back after rejections too, so whatever is stored at that point has to
                    // convert without harm.
                    if (!asDefault) get(static_cast<Slot>(s));
                } catch (const HostError &) {
                }
            }
        }
    }
}
