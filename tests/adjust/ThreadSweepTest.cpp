// Every operation of the table gives the same bits at 1, 2 and 8 threads.
//
// The images have awkward sizes: one pixel, fewer rows than a band, a wide
// strip of two bands and a tall one of many. Their values leave 0..1 on
// both sides, repeat (so the curve memos hit as well as miss) and carry
// unusual alphas. A race between bands, a partial result merged in the
// order the threads finish, or scratch shared between threads shows as a
// difference from the single-threaded result.
#include "app/headless/Operations.h"
#include "image/RowEngine.h"

#include "AdjustTestUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

using namespace adjust_test;

namespace {

std::unique_ptr<THdrImage> Varied(int w, int h)
{
    static constexpr float alphas[] = {1.0f, 0.0f, 0.3f, -0.5f, 2.5f, 1.0f, 0.75f};
    uint32_t state = uint32_t(w * 7919 + h);
    return MakeImage(w, h, [&](int x, int y) {
        const auto next = [&] {
            state = state * 1664525u + 1013904223u;
            return float(state >> 8) / 16777216.0f; // 0..1
        };
        // Every third pixel repeats a value from a small set.
        const bool repeat = (x + y) % 3 == 0;
        const auto value = [&] { return repeat ? float((x * 5 + y) % 9) * 0.25f - 0.5f : next() * 2.3f - 0.5f; };
        const float b = value(), g = value(), r = value();
        return TPixelHdr{b, g, r, alphas[size_t(x + 2 * y) % 7]};
    });
}

struct TRun {
    std::unique_ptr<THdrImage> Image;
    bool AlphaEnabled;
    float Resolution;
    bool Result;
};

TRun RunAt(int threads, const TOperation &op, const TOpRecord &record, const THdrImage &source, const TRect &area)
{
    SetThreadCount(threads);
    TImageDocument doc;
    doc.Image.Assign(&source);
    const bool result = RunOperation(op, doc, area, record);
    return {Copy(doc.Image), doc.AlphaEnabled, doc.Resolution, result};
}

class ThreadSweep : public ::testing::Test {
protected:
    void TearDown() override { SetThreadCount(0); }
};

} // namespace

TEST_F(ThreadSweep, EveryOperationGivesTheSameBitsAtAnyThreadCount)
{
    struct TSize {
        int W, H;
    };
    for (const TSize size : {TSize{1, 1}, TSize{7, 3}, TSize{1021, 13}, TSize{61, 203}}) {
        const auto source = Varied(size.W, size.H);
        // The whole image, and on the tall one an area whose bands start
        // inside the image.
        std::vector<TRect> areas{WholeRect};
        if (size.H > 100)
            areas.push_back({2, 5, size.W - 3, size.H - 1});
        for (const TRect &area : areas)
            for (const TOperation &op : Operations())
                for (const TOpRecord *record : {&op.Sample, &op.Default}) {
                    const std::string what = std::string(op.Id) + (record == &op.Sample ? " sample" : " default") +
                                             " on " + std::to_string(size.W) + "x" + std::to_string(size.H) +
                                             (area == WholeRect ? "" : " (area)");
                    const TRun one = RunAt(1, op, *record, *source, area);
                    for (int threads : {2, 8}) {
                        const TRun many = RunAt(threads, op, *record, *source, area);
                        EXPECT_EQ(many.Result, one.Result) << what << ", " << threads << " threads";
                        EXPECT_EQ(many.AlphaEnabled, one.AlphaEnabled) << what << ", " << threads << " threads";
                        EXPECT_EQ(many.Resolution, one.Resolution) << what << ", " << threads << " threads";
                        EXPECT_TRUE(SameImage(*many.Image, *one.Image)) << what << ", " << threads << " threads";
                    }
                }
    }
}
