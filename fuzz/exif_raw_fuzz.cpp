// The update of a raw EXIF block taken from a file (orientation,
// resolution, date, pixel dimensions written in place), alone and as part
// of a document's metadata list.
#include "FuzzInput.h"

#include "io/Metadata.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TFuzzReader in(data, size);
    const int width = int(in.Take<uint16_t>()), height = int(in.Take<uint16_t>());
    const float resolutionX = in.Take<float>(), resolutionY = in.Take<float>();

    const TFreeTagData original(in.Rest(), in.Rest() + in.RestSize());
    TFreeTagData block = original;
    UpdateExifRaw(block, width, height, resolutionX, resolutionY);
    // Updated in place: never longer or shorter.
    FUZZ_CHECK(block.size() == original.size());

    // The same block among tags of the main and EXIF directories whose
    // values have whatever sizes the file gave them.
    TMetadata list;
    const size_t cut = original.size() / 2;
    const TFreeTagData half(original.begin(), original.begin() + long(cut));
    for (const uint16_t id : {306, 296, 282, 283})
        AddUndefinedTag(list, mdExifMain, "", id, half);
    for (const uint16_t id : {40962, 40963})
        AddUndefinedTag(list, mdExifExif, "", id, TFreeTagData(half.begin(), half.begin() + long(cut % 7)));
    AddUndefinedTag(list, mdExifRaw, "ExifRaw", 0, original);
    std::vector<size_t> sizes;
    for (const TFreeTag &t : list)
        sizes.push_back(t.Value.size());
    for (const int32_t model : {mdExifMain, mdExifExif, mdExifRaw})
        UpdateMetadata(list, model, width, height, resolutionX, resolutionY);
    for (size_t i = 0; i < list.size(); ++i) {
        // Only the date grows, to its 20 bytes.
        const size_t expected =
            list[i].ID == 306 && list[i].Model == mdExifMain ? std::max<size_t>(sizes[i], 20) : sizes[i];
        FUZZ_CHECK(list[i].Value.size() == expected);
    }
    return 0;
}
