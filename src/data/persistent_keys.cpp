/*
 * Typed access to the process-wide store: each key carries its own default, so callers of Read
 * never supply one. The family overloads first build the full key from the prefix and id, then go
 * through the same store calls. Nothing is cached here; every call asks the current store again.
 */
#include "data/persistent_keys.h"

#include <algorithm>
#include <string>

#include "data/singleton_data_asset.h"
#include "platform/core/log.h"
#include "platform/store/store.h"

namespace keys {

int Read(const IntKey& key) {
    return bb::Store::Current().GetInt(key.name, key.whenAbsent);
}
float Read(const FloatKey& key) {
    return bb::Store::Current().GetFloat(key.name, key.whenAbsent);
}
int Read(const IntKeyFamily& family, int id) {
    return bb::Store::Current().GetInt(family.For(id), family.whenAbsent);
}
void Write(const IntKey& key, int value) {
    bb::Store::Current().SetInt(key.name, value);
}
void Write(const FloatKey& key, float value) {
    bb::Store::Current().SetFloat(key.name, value);
}
// Only the returned value is held to the range; the store keeps the old one, so the warning comes
// back on each read until the key is rewritten.
int ReadWithin(const IntKeyFamily& family, int id, int lo, int hi) {
    const int value = Read(family, id);
    // std::clamp requires lo <= hi, so a smaller hi is raised to lo: with lo 0 and hi -1, every
    // value reads as 0.
    const int held = std::clamp(value, lo, std::max(lo, hi));
    if (held != value)
        bb::Log::Warning("Store: '" + family.For(id) + "' holds " + std::to_string(value) +
                         ", outside " + std::to_string(lo) + "-" + std::to_string(hi) +
                         " (what the game's content allows); read as " + std::to_string(held));
    return held;
}

void Write(const IntKeyFamily& family, int id, int value) {
    bb::Store::Current().SetInt(family.For(id), value);
}
bool Has(const IntKey& key) {
    return bb::Store::Current().HasKey(key.name);
}
bool Has(const FloatKey& key) {
    return bb::Store::Current().HasKey(key.name);
}

// The store answers a read of an absent or mistyped key with the reader's default, so two reads
// with different defaults agree exactly when a value of the right type is there.
std::optional<int> Stored(const IntKey& key) {
    const auto& store = bb::Store::Current();
    const int a = store.GetInt(key.name, 0);
    // A stored 1 reads as 1 both times and is returned; an absent key reads as 0, then 1, and
    // gives nothing.
    if (a != store.GetInt(key.name, 1)) {
        return std::nullopt;
    }
    return a;
}

std::optional<float> Stored(const FloatKey& key) {
    const auto& store = bb::Store::Current();
    const float a = store.GetFloat(key.name, 0.f);
    if (a != store.GetFloat(key.name, 1.f)) {  // also refuses a stored NaN
        return std::nullopt;
    }
    return a;
}

void EraseProgress() {
    bb::Store::Current().DeleteAll();
    // Without a current asset source, only the store is cleared.
    if (bb::AssetDatabase* assets = SingletonDataAssetSource::Current())
        assets->RestoreLoadedValues();
}

}  // namespace keys
