/* plot_messages.h — every message text of the plot objects.
 *
 * One row per message: the host identifier (empty for plain messages) and
 * the text, spelt as users see it.  Raise them with plotError and warn with
 * plotWarning.
 */
#pragma once

#include "vx.h"

enum class PlotMsg : int {
    /* shared */
    CDataShape,
    NormalsNoMemory,
    /* patch */
    FaceVertexCDataShape,
    FaceVertexAlphaDataShape,
    PatchFaces2D,
    FacesAtLeastOne,
    PatchVertices2D,
    VerticesColumns,
    FacesElementExceeds,
    VerticesColumnsNotRendering,
    FacesOutOfRange,
    FlatCDataEmpty,
    FlatCDataLength,
    PatchRGBPainters,
    InterpColorData,
    FlatEdgeCDataLength,
    FlatAlphaEmpty,
    FlatAlphaLength,
    InterpAlphaData,
    MarkerFlatColorData,
    PatchNormals2D,
    PatchNormalsSize,
    PatchFaceNormalsSize,
    TriangleStorage,
    /* surface */
    ArgumentsNumeric,
    SurfaceComplex,
    ZMatrix,
    MeshDimensions,
    ZNotScalar,
    CDataDoubleUnlessTexture,
    CDataDoubleOrUint8,
    InterpCDataSize,
    InterpAlphaSize,
    MarkerCDataSize,
    FlatCDataSize,
    FlatAlphaSize,
    AlphaTexture,
    SurfaceRGBPainters,
    SurfaceNormals3D,
    SurfaceNormalsSize,
    SurfaceFaceNormals2D,
    SurfaceFaceNormalsSize,
    /* image */
    ImageCDataClass,
    ImageCDataShape,
    ImageComplex,
    TrueColorRange,
    ImageAlphaSize,
    ImageDestroyed,
    ImageCDataInvalid,
    ImageXYVectors,
    ImageArgumentCount,
    /* light and rectangle */
    LightPositionNaN,
    CurvatureRange,
    Count
};

struct PlotMessage {
    const char *identifier;
    const char *text;
};

const PlotMessage &plotMessage(PlotMsg m);

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
template <typename... Args>
[[noreturn]] inline void plotError(PlotMsg m, Args... args) {
    const PlotMessage &msg = plotMessage(m);
    vxErrMsgIdAndTxt(msg.identifier, msg.text, args...);
}
template <typename... Args>
inline void plotWarning(PlotMsg m, Args... args) {
    const PlotMessage &msg = plotMessage(m);
    vxWarningMsgTxt(msg.text, args...);
}
#pragma GCC diagnostic pop
