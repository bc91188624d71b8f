/* plotobj_messages.cpp — the message table of the plot objects. */
#include "plotobj/plotobj_messages.h"

namespace {

constexpr CoreMessage kMessages[] = {
    /* InvalidXOrY */ {"", "Invalid X or Y argument"},
    /* InvalidZ */ {"", "Invalid Z argument"},
    /* StringExpected */ {"", "String argument expected after 2 or 3 numeric arguments"},
    /* XYSameLength */ {"", "X and Y must be the same length"},
    /* XYZSameLength */ {"", "X, Y, and Z must be the same length"},
    /* EachStringNeedsCoordinates */ {"", "Each string specified must have a corresponding set of coordinates"},
    /* NonfunctionalFontStrikeThrough */
    {"VORMEL:Kodavine:NonfunctionalProperty:FontStrikeThrough",
     "%s %s is non-functional, and will be removed in a future release."},
    /* NonfunctionalFontUnderline */
    {"VORMEL:Kodavine:NonfunctionalProperty:FontUnderline",
     "%s %s is non-functional, and will be removed in a future release."},
    /* ContourXYLengths */ {"", "Lengths of X and Y must match number of cols and rows in Z, respectively"},
    /* ContourXLength */ {"", "Length of X must match number of cols in Z"},
    /* ContourYLength */ {"", "Length of Y must match number of rows in Z"},
    /* ContourNegativeLevels */ {"", "number of contour levels must be >= 0"},
    /* ContourLevelsNotFinite */ {"", "Contour levels must be finite"},
    /* ContourNot2D */ {"", "Contour data must have 2 dimensions"},
    /* ContourNoFiniteValues */ {"", "Input matrix contains no finite values - unable to calculate contours"},
    /* LineLengths2D */ {"", "line XData length (%d) and YData length (%d) must be equal"},
    /* LineLengths3D */ {"", "line XData length (%d), YData length (%d),\nand ZData length (%d) must be equal"},
    /* UnknownFunctionNumber */
    {"", "Internal error in gsPlotFcn (should be an assertion):\nUnknown function number in gsPlotFcn"},
    /* MoreThan2Dims */ {"", "Data may not have more than 2 dimensions"},
    /* ColorLinetypeArg */ {"", "Error in color/linetype argument"},
    /* CMustBeMxN */ {"", "C must be [MxN] or [MxNx3]"},
    /* VectorsSameLength */ {"", "Vectors must be the same length"},
    /* LengthOfCVector */ {"", "Length of C vector must match number of columns of X Y [Z] data"},
    /* LengthOfC */ {"", "Length of C must match number of vertices per patch"},
    /* SizeOfC */ {"", "Size of C must match sizes of X Y [Z]"},
    /* ImaginaryIgnored2D */ {"", "Imaginary parts of complex X and/or Y arguments ignored"},
    /* ImaginaryIgnored3D */ {"", "Imaginary parts of complex X, Y, and/or Z arguments ignored"},
    /* NewplotNoAxes */ {"", "newplot did not return axis handle"},
    /* ParentDestroyed */ {"", "Parent axes destroyed during %s creation"},
    /* BadValueFor */ {"", "Bad value for"},
    /* The host's own argument checks (its numbered errors 2, 9 and 13). */
    /* NotEnoughInputs */ {"", "Not enough input arguments."},
    /* CharacterData */ {"", "Data must be numeric, not character arrays."},
    /* SizesMustAgree */ {"", "Vectors must be the same lengths."},
    /* CDataShape */ {"", "CData must be an M-by-N matrix or M-by-N-by-3 array"},
    /* NormalsNoMemory */ {"", "There was not enough memory for normals. Not rendering"},
    /* FaceVertexCDataShape */
    {"", "FaceVertexCData must be an Mx1 vector (indexed colors) or Mx3 matrix (RGB colors)"},
    /* FaceVertexAlphaDataShape */
    {"", "FaceVertexAlphaData must be an Mx1 vector of Alpha Values, or Alpha Map indicies."},
    /* PatchFaces2D */ {"", "Patch Faces must be 2 dimensional"},
    /* FacesAtLeastOne */ {"", "Faces values must be >= 1.0"},
    /* PatchVertices2D */ {"", "Patch Vertices must be 2 dimensional"},
    /* VerticesColumns */ {"", "Vertices array must have at least 2 and at most 3 columns (or be empty)"},
    /* FacesElementExceeds */ {"", "Value (%g) of Patch Faces element (%d,%d) exceeds Vertices length (%d)"},
    /* VerticesColumnsNotRendering */
    {"", "Vertices array must have at least 2 and at most 3 columns - not rendering"},
    /* FacesOutOfRange */ {"", "Values in patch Faces must be in [1 : rows(Vertices)] - not rendering"},
    /* FlatCDataEmpty */ {"", "Patch FaceVertexCData of size 0 cannot be used with Flat shading"},
    /* FlatCDataLength */
    {"", "Patch FaceVertexCData length (%d) must equal 1, Vertices length (%d), or Faces length (%d) for flat "
         "FaceColor"},
    /* PatchRGBPainters */ {"", "RGB color data not yet supported in Painter's mode"},
    /* InterpColorData */ {"", "Color Data is not set for Interpolated shading"},
    /* FlatEdgeCDataLength */
    {"", "Patch FaceVertexCData length (%d) must equal Vertices length (%d) for flat EdgeColor"},
    /* FlatAlphaEmpty */ {"", "Patch FaceVertexAlphaData of size 0 cannot be used with Flat Alpha."},
    /* FlatAlphaLength */
    {"", "Patch FaceVertexAlphaData length (%d) must equal 1, Verticies length (%d), or Faces length (%d) for flat "
         "Alpha."},
    /* InterpAlphaData */ {"", "Alpha Data is not set for Interpolated shading"},
    /* MarkerFlatColorData */ {"", "Color Data is not set for marker flat coloring"},
    /* PatchNormals2D */ {"", "VertexNormals must have 2 dimensions"},
    /* PatchNormalsSize */ {"", "size(VertexNormals) must equal rows(vertices) x 3 "},
    /* PatchFaceNormalsSize */ {"", "size(FaceNormals) must equal rows(faces) x 3"},
    /* TriangleStorage */ {"", "Unable to allocate triangle storage; Hit test may be inaccurate"},
    /* ArgumentsNumeric */ {"", "Arguments that are not parameter/value pairs must be numeric"},
    /* SurfaceComplex */ {"", "X, Y, Z, and C cannot be complex"},
    /* ZMatrix */ {"", "Z must be a matrix, not a scalar or vector"},
    /* MeshDimensions */ {"", "Matrix dimensions must agree, not rendering mesh"},
    /* ZNotScalar */ {"", "Z must not be a scalar or vector, not rendering surface"},
    /* CDataDoubleUnlessTexture */ {"", "CData must be double or float unless it is used only as a texture data"},
    /* CDataDoubleOrUint8 */ {"", "CData must be double, float, or uint8."},
    /* InterpCDataSize */ {"", "size(CData) must equal size(ZData) for interpolated shading"},
    /* InterpAlphaSize */ {"", "size(AlphaData) must equal size(ZData) for interpolated alpha"},
    /* MarkerCDataSize */ {"", "size(CData) must equal size(ZData) for marker flat coloring"},
    /* FlatCDataSize */ {"", "size(CData) must equal size(ZData) or size(ZData)-1 for flat shading"},
    /* FlatAlphaSize */ {"", "size(AlphaData) must equal size(ZData) or size(ZData)-1 for flat alpha"},
    /* AlphaTexture */
    {"", "FaceAlpha Texture is only possible if FaceColor is Texture and if size(AlphaData) equals size(CData)"},
    /* SurfaceRGBPainters */ {"", "RGB CData not yet supported in Painter's mode"},
    /* SurfaceNormals3D */ {"", "The number of dimensions for VertexNormals must be 3 "},
    /* SurfaceNormalsSize */ {"", "size(VertexNormals) must equal size(ZData)x 3 "},
    /* SurfaceFaceNormals2D */ {"", "The number of dimensions for FaceNormals must be 2 "},
    /* SurfaceFaceNormalsSize */ {"", "size(FaceNormals) must equal 2(m-1)(n-1) x 3"},
    /* ImageCDataClass */ {"", "Numeric or logical matrix required for image CData"},
    /* ImageCDataShape */ {"", "Indexed CData must be size [MxN], TrueColor CData must be size [MxNx3]"},
    /* ImageComplex */ {"", "Image CData can not be complex"},
    /* TrueColorRange */ {"", "TrueColor CData contains element out of range 0.0 <= value <= 1.0"},
    /* ImageAlphaSize */ {"", "Dimensions of AlphaData must be 1x1, or must match CData."},
    /* ImageDestroyed */ {"", "image destroyed during creation"},
    /* ImageCDataInvalid */ {"", "Image CData not valid"},
    /* ImageXYVectors */ {"", "Image X and Y must be vectors"},
    /* ImageArgumentCount */ {"", "Incorrect number of arguments specified"},
    /* LightPositionNaN */ {"", "Warning: Cannot set elements of light position to NaN"},
    /* CurvatureRange */ {"", "Curvature values must be between 0 and 1 inclusive"},
};
static_assert(sizeof(kMessages) / sizeof(kMessages[0]) == static_cast<size_t>(PlotMsg::Count),
              "one message per PlotMsg");

}  // namespace

const CoreMessage &plotMessage(PlotMsg m) { return kMessages[static_cast<int>(m)]; }
