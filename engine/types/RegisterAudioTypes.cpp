/*
 * Makes audio content known to the content registry: two components, the mixer asset and one
 * loader shared by three file extensions.
 */
#include "engine/types/RegisterAudioTypes.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Register.h"

namespace engine {

namespace {

// The loader signature also passes a string; it is unused here, so the clip is built from the file
// alone.
std::shared_ptr<Asset> loadClip(const std::filesystem::path& file, const std::string&) { return AudioClip::fromFile(file); }

}  // namespace

void registerAudioTypes() {
    content::registerComponent<AudioSource>();
    content::registerComponent<AudioListener>();
    content::registerAsset<AudioMixer>();
    content::TypeRegistry& registry = content::TypeRegistry::instance();
    for (const char* extension : {".wav", ".ogg", ".flac"}) registry.addFileLoader(extension, loadClip);
}

}  // namespace engine
