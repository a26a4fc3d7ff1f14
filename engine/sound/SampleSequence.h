#pragma once
// The decoders of one sample in order (an optional lead-in silence, the file, an optional
// trailing silence, an optional tail that pads the sample to a minimum duration), read as
// one stream; and the opening of a sound file by name.
//
// The first decoder decides the format and rate of the whole sample; Prepare gives the
// silences the format and rate of the sample's file.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/sound/SampleDecoder.h"

namespace Engine::Sound {

class CSampleSequence
{
public:
    CSampleSequence() = default;
    ~CSampleSequence();
    CSampleSequence(const CSampleSequence&) = delete;
    CSampleSequence& operator=(const CSampleSequence&) = delete;

    void Append(std::unique_ptr<CSampleDecoderBase> decoder);
    int32_t GetCount() const { return static_cast<int32_t>(m_decoders.size()); }
    CSampleDecoderBase* GetDecoder(int32_t index) const { return m_decoders[size_t(index)].get(); }
    bool IsEmpty() const { return m_decoders.empty(); }

    // The sum of the decoders' lengths.
    int64_t GetLength() const;
    // The lengths of the decoders before the current one plus the current one's position.
    int64_t GetPosition() const;
    // Makes the decoder that holds the frame current and moves it there; a frame beyond the
    // end selects the last frame of the last decoder.
    void Seek(int64_t frame);
    // Reads until the bytes are filled, moving on to the next decoder as each ends. With
    // loop, the first follows the last (a full pass that adds nothing ends the read);
    // without, the rest after the last decoder is filled with its format's silence byte and
    // only the bytes really read are reported. False (and 0 bytes) on a decoding error.
    bool Read(void* buffer, int32_t bytes, bool loop, int32_t& bytesRead);
    // Everything from the current position to the end, read without loop.
    std::vector<uint8_t> ReadAll();
    // Opens (or rewinds) the decoders and shapes the silences; see the .cpp.
    bool Prepare();
    // CopyFileToMemory on every file decoder.
    void CopyFilesToMemory();
    // Closes every decoder (the data of a static sound lives in its device buffer).
    void CloseAll();

private:
    std::vector<std::unique_ptr<CSampleDecoderBase>> m_decoders;
    size_t m_current = 0;
};

// Opens a sound file by name and appends its decoder to the sequence. A name ending in
// ".ogg" or ".wav" is tried as it is first; then the name with ".ogg", with ".wav", and the
// bare name, in this order; the first that opens is used. When none opens (each failure is
// a log line of CFile::Open), or the file is neither WAV nor Ogg (logged), the decoder is
// an empty WAV decoder whose Open fails: the sample is silent.
void OpenSampleFile(CSampleSequence& sequence, const CString& name);

} // namespace Engine::Sound
