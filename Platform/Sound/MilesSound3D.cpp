// 3D providers, the listener and the 3D voices of the sound stand-in. Every provider plays
// through the driver's OpenAL context; "Miles Fast 2D Positional Audio" is the one built in, and
// tests may list more. The engine's coordinates are left-handed and OpenAL's right-handed, so z
// changes sign on the way in.
#include "Platform/Sound/MilesSoundInternal.h"

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_set>

namespace
{

// A provider is a handful of flags and remembered settings; the sound itself goes through the
// driver's context whichever provider is open. Callers never see the object, only a number derived
// from its place in the list.
struct Provider
{
    std::string name;
    // Unlisted entries are skipped by the enumeration and refused by FindProvider, but a lookup by
    // name still finds them, so a name added again gets its old handle back.
    bool listed = true;
    bool roomTypes = false;
    // Checked only when a provider is opened; clearing it leaves a provider that is already open
    // running.
    bool openable = true;
    bool open = false;
    int32_t roomType = 0;
    int32_t speakerType = 0;
    // At most one listener per provider. The object is owned through s_objects; this pointer is
    // cleared by Destroy, so it never outlives the listener.
    H3DPOBJECT listener = nullptr;
};

const char BUILT_IN_PROVIDER[] = "Miles Fast 2D Positional Audio";

// Entries are never freed, so the names handed out by the enumeration stay valid; a provider
// that is no longer wanted is only unlisted.
std::vector<std::unique_ptr<Provider>> &Providers()
{
    // Built on first use with the built-in provider at index 0, so its handle is 1. Growing the
    // vector moves only the unique_ptrs: Provider pointers and name buffers already handed out
    // stay where they are.
    static std::vector<std::unique_ptr<Provider>> providers = [] {
        std::vector<std::unique_ptr<Provider>> list;
        list.push_back(std::make_unique<Provider>());
        list.back()->name = BUILT_IN_PROVIDER;
        return list;
    }();
    return providers;
}

// Turns a handle into its entry. Handles are index + 1, which keeps 0 free to mean none: with two
// entries, 1 and 2 are valid and 3 gives null. An unlisted provider gives null too, so its handle
// stops working until it is listed again.
Provider *FindProvider(HPROVIDER handle)
{
    auto &list = Providers();
    if (handle == 0 || handle > list.size())
        return nullptr;
    Provider *p = list[handle - 1].get();
    return p->listed ? p : nullptr;
}

// Unlike FindProvider this also returns unlisted entries. A null name matches nothing.
Provider *FindProviderByName(const char *name)
{
    for (auto &p : Providers())
        if (name && p->name == name)
            return p.get();
    return nullptr;
}

} // namespace

// One type serves both the listener and the voices, so that the placement calls work on either.
// The values are kept here as the caller gave them, in the engine's coordinates, and the getters
// answer from them; conversion and clamping happen only on the way to OpenAL.
struct Miles3DObject
{
    bool isListener = false;
    Provider *provider = nullptr; // null once the provider was closed under a voice
    // Stays without a source in a listener, as only the allocation of a 3D voice calls Create.
    miles::AlVoice voice;
    float position[3] = {0.0f, 0.0f, 0.0f};
    float face[3] = {0.0f, 0.0f, 1.0f};
    float up[3] = {0.0f, 1.0f, 0.0f};
    float volume = 1.0f;
    float minDistance = 1.0f;
    float maxDistance = 1000.0f;
    float effectsLevel = 0.0f;
};

using namespace miles;

namespace
{

// Owns every listener and voice, and is also the test for a valid handle. Read and change it only
// with the lock held.
std::unordered_set<Miles3DObject *> s_objects;

// Looks the pointer up by value without following it, so a handle whose object is already deleted
// can be asked about. Voices of a closed provider still count as live here; calls that need a
// playable voice go through LiveVoice.
Miles3DObject *Live(H3DPOBJECT object)
{
    return object && s_objects.count(object) ? object : nullptr;
}

// A 3D voice that can still play: its provider is open.
Miles3DObject *LiveVoice(H3DSAMPLE sample)
{
    Miles3DObject *o = Live(sample);
    return o && !o->isListener && o->provider && o->voice.source ? o : nullptr;
}

// Sends the stored placement to OpenAL with z negated: a position of (1, 2, 3) goes in as (1, 2,
// -3), and the default face (0, 0, 1) becomes (0, 0, -1), OpenAL's own forward direction.
void ApplyPlacement(Miles3DObject *o)
{
    if (o->isListener)
    {
        // OpenAL takes the listener's orientation as one array of six floats, the facing vector
        // first and then up.
        ALfloat orientation[6] = {o->face[0], o->face[1], -o->face[2], o->up[0], o->up[1], -o->up[2]};
        alListener3f(AL_POSITION, o->position[0], o->position[1], -o->position[2]);
        alListenerfv(AL_ORIENTATION, orientation);
    }
    else if (o->voice.source)
    {
        alSource3f(o->voice.source, AL_POSITION, o->position[0], o->position[1], -o->position[2]);
        // A source has a direction but no up vector, so up is kept only for the getter. The
        // direction is what the voice's cone is measured from.
        alSource3f(o->voice.source, AL_DIRECTION, o->face[0], o->face[1], -o->face[2]);
    }
}

// The single way out for an object in the set: it unhooks the listener from its provider, gives up
// the voice and erases the entry before deleting, so no lookup can find a dead object. It changes
// s_objects, so it must not be called while iterating over it.
void Destroy(Miles3DObject *o)
{
    if (o->isListener && o->provider && o->provider->listener == o)
        o->provider->listener = nullptr;
    o->voice.Destroy();
    s_objects.erase(o);
    delete o;
}

// Voices of a closed provider fall silent but stay valid handles until released, so that the
// addresses of released handles are not handed out again while their owners still hold them.
void Orphan(Provider *p)
{
    for (Miles3DObject *o : s_objects)
        if (o->provider == p && !o->isListener)
        {
            o->voice.End();
            o->provider = nullptr;
        }
    // Done after the loop because Destroy erases from the set the loop walks. Unlike the voices,
    // the listener's handle dies with the provider.
    if (p->listener)
        Destroy(p->listener);
    p->open = false;
}

} // namespace

namespace miles
{
// Unlike Orphan, this deletes the voices as well, so every 3D handle is invalid afterwards. The
// provider entries stay and can be opened again.
void CloseAll3D()
{
    for (auto &p : Providers())
        p->open = false;
    // Takes the first element afresh each time, since Destroy erases it and would invalidate a
    // running iterator.
    while (!s_objects.empty())
        Destroy(*s_objects.begin());
}
} // namespace miles

// ---- providers -----------------------------------------------------------------------------------

int32_t AIL_enumerate_3D_providers(HPROENUM *next, HPROVIDER *dest, char **name)
{
    Trace("AIL_enumerate_3D_providers");
    if (!next)
        return 0;
    std::lock_guard<std::recursive_mutex> guard(Lock());
    auto &list = Providers();
    while (*next < list.size())
    {
        // The cursor is the index of the next entry to look at, and it moves on before the listed
        // test so that unlisted entries are passed over. With three entries and the second
        // unlisted, the calls give handles 1 and 3, then 0 with dest and name left untouched.
        size_t index = (*next)++;
        if (!list[index]->listed)
            continue;
        if (dest)
            *dest = index + 1;
        // Points into the provider's own string, so the caller must neither free nor change it.
        if (name)
            *name = list[index]->name.data();
        return 1;
    }
    return 0;
}

// Checks the handle, then the driver, then whether the provider may be opened, and leaves the
// matching error text. Opening one that is already open succeeds and changes nothing.
M3DRESULT AIL_open_3D_provider(HPROVIDER provider)
{
    Trace("AIL_open_3D_provider");
    std::lock_guard<std::recursive_mutex> guard(Lock());
    Provider *p = FindProvider(provider);
    if (!p)
    {
        SetError("no such 3D provider");
        return 1;
    }
    if (!DriverOpen())
    {
        SetError("a 3D provider needs an open digital driver");
        return 1;
    }
    if (!p->openable)
    {
        SetError("the 3D provider %s cannot be opened", p->name.c_str());
        return 1;
    }
    p->open = true;
    return M3D_NOERR;
}

void AIL_close_3D_provider(HPROVIDER provider)
{
    Trace("AIL_close_3D_provider");
    std::lock_guard<std::recursive_mutex> guard(Lock());
    if (Provider *p = FindProvider(provider); p && p->open)
        Orphan(p);
}

// Opening twice gives the same object, so one close ends it for both callers. A new listener is
// placed at once, which resets OpenAL's single listener to the defaults: at the origin, facing
// forward.
H3DPOBJECT AIL_open_3D_listener(HPROVIDER provider)
{
    Trace("AIL_open_3D_listener");
    std::lock_guard<std::recursive_mutex> guard(Lock());
    Provider *p = FindProvider(provider);
    if (!p || !p->open)
    {
        SetError("the 3D provider is not open");
        return nullptr;
    }
    if (!p->listener)
    {
        auto *o = new Miles3DObject;
        o->isListener = true;
        o->provider = p;
        s_objects.insert(o);
        p->listener = o;
        ApplyPlacement(o);
    }
    return p->listener;
}

void AIL_close_3D_listener(H3DPOBJECT listener)
{
    Trace("AIL_close_3D_listener");
    std::lock_guard<std::recursive_mutex> guard(Lock());
    if (Miles3DObject *o = Live(listener); o && o->isListener)
        Destroy(o);
}

// The type is remembered across closing and reopening, but reads as -1 while the provider is
// closed.
int32_t AIL_3D_room_type(HPROVIDER provider)
{
    Trace("AIL_3D_room_type");
    std::lock_guard<std::recursive_mutex> guard(Lock());
    Provider *p = FindProvider(provider);
    return p && p->open && p->roomTypes ? p->roomType : -1;
}

void AIL_set_3D_room_type(HPROVIDER provider, int32_t roomType)
{
    Trace("AIL_set_3D_room_type");
    std::lock_guard<std::recursive_mutex> guard(Lock());
    if (Provider *p = FindProvider(provider); p && p->open && p->roomTypes)
        p->roomType = roomType;
}

void AIL_set_3D_speaker_type(HPROVIDER provider, int32_t speakerType)
{
    Trace("AIL_set_3D_speaker_type");
    std::lock_guard<std::recursive_mutex> guard(Lock());
    if (Provider *p = FindProvider(provider); p && p->open)
        p->speakerType = speakerType;
}

int32_t AIL_3D_speaker_type(HPROVIDER provider)
{
    Trace("AIL_3D_speaker_type");
    std::lock_guard<std::recursive_mutex> guard(Lock());
    Provider *p = FindProvider(provider);
    return p && p->open ? p->speakerType : 0;
}

// ---- placement -----------------------------------------------------------------------------------

void AIL_set_3D_position(H3DPOBJECT object, float x, float y, float z)
{
    Trace("AIL_set_3D_position");
    std::lock_guard<std::recursive_mutex> guard(Lock());
    if (Miles3DObject *o = Live(object))
    {
        o->position[0] = x;
        o->position[1] = y;
        o->position[2] = z;
        ApplyPlacement(o);
    }
}

void AIL_3D_position(H3DPOBJECT object, float *x, float *y, float *z)
{
    Trace("AIL_3D_position");
    std::lock_guard<std::recursive_mutex> guard(Lock());
    Miles3DObject *o = Live(object);
    // Null outputs are skipped; for a dead handle the rest are set to 0, so the caller never reads
    // uninitialised values.
    float *out[3] = {x, y, z};
    for (int i = 0; i < 3; ++i)
        if (out[i])
            *out[i] = o ? o->position[i] : 0.0f;
}

void AIL_set_3D_orientation(H3DPOBJECT object, float faceX, float faceY, float faceZ, float upX, float upY, float upZ)
{
    Trace("AIL_set_3D_orientation");
    std::lock_guard<std::recursive_mutex> guard(Lock());
    if (Miles3DObject *o = Live(object))
    {
        float values[6] = {faceX, faceY, faceZ, upX, upY, upZ};
        std::copy(values, values + 3, o->face);
        std::copy(values + 3, values + 6, o->up);
        ApplyPlacement(o);
    }
}

void AIL_3D_orientation(H3DPOBJECT object, float *faceX, float *faceY, float *faceZ, float *upX, float *upY, float *upZ)
{
    Trace("AIL_3D_orientation");
    std::lock_guard<std::recursive_mutex> guard(Lock());
    Miles3DObject *o = Live(object);
    float *out[6] = {faceX, faceY, faceZ, upX, upY, upZ};
    for (int i = 0; i < 6; ++i)
        if (out[i])
            *out[i] = o ? (i < 3 ? o->face[i] : o->up[i - 3]) : 0.0f;
}

// ---- 3D voices -----------------------------------------------------------------------------------

H3DSAMPLE AIL_allocate_3D_sample_handle(HPROVIDER provider)
{
    Trace("AIL_allocate_3D_sample_handle");
    std::lock_guard<std::recursive_mutex> guard(Lock());
    Provider *p = FindProvider(provider);
    if (!p || !p->open)
    {
        SetError("the 3D provider is not open");
        return nullptr;
    }
    auto *o = new Miles3DObject;
    if (!o->voice.Create())
    {
        // Not yet in s_objects, so a plain delete is enough.
        delete o;
        return nullptr;
    }
    o->provider = p;
    // The defaults are sent explicitly so that the source agrees with the stored fields from the
    // start; OpenAL's own default maximum distance is far larger than 1000.
    alSourcef(o->voice.source, AL_REFERENCE_DISTANCE, o->minDistance);
    alSourcef(o->voice.source, AL_MAX_DISTANCE, o->maxDistance);
    ApplyPlacement(o);
    s_objects.insert(o);
    return o;
}

void AIL_release_3D_sample_handle(H3DSAMPLE sample)
{
    Trace("AIL_release_3D_sample_handle");
    std::lock_guard<std::recursive_mutex> guard(Lock());
    if (Miles3DObject *o = Live(sample); o && !o->isListener)
        Destroy(o);
}

uint32_t AIL_3D_sample_status(H3DSAMPLE sample)
{
    Trace("AIL_3D_sample_status");
    std::lock_guard<std::recursive_mutex> guard(Lock());
    Miles3DObject *o = Live(sample);
    if (!o || o->isListener)
        return 0;
    // A voice orphaned by closing its provider reports done, so an owner polling for the end sees
    // it finish; 0 is kept for handles that are not live voices.
    return o->provider ? o->voice.Status() : SMP_DONE;
}

// Parsing and decoding work on local data before the lock is taken, so a long decode does not hold
// up other threads. The price is that the handle is checked last, and a dead one costs a full
// decode before 0 comes back.
int32_t AIL_set_3D_sample_file(H3DSAMPLE sample, const void *image)
{
    Trace("AIL_set_3D_sample_file");
    size_t size = WavImageSize(image);
    WavLayout layout;
    // Turns away anything that is not WAV before the general decoder sees it.
    if (!ParseWav(static_cast<const uint8_t *>(image), size, layout))
    {
        SetError("a 3D voice takes WAV data only");
        return 0;
    }
    PcmData pcm;
    if (!DecodeImage(image, size, pcm))
        return 0;
    MixToMono(pcm);
    std::lock_guard<std::recursive_mutex> guard(Lock());
    Miles3DObject *o = LiveVoice(sample);
    return o && o->voice.SetData(pcm) ? 1 : 0;
}

void AIL_start_3D_sample(H3DSAMPLE sample)
{
    Trace("AIL_start_3D_sample");
    std::lock_guard<std::recursive_mutex> guard(Lock());
    if (Miles3DObject *o = LiveVoice(sample))
        o->voice.Start(1);
}

void AIL_stop_3D_sample(H3DSAMPLE sample)
{
    Trace("AIL_stop_3D_sample");
    std::lock_guard<std::recursive_mutex> guard(Lock());
    if (Miles3DObject *o = LiveVoice(sample))
        o->voice.Pause();
}

void AIL_resume_3D_sample(H3DSAMPLE sample)
{
    Trace("AIL_resume_3D_sample");
    std::lock_guard<std::recursive_mutex> guard(Lock());
    if (Miles3DObject *o = LiveVoice(sample))
        o->voice.Resume();
}

void AIL_end_3D_sample(H3DSAMPLE sample)
{
    Trace("AIL_end_3D_sample");
    std::lock_guard<std::recursive_mutex> guard(Lock());
    if (Miles3DObject *o = LiveVoice(sample))
        o->voice.End();
}

void AIL_set_3D_sample_volume(H3DSAMPLE sample, float volume)
{
    Trace("AIL_set_3D_sample_volume");
    std::lock_guard<std::recursive_mutex> guard(Lock());
    if (Miles3DObject *o = LiveVoice(sample))
    {
        o->volume = volume;
        // OpenAL refuses a negative gain, so -0.5 plays as 0 while the getter still gives -0.5.
        // There is no upper limit here.
        alSourcef(o->voice.source, AL_GAIN, std::max(0.0f, volume));
    }
}

float AIL_3D_sample_volume(H3DSAMPLE sample)
{
    Trace("AIL_3D_sample_volume");
    std::lock_guard<std::recursive_mutex> guard(Lock());
    Miles3DObject *o = Live(sample);
    return o ? o->volume : 0.0f;
}

void AIL_set_3D_sample_distances(H3DSAMPLE sample, float maxDistance, float minDistance)
{
    Trace("AIL_set_3D_sample_distances");
    std::lock_guard<std::recursive_mutex> guard(Lock());
    if (Miles3DObject *o = LiveVoice(sample))
    {
        o->maxDistance = maxDistance;
        o->minDistance = minDistance;
        // OpenAL refuses a reference distance that is not positive.
        alSourcef(o->voice.source, AL_REFERENCE_DISTANCE, std::max(minDistance, 0.001f));
        alSourcef(o->voice.source, AL_MAX_DISTANCE, std::max(maxDistance, 0.001f));
    }
}

void AIL_3D_sample_distances(H3DSAMPLE sample, float *maxDistance, float *minDistance)
{
    Trace("AIL_3D_sample_distances");
    std::lock_guard<std::recursive_mutex> guard(Lock());
    Miles3DObject *o = Live(sample);
    if (maxDistance)
        *maxDistance = o ? o->maxDistance : 0.0f;
    if (minDistance)
        *minDistance = o ? o->minDistance : 0.0f;
}

void AIL_set_3D_sample_cone(H3DSAMPLE sample, float innerAngle, float outerAngle, int32_t outerVolume)
{
    Trace("AIL_set_3D_sample_cone");
    std::lock_guard<std::recursive_mutex> guard(Lock());
    if (Miles3DObject *o = LiveVoice(sample))
    {
        alSourcef(o->voice.source, AL_CONE_INNER_ANGLE, std::clamp(innerAngle, 0.0f, 360.0f));
        alSourcef(o->voice.source, AL_CONE_OUTER_ANGLE, std::clamp(outerAngle, 0.0f, 360.0f));
        // Maps 0 to 127 onto a gain of 0.0 to 1.0: 64 gives about 0.504, and 200 is clamped to 127
        // and gives 1.0.
        alSourcef(o->voice.source, AL_CONE_OUTER_GAIN, std::clamp(outerVolume, 0, 127) / 127.0f);
    }
}

void AIL_set_3D_sample_effects_level(H3DSAMPLE sample, float level)
{
    Trace("AIL_set_3D_sample_effects_level");
    std::lock_guard<std::recursive_mutex> guard(Lock());
    if (Miles3DObject *o = LiveVoice(sample))
        o->effectsLevel = level;
}

float AIL_3D_sample_effects_level(H3DSAMPLE sample)
{
    Trace("AIL_3D_sample_effects_level");
    std::lock_guard<std::recursive_mutex> guard(Lock());
    Miles3DObject *o = Live(sample);
    return o ? o->effectsLevel : 0.0f;
}

void AIL_3D_sample_ms_position(H3DSAMPLE sample, int32_t *totalMs, int32_t *currentMs)
{
    Trace("AIL_3D_sample_ms_position");
    std::lock_guard<std::recursive_mutex> guard(Lock());
    if (Miles3DObject *o = LiveVoice(sample))
        o->voice.MsPosition(totalMs, currentMs);
    else
        AlVoice::NoPosition(totalMs, currentMs);
}

// ---- provider hooks ------------------------------------------------------------------------------

void PlatformSoundAddProvider(const char *name, int roomTypes)
{
    if (!name)
        return;
    std::lock_guard<std::recursive_mutex> guard(Lock());
    Provider *p = FindProviderByName(name);
    // A known name is reused rather than added twice, so its handle stays the same and it becomes
    // listed and openable again.
    if (!p)
    {
        Providers().push_back(std::make_unique<Provider>());
        p = Providers().back().get();
        p->name = name;
    }
    p->listed = true;
    p->roomTypes = roomTypes != 0;
    p->openable = true;
}

void PlatformSoundSetProviderOpenable(const char *name, int openable)
{
    std::lock_guard<std::recursive_mutex> guard(Lock());
    if (Provider *p = FindProviderByName(name))
        p->openable = openable != 0;
}

// Goes back to the built-in provider alone. Index 0 stays listed, and open if it was; the others
// are closed, which silences their voices, and unlisted instead of erased, because erasing would
// shift the handles of later entries.
void PlatformSoundResetProviders()
{
    std::lock_guard<std::recursive_mutex> guard(Lock());
    auto &list = Providers();
    for (size_t i = 0; i < list.size(); ++i)
    {
        Provider *p = list[i].get();
        if (i > 0)
        {
            if (p->open)
                Orphan(p);
            p->listed = false;
        }
        p->openable = true;
    }
}
