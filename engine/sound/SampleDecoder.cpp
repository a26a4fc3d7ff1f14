/*
 * Chooses a WAV or Ogg Vorbis decoder from a stream's first bytes, gives file decoders their data
 * source, and produces silence. A file decoder opens its file by name; CopyFileToMemory can then
 * move the data into memory, and one flag decides which source is opened, read and closed. Silence
 * needs its format, rate and length set before it yields bytes, and FramesOfSeconds turns a
 * duration into such a length.
 */
#include "engine/sound/SampleDecoder.h"

#include <algorithm>
#include <cstring>

#include "engine/core/base/Exception.h"
#include "engine/sound/SampleDecoderOGG.h"
#include "engine/sound/SampleDecoderWAV.h"
#include "engine/sound/SampleFormat.h"

namespace Engine::Sound {

CSampleDecoderBase::~CSampleDecoderBase() = default;

std::unique_ptr<CSampleDecoderBase> CSampleDecoderBase::CreateDecoderByFileFormat(CAbstractFile& stream)
{
    // The position is restored before the bytes are judged, so the stream is back where it was
    // even when this throws.
    const int32_t position = stream.Tell();
    char magic[4] = {};
    const int32_t got = stream.Read(magic, 4);
    stream.Seek(position, CAbstractFile::kSeekBegin);
    if (got == 4 && std::memcmp(magic, "RIFF", 4) == 0)
        return std::make_unique<CSampleDecoderWAV>();
    if (got == 4 && std::memcmp(magic, "OggS", 4) == 0)
        return std::make_unique<CSampleDecoderOGG>();
    throw CException("Sound::CSampleDecoderBase::CreateDecoderByFileFormat(...) : FAILED: Can't delete sample format");
}

CSampleDecoderFile::CSampleDecoderFile() : m_memoryFile(std::make_unique<CMemoryFile>()) {}

CSampleDecoderFile::~CSampleDecoderFile() = default;

CAbstractFile& CSampleDecoderFile::GetStream()
{
    if (m_inMemory)
        return *m_memoryFile;
    return m_file;
}

bool CSampleDecoderFile::OpenStream()
{
    if (m_inMemory)
        return true;
    if (m_name.IsEmpty())
        return false;
    return m_file.Open(m_name);
}

void CSampleDecoderFile::CloseStream()
{
    if (m_inMemory) {
        // The memory file was built on m_memory's buffer, so it is replaced before that buffer
        // goes. The swap gives the storage back, which clear() need not do.
        m_memoryFile = std::make_unique<CMemoryFile>();
        std::vector<uint8_t>().swap(m_memory);
        m_inMemory = false;
    } else {
        m_file.Close();
    }
}

void CopyFileToMemory(CSampleDecoderFile& decoder)
{
    if (decoder.m_inMemory)
        return;
    CFile& file = decoder.m_file;
    // A negative position or size counts as 0, which keeps the resize below from receiving a huge
    // unsigned number.
    const int32_t position = std::max(file.Tell(), 0);
    const int32_t length = std::max(file.GetSize(), 0);
    decoder.m_memory.resize(size_t(length));
    file.Seek(0, CAbstractFile::kSeekBegin);
    const int32_t got = length > 0 ? file.Read(decoder.m_memory.data(), length) : 0;
    if (got != length) {
        file.Close();
        std::vector<uint8_t>().swap(decoder.m_memory);
        throw CException("CopyFileToMemory() : FAILED : Unable to read sample file from disk to memory");
    }
    // From here the copy stands in for the file: one left at byte 44 continues at byte 44 of the
    // copy. The flag is set last, once the copy is complete.
    file.Close();
    decoder.m_memoryFile = std::make_unique<CMemoryFile>(decoder.m_memory.data(), length);
    decoder.m_memoryFile->Seek(position, CAbstractFile::kSeekBegin);
    decoder.m_inMemory = true;
}

bool CSampleDecoderSilence::Open()
{
    m_open = true;
    return true;
}

int32_t CSampleDecoderSilence::Read(void* buffer, int32_t bytes)
{
    // A frame size of 0 must leave here, since it divides below.
    const int32_t frameBytes = BytesPerFrame(m_format);
    if (frameBytes == 0 || bytes <= 0 || m_position >= m_length)
        return 0;
    // Worked out in 64 bits: with 10 frames of 4 bytes left, a request for 64 bytes gets 40, and
    // the next one gets 0.
    const int64_t left = (m_length - std::max<int64_t>(m_position, 0)) * frameBytes;
    const int32_t filled = static_cast<int32_t>(std::min<int64_t>(bytes, left));
    std::memset(buffer, SilenceByte(m_format), size_t(filled));
    m_position += filled / frameBytes;
    return filled;
}

void CSampleDecoderSilence::SetShape(int32_t format, int32_t rate, int64_t length)
{
    m_format = format;
    m_rate = rate;
    m_length = length;
}

int64_t FramesOfSeconds(double seconds, int32_t rate)
{
    const double frames = seconds * rate;
    // Written as a negated test so that NaN gives 0 too.
    if (!(frames > 0.0))
        return 0;
    // The cap comes before the cast, which is undefined for a double too large for the integer.
    // Half a second at 11025 is 5512.5 frames and gives 5512.
    if (frames >= double(kMaxSilenceFrames))
        return kMaxSilenceFrames;
    return static_cast<int64_t>(frames);
}

} // namespace Engine::Sound
