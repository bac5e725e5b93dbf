// The path file reader ("lmv"), and a path it accepts drawn, bounded and
// flattened.
#include "FuzzInput.h"

#include "script/VPath.h"

#include <sys/mman.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The reader takes a file name: the input goes into a memory file.
    static const int fd = memfd_create("lumini-path", 0);
    static const std::string name = "/proc/self/fd/" + std::to_string(fd);
    FUZZ_CHECK(fd >= 0 && ftruncate(fd, 0) == 0 && pwrite(fd, data, size, 0) == ssize_t(size));

    TVectorialPath path;
    try {
        ReadPathFile(name, path.Vertices, path.Curved, path.Closed);
    } catch (const EReadError &) {
        return 0;
    }
    FUZZ_CHECK(path.Vertices.size() >= 2 && size >= size_t(PathFileHeaderSize) + path.Vertices.size() * 8);
    for (const TPathVertexData &v : path.Vertices)
        FUZZ_CHECK(std::isfinite(v.Point.X) && std::isfinite(v.Point.Y));

    const TRectF bounds = path.Bounds();
    FUZZ_CHECK(!(bounds.Right < bounds.Left) && !(bounds.Bottom < bounds.Top));
    TPointFArray points;
    path.Flatten(points, 1, 1, 0, 0, 0.5f);
    const size_t n = path.Vertices.size();
    // Each segment: its end point, plus two handles when curved; closing
    // adds the segment back to the first vertex.
    const size_t segments = n - 1 + (path.Closed ? 1 : 0);
    FUZZ_CHECK(points.size() == 1 + segments * (path.Curved ? 3 : 1));

    THdrImage image;
    image.SetSizeFill(48, 32, {0.5f, 0.5f, 0.5f, 1});
    path.Target = &image;
    path.FillColor = 0x80FF0000u;
    path.PenWidth = 3;
    path.Draw();
    CheckFinite(image);
    return 0;
}
