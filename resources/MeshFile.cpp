// Reading and writing ".mesh" files, byte by byte so that the layout holds on any host.
#include "resources/MeshFile.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/file/InputFile.h"
#include "platform/file/OutputFile.h"
#include "resources/VertexFormat.h"

namespace resources {
namespace {

// 4 + 64 + 4 bytes are skipped unread, followed by three uint32 counts (T, V, S) and the uint16
// mask M: 72 + 12 + 2 = 86.
constexpr size_t kHeaderSize = 86;  // uint32, 16 floats, uint32, T, V, S, uint16 M
// One byte and three uint32 values are skipped; K, the shared key count, is the last 4 of the 17
// bytes.
constexpr size_t kTailSize = 17;    // uint8, three uint32, K
// A vector key is three floats; a quaternion key, next, has four.
constexpr size_t kVectorKeySize = 12;
constexpr size_t kQuaternionKeySize = 16;
// Lengths are checked as 64-bit values so that an oversized mesh is refused rather than truncated
// when its length is cast for the device.
constexpr uint64_t kMaxBufferLength = 0xFFFFFFFFu;  // device buffers take a 32-bit length

// The attribute lets the compiler check each pattern against its arguments.
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* pattern, ...) {
    char text[256];
    va_list args;
    va_start(args, pattern);
    // Text longer than 255 characters is cut short; vsnprintf always ends it with a terminator.
    std::vsnprintf(text, sizeof text, pattern, args);
    va_end(args);
    return text;
}

// A cursor over the file image. Callers ask `has` before every read, so the reads need no checks.
class Cursor {
  public:
    Cursor(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}

    size_t offset() const { return offset_; }
    size_t left() const { return size_ - offset_; }
    // Taking a 64-bit count lets callers pass products such as count x keySize unreduced, and
    // comparing with what is left, rather than adding to the offset, cannot overflow.
    bool has(uint64_t count) const { return count <= left(); }

    void skip(size_t count) { offset_ += count; }
    uint8_t u8() { return bytes_[offset_++]; }
    uint16_t u16() {
        // The value is little-endian: bytes 0x34, 0x12 give 0x1234; each byte is promoted to int
        // before the shift.
        uint16_t value = static_cast<uint16_t>(bytes_[offset_] | bytes_[offset_ + 1] << 8);
        offset_ += 2;
        return value;
    }
    uint32_t u32() {
        const uint8_t* b = bytes_ + offset_;
        offset_ += 4;
        // The low byte comes first, so bytes 01 00 00 00 read as 1 on any host.
        return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    }
    float f32() {
        uint32_t bits = u32();
        float value;
        // Copying the bits, rather than casting pointers, reinterprets them as a float without
        // breaking aliasing rules.
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    void copy(void* out, size_t count) {
        // The count test keeps memcpy from being given an empty vector's data pointer.
        if (count > 0) std::memcpy(out, bytes_ + offset_, count);
        offset_ += count;
    }

  private:
    const uint8_t* bytes_;
    size_t size_;
    size_t offset_ = 0;
};

// Says where the bytes ran out: what was being read, how much it needed and how much was left.
std::string endsInside(const std::string& what, uint64_t needed, const Cursor& in) {
    return format("the file ends inside %s: %llu bytes needed at offset %zu, %zu left", what.c_str(),
                  static_cast<unsigned long long>(needed), in.offset(), in.left());
}

void readVectors(Cursor& in, uint32_t count, math::VectorKeyTrack& track) {
    // Callers have already checked that count keys of this size remain, so the reads that follow
    // stay inside the file.
    track.keys.resize(count);
    for (math::Vector3& key : track.keys) {
        key.x = in.f32();
        key.y = in.f32();
        key.z = in.f32();
    }
}

void readQuaternions(Cursor& in, uint32_t count, math::QuaternionKeyTrack& track) {
    track.keys.resize(count);
    for (math::Quaternion& key : track.keys) {
        key.x = in.f32();
        key.y = in.f32();
        key.z = in.f32();
        key.w = in.f32();
    }
}

// Reads one track that carries its own count.
template <class Track, class ReadKeys>
bool readCountedTrack(Cursor& in, const char* name, size_t keySize, Track& track, ReadKeys readKeys,
                      std::string* problem) {
    if (!in.has(4)) {
        *problem = endsInside(std::string("the ") + name + " key count", 4, in);
        return false;
    }
    uint32_t count = in.u32();
    // The product is computed in 64 bits because 0xFFFFFFFF keys of 16 bytes would wrap in 32.
    uint64_t bytes = uint64_t(count) * keySize;
    if (!in.has(bytes)) {
        *problem = endsInside(std::string("the ") + name + " keys", bytes, in);
        return false;
    }
    readKeys(in, count, track);
    return true;
}

bool readKeyTracks(Cursor& in, MeshData& mesh, std::string* problem) {
    // These 4 count bytes need no check, because the tail test before this call included them.
    uint32_t shared = in.u32();
    // A nonzero count is one count for all three tracks, read in the order position, rotation,
    // scale with no counts of their own; that is 40 bytes a key, so 10 keys need 400.
    if (shared != 0) {
        uint64_t bytes = uint64_t(shared) * (2 * kVectorKeySize + kQuaternionKeySize);
        if (!in.has(bytes)) {
            *problem = endsInside("the key tracks", bytes, in);
            return false;
        }
        readVectors(in, shared, mesh.positionKeys);
        readQuaternions(in, shared, mesh.rotationKeys);
        readVectors(in, shared, mesh.scaleKeys);
        return true;
    }
    // A zero count means each track carries its own count; && stops at the first track that runs
    // out and keeps its problem text.
    return readCountedTrack(in, "position", kVectorKeySize, mesh.positionKeys, readVectors, problem) &&
           readCountedTrack(in, "rotation", kQuaternionKeySize, mesh.rotationKeys, readQuaternions,
                            problem) &&
           readCountedTrack(in, "scale", kVectorKeySize, mesh.scaleKeys, readVectors, problem);
}

// The writers are little-endian like Cursor, so writing and reading agree on any host.
void writeU16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void writeU32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void writeF32(std::vector<uint8_t>& out, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    writeU32(out, bits);
}

void writeVectors(std::vector<uint8_t>& out, const math::VectorKeyTrack& track) {
    for (const math::Vector3& key : track.keys) {
        writeF32(out, key.x);
        writeF32(out, key.y);
        writeF32(out, key.z);
    }
}

void writeQuaternions(std::vector<uint8_t>& out, const math::QuaternionKeyTrack& track) {
    for (const math::Quaternion& key : track.keys) {
        writeF32(out, key.x);
        writeF32(out, key.y);
        writeF32(out, key.z);
        writeF32(out, key.w);
    }
}

}  // namespace

// The mesh is built locally and moved to `out` only at the end, so a failure leaves `out`
// unchanged; `problem` is written only on failure.
bool readMeshData(const uint8_t* bytes, size_t size, MeshData* out, std::string* problem) {
    MeshData mesh;
    Cursor in(bytes, size);
    if (!in.has(kHeaderSize)) {
        *problem = endsInside("the header", kHeaderSize, in);
        return false;
    }
    // The leading uint32, the 16 floats and the next uint32 are passed over and not kept.
    in.skip(4 + 64 + 4);
    // The triangle count is not stored: it only sizes the index list read below.
    uint32_t triangles = in.u32();
    mesh.vertexCount = in.u32();
    mesh.stride = in.u32();
    mesh.formatMask = in.u16();

    // The limit is tested before anything is allocated.
    if (mesh.vertexCount > kMaxMeshVertices) {
        *problem = format("%u vertices, more than the %u that 16-bit indices reach", mesh.vertexCount,
                          kMaxMeshVertices);
        return false;
    }
    // A stride shorter than the elements would make every draw read past the end of the vertex buffer.
    uint32_t formatSize = vertexFormatSize(mesh.formatMask);
    // A longer stride is accepted: its extra bytes stay in each vertex, and the declaration does
    // not read them.
    if (mesh.stride < formatSize) {
        *problem = format("a vertex stride of %u bytes is shorter than the %u bytes of vertex format 0x%04X",
                          mesh.stride, formatSize, mesh.formatMask);
        return false;
    }

    // The size is tested against the file first, so an impossible count is reported as a truncated
    // file; for example, 0x80000000 triangles need 12884901888 bytes.
    uint64_t indexBytes = uint64_t(triangles) * 6;
    if (!in.has(indexBytes)) {
        *problem = endsInside("the index list", indexBytes, in);
        return false;
    }
    // This second test matters only when a file larger than 4 GiB holds the list.
    if (indexBytes > kMaxBufferLength) {
        *problem = format("%u triangles, more than an index buffer holds", triangles);
        return false;
    }
    mesh.indices.resize(size_t(triangles) * 3);
    for (uint16_t& index : mesh.indices) index = in.u16();
    // Every index must name a vertex, so with 0 vertices any triangle is refused, while 0
    // triangles always pass.
    for (size_t i = 0; i < mesh.indices.size(); ++i) {
        if (mesh.indices[i] >= mesh.vertexCount) {
            *problem = format("index %zu is %u, not below the vertex count %u", i, mesh.indices[i],
                              mesh.vertexCount);
            return false;
        }
    }

    uint64_t vertexBytes = uint64_t(mesh.vertexCount) * mesh.stride;
    if (!in.has(vertexBytes)) {
        *problem = endsInside("the vertex data", vertexBytes, in);
        return false;
    }
    if (vertexBytes > kMaxBufferLength) {
        *problem =
            format("%u vertices of %u bytes, more than a vertex buffer holds", mesh.vertexCount, mesh.stride);
        return false;
    }
    // The cast loses nothing: the size is below 2^32, and has() proved the bytes are in memory.
    mesh.vertices.resize(static_cast<size_t>(vertexBytes));
    in.copy(mesh.vertices.data(), mesh.vertices.size());

    // The 17 tail bytes include the key count that readKeyTracks reads without a check of its own.
    if (!in.has(kTailSize)) {
        *problem = endsInside("the fields before the key count", kTailSize, in);
        return false;
    }
    // This skips 13 bytes and stops at the key count.
    in.skip(kTailSize - 4);
    if (!readKeyTracks(in, mesh, problem)) return false;

    *out = std::move(mesh);
    return true;
}

// The skipped header and tail fields are written as zeros, so a file read and written again loses
// them. mesh.indices must hold 3 x triangleCount() entries and mesh.vertices vertexCount x stride
// bytes for the file to read back as written.
std::vector<uint8_t> encodeMeshData(const MeshData& mesh) {
    std::vector<uint8_t> out;
    out.resize(4 + 64 + 4, 0);
    writeU32(out, mesh.triangleCount());
    writeU32(out, mesh.vertexCount);
    writeU32(out, mesh.stride);
    writeU16(out, mesh.formatMask);
    for (size_t i = 0; i < size_t(mesh.triangleCount()) * 3; ++i) writeU16(out, mesh.indices[i]);
    out.insert(out.end(), mesh.vertices.begin(), mesh.vertices.end());
    out.resize(out.size() + kTailSize - 4, 0);

    uint32_t count = mesh.positionKeys.count();
    // The shared form is used only when all three counts are equal and nonzero: 5, 5, 5 writes 5
    // and 200 bytes of keys with no further counts, while 5, 5, 0 writes 0 and then each count
    // before its keys. All-empty tracks write four zero counts, which read back as three empty
    // counted tracks.
    bool shared = count != 0 && mesh.rotationKeys.count() == count && mesh.scaleKeys.count() == count;
    writeU32(out, shared ? count : 0);
    if (!shared) writeU32(out, mesh.positionKeys.count());
    writeVectors(out, mesh.positionKeys);
    if (!shared) writeU32(out, mesh.rotationKeys.count());
    writeQuaternions(out, mesh.rotationKeys);
    if (!shared) writeU32(out, mesh.scaleKeys.count());
    writeVectors(out, mesh.scaleKeys);
    return out;
}

bool readFileBytes(const std::string& path, std::vector<uint8_t>* out, std::string* error) {
    platform::file::InputResult input = platform::file::readInput(path, platform::file::kMeshFile, out);
    // error is optional and is set only on failure.
    if (!input.ok() && error) *error = input.error;
    return input.ok();
}

bool writeMeshFile(const MeshData& mesh, const std::string& path, std::string* error) {
    std::vector<uint8_t> bytes = encodeMeshData(mesh);
    std::string ignored;
    // A null error pointer is replaced by a local string, so writeWholeFile always gets somewhere
    // to write.
    return platform::file::writeWholeFile(path, bytes.data(), bytes.size(), error ? error : &ignored);
}

}  // namespace resources
