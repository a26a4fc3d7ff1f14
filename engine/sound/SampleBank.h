#pragma once
// The sample bank: the catalogue of every effect and every piece of music the game plays,
// read once at the game's start from "xml/sound.xml" and grouped in named parts (one per
// screen or family of screens), together with the music state (which music each channel
// requests, the music fade duration, whether music cross-fades) that the music tick drives.
// A screen plays through the handle of its part, CPartSound (PartSound.h).
//
// The description, element and attribute names matched exactly:
//
//   <any root  music_fade_duration="seconds" (0)  music_cross_fade="bool" (true)
//              file_prefix="text" (empty)>                  bad values keep the defaults
//     <parts>                                               the first one; none: empty bank
//       <part name="...">                                   names unique
//         <sample id file  delay post_delay volume pan      value lists (see CValueList)
//                 loop (false) channels (1)                 voices: copies sounding at once
//                 music_fade_depth | music_fade_volume      % music is lowered (100 - volume)
//                 music_fade_out_duration music_fade_in_duration music_fade_duration/>
//         <music id file delay post_delay volume loop (true) preload (false)/>
//
// Ids are unique per kind within a part, files unique across the whole description; every
// other element inside a part, and every bad value except the root's, fails the load with
// an exception. Volumes are percent (default 100), pans percent of full left (-100) to
// full right (+100), delays seconds of silence before (delay) or after (post_delay) the
// file. Each entry's sample is named file prefix + file.
//
// Locking: the music tick runs on the sound driver's worker thread under the device lock
// and reads the parts, the entries' sample references, the channel map and the bank's own
// local manager; whatever changes them here takes the same lock. Samples are made and
// dropped outside it (making one reads its file; dropping one takes the lock itself).
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/base/Referenced.h"
#include "engine/core/text/String.h"
#include "engine/sound/Sample.h"
#include "engine/sound/SoundManager.h"
#include "engine/sound/SoundSystem.h"

class CXMLNode;

namespace Engine::Sound {

class CPartSound;

class CSampleBank
{
public:
    // The description the game reads.
    static constexpr const char* kFileName = "xml/sound.xml";
    // The most voices one effect may ask for.
    static constexpr int32_t kMaxChannels = 64;

    // Values to pick from: items separated by ',', each a number or a range "a/b"; blanks
    // and tabs anywhere. A number is an optional '-', digits and an optional fraction.
    class CValueList
    {
    public:
        explicit CValueList(float defaultValue) : m_default(defaultValue) {}

        // Replaces the items by those of the text. Any error (an empty text, a trailing ',',
        // a stray character, a number too large for a float) throws CException with an
        // empty text.
        void Parse(const CString& text);
        // No items: the default. Otherwise one item (chosen by the engine's global
        // generator when there are several), and a value drawn uniformly from a range.
        float Pick() const;

        float GetDefault() const { return m_default; }
        const std::vector<std::pair<float, float>>& GetItems() const { return m_items; }

    private:
        std::vector<std::pair<float, float>> m_items;
        float m_default;
    };

    // What every entry has.
    class CSampleBankSound
    {
    public:
        explicit CSampleBankSound(bool loopDefault) : loop(loopDefault) {}
        virtual ~CSampleBankSound();
        CSampleBankSound(const CSampleBankSound&) = delete;
        CSampleBankSound& operator=(const CSampleBankSound&) = delete;

        // Reads the entry's attributes; throws on a missing id or file and on a bad value.
        virtual void Load(const CXMLNode& element);

        bool loop;
        CValueList volume{100.0f};
        CValueList delay{0.0f};
        CValueList postDelay{0.0f};
        CString id;
        CString file;
        // File prefix + file, set once the whole description is read.
        CString fullPath;
        // The sample made for the entry by LoadAll, while something holds it.
        weak_ptr<CSampleBase> sample;
    };

    // An effect ("sample").
    class CSampleBankSample : public CSampleBankSound
    {
    public:
        CSampleBankSample() : CSampleBankSound(false) {}
        void Load(const CXMLNode& element) override;

        CValueList pan{0.0f};
        int32_t channels = 1;
        // Percent by which music is lowered while the effect sounds, and the shape of it.
        float musicFadeDepth = 0.0f;
        float musicFadeOutDuration = 0.0f;
        float musicFadeInDuration = 0.0f;
        float musicFadeDuration = 0.0f;
    };

    // A piece of music ("music").
    class CSampleBankMusic : public CSampleBankSound
    {
    public:
        CSampleBankMusic() : CSampleBankSound(true) {}
        void Load(const CXMLNode& element) override;

        // Seconds into the music where it starts; set by PlayMusic.
        double start = 0.0;
        bool preload = false;
    };

    // One named part. Counted: a part handle keeps its part (and the entries) alive; a part
    // that the bank has let go of (Unload) has no bank any more.
    class CPart : public CReferenced
    {
        ORV_CLASS_DESC_BASE(CPart, CReferenced)

    public:
        CPart(CSampleBank* bank, const CString& name) : m_bank(bank), m_name(name) {}

        CSampleBank* GetBank() const { return m_bank; }
        const CString& GetName() const { return m_name; }
        bool IsReady() const { return m_ready; }

        std::vector<std::unique_ptr<CSampleBankSample>> samples;
        std::vector<std::unique_ptr<CSampleBankMusic>> music;
        // The samples of the part, held while some handle of the part lives.
        weak_ptr<CSampleLocalManager> localManager;

    private:
        friend class CSampleBank;

        CSampleBank* m_bank;
        CString m_name;
        bool m_ready = false;
    };

    // An empty bank with its own local manager, playing through the sound system's device.
    explicit CSampleBank(CSoundSystem& soundSystem = Engine::Sound::GetSoundSystem());
    // Unload.
    ~CSampleBank();
    CSampleBank(const CSampleBank&) = delete;
    CSampleBank& operator=(const CSampleBank&) = delete;

    // Reads "xml/sound.xml" through the file manager. Throws "CFileManager::CFile::Open(...)
    // : FAILED : Can't open file '%s'" or "CXMLFile::Parse(...) : FAILED : Can't parse xml
    // file", or the failure of Parse.
    void LoadFromFile();
    // Fills the bank from the root element (under the device lock). A failure throws; the
    // parts and entries read before it stay, without their full paths.
    void Parse(const CXMLNode& root);

    // A new handle of the named part; throws "Can't find sound part '%s'" when there is none.
    ref_ptr<CPartSound> CreatePartSound(const CString& name);
    // Makes (or finds in the registry) the samples of every entry of the part and holds them
    // in the part's local manager; nothing when no handle of the part lives. Run once per
    // handle, before its first play.
    void LoadAll(CPart& part);

    // The first entry of that id in the part, or null.
    CSampleBankSample* FindFX(const CPart& part, const CString& id) const;
    CSampleBankMusic* FindMusic(const CPart& part, const CString& id) const;
    // Index of the first part of that name, or -1.
    int FindPart(const CString& name) const;
    int GetPartCount() const { return static_cast<int>(m_parts.size()); }
    CPart& GetPart(int index) const { return *m_parts[size_t(index)]; }

    // Lets go of everything: detaches from the device, releases the music the bank holds
    // and drops the parts; the samples die after the device lock is released.
    void Unload();

    // Installs the music tick as the device's periodic callback (nothing without a device).
    void AttachToDevice();
    // The device's periodic callback: cross-fades and ducking, every 100 ms or more.
    static void MusicTick(void* bank, double seconds);

    // The bank's own hold of a sounding music (one per name), so that it can fade out after
    // its screen has gone; and its release.
    void HoldMusic(CSampleBase* sample);
    void ReleaseMusic(CSampleBase* sample);

    // ---- The music state (under the device lock) ----
    // The sample name requested on the channel; empty for none.
    CString GetRequestedMusic(int32_t channel) const;
    void SetRequestedMusic(int32_t channel, const CString& name);
    // True when some channel requests the sample name.
    bool IsRequested(const CString& name) const;
    // The first channel that requests the name requests nothing from now on.
    void ClearFirstRequest(const CString& name);

    float GetMusicFadeDuration() const { return m_musicFadeDuration; }
    bool GetMusicCrossFade() const { return m_musicCrossFade; }
    const CString& GetFilePrefix() const { return m_filePrefix; }
    const CString& GetSourceFileName() const { return m_sourceFileName; }
    void SetSourceFileName(const CString& name) { m_sourceFileName = name; }
    CSoundSystem& GetSoundSystem() const { return m_soundSystem; }
    CSampleLocalManager& GetLocalManager() const { return *m_localManager; }

private:
    // The steps of the music tick.
    void RunMusicTick(double seconds);
    float PartDucking(const CPart& part) const;
    bool NoOtherMusicAudible(const CPart& part) const;
    void MusicStep(CSampleBankMusic& entry, CSampleBase& sample, double seconds, bool canStart);
    static int32_t StartFrame(const CSampleBankMusic& entry, CSoundOutput& output);

    // The steps of Parse.
    void ReadRootAttributes(const CXMLNode& root);
    void ReadPart(const CXMLNode& element, std::set<std::string>& files);
    void SetFullPaths();

    std::vector<ref_ptr<CPart>> m_parts;
    CString m_filePrefix;
    bool m_musicCrossFade = true;
    float m_musicFadeDuration = 0.0f;
    std::map<int32_t, CString> m_channels;
    ref_ptr<CSampleLocalManager> m_localManager;
    CString m_sourceFileName;
    CSoundSystem& m_soundSystem;
};

} // namespace Engine::Sound
