// The table of the program's image operations, and their form on a
// document.
//
// Every entry binds, in one row, what the callers of an operation need:
// Id        a word for scripts and look-ups (the batch keyword where the
//           batch has the command);
// Caption   the command's caption as menus, dialogs and undo steps show it;
// UndoKind  the kind of the undo step its command records;
// Geometry  the command changes the image's geometry: it drops the
//           selection first, works on the whole image (crop: on the
//           selection's rectangle) and the views relayout afterwards;
// Default   the operation's record with its defaults (the variant's type
//           is the record type);
// Sample    a record that changes a typical picture (the sweep tests).
// The operations themselves keep the form stated atop image/HdrOps.h.
//
// How a caller uses it:
//   - an immediate command (a menu entry without dialog):
//         const TOperation &op = *FindOperation("negative");
//         SaveUndo(undoHost, op.UndoKind, op.Caption, area);
//         if (!RunOperation(op, document, area, op.Default))
//             ShowMessageBox(op.Caption, LastError(), mkError);
//   - a dialog fills the typed record from its controls and calls
//     Apply(document, area, record) (or Apply(image, area, record) on a
//     preview); OperationOf<TGaussBlurParams>() gives its row;
//   - the batch script parses its arguments into the record of a row and
//     runs it with RunOperation;
//   - tests sweep Operations() with Default and Sample.
#pragma once

#include "adjust/ColorAdjust.h"
#include "adjust/HdrHistog.h"
#include "adjust/HdrLayers.h"
#include "adjust/ToneCurves.h"
#include "adjust/ToneMap.h"
#include "filters/BlurFilters.h"
#include "filters/DetailFilters.h"
#include "filters/GeometryParams.h"
#include "filters/NoiseFilters.h"
#include "filters/RadialRetouch.h"
#include "io/ImageDocument.h"

#include <span>
#include <stdexcept>
#include <string_view>
#include <variant>

using TOpRecord =
    std::variant<TAutoEqualizeParams, TAutoWhiteBalanceParams, TLuminosityParams, TContrastParams, TContrastRGBParams,
                 TSaturationParams, TSaturationRGBParams, THueParams, TLevelsParams, THistogramParams, TGammaParams,
                 TSCurveParams, TLevelsCurveParams, TNegativeParams, TGrayscaleParams, TColoredLayerParams,
                 TSoftenParams, TBlurParams, TGaussBlurParams, TUnsharpMaskParams, TMicroDetailsParams, TDenoiseParams,
                 TFineDenoiseParams, TPartialDesaturateParams, TFlipParams, TTurnParams, TCropParams,
                 TDisableAlphaParams, TResolutionParams, TResizeParams, TCanvasSizeParams, TRotateParams,
                 TToneMapParams, TRadialRetouchParams>;

struct TOperation {
    const char *Id;
    const char *Caption;
    TUndoKind UndoKind;
    bool Geometry;
    TOpRecord Default;
    TOpRecord Sample;
};

// Every operation, in the order of the menus, then the batch's
// "setresolution".
std::span<const TOperation> Operations();
// nullptr for an unknown identifier.
const TOperation *FindOperation(std::string_view id);
// The row whose record type is R (the first, for the flips and turns,
// which share one).
template <class R> const TOperation &OperationOf()
{
    for (const TOperation &op : Operations())
        if (std::holds_alternative<R>(op.Default))
            return op;
    throw std::logic_error("a record type without an operation");
}

// The operation on a document: the image operation plus the document
// state it changes. "Disable alpha channel" clears the document's alpha
// flag; a resize with a resolution sets the document's; "setresolution"
// sets it; canvas size and free rotation take the document's alpha flag
// and switch it on for a background whose own alpha counts and is not
// opaque.
template <class R> bool Apply(TImageDocument &document, const TRect &area, const R &params)
{
    return Apply(document.Image, area, params);
}
bool Apply(TImageDocument &document, const TRect &area, const TDisableAlphaParams &params);
bool Apply(TImageDocument &document, const TRect &area, const TResolutionParams &params);
bool Apply(TImageDocument &document, const TRect &area, const TResizeParams &params);
bool Apply(TImageDocument &document, const TRect &area, const TCanvasSizeParams &params);
bool Apply(TImageDocument &document, const TRect &area, const TRotateParams &params);

// Runs a row's operation with a record of its type (else it fails).
bool RunOperation(const TOperation &op, TImageDocument &document, const TRect &area, const TOpRecord &record);
bool RunOperation(const TOperation &op, THdrImage &image, const TRect &area, const TOpRecord &record);
// CanApply of the record, whatever its type.
bool CanApply(const TOpRecord &record);
