/* wm_faces.cpp — the process's FreeType faces, found through fontconfig by
 * name and kept for the process, shared by the glyph bitmaps and the text
 * metrics so that both measure and draw with the same face. */
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <unordered_map>
#include <string>

#include "wm_internal.h"

#if defined(__SANITIZE_ADDRESS__)
#define KD_WM_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KD_WM_LSAN 1
#endif
#endif
#ifdef KD_WM_LSAN
#include <sanitizer/lsan_interface.h>
#endif

namespace {

/* Fontconfig keeps its records for the life of the process in forms the
 * leak checker cannot follow; what it allocates is not counted. */
struct FontconfigScope {
#ifdef KD_WM_LSAN
    FontconfigScope() { __lsan_disable(); }
    ~FontconfigScope() { __lsan_enable(); }
#endif
};

/* Everything is given back at exit, fontconfig itself last, since its own
 * records are not reachable by pointer. */
struct FontLibrary {
    FT_Library lib = nullptr;
    FcConfig *config = nullptr;
    std::map<std::string, FT_Face> faces; /* name -> face (null when none) */

    FontLibrary() {
        FontconfigScope scope;
        if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
        config = FcInitLoadConfigAndFonts();
    }
    ~FontLibrary() {
        for (auto &f : faces)
            if (f.second) FT_Done_Face(f.second);
        if (lib) FT_Done_FreeType(lib);
        if (config) {
            FcConfigDestroy(config);
            FcFini();
        }
    }
};

FontLibrary &fonts() {
    static FontLibrary f;
    return f;
}

std::string font_file(FcConfig *config, const std::string &name) {
    FontconfigScope scope;
    std::string path;
    if (!config) return path;
    FcPattern *pat = FcNameParse(reinterpret_cast<const FcChar8 *>(name.c_str()));
    if (!pat) return path;
    FcConfigSubstitute(config, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    if (FcPattern *match = FcFontMatch(config, pat, &result)) {
        FcChar8 *file = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
            path = reinterpret_cast<const char *>(file);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    return path;
}

}  // namespace

FT_Face wmFontFace(const std::string &name) {
    FontLibrary &f = fonts();
    if (!f.lib) return nullptr;
    auto it = f.faces.find(name);
    if (it != f.faces.end()) return it->second;
    FT_Face face = nullptr;
    std::string file = font_file(f.config, name);
    if (file.empty() || FT_New_Face(f.lib, file.c_str(), 0, &face) != 0) face = nullptr;
    f.faces[name] = face;
    return face;
}

/* Advances measured once per face, size and character: layouts measure
 * the same glyphs over and over. */
long wmAdvance26(FT_Face face, uint32_t c) {
    struct Key {
        FT_Face face;
        FT_Fixed scale;
        uint32_t c;
        bool operator==(const Key &k) const { return face == k.face && scale == k.scale && c == k.c; }
    };
    struct Hash {
        size_t operator()(const Key &k) const {
            return std::hash<const void *>()(k.face) ^ (std::hash<long>()(k.scale) * 31) ^ (std::hash<uint32_t>()(k.c) * 131);
        }
    };
    static std::unordered_map<Key, long, Hash> cache;
    const Key key{face, face->size->metrics.x_scale, c};
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    const long advance = FT_Load_Char(face, c, FT_LOAD_DEFAULT) == 0 ? face->glyph->advance.x : 0;
    if (cache.size() > 65536) cache.clear();
    cache.emplace(key, advance);
    return advance;
}
