/*
 * Collects draws and clears in recording_ and has them rasterized band by band on a worker pool. A
 * draw runs from beginDraw() through the primitive calls to endDraw(), which may pass the work on;
 * launch() then swaps the recorded batch into the ring flight_, and the workers come back through
 * drawBand() and replay(). The counters launched_ and emptied_ bound the ring and are moved by the
 * recording thread alone, which also empties finished batches in recycle(). With one thread the
 * same calls go straight to the first rasterizer.
 */
#include "platform/d3d/SoftFrameQueue.h"

#include "platform/d3d/SoftWorkerPool.h"

#include <algorithm>
#include <cmath>

namespace platform::d3d {

namespace {

// Bands per thread: more than one so that a thread that drew an empty band
// takes another while the busy ones are still at it.
constexpr int32_t kBandsPerThread = 4;
// Keeps a short target from being cut into slivers; it then gets fewer bands than kBandsPerThread
// asks for.
constexpr int32_t kMinBandRows = 8;

// floor(y) and ceil(y) held to +-2^30, without the library calls.
int32_t floorRow(double y)
{
    // Held before the cast, because converting a double outside the range of int32_t is undefined.
    // The bound also leaves addPrimitive() room to add or take one row.
    const double held = std::clamp(y, -double(1 << 30), double(1 << 30));
    const int32_t whole = int32_t(held);
    // The cast cuts toward zero, so only negative fractions need correcting: -1.5 becomes -1, then
    // -2.
    return double(whole) > held ? whole - 1 : whole;
}

int32_t ceilRow(double y)
{
    const double held = std::clamp(y, -double(1 << 30), double(1 << 30));
    const int32_t whole = int32_t(held);
    return double(whole) < held ? whole + 1 : whole;
}

// An emptied vector's room down to `need` elements when it holds more than
// twice that (and more than is worth keeping anyway).
template <typename Vector>
void giveBackRoom(Vector& vector, size_t need)
{
    const size_t element = sizeof(typename Vector::value_type);
    if (vector.capacity() <= 2 * need || vector.capacity() * element <= SoftFrameQueue::kKeptRoomBytes)
        return;
    // Clearing a vector keeps its capacity, so a new one is swapped in. Elements would be lost
    // here, hence the call only after clear().
    Vector smaller;
    smaller.reserve(need);
    vector.swap(smaller);
}

} // namespace

SoftFrameQueue::SoftFrameQueue(uint32_t threads, uint32_t launchVertices)
    : threads_(std::max(threads, 1u)), launchVertices_(launchVertices ? launchVertices : SIZE_MAX)
{
    // The first rasterizer serves the single-threaded path at once; the others wait for the first
    // launch(). A launchVertices of 0 became SIZE_MAX above, a size endDraw() never finds reached.
    rasterizers_.push_back(std::make_unique<SoftRasterizer>());
}

// The workers may still read the batch and use the rasterizers.
SoftFrameQueue::~SoftFrameQueue() { settle(); }

void SoftFrameQueue::Batch::clear()
{
    // The peaks must be taken before the sizes drop to zero below.
    peakPipelines = std::max(peakPipelines, size_t(pipelineCount));
    peakCommands = std::max(peakCommands, commands.size());
    peakPrimitives = std::max(peakPrimitives, primitives.size());
    peakVertices = std::max(peakVertices, vertices.size());
    // Only the count is reset: the pipelines stay constructed, so keepPipeline() can assign over
    // them.
    pipelineCount = 0;
    commands.clear();
    primitives.clear();
    vertices.clear();
    written.clear();
    read.clear();
    // Has to go together with written and read. An entry left behind would make note() return
    // early and leave the next batch's surfaces out of the sets.
    noted = {};
    if (++usesSinceTrim < kTrimUses)
        return;
    if (pipelines.size() > 2 * peakPipelines && pipelines.size() * sizeof(SoftPipeline) > kKeptRoomBytes)
        pipelines = std::vector<SoftPipeline>(peakPipelines);
    giveBackRoom(commands, peakCommands);
    giveBackRoom(primitives, peakPrimitives);
    giveBackRoom(vertices, peakVertices);
    // Starting the peaks afresh lets one unusually large frame stop holding room at a later trim.
    peakPipelines = peakCommands = peakPrimitives = peakVertices = 0;
    usesSinceTrim = 0;
}

size_t SoftFrameQueue::Batch::roomBytes() const
{
    return pipelines.capacity() * sizeof(SoftPipeline) + commands.capacity() * sizeof(Command) +
           primitives.capacity() * sizeof(Primitive) + vertices.capacity() * sizeof(SoftVertex);
}

size_t SoftFrameQueue::roomBytes() const
{
    size_t bytes = recording_.roomBytes();
    for (const Batch& batch : flight_)
        bytes += batch.roomBytes();
    return bytes;
}

// Two writes to one surface are no conflict, since the bands keep their order. Every bound texture
// is tested, even one the pipeline will not sample, because guard() does not know the pipeline.
bool SoftFrameQueue::conflicts(const Batch& batch, const Resources& r)
{
    for (const auto& texture : r.texture)
        if (texture)
            for (const auto& level : texture->levels)
                if (batch.written.count(level.get()))
                    return true;
    return (r.target && batch.read.count(r.target.get())) || (r.depth && batch.read.count(r.depth.get()));
}

std::array<const void*, 4> SoftFrameQueue::surfacesOf(const Resources& r)
{
    return {r.target.get(), r.depth.get(), r.texture[0].get(), r.texture[1].get()};
}

// The device guards each draw before it resolves the textures and again as
// it begins it: the second finds what the first did.
void SoftFrameQueue::guard(const Resources& r)
{
    // Each launch and each recorded command moves a counter, so an earlier answer goes stale by
    // itself.
    if (guarded_ == Guarded {surfacesOf(r), launched_, recorded_})
        return;
    // The textures' pixels are read now, as the draw is recorded; and the
    // workers may draw a band of a later batch before another band of an
    // earlier one, which must not read what the later one writes.
    for (uint64_t n = emptied_; n < launched_; ++n)
        if (conflicts(inFlight(n), r)) {
            // This waits for all batches in flight, so the later ones need no test.
            settle();
            break;
        }
    if (!recording_.commands.empty() && conflicts(recording_, r))
        flush();
    // Taken after the flush, which may have moved launched_.
    guarded_ = {surfacesOf(r), launched_, recorded_};
}

bool SoftFrameQueue::beginDraw(const SoftPipeline& pipeline, Resources resources)
{
    if (threads_ == 1)
        return drawing_ = rasterizers_[0]->begin(pipeline);
    guard(resources);
    uint32_t index = 0;
    if (!keepPipeline(pipeline, index))
        return drawing_ = false;
    // Uses the kept copy, after normalise(), and only once the draw is sure to be recorded.
    note(recording_.pipelines[index], resources);
    Command& command = recording_.commands.emplace_back();
    command.pipeline = index;
    command.resources = std::move(resources);
    // The range starts empty and addPrimitive() extends it. A draw that gets no primitive keeps
    // its rowMax of INT32_MIN, so every band skips it.
    command.firstPrimitive = command.endPrimitive = uint32_t(recording_.primitives.size());
    ++recorded_;
    return drawing_ = true;
}

// A pipeline is a kilobyte and a burning zone sends a draw for every few
// sprites, most with the state of the draw before.
bool SoftFrameQueue::keepPipeline(const SoftPipeline& pipeline, uint32_t& index)
{
    std::vector<SoftPipeline>& kept = recording_.pipelines;
    uint32_t& count = recording_.pipelineCount;
    // Compared with the pipeline as it was given, since the kept copy has been normalised and may
    // differ. Only a run shares an entry: states A, A, B, A get the indices 0, 0, 1, 2.
    if (count > 0 && pipeline == given_) {
        index = count - 1;
        return true;
    }
    // Serials rise by one for each pipeline kept, so the first one is enough to name all of the
    // batch's.
    if (count == 0)
        recording_.firstSerial = nextSerial_;
    if (count == kept.size())
        kept.emplace_back();
    kept[count].assignUsed(pipeline);
    // On failure neither the count, the serial nor given_ has moved: the next pipeline overwrites
    // this slot, and given_ still describes the last one kept.
    if (!SoftRasterizer::normalise(kept[count]))
        return false;
    ++nextSerial_;
    given_.assignUsed(pipeline);
    index = count++;
    return true;
}

void SoftFrameQueue::note(const SoftPipeline& pipeline, const Resources& r)
{
    const SoftTexture* sampled[2] = {};
    for (int s = 0; s < 2; ++s)
        if (!pipeline.texture[s].empty())
            sampled[s] = r.texture[s].get();
    const SoftSurface* depth = pipeline.depth ? r.depth.get() : nullptr;
    const Batch::Noted noted = {r.target.get(), depth, sampled[0], sampled[1]};
    // Saves the hash lookups for draws that repeat one of the last four sets of surfaces.
    for (const Batch::Noted& earlier : recording_.noted)
        if (earlier == noted)
            return;
    recording_.noted[recording_.nextNoted++ % recording_.noted.size()] = noted;
    recording_.written.insert(r.target.get());
    if (depth)
        recording_.written.insert(depth);
    for (const SoftTexture* texture : sampled)
        if (texture)
            for (const auto& level : texture->levels)
                recording_.read.insert(level.get());
}

void SoftFrameQueue::record(Kind kind, std::initializer_list<const SoftVertex*> vertices, double yMin, double yMax)
{
    // What the rasterizer would refuse is not kept.
    if (!std::isfinite(yMin) || !std::isfinite(yMax))
        return;
    // Primitives refer to vertices by index because the vector may move as it grows.
    const uint32_t first = uint32_t(recording_.vertices.size());
    for (const SoftVertex* v : vertices)
        recording_.vertices.push_back(*v);
    addPrimitive(kind, first, yMin, yMax);
}

void SoftFrameQueue::addPrimitive(Kind kind, uint32_t firstVertex, double yMin, double yMax)
{
    // One row is added on each side: y from 10.2 to 12.7 gives rows 9 to 14. A range too wide only
    // costs a band a needless look, while one too narrow would lose pixels.
    Primitive p {kind, floorRow(yMin) - 1, ceilRow(yMax) + 1, firstVertex};
    recording_.primitives.push_back(p);
    // Primitives join the newest command, so no clear() may come between beginDraw() and the
    // draw's last primitive.
    Command& command = recording_.commands.back();
    command.endPrimitive = uint32_t(recording_.primitives.size());
    command.rowMin = std::min(command.rowMin, p.rowMin);
    command.rowMax = std::max(command.rowMax, p.rowMax);
}

void SoftFrameQueue::triangle(const SoftVertex& a, const SoftVertex& b, const SoftVertex& c)
{
    if (threads_ == 1)
        return rasterizers_[0]->triangle(a, b, c);
    record(Kind::Triangle, {&a, &b, &c}, std::min({a.y, b.y, c.y}), std::max({a.y, b.y, c.y}));
}

SoftVertex* SoftFrameQueue::vertexRoom(uint32_t count)
{
    if (threads_ == 1) {
        immediate_.resize(count);
        return immediate_.data();
    }
    auto& kept = recording_.vertices;
    // The pointer returned holds only until the vertices next grow, the index for longer. Both are
    // void after endDraw(), which may swap the batch away, so the kept calls must come before it.
    roomBase_ = uint32_t(kept.size());
    kept.resize(kept.size() + count);
    return kept.data() + roomBase_;
}

// What the rasterizer would refuse is not drawn: its vertices stay unused.
void SoftFrameQueue::keptTriangle(uint32_t first)
{
    if (threads_ == 1) {
        const SoftVertex* v = &immediate_[first];
        return rasterizers_[0]->triangle(v[0], v[1], v[2]);
    }
    const SoftVertex* v = &recording_.vertices[roomBase_ + first];
    const double yMin = std::min({v[0].y, v[1].y, v[2].y}), yMax = std::max({v[0].y, v[1].y, v[2].y});
    if (std::isfinite(yMin) && std::isfinite(yMax))
        addPrimitive(Kind::Triangle, roomBase_ + first, yMin, yMax);
}

void SoftFrameQueue::keptPair(uint32_t first)
{
    if (threads_ == 1) {
        const SoftVertex* v = &immediate_[first];
        return rasterizers_[0]->trianglePair(v, v + 3);
    }
    const SoftVertex* v = &recording_.vertices[roomBase_ + first];
    // Both halves become one primitive, whose rows must cover all six vertices.
    double yMin = v[0].y, yMax = v[0].y;
    for (int i = 1; i < 6; ++i) {
        yMin = std::min(yMin, double(v[i].y));
        yMax = std::max(yMax, double(v[i].y));
    }
    if (std::isfinite(yMin) && std::isfinite(yMax))
        addPrimitive(Kind::Pair, roomBase_ + first, yMin, yMax);
}

void SoftFrameQueue::keptRectangle(uint32_t first)
{
    if (threads_ == 1) {
        const SoftVertex* v = &immediate_[first];
        return rasterizers_[0]->rectangle(v[0], v[1], v[2]);
    }
    const SoftVertex* v = &recording_.vertices[roomBase_ + first];
    // Only v[0] and v[2] set the rows, so v[1] must not lie above or below both.
    const double yMin = std::min(v[0].y, v[2].y), yMax = std::max(v[0].y, v[2].y);
    if (std::isfinite(yMin) && std::isfinite(yMax))
        addPrimitive(Kind::Rectangle, roomBase_ + first, yMin, yMax);
}

void SoftFrameQueue::rectangle(const SoftVertex& v0, const SoftVertex& v1, const SoftVertex& v2)
{
    if (threads_ == 1)
        return rasterizers_[0]->rectangle(v0, v1, v2);
    record(Kind::Rectangle, {&v0, &v1, &v2}, std::min(v0.y, v2.y), std::max(v0.y, v2.y));
}

void SoftFrameQueue::line(const SoftVertex& a, const SoftVertex& b)
{
    if (threads_ == 1)
        return rasterizers_[0]->line(a, b);
    record(Kind::Line, {&a, &b}, std::min(a.y, b.y), std::max(a.y, b.y));
}

void SoftFrameQueue::point(const SoftVertex& a)
{
    if (threads_ == 1)
        return rasterizers_[0]->point(a);
    // A point at y = 5.5 is given rows 4 to 7.
    record(Kind::Point, {&a}, a.y, a.y);
}

void SoftFrameQueue::endDraw()
{
    drawing_ = false;
    if (threads_ == 1)
        return;
    // Past the hard limit the recording thread waits. Below it, launch() may decline when the ring
    // is full; the batch then goes on growing and the next draw tries again. Both happen between
    // draws, so no draw is split over two batches.
    if (recording_.vertices.size() > kMaxVertices)
        flush();
    else if (recording_.vertices.size() >= launchVertices_)
        launch();
}

void SoftFrameQueue::clear(const std::shared_ptr<SoftSurface>& target, const std::shared_ptr<SoftSurface>& depth,
                           int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour, float z)
{
    Command command;
    command.isClear = true;
    command.resources.target = target;
    command.resources.depth = depth;
    command.x0 = x0;
    command.y0 = y0;
    command.x1 = x1;
    command.y1 = y1;
    command.colour = colour;
    command.z = z;
    command.rowMin = y0;
    // y1 is exclusive and rowMax inclusive: clearing 0 to 480 reaches rows 0 to 479.
    command.rowMax = y1 - 1;
    if (threads_ == 1) {
        clearRows(command, y0, y1);
        return;
    }
    // A clear writes too, so it must not overtake draws that still sample the surface.
    guard(command.resources);
    for (const auto& surface : {target, depth})
        if (surface)
            recording_.written.insert(surface.get());
    recording_.commands.push_back(std::move(command));
    ++recorded_;
}

bool SoftFrameQueue::uses(const SoftSurface* surface) const
{
    if (recording_.uses(surface))
        return true;
    // Batches already drawn but not yet recycled count as well, so the answer can stay true a
    // little after the last pixel is written.
    for (uint64_t n = emptied_; n < launched_; ++n)
        if (flight_[n % kAhead].uses(surface))
            return true;
    return false;
}

bool SoftFrameQueue::launch()
{
    // Finished batches are emptied first, which may free the slot needed here.
    recycle();
    if (launched_ - emptied_ == kAhead)
        return false;
    // The tallest surface of the batch sets the rows, so the bands cover all the others.
    int32_t rows = 0;
    for (const Command& command : recording_.commands)
        for (const auto& surface : {command.resources.target, command.resources.depth})
            if (surface)
                rows = std::max(rows, int32_t(surface->height()));
    const int32_t bands = int32_t(threads_) * kBandsPerThread;
    // Four threads make 16 bands: 480 rows give 30 rows each. For 100 rows the quotient 7 is
    // raised to 8, which makes 13 bands.
    const int32_t bandRows = std::max(kMinBandRows, (rows + bands - 1) / bands);
    if (!pool_) {
        // All rasterizers must exist before the pool does, as each worker picks its own by index.
        while (rasterizers_.size() < threads_)
            rasterizers_.push_back(std::make_unique<SoftRasterizer>());
        pool_ = std::make_unique<SoftWorkerPool>(
            threads_, [this](uint64_t batch, uint32_t band, uint32_t worker) { drawBand(batch, band, worker); });
    }
    // Bands of other rows than those of the batches still drawn would
    // not keep each pixel's order.
    if (launched_ > emptied_) {
        // The newest batch stands for all in flight: each was held to the layout of the one before
        // it.
        const Batch& last = inFlight(launched_ - 1);
        if (last.rows != rows || last.bandRows != bandRows)
            settle();
    }
    Batch& batch = inFlight(launched_++);
    // The slot was emptied by recycle(), so recording_ gets an empty batch with its room kept.
    // Rows and band height are set after the swap, or they would go to the wrong batch.
    std::swap(batch, recording_);
    batch.rows = rows;
    batch.bandRows = bandRows;
    weighBands(batch);
    // Comes last, because the workers may read the batch from here on.
    pool_->start(uint32_t(bandWork_.size()), bandWork_.data());
    return true;
}

// A band's work counted in the rows its commands reach there: enough to
// tell a band crowded with particles from one they pass by.
void SoftFrameQueue::weighBands(const Batch& batch)
{
    bandWork_.assign(size_t((batch.rows + batch.bandRows - 1) / batch.bandRows), 0);
    auto add = [&](int32_t rowMin, int32_t rowMax) {
        // Rows outside the surfaces carry no work; a range wholly outside leaves last below first
        // and adds nothing.
        const int32_t first = std::max(rowMin, 0), last = std::min(rowMax, batch.rows - 1);
        for (int32_t row = first; row <= last;) {
            // Splits the range at band edges: with 30 rows a band, rows 20 to 69 add 10, 30 and 10
            // to the first three.
            const int32_t band = row / batch.bandRows, end = std::min(last + 1, (band + 1) * batch.bandRows);
            bandWork_[size_t(band)] += uint64_t(end - row);
            row = end;
        }
    };
    for (const Command& command : batch.commands) {
        if (command.isClear)
            add(command.rowMin, command.rowMax);
        for (uint32_t i = command.firstPrimitive; i < command.endPrimitive; ++i)
            add(batch.primitives[i].rowMin, batch.primitives[i].rowMax);
    }
}

void SoftFrameQueue::recycle()
{
    // Clearing a batch drops its hold on surfaces and textures, so the last release may happen
    // here, on the recording thread.
    for (const uint64_t finished = pool_ ? pool_->finished() : 0; emptied_ < finished; ++emptied_)
        inFlight(emptied_).clear();
}

void SoftFrameQueue::settle()
{
    // Also covers the time before the first launch(), when there is no pool to wait for.
    if (launched_ == emptied_)
        return;
    pool_->wait();
    recycle();
}

void SoftFrameQueue::flush()
{
    // launch() fails only on a full ring. settle() empties it, so the second try goes through.
    if (!recording_.commands.empty() && !launch()) {
        settle();
        launch();
    }
    settle();
}

void SoftFrameQueue::discard()
{
    settle();
    // Also lets go of the surfaces and textures that the dropped commands held.
    recording_.clear();
}

void SoftFrameQueue::drawBand(uint64_t number, uint32_t band, uint32_t worker)
{
    const Batch& b = inFlight(number);
    int32_t rowBegin = int32_t(band) * b.bandRows;
    int32_t rowEnd = std::min(rowBegin + b.bandRows, b.rows);
    // One rasterizer for each worker, so that no two threads share its state.
    SoftRasterizer& rasterizer = *rasterizers_[worker];
    for (const Command& command : b.commands) {
        // rowMax is inclusive and rowEnd exclusive, hence the two different comparisons.
        if (command.rowMax < rowBegin || command.rowMin >= rowEnd)
            continue;
        if (command.isClear)
            clearRows(command, rowBegin, rowEnd);
        else
            replay(b, command, rasterizer, rowBegin, rowEnd);
    }
}

void SoftFrameQueue::replay(const Batch& batch, const Command& command, SoftRasterizer& rasterizer, int32_t rowBegin,
                            int32_t rowEnd)
{
    // The same number for every band and every draw that shares this kept pipeline, and a
    // different one for each other pipeline kept.
    const uint64_t serial = batch.firstSerial + command.pipeline;
    if (!rasterizer.begin(batch.pipelines[command.pipeline], rowBegin, rowEnd, serial))
        return;
    for (uint32_t i = command.firstPrimitive; i < command.endPrimitive; ++i) {
        const Primitive& p = batch.primitives[i];
        // The command reaches this band, but a single primitive of it may not.
        if (p.rowMax < rowBegin || p.rowMin >= rowEnd)
            continue;
        const SoftVertex* v = &batch.vertices[p.firstVertex];
        switch (p.kind) {
        case Kind::Triangle:
            rasterizer.triangle(v[0], v[1], v[2]);
            break;
        case Kind::Pair:
            rasterizer.trianglePair(v, v + 3);
            break;
        case Kind::Rectangle:
            rasterizer.rectangle(v[0], v[1], v[2]);
            break;
        case Kind::Line:
            rasterizer.line(v[0], v[1]);
            break;
        case Kind::Point:
            rasterizer.point(v[0]);
            break;
        }
    }
}

void SoftFrameQueue::clearRows(const Command& command, int32_t rowBegin, int32_t rowEnd)
{
    // Cuts the clear to the band: for rows 0 to 480, the band starting at row 60 with 30 rows
    // fills 60 to 89. The other bands fill the rest.
    int32_t y0 = std::max(command.y0, rowBegin), y1 = std::min(command.y1, rowEnd);
    if (command.resources.target)
        command.resources.target->fillArgb(command.colour, command.x0, y0, command.x1, y1);
    if (command.resources.depth)
        command.resources.depth->fillDepth(command.z, command.x0, y0, command.x1, y1);
}

} // namespace platform::d3d
