/* imwrite.cpp — imwrite(A, file) and imwrite(A, file, 'png'): an M-by-N
 * (grey) or M-by-N-by-3 (colour) image of class uint8, double (0 to 1) or
 * logical, written as an 8-bit PNG file.
 *
 * libpng's simplified writer keeps its error recovery to itself and
 * reports failure by its return value.
 */
#include <png.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "lang/builtins.h"
#include "lang/messages.h"

namespace kdlang {

namespace {

// tolower is undefined for negative values, so each char goes through unsigned char first; bytes
// above 127 are negative where char is signed.
std::string lowered(std::string s) {
    for (char &ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

// A dot counts only after the last separator: "pics/out.PNG" gives "png", while "v1.2/out" gives
// an empty string, as does a name that ends in a dot.
std::string extensionOf(const std::string &file) {
    size_t slash = file.find_last_of("/\\");
    size_t dot = file.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
    return lowered(file.substr(dot + 1));
}

/* One sample of the image as a byte. */
uint8_t sampleByte(const vxArray *a, size_t i) {
    switch (vxGetClassID(a)) {
        case vxUINT8_CLASS: return static_cast<const uint8_t *>(vxGetData(a))[i];
        case vxLOGICAL_CLASS: return vxGetLogicals(a)[i] ? 255 : 0;
        // Floating samples: NaN becomes 0, the rest are clamped to 0..1 and rounded, so 0.5 gives
        // 127.5 and is stored as 128. The clamp keeps the cast to a byte in range.
        default: {
            double v = elementAsDouble(a, i);
            if (std::isnan(v)) return 0;
            v = std::fmin(std::fmax(v, 0.0), 1.0);
            return static_cast<uint8_t>(std::lround(v * 255.0));
        }
    }
}

}  // namespace

void bi_imwrite(BuiltinCall &c) {
    const vxArray *img = c.arg(0);
    std::string file = stringAt(c, 1, "the file name");
    if (file.empty()) langError(LangMsg::ImageWrite, "the file name must not be empty.");
    // A third argument overrides the extension, so 'PNG' with the name out.dat still writes a PNG.
    std::string format = c.nargin() == 3 ? lowered(stringAt(c, 2, "the format")) : extensionOf(file);
    if (format.empty()) langError(LangMsg::ImageWrite, "Unable to determine the file format from the file name.");
    if (format != "png") langError(LangMsg::ImageWrite, "only PNG files can be written.");

    vxClassID cls = vxGetClassID(img);
    if (cls != vxUINT8_CLASS && cls != vxDOUBLE_CLASS && cls != vxSINGLE_CLASS && cls != vxLOGICAL_CLASS)
        langError(LangMsg::ImageWrite, "the image must be uint8, double, single or logical.");
    if (vxIsComplex(img)) langError(LangMsg::ImageWrite, "the image must be real.");
    Dims d = dimsOf(img);
    bool colour = d.size() == 3 && d[2] == 3;
    if (!(d.size() == 2 || colour)) langError(LangMsg::ImageWrite, "the image must be M-by-N or M-by-N-by-3.");
    size_t m = d[0], n = d[1];
    if (m == 0 || n == 0) langError(LangMsg::ImageWrite, "the image must not be empty.");
    if (m > 0x7fffffff || n > 0x7fffffff) langError(LangMsg::TooLarge);

    size_t channels = colour ? 3 : 1;
    std::vector<uint8_t> pixels(m * n * channels);
    // Arrays run down columns with one plane per channel, while the writer wants rows with
    // interleaved channels. In a 2-by-3 colour image, row 1, column 2 of plane 1 is read at 1 +
    // 2*2 + 6 = 11 and stored at (1*3 + 2)*3 + 1 = 16.
    for (size_t k = 0; k < channels; ++k)
        for (size_t col = 0; col < n; ++col)
            for (size_t row = 0; row < m; ++row)
                pixels[(row * n + col) * channels + k] = sampleByte(img, row + m * col + m * n * k);

    png_image image;
    // libpng's simplified API needs a zeroed structure with its version set before the first call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(n);
    image.height = static_cast<png_uint_32>(m);
    image.format = colour ? PNG_FORMAT_RGB : PNG_FORMAT_GRAY;

    // Opened only after the checks above, since "wb" empties an existing file.
    FILE *fp = std::fopen(file.c_str(), "wb");
    if (!fp) langError(LangMsg::FileOpen, file.c_str());
    int ok = png_image_write_to_stdio(&image, fp, 0, pixels.data(), 0, nullptr);
    std::string why = ok ? "" : image.message;
    png_image_free(&image);
    // Buffered bytes may reach the disk only in fclose, so its failure counts too; testing ok
    // keeps an earlier libpng message.
    if (std::fclose(fp) != 0 && ok) {
        ok = 0;
        why = "the file could not be completed.";
    }
    if (!ok) {
        // The partly written file is removed before the error is raised.
        std::remove(file.c_str());
        langError(LangMsg::ImageWrite, why.c_str());
    }
}

}  // namespace kdlang
