// Our operations against OpenCV's on the same 6000 x 4000 float RGBA
// picture, with the same kernel taps, in one process.
//
// Each row times our operation and the peer's alternately (ours, peer,
// ours, peer, ...) so that both see the same machine load, restoring the
// input before every run outside the timing, and prints the medians and
// their ratio, for 1 and for 2 threads.
//
// Both sides keep their output between runs, as repeated calls do: OpenCV
// reuses a destination of the right size, our resize and rotation write
// into the existing image. An output in fresh memory costs the first touch
// of every page, which on the virtual machines these runs are made on is
// a fault in the host as well and can take longer than the operation
// itself; --new-output drops both outputs after every run to show that.
//
//   peers [--runs N] [--threads 1,2] [--filter TEXT] [--slow] [--new-output]
//
// --slow adds the denoisers, whose single runs take tens of seconds.
#include "adjust/ToneCurves.h"
#include "adjust/ToneMap.h"
#include "filters/BlurFilters.h"
#include "filters/HdrConv.h"
#include "filters/HdrResize.h"
#include "filters/HdrRotate.h"
#include "filters/NoiseFilters.h"
#include "image/HdrImg.h"
#include "image/RowEngine.h"

#include "BenchPicture.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int Width = 6000, Height = 4000;
constexpr float Sensitivity = 0.5f; // the blur dialogs' default
constexpr TPixelHdr Black{0, 0, 0, 1};

cv::Mat ToMat(const THdrImage &img)
{
    cv::Mat m(img.Height(), img.Width(), CV_32FC4);
    for (int y = 0; y < img.Height(); ++y)
        std::memcpy(m.ptr<float>(y), img.Row(y), size_t(img.Width()) * sizeof(TPixelHdr));
    return m;
}

// A plain memcpy as copyTo does it for a continuous matrix: one call over
// the whole block when both images' rows follow each other, the rows one
// by one otherwise. The call's size matters: the C library streams past the
// cache only for calls about the size of the last-level cache or larger,
// so row-sized calls move half as much memory again, whatever the buffers.
bool Contiguous(const THdrImage &img)
{
    for (int y = 1; y < img.Height(); ++y)
        if (img.Row(y) != img.Row(0) + size_t(y) * size_t(img.Width()))
            return false;
    return true;
}

void CopyPixels(const THdrImage &from, THdrImage &to)
{
    const size_t rowBytes = size_t(from.Width()) * sizeof(TPixelHdr);
    if (Contiguous(from) && Contiguous(to)) {
        std::memcpy(to.Row(0), from.Row(0), rowBytes * size_t(from.Height()));
        return;
    }
    for (int y = 0; y < from.Height(); ++y)
        std::memcpy(to.Row(y), from.Row(y), rowBytes);
}

// The weights of a one-row kernel divided by its divisor, as OpenCV takes them.
cv::Mat RowTaps(const TFilterMatrix &k)
{
    cv::Mat taps(1, k.Width, CV_32F);
    for (int x = 0; x < k.Width; ++x)
        taps.at<float>(0, x) = k.GetValue(x, 0) / k.Divisor;
    return taps;
}

cv::Mat Taps2D(const TFilterMatrix &k)
{
    cv::Mat taps(k.Height, k.Width, CV_32F);
    for (int y = 0; y < k.Height; ++y)
        for (int x = 0; x < k.Width; ++x)
            taps.at<float>(y, x) = k.GetValue(x, y) / k.Divisor;
    return taps;
}

struct TContext {
    THdrImage Source{Width, Height};
    THdrImage Work{Width, Height};
    THdrImage Out;
    cv::Mat SourceMat, WorkMat, OutMat;
};

struct TRow {
    std::string Name;
    bool Slow;
    std::function<void(TContext &)> Ours;
    std::function<void(TContext &)> Peer;
    std::string PeerName;
};

double Seconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::vector<TRow> Rows()
{
    const TRect all{0, 0, Width, Height};
    auto sep = [](const TFilterMatrix &k) {
        const cv::Mat taps = RowTaps(k);
        return [taps](TContext &c) {
            cv::sepFilter2D(c.WorkMat, c.OutMat, CV_32F, taps, taps, cv::Point(-1, -1), 0, cv::BORDER_REPLICATE);
        };
    };
    auto full = [](const TFilterMatrix &k) {
        const cv::Mat taps = Taps2D(k);
        return [taps](TContext &c) {
            cv::filter2D(c.WorkMat, c.OutMat, CV_32F, taps, cv::Point(-1, -1), 0, cv::BORDER_REPLICATE);
        };
    };
    const float soften = 12 * Sensitivity + 1, sharpen = float(double(Sensitivity) + 1.23);
    auto pow = [](double e) { return [e](TContext &c) { cv::pow(c.WorkMat, e, c.OutMat); }; };
    int rotatedWidth = 0, rotatedHeight = 0;
    RotatedSize(Width, Height, 17, true, Black, rotatedWidth, rotatedHeight);
    const cv::Mat rotation = [&] {
        cv::Mat m = cv::getRotationMatrix2D(cv::Point2f(Width / 2.0f, Height / 2.0f), 17, 1);
        m.at<double>(0, 2) += (rotatedWidth - Width) / 2.0;
        m.at<double>(1, 2) += (rotatedHeight - Height) / 2.0;
        return m;
    }();

    return {
        {"Gaussian blur radius 2 (fast)", false, [=](TContext &c) { GaussianBlur(c.Work, 2, Sensitivity, all); },
         sep(GaussKernel(2, 0, KernelExponent, soften)), "sepFilter2D"},
        {"Unsharp mask radius 2 (fast)", false, [=](TContext &c) { UnsharpMask(c.Work, 2, Sensitivity, all); },
         sep(SharpenKernel(2, 0, KernelExponent, sharpen)), "sepFilter2D"},
        {"Gaussian blur radius 2, full", false, [=](TContext &c) { GaussianBlurFull(c.Work, 2, 2, Sensitivity, all); },
         full(GaussKernel(2, 2, KernelExponent, soften)), "filter2D"},
        {"Gaussian blur radius 20, full", false,
         [=](TContext &c) { GaussianBlurFull(c.Work, 20, 20, Sensitivity, all); },
         full(GaussKernel(20, 20, KernelExponent, soften)), "filter2D (DFT)"},
        {"Gaussian blur radius 20 (fast)", false, [=](TContext &c) { GaussianBlur(c.Work, 20, Sensitivity, all); },
         sep(GaussKernel(20, 0, KernelExponent, soften)), "sepFilter2D"},
        {"Unsharp mask radius 20 (fast)", false, [=](TContext &c) { UnsharpMask(c.Work, 20, Sensitivity, all); },
         sep(SharpenKernel(20, 0, KernelExponent, sharpen)), "sepFilter2D"},
        {"gamma correct (GammaRGB 2.2)", false, [=](TContext &c) { GammaRGB(c.Work, 2.2f, 2.2f, 2.2f, all); },
         pow(1 / 2.2), "pow"},
        {"gamma tone mapping", false, [=](TContext &c) { ToneMapImage(c.Work, tmGamma, false, 0, all); }, pow(1 / 2.2),
         "pow"},
        {"rotate 17 degrees bicubic", false, [](TContext &c) { RotateTo(c.Work, c.Out, 17, true, Black, ipBicubic); },
         [=](TContext &c) {
             cv::warpAffine(c.WorkMat, c.OutMat, rotation, cv::Size(rotatedWidth, rotatedHeight), cv::INTER_CUBIC,
                            cv::BORDER_CONSTANT, cv::Scalar::all(0));
         },
         "warpAffine"},
        {"resize 200 % bicubic", false,
         [](TContext &c) { ResizeTo(c.Work, c.Out, 2 * Width, 2 * Height, ipBicubic, 0); },
         [](TContext &c) { cv::resize(c.WorkMat, c.OutMat, cv::Size(2 * Width, 2 * Height), 0, 0, cv::INTER_CUBIC); },
         "resize"},
        {"resize 50 % Lanczos", false,
         [](TContext &c) { ResizeTo(c.Work, c.Out, Width / 2, Height / 2, ipLanczos, 0); },
         [](TContext &c) {
             cv::resize(c.WorkMat, c.OutMat, cv::Size(Width / 2, Height / 2), 0, 0, cv::INTER_LANCZOS4);
         },
         "resize"},
        {"copy into an existing image", false, [=](TContext &c) { CopyRect(&c.Source, all, &c.Work, 0, 0, all); },
         [](TContext &c) { c.SourceMat.copyTo(c.WorkMat); }, "copyTo"},
        {"copy, one memcpy of the block", false, [](TContext &c) { CopyPixels(c.Source, c.Work); },
         [](TContext &c) { c.SourceMat.copyTo(c.WorkMat); }, "copyTo"},
        {"Denoise, noise size 1, fast", true,
         [=](TContext &c) {
             TDenoiseParams p;
             p.NoiseSize = 1;
             Apply(c.Work, all, p);
         },
         [](TContext &c) { cv::medianBlur(c.WorkMat, c.OutMat, 3); }, "medianBlur 3x3 (loose)"},
        {"Fine denoise, default", true,
         [=](TContext &c) {
             const TFineDenoiseParams p;
             Apply(c.Work, all, p);
         },
         [](TContext &c) {
             cv::Mat rgb, out;
             cv::cvtColor(c.WorkMat, rgb, cv::COLOR_BGRA2BGR);
             cv::bilateralFilter(rgb, out, 15, 0.1, 15);
         },
         "bilateralFilter d=15 (loose)"},
    };
}

} // namespace

int main(int argc, char **argv)
{
    int runs = 5;
    std::vector<int> threads{1, 2};
    std::string filter;
    bool slow = false, newOutput = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--threads" && i + 1 < argc) {
            threads.clear();
            for (const char *p = argv[++i]; *p;) {
                threads.push_back(std::max(1, std::atoi(p)));
                while (*p && *p != ',')
                    ++p;
                if (*p == ',')
                    ++p;
            }
        } else if (a == "--filter" && i + 1 < argc) {
            filter = argv[++i];
        } else if (a == "--slow") {
            slow = true;
        } else if (a == "--new-output") {
            newOutput = true;
        } else {
            std::fprintf(stderr, "usage: %s [--runs N] [--threads 1,2] [--filter TEXT] [--slow] [--new-output]\n",
                         argv[0]);
            return 2;
        }
    }

    auto context = std::make_unique<TContext>();
    FillPicture(context->Source);
    context->SourceMat = ToMat(context->Source);
    context->WorkMat = context->SourceMat.clone();
    const std::vector<TRow> rows = Rows();

    for (int t : threads) {
        SetThreadCount(t);
        cv::setNumThreads(t);
        std::printf("\n%d thread%s, 6000 x 4000 float RGBA, medians of %d interleaved runs, %s\n", t, t > 1 ? "s" : "",
                    runs, newOutput ? "new outputs" : "outputs kept");
        std::printf("| operation | ours ms | peer | peer ms | ratio |\n|---|---|---|---|---|\n");
        for (const TRow &row : rows) {
            if ((row.Slow && !slow) || (!filter.empty() && row.Name.find(filter) == std::string::npos))
                continue;
            std::vector<double> ours, peer;
            for (int r = 0; r < runs; ++r) {
                CopyPixels(context->Source, context->Work);
                double start = Seconds();
                row.Ours(*context);
                ours.push_back(Seconds() - start);
                if (newOutput)
                    context->Out = THdrImage();

                context->SourceMat.copyTo(context->WorkMat);
                start = Seconds();
                row.Peer(*context);
                peer.push_back(Seconds() - start);
                if (newOutput)
                    context->OutMat.release();
            }
            const double a = Median(ours) * 1000, b = Median(peer) * 1000;
            std::printf("| %s | %.0f | %s | %.0f | %.2fx |\n", row.Name.c_str(), a, row.PeerName.c_str(), b, a / b);
            std::fflush(stdout);
        }
    }
    return 0;
}
