// The side bar's live "Adjust" panel: four sliders ("Luminosity",
// "Contrast", "Saturation" in percent, "Gamma correct") that adjust the
// active image in place.
//
// All moves of the sliders share one undo step "Adjust" of kind ukArea: the
// first move records it, later moves restore the image from it and apply
// the four values again, and moving every slider back to neutral restores
// the image and deletes the step. The step keeps the slider positions
// (tag utSliders, never 0 on a panel step, which marks it as the
// panel's own), so that after an undo, a redo or a change of document the
// sliders show what the newest step holds.
#pragma once

#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>

class TImageFrameChild;
class TSliderListBox;
class TUndoList;

class TAdjustPanel : public QWidget {
    Q_OBJECT
public:
    enum TSliderIndex { asLuminosity = 0, asContrast = 1, asSaturation = 2, asGamma = 3 };
    using TPositions = std::array<int, 4>;

    explicit TAdjustPanel(QWidget *parent = nullptr);

    TSliderListBox *Sliders() const { return FSliders; }
    TPositions Positions() const;

    // The document the sliders work on.
    std::function<TImageFrameChild *()> ActiveDocument;
    // The image changed: menus, status fields and the history follow.
    std::function<void()> OnApplied;

    // The sliders show the positions of the newest undo step of the
    // document (0 when it holds none) and are enabled while the document
    // can be adjusted; nothing is applied.
    void SyncFromDocument(const TImageFrameChild *document);

    static int32_t PackPositions(const TPositions &positions);
    static TPositions UnpackPositions(int32_t packed);
    // The positions of the newest step when it is the panel's own.
    static bool OwnStep(const TUndoList &list, TPositions *positions = nullptr);

private:
    void Apply();
    TSliderListBox *FSliders = nullptr;
    bool FSyncing = false;
};
