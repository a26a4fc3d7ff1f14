/*
 * Reads JPEG data into default-format pixels, or into their alpha byte alone, and writes such
 * pixels as JPEG, with libjpeg working over an image stream. Each call fills an SJpegJob, then
 * RunGuarded sets the jump target and runs ReadSteps or WriteSteps; a fatal library error jumps
 * back there and becomes false. Bytes pass through the source and destination managers, which
 * exchange one fixed buffer at a time with the stream. The job outlives the jump, and its
 * destructor releases the library's state and the buffers it still holds.
 */
#include "engine/image/JPEGImage.h"

// libjpeg's header needs the C library's FILE and size_t declared before it.
#include <cstddef>
#include <cstdio>

#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

namespace Engine::Graphics {

namespace {

// Serves both directions: the most one refill asks of the stream, and the amount handed over
// whenever the output buffer is full.
constexpr int32_t kBufferSize = 16384;
// Rows handed to the library in one call.
constexpr int kRowsPerCall = 16;

// The standard error manager, its exit replaced by a long jump back to the guard below.
struct SErrorManager
{
    // Must stay the first member: the library knows only this part, and OnJpegError casts its
    // address back to the whole structure.
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

// The library requires that error_exit does not return. The jump is valid only while RunGuarded is
// still on the stack, so library calls that can fail belong inside its steps.
void OnJpegError(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<SErrorManager*>(cinfo->err)->jump, 1);
}

void OnJpegMessage(j_common_ptr) {}

void SetUpErrors(SErrorManager& error)
{
    // Fills in all the handlers, so the two replacements must come after it.
    jpeg_std_error(&error.pub);
    error.pub.error_exit = OnJpegError;
    error.pub.output_message = OnJpegMessage;
}

// --- Source manager -----------------------------------------------------------------------

struct SSourceManager
{
    // First member for the same reason as in SErrorManager: the callbacks cast cinfo->src back to
    // this structure.
    jpeg_source_mgr pub;
    IImageStream* stream;
    JOCTET* buffer;
    // TRUE until the first refill succeeds; it separates an empty input, which is an error, from
    // one that is cut short.
    boolean startOfFile;
};

void InitSource(j_decompress_ptr cinfo)
{
    reinterpret_cast<SSourceManager*>(cinfo->src)->startOfFile = TRUE;
}

// Refills the buffer from the stream and always returns TRUE, so the library never suspends to
// wait for data and the reading loop needs no case for that.
boolean FillInputBuffer(j_decompress_ptr cinfo)
{
    auto* source = reinterpret_cast<SSourceManager*>(cinfo->src);
    int32_t count = source->stream->Read(source->buffer, kBufferSize);
    if (count <= 0)
    {
        // Without one byte read there is no image to finish. ERREXIT does not return, so the lines
        // below serve only a truncated file.
        if (source->startOfFile)
            ERREXIT(cinfo, JERR_INPUT_EMPTY);
        // A file that ends early: the library finishes the image from an end-of-image code.
        WARNMS(cinfo, JWRN_JPEG_EOF);
        source->buffer[0] = 0xFF;
        source->buffer[1] = JPEG_EOI;
        count = 2;
    }
    source->pub.next_input_byte = source->buffer;
    source->pub.bytes_in_buffer = size_t(count);
    source->startOfFile = FALSE;
    return TRUE;
}

// Skips by using up the buffered bytes and refilling. With 5000 bytes buffered, a skip of 20000
// leaves 15000 to go; a full refill of 16384 then covers it and keeps 1384.
void SkipInputData(j_decompress_ptr cinfo, long count)
{
    jpeg_source_mgr* source = cinfo->src;
    if (count <= 0)
        return;
    // Each refill delivers at least one byte, at the end of the stream the two of the end code, so
    // the loop ends even when the count runs past the file.
    while (size_t(count) > source->bytes_in_buffer)
    {
        count -= long(source->bytes_in_buffer);
        FillInputBuffer(cinfo);
    }
    source->next_input_byte += count;
    source->bytes_in_buffer -= size_t(count);
}

// Nothing to release, as the library's pool owns the memory. Bytes read ahead are not given back,
// so the stream may stand past the end of the image.
void TermSource(j_decompress_ptr) {}

void InstallSource(j_decompress_ptr cinfo, IImageStream* stream)
{
    // The permanent pool lives until jpeg_destroy_decompress, so neither the manager nor its
    // buffer needs freeing here, even after a jump.
    auto* source = static_cast<SSourceManager*>(
        (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(SSourceManager)));
    source->buffer = static_cast<JOCTET*>(
        (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, kBufferSize));
    source->stream = stream;
    source->startOfFile = TRUE;
    source->pub.init_source = InitSource;
    source->pub.fill_input_buffer = FillInputBuffer;
    source->pub.skip_input_data = SkipInputData;
    source->pub.resync_to_restart = jpeg_resync_to_restart;
    source->pub.term_source = TermSource;
    // An empty buffer makes the library call FillInputBuffer for its first byte.
    source->pub.bytes_in_buffer = 0;
    source->pub.next_input_byte = nullptr;
    cinfo->src = &source->pub;
}

// --- Destination manager ------------------------------------------------------------------

struct SDestinationManager
{
    // First member, since the callbacks cast cinfo->dest back to this structure.
    jpeg_destination_mgr pub;
    IImageStream* stream;
    JOCTET* buffer;
};

void InitDestination(j_compress_ptr cinfo)
{
    auto* destination = reinterpret_cast<SDestinationManager*>(cinfo->dest);
    // Taken from the image pool, which is emptied when the compression finishes, so the buffer is
    // made anew at each start.
    destination->buffer = static_cast<JOCTET*>(
        (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE, kBufferSize));
    destination->pub.next_output_byte = destination->buffer;
    destination->pub.free_in_buffer = kBufferSize;
}

// A stream that takes fewer bytes than given fails the whole write.
boolean EmptyOutputBuffer(j_compress_ptr cinfo)
{
    // The library calls this when the buffer is full, and the whole of it must be written whatever
    // free_in_buffer says at that moment.
    auto* destination = reinterpret_cast<SDestinationManager*>(cinfo->dest);
    if (destination->stream->Write(destination->buffer, kBufferSize) != kBufferSize)
        ERREXIT(cinfo, JERR_FILE_WRITE);
    destination->pub.next_output_byte = destination->buffer;
    destination->pub.free_in_buffer = kBufferSize;
    return TRUE;
}

void TermDestination(j_compress_ptr cinfo)
{
    auto* destination = reinterpret_cast<SDestinationManager*>(cinfo->dest);
    // Only the filled part is left to write: with 16000 bytes free, 384 go out. A full buffer is
    // written here too, an empty one not at all.
    const int32_t used = kBufferSize - int32_t(destination->pub.free_in_buffer);
    if (used > 0 && destination->stream->Write(destination->buffer, used) != used)
        ERREXIT(cinfo, JERR_FILE_WRITE);
}

void InstallDestination(j_compress_ptr cinfo, IImageStream* stream)
{
    auto* destination = static_cast<SDestinationManager*>((*cinfo->mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(SDestinationManager)));
    destination->stream = stream;
    // The buffer comes later, from InitDestination, when compression starts.
    destination->buffer = nullptr;
    destination->pub.init_destination = InitDestination;
    destination->pub.empty_output_buffer = EmptyOutputBuffer;
    destination->pub.term_destination = TermDestination;
    cinfo->dest = &destination->pub;
}

// --- Reading and writing ------------------------------------------------------------------

// The state of one read or write. It lives in the caller of the guard, so a long jump out
// of the library skips no frame that owns anything: the caller frees what it holds.
struct SJpegJob
{
    // Only one of the two library states is created in a job; the other stays zeroed.
    jpeg_decompress_struct decompress;
    jpeg_compress_struct compress;
    SErrorManager error;
    CImageData* image = nullptr;
    const CImageData* source = nullptr;
    IImageStream* stream = nullptr;
    bool alphaOnly = false;
    int32_t quality = 0;
    int32_t channel = -1;
    uint8_t* pixels = nullptr; // the new pixels of a normal read
    // One row of samples: the decoded row of an alpha read, or the grey row of a single-channel
    // write.
    uint8_t* row = nullptr;

    SJpegJob()
    {
        // Zeroing makes the destructor valid at any moment: jpeg_destroy does nothing on a state
        // whose memory manager is null, as when it was never created.
        std::memset(&decompress, 0, sizeof(decompress));
        std::memset(&compress, 0, sizeof(compress));
        SetUpErrors(error);
    }
    ~SJpegJob()
    {
        jpeg_destroy_decompress(&decompress);
        jpeg_destroy_compress(&compress);
        // Frees what a failed read left behind; after a success ReadJPEG has already set this
        // pointer to null.
        FreePixelBuffer(pixels);
        FreePixelBuffer(row);
    }
    SJpegJob(const SJpegJob&) = delete;
    SJpegJob& operator=(const SJpegJob&) = delete;
};

// setjmp returns 0 at first, and the steps run; after an error it returns 1, and the result is
// false. The steps must run inside this function, since a jump into a frame that has returned is
// undefined.
bool RunGuarded(SJpegJob& job, bool (*steps)(SJpegJob&))
{
    if (setjmp(job.error.jump))
        return false;
    return steps(job);
}

bool ReadSteps(SJpegJob& job)
{
    // Steps reached by a jump run no destructors, so memory taken here is stored in the job and
    // not in locals.
    jpeg_decompress_struct& cinfo = job.decompress;
    cinfo.err = &job.error.pub;
    jpeg_create_decompress(&cinfo);
    InstallSource(&cinfo, job.stream);
    // TRUE demands an image: a file that holds only tables is an error.
    jpeg_read_header(&cinfo, TRUE);
    // Grey and three-component files pass; four-component ones such as CMYK are refused.
    if (cinfo.num_components != 1 && cinfo.num_components != 3)
        return false;
    // Checked before jpeg_start_decompress, which allocates working memory according to the size.
    if (!IsImageSizeAllowed(cinfo.image_width, cinfo.image_height))
        return false;

    CImageData& image = *job.image;
    if (job.alphaOnly)
    {
        // Alpha is written into existing pixels, so they must be there, in the default format and
        // of exactly the file's size. The image is untouched up to this point.
        if (!image.pixels || image.format != DefaultPixelFormat || image.width != int32_t(cinfo.image_width) ||
            image.height != int32_t(cinfo.image_height))
            return false;
    }
    else
        cinfo.out_color_space = JCS_EXT_RGBA; // grey or colour straight into R, G, B, 255
    jpeg_start_decompress(&cinfo);

    const size_t width = cinfo.output_width;
    const int components = cinfo.output_components;
    // In alpha mode the library chose the output layout itself, so the sample count is checked
    // before it is used as a stride.
    if (job.alphaOnly ? (components != 1 && components != 3) : components != 4)
        return false;
    // Alpha mode needs a single row, a colour read the whole image: 100 x 50 takes 100 or 300
    // bytes for the row, against 100 * 4 * 50 = 20000.
    uint8_t* target = AllocatePixelBuffer(width * size_t(job.alphaOnly ? components : 4) *
                                          (job.alphaOnly ? 1 : size_t(cinfo.output_height)));
    (job.alphaOnly ? job.row : job.pixels) = target;
    if (!target)
        return false;

    while (cinfo.output_scanline < cinfo.output_height)
    {
        const JDIMENSION first = cinfo.output_scanline;
        if (job.alphaOnly)
        {
            JSAMPROW rows[1] = {job.row};
            jpeg_read_scanlines(&cinfo, rows, 1);
            // The + 3 points at the alpha byte of the row's first pixel. The loop takes the first
            // sample of each decoded pixel: the grey value, or red in a colour file.
            uint8_t* alpha = image.pixels + size_t(first) * width * 4 + 3;
            for (size_t x = 0; x < width; ++x)
                alpha[x * 4] = job.row[x * size_t(components)];
            continue;
        }
        JSAMPROW rows[kRowsPerCall];
        // The last call takes what remains: 50 rows are requested as 16, 16, 16 and 2.
        const JDIMENSION count = std::min<JDIMENSION>(kRowsPerCall, cinfo.output_height - first);
        for (JDIMENSION i = 0; i < count; ++i)
            rows[i] = job.pixels + size_t(first + i) * width * 4;
        // The library may deliver fewer rows than requested. The loop goes by output_scanline, so
        // the missing rows are asked for again at their right place.
        jpeg_read_scanlines(&cinfo, rows, count);
    }
    // Valid only once all rows have been read, which the loop ensures.
    jpeg_finish_decompress(&cinfo);
    return true;
}

bool WriteSteps(SJpegJob& job)
{
    jpeg_compress_struct& cinfo = job.compress;
    const CImageData& image = *job.source;
    cinfo.err = &job.error.pub;
    jpeg_create_compress(&cinfo);
    InstallDestination(&cinfo, job.stream);
    cinfo.image_width = JDIMENSION(image.width);
    cinfo.image_height = JDIMENSION(image.height);
    const bool colour = job.channel == -1;
    // Colour rows go to the library as they lie in the pixels (the fourth byte unused).
    cinfo.input_components = colour ? 4 : 1;
    cinfo.in_color_space = colour ? JCS_EXT_RGBX : JCS_GRAYSCALE;
    // Picks the file's colour space from in_color_space, so that must be set before; it also
    // resets the options, so the settings below must come after.
    jpeg_set_defaults(&cinfo);
    cinfo.write_JFIF_header = TRUE;
    // Values outside the library's range are pulled in rather than refused: 0 becomes 1, and 150
    // becomes 100.
    jpeg_set_quality(&cinfo, std::clamp(job.quality, 1, 100), TRUE);
    jpeg_start_compress(&cinfo, TRUE);

    const size_t width = size_t(image.width);
    if (!colour)
    {
        // Held by the job, so it is freed even if writing a row ends in a jump.
        job.row = AllocatePixelBuffer(width);
        if (!job.row)
            return false;
    }
    while (cinfo.next_scanline < cinfo.image_height)
    {
        uint8_t* pixel = image.pixels + size_t(cinfo.next_scanline) * width * 4;
        JSAMPROW rows[1] = {pixel};
        if (!colour)
        {
            // Gathers one byte of each pixel: channel 3 takes bytes 3, 7, 11 and so on, which
            // makes a grey picture of the alpha.
            for (size_t x = 0; x < width; ++x)
                job.row[x] = pixel[x * 4 + size_t(job.channel)];
            rows[0] = job.row;
        }
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    // Finishes the file and flushes the last part of the buffer through TermDestination, so a
    // write error can still arise here.
    jpeg_finish_compress(&cinfo);
    return true;
}

} // namespace

bool ReadJPEG(CImageData& image, IImageStream& stream, bool alphaOnly)
{
    SJpegJob job;
    job.image = &image;
    job.stream = &stream;
    job.alphaOnly = alphaOnly;
    // The job was built in this frame, below which the jump lands, so its fields still hold what
    // the steps stored.
    const bool ok = RunGuarded(job, ReadSteps);
    if (!alphaOnly)
    {
        // A failed colour read leaves no pixels; a failed alpha read keeps the colour.
        if (ok)
        {
            image.Assign(job.pixels, int32_t(job.decompress.output_width), int32_t(job.decompress.output_height),
                         DefaultPixelFormat);
            // The buffer now belongs to the image; without this the job's destructor would free
            // it.
            job.pixels = nullptr;
        }
        else
            image.Clear();
    }
    return ok;
}

bool WriteJPEG(const CImageData& image, IImageStream& stream, int32_t quality, int32_t channel)
{
    // Refused before a job exists, so nothing is written. The channel is later used as a byte
    // offset within a pixel and must stay within 0 to 3 unless it is -1.
    if (!image.HoldsDefaultPixels() || channel < -1 || channel > 3)
        return false;
    SJpegJob job;
    job.source = &image;
    job.stream = &stream;
    job.quality = quality;
    job.channel = channel;
    // A failure halfway leaves in the stream the buffers already written, unlike a refusal above.
    return RunGuarded(job, WriteSteps);
}

} // namespace Engine::Graphics
