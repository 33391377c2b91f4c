// The sound system the engine's sound manager plays through: one digital driver, 2D voices,
// 3D providers with their listener and 3D voices, and streamed music, with the file access
// routed through callbacks. Implemented on OpenAL Soft; WAV (PCM and IMA ADPCM) is decoded with
// libsndfile and MPEG layer 3 with mpg123.
//
// Every call is serialised by one process-wide lock (the stream service thread takes it too), so
// the calls may come from any thread. Handles are checked against the live ones; a stale or
// unknown handle makes a call do nothing and return 0.
//
// Coordinates are left-handed (x right, y up, z forward), as the engine's; volumes are 0.0 to 1.0
// and pans 0.0 (left) to 1.0 (right), 0.5 being the centre.
#pragma once

#include <cstdint>

struct MilesDigitalDriver;
struct MilesSample;
struct MilesStream;
struct Miles3DObject;

typedef MilesDigitalDriver *HDIGDRIVER;
typedef MilesSample *HSAMPLE;
typedef MilesStream *HSTREAM;
// Listeners and 3D voices are both 3D objects: position and orientation apply to either.
typedef Miles3DObject *H3DPOBJECT;
typedef H3DPOBJECT H3DSAMPLE;
typedef uintptr_t HPROVIDER; // 0 = none
typedef uintptr_t HPROENUM;  // enumeration cursor; start with HPROENUM_FIRST
typedef int32_t M3DRESULT;

#define HPROENUM_FIRST 0
#define M3D_NOERR 0

// Voice and stream status.
#define SMP_FREE 0x0001
#define SMP_DONE 0x0002
#define SMP_PLAYING 0x0004
#define SMP_STOPPED 0x0008

// File kinds told by AIL_file_type; every other kind reads as unknown.
#define AILFILETYPE_UNKNOWN 0
#define AILFILETYPE_PCM_WAV 1
#define AILFILETYPE_ADPCM_WAV 2
#define AILFILETYPE_MPEG_L3_AUDIO 13

// Seek origins handed to the seek callback.
#define AIL_FILE_SEEK_BEGIN 0
#define AIL_FILE_SEEK_CURRENT 1
#define AIL_FILE_SEEK_END 2

// What AIL_WAV_info reports of a WAV image. The pointers point into the image.
struct AILSOUNDINFO
{
    int32_t format; // the WAVE format tag: 1 PCM, 0x11 IMA ADPCM
    const void *data_ptr;
    uint32_t data_len;
    uint32_t rate;
    int32_t bits;
    int32_t channels;
    uint32_t samples; // sample frames
    uint32_t block_size;
    const void *initial_ptr; // the start of the image
};

// File access: open gives a nonzero handle on success and stores it in *handle; seek moves
// from the start, the current position or the end (AIL_FILE_SEEK_*) and gives the new position;
// read gives the bytes read.
typedef uintptr_t (*AIL_file_open_callback)(const char *fileName, uintptr_t *handle);
typedef void (*AIL_file_close_callback)(uintptr_t handle);
typedef int32_t (*AIL_file_seek_callback)(uintptr_t handle, int32_t offset, uint32_t type);
typedef uint32_t (*AIL_file_read_callback)(uintptr_t handle, void *buffer, uint32_t bytes);

// ---- start-up, errors, memory --------------------------------------------------------------------

// The folder of the vendor's provider files; kept for the caller, nothing is loaded from it.
const char *AIL_set_redist_directory(const char *dir);
int32_t AIL_startup();
// Closes every driver, voice, provider and stream still open.
void AIL_shutdown();
// Text of the last failure.
const char *AIL_last_error();

void *AIL_mem_alloc_lock(uint32_t bytes);
// Frees what the sound system allocated; other pointers are ignored.
void AIL_mem_free_lock(void *ptr);

// ---- digital driver and 2D voices ----------------------------------------------------------------

// Opens the output device (one at a time). The rate becomes the mixing rate; bits and channels
// are accepted as given, the device mixes in its own format.
HDIGDRIVER AIL_open_digital_driver(uint32_t rate, int32_t bits, int32_t channels, uint32_t flags);
void AIL_close_digital_driver(HDIGDRIVER driver);

HSAMPLE AIL_allocate_sample_handle(HDIGDRIVER driver);
void AIL_release_sample_handle(HSAMPLE sample);
uint32_t AIL_sample_status(HSAMPLE sample);
// Stops the voice and resets it: no data, volume 1.0, pan 0.5, loop count 1.
void AIL_init_sample(HSAMPLE sample);
// Gives the voice a PCM or IMA ADPCM WAV or an MPEG layer 3 image; nonzero when accepted. The
// image is decoded at once, so the caller's buffer is not read afterwards.
int32_t AIL_set_named_sample_file(HSAMPLE sample, const char *name, const void *data, uint32_t size, int32_t block);
void AIL_set_sample_volume_pan(HSAMPLE sample, float volume, float pan);
void AIL_sample_volume_pan(HSAMPLE sample, float *volume, float *pan);
// 0 loops for ever, n plays n times.
void AIL_set_sample_loop_count(HSAMPLE sample, int32_t count);
int32_t AIL_sample_loop_count(HSAMPLE sample);
// Plays from the start.
void AIL_start_sample(HSAMPLE sample);
// Pauses a playing voice (status stopped).
void AIL_stop_sample(HSAMPLE sample);
// Continues a paused voice.
void AIL_resume_sample(HSAMPLE sample);
// Ends playback (status done).
void AIL_end_sample(HSAMPLE sample);
// Length of the data and position of playback in milliseconds.
void AIL_sample_ms_position(HSAMPLE sample, int32_t *totalMs, int32_t *currentMs);

// ---- 3D providers, listener and 3D voices --------------------------------------------------------

// Yields the providers one by one: nonzero while it gave one.
int32_t AIL_enumerate_3D_providers(HPROENUM *next, HPROVIDER *dest, char **name);
// M3D_NOERR when opened. A provider needs the digital driver to be open.
M3DRESULT AIL_open_3D_provider(HPROVIDER provider);
void AIL_close_3D_provider(HPROVIDER provider);
H3DPOBJECT AIL_open_3D_listener(HPROVIDER provider);
void AIL_close_3D_listener(H3DPOBJECT listener);
// -1 when the provider has no room types.
int32_t AIL_3D_room_type(HPROVIDER provider);
void AIL_set_3D_room_type(HPROVIDER provider, int32_t roomType);
void AIL_set_3D_speaker_type(HPROVIDER provider, int32_t speakerType);
int32_t AIL_3D_speaker_type(HPROVIDER provider);

void AIL_set_3D_position(H3DPOBJECT object, float x, float y, float z);
void AIL_3D_position(H3DPOBJECT object, float *x, float *y, float *z);
void AIL_set_3D_orientation(H3DPOBJECT object, float faceX, float faceY, float faceZ, float upX, float upY, float upZ);
void AIL_3D_orientation(H3DPOBJECT object, float *faceX, float *faceY, float *faceZ, float *upX, float *upY,
                        float *upZ);

H3DSAMPLE AIL_allocate_3D_sample_handle(HPROVIDER provider);
void AIL_release_3D_sample_handle(H3DSAMPLE sample);
uint32_t AIL_3D_sample_status(H3DSAMPLE sample);
// Gives the voice a WAV image (PCM or IMA ADPCM); nonzero when accepted. Stereo data is mixed
// down to one channel, since only a mono voice can be placed.
int32_t AIL_set_3D_sample_file(H3DSAMPLE sample, const void *image);
void AIL_start_3D_sample(H3DSAMPLE sample);
void AIL_stop_3D_sample(H3DSAMPLE sample);
void AIL_resume_3D_sample(H3DSAMPLE sample);
void AIL_end_3D_sample(H3DSAMPLE sample);
void AIL_set_3D_sample_volume(H3DSAMPLE sample, float volume);
float AIL_3D_sample_volume(H3DSAMPLE sample);
// Full volume up to the minimum distance, falling off up to the maximum.
void AIL_set_3D_sample_distances(H3DSAMPLE sample, float maxDistance, float minDistance);
void AIL_3D_sample_distances(H3DSAMPLE sample, float *maxDistance, float *minDistance);
// Angles in degrees; the outside volume is 0 to 127.
void AIL_set_3D_sample_cone(H3DSAMPLE sample, float innerAngle, float outerAngle, int32_t outerVolume);
void AIL_set_3D_sample_effects_level(H3DSAMPLE sample, float level);
float AIL_3D_sample_effects_level(H3DSAMPLE sample);
void AIL_3D_sample_ms_position(H3DSAMPLE sample, int32_t *totalMs, int32_t *currentMs);

// ---- streams -------------------------------------------------------------------------------------

// Opens a WAV or MPEG layer 3 file for streaming (through the file callbacks when installed).
HSTREAM AIL_open_stream(HDIGDRIVER driver, const char *fileName, int32_t streamMem);
void AIL_close_stream(HSTREAM stream);
uint32_t AIL_stream_status(HSTREAM stream);
void AIL_set_stream_volume_pan(HSTREAM stream, float volume, float pan);
void AIL_stream_volume_pan(HSTREAM stream, float *volume, float *pan);
// 0 loops for ever, n plays n times.
void AIL_set_stream_loop_count(HSTREAM stream, int32_t count);
// Decodes ahead into the free buffers (all of them when fillUp is nonzero). A service thread of
// the driver does this on its own while streams play.
void AIL_service_stream(HSTREAM stream, int32_t fillUp);
// Plays from the current position, or from the start when the stream has run out.
void AIL_start_stream(HSTREAM stream);
// 1 pauses (status stopped), 0 continues.
void AIL_pause_stream(HSTREAM stream, int32_t onOff);
// Position of playback in bytes of the decoded 16-bit data.
int32_t AIL_stream_position(HSTREAM stream);
void AIL_set_stream_position(HSTREAM stream, int32_t offset);
void AIL_stream_ms_position(HSTREAM stream, int32_t *totalMs, int32_t *currentMs);

// ---- files and decoding --------------------------------------------------------------------------

// Installs the file callbacks; null callbacks bring back plain files (Windows paths resolved on
// disk).
void AIL_set_file_callbacks(AIL_file_open_callback open, AIL_file_close_callback close, AIL_file_seek_callback seek,
                            AIL_file_read_callback read);
// Size of a file in bytes, -1 when it cannot be opened.
int32_t AIL_file_size(const char *fileName);
// The whole file in a new block (freed with AIL_mem_free_lock), or in dest when not null; null
// when the file cannot be read.
void *AIL_file_read(const char *fileName, void *dest);
int32_t AIL_file_type(const void *data, uint32_t size);
// Nonzero when the image is a WAV the info could be read from.
int32_t AIL_WAV_info(const void *data, AILSOUNDINFO *info);
// IMA ADPCM to a 16-bit PCM WAV image in a new block; nonzero on success.
int32_t AIL_decompress_ADPCM(const AILSOUNDINFO *info, void **outData, uint32_t *outSize);
// MPEG layer 3 to a 16-bit PCM WAV image in a new block; nonzero on success. The callback
// (progress) is not called.
int32_t AIL_decompress_ASI(const void *data, uint32_t size, const char *fileName, void **outData, uint32_t *outSize,
                           void *callback);
