// Vertical windows of rows for the in-place neighbourhood passes, run in
// bands on the row engine (image/RowEngine.h).
//
// A pass writes row y from rows y - r .. y + r of its source (clamped to the
// rectangle), each taken through a derivation: a plain copy, a row
// convolution, a colour conversion. Working in place, a band would find the
// rows beside it already written by its neighbours; so before the bands run,
// the rows within r of every seam between bands are derived once into a
// store (TSeamRows). A band then reads rows outside itself, and its own
// first and last r rows, from that store, and derives its inner rows from
// the image into a ring of 2 r + 1 rows just before they are first needed,
// while they are still unwritten (the ring starts afresh in every band).
//
// Every derived row depends only on its source row, so a band sees exactly
// the rows a single pass top to bottom would see: the results do not depend
// on how the rows are cut or on the number of threads. The band height
// depends only on r.
#pragma once

#include "image/RowEngine.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <vector>

// Rows per band for a window reaching r rows up and down over `rows` rows:
// the seam store stays at most a quarter of a large rectangle, and a small
// one still has some 16 bands, so that its progress shows and a stop
// request ends it early.
inline int WindowBandRows(int r, int rows)
{
    return std::max(1, std::min(std::max(64, 8 * r), rows / 16));
}

// The first and last r rows of every band of [top, bottom), derived.
template <class T> class TSeamRows {
public:
    TSeamRows(int top, int bottom, int bandRows, int r, size_t rowLength)
        : FTop(top), FBottom(bottom), FBandRows(bandRows), FHalo(r), FLength(rowLength),
          FData(size_t(BandCount(top, bottom, bandRows)) * 2 * size_t(r) * rowLength)
    {
    }

    // The stored row y, or nullptr when y is no seam row.
    const T *Row(int y) const
    {
        const int band = (y - FTop) / FBandRows, begin = FTop + band * FBandRows;
        const int length = std::min(FBandRows, FBottom - begin), offset = y - begin;
        size_t slot;
        if (offset < FHalo)
            slot = size_t(band) * 2 * size_t(FHalo) + size_t(offset);
        else if (offset >= length - FHalo)
            slot = size_t(band) * 2 * size_t(FHalo) + size_t(FHalo + offset - (length - FHalo));
        else
            return nullptr;
        return FData.data() + slot * FLength;
    }

    // derive(y, T *row, slot) for every seam row, bands in parallel. The
    // store is not cleared before: a Fill cut short by a stop request leaves
    // rows unset, but the stop request also keeps the bands that would read
    // them from running.
    template <class D> void Fill(D &&derive)
    {
        ForEachBand(
            FTop, FBottom,
            [&](const TBand &band) {
                for (int y = band.Begin; y < band.End; ++y)
                    if (const T *row = Row(y))
                        derive(y, const_cast<T *>(row), band.Slot);
            },
            FBandRows);
    }

private:
    int FTop, FBottom, FBandRows, FHalo;
    size_t FLength;
    TScratchBuffer<T> FData;
};

// Runs a windowed pass over rows [top, bottom): derive(int y, T *row, int
// slot) fills a row of rowLength elements from the unwritten source row y;
// emit(int y, const T *const *rows, int slot) writes row y from rows[j], the
// derived row clamp(y - r + j), j = 0 .. 2 r. slot is the engine's thread
// slot, for scratch of their own. Progress counts rows; the caller opens it.
template <class T, class D, class E>
void RunWindowed(int top, int bottom, int r, size_t rowLength, D &&derive, E &&emit)
{
    if (bottom <= top)
        return;
    // A reach beyond the rectangle's height sees clamped rows only.
    const int reach = std::min(r, bottom - top);
    const int bandRows = WindowBandRows(reach, bottom - top);
    TSeamRows<T> seams(top, bottom, bandRows, reach, rowLength);
    seams.Fill(derive);
    const int window = 2 * r + 1, slots = std::min(window, 2 * reach + 1);
    TPerSlot<TScratchBuffer<T>> rings;
    RunBands(top, bottom, bandRows, true, [&](const TBand &band) {
        TScratchBuffer<T> &ring = rings[band.Slot];
        ring.Reserve(size_t(slots) * rowLength);
        std::vector<const T *> held(size_t(slots), nullptr);
        std::vector<const T *> rows(size_t(window), nullptr);
        std::vector<int> tags(size_t(slots), INT_MIN);
        const auto get = [&](int y) {
            y = std::clamp(y, top, bottom - 1);
            const size_t s = size_t((y - top) % slots);
            if (tags[s] != y) {
                const T *row = seams.Row(y);
                if (!row) {
                    T *own = ring.data() + s * rowLength;
                    derive(y, own, band.Slot);
                    row = own;
                }
                held[s] = row;
                tags[s] = y;
            }
            return held[s];
        };
        for (int y = band.Begin; y < band.End; ++y) {
            for (int j = 0; j < window; ++j)
                rows[size_t(j)] = get(y - r + j);
            emit(y, rows.data(), band.Slot);
        }
    });
}

// RunWindowed for windows too tall for the caches a whole row at a time: a
// band first derives every row it reads, then emits its rows in tiles of
// columns, emit(y, rows, x0, x1, slot) writing elements [x0, x1) of row y.
// The 2 r + 1 rows of one tile stay in the cache while the tile moves down
// the band. Scratch: the band's rows plus 2 r per thread.
template <class T, class D, class E>
void RunWindowedTiles(int top, int bottom, int r, size_t rowLength, size_t tile, D &&derive, E &&emit)
{
    if (bottom <= top)
        return;
    const int reach = std::min(r, bottom - top);
    const int bandRows = WindowBandRows(reach, bottom - top);
    TSeamRows<T> seams(top, bottom, bandRows, reach, rowLength);
    seams.Fill(derive);
    const int window = 2 * r + 1;
    TPerSlot<TScratchBuffer<T>> buffers;
    RunBands(top, bottom, bandRows, true, [&](const TBand &band) {
        const int first = std::max(top, band.Begin - r), last = std::min(bottom, band.End + r);
        TScratchBuffer<T> &buffer = buffers[band.Slot];
        buffer.Reserve(size_t(last - first) * rowLength);
        std::vector<const T *> at(size_t(last - first));
        for (int y = first; y < last; ++y) {
            const T *row = seams.Row(y);
            if (!row) {
                T *own = buffer.data() + size_t(y - first) * rowLength;
                derive(y, own, band.Slot);
                row = own;
            }
            at[size_t(y - first)] = row;
        }
        std::vector<const T *> rows(size_t(window), nullptr);
        for (size_t x0 = 0; x0 < rowLength; x0 += tile) {
            const size_t x1 = std::min(rowLength, x0 + tile);
            for (int y = band.Begin; y < band.End; ++y) {
                for (int j = 0; j < window; ++j)
                    rows[size_t(j)] = at[size_t(std::clamp(y - r + j, top, bottom - 1) - first)];
                emit(y, rows.data(), x0, x1, band.Slot);
            }
        }
    });
}
