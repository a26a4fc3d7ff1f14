#include "engine/sound/SampleDecoderOGG.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>

#include "engine/core/io/Log.h"
#include "engine/sound/SampleFormat.h"
#include "platform/dsound/DSound.h"

namespace Engine::Sound {

struct CSampleDecoderOGG::SVorbisState
{
    OggVorbis_File file{};
};

namespace {

// vorbisfile's callbacks. Their source is the decoder, not a stream: the decoder moves from
// its file to the memory copy while vorbisfile is open. Closing is the decoder's business.
CAbstractFile& StreamOf(void* source)
{
    return static_cast<CSampleDecoderFile*>(source)->GetStream();
}

size_t ReadCallback(void* buffer, size_t size, size_t count, void* source)
{
    if (size == 0)
        return 0;
    const size_t wanted = std::min<size_t>(size * count, INT32_MAX);
    const int32_t got = StreamOf(source).Read(buffer, static_cast<int32_t>(wanted));
    return got > 0 ? size_t(got) / size : 0;
}

int SeekCallback(void* source, ogg_int64_t offset, int whence)
{
    CAbstractFile* stream = &StreamOf(source);
    int64_t target = offset;
    if (whence == SEEK_CUR)
        target += stream->Tell();
    else if (whence == SEEK_END)
        target += stream->GetSize();
    else if (whence != SEEK_SET)
        return -1;
    if (target < 0 || target > INT32_MAX)
        return -1;
    stream->Seek(static_cast<int32_t>(target), CAbstractFile::kSeekBegin);
    return stream->Tell() == target ? 0 : -1;
}

long TellCallback(void* source)
{
    return StreamOf(source).Tell();
}

int CloseCallback(void*)
{
    return 0;
}

} // namespace

CSampleDecoderOGG::CSampleDecoderOGG() = default;

CSampleDecoderOGG::~CSampleDecoderOGG()
{
    if (m_vorbis)
        ov_clear(&m_vorbis->file);
}

bool CSampleDecoderOGG::Open()
{
    if (!OpenStream())
        return false;
    m_vorbis = std::make_unique<SVorbisState>();
    const ov_callbacks callbacks = {&ReadCallback, &SeekCallback, &CloseCallback, &TellCallback};
    auto* source = static_cast<CSampleDecoderFile*>(this);
    const int result = ov_open_callbacks(source, &m_vorbis->file, nullptr, 0, callbacks);
    if (result < 0) {
        // A failed open leaves nothing to clear.
        m_vorbis.reset();
        CLog::Get().WriteLine("Sound::CSampleDecoderOGG::Open(...) : FAILED : ov_open_callbacks() returned %d ('%s')",
                              result, m_name.c_str());
        Close();
        return false;
    }
    const vorbis_info* info = ov_info(&m_vorbis->file, -1);
    const ogg_int64_t length = ov_pcm_total(&m_vorbis->file, 0);
    if (!info || info->channels < 1 || info->channels > 2 || length < 0) {
        CLog::Get().WriteLine("Sound::CSampleDecoderOGG::Open(...) : FAILED : Unsupported stream (%d channels, %ld Hz) "
                              "('%s')",
                              info ? info->channels : 0, info ? info->rate : 0L, m_name.c_str());
        Close();
        return false;
    }
    // As for WAV files: above the highest frequency a sound buffer plays, a rate means nothing
    // playable, and the silences padded to a duration at that rate would take gigabytes.
    if (info->rate < 1 || info->rate > long(Platform::DSBFREQUENCY_MAX)) {
        CLog::Get().WriteLine("Sound::CSampleDecoderOGG::Open(...) : FAILED : Unsupported sample rate %ld ('%s')",
                              info->rate, m_name.c_str());
        Close();
        return false;
    }
    m_format = info->channels == 1 ? SAMPLE_FORMAT_MONO16 : SAMPLE_FORMAT_STEREO16;
    m_rate = static_cast<int32_t>(info->rate);
    m_length = length;
    m_open = true;
    return true;
}

void CSampleDecoderOGG::Close()
{
    CloseStream();
    if (m_vorbis) {
        ov_clear(&m_vorbis->file);
        m_vorbis.reset();
    }
    m_open = false;
}

int64_t CSampleDecoderOGG::Tell()
{
    if (!m_vorbis)
        return 0;
    const ogg_int64_t position = ov_pcm_tell(&m_vorbis->file);
    return position < 0 ? 0 : position;
}

void CSampleDecoderOGG::Seek(int64_t frame)
{
    if (!m_vorbis)
        return;
    const int result = ov_pcm_seek(&m_vorbis->file, frame);
    if (result < 0 && result != OV_HOLE)
        Fail("ov_pcm_seek", result);
}

int32_t CSampleDecoderOGG::Read(void* buffer, int32_t bytes)
{
    if (!m_vorbis || bytes <= 0)
        return 0;
    int bitstream = 0;
    const long got = ov_read(&m_vorbis->file, static_cast<char*>(buffer), bytes, 0, 2, 1, &bitstream);
    if (got < 0 && got != OV_HOLE)
        Fail("ov_read", static_cast<int>(got));
    return static_cast<int32_t>(got);
}

// After any error but a hole in the data, vorbisfile's decoder is not fit to be used again: a
// stream whose codebooks fail to set up leaves them half made, and the next read or seek
// decodes with them (with a division by zero). The stream ends here; the decoder reads
// nothing more until it is opened again.
void CSampleDecoderOGG::Fail(const char* call, int result)
{
    CLog::Get().WriteLine("Sound::CSampleDecoderOGG : FAILED : %s() returned %d ('%s')", call, result, m_name.c_str());
    ov_clear(&m_vorbis->file);
    m_vorbis.reset();
}

} // namespace Engine::Sound
