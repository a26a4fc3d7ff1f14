#include "engine/sound/SampleSequence.h"

#include <algorithm>
#include <cstring>

#include "engine/core/base/Exception.h"
#include "engine/core/io/Log.h"
#include "engine/sound/SampleDecoderWAV.h"
#include "engine/sound/SampleFormat.h"

namespace Engine::Sound {

namespace {

constexpr int32_t kReadAllStep = 16384;
// Below this difference a tail adds nothing.
constexpr double kShortestTail = 0.01;

bool IsSilence(CSampleDecoderBase* decoder)
{
    return DynamicCast<CSampleDecoderSilence>(decoder) != nullptr;
}

bool OpenOrRewind(CSampleDecoderBase* decoder)
{
    if (decoder->IsOpen()) {
        decoder->Seek(0);
        return true;
    }
    return decoder->Open();
}

bool EndsWith(const CString& name, const char* suffix)
{
    const int32_t at = name.Find(suffix);
    return at >= 0 && at == name.GetLength() - 4;
}

// The decoder of an open file, named after it; a file of another kind is logged and gives
// the silent decoder.
std::unique_ptr<CSampleDecoderBase> DecoderOfOpenFile(CFile& file, const CString& name)
{
    std::unique_ptr<CSampleDecoderBase> decoder;
    try {
        decoder = CSampleDecoderBase::CreateDecoderByFileFormat(file);
        decoder->SetName(name);
    } catch (const CException& exception) {
        CLog::Get().WriteLine("%s ('%s')", exception.what(), name.c_str());
        decoder = std::make_unique<CSampleDecoderWAV>();
    }
    file.Close();
    return decoder;
}

} // namespace

CSampleSequence::~CSampleSequence() = default;

void CSampleSequence::Append(std::unique_ptr<CSampleDecoderBase> decoder)
{
    m_decoders.push_back(std::move(decoder));
}

int64_t CSampleSequence::GetLength() const
{
    int64_t length = 0;
    for (const auto& decoder : m_decoders)
        length += decoder->GetLength();
    return length;
}

int64_t CSampleSequence::GetPosition() const
{
    if (m_decoders.empty())
        return 0;
    int64_t position = 0;
    for (size_t i = 0; i < m_current; ++i)
        position += m_decoders[i]->GetLength();
    return position + m_decoders[m_current]->Tell();
}

void CSampleSequence::Seek(int64_t frame)
{
    if (m_decoders.empty())
        return;
    for (size_t i = 0; i < m_decoders.size(); ++i) {
        const int64_t length = m_decoders[i]->GetLength();
        if (frame < length) {
            m_current = i;
            m_decoders[i]->Seek(std::max<int64_t>(frame, 0));
            return;
        }
        frame -= length;
    }
    m_current = m_decoders.size() - 1;
    m_decoders[m_current]->Seek(std::max<int64_t>(m_decoders[m_current]->GetLength() - 1, 0));
}

bool CSampleSequence::Read(void* buffer, int32_t bytes, bool loop, int32_t& bytesRead)
{
    bytesRead = 0;
    if (m_decoders.empty() || bytes <= 0)
        return true;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    int32_t filled = 0;
    // Turns in a row that read a decoder from its start and added no byte. The first turn
    // goes on from where the current decoder stands, so it does not count.
    size_t emptyTurns = 0;
    bool fromStart = false;
    for (;;) {
        CSampleDecoderBase* decoder = m_decoders[m_current].get();
        bool added = false;
        while (filled < bytes) {
            const int32_t got = decoder->Read(out + filled, bytes - filled);
            if (got < 0)
                return false;
            if (got == 0)
                break;
            filled += got;
            added = true;
        }
        if (filled == bytes)
            break;
        if (loop) {
            if (added)
                emptyTurns = 0;
            else if (fromStart && ++emptyTurns >= m_decoders.size())
                break;
            m_current = (m_current + 1) % m_decoders.size();
        } else if (m_current + 1 == m_decoders.size()) {
            std::memset(out + filled, SilenceByte(decoder->GetFormat()), size_t(bytes - filled));
            break;
        } else {
            ++m_current;
        }
        m_decoders[m_current]->Seek(0);
        fromStart = true;
    }
    bytesRead = filled;
    return true;
}

std::vector<uint8_t> CSampleSequence::ReadAll()
{
    std::vector<uint8_t> result;
    result.reserve(kReadAllStep);
    std::vector<uint8_t> scratch(kReadAllStep);
    for (;;) {
        int32_t got = 0;
        if (!Read(scratch.data(), kReadAllStep, false, got) || got == 0)
            break;
        result.insert(result.end(), scratch.begin(), scratch.begin() + got);
    }
    result.shrink_to_fit();
    return result;
}

// The decoders that are not silences decide format and rate: they are opened (or rewound)
// and their durations summed; the last of them is the reference. Then every delay takes
// the reference's format and rate and its own length, and every tail pads the sum up to its
// duration (nothing when less than 0.01 s is missing). Without a reference, or when a file
// does not open, Prepare fails.
bool CSampleSequence::Prepare()
{
    double duration = 0.0;
    CSampleDecoderBase* reference = nullptr;
    for (const auto& decoder : m_decoders) {
        if (IsSilence(decoder.get()))
            continue;
        if (!OpenOrRewind(decoder.get()) || decoder->GetRate() <= 0)
            return false;
        duration += double(decoder->GetLength()) / decoder->GetRate();
        reference = decoder.get();
    }
    for (const auto& decoder : m_decoders) {
        auto* delay = DynamicCast<CSampleDecoderDelay>(decoder.get());
        if (!delay)
            continue;
        if (!reference)
            return false;
        duration += delay->GetDuration();
        delay->SetShape(reference->GetFormat(), reference->GetRate(),
                        FramesOfSeconds(delay->GetDuration(), reference->GetRate()));
        OpenOrRewind(delay);
    }
    for (const auto& decoder : m_decoders) {
        auto* tail = DynamicCast<CSampleDecoderTail>(decoder.get());
        if (!tail)
            continue;
        if (!reference)
            return false;
        const double missing = tail->GetDuration() - duration;
        tail->SetShape(reference->GetFormat(), reference->GetRate(),
                       missing < kShortestTail ? 0 : FramesOfSeconds(missing, reference->GetRate()));
        OpenOrRewind(tail);
    }
    return true;
}

void CSampleSequence::CopyFilesToMemory()
{
    for (const auto& decoder : m_decoders)
        if (auto* file = DynamicCast<CSampleDecoderFile>(decoder.get()))
            CopyFileToMemory(*file);
}

void CSampleSequence::CloseAll()
{
    for (const auto& decoder : m_decoders)
        decoder->Close();
}

void OpenSampleFile(CSampleSequence& sequence, const CString& name)
{
    for (const char* suffix : {".ogg", ".wav"}) {
        if (!EndsWith(name, suffix))
            continue;
        CFile file;
        if (file.Open(name)) {
            sequence.Append(DecoderOfOpenFile(file, name));
            return;
        }
    }
    for (const char* suffix : {".ogg", ".wav", ""}) {
        const CString candidate = name + suffix;
        CFile file;
        if (file.Open(candidate)) {
            sequence.Append(DecoderOfOpenFile(file, candidate));
            return;
        }
    }
    auto silent = std::make_unique<CSampleDecoderWAV>();
    silent->SetName(name);
    sequence.Append(std::move(silent));
}

} // namespace Engine::Sound
