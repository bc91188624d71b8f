/* plotobj_messages.h — the messages of the plot objects and their
 * commands, spelt as users see them; raise them with plotError and
 * plotWarning. */
#pragma once

#include "core/core_messages.h"

/* Codes for the plot objects' messages, and the two ways to raise one. plotError and plotWarning
   look the code up through plotMessage and pass the text on with their arguments: raiseMessage for
   an error, from which control does not come back, and warnMessage for a warning, after which the
   caller goes on. The codes run upward from 0 without gaps because each serves as an index into
   the message table, so their order matters and Count has to stay last. */
enum class PlotMsg : int {
    /* text */
    InvalidXOrY,
    InvalidZ,
    StringExpected,
    XYSameLength,
    XYZSameLength,
    EachStringNeedsCoordinates,
    NonfunctionalFontStrikeThrough, /* class, property */
    NonfunctionalFontUnderline,     /* class, property */
    /* contourc */
    ContourXYLengths,
    ContourXLength,
    ContourYLength,
    ContourNegativeLevels,
    ContourLevelsNotFinite,
    ContourNot2D,
    ContourNoFiniteValues,
    /* line */
    LineLengths2D,
    LineLengths3D,
    /* plot commands */
    UnknownFunctionNumber,
    MoreThan2Dims,
    ColorLinetypeArg,
    CMustBeMxN,
    VectorsSameLength,
    LengthOfCVector,
    LengthOfC,
    SizeOfC,
    ImaginaryIgnored2D,
    ImaginaryIgnored3D,
    NewplotNoAxes,
    ParentDestroyed,
    BadValueFor,
    NotEnoughInputs,
    CharacterData,
    SizesMustAgree,
    /* patch, surface, image, light and rectangle */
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

const CoreMessage &plotMessage(PlotMsg m);

/* Being noreturn, it lets callers such as a converter leave out any return after it. The arguments
   must agree in number and type with the placeholders of the message, for instance two int lengths
   for LineLengths2D. */
template <typename... Args>
[[noreturn]] inline void plotError(PlotMsg m, Args... args) {
    raiseMessage(plotMessage(m), args...);
}
/* Takes its arguments by the same rule, but the caller carries on afterwards and must still have
   something sensible to do. */
template <typename... Args>
inline void plotWarning(PlotMsg m, Args... args) {
    warnMessage(plotMessage(m), args...);
}
