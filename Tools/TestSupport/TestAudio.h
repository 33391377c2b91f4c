// Helpers for the tests of the sound stand-in and of the sound manager: audio files made on the
// spot with libsndfile, the OpenAL output the tests play into, and waiting for playback. Header
// only, through the SbTestSupportSound target, so that only the sound tests link libsndfile.
#pragma once

#include "TestSupport/WholeFile.h"

#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

enum class TestAudio
{
    PcmWav,
    Pcm8Wav,
    AdpcmWav,
    Mp3,
};

// A sine tone of the given length as the bytes of a file of that kind.
inline std::string MakeTestAudio(TestAudio kind, int rate, int channels, int frames, double hertz = 440.0)
{
    int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    if (kind == TestAudio::Pcm8Wav)
        format = SF_FORMAT_WAV | SF_FORMAT_PCM_U8;
    else if (kind == TestAudio::AdpcmWav)
        format = SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM;
    else if (kind == TestAudio::Mp3)
        format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    char path[] = "/tmp/sb_audio_XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0)
        return {};
    close(fd);
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE *sf = sf_open(path, SFM_WRITE, &info);
    if (!sf)
    {
        unlink(path);
        return {};
    }
    std::vector<short> samples(static_cast<size_t>(frames) * channels);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[static_cast<size_t>(i) * channels + c] =
                static_cast<short>(12000.0 * std::sin(2.0 * M_PI * hertz * i / rate));
    sf_writef_short(sf, samples.data(), frames);
    sf_close(sf);
    std::string bytes = ReadWholeFile(path);
    unlink(path);
    return bytes;
}

// The samples of an audio file as 16-bit values; empty when it cannot be read.
inline std::vector<short> ReadTestAudio(const std::string &path, int *rate = nullptr, int *channels = nullptr)
{
    SF_INFO info{};
    SNDFILE *sf = sf_open(path.c_str(), SFM_READ, &info);
    if (!sf)
        return {};
    std::vector<short> samples(static_cast<size_t>(info.frames) * info.channels);
    sf_count_t got = sf_readf_short(sf, samples.data(), info.frames);
    samples.resize(static_cast<size_t>(got) * info.channels);
    sf_close(sf);
    if (rate)
        *rate = info.samplerate;
    if (channels)
        *channels = info.channels;
    return samples;
}

// Polls until the condition holds; false when it still fails after the time limit (generous,
// since sanitised builds on a busy machine run slowly).
inline bool WaitFor(const std::function<bool()> &condition, int limitMs = 5000)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Where OpenAL Soft plays: its silent null output, unless SB_SOUND_WAVE_FILE names a file, in
// which case the wave-file writer records everything played (mono, 16-bit, 22050 Hz) there. The
// choice must be made before the first OpenAL call of the process: call this from a static
// initialiser.
inline bool SelectTestSoundOutput()
{
    const char *wave = getenv("SB_SOUND_WAVE_FILE");
    if (!wave || !*wave)
    {
        setenv("ALSOFT_DRIVERS", "null", 1);
        return true;
    }
    std::string conf = std::string(wave) + ".conf";
    std::ofstream out(conf, std::ios::trunc);
    out << "[general]\nchannels = mono\nsample-type = int16\nfrequency = 22050\n[wave]\nfile = " << wave << "\n";
    out.close();
    setenv("ALSOFT_DRIVERS", "wave", 1);
    setenv("ALSOFT_CONF", conf.c_str(), 1);
    return true;
}
