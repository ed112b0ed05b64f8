#pragma once

// The device's draws and clears between two flushes. With more than one
// thread they are recorded in submission order and rasterized in batches
// in horizontal bands by a worker pool: every band replays each command of
// its batch that reaches its rows, and a band of a batch is drawn only
// after the same band of every batch before it, so each pixel is still
// written in submission order and the result is the single thread's, bit
// for bit. A batch of enough work is handed to the workers at once, a few
// ahead of what they draw, and rasterized while the recording thread goes
// on recording; flush() rasterizes the rest with the recording thread's
// help. With one thread nothing is recorded: every call draws at once. One
// thread records and flushes.

#include "platform/d3d/SoftRasterizer.h"
#include "platform/d3d/SoftSurface.h"
#include "platform/d3d/SoftTexture.h"

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

namespace platform::d3d {

class SoftWorkerPool;

class SoftFrameQueue {
public:
    // What a draw or clear reaches, held alive until it is rasterized.
    struct Resources {
        std::shared_ptr<SoftSurface> target, depth;
        std::shared_ptr<SoftTexture> texture[2];
    };

    // `threads` rasterize, the flushing one included; from `launchVertices`
    // recorded vertices on (0: never), a draw hands what is recorded to the
    // others, unless they still have kAhead batches to draw.
    SoftFrameQueue(uint32_t threads, uint32_t launchVertices);
    ~SoftFrameQueue();
    SoftFrameQueue(const SoftFrameQueue&) = delete;
    SoftFrameQueue& operator=(const SoftFrameQueue&) = delete;

    uint32_t threads() const { return threads_; }

    // Flushes when a draw with `resources` would sample a surface the queue
    // still writes, or write one it still reads; of the batches being
    // rasterized it waits for them all first. Call before resolving the
    // textures' pixels for the pipeline.
    void guard(const Resources& resources);
    // Starts a draw (guard() is applied); false when nothing can be drawn,
    // and the primitive calls must not follow.
    bool beginDraw(const SoftPipeline& pipeline, Resources resources);
    void triangle(const SoftVertex& a, const SoftVertex& b, const SoftVertex& c);
    // Room for `count` vertices that the caller writes in place and then
    // draws by their index in it, through keptTriangle() and
    // keptRectangle() alone.
    SoftVertex* vertexRoom(uint32_t count);
    // The triangle of room vertices first, first + 1, first + 2.
    void keptTriangle(uint32_t first);
    // The triangles of room vertices first to first + 2 and first + 3 to
    // first + 5, two halves of a quad (SoftRasterizer::trianglePair()).
    void keptPair(uint32_t first);
    // The rectangle of room vertices first, first + 1, first + 2, as
    // rectangle() takes them.
    void keptRectangle(uint32_t first);
    // Only for quads SoftRasterizer::isRectangle() accepts.
    void rectangle(const SoftVertex& v0, const SoftVertex& v1, const SoftVertex& v2);
    void line(const SoftVertex& a, const SoftVertex& b);
    void point(const SoftVertex& a);
    void endDraw();

    // Fills [x0, x1) x [y0, y1) of `target` with `colour` and of `depth`
    // with `z`, either surface null to leave it.
    void clear(const std::shared_ptr<SoftSurface>& target, const std::shared_ptr<SoftSurface>& depth, int32_t x0,
               int32_t y0, int32_t x1, int32_t y1, uint32_t colour, float z);

    // Batches handed to the workers and not yet drawn, at the most.
    static constexpr uint32_t kAhead = 16;
    // Each batch keeps the room of the largest need among its recent uses,
    // so that a steady game allocates nothing per frame; every kTrimUses
    // uses of a batch, room above twice the largest need of those uses is
    // given back (unless it is under kKeptRoomBytes). The queue thus holds
    // kAhead + 1 batches of at most twice the largest need among their last
    // 2 * kTrimUses uses, and a batch needs little more than kMaxVertices
    // vertices, where a draw flushes.
    static constexpr uint32_t kTrimUses = 64;
    static constexpr size_t kKeptRoomBytes = size_t(64) << 10;
    // Above this many recorded vertices a draw flushes on its own, so that
    // a frame that never reads back still keeps its memory bounded.
    static constexpr size_t kMaxVertices = size_t(1) << 18;
    // The bytes held by the recorded commands, primitives and vertices of
    // every batch, in use or not.
    size_t roomBytes() const;

    // Whether a recorded command, or one being rasterized, still reads or
    // writes `surface`.
    bool uses(const SoftSurface* surface) const;
    // Rasterizes everything recorded; returns when the pixels are written.
    void flush();
    // Drops what is recorded without drawing it (what is being rasterized
    // is finished first).
    void discard();

private:
    enum class Kind : uint8_t { Triangle, Pair, Rectangle, Line, Point };
    struct Primitive {
        Kind kind;
        int32_t rowMin, rowMax; // rows it may reach, inclusive
        uint32_t firstVertex;
    };
    struct Command {
        // Its pipeline in the batch's pipelines (a draw's).
        uint32_t pipeline = 0;
        Resources resources;
        bool isClear = false;
        int32_t rowMin = INT32_MAX, rowMax = INT32_MIN;
        uint32_t firstPrimitive = 0, endPrimitive = 0;
        // A clear's rectangle and values.
        int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        uint32_t colour = 0;
        float z = 0;
    };

    // Grows without zeroing what it adds: vertexRoom() hands out room its
    // caller fills at once, a frame's worth of vertices every frame.
    template <typename T>
    struct UnclearedRoom : std::allocator<T> {
        template <typename U>
        struct rebind {
            using other = UnclearedRoom<U>;
        };
        UnclearedRoom() = default;
        template <typename U>
        UnclearedRoom(const UnclearedRoom<U>&) noexcept
        {
        }
        template <typename U>
        void construct(U* p) noexcept
        {
            ::new (static_cast<void*>(p)) U;
        }
        template <typename U, typename... Args>
        void construct(U* p, Args&&... args)
        {
            ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
        }
    };

    // Recorded work: while recorded only by the recording thread, while
    // rasterized only read by the workers.
    struct Batch {
        // Each pipeline once for the run of draws that share it, in order:
        // the first pipelineCount, pipelines[i] named by serial
        // firstSerial + i. The rest are room kept made.
        std::vector<SoftPipeline> pipelines;
        uint32_t pipelineCount = 0;
        uint64_t firstSerial = 0;
        std::vector<Command> commands;
        std::vector<Primitive> primitives;
        std::vector<SoftVertex, UnclearedRoom<SoftVertex>> vertices;
        std::unordered_set<const SoftSurface*> written, read;
        // The surfaces of the last draws noted, already in written and
        // read: a frame's draws go round a few textures.
        using Noted = std::array<const void*, 4>;
        std::array<Noted, 4> noted {};
        uint32_t nextNoted = 0;
        int32_t rows = 0, bandRows = 0;
        // The largest sizes of the vectors since the last trimming, and
        // the uses since then.
        size_t peakPipelines = 0, peakCommands = 0, peakPrimitives = 0, peakVertices = 0;
        uint32_t usesSinceTrim = 0;
        bool uses(const SoftSurface* surface) const { return written.count(surface) || read.count(surface); }
        // Empties it, keeping the room its recent uses needed.
        void clear();
        size_t roomBytes() const;
    };

    // The index in the recorded batch of the normalised `pipeline`, kept
    // once for a run of draws with the same; false when it draws nothing.
    bool keepPipeline(const SoftPipeline& pipeline, uint32_t& index);
    // Puts the surfaces a draw writes and reads in the recorded batch's sets.
    void note(const SoftPipeline& pipeline, const Resources& resources);
    void record(Kind kind, std::initializer_list<const SoftVertex*> vertices, double yMin, double yMax);
    // Adds a primitive whose vertices are already kept from `firstVertex`.
    void addPrimitive(Kind kind, uint32_t firstVertex, double yMin, double yMax);
    // The batch numbered `number` while the workers have it.
    Batch& inFlight(uint64_t number) { return flight_[number % kAhead]; }
    // Whether a draw with `resources` writes what `batch` reads or reads
    // one of the textures it writes.
    static bool conflicts(const Batch& batch, const Resources& resources);
    // Hands what is recorded to the workers without waiting for them;
    // false, keeping it, when they have kAhead batches still to draw.
    bool launch();
    // Waits for every batch the workers rasterize, helping them.
    void settle();
    // Empties the batches the workers have finished.
    void recycle();
    // The work of each band of `batch` into bandWork_.
    void weighBands(const Batch& batch);
    void drawBand(uint64_t batch, uint32_t band, uint32_t worker);
    void replay(const Batch& batch, const Command& command, SoftRasterizer& rasterizer, int32_t rowBegin,
                int32_t rowEnd);
    void clearRows(const Command& command, int32_t rowBegin, int32_t rowEnd);

    // The surfaces, batches and commands guard() last found clear of
    // conflicts: while they are the same, nothing new can conflict.
    struct Guarded {
        std::array<const void*, 4> surfaces {};
        uint64_t launched = UINT64_MAX, recorded = 0;
        bool operator==(const Guarded&) const = default;
    };
    static std::array<const void*, 4> surfacesOf(const Resources& resources);

    uint32_t threads_;
    size_t launchVertices_;
    // The pipeline last given to beginDraw() and drawn, as given, and the
    // serial of the next pipeline kept.
    SoftPipeline given_;
    uint64_t nextSerial_ = 1;
    // Commands recorded since the queue was made.
    uint64_t recorded_ = 0;
    Guarded guarded_;
    bool drawing_ = false;
    // The room: where it starts in the recorded vertices, or, with one
    // thread, the vertices themselves.
    uint32_t roomBase_ = 0;
    std::vector<SoftVertex> immediate_;
    Batch recording_;
    // Batches [emptied_, launched_) are with the workers, numbered as the
    // pool numbers them.
    std::array<Batch, kAhead> flight_;
    uint64_t launched_ = 0, emptied_ = 0;
    std::unique_ptr<SoftWorkerPool> pool_;
    std::vector<uint64_t> bandWork_;
    std::vector<std::unique_ptr<SoftRasterizer>> rasterizers_;
};

} // namespace platform::d3d
