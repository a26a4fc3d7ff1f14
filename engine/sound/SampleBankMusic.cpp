// The music tick of the sample bank, run by the sound driver's worker thread under the
// device lock every 100 ms or more: it moves each music voice's music level towards 1 while
// a channel requests the music and towards 0 otherwise (starting music when it may and
// stopping it once faded out), and lowers all music while effects with a music fade depth
// sound.
//
// Samples are reached through the entries' weak references with Lock: the main thread may
// drop a sample's last reference at any time, and a sample that is being destroyed is left
// alone. The tick's own reference may be the last one; the sample then goes here, on the
// worker thread.
#include <algorithm>
#include <cstdint>

#include "engine/sound/SampleBank.h"

namespace Engine::Sound {

void CSampleBank::MusicTick(void* bank, double seconds)
{
    static_cast<CSampleBank*>(bank)->RunMusicTick(seconds);
}

void CSampleBank::RunMusicTick(double seconds)
{
    CSoundDeviceLock hold(m_soundSystem.GetDevice());
    float ducking = 1.0f;
    for (const auto& part : m_parts)
        ducking = std::min(ducking, PartDucking(*part));
    for (const auto& part : m_parts) {
        const bool canStart = m_musicCrossFade || NoOtherMusicAudible(*part);
        for (const auto& entry : part->music) {
            ref_ptr<CSampleBase> sample = entry->sample.Lock();
            if (!sample)
                continue;
            if (CSoundOutput* output = sample->GetOutput())
                for (int32_t i = 0; i < output->GetVoiceCount(); ++i)
                    output->GetVoice(i)->SetDucking(ducking);
            MusicStep(*entry, *sample, seconds, canStart);
        }
    }
}

// Music goes down from full to 1 - depth over the first fade-out seconds of an effect,
// stays there, and comes back up over the last fade-in seconds of its window (the music
// fade duration, else the effect's length); a looping effect holds it down for the first
// window of each pass. The lowest factor of all sounding effects wins.
float CSampleBank::PartDucking(const CPart& part) const
{
    float result = 1.0f;
    for (const auto& entry : part.samples) {
        if (entry->musicFadeDepth == 0.0f)
            continue;
        ref_ptr<CSampleBase> sample = entry->sample.Lock();
        CSoundOutput* output = sample ? sample->GetOutput() : nullptr;
        if (!output)
            continue;
        const int32_t rate = output->GetOutputRate();
        const int64_t length = output->GetLength();
        if (rate == 0 || length == 0)
            continue;
        const double window = entry->musicFadeDuration > 0.0f ? entry->musicFadeDuration : double(length) / rate;
        if (window <= 0.0)
            continue;
        const double fadeOut = entry->musicFadeOutDuration;
        const double fadeIn = entry->musicFadeInDuration;
        for (int32_t i = 0; i < output->GetVoiceCount(); ++i) {
            CSoundVoice* voice = output->GetVoice(i);
            if (voice->IsStopped())
                continue;
            const double t = double(voice->GetPosition()) / rate;
            if (t >= window)
                continue;
            double x = 0.0;
            if (voice->GetParams().loop == 0) {
                if (fadeOut > 0.0 && t <= fadeOut)
                    x = 1.0 - t / fadeOut;
                if (fadeIn > 0.0 && t >= window - fadeIn)
                    x = std::max(x, (t - (window - fadeIn)) / fadeIn);
            }
            const float factor = static_cast<float>(1.0 - (1.0 - x) * entry->musicFadeDepth * 0.01);
            result = std::min(result, factor);
        }
    }
    return result;
}

// Without cross-fading, the part's new music waits until no music of the part that no
// channel requests is still sounding.
bool CSampleBank::NoOtherMusicAudible(const CPart& part) const
{
    for (const auto& entry : part.music) {
        ref_ptr<CSampleBase> sample = entry->sample.Lock();
        if (!sample || !sample->GetOutput() || IsRequested(sample->GetName()))
            continue;
        CSoundVoice* voice = sample->GetOutput()->GetVoice(0);
        if (voice && !voice->IsStopped())
            return false;
    }
    return true;
}

void CSampleBank::MusicStep(CSampleBankMusic& entry, CSampleBase& sample, double seconds, bool canStart)
{
    CSoundOutput* output = sample.GetOutput();
    if (!output || output->GetVoiceCount() < 1)
        return;
    CSoundVoice* voice = output->GetVoice(0);
    float level = voice->GetMusicLevel();
    const double step = m_musicFadeDuration == 0.0f ? 1.0 : seconds / m_musicFadeDuration;

    if (IsRequested(sample.GetName())) {
        if (!canStart)
            return;
        // A music that ended by itself keeps its level and is not started again.
        const bool starting = level == 0.0f;
        if (starting)
            HoldMusic(&sample);
        level = static_cast<float>(std::min(level + step, 1.0));
        if (starting && voice->IsStopped()) {
            CPlayParams params;
            params.frequency = 1.0f;
            params.volume = entry.volume.Pick() * 0.01f;
            params.pan = 0.0f;
            params.loop = entry.loop ? 1 : 0;
            params.start = StartFrame(entry, *output);
            params.fadeLevel = 1.0f;
            params.ducking = 1.0f;
            params.musicLevel = level;
            voice->Play(params);
            return;
        }
    } else {
        level = static_cast<float>(level - step);
        if (level <= 0.0f) {
            ReleaseMusic(&sample);
            level = 0.0f;
            if (!voice->IsStopped())
                voice->Stop();
        }
    }
    voice->SetMusicLevel(level);
}

// The entry's start in output frames: wrapped for a looping music, else at most its last
// frame.
int32_t CSampleBank::StartFrame(const CSampleBankMusic& entry, CSoundOutput& output)
{
    const double frames = entry.start * output.GetOutputRate();
    int64_t start = frames < double(INT32_MAX) ? static_cast<int64_t>(frames) : INT32_MAX;
    if (start != 0) {
        const int64_t length = output.GetLength();
        if (length == 0)
            start = 0;
        else if (entry.loop)
            start %= length;
        else
            start = std::min(start, length - 1);
    }
    return static_cast<int32_t>(start);
}

} // namespace Engine::Sound
